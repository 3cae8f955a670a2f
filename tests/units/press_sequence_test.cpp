// Press-sequence units and, through them, the shared unit engine: recording, guide
// dots, press and pulse feedback with the busy flag, the hint gate, the answer check,
// the failure reset, the success sequence and its options, kept input.
#include <gtest/gtest.h>

#include "core/application_controller.h"
#include "units/press_sequence_units.h"
#include "units/shikake_pass.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeButtonOshi2UI;
using game::UnitShikakeButtonOshi3;
using game::UnitShikakeButtonOshi3ScaleUp;
using game::UnitShikakeButtonOshi5;
using game::UnitShikakeButtonOshi6;
using game::UnitShikakeButtonOshi9;
using game::UnitShikakeButtonOshiLRUD;
using game::units::Hoko;
using unittest::UnitTest;

constexpr float kFrame = 1.0f / 60.0f;
// The resting place of the parts. It is not the origin, so a press that returned its part to zero
// instead of to its own start would be caught.
const glm::vec3 kRest{1.0f, 2.0f, 3.0f};

class PressSequenceTest : public UnitTest {
protected:
    // An Oshi5 on buttons B1..B5 with the given answer and as many guide dots.
    UnitShikakeButtonOshi5* Oshi5(std::vector<int> answer) {
        // The dot count must be read before the answer is moved into the unit on the next line,
        // since a moved-from vector can no longer be relied on for its size.
        auto* u = Build<UnitShikakeButtonOshi5>(static_cast<int>(answer.size()));
        u->m_Kaito = std::move(answer);
        u->m_Button1Pass = "Buttons/B1";
        u->m_Button2Pass = "Buttons/B2";
        u->m_Button3Pass = "Buttons/B3";
        u->m_Button4Pass = "Buttons/B4";
        u->m_Button5Pass = "Buttons/B5";
        return u;
    }
    // Taps button n (from 1) and lets its press finish.
    void Press(int n) {
        Send(("OnButton" + std::to_string(n)).c_str());
        Step(8);
    }
};

// Activation and MoveEnd are sent separately so the state between them can be checked: until
// MoveEnd the controls are hidden and no call has gone out, while the guide dots are already
// empty.
TEST_F(PressSequenceTest, ControlsWaitForTheCameraAndTheLockIconShowsOnArrival) {
    Oshi5({1, 2, 3});
    screen->SetActive(true);
    engine::Object* grp = screen->Find("Unit/GrpButtonObj");
    EXPECT_FALSE(grp->activeSelf());
    EXPECT_TRUE(calls.empty()) << "creation sends nothing";
    EXPECT_EQ(Dots(), "...");
    screen->Find("Unit")->SendMessage("MoveEnd");
    EXPECT_TRUE(grp->activeSelf());
    EXPECT_EQ(calls, std::vector<std::string>{"UIController.DispLockImage true"});
}

