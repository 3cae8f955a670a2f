// Level-counter and abacus units: levels wrapping after the top, gauges, one-of
// objects, sliding objects and beads, kept levels, and a wrong OK that keeps them.
#include <gtest/gtest.h>

#include "units/level_units.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeSoroban5x3;
using game::UnitShikakeTakasa4;
using game::UnitShikakeTakasa5;
using game::UnitShikakeTakasa5ButtonScaleUp;
using game::UnitShikakeTakasaObj4;
using game::UnitShikakeTakasaObj5;
using unittest::UnitTest;

// The fixture sets up rows of plain objects, hands them to a level unit and plays it by messages,
// so the tests read levels from what is shown, where objects sit and what is kept. A test builds
// the unit, fills its fields, enters the screen, taps, then sends OnOKButton. A level counts up
// from 0 to the number of steps and wraps to 0 on the next tap. The objects under "Stand" are
// shared by all columns and looked up by name, so Column has to run before Shown reads them.
class LevelTest : public UnitTest {
protected:
    // A column of objects "Stand/C<column>_<i>" under the panel, all shown.
    std::vector<std::string> Column(int column, int n) {
        // The stand and its objects are made only when they do not exist yet. A second call with
        // the same names gets the same objects back, in whatever state an earlier unit left them.
        engine::Object* stand = panel->Find("Stand") ? panel->Find("Stand") : world().CreateObject("Stand", panel);
        std::vector<std::string> paths;
        for (int i = 1; i <= n; ++i) {
            const std::string name = "C" + std::to_string(column) + "_" + std::to_string(i);
            if (!stand->Find(name)) world().CreateObject(name, stand);
            // Bare names are returned, without "Stand/". The caller supplies that part, either in
            // m_ObjKyotsuPass or in its own lookup.
            paths.push_back(name);
        }
        return paths;
    }
    // Reads each object's own active flag, object 1 first. Level 2 of 4 therefore reads "##.." on
    // a gauge and ".#.." on a one-of column. An object that was never created is dereferenced as
    // null.
    std::string Shown(int column, int n) {
        std::string out;
        for (int i = 1; i <= n; ++i) {
            out += panel->Find("Stand/C" + std::to_string(column) + "_" + std::to_string(i))->activeSelf() ? '#' : '.';
        }
        return out;
    }
    void Tap(int n, int frames = 8) {
        Send(("OnButton" + std::to_string(n)).c_str());
        Step(frames);
    }
    // Every column gets as many objects as there are columns, which fits the four- and five-column
    // gauges. The name table has five entries, so columns must not exceed 5.
    template <class T>
    T* Gauges(int columns) {
        auto* u = Build<T>(0);
        u->m_TagName = "Panel";
        u->m_ObjKyotsuPass = "Buttons/";
        const char* names[] = {"B1", "B2", "B3", "B4", "B5"};
        for (int c = 0; c < columns; ++c) {
            u->m_ButtonPass[c] = names[c];
            u->m_MemoriObj[c].clear();
            // This kind takes the objects themselves, not paths, so they are looked up here with
            // the full "Stand/" prefix.
            for (const std::string& p : Column(c + 1, columns)) u->m_MemoriObj[c].emplace_back(panel->Find("Stand/" + p));
        }
        world().CreateObject("GrpMemori", screen->Find("Unit"));
        return u;
    }
};

