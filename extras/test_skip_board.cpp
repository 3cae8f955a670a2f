/*
 * Replays the room's solution up to a chosen step by writing straight into the shared GameState. A
 * skip button leads to SkipProc, which has the progress wiped, runs EventProc for each step in
 * order, marks the game as saved, stores it and calls up the title. The order matters, since a
 * later step builds on the item slots and sockets the earlier ones left. The step tables are
 * indexed by step minus one and may differ in length: past the end of one, a step has nothing of
 * that kind.
 */
#include "extras/test_skip_board.h"

#include <utility>

#include "core/application_controller.h"
#include "core/button_feedback.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

// The sequence 0 to 63 unfolds into 64 registrations: I = 0 binds "OnSkipButton1" to
// OnSkipButton<1>, and I = 63 binds "OnSkipButton64" to OnSkipButton<64>.
template <int... I>
void TestSkipBoard::BindSkipButtons(engine::TypeBuilder<TestSkipBoard>& t, std::integer_sequence<int, I...>) {
    (t.Op(("OnSkipButton" + std::to_string(I + 1)).c_str(), &TestSkipBoard::OnSkipButton<I + 1>), ...);
}

void TestSkipBoard::Describe(engine::TypeBuilder<TestSkipBoard>& t) {
    t.Field("m_P1Obj", &TestSkipBoard::m_P1Obj);
    t.Field("m_P2Obj", &TestSkipBoard::m_P2Obj);
    t.Field("m_CloseImageObj", &TestSkipBoard::m_CloseImageObj);
    t.Field("m_ButtonName", &TestSkipBoard::m_ButtonName);
    t.Field("m_StepEventNo", &TestSkipBoard::m_StepEventNo);
    t.Field("m_StepGetItemNo", &TestSkipBoard::m_StepGetItemNo);
    t.Field("m_StepDeleteItemNo", &TestSkipBoard::m_StepDeleteItemNo);
    t.Field("m_StepEnergyBallPassPos", &TestSkipBoard::m_StepEnergyBallPassPos);
    BindSkipButtons(t, std::make_integer_sequence<int, kButtonCount>{});
    t.Op("OnNextP2Button", &TestSkipBoard::OnNextP2Button);
    t.Op("OnBackP1Button", &TestSkipBoard::OnBackP1Button);
    t.Op("OnCloseButton", &TestSkipBoard::OnCloseButton);
}

// Numbers 1 to 32 are looked up on the first page, 33 to 64 on the second. Null means either no
// page or no such button.
engine::Object* TestSkipBoard::Button(int buttonNo) const {
    const engine::Ref<engine::Object>& page = buttonNo <= kButtonsPerPage ? m_P1Obj : m_P2Obj;
    return page ? page->Find("SkipButton" + std::to_string(buttonNo)) : nullptr;
}

