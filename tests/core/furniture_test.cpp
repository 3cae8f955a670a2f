// Openable furniture: drawers, hinged doors and sliding doors with their game-start
// state and hint poses, turning parts, the wall clock, the exit door and the key.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/furniture.h"
#include "core/room_controller.h"
#include "core/ui_controller.h"
#include "engine/tween.h"
#include "engine/ui_input.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"
#include "support/overlay_resources.h"

namespace {

using game::AnimeItemKey;
using game::HikidashiController;
using game::HirakiController;
using game::KaitenController;
using game::LastDoor;
using game::ShojiController;
using game::TokeiController;

// One frame at 60 frames a second. Seconds() divides by it to turn times into frame counts, and
// the key test builds its expected times and tolerance from it.
constexpr float kFrame = 1.0f / 60.0f;

// One message as a recorder received it. The time is kept so that a test can check when a sound or
// a screen change came, not just that it came.
struct Call {
    std::string what;
    double time;
};

// Answers what the furniture tells the sound controller, the user-interface controller,
// the screen host, the item bar and a gimmick, and notes "<tag>.<message>[ arg]" with
// the game time.
class FurnitureRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(FurnitureRecorder)
public:
// The messages without an argument, listed once and expanded twice: FURNITURE_OP registers each
// name and FURNITURE_METHOD defines the method that notes it. A name added here is both answered
// and recorded. The two messages with an argument are written out by hand, because the generated
// methods take none.
#define FURNITURE_RECORDED(X)                                                                               \
    X(PlayOpenHikidashiSound) X(PlayOpenHirakidoSound) X(PlayOpenShojiSound) X(PlayButtonTapSound)         \
    X(PlayOpenDoorSound) X(PlayUnlockKeySound) X(PlayOpenBoxSound) X(UnDispMenuButton) X(DispGameClear) \
    X(UnDispMoveButton) X(ShojiOpened)
#define FURNITURE_OP(name) t.Op(#name, &FurnitureRecorder::name);
#define FURNITURE_METHOD(name) \
    void name() { Note(#name); }
    // The registered text is the message name, so it has to match what the furniture sends letter
    // for letter.
    static void Describe(engine::TypeBuilder<FurnitureRecorder>& t) {
        FURNITURE_RECORDED(FURNITURE_OP)
        t.Op("OnScreenButton", &FurnitureRecorder::OnScreenButton);
        t.Op("SetActiveItemSlot", &FurnitureRecorder::SetActiveItemSlot);
    }
    FURNITURE_RECORDED(FURNITURE_METHOD)
    void OnScreenButton(int screen) { Note("OnScreenButton " + std::to_string(screen)); }
    void SetActiveItemSlot(bool on) { Note(std::string("SetActiveItemSlot ") + (on ? "true" : "false")); }
#undef FURNITURE_OP
#undef FURNITURE_METHOD

    // Not owned: it points at the fixture's list, which all five recorders share, so the order of
    // messages across tags is kept. Note() uses it unchecked, so it has to be set before the first
    // message arrives.
    std::vector<Call>* sink = nullptr;

private:
    // Puts the receiver's own tag in front, so the same message to two tags gives two different
    // entries, for example "PanelWall.OnScreenButton 205".
    void Note(const std::string& what) { sink->push_back({object()->tag() + "." + what, world().time()}); }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The same orientation (q and -q are one).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. A
    // tolerance of 1e-4 therefore lets through about 1.6 degrees: acos(0.9999) is 0.81 degrees,
    // doubled. The angles printed on a failure are those of the first argument.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << "angles " << engine::EulerFromQuat(a).x << ","
                                                       << engine::EulerFromQuat(a).y << ","
                                                       << engine::EulerFromQuat(a).z;
}

glm::quat Euler(float x, float y, float z) { return engine::QuatFromEuler({x, y, z}); }

// Base for the furniture tests: a world in which one recorder stands in for each receiver the
// furniture talks to. Tests build pieces with Make(), run frames with Seconds() or StepFrames(),
// and then compare poses, flags and the recorded calls.
class FurnitureTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeWorld();
        for (const char* tag : {"AudioMixerController", "UIController", "PanelWall", "ItemController", "Gimmick"}) {
            engine::Object* o = world().CreateObject(tag);
            o->SetTag(tag);
            // The sink is connected right after the recorder is added, before a frame runs or a
            // piece of furniture exists that could send to it.
            o->AddComponent<FurnitureRecorder>()->sink = &calls;
        }
        Step();
    }

    // An object with the component, set up before its creation step runs.
    template <class T>
    T* Make(const char* name, const glm::vec3& position, const std::function<void(T&)>& setup = {},
            engine::Object* parent = nullptr) {
        engine::Object* o = world().CreateObject(name, parent);
        // The object stays inactive while its position and fields are filled in. Activating it
        // runs the creation step, which takes the closed pose from the position set here and works
        // out the open one. With the setup done later, those poses would come from default values.
        o->SetActive(false);
        o->SetLocalPosition(position);
        T* c = o->template AddComponent<T>();
        if (setup) setup(*c);
        o->SetActive(true);
        return c;
    }
    // Position and angles are relative to the parent. Called from a setup function, it places
    // leaves and panels before the piece is activated, so the pose given here becomes their closed
    // pose.
    engine::Object* Child(engine::Object* parent, const char* name, const glm::vec3& position = glm::vec3(0.0f),
                          const glm::vec3& euler = glm::vec3(0.0f)) {
        engine::Object* o = world().CreateObject(name, parent);
        o->SetLocalPosition(position);
        o->SetLocalEulerAngles(euler);
        return o;
    }