// The fourth press finds all three entries taken, so the input is emptied and 4 goes into the
// first entry, giving 4, 0, 0. The dots follow the input and fall back to one.
TEST_F(PressSequenceTest, PressesFillTheSequenceAndAFullOneStartsOver) {
    auto* u = Oshi5({1, 2, 3});
    Enter();
    Press(1);
    EXPECT_EQ(Dots(), "F..");
    Press(2);
    Press(3);
    EXPECT_EQ(u->input(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Dots(), "FFF");
    Press(4);
    EXPECT_EQ(u->input(), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(Dots(), "F..");
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 4);
}

// Unpressed entries hold 0 and are compared like the others. That is why two presses fail against
// 1, 2, 3 but pass against 1, 2, 0. In the last case 5, 5 fills the input, 3 starts it over as 3,
// 0, and 1 completes 3, 1.
TEST_F(PressSequenceTest, OkComparesEntryByEntryOverTheAnswer) {
    struct Case {
        std::vector<int> answer;
        std::vector<int> presses;
        bool right;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2}, false},          // the third entry is still empty
        {{1, 2, 0}, {1, 2}, true},           // an answer ending in 0 takes a shorter sequence
        {{1, 2, 3}, {3, 2, 1}, false},
        {{2, 2}, {1, 2, 2}, false},          // the third press started over: 2, 0
        {{3, 1}, {5, 5, 3, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.presses));
        // Event 9 lives in the shared application state and outlasts the unit, so a right case
        // would otherwise make the following wrong one look solved.
        game::ApplicationController::ResetState();
        auto* u = Oshi5(c.answer);
        u->m_EventNo = 9;
        Enter();
        for (int p : c.presses) Press(p);
        // The taps have been logged too. Clearing here leaves only what OK itself causes for the
        // two counts below.
        calls.clear();
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[9], c.right);
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), c.right ? 0 : 1);
        EXPECT_EQ(Count("UIController.UnlockLockImage"), c.right ? 1 : 0);
        if (!c.right) {
            EXPECT_EQ(u->input(), std::vector<int>(c.answer.size(), 0)) << "a wrong OK empties the input";
            EXPECT_EQ(Dots(), std::string(c.answer.size(), '.'));
        }
        Leave();
    }
}

// These units record at the end of the press, unlike the press-order units, which record at the
// tap. The test follows one press through its start, its middle and its end, and sends a tap and
// an OK while it runs.
TEST_F(PressSequenceTest, APressMovesThePartAndHoldsOffOtherTapsUntilItEnds) {
    auto* u = Oshi5({1, 2, 3});
    u->OsuHoko = Hoko::forward;
    u->m_MoveValue = 0.05f;
    Enter();
    engine::Object* b1 = Part("B1");
    Send("OnButton1");
    EXPECT_NEAR(b1->localPosition().z, kRest.z + 0.05f, 1e-5f) << "jumps in at once";
    EXPECT_TRUE(u->busy());
    Step(3);  // 0.05 s: still pressed
    EXPECT_NEAR(b1->localPosition().z, kRest.z + 0.05f, 1e-5f);
    Send("OnButton2");
    // OK is not held off by the busy flag. It compares 0, 0, 0, fails and empties the input. The
    // running press then ends four frames later and lands in the first entry of that emptied
    // input, giving 1, 0, 0.
    Send("OnOKButton");  // compares the input without the running press
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1) << "the second tap is silent";
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(u->input(), (std::vector<int>{0, 0, 0})) << "nothing recorded yet";
    Step(4);
    EXPECT_FALSE(u->busy());
    EXPECT_EQ(b1->localPosition(), kRest);
    EXPECT_EQ(u->input(), (std::vector<int>{1, 0, 0})) << "the running press is recorded at its end";
    EXPECT_EQ(Part("B2")->localPosition(), kRest) << "the dropped tap pressed nothing";
}

// A part turned 90 degrees about y has its forward along the world's +x and its right along -z, so
// an offset taken along world axes would fail four of the six directions. In the four-way case, up
// must give the same +z offset as left.
TEST_F(PressSequenceTest, PressOffsetFollowsThePartsOwnAxes) {
    engine::Object* part = world().CreateObject("Part");
    part->SetEulerAngles({0.0f, 90.0f, 0.0f});  // its forward is the world's +x
    struct Case {
        Hoko hoko;
        int ways;
        glm::vec3 offset;
    } cases[] = {
        {Hoko::forward, 6, {0.1f, 0, 0}}, {Hoko::back, 6, {-0.1f, 0, 0}}, {Hoko::right, 6, {0, 0, -0.1f}},
        {Hoko::left, 6, {0, 0, 0.1f}},    {Hoko::up, 6, {0, 0.1f, 0}},    {Hoko::down, 6, {0, -0.1f, 0}},
        {Hoko::up, 4, {0, 0, 0.1f}},  // a four-way kind has no up: it presses left
    };
    for (const Case& c : cases) {
        const glm::vec3 d = game::units::PressOffset(*part, c.hoko, 0.1f, c.ways);
        EXPECT_NEAR(glm::distance(d, c.offset), 0.0f, 1e-5f) << static_cast<int>(c.hoko) << " ways " << c.ways;
    }
}

