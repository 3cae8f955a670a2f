// A board or close-up over the room shields it: while one is open no tap reaches the
// room's tap layer or a unit under it, wherever on the screen it lands, from the moment
// it opens; closing it gives the room back as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "support/game_fixture.h"

namespace {

namespace ui = engine::ui;

struct ShieldCase {
    const char* what;
    int screen;              // where it opens
    const char* tag;         // the message that opens it
    const char* message;
    int item;                // its argument, 0 for none
    const char* afterOpen;   // a tap on the open board first ("" for none)
    const char* close;       // the tap that closes it
};

const ShieldCase kCases[] = {
    {"an item close-up over a unit", 104, "ItemController", "GetItem", 7, "",
     "CanvasUI/ItemCanvas/ZoomItemCameraBoard/CloseButton"},
    // Once the bottle is tapped its tap area gives way to the dials.
    {"the bottle board with its dials shown", 100, "ItemController", "GetItem", 2,
     "CanvasUI/ItemCanvas/ZoomItemWineBottleBoard/ItemArea", "CanvasUI/ItemCanvas/ZoomItemWineBottleBoard/CloseButton"},
    {"the photo note over a unit", 104, "ScreenShotController", "OnScreenShotButton", 0, "",
     "CanvasUI/PanelCanvas/NoteBoard/ReturnButton"},
    {"the in-game menu", 100, "UIController", "DispMenuBoard", 0, "", "CanvasUI/PanelCanvas/MenuBoard/CloseButton"},
};

class RoomShieldTest : public testsupport::GameTest, public ::testing::WithParamInterface<ShieldCase> {
protected:
    // What of the room a tap reaches, tried every 30 pixels over the screen, each with
    // the first point it is reached at.
    std::vector<std::string> RoomReachedAnywhere() {
        std::map<std::string, std::string> reached;
        const auto& screen = world().services().screen;
        for (int y = 15; y < screen.height; y += 30) {
            for (int x = 15; x < screen.width; x += 30) {
                const engine::Object* hit = ui::HitAt(world(), {static_cast<float>(x), static_cast<float>(y)});
                if (hit && hit->Path().rfind("PanelWall/", 0) == 0) {
                    reached.emplace(hit->Path(), std::to_string(x) + "," + std::to_string(y));
                }
            }
        }
        std::vector<std::string> out;
        for (const auto& [path, at] : reached) out.push_back(path + " at " + at);
        return out;
    }
    std::vector<engine::Object*> RoomTargets() {
        std::vector<engine::Object*> out;
        for (engine::Object* o : ui::TappableObjects(world())) {
            if (o->Path().rfind("PanelWall/", 0) == 0) out.push_back(o);
        }
        return out;
    }
};

TEST_P(RoomShieldTest, NoTapReachesTheRoomUntilItCloses) {
    const ShieldCase& c = GetParam();
    ASSERT_TRUE(StartNewGameInScene());
    world().SendToTag("PanelWall", "OnScreenButton", c.screen);
    Step(120);
    ASSERT_FALSE(state().onMoveLock);
    const std::vector<engine::Object*> targets = RoomTargets();
    ASSERT_FALSE(targets.empty());

    world().SendToTag(c.tag, c.message, c.item ? engine::Value(c.item) : engine::Value());
    if (*c.afterOpen) {
        Step(30);
        ASSERT_TRUE(ui::TapPath(world(), c.afterOpen).delivered);
    }
    EXPECT_EQ(RoomReachedAnywhere(), std::vector<std::string>{}) << "as it opens";
    for (engine::Object* t : targets) {
        const ui::TapResult r = ui::TapObject(*t);
        EXPECT_FALSE(r.delivered) << t->Path();
    }
    Step(60);
    EXPECT_EQ(RoomReachedAnywhere(), std::vector<std::string>{}) << "once open";

    ASSERT_TRUE(ui::TapPath(world(), c.close).delivered);
    Step(60);
    for (engine::Object* t : targets) EXPECT_TRUE(ui::AimAt(world(), *t).reachesWidget) << t->Path();
}

INSTANTIATE_TEST_SUITE_P(Boards, RoomShieldTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShieldCase>& p) {
                             std::string name;
                             for (const char* s = p.param.what; *s; ++s) {
                                 if (std::isalnum(static_cast<unsigned char>(*s))) name += *s;
                             }
                             return name;
                         });

}  // namespace