    // Rounds to the nearest frame, because the division can land just under a whole number and a
    // plain cast would then lose a frame. 0.8 s gives 48 frames.
    void Seconds(float s) { world().StepFrames(static_cast<int>(std::lround(s / kFrame))); }
    // Compares the whole text, tag and argument included: "PanelWall.OnScreenButton" alone does
    // not match "PanelWall.OnScreenButton 205".
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what ? 1 : 0;
        return n;
    }
    // Gives the earliest match, or null when there is none. The pointer leads into the list, and a
    // later message can make the list grow and move, so use it before running more frames.
    const Call* Find(const std::string& what) const {
        for (const Call& c : calls) {
            if (c.what == what) return &c;
        }
        return nullptr;
    }
    void SetEvent(int e) { state().eventInfo[static_cast<std::size_t>(e)] = true; }

    // Filled by the recorders in order of arrival. It lives as long as the test, so loops over
    // several cases clear it wherever their counts start from zero.
    std::vector<Call> calls;
};

// ---------------------------------------------------------------------------
// Drawers, hinged doors and sliding doors share their open and close rules; one
// table of the three kinds runs them.

struct Kind {
    // Selects the branch in Build(); a name that is neither "drawer" nor "hinged door" builds a
    // sliding door.
    const char* name;
    const char* open;
    const char* close;
    // The two pose messages set the open or closed look at once and leave m_OnOpen alone.
    const char* openState;
    const char* closeState;
    // Puts the piece back to the pose that m_OnOpen stands for, after a pose message has changed
    // its look.
    const char* restore;
    const char* init;
    // The entry recorded for a move, tag included. Opening and closing play the same sound, so one
    // opening and one closing count as two.
    const char* sound;
};

// The sliding door closes on "CloseHikidashi", the same message as the drawer, and its game-start
// message is "SetInitProc". The order matters too: the restore test further down takes the sliding
// door as kKinds[2].
const Kind kKinds[] = {
    {"drawer", "OpenHikidashi", "CloseHikidashi", "OpenStateHikidashi", "CloseStateHikidashi",
     "RestoreStateHikidashi", "InitHikidashi", "AudioMixerController.PlayOpenHikidashiSound"},
    {"hinged door", "OpenHiraki", "CloseHiraki", "OpenStateHiraki", "CloseStateHiraki", "RestoreStateHiraki",
     "InitHiraki", "AudioMixerController.PlayOpenHirakidoSound"},
    {"sliding door", "OpenShoji", "CloseHikidashi", "OpenStateShoji", "CloseStateShoji", "RestoreStateShoji",
     "SetInitProc", "AudioMixerController.PlayOpenShojiSound"},
};

// Builds any of the three kinds behind their common base type, together with two checks for its
// open and closed pose, so one test body can run over the whole table.
class OpenableTest : public FurnitureTest {
protected:
    // One piece of the kind, opening with event 12 when onOpenEvent.
    game::OpenableFurniture* Build(const Kind& kind, bool onOpenEvent = false) {
        const std::string k = kind.name;
        game::OpenableFurniture* piece = nullptr;
        if (k == "drawer") {
            // m_MovePos is the coordinate to reach on the chosen axis, not a distance. The drawer
            // stands at z 2 and opens to z 3; were the value added, it would end at z 5.
            piece = Make<HikidashiController>("Drawer", {1, 0, 2}, [](HikidashiController& d) {
                d.m_OpenDirection = HikidashiController::Type::z;
                d.m_MovePos = 3.0f;
            });
            isOpen = [](engine::Object* o) { return std::abs(o->localPosition().z - 3.0f) < 1e-3f; };
            isClosed = [](engine::Object* o) { return std::abs(o->localPosition().z - 2.0f) < 1e-3f; };
        } else if (k == "hinged door") {
            piece = Make<HirakiController>("Door", {0, 0, 0}, [this](HirakiController& d) {
                d.m_Hiraki1Obj = Child(d.object(), "Leaf");
                d.m_OpenAngle1 = {0, 90, 0};
            });
            // The same comparison as ExpectSameRotation, but returned as a bool, so that a test
            // can also expect it to be false.
            auto leafAt = [](engine::Object* o, const glm::quat& q) {
                return std::abs(std::abs(glm::dot(o->Find("Leaf")->localRotation(), q)) - 1.0f) < 1e-4f;
            };
            isOpen = [leafAt](engine::Object* o) { return leafAt(o, Euler(0, 90, 0)); };
            isClosed = [leafAt](engine::Object* o) { return leafAt(o, Euler(0, 0, 0)); };
        } else {
            piece = Make<ShojiController>("Shoji", {0, 0, 0}, [this](ShojiController& d) {
                d.m_Shoji1Obj = Child(d.object(), "Panel", {0, 0, 0});
                d.m_OpenPos1 = {2, 0, 0};
            });
            isOpen = [](engine::Object* o) { return std::abs(o->Find("Panel")->localPosition().x - 2.0f) < 1e-3f; };
            isClosed = [](engine::Object* o) { return std::abs(o->Find("Panel")->localPosition().x) < 1e-3f; };
        }
        // Filled in after Make() has activated the piece. The game-start message that the tests
        // send later is what finds them set.
        piece->m_OnOpenEvent = onOpenEvent;
        piece->m_EventNo = 12;
        return piece;
    }

    // Both are replaced by each Build(), so they fit the kind built last. Their tolerances are
    // narrow and a piece on its way satisfies neither: a drawer at z 2.5 is not open and not
    // closed.
    std::function<bool(engine::Object*)> isOpen;
    std::function<bool(engine::Object*)> isClosed;
};