// Stand-ins carry their size in their scale: a pulse grows the part from its rest scale
// and brings it back there, also when the screen is left while it runs.
TEST_F(PressSequenceTest, ScalePulseGrowsFromTheRestScaleAndEndsThere) {
    // A rest scale that is neither 1 nor uniform shows whether the pulse multiplies the part's own
    // size. At full growth x goes from 0.14 to 0.196, where a pulse based on 1 would give 1.4.
    const glm::vec3 rest(0.14f, 0.14f, 0.03f);
    engine::Object* b3 = Part("B3", panel);
    b3->SetLocalScale(rest);
    // Builds a new unit and enters the screen each time, while b3 stays the same object. The
    // second call can therefore show what the first unit left behind on the part.
    auto build = [this] {
        auto* u = Build<UnitShikakeButtonOshi3ScaleUp>(2);
        u->m_Kaito = {3, 1};
        u->m_TagName = "Panel";
        u->m_Button1Pass = "Buttons/B1";
        u->m_Button2Pass = "Buttons/B2";
        u->m_Button3Pass = "Buttons/B3";
        Enter();
        return u;
    };
    auto* u = build();
    Send("OnButton3");
    // Three frames are 0.05 s, when the part is at its full 1.4. The five further frames take it
    // past the end of the pulse, which is also when the press is recorded.
    Step(3);
    EXPECT_NEAR(glm::distance(b3->localScale(), rest * 1.4f), 0.0f, 1e-4f) << "grown from its rest scale";
    EXPECT_EQ(b3->localPosition(), kRest) << "a pulse does not press";
    Step(5);
    EXPECT_NEAR(glm::distance(b3->localScale(), rest), 0.0f, 1e-5f) << "back at its rest scale, not at 1";
    EXPECT_EQ(u->input(), (std::vector<int>{3, 0}));

    // Left in the middle of a pulse: the next entry finds the part at rest and pulses it from there.
    Send("OnButton3");
    // Two frames in, the part is larger than at rest. If leaving did not restore it, the next unit
    // would take the grown size for the rest scale, and the sizes would build up from entry to
    // entry.
    Step(2);
    Leave();
    build();
    EXPECT_NEAR(glm::distance(b3->localScale(), rest), 0.0f, 1e-5f);
    Send("OnButton3");
    Step(3);
    EXPECT_NEAR(glm::distance(b3->localScale(), rest * 1.4f), 0.0f, 1e-4f);
    Step(5);
    EXPECT_NEAR(glm::distance(b3->localScale(), rest), 0.0f, 1e-5f);
}

// All listed events must be set: with 3 and 4 asked for, 3 alone keeps the gate closed. The input
// is right in each case, so only the gate can make OK fail, and it then fails with the same sound
// and reset as a wrong answer.
TEST_F(PressSequenceTest, HintGateIsTestedBeforeTheAnswer) {
    struct Case {
        std::vector<int> hints;
        std::vector<int> set;
        bool right;
    } cases[] = {
        {{}, {}, true},  // an empty list passes
        {{3, 4}, {3}, false},
        {{3, 4}, {3, 4}, true},
    };
    for (const Case& c : cases) {
        game::ApplicationController::ResetState();
        auto* u = Build<UnitShikakeButtonOshi3>(2);
        u->m_TagName = "Panel";
        u->m_Button1Pass = "Buttons/B1";
        u->m_Button2Pass = "Buttons/B2";
        u->m_Button3Pass = "Buttons/B3";
        u->m_Kaito = {2, 1};
        u->m_EventNo = 9;
        u->m_OnHint = true;
        u->m_HintNo = c.hints;
        for (int e : c.set) state().eventInfo[static_cast<std::size_t>(e)] = true;
        Enter();
        Send("OnButton2");
        Step(8);
        Send("OnButton1");
        Step(8);
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[9], c.right);
        if (!c.right) {
            EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
            EXPECT_EQ(u->input(), (std::vector<int>{0, 0})) << "a right input behind a closed gate is cleared";
        }
        Leave();
    }
}

