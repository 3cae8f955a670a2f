// A window draws a frame only when its picture changes: the game at rest must draw the
// same picture frame after frame, or the desktop game burns a core redrawing it.
#include <gtest/gtest.h>

#include "core/ui_controller.h"
#include "engine/frame_signature.h"
#include "support/game_fixture.h"

namespace {

class IdleFramesTest : public testsupport::GameTest {
protected:
    // How many of the next frames draw another picture than the frame before them.
    int ChangedFrames(int frames) {
        int changed = 0;
        std::uint64_t last = engine::FrameSignature(world());
        for (int i = 0; i < frames; ++i) {
            Step();
            const std::uint64_t now = engine::FrameSignature(world());
            changed += now != last;
            last = now;
        }
        return changed;
    }
};

TEST_F(IdleFramesTest, TheTitleAndTheFirstScreenAtRestDrawOnePicture) {
    MakeWorld();
    ASSERT_TRUE(world().BuildScene("ManagerScene"));
    Step(240);
    EXPECT_EQ(ChangedFrames(120), 0) << "the title";

    game::WipeAndStartNewGame(world());
    EXPECT_GT(ChangedFrames(30), 0) << "the camera's move to the first screen is drawn";
    Step(240);
    EXPECT_EQ(ChangedFrames(120), 0) << "the first screen";
}

}  // namespace