TEST_F(OpenableTest, OpenAndCloseOnlyChangeWhatIsNotSoAlready) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        calls.clear();
        game::OpenableFurniture* piece = Build(kind);
        engine::Object* o = piece->object();

        o->SendMessage(kind.close);  // closed already: nothing, not even a sound
        EXPECT_EQ(Count(kind.sound), 0);

        o->SendMessage(kind.open);
        // The second request finds the flag already set and is dropped, which is why just one
        // sound is counted below. The flag changes with the request, not when the move ends, so it
        // is already true before a frame has run.
        o->SendMessage(kind.open);
        EXPECT_TRUE(piece->m_OnOpen);
        EXPECT_EQ(Count(kind.sound), 1);
        // 40 frames are 0.67 s and the ten that follow make 0.83 s, so the default opening has to
        // end between the two.
        world().StepFrames(40);
        EXPECT_FALSE(isOpen(o)) << "still on its way at 0.67 s";
        world().StepFrames(10);
        EXPECT_TRUE(isOpen(o));

        o->SendMessage(kind.close);
        o->SendMessage(kind.close);
        EXPECT_FALSE(piece->m_OnOpen);
        EXPECT_EQ(Count(kind.sound), 2);
        world().StepFrames(50);
        EXPECT_TRUE(isClosed(o));
        world().Destroy(o);
        Step();
    }
}

// Runs each kind through the combinations of the furniture's own setting, the event and its
// earlier state. Only the row with both the setting and the event ends open. The last two rows
// start from a piece that was opened in play and has to be shut again.
TEST_F(OpenableTest, GameStartOpensOnlyWithTheEventAndNeverSounds) {
    struct Case {
        bool onOpenEvent, eventSet, wasOpen, open;
    } cases[] = {
        {false, false, false, false}, {false, true, false, false}, {true, false, false, false},
        {true, true, false, true},    {false, false, true, false}, {true, false, true, false},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " onOpenEvent " + std::to_string(c.onOpenEvent) + " event " +
                         std::to_string(c.eventSet) + " wasOpen " + std::to_string(c.wasOpen));
            // The events outlast a single case, so they are wiped before each one; otherwise event
            // 12 from the fourth row would still be set in the fifth.
            state().eventInfo.fill(false);
            if (c.eventSet) SetEvent(12);
            game::OpenableFurniture* piece = Build(kind, c.onOpenEvent);
            engine::Object* o = piece->object();
            if (c.wasOpen) {
                o->SendMessage(kind.open);
                world().StepFrames(60);
            }
            // Drops the sound of the opening above, so that the list checked below holds just what
            // the game-start message caused.
            calls.clear();
            o->SendMessage(kind.init);
            EXPECT_EQ(piece->m_OnOpen, c.open);
            // No frame runs between the message and this check, so a piece that began a timed move
            // instead of jumping to its pose would fail here.
            EXPECT_TRUE(c.open ? isOpen(o) : isClosed(o)) << "set at once";
            EXPECT_TRUE(calls.empty());
            world().Destroy(o);
            Step();
        }
    }
}

TEST_F(OpenableTest, HintPosesLeaveTheOpenFlagAndRestorePutsThePieceBack) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        calls.clear();
        game::OpenableFurniture* piece = Build(kind);
        engine::Object* o = piece->object();

        o->SendMessage(kind.openState);
        EXPECT_TRUE(isOpen(o));
        // The flag still says closed although the piece looks open. The restore that follows
        // relies on this, as it takes the pose from the flag.
        EXPECT_FALSE(piece->m_OnOpen);
        o->SendMessage(kind.restore);
        EXPECT_TRUE(isClosed(o));

        // The pose did not count as opening: a later open still moves and sounds.
        o->SendMessage(kind.open);
        // Had the pose message set the flag, this open would have been refused as already done and
        // the count would be 0.
        EXPECT_EQ(Count(kind.sound), 1);
        world().StepFrames(50);
        EXPECT_TRUE(isOpen(o));
        o->SendMessage(kind.closeState);
        EXPECT_TRUE(isClosed(o));
        EXPECT_TRUE(piece->m_OnOpen);
        o->SendMessage(kind.restore);
        EXPECT_TRUE(isOpen(o));
        // Still the one sound from the real opening: the close pose and the restore after it were
        // silent.
        EXPECT_EQ(Count(kind.sound), 1);
        world().Destroy(o);
        Step();
    }
}

TEST_F(OpenableTest, APoseOrAGameStartDuringAMoveIsNotUndoneByIt) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        game::OpenableFurniture* piece = Build(kind);
        engine::Object* o = piece->object();
        o->SendMessage(kind.open);
        world().StepFrames(10);
        o->SendMessage(kind.closeState);  // a hint board opened while the piece moves
        // 10 frames of the move have passed and 60 more follow, well beyond its end. A move still
        // running behind the pose would have carried the piece open by then.
        world().StepFrames(60);
        EXPECT_TRUE(isClosed(o));
        // The earlier open request set the flag and the pose left it alone, so restoring gives the
        // open pose even though the move itself was cut short.
        o->SendMessage(kind.restore);
        EXPECT_TRUE(isOpen(o));

        // Two moves are started in opposite directions, 10 frames apart, before the game-start
        // message arrives. Neither may go on moving the piece afterwards.
        o->SendMessage(kind.close);
        world().StepFrames(10);
        o->SendMessage(kind.open);
        world().StepFrames(10);
        o->SendMessage(kind.init);  // a new game started while it opens: no event, so closed
        world().StepFrames(60);
        EXPECT_TRUE(isClosed(o));
        // This works only if the game-start message also cleared the flag; with the flag still
        // set, the request would be dropped and the piece would stay shut.
        o->SendMessage(kind.open);
        world().StepFrames(60);
        EXPECT_TRUE(isOpen(o));
        world().Destroy(o);
        Step();
    }
}