// Here the unit comes from a file instead of Build, so its answer, press direction, distance and
// success options are all read from data. The first entry leaves 5, 2 behind unfinished; the
// second must start empty and be solved by 2, 5, 1.
TEST_F(PressSequenceTest, SuccessRunsEveryOptionInOrderAndMovesOnAfterOneSecond) {
    screen = world().CreateObject("Screen");
    screen->SetActive(false);
    ASSERT_NE(world().Instantiate("Unit/ButtonOshi5", screen), nullptr);
    state().eventInfo[3] = state().eventInfo[4] = true;
    Enter();
    engine::Object* b5 = Part("B5");
    Send("OnButton5");
    EXPECT_NEAR(b5->localPosition().y, kRest.y + 0.1f, 1e-5f) << "OsuHoko up, distance 0.1 from the file";
    Step(8);
    Press(2);  // 5, 2 entered, then the screen is left
    Leave();

    // A fresh entry: the input is empty again.
    screen = world().CreateObject("Screen");
    screen->SetActive(false);
    world().Instantiate("Unit/ButtonOshi5", screen);
    Enter();
    EXPECT_EQ(Dots(), "...");
    for (int p : {2, 5, 1}) Press(p);
    // The success calls are compared as a complete list, order included, so the lock icon call and
    // the tap sounds must be out of the way first.
    calls.clear();
    Send("OnOKButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "Box.OpenBox", "ItemController.DeleteItem 7",
                                               "PanelWall.UnDispMoveButton"}));
    EXPECT_FALSE(screen->Find("Unit/GrpButtonObj")->activeSelf());
    EXPECT_TRUE(state().eventInfo[5]);
    EXPECT_TRUE(memoryStore().HasKey("EventInfo")) << "the event is saved at once";
    EXPECT_TRUE(state().onMoveLock);
    calls.clear();
    // 55 frames are about 0.92 s, so nothing may have been sent yet. Ten more make 65 frames,
    // about 1.08 s, and the move has gone out exactly once. The margin on both sides keeps the
    // test from depending on a single frame.
    Step(55);
    EXPECT_TRUE(calls.empty());
    Step(10);
    EXPECT_EQ(calls, std::vector<std::string>{"PanelWall.OnScreenButton 104"});
}

// Two things are unfinished when the screen is left: the move set off by the success and a tap
// sent right after it. The part has to end at rest, while the move must be dropped.
TEST_F(PressSequenceTest, LeavingDuringAPressLetsThePartReturnAndEndsThePendingMove) {
    auto* u = Oshi5({1});
    u->m_OnMoveScreenAfterUnlock = true;
    u->m_MoveScreenNo = 104;
    Enter();
    Press(1);
    Send("OnOKButton");
    Send("OnButton2");  // the controls are hidden on success, but a press may still be under way
    Leave();
    // 70 frames are longer than the one-second wait, so a move that had outlived the unit would
    // have been sent by now.
    Step(70);
    EXPECT_EQ(Part("B2")->localPosition(), kRest);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 104"), 0) << "the move belongs to the unit and ends with it";
}

// Ten presses go into six entries, and each one past the sixth drops the oldest, leaving 2, 3, 4,
// 5, 6, 1. An input that started over when full would hold 4, 5, 6, 1, 0, 0 instead and fail.
TEST_F(PressSequenceTest, WindowKindComparesTheLastSixPresses) {
    auto* u = Build<UnitShikakeButtonOshi6>(0);
    u->m_Button1Pass = "Buttons/B1";
    u->m_Button2Pass = "Buttons/B2";
    u->m_Button3Pass = "Buttons/B3";
    u->m_Button4Pass = "Buttons/B4";
    u->m_Button5Pass = "Buttons/B5";
    u->m_Button6Pass = "Buttons/B6";
    u->m_Kaito = {2, 3, 4, 5, 6, 1};
    u->m_EventNo = 9;
    Enter();
    EXPECT_EQ(u->input(), std::vector<int>(6, 0));
    for (int p : {1, 2, 3, 1, 2, 3, 4, 5, 6, 1}) {
        Send(("OnButton" + std::to_string(p)).c_str());
        Step(8);
    }
    EXPECT_EQ(u->input(), (std::vector<int>{2, 3, 4, 5, 6, 1}));
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
}

