// The developer tools: the progress snapshot, the tap-area switch and the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/application_controller.h"
#include "core/const.h"
#include "core/screen_targets.h"
#include "engine/ui_widgets.h"
#include "extras/dev_tools.h"
#include "extras/scene_fixture.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// Checks that the developer tools copy progress between the game state and the key store, tint tap
// areas and show an overlay. Play fills the state alone; the save button then writes a separate
// set of snapshot keys, and the load button brings them back into both the state and the live
// keys. Tests build a tool on a bare object through Tool, or tap it inside the real menu. State
// and store last through a test, so the order of play, save, reset and load decides what is
// proved.
class DevToolsTest : public extrastest::SceneTest {
protected:
    // Debug mode goes on before a test opens the menu, because the menu shows its developer group
    // only in that mode.
    void SetUp() override {
        SceneTest::SetUp();
        Start();
        state().onDebugMode = true;
    }
    // Each call makes a new object and component, so a test that presses the same tool twice keeps
    // the pointer.
    template <class T>
    T* Tool() {
        return world().CreateObject(std::string("Tool") + T::kTypeName)->template AddComponent<T>();
    }
    // Progress unlike every default.
    void Play() {
        // Events 0 and 127 are the two ends of the 128, so a copy that starts late or stops early
        // is noticed.
        state().eventInfo[0] = true;
        state().eventInfo[127] = true;
        state().itemInfo[3] = Const::ItemInfo::GET_ITEM;
        state().itemInfo[59] = Const::ItemInfo::GET_ITEM;
        state().itemTBL[0] = 3;
        state().itemTBL[19] = 59;
        state().hintInfo[5] = true;
        state().answerInfo[6] = true;
        state().nezumiNazoPattern = 2;
        state().energyBallPassPos = {0, 1, 2, 3, 4, 9};
    }
};

TEST_F(DevToolsTest, SaveWritesOnlyTheSnapshotAndTwiceTheSame) {
    Play();
    // Play changed the state and not the store, so this is what the live key held before the save;
    // comparing optionals also covers a missing key.
    const auto liveEvents = memoryStore().TryGetString(Key::EventInfo);
    auto* save = Tool<game::DebugSaveButton>();
    save->OnSaveButton();
    const auto events = memoryStore().TryGetString(Key::SaveEventInfo);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->size(), 128u);
    EXPECT_EQ((*events)[0], '1');
    EXPECT_EQ((*events)[127], '1');
    EXPECT_EQ((*events)[1], '0');
    // One digit per item: item 3 is held, so the fourth character is the 1.
    EXPECT_EQ(memoryStore().TryGetString(Key::SaveItemInfo)->substr(0, 5), "00010");
    EXPECT_EQ(memoryStore().TryGetInt(Key::SaveItem[0]), 3);
    EXPECT_EQ(memoryStore().TryGetInt(Key::SaveItem[19]), 59);
    EXPECT_EQ(memoryStore().TryGetInt(Key::SaveNezumiNazoPattern), 2);
    EXPECT_EQ(memoryStore().TryGetString(Key::SaveEnergyBallPassPos), "012349");
    EXPECT_EQ(memoryStore().TryGetString(Key::EventInfo), liveEvents);  // live keys untouched

    const std::string keys[] = {Key::SaveEventInfo, Key::SaveItemInfo, Key::SaveHintInfo, Key::SaveAnswerInfo,
                                Key::SaveEnergyBallPassPos};
    std::vector<std::string> first;
    for (const auto& k : keys) first.push_back(*memoryStore().TryGetString(k));
    // A second save of unchanged state must replace the strings; appending would show as longer
    // text.
    save->OnSaveButton();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(*memoryStore().TryGetString(keys[i]), first[i]) << keys[i];
}

TEST_F(DevToolsTest, LoadRestoresTheSnapshotIntoStateAndLiveKeys) {
    // This load button is given no m_MenuBoardObj, which is logged as an error and must not stop
    // the restore.
    testsupport::ExpectErrorLine("DebugLoadButton: no menu board to close");
    Play();
    Tool<game::DebugSaveButton>()->OnSaveButton();
    const auto snapshotEvents = *memoryStore().TryGetString(Key::SaveEventInfo);
    // With the state cleared, the values checked below have to come from the store.
    game::ApplicationController::ResetState();
    game::ApplicationController::AttachWorld(&world());
    // Set after the reset, so that finding it empty below proves the load itself clears the
    // passes.
    state().shikakePass["Unit1"] = "123";

    Tool<game::DebugLoadButton>()->OnLoadButton();
    EXPECT_TRUE(state().eventInfo[0]);
    EXPECT_TRUE(state().eventInfo[127]);
    EXPECT_EQ(state().itemInfo[3], Const::ItemInfo::GET_ITEM);
    EXPECT_EQ(state().itemTBL[0], 3);
    EXPECT_EQ(state().itemTBL[19], 59);
    EXPECT_TRUE(state().hintInfo[5]);
    EXPECT_TRUE(state().answerInfo[6]);
    EXPECT_EQ(state().nezumiNazoPattern, 2);
    EXPECT_EQ(state().energyBallPassPos[5], 9);
    EXPECT_EQ(state().energyBallPassPos[4], 4);
    EXPECT_TRUE(state().shikakePass.empty());
    EXPECT_EQ(memoryStore().TryGetString(Key::EventInfo), snapshotEvents);
    EXPECT_EQ(memoryStore().TryGetInt(Key::Item[19]), 59);
    EXPECT_EQ(memoryStore().TryGetString(Key::EnergyBallPassPos), "012349");
}