TEST_F(FurnitureTest, DrawerOpensAlongItsAxisOrToItsPosition) {
    // Types 0, 1 and 2 replace one coordinate of the start (1, 0, 2) with 0.3, so type 1 opens to
    // (1, 0.3, 2). Type 3 goes to the full position in m_MoveXYZPos, and so does the value 7.
    struct Case {
        int type;
        glm::vec3 open;
    } cases[] = {
        {0, {0.3f, 0, 2}}, {1, {1, 0.3f, 2}}, {2, {1, 0, 0.3f}}, {3, {4, 5, 6}}, {7, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        auto* drawer = Make<HikidashiController>("Drawer", {1, 0, 2}, [&](HikidashiController& d) {
            d.m_OpenDirection = static_cast<HikidashiController::Type>(c.type);
            d.m_MovePos = 0.3f;
            d.m_MoveXYZPos = {4, 5, 6};
        });
        EXPECT_EQ(drawer->m_PosBK, glm::vec3(1, 0, 2));
        ExpectNear(drawer->m_OpenPos, c.open);
        drawer->OpenHikidashi();
        Seconds(0.8f);
        // One frame on top of the 48, so that a move ending right at 0.8 s has also written its
        // last position.
        Step();
        ExpectNear(drawer->object()->localPosition(), c.open);
        drawer->CloseHikidashi();
        Seconds(0.8f);
        Step();
        ExpectNear(drawer->object()->localPosition(), {1, 0, 2});
        world().Destroy(drawer->object());
        Step();
    }
}

TEST_F(FurnitureTest, DrawerAndDoorPlayTheirConfiguredSound) {
    auto* drawer = Make<HikidashiController>("Drawer", {0, 0, 0}, [](HikidashiController& d) {
        d.m_OnSound = true;
        d.m_SoundName = "PlayOpenBoxSound";
    });
    auto* door = Make<HirakiController>("Door", {0, 0, 0}, [this](HirakiController& d) {
        d.m_Hiraki1Obj = Child(d.object(), "Leaf");
        d.m_OnSound = true;
        d.m_SoundName = "PlayOpenBoxSound";
    });
    // No frames run between these calls. Each close still counts, because the open before it has
    // already set the flag, so two pieces with two requests each give four sounds. The zero counts
    // show that the configured sound replaces the usual one.
    drawer->OpenHikidashi();
    drawer->CloseHikidashi();
    door->OpenHiraki();
    door->CloseHiraki();
    EXPECT_EQ(Count("AudioMixerController.PlayOpenBoxSound"), 4);
    EXPECT_EQ(Count("AudioMixerController.PlayOpenHikidashiSound"), 0);
    EXPECT_EQ(Count("AudioMixerController.PlayOpenHirakidoSound"), 0);
}

TEST_F(FurnitureTest, ARequestTheOtherWayEndsWhereTheFlagSays) {
    // Opening is slow and closing quick: a close during the opening must not be
    // overtaken by the rest of the opening.
    auto* drawer = Make<HikidashiController>("Drawer", {0, 0, 0}, [](HikidashiController& d) {
        d.m_MovePos = 2.0f;
        d.m_OpenTime = 3.0f;
        d.m_CloseTime = 0.5f;
    });
    drawer->OpenHikidashi();
    Seconds(0.5f);
    drawer->CloseHikidashi();
    // The closing ends 1 s after the start, while the opening would have run until 3 s. Waiting
    // until 4.5 s passes both ends, so a leftover opening would show up as a drawer standing at x
    // 2 or elsewhere off its start.
    Seconds(4.0f);
    EXPECT_FALSE(drawer->m_OnOpen);
    ExpectNear(drawer->object()->localPosition(), {0, 0, 0});
}

TEST_F(FurnitureTest, DoubleDoorTurnsBothLeavesTogether) {
    // The open angles listed are the ones the leaves should reach. With onLocal the door is given
    // amounts to turn by instead: 30 + 90 = 120 for the first leaf and -20 - 90 = -110 for the
    // second.
    struct Case {
        bool onLocal;
        glm::vec3 closed1, closed2, open1, open2;  // local angles
    } cases[] = {
        {false, {0, 0, 0}, {0, 0, 0}, {0, 80, 0}, {0, -80, 0}},
        // Turned by the open angles from where the leaves stand.
        {true, {0, 30, 0}, {0, -20, 0}, {0, 120, 0}, {0, -110, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onLocal ? "local" : "to the angles");
        auto* door = Make<HirakiController>("Door", {0, 0, 0}, [&](HirakiController& d) {
            d.m_OnDoubleHiraki = true;
            d.m_OnLocal = c.onLocal;
            d.m_Hiraki1Obj = Child(d.object(), "Leaf1", {-1, 0, 0}, c.closed1);
            d.m_Hiraki2Obj = Child(d.object(), "Leaf2", {1, 0, 0}, c.closed2);
            d.m_OpenAngle1 = c.onLocal ? glm::vec3(0, 90, 0) : c.open1;
            d.m_OpenAngle2 = c.onLocal ? glm::vec3(0, -90, 0) : c.open2;
            d.m_OpenTime = 0.6f;
        });
        engine::Object* leaf1 = door->m_Hiraki1Obj.get();
        engine::Object* leaf2 = door->m_Hiraki2Obj.get();
        door->OpenHiraki();
        // Halfway through the 0.6 s opening. A dot product below 0.999 means more than about 5
        // degrees away, so each leaf has to be clearly off both its closed and its open pose.
        Seconds(0.3f);
        // Both on their way at once, neither there yet.
        EXPECT_LT(std::abs(glm::dot(leaf1->localRotation(), Euler(c.open1.x, c.open1.y, c.open1.z))), 0.999f);
        EXPECT_LT(std::abs(glm::dot(leaf2->localRotation(), Euler(c.open2.x, c.open2.y, c.open2.z))), 0.999f);
        EXPECT_LT(std::abs(glm::dot(leaf1->localRotation(), Euler(c.closed1.x, c.closed1.y, c.closed1.z))), 0.999f);
        EXPECT_LT(std::abs(glm::dot(leaf2->localRotation(), Euler(c.closed2.x, c.closed2.y, c.closed2.z))), 0.999f);
        Seconds(0.3f);
        Step();
        ExpectSameRotation(leaf1->localRotation(), Euler(c.open1.x, c.open1.y, c.open1.z));
        ExpectSameRotation(leaf2->localRotation(), Euler(c.open2.x, c.open2.y, c.open2.z));

        // The pose set at once is the one the opening reaches.
        door->CloseStateHiraki();
        ExpectSameRotation(leaf1->localRotation(), Euler(c.closed1.x, c.closed1.y, c.closed1.z));
        door->OpenStateHiraki();
        ExpectSameRotation(leaf1->localRotation(), Euler(c.open1.x, c.open1.y, c.open1.z));
        ExpectSameRotation(leaf2->localRotation(), Euler(c.open2.x, c.open2.y, c.open2.z));

        // The pose calls above left the flag at open, so this close is not refused and runs as a
        // timed move from the open pose.
        door->CloseHiraki();
        Seconds(0.6f);
        Step();
        ExpectSameRotation(leaf1->localRotation(), Euler(c.closed1.x, c.closed1.y, c.closed1.z));
        ExpectSameRotation(leaf2->localRotation(), Euler(c.closed2.x, c.closed2.y, c.closed2.z));
        world().Destroy(door->object());
        Step();
    }
}

TEST_F(FurnitureTest, DoorUnderATurnedParentOpensAndClosesToItsOwnPoses) {
    // The parent is turned by 90 degrees while the expected angles are those of the leaf relative
    // to the door. A door that mixed room angles with local ones would end 90 degrees off.
    engine::Object* wall = world().CreateObject("Wall");
    wall->SetLocalEulerAngles({0, 90, 0});
    auto* door = Make<HirakiController>(
        "Door", {0, 0, 0},
        [this](HirakiController& d) {
            d.m_Hiraki1Obj = Child(d.object(), "Leaf", {0, 0, 0}, {0, 20, 0});
            d.m_OpenAngle1 = {0, -80, 0};
        },
        wall);
    engine::Object* leaf = door->m_Hiraki1Obj.get();
    door->OpenHiraki();
    Seconds(0.9f);
    ExpectSameRotation(leaf->localRotation(), Euler(0, -80, 0));
    door->CloseHiraki();
    Seconds(0.9f);
    ExpectSameRotation(leaf->localRotation(), Euler(0, 20, 0));
    // Sets the open pose at once; no frame runs before the check.
    door->InitOpenHiraki();
    ExpectSameRotation(leaf->localRotation(), Euler(0, -80, 0));
}

TEST_F(FurnitureTest, SlidingDoorTellsItsTagOnceThePanelsAreOpen) {
    auto* shoji = Make<ShojiController>("Shoji", {0, 0, 0}, [this](ShojiController& d) {
        d.m_OnDoubleShoji = true;
        d.m_Shoji1Obj = Child(d.object(), "Panel1", {-0.5f, 0, 0});
        d.m_Shoji2Obj = Child(d.object(), "Panel2", {0.5f, 0, 0});
        d.m_OpenPos1 = {-1.5f, 0, 0};
        d.m_OpenPos2 = {1.5f, 0, 0};
        d.m_OnOpenSendMessage = true;
        d.m_OpenSendMessageTag = "Gimmick";
        d.m_OpenSendMessage = "ShojiOpened";
    });
    engine::Object* p1 = shoji->m_Shoji1Obj.get();
    engine::Object* p2 = shoji->m_Shoji2Obj.get();
    shoji->OpenShoji();
    EXPECT_EQ(Count("Gimmick.ShojiOpened"), 0);
    // At 40 frames the panels are still moving apart and the message must not have gone out yet.
    // It is due when they arrive, which the count after ten more frames shows.
    world().StepFrames(40);
    EXPECT_EQ(Count("Gimmick.ShojiOpened"), 0);
    EXPECT_GT(p1->localPosition().x, -1.5f);
    EXPECT_LT(p2->localPosition().x, 1.5f);
    world().StepFrames(10);
    EXPECT_EQ(Count("Gimmick.ShojiOpened"), 1);
    ExpectNear(p1->localPosition(), {-1.5f, 0, 0});
    ExpectNear(p2->localPosition(), {1.5f, 0, 0});

    // Closing plays the sound again, hence two in all, but the message belongs to the opening and
    // its count stays at one.
    shoji->CloseHikidashi();
    world().StepFrames(50);
    EXPECT_EQ(Count("Gimmick.ShojiOpened"), 1);
    EXPECT_EQ(Count("AudioMixerController.PlayOpenShojiSound"), 2);
    ExpectNear(p1->localPosition(), {-0.5f, 0, 0});
    ExpectNear(p2->localPosition(), {0.5f, 0, 0});
}

// ---------------------------------------------------------------------------
// Turning part

TEST_F(FurnitureTest, TurningPartLandsOnItsAngleAndReportsOnce) {
    // At speed 1 a turn of 90 degrees takes 60 frames, at speed 2 it takes 30, and turning
    // backwards takes as long. An angle of 0 does not wait out the second: it ends on the first
    // frame, and its callback still runs.
    struct Case {
        float kakudo, sokudo;
        int lastFrame;  // the frame on which the turn ends
    } cases[] = {{90, 1, 60}, {90, 2, 30}, {-90, 1, 60}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.kakudo) + " speed " + std::to_string(c.sokudo));
        calls.clear();
        // The pivot sits under a moved parent: its point in the room is what counts.
        engine::Object* frame = world().CreateObject("Frame");
        // The pivot's point in the room is (5, 0, 0) + (1, 0, 0) = (6, 0, 0), so the part at (7,
        // 0, 0) swings on a radius of 1. Using the pivot's local position would make the radius 6.
        frame->SetLocalPosition({5, 0, 0});
        engine::Object* pivot = Child(frame, "Pivot", {1, 0, 0});
        auto* part = Make<KaitenController>("Part", {7, 0, 0}, [&](KaitenController& k) {
            k.m_KaitenGridObj = pivot;
            k.m_OpenDirection = KaitenController::Type::up;
            k.m_KaitenKakudo = c.kakudo;
            k.m_Sokudo = c.sokudo;
        });
        int done = 0;
        part->Kaiten([&] { ++done; });
        EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1);
        world().StepFrames(c.lastFrame - 1);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(part->m_OnTurn);
        world().StepFrames(1);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(part->m_OnTurn);
        // A few frames past the end, to catch a turn that reports again after it has finished.
        world().StepFrames(5);
        EXPECT_EQ(done, 1);
        // For 90 degrees the part ends at (6, 0, -1), for -90 at (6, 0, 1), and for 0 it stays at
        // (7, 0, 0).
        const float rad = glm::radians(c.kakudo);
        // (1, 0, 0) from the pivot turned about +y.
        ExpectNear(part->object()->position(), glm::vec3(6, 0, 0) + glm::vec3(std::cos(rad), 0, -std::sin(rad)));
        ExpectSameRotation(part->object()->rotation(), glm::angleAxis(rad, glm::vec3(0, 1, 0)));

        part->SetInitProc();
        ExpectNear(part->object()->localPosition(), {7, 0, 0});
        ExpectSameRotation(part->object()->localRotation(), glm::quat(1, 0, 0, 0));
        world().Destroy(part->object());
        world().Destroy(frame);
        Step();
    }
}