void TestSkipBoard::OnCreate() {
    engine::Log& log = world().log();
    if (!m_P1Obj || !m_P2Obj) log.Error("TestSkipBoard: a button page (m_P1Obj, m_P2Obj) is missing");
    for (int n = 1; n <= kButtonCount; ++n) {
        engine::Object* button = Button(n);
        if (!button) {
            // Single buttons are reported only when both pages exist; otherwise one missing page
            // would add 32 more errors to the one already logged.
            if (m_P1Obj && m_P2Obj) log.Error("TestSkipBoard: no button \"SkipButton" + std::to_string(n) + "\"");
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string label = i < m_ButtonName.size() ? m_ButtonName[i] : std::string();
        // An empty name and a list that is too short both hide the button: with 40 names, buttons
        // 41 to 64 are switched off.
        button->SetActive(!label.empty());
        if (label.empty()) continue;
        engine::Object* textObj = button->Find("Text");
        if (engine::Text* text = textObj ? textObj->GetComponent<engine::Text>() : nullptr) {
            text->SetText(label);
        } else {
            log.Error("TestSkipBoard: button " + std::to_string(n) + " has no \"Text\" for its label");
        }
    }
    if (m_P1Obj) m_P1Obj->SetActive(true);
    if (m_P2Obj) m_P2Obj->SetActive(false);
}

void TestSkipBoard::GetItemProc(int itemNo) {
    GameState& s = ApplicationController::State();
    if (itemNo < 0 || itemNo >= Const::ITEM_COUNT) return;
    // The item is marked as gained even when no slot is free for it below.
    s.itemInfo[static_cast<std::size_t>(itemNo)] = Const::ItemInfo::GET_ITEM;
    std::size_t filled = 0;
    for (int slot : s.itemTBL) {
        // Compacting in place works because the write position never passes the slot being read.
        // With four slots and E for empty, {4, E, 7, E} becomes {4, 7, 7, E} with filled = 2; the
        // next loop clears the rest to {4, 7, E, E}, and the new item goes into the third slot.
        if (slot != Const::EMPTY_SLOT) s.itemTBL[filled++] = slot;
    }
    for (std::size_t i = filled; i < s.itemTBL.size(); ++i) s.itemTBL[i] = Const::EMPTY_SLOT;
    if (filled < s.itemTBL.size()) s.itemTBL[filled] = itemNo;
}

void TestSkipBoard::DeleteItemProc(int itemNo) {
    GameState& s = ApplicationController::State();
    if (itemNo < 0 || itemNo >= Const::ITEM_COUNT) return;
    s.itemInfo[static_cast<std::size_t>(itemNo)] = Const::ItemInfo::DELETE_ITEM;
    for (int& slot : s.itemTBL) {
        if (slot == itemNo) {
            slot = Const::EMPTY_SLOT;
            break;
        }
    }
}

void TestSkipBoard::SetSockets(int stepNo, const std::string& digits) {
    GameState& s = ApplicationController::State();
    // The whole string is checked before the first socket is written, so a bad one cannot leave
    // half of them changed.
    bool valid = digits.size() == s.energyBallPassPos.size();
    for (char c : digits) valid = valid && ((c >= '0' && c <= '5') || c == '0' + Const::EMPTY_SOCKET);
    if (!valid) {
        world().log().Error("TestSkipBoard: step " + std::to_string(stepNo) + " sockets \"" + digits +
                            "\" are not six of 0-5 or 9; the sockets stay as they are");
        return;
    }
    for (std::size_t i = 0; i < s.energyBallPassPos.size(); ++i) s.energyBallPassPos[i] = digits[i] - '0';
    ApplicationController::SavePlayerPrefsEnergyBallPassPos();
}

void TestSkipBoard::EventProc(int stepNo) {
    if (stepNo < 1) return;
    const std::size_t i = static_cast<std::size_t>(stepNo - 1);
    GameState& s = ApplicationController::State();
    if (i < m_StepEventNo.size()) {
        for (int eventNo : m_StepEventNo[i]) {
            if (eventNo >= 0 && eventNo < Const::EVENT_COUNT) {
                s.eventInfo[static_cast<std::size_t>(eventNo)] = true;
            } else {
                world().log().Error("TestSkipBoard: step " + std::to_string(stepNo) + " names event " +
                                    std::to_string(eventNo) + ", outside the flags");
            }
        }
    }
    if (i < m_StepGetItemNo.size()) {
        for (int itemNo : m_StepGetItemNo[i]) GetItemProc(itemNo);
    }
    // Removals come after gains, so an item listed in both by one step ends up marked as deleted.
    if (i < m_StepDeleteItemNo.size()) {
        for (int itemNo : m_StepDeleteItemNo[i]) DeleteItemProc(itemNo);
    }
    if (i < m_StepEnergyBallPassPos.size() && !m_StepEnergyBallPassPos[i].empty()) {
        SetSockets(stepNo, m_StepEnergyBallPassPos[i]);
    }
}

void TestSkipBoard::SkipProc(int buttonNo) {
    // A second tap in the same frame would wipe and apply again to the same end; once
    // is enough.
    if (done_) return;
    done_ = true;
    SendToTag("ApplicationController", "DeleteDataProc");
    for (int step = 1; step <= buttonNo; ++step) EventProc(step);
    // Set after the wipe and before the title is called up, because the title's start and continue
    // pair reads this flag when it is enabled.
    ApplicationController::State().saveGameOn = Const::SaveGame::DATA_ARI;
    ApplicationController::SavePlayerPrefsProgress();
    SendToTag("UIController", "DispTitle");
    world().Destroy(object());
}

void TestSkipBoard::OnNextP2Button() {
    if (m_P1Obj) m_P1Obj->SetActive(false);
    if (m_P2Obj) m_P2Obj->SetActive(true);
}

void TestSkipBoard::OnBackP1Button() {
    if (m_P2Obj) m_P2Obj->SetActive(false);
    if (m_P1Obj) m_P1Obj->SetActive(true);
}

void TestSkipBoard::OnCloseButton() {
    // Once a skip has run, the board's destruction is already requested, so closing has nothing
    // left to do.
    if (m_OnButton || done_) return;
    m_OnButton = true;
    PlaySystemButtonTapSound(*this);
    PunchThen(*this, m_CloseImageObj.get(), kPunchTime, [this] { world().Destroy(object()); });
}

ESC_REGISTER_COMPONENT(TestSkipBoard)

}  // namespace game