// The answer 0, 0, 0 equals the first three entries of an untouched input, so a comparison over
// the answer's length would open the unit without a press. This kind compares six entries, and a
// shorter answer counts as wrong.
TEST_F(PressSequenceTest, WindowKindWithAShortAnswerNeverOpens) {
    // Buttons 2 to 6 have no path, and the answer is three entries short of the six compared. Both
    // reports are expected here, and the unit still runs and answers OK.
    testsupport::ExpectErrorLine("UnitShikakeButtonOshi6: no part \"\" under \"RoomController\"");
    testsupport::ExpectErrorLine("UnitShikakeButtonOshi6 on Screen/Unit: the answer has 3 entries, 6 are compared; it can never be met");
    auto* u = Build<UnitShikakeButtonOshi6>(0);
    u->m_Button1Pass = "Buttons/B1";
    u->m_Kaito = {0, 0, 0};
    u->m_EventNo = 9;
    Enter();
    EXPECT_TRUE(world().log().Contains("ERROR")) << "the editor data is reported";
    Send("OnOKButton");
    EXPECT_FALSE(state().eventInfo[9]);
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
}

// No frames pass between the taps, and all three are in the input. This kind neither moves a part
// nor goes busy, so even the quick double tap on button 2 counts twice.
TEST_F(PressSequenceTest, UiPairCountsEveryTapAndHidesItsGuideOnSuccess) {
    auto* u = Build<UnitShikakeButtonOshi2UI>(3);
    u->m_Kaito = {2, 2, 1};
    u->m_EventNo = 9;
    Enter();
    Send("OnButton2");
    Send("OnButton2");
    Send("OnButton1");
    EXPECT_EQ(u->input(), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 0);
    EXPECT_EQ(world().log().CountContaining("PlayPanelButtonSound"), 0u)
        << "the sound controller does not know the tap sound: the taps are silent and no error is written";
    EXPECT_TRUE(screen->Find("Unit/GuideObj")->activeSelf());
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
    EXPECT_FALSE(screen->Find("Unit/GuideObj")->activeSelf());
}

// The answer has a single entry, so each press finds the input full and starts it over, and entry
// 0 shows the code of the latest tap. The part is checked before any frame passes, while it is
// still pressed in.
TEST_F(PressSequenceTest, TapOperationsRecordTheirCodesOnTheirParts) {
    struct Case {
        const char* op;
        int code;
        const char* part;
    };
    {
        auto* u = Build<UnitShikakeButtonOshi9>(1);
        u->m_Kaito = {9};
        for (int i = 0; i < 9; ++i) u->m_ButtonPass[static_cast<std::size_t>(i)] = "Buttons/B" + std::to_string(i + 1);
        Enter();
        // The nine-button operations are numbered from 0 but record codes from 1: OnButton0
        // records 1 and moves B1, OnButton8 records 9 and moves B9. Checking both ends would show
        // a shift by one.
        for (const Case& c : {Case{"OnButton0", 1, "B1"}, Case{"OnButton8", 9, "B9"}}) {
            Send(c.op);
            EXPECT_NE(Part(c.part)->localPosition(), kRest) << c.op;
            Step(8);
            EXPECT_EQ(u->input()[0], c.code) << c.op;
        }
        Leave();
    }
    {
        auto* u = Build<UnitShikakeButtonOshiLRUD>(1);
        u->m_Kaito = {4};
        u->m_LeftButtonPass = "Buttons/Left";
        u->m_RightButtonPass = "Buttons/Right";
        u->m_UpButtonPass = "Buttons/Up";
        u->m_DownButtonPass = "Buttons/Down";
        Enter();
        for (const Case& c : {Case{"OnLeftButton", game::press_sequence::CONST_LEFT, "Left"},
                              Case{"OnRightButton", game::press_sequence::CONST_RIGHT, "Right"},
                              Case{"OnUpButton", game::press_sequence::CONST_UP, "Up"},
                              Case{"OnDownButton", game::press_sequence::CONST_DOWN, "Down"}}) {
            Send(c.op);
            EXPECT_NE(Part(c.part)->localPosition(), kRest) << c.op;
            Step(8);
            EXPECT_EQ(u->input()[0], c.code) << c.op;
        }
    }
}