TEST_F(FurnitureTest, TurningPartAxesAndStops) {
    testsupport::ExpectErrorLine("KaitenController on \"Part\": no pivot (m_KaitenGridObj); it turns about its own position");
    // Indexed by the numeric value of the direction type, so the order of this table follows that
    // of the enumerators.
    const glm::vec3 axes[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        auto* part = Make<KaitenController>("Part", {0, 0, 0}, [&](KaitenController& k) {
            k.m_OpenDirection = static_cast<KaitenController::Type>(type);
            k.m_KaitenKakudo = 90;
            k.m_Sokudo = 4;
        });
        EXPECT_EQ(part->m_Direction, axes[type]);
        bool done = false;
        part->Kaiten([&] { done = true; });
        // Speed 4 needs far fewer frames than the 60 of speed 1, and 20 are enough. With no pivot
        // the part turns on the spot, so the orientation alone is checked.
        world().StepFrames(20);
        EXPECT_TRUE(done);
        ExpectSameRotation(part->object()->rotation(), glm::angleAxis(glm::radians(90.0f), axes[type]));
        world().Destroy(part->object());
        Step();
    }

    // "InitProc" stops a turn where it is; a turn without a callback still ends.
    auto* part = Make<KaitenController>("Part", {0, 0, 0}, [](KaitenController& k) { k.m_KaitenKakudo = 90; });
    bool done = false;
    part->Kaiten([&] { done = true; });
    world().StepFrames(10);
    part->object()->SendMessage("InitProc");
    const glm::quat stopped = part->object()->rotation();
    world().StepFrames(60);
    // A stopped turn does not report, and the part keeps the angle it had reached after 10 frames:
    // neither the start nor the goal.
    EXPECT_FALSE(done);
    ExpectSameRotation(part->object()->rotation(), stopped);
    // Calling an empty std::function throws, so the end of the turn has to test the callback
    // before using it.
    part->Kaiten({});
    world().StepFrames(61);
    EXPECT_FALSE(part->m_OnTurn);
}