TEST_F(DevToolsTest, LoadWithoutSnapshotStartsFreshAndClosesTheMenu) {
    Play();
    Send("DispMenuBoard");
    ASSERT_NE(Board("MenuBoard"), nullptr);
    auto* load = Tool<game::DebugLoadButton>();
    load->m_MenuBoardObj = Board("MenuBoard");
    load->OnLoadButton();
    Step();

    for (bool e : state().eventInfo) EXPECT_FALSE(e);
    for (int i : state().itemInfo) EXPECT_EQ(i, Const::ItemInfo::NO_ITEM);
    for (int slot : state().itemTBL) EXPECT_EQ(slot, Const::EMPTY_SLOT);
    for (bool h : state().hintInfo) EXPECT_FALSE(h);
    for (bool a : state().answerInfo) EXPECT_FALSE(a);
    for (int p : state().energyBallPassPos) EXPECT_EQ(p, Const::EMPTY_SOCKET);
    // A fresh start may land on any pattern from 0 to 2, so a range is checked here, and further
    // down that the store got the same choice.
    EXPECT_GE(state().nezumiNazoPattern, 0);
    EXPECT_LE(state().nezumiNazoPattern, 2);
    EXPECT_EQ(memoryStore().TryGetString(Key::EventInfo), std::string(Const::EVENT_COUNT, '0'));
    EXPECT_EQ(memoryStore().TryGetInt(Key::Item[0]), Const::EMPTY_SLOT);
    EXPECT_EQ(memoryStore().TryGetInt(Key::NezumiNazoPattern), state().nezumiNazoPattern);
    // Six empty sockets are stored as six nines, so the last 9 in Play is an empty socket too.
    EXPECT_EQ(memoryStore().TryGetString(Key::EnergyBallPassPos), "999999");
    EXPECT_EQ(Board("MenuBoard"), nullptr);
    EXPECT_TRUE(world().Find("CanvasUI/TitleUIObj")->activeInHierarchy());
}

TEST_F(DevToolsTest, MenuBoardDeveloperGroupButtonsAct) {
    Play();
    Send("DispMenuBoard");
    // An empty name discards the sounds heard so far, so that opening the menu does not count.
    Played("");
    ASSERT_TRUE(Tap("MenuBoard/GrpDebugButtonObj/DebugSaveButton"));
    EXPECT_EQ(memoryStore().TryGetInt(Key::SaveNezumiNazoPattern), 2);
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    ASSERT_TRUE(Tap("MenuBoard/GrpDebugButtonObj/DispButtonAreaButton"));
    EXPECT_TRUE(state().m_OnDispButtonArea);
    ASSERT_TRUE(Tap("MenuBoard/GrpDebugButtonObj/DebugLoadButton"));
    Step();
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    EXPECT_EQ(Board("MenuBoard"), nullptr);
    // The save tap above stored pattern 2, so the load restores it instead of starting fresh.
    EXPECT_EQ(state().nezumiNazoPattern, 2);
}

TEST_F(DevToolsTest, TapAreaSwitchTintsAndTwoTapsUndo) {
    engine::Object* target = world().CreateObject("Target");
    target->SetTag("ScreenButton");
    auto* image = target->AddComponent<engine::Image>();
    target->AddComponent<game::ScreenButton>();
    auto* toggle = Tool<game::DispButtonAreaButton>();
    // Read once the ScreenButton is attached; the last check shows that this resting alpha is 0,
    // an invisible tap area.
    const float before = image->color().a;

    toggle->OnDispButtonAreaButton();
    EXPECT_TRUE(state().m_OnDispButtonArea);
    EXPECT_FLOAT_EQ(image->color().a, game::ScreenButton::kButtonAreaAlpha);
    // An image made while the switch is on shows as a tap area too.
    engine::Object* late = world().CreateObject("Late");
    auto* lateImage = late->AddComponent<engine::Image>();
    late->AddComponent<game::DebugColorForButton>();
    // 150 of 255 is about 0.59. No frame is stepped first, so the component has to tint the image
    // while it is being added.
    EXPECT_FLOAT_EQ(lateImage->color().a, 150.0f / 255.0f);

    toggle->OnDispButtonAreaButton();
    EXPECT_FALSE(state().m_OnDispButtonArea);
    EXPECT_FLOAT_EQ(image->color().a, before);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
}

TEST_F(DevToolsTest, OverlayShowsRateAtMostEveryHalfSecondAndTheScreen) {
    engine::Object* overlay = world().Instantiate("Board/DebugUIObj");
    ASSERT_NE(overlay, nullptr);
    auto* ui = overlay->GetComponent<game::DebugUIObj>();
    ASSERT_NE(ui, nullptr);
    double now = 0.0;
    // The overlay reads the test's own time, which moves only where the loop adds to it.
    ui->clock = [&] { return now; };
    auto text = [&](const char* path) { return overlay->Find(path)->GetComponent<engine::Text>()->text(); };
    state().nowScreenNo = 105;

    // A steady rate shows the same text each time, so the updates are told by the
    // frame counter starting again.
    int updates = 0, lastUpdate = -30;
    for (int frame = 0; frame < 120; ++frame) {
        now += 1.0 / 60.0;
        Step();
        if (ui->m_FrameCount == 0) {
            ++updates;
            EXPECT_GE(frame - lastUpdate, 30) << frame;
            lastUpdate = frame;
        }
    }
    // 120 frames of 1/60 s make 2 s, with room for at most four updates 30 frames apart; asking
    // for three leaves slack for the first one's position and for rounding in the summed time.
    EXPECT_GE(updates, 3);
    const std::string last = text("DebugUICanvas/DebugFPSText");
    // Five characters fit a rate such as 60.00.
    ASSERT_EQ(last.size(), 5u) << last;
    EXPECT_NEAR(std::stod(last), 60.0, 1.0);
    EXPECT_EQ(text("DebugUICanvas/DebugScreenText"), "105");
}

}  // namespace