// A full input starts over at its first entry, which an empty one does not have, so the press has
// to run and end without writing. OK then has no entry that could differ and succeeds.
TEST_F(PressSequenceTest, AnEmptyAnswerTakesPressesWithoutRecordingAndOpensOnOk) {
    auto* u = Oshi5({});
    u->m_EventNo = 9;
    Enter();
    Press(3);
    EXPECT_TRUE(u->input().empty());
    EXPECT_EQ(Part("B3")->localPosition(), kRest);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
}

// Button 1 has a path that leads nowhere, buttons 3 to 5 have none, and the second of two entries
// lacks its dot. Each gap is logged, but none of them stops the input from filling.
TEST_F(PressSequenceTest, MissingPartsAndDotsAreReportedAndThePressStillCounts) {
    testsupport::ExpectErrorLine("UnitShikakeButtonOshi5: no part \"Buttons/Nowhere\" under \"RoomController\"");
    testsupport::ExpectErrorLine("UnitShikakeButtonOshi5: no part \"\" under \"RoomController\"");
    testsupport::ExpectErrorLine("UnitShikakeButtonOshi5: no guide dot image at \"GuideObj/checkImage2\"");
    auto* u = Build<UnitShikakeButtonOshi5>(1);  // one dot for a two-entry answer
    u->m_Kaito = {1, 2};
    u->m_Button1Pass = "Buttons/Nowhere";
    u->m_Button2Pass = "Buttons/B2";
    Enter();
    EXPECT_TRUE(world().log().Contains("Buttons/Nowhere"));
    EXPECT_TRUE(world().log().Contains("checkImage2"));
    // There is nothing to move, so no press runs: the number is recorded within the tap and the
    // unit never goes busy. Button 2 has a part and needs its eight frames as usual.
    Send("OnButton1");  // no part: recorded at once
    EXPECT_EQ(u->input(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(u->busy());
    Send("OnButton2");
    Step(8);
    EXPECT_EQ(u->input(), (std::vector<int>{1, 2}));
}

// A keyed configuration of the engine: three cells stepping 0, 1, 2, kept in two-digit
// pieces, with a pulse so a step can still be running when OK succeeds.
class TestKeyedCells : public game::units::PuzzleUnit {
    ESC_COMPONENT_TYPE(TestKeyedCells)
public:
    // Three entries are kept and compared whatever the answer's length. A width of 2 stores cell
    // value 1 as "01". With clearOnFailure off, a wrong OK leaves the cells as they are, so the
    // player goes on from the same state.
    static constexpr game::units::KindShape kShape{
        .feedback = {.kind = game::units::Feedback::ScalePulse, .scaleField = "m_ScaleValue"},
        .input = {.rule = game::units::InputRule::Cycle,
                  .fixedLength = 3,
                  .cycleLength = 3,
                  .guideDots = false,
                  .passKey = "TestCells",
                  .passWidth = 2},
        .judging = {.rule = game::units::AnswerRule::FixedCount, .compareCount = 3, .clearOnFailure = false},
    };
    static void Describe(engine::TypeBuilder<TestKeyedCells>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, 3);
    }
    TestKeyedCells() : PuzzleUnit(kShape) {}

protected:
    std::vector<std::string> PartPaths() const override { return {"Buttons/B1", "Buttons/B2", "Buttons/B3"}; }
};

// Three units run in turn. The first has no answer, hence the expected error line, and only stores
// its cells. The second starts from those cells and solves. The third checks that a late step
// cannot bring the removed key back.
TEST_F(PressSequenceTest, KeptInputComesBackAtTheNextEntryAndIsGoneAfterTheSolve) {
    testsupport::ExpectErrorLine("TestKeyedCells on Screen/Unit: the answer has 0 entries, 3 are compared; it can never be met");
    Build<TestKeyedCells>(0);
    Enter();
    for (const char* op : {"OnButton1", "OnButton3", "OnButton3"}) {
        Send(op);
        Step(8);
    }
    // Button 1 was stepped once, button 2 not at all and button 3 twice. Cells 1, 0, 2 at two
    // digits each give "010002".
    EXPECT_EQ(state().shikakePass["TestCells"], "010002");
    Leave();

    auto* again = Build<TestKeyedCells>(0);
    // The restored cells differ from this answer only in the second one, so a single step of
    // button 2 will complete it.
    again->m_Kaito = {1, 1, 2};
    again->m_EventNo = 9;
    Enter();
    EXPECT_EQ(again->input(), (std::vector<int>{1, 0, 2}));
    Send("OnOKButton");
    EXPECT_EQ(again->input(), (std::vector<int>{1, 0, 2})) << "this configuration keeps its input on a wrong OK";
    Send("OnButton2");
    // A step is recorded when its pulse ends, so this OK still sees 1, 0, 2 and gives the second
    // lock sound. Eight frames later the cells are 1, 1, 2 and the same tap on OK succeeds.
    Send("OnOKButton");  // during the pulse: the step is not in yet
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 2);
    Step(8);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
    EXPECT_EQ(state().shikakePass.count("TestCells"), 0u);

    // A step still running at the solve does not write the key back.
    game::ApplicationController::ResetState();
    Leave();
    auto* third = Build<TestKeyedCells>(0);
    // The untouched cells already match, so OK succeeds while the pulse of button 1 is still
    // running. When that pulse ends, its step would store "010000" under the key the solve has
    // just removed.
    third->m_Kaito = {0, 0, 0};
    Enter();
    Send("OnButton1");
    Send("OnOKButton");
    Step(8);
    EXPECT_EQ(state().shikakePass.count("TestCells"), 0u);
}