// ---------------------------------------------------------------------------
// Wall clock

TEST_F(FurnitureTest, ClockHandsFollowTheDeviceTime) {
    // The hour hand turns 30 degrees an hour plus half a degree a minute, so 15:30 gives 450 + 15
    // = 465. The hours are not folded to twelve: 12:00 gives 360. The minute hand turns 6 degrees
    // a minute. Reversed clocks negate both angles, and the axis is an index, 0 for x to 2 for z.
    struct Case {
        int hour, minute;
        bool gyaku;
        int axis;
        float hourAngle, minuteAngle;
    } cases[] = {
        {15, 30, false, 2, 465, 180},  {15, 30, true, 2, -465, -180}, {0, 0, false, 0, 0, 0},
        {23, 59, false, 1, 719.5f, 354}, {6, 1, true, 0, -180.5f, -6},   {12, 0, false, 1, 360, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + (c.gyaku ? " reversed" : ""));
        auto* clock = Make<TokeiController>("Clock", {0, 0, 0}, [&](TokeiController& t) {
            t.KaitenAngle = static_cast<TokeiController::Type>(c.axis);
            t.onGyakuKaiten = c.gyaku;
            t.hourObj = Child(t.object(), "Hour");
            t.minuteObj = Child(t.object(), "Minute");
            // Replaces the device's clock with a fixed time. It refers to the loop's case instead
            // of copying it, which holds because the clock is destroyed before the loop moves on.
            t.m_DeviceClock = [&] {
                std::tm now{};
                now.tm_hour = c.hour;
                now.tm_min = c.minute;
                // Odd seconds on purpose of the check: the expected angles do not contain them, so
                // a hand that crept along with the seconds would be noticed.
                now.tm_sec = 42;
                return now;
            };
        });
        EXPECT_NEAR(clock->HourAngle(c.hour, c.minute), c.hourAngle, 1e-3f);
        EXPECT_NEAR(clock->MinuteAngle(c.minute), c.minuteAngle, 1e-3f);
        Step();
        glm::vec3 hour(0.0f), minute(0.0f);
        hour[c.axis] = c.hourAngle;
        minute[c.axis] = c.minuteAngle;
        // Compared as orientations, since 465 and 105 degrees are the same turn and the angles
        // read back would not match the ones given.
        ExpectSameRotation(clock->hourObj->rotation(), engine::QuatFromEuler(hour));
        ExpectSameRotation(clock->minuteObj->rotation(), engine::QuatFromEuler(minute));
        world().Destroy(clock->object());
        Step();
    }
    // 465 degrees reads back as 105.
    EXPECT_NEAR(engine::EulerFromQuat(Euler(0, 0, 465)).z, 105.0f, 1e-3f);
}

