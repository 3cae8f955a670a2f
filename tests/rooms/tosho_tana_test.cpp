// The bookshelf and its sliding book: posed from events 35 and 44 at every start,
// moved by MoveTana and MoveBook.
#include "rooms/tosho_tana.h"

#include "room_fixture.h"

namespace {

// The tests drive the gimmick through its two inputs, the event flags that InitShikake reads and
// the MoveTana and MoveBook messages, then check poses and the recorded calls. The book is a child
// of the shelf, so its local position stays the same however the shelf is turned.
class ToshoTanaTest : public roomtest::RoomTest {
protected:
    engine::Object* Tana() const { return Gimmick("ShikakeToshoTana/Tana"); }
    engine::Object* Book() const { return Gimmick("ShikakeToshoTana/Tana/Book"); }
};

TEST_F(ToshoTanaTest, StartPosesShelfAndBookEachByItsOwnEvent) {
    struct Case {
        bool tana, book;
    };
    // All four combinations run on one gimmick, so each restore must also undo the case before it:
    // from {true, false} to {false, true} the shelf goes from -11 back to 0.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        state().eventInfo[35] = c.tana;
        state().eventInfo[44] = c.book;
        InitShikake();
        ExpectLocalEuler(Tana(), {0.0f, c.tana ? -11.0f : 0.0f, 0.0f});
        EXPECT_EQ(Book()->localPosition(), glm::vec3(c.book ? -0.514f : 0.1f, 0.7f, 0.2f)) << c.tana << c.book;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(NoErrors());
}

TEST_F(ToshoTanaTest, TheShelfOpensTheGardenTurnsAsideAndMovesOn) {
    InitShikake();
    Gimmick("ShikakeToshoTana")->SendMessage("MoveTana");
    EXPECT_EQ(calls, (std::vector<std::string>{"Room.DispInitUchiniwa",
                                               "AudioMixerController.PlayMoveHondanaSound"}));
    // At 1.4 s the move on is still pending; by 1.55 s it must have come exactly once.
    Wait(1.4f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 105"), 0);
    Wait(0.15f);
    ExpectLocalEuler(Tana(), {0.0f, -11.0f, 0.0f});
    EXPECT_EQ(Count("PanelWall.OnScreenButton 105"), 1);
}

TEST_F(ToshoTanaTest, TheBookSlidesOutWithoutMovingOnAndItsStartPoseFollowsTheEvent) {
    InitShikake();
    Gimmick("ShikakeToshoTana")->SendMessage("MoveBook");
    Wait(1.0f);
    // The whole list is compared, so a screen change after the slide would fail here.
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayUgokasuBookSound"});
    EXPECT_EQ(Book()->localPosition(), glm::vec3(-0.514f, 0.7f, 0.2f));
    // Nothing set event 44, so the next start has the book back in the shelf.
    InitShikake();
    EXPECT_EQ(Book()->localPosition(), glm::vec3(0.1f, 0.7f, 0.2f));
}

}  // namespace