// Values narrower than the piece are padded with a zero, so 9 becomes "09" and each piece can be
// found by its position alone. Reader and writer have to use the same width.
TEST(ShikakePass, EncodesAndReadsFixedWidthPieces) {
    game::ApplicationController::ResetState();
    auto& pass = game::ApplicationController::State().shikakePass;
    EXPECT_EQ(game::units::EncodePass({9, 0, 25, 4}, 2), "09002504");
    EXPECT_EQ(game::units::EncodePass({3, 0, 5, 1, 2}, 1), "30512");
    // An absent key gives as many zeros as were asked for, so the caller gets a full-length input
    // on the first visit.
    EXPECT_EQ(game::units::ReadPass("Missing", 3, 1), (std::vector<int>{0, 0, 0}));
    game::units::WritePass("Moji4", {9, 0, 25, 4}, 2);
    EXPECT_EQ(pass["Moji4"], "09002504");
    EXPECT_EQ(game::units::ReadPass("Moji4", 4, 2), (std::vector<int>{9, 0, 25, 4}));
    // Three pieces are asked for: "3" is read, "x" is no number and gives 0, and the third lies
    // past the end of the text and gives 0 as well.
    pass["Bad"] = "3x";  // unreadable pieces read as 0 rather than failing
    EXPECT_EQ(game::units::ReadPass("Bad", 3, 1), (std::vector<int>{3, 0, 0}));
    game::units::RemovePass("Moji4");
    EXPECT_EQ(pass.count("Moji4"), 0u);
}

}  // namespace