// ---------------------------------------------------------------------------
// Exit door and key

TEST_F(FurnitureTest, ExitDoorHidesTheControlsThenSwingsIntoTheEnding) {
    auto* door = Make<LastDoor>("LastDoor", {0, 0, 0}, [](LastDoor& d) { d.m_OpenAngle = {0, -110, 0}; });
    door->object()->SendMessage("OpenTobira");
    // Collected before a frame has run, so the controls are taken away within the request itself,
    // and in this order, ahead of the door's sound.
    std::vector<std::string> first;
    for (const Call& c : calls) first.push_back(c.what);
    EXPECT_EQ(first, (std::vector<std::string>{"UIController.UnDispMenuButton", "PanelWall.UnDispMoveButton",
                                               "ItemController.SetActiveItemSlot false",
                                               "AudioMixerController.PlayOpenDoorSound"}));
    Seconds(1.0f);
    // The door is 1 s into its swing. If this request started it over, the ending would come about
    // a second late and the door sound would be counted twice.
    door->object()->SendMessage("OpenTobira");  // a second request while it swings
    Seconds(1.9f);
    EXPECT_EQ(Count("UIController.DispGameClear"), 0);
    // 2.9 s have passed without the ending and 8 frames bring the time to about 3.03 s, so the
    // ending is due between those two points.
    world().StepFrames(8);
    EXPECT_EQ(Count("UIController.DispGameClear"), 1);
    EXPECT_EQ(Count("AudioMixerController.PlayOpenDoorSound"), 1);
    ExpectSameRotation(door->object()->rotation(), Euler(0, -110, 0));
    // Long enough for a whole further swing, so a second request that had merely been queued would
    // show up as a second ending.
    Seconds(3.5f);
    EXPECT_EQ(Count("UIController.DispGameClear"), 1);
}

// A new game finds every piece as its events say, whichever group's restore reaches
// it: the sliding door open with its event, the exit door shut.
TEST_F(OpenableTest, SlidingAndExitDoorsRestoreAtEveryGameStart) {
    // Each of these three messages has to restore both kinds of door, so both are tried with every
    // one of them.
    for (const char* restore : {"InitHikidashi", "InitHiraki", "InitProc"}) {
        SCOPED_TRACE(restore);
        for (bool eventSet : {false, true}) {
            state().eventInfo.fill(false);
            if (eventSet) SetEvent(12);
            game::OpenableFurniture* shoji = Build(kKinds[2], true);
            // Puts the door in the opposite state to the one its event asks for, so the restore
            // has something to change: shut when the event is set, open when it is not.
            shoji->object()->SendMessage(eventSet ? "CloseHikidashi" : "OpenShoji");
            world().StepFrames(60);
            shoji->object()->SendMessage(restore);
            EXPECT_EQ(shoji->m_OnOpen, eventSet);
            EXPECT_TRUE(eventSet ? isOpen(shoji->object()) : isClosed(shoji->object()));
            world().Destroy(shoji->object());
        }
        auto* door = Make<LastDoor>("LastDoor", {0, 0, 0}, [](LastDoor& d) { d.m_OpenAngle = {0, -110, 0}; });
        door->object()->SendMessage("OpenTobira");
        // Past the end of the 3 s swing, so the door stands fully open before the restore has to
        // shut it.
        Seconds(3.5f);
        door->object()->SendMessage(restore);
        ExpectSameRotation(door->object()->localRotation(), glm::quat(1, 0, 0, 0));
        EXPECT_FALSE(door->IsOpening());
        world().Destroy(door->object());
        Step();
    }
}

// Follows one play of the key: it still rests at 0.45 s, has slid along x by 1.55 s, plays its
// unlock sound near 1.7 s and changes the screen near 2.2 s.
TEST_F(FurnitureTest, KeySlidesTurnsAndChangesTheScreen) {
    auto* key = Make<AnimeItemKey>("Key", {0, 1, 2}, [](AnimeItemKey& k) {
        k.m_MovePos = 1.0f;
        k.m_ScreenNo = 205;
        k.m_PlayOnAwake = true;
    });
    engine::Object* o = key->object();
    Seconds(0.45f);
    ExpectNear(o->localPosition(), {0, 1, 2});
    Seconds(1.1f);  // 1.55 s: slid in, turning
    ExpectNear(o->localPosition(), {1, 1, 2});
    EXPECT_EQ(Count("AudioMixerController.PlayUnlockKeySound"), 0);
    Seconds(0.2f);  // 1.75 s
    ExpectSameRotation(o->localRotation(), Euler(-90, 0, 0));
    const Call* unlock = Find("AudioMixerController.PlayUnlockKeySound");
    ASSERT_NE(unlock, nullptr);
    // The extra frame is the one SetUp() ran before the key was made, since the recorded time
    // counts from the start of the world. The tolerance of 2.5 frames is about 0.04 s.
    EXPECT_NEAR(unlock->time, 1.7 + kFrame, 2.5 * kFrame);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 205"), 0);
    Seconds(0.5f);
    const Call* move = Find("PanelWall.OnScreenButton 205");
    ASSERT_NE(move, nullptr);
    EXPECT_NEAR(move->time, 2.2 + kFrame, 2.5 * kFrame);
    // Without m_PlayOnEnable and m_OnDestroy the key remains shown in the scene after its play.
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(o->IsDestroyed());
}