TEST_F(LevelTest, GaugeColumnsWrapAfterTheTopAndAWrongOkKeepsThem) {
    struct Case {
        int columns;
        std::vector<const char*> marks;  // column 1 after each tap
    };
    const Case cases[] = {
        {4, {"#...", "##..", "###.", "####", "...."}},
        {5, {"#....", "##...", "###..", "####.", "#####", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        if (c.columns == 4) {
            Gauges<UnitShikakeTakasa4>(4)->m_Kaito = {1, 2, 0, 0};
        } else {
            Gauges<UnitShikakeTakasa5>(5)->m_Kaito = {1, 2, 0, 0, 0};
        }
        // The screen is activated directly and MoveEnd is sent separately, so that the calls and
        // the look made at creation can be read before the arrival.
        screen->SetActive(true);
        EXPECT_EQ(calls, std::vector<std::string>{"UIController.DispLockImage true"}) << "at creation already";
        // Column leaves its objects shown, so all dots here means that the unit itself hid them
        // for level 0.
        EXPECT_EQ(Shown(1, c.columns), std::string(static_cast<std::size_t>(c.columns), '.'));
        screen->Find("Unit")->SendMessage("MoveEnd");
        calls.clear();
        for (const char* want : c.marks) {
            Tap(1);
            EXPECT_EQ(Shown(1, c.columns), want);
        }
        // The marks ended on level 0, so these taps give levels 1 and 1 against the answer 1, 2.
        // One more tap on column 2 completes it, which works only if the wrong OK left column 1 at
        // 1.
        Tap(1);
        Tap(2);
        Send("OnOKButton");
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
        EXPECT_EQ(Shown(2, c.columns).substr(0, 1), "#") << "kept after a wrong OK";
        Tap(2);
        Send("OnOKButton");
        EXPECT_EQ(Count("UIController.UnlockLockImage"), 1);
        Leave();
        // The next case compares the whole call list right after activation, so nothing of this
        // case may remain in it.
        calls.clear();
    }
}

TEST_F(LevelTest, ThePulsedGaugeKeepsItsLevelsUnderTakasa5) {
    auto make = [this] {
        auto* u = Build<UnitShikakeTakasa5ButtonScaleUp>(0);
        u->m_TagName = "Panel";
        u->m_ObjKyotsuPass = "Buttons/";
        u->m_ButtonPass = {"B1", "B2", "B3", "B4", "B5"};
        u->m_Kaito = {3, 0, 5, 1, 2};
        engine::Object* grp = world().CreateObject("GrpMemori", screen->Find("Unit"));
        for (int c = 1; c <= 5; ++c) {
            // No field names these images. The unit finds them below GrpMemori by column and
            // level, as in Image1_3.
            for (int i = 1; i <= 5; ++i) world().CreateObject("Image" + std::to_string(c) + "_" + std::to_string(i), grp);
        }
        return u;
    };
    make();
    Enter();
    // Three taps on column 1, five on 3, one on 4 and two on 5 give 3, 0, 5, 1, 2, kept as one
    // digit per column. Column 3 stands at its top; a sixth tap would take it to 0.
    for (int c : {1, 1, 1, 3, 3, 3, 3, 3, 4, 5, 5}) Tap(c);
    EXPECT_EQ(state().shikakePass["Takasa5"], "30512");
    // B5 was tapped last, so a pulse that did not return to its normal size would show here.
    EXPECT_FLOAT_EQ(Part("B5", panel)->localScale().x, 1.0f);
    Leave();
    make();
    Enter();
    // Nothing is tapped after the second entry, so this look and the solve below come from the
    // kept levels alone.
    EXPECT_TRUE(screen->Find("Unit/GrpMemori/Image1_3")->activeSelf());
    EXPECT_FALSE(screen->Find("Unit/GrpMemori/Image1_4")->activeSelf());
    Send("OnOKButton");
    EXPECT_EQ(state().shikakePass.count("Takasa5"), 0u);
}

TEST_F(LevelTest, OneOfObjectsKeepTheRoomLookUntilTheirColumnIsTapped) {
    auto* u = Build<UnitShikakeTakasaObj4>(0);
    u->m_TagName = "Panel";
    u->m_ObjKyotsuPass = "Stand/";
    for (int c = 0; c < 4; ++c) u->m_ObjPass[c] = Column(c + 1, 4);
    // Columns 2 to 4 are right at level 0 although all their objects are still shown: the levels
    // are judged, not the look.
    u->m_Kaito = {2, 0, 0, 0};
    Enter();
    EXPECT_EQ(Shown(1, 4), "####");
    Send("OnButton1");
    Send("OnButton1");  // no busy flag: both count at once
    EXPECT_EQ(Shown(1, 4), ".#..");
    EXPECT_EQ(Shown(2, 4), "####") << "an untouched column keeps its look";
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

// A path that names no object of its own (empty, or "." after the prefix) is said once,
// and the group that the common prefix names stays shown.
TEST_F(LevelTest, AnEmptyObjectPathHidesNothing) {
    testsupport::ExpectErrorLine("UnitShikakeTakasaObj4: no object \"\" under \"Panel\"");
    testsupport::ExpectErrorLine("UnitShikakeTakasaObj4: no object \"Stand/.\" under \"Panel\"");
    auto* u = Build<UnitShikakeTakasaObj4>(0);
    u->m_TagName = "Panel";
    u->m_ObjKyotsuPass = "Stand/";
    for (int c = 0; c < 4; ++c) u->m_ObjPass[c] = Column(c + 1, 4);
    u->m_ObjPass[0][2] = "";
    // Joined to the prefix this gives "Stand/.", which leads to the stand itself. Hiding it as an
    // object of column 2 would hide every column with it.
    u->m_ObjPass[1][3] = ".";
    Enter();
    Send("OnButton1");
    // Level 1 shows object 1 and hides 2 and 4, while object 3 stays shown because the unit has no
    // path to it.
    EXPECT_EQ(Shown(1, 4), "#.#.") << "the object without a path keeps its look";
    Send("OnButton2");
    EXPECT_EQ(Shown(2, 4), "#..#");
    EXPECT_TRUE(panel->Find("Stand")->activeSelf());
    EXPECT_EQ(world().log().CountContaining("ERROR"), 2u);
}

TEST_F(LevelTest, SlidingObjectsMoveInAFifthOfASecondAndComeBackAtOnce) {
    testsupport::ExpectErrorLine("5 positions for 6 levels");
    auto make = [this](std::vector<float> positions) {
        auto* u = Build<UnitShikakeTakasaObj5>(0);
        u->m_TagName = "Panel";
        u->m_ObjPass = {"Buttons/B1", "Buttons/B2", "Buttons/B3", "Buttons/B4", "Buttons/B5"};
        u->m_IdoHoko = game::units::IdoHoko::y;
        // The table is indexed by level, so five taps and level 0 need six positions.
        u->m_Table = std::move(positions);
        u->m_Kaito = {2, 0, 0, 0, 0};
        return u;
    };
    make({0, 10, 20, 30, 40, 50});
    Enter();
    engine::Object* b1 = Part("B1", panel);
    EXPECT_FLOAT_EQ(b1->localPosition().y, 0.0f) << "level 0 set at creation";
    Send("OnButton1");
    // The level is kept at the tap itself, before the slide has run.
    EXPECT_EQ(state().shikakePass["TakasaObj5"], "10000");
    // After 6 frames the object is under way; 7 more bring it to the position of level 1.
    Step(6);
    EXPECT_GT(b1->localPosition().y, 0.0f);
    Step(7);
    EXPECT_FLOAT_EQ(b1->localPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(b1->localPosition().x, 1.0f) << "only the axis moves";
    Leave();

    // The constructor's five positions leave level 5 without one: the object stays.
    state().shikakePass["TakasaObj5"] = "40000";
    make({0, 10, 20, 30, 40});
    Enter();
    EXPECT_FLOAT_EQ(b1->localPosition().y, 40.0f) << "kept level set at once";
    EXPECT_TRUE(world().log().Contains("5 positions for 6 levels"));
    // This tap goes from level 4 to 5, which the five-entry table does not cover.
    Send("OnButton1");
    Step(15);
    EXPECT_FLOAT_EQ(b1->localPosition().y, 40.0f);
    // The count wraps from 5 to 0, which has a position again, so the object moves from 40 to 0.
    Send("OnButton1");
    Step(15);
    EXPECT_FLOAT_EQ(b1->localPosition().y, 0.0f);
}

TEST_F(LevelTest, TheSixthTapOnARodSendsAllItsBeadsBack) {
    auto* u = Build<UnitShikakeSoroban5x3>(0);
    u->m_TagName = "Panel";
    u->m_ObjKyotsuPass = "Stand/";
    for (int r = 0; r < 3; ++r) u->m_ObjPass[r] = Column(r + 1, 5);
    u->m_KomaMaePos = {0, 1, 2, 3, 4};
    // Each bead has a rest position and a moved one: bead 1 goes from 0 to 10, bead 5 from 4 to
    // 14.
    u->m_KomaAtoPos = {10, 11, 12, 13, 14};
    u->m_Kaito = {2, 0, 5};
    Enter();
    auto y = [this](int bead) { return panel->Find("Stand/C1_" + std::to_string(bead))->localPosition().y; };
    for (int i = 0; i < 5; ++i) Tap(1, 15);
    EXPECT_FLOAT_EQ(y(1), 10.0f);
    EXPECT_FLOAT_EQ(y(5), 14.0f);
    Tap(1, 15);
    for (int bead = 1; bead <= 5; ++bead) EXPECT_FLOAT_EQ(y(bead), static_cast<float>(bead - 1)) << bead;
    // Rod 1 is back at 0, so two taps here and five on rod 3 give 2, 0, 5. The shorter default
    // wait will do, as no bead position is read any more.
    Tap(1);
    Tap(1);
    for (int i = 0; i < 5; ++i) Tap(3);
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

}  // namespace