TEST_F(FurnitureTest, KeyThatReplaysStaysHiddenAndStartsFromItsPose) {
    struct Case {
        bool playOnAwake, onDestroy;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.playOnAwake ? "plays at once" : "waits") + (c.onDestroy ? ", destroyed" : ""));
        calls.clear();
        auto* key = Make<AnimeItemKey>("Key", {0, 0, 0}, [&](AnimeItemKey& k) {
            k.KeyHoko = AnimeItemKey::Hoko::z;
            k.m_MovePos = -0.5f;
            k.m_KeyAngle = AnimeItemKey::KeyAngle::z;
            k.m_KaitenKakudo = 90;
            k.m_PlayOnAwake = c.playOnAwake;
            k.m_PlayOnEnable = true;
            k.m_OnDestroy = c.onDestroy;
        });
        engine::Object* o = key->object();
        // A reference that turns false once the object is gone. The plain pointer cannot tell, and
        // must not be used after the destruction.
        engine::Ref<engine::Object> alive(o);
        // A key that waits hides itself as soon as it is created, although Make() has just
        // activated it.
        EXPECT_EQ(o->activeSelf(), c.playOnAwake);
        auto play = [&] {
            o->SetActive(true);  // shown by whoever starts it
            o->SendMessage("AnimeKey");
        };
        if (!c.playOnAwake) play();
        world().StepFrames(105);  // 1.75 s: slid and turned
        ExpectNear(o->localPosition(), {0, 0, -0.5f});
        ExpectSameRotation(o->localRotation(), Euler(0, 0, 90));
        world().StepFrames(40);
        // Counted once even where the key was both shown with m_PlayOnEnable set and told
        // "AnimeKey", so the two together start a single play. The argument is 0 because no screen
        // number was set.
        EXPECT_EQ(Count("PanelWall.OnScreenButton 0"), 1);
        if (c.onDestroy) {
            EXPECT_FALSE(alive);
            Step();
            // This key no longer exists, so the replay below, which uses the plain pointer, is
            // skipped.
            continue;
        }
        EXPECT_FALSE(o->activeSelf());
        // The next play starts from the pose it was created in, not the turned one.
        play();
        // Checked before a frame has run: the start of a play puts the pose back itself, so the
        // key does not slide on from z -0.5.
        ExpectNear(o->localPosition(), {0, 0, 0});
        ExpectSameRotation(o->localRotation(), Euler(0, 0, 0));
        world().StepFrames(145);
        ExpectSameRotation(o->localRotation(), Euler(0, 0, 90));
        EXPECT_EQ(Count("PanelWall.OnScreenButton 0"), 2);
        world().Destroy(o);
        Step();
    }
}

TEST_F(FurnitureTest, KeyOnALeftScreenChangesNothing) {
    engine::Object* screen = world().CreateObject("Screen300");
    Make<AnimeItemKey>("Key", {0, 0, 0}, [](AnimeItemKey& k) { k.m_PlayOnAwake = true; }, screen);
    // Falls between the unlock sound near 1.7 s and the screen change near 2.2 s, so the play is
    // under way with its last step still to come.
    Seconds(1.9f);
    // The key is a child of the screen and goes with it. The pending screen change has to go too,
    // or the player would be moved from a screen already left.
    world().Destroy(screen);
    Seconds(1.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 0"), 0);
    EXPECT_EQ(Count("AudioMixerController.PlayUnlockKeySound"), 1);
}

// ---------------------------------------------------------------------------
// The game's own room: the drawers and doors answer under their groups and tags, and
// a demo screen's tap targets open them.

TEST_F(FurnitureTest, RoomFurnitureRestoresAtGameStartAndOpensFromScreen103) {
    // Drops the world with the recorders and clears the shared game state before the room is
    // loaded. The recorded calls are no use from here on, so the checks read the furniture itself.
    world_.reset();
    game::ApplicationController::ResetState();
    testsupport::WorldOptions o;
    o.resources = testsupport::OverlayResources("demo-room", ESCAPE_FIXTURES_DIR "/demo-room");
    ASSERT_TRUE(StartNewGameInScene(o, 1));
    engine::Object* drawer = world().FindWithTag("Hikidashi1");
    ASSERT_NE(drawer, nullptr);
    auto* controller = drawer->GetComponent<HikidashiController>();
    ASSERT_NE(controller, nullptr);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_NE(world().FindWithTag("Hikidashi" + std::to_string(i)), nullptr);
        EXPECT_NE(world().FindWithTag("Hiraki" + std::to_string(i)), nullptr);
    }
    // Moves the drawer without touching its flag, so that the new game below has a changed pose to
    // put back.
    world().SendToTag("Hikidashi1", "OpenStateHikidashi");
    EXPECT_NE(drawer->localPosition(), controller->m_PosBK);
    // A new game puts every drawer and door back, through the room's groups.
    game::WipeAndStartNewGame(world());
    Step();
    EXPECT_EQ(drawer->localPosition(), controller->m_PosBK);

    world().SendToTag("PanelWall", "OnScreenButton", 103);
    // Gives the requested screen time to come up, as the taps need its buttons to be there.
    Seconds(2.0f);
    ASSERT_TRUE(engine::ui::TapPath(world(), "PanelWall/PanelWallCanvas/Screen103/TapCanvas/Hikidashi1Button"));
    ASSERT_TRUE(engine::ui::TapPath(world(), "PanelWall/PanelWallCanvas/Screen103/TapCanvas/Hiraki2Button"));
    // Both pieces were tapped one right after the other and move side by side, so this one wait
    // covers the two.
    Seconds(1.0f);
    EXPECT_TRUE(controller->m_OnOpen);
    ExpectNear(drawer->localPosition(), controller->m_OpenPos);
    auto* door = world().FindWithTag("Hiraki2")->GetComponent<HirakiController>();
    EXPECT_TRUE(door->m_OnOpen);
    // Looks only at errors that mention this furniture, its screen or the room, so an error about
    // something else in the loaded scene does not fail the test.
    for (const engine::LogLine& line : world().log().Lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        for (const char* own : {"Hikidashi", "Hiraki", "Screen103", "Room/"}) {
            EXPECT_EQ(line.text.find(own), std::string::npos) << line.text;
        }
    }
}

}  // namespace
