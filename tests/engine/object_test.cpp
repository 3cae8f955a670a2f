// The object model's rules: life steps, messages, look-ups, deferred destroy,
// timed sequences and building from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/world.h"
#include "support/error_lines.h"

namespace {

using engine::Co;
using engine::Object;
using engine::Value;
using engine::World;

// Points at the running test's trace and is null between tests. Component hooks have no access to
// the fixture, so they write through this pointer.
std::vector<std::string>* g_trace = nullptr;
// Drops the entry when no test is listening, so hooks that run after TearDown do no harm.
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// The main test component. Its hooks write to the shared trace, its messages change counters, and
// its fields cover the kinds of setting a file can give: text, number, object reference, component
// reference and list.
class Probe : public engine::Component {
    ESC_COMPONENT_TYPE(Probe)
public:
    // The names given here are the ones that files use under "settings" and that SendMessage looks
    // up, so renaming one means changing the JSON and the messages in the tests as well.
    static void Describe(engine::TypeBuilder<Probe>& t) {
        t.Field("m_Label", &Probe::m_Label);
        t.Field("m_Count", &Probe::m_Count);
        t.Field("m_Target", &Probe::m_Target);
        t.Field("m_Peer", &Probe::m_Peer);
        t.Field("m_List", &Probe::m_List);
        t.Op("Ping", &Probe::Ping);
        t.Op("Add", &Probe::Add);
        t.Op("DestroySelf", &Probe::DestroySelf);
    }
    std::string m_Label = "default";
    // Not zero, so a test can tell a default that was left alone from a value that was cleared.
    int m_Count = 7;
    engine::Ref<Object> m_Target;
    engine::Ref<Probe> m_Peer;
    std::vector<int> m_List;
    // The counters are not described as fields, so they change only through the messages and
    // updates that a test causes.
    int pings = 0;
    int sum = 0;
    int updates = 0;
    // Whether the peer reference was already resolved when the creation step ran.
    bool peerSeenAtCreate = false;

    void Ping() { ++pings; }
    void Add(int v) { sum += v; }
    // Destroys its own object in the middle of a message. The ping comes after the destroy, so a
    // count of 1 proves that the handler ran to its end.
    void DestroySelf() {
        world().Destroy(object());
        // Still safe to touch our own state: the object is only marked.
        ++pings;
    }

protected:
    void OnCreate() override {
        peerSeenAtCreate = static_cast<bool>(m_Peer);
        Trace(object()->name() + ".create");
    }
    void OnEnable() override { Trace(object()->name() + ".enable"); }
    void OnStart() override { Trace(object()->name() + ".start"); }
    // Counted and not traced, so the exact trace comparisons do not depend on how many frames were
    // stepped.
    void OnUpdate() override { ++updates; }
    void OnDisable() override { Trace(object()->name() + ".disable"); }
    void OnDestroyed() override { Trace(object()->name() + ".destroyed"); }
};
// Registering makes the type known by name, which is how the "type" entries in the template and
// scene files find it.
ESC_REGISTER_COMPONENT(Probe)

class Early : public engine::Component {
    ESC_COMPONENT_TYPE(Early)
public:
    // Probe sets no order. The -100 puts this type ahead of it, even when its object comes later
    // in the hierarchy.
    static void Describe(engine::TypeBuilder<Early>& t) { t.Order(-100); }

protected:
    void OnCreate() override { Trace(object()->name() + ".early.create"); }
    void OnStart() override { Trace(object()->name() + ".early.start"); }
};
ESC_REGISTER_COMPONENT(Early)

class Sequencer : public engine::Component {
    ESC_COMPONENT_TYPE(Sequencer)
public:
    std::vector<std::string> steps;
    // Notes each point it reaches, so the last entry shows where the sequence stands. It covers a
    // zero wait, a timed wait and a wait on another sequence.
    Co Run() {
        steps.push_back("begin");
        // Even a wait of zero seconds gives up control: "after0" appears in the next frame, not
        // inside StartCoroutine.
        co_await engine::WaitSeconds(0.0f);
        steps.push_back("after0");
        co_await engine::WaitSeconds(0.5f);
        steps.push_back("after0.5");
        // The child starts at once, so "after0.5" and "child" are noted in the same frame; this
        // sequence goes on after the child has ended.
        co_await Child();
        steps.push_back("afterChild");
    }
    Co Child() {
        steps.push_back("child");
        co_await engine::NextFrame();
        steps.push_back("childEnd");
    }
};
ESC_REGISTER_COMPONENT(Sequencer)

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // The pointer has to be cleared first. Members are destroyed in reverse order, so trace is
    // gone before world, and a hook run by the dying world would otherwise write into a dead
    // vector.
    void TearDown() override {
        g_trace = nullptr;
        std::error_code ec;
        // The error_code form reports a failure without throwing, so a clean-up problem does not
        // fail the test.
        std::filesystem::remove_all(root, ec);
    }
    void Step(int frames = 1) { world.StepFrames(frames); }
    // Takes a path relative to the world's resource folder and creates the folders on the way. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // the world reads it.
    std::filesystem::path WriteFile(const std::string& rel, const std::string& text) {
        auto path = root / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // The process id keeps test programs that run side by side apart. It must stay declared before
    // world, whose initialiser reads it.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("escape-object-test-" + std::to_string(::getpid()));
    World world{engine::WorldConfig{root.string(), 1}};
    std::vector<std::string> trace;
};

TEST_F(WorldTest, LifeStepsRunInOrderAndStartWaitsForTheFrame) {
    Object* a = world.CreateObject("A");
    a->AddComponent<Probe>();
    // Creation and enabling happen inside AddComponent; the start step is missing until a frame
    // runs.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.create", "A.enable"}));
    Step();
    a->SetActive(false);
    a->SetActive(true);
    world.Destroy(a);
    // Destroy has only marked the object, so its disable and destroyed hooks are not in the trace
    // yet.
    EXPECT_EQ(trace.back(), "A.enable");
    Step();
    // Start appears once: switching the object off and on again repeats disable and enable but not
    // create or start.
    EXPECT_EQ(trace, (std::vector<std::string>{"A.create", "A.enable", "A.start", "A.disable", "A.enable",
                                               "A.disable", "A.destroyed"}));
}

TEST_F(WorldTest, InactiveObjectIsCreatedInsideTheCallThatActivatesIt) {
    Object* parent = world.CreateObject("P");
    Object* child = world.CreateObject("C", parent);
    parent->SetActive(false);
    // The child's own flag is still on, but its parent is off, so the component exists without
    // having had its creation step.
    auto* probe = child->AddComponent<Probe>();
    Step(3);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(probe->updates, 0);
    parent->SetActive(true);
    // Checked without a frame in between, which shows that both hooks ran before SetActive
    // returned.
    EXPECT_EQ(trace, (std::vector<std::string>{"C.create", "C.enable"}));
    Step();
    EXPECT_EQ(trace.back(), "C.start");
    // The start step and the first update fall in the same frame.
    EXPECT_EQ(probe->updates, 1);
}

TEST_F(WorldTest, MessagesReachActiveObjectsOnly) {
    testsupport::ExpectErrorLine("SendMessage \"Add\" has no receiver on \"O\" (inactive");
    Object* o = world.CreateObject("O");
    auto* p1 = o->AddComponent<Probe>();
    auto* p2 = o->AddComponent<Probe>();
    // One message reaches both components of the same type on the object.
    EXPECT_TRUE(o->SendMessage("Add", Value(3)));
    EXPECT_EQ(p1->sum, 3);
    EXPECT_EQ(p2->sum, 3);

    o->SetActive(false);
    // Counting before and after makes the check independent of what is already in the log.
    const auto before = world.log().CountContaining("ERROR");
    EXPECT_FALSE(o->SendMessage("Add", Value(5)));
    EXPECT_EQ(p1->sum, 3);
    EXPECT_EQ(world.log().CountContaining("ERROR"), before + 1);
    EXPECT_TRUE(world.log().Contains("\"Add\""));
    // Without a required receiver nothing is logged.
    EXPECT_FALSE(o->SendMessage("Add", Value(5), engine::Receiver::Optional));
    EXPECT_EQ(world.log().CountContaining("ERROR"), before + 1);
}

TEST_F(WorldTest, MessageArgumentsConvertOrAreRefused) {
    testsupport::ExpectErrorLine("message \"Add\" of Probe cannot take string \"text\"");
    testsupport::ExpectErrorLine("SendMessage \"Unknown\" has no receiver on \"O\"");
    Object* o = world.CreateObject("O");
    auto* p = o->AddComponent<Probe>();
    o->SendMessage("Add", Value(true));
    o->SendMessage("Add", Value(2.9f));
    // True converts to 1 and 2.9 is cut to 2, giving 3; rounding would have given 4.
    EXPECT_EQ(p->sum, 3);
    o->SendMessage("Add", Value("text"));
    // A refused argument means the handler is not called, so the sum stays as it was.
    EXPECT_EQ(p->sum, 3);
    EXPECT_TRUE(world.log().Contains("cannot take"));
    o->SendMessage("Unknown");
    EXPECT_TRUE(world.log().Contains("\"Unknown\" has no receiver"));
}

TEST_F(WorldTest, SendToMissingTagLogsOneErrorAndCarriesOn) {
    testsupport::ExpectErrorLine("no object tagged \"Nobody\" for message \"Ping\"");
    EXPECT_FALSE(world.SendToTag("Nobody", "Ping"));
    EXPECT_EQ(world.log().CountContaining("ERROR"), 1u);
}

TEST_F(WorldTest, FindByTagSeesActiveObjectsInHierarchyOrder) {
    Object* a = world.CreateObject("A");
    Object* b = world.CreateObject("B");
    Object* b1 = world.CreateObject("B1", b);
    Object* a1 = world.CreateObject("A1", a);
    // The tags are set in a different order from the hierarchy, so the result below cannot come
    // from the order of tagging.
    b1->SetTag("T");
    a1->SetTag("T");
    b->SetTag("T");
    auto all = world.FindAllWithTag("T");
    ASSERT_EQ(all.size(), 3u);
    // The search goes depth first: A's child comes before B, although B was created earlier.
    EXPECT_EQ(all[0], a1);
    EXPECT_EQ(all[1], b);
    EXPECT_EQ(all[2], b1);
    EXPECT_EQ(world.FindWithTag("T"), a1);
    a->SetActive(false);
    // Deactivating A also hides its active child A1, so the next match is B.
    EXPECT_EQ(world.FindWithTag("T"), b);
    world.Destroy(b);
    // No frame has run since the destroy. Marking B is enough to take both it and its child B1 out
    // of the search.
    EXPECT_EQ(world.FindWithTag("T"), nullptr);
    // Child paths still see inactive objects.
    EXPECT_EQ(world.Find("A/A1"), a1);
}

TEST_F(WorldTest, HandlerThatDestroysItsOwnObjectFinishesSafely) {
    Object* o = world.CreateObject("O");
    Object* kid = world.CreateObject("Kid", o);
    auto* p = o->AddComponent<Probe>();
    engine::Ref<Object> ref(o);
    engine::Ref<Object> kidRef(kid);
    o->SendMessage("DestroySelf");
    EXPECT_EQ(p->pings, 1);
    // References read as empty as soon as the object is marked, for its children too, while the
    // raw pointer o stays usable until the frame ends.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    // Marked objects stay listed until the frame ends, but take no more messages.
    EXPECT_EQ(world.RootCount(), 1u);
    EXPECT_FALSE(o->SendMessage("Ping", {}, engine::Receiver::Optional));
    world.Destroy(o);  // twice is harmless
    Step();
    EXPECT_EQ(world.RootCount(), 0u);
    EXPECT_EQ(trace.back(), "O.destroyed");
}

TEST_F(WorldTest, ComponentDestroyedAloneLeavesItsObject) {
    Object* o = world.CreateObject("O");
    auto* p = o->AddComponent<Probe>();
    // A second component stays behind, so the count of 1 below shows that only the probe was
    // removed.
    o->AddComponent<Sequencer>();
    Step();
    world.Destroy(p);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);  // marked at once
    EXPECT_NE(trace.back(), "O.destroyed");        // hooks wait for the frame's end
    Step();
    EXPECT_EQ(trace.back(), "O.destroyed");
    EXPECT_EQ(o->ComponentCount(), 1u);
    EXPECT_TRUE(o->activeInHierarchy());

    // A component and then its object in one frame: freed once, with the object.
    auto* q = o->AddComponent<Probe>();
    world.Destroy(q);
    world.Destroy(o);
    Step();
    EXPECT_EQ(world.RootCount(), 0u);
    // Two entries for two probes, one from each part of the test. A third would mean that q had
    // been taken down twice.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "O.destroyed"), 2);
}

TEST_F(WorldTest, SequencesWaitAndEndWithTheirOwner) {
    Object* o = world.CreateObject("O");
    auto* s = o->AddComponent<Sequencer>();
    s->StartCoroutine(s->Run());
    // StartCoroutine runs the sequence up to its first wait before it returns.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
    Step();
    EXPECT_EQ(s->steps.back(), "after0");
    // The half second counts from the frame that noted "after0". After 29 frames it is one short,
    // and the next frame completes it.
    Step(29);
    EXPECT_EQ(s->steps.back(), "after0");
    Step();  // 30 frames of 1/60 s
    EXPECT_EQ(s->steps.back(), "child");
    Step(2);
    EXPECT_EQ(s->steps.back(), "afterChild");
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);

    s->steps.clear();
    s->StartCoroutine(s->Run());
    o->SetActive(false);
    o->SetActive(true);
    Step(60);
    // Deactivating the owner ended the sequence, and activating it again does not bring it back,
    // however many frames follow.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));

    // Stopping a sequence also stops the child it waits on.
    s->steps.clear();
    const engine::CoroutineId id = s->StartCoroutine(s->Run());
    // One frame for the zero wait and 30 for the half second leave the sequence waiting on its
    // child.
    Step(31);
    ASSERT_EQ(s->steps.back(), "child");
    // The id belongs to the outer sequence. The child has no id of its own here, yet "childEnd"
    // must not appear afterwards.
    s->StopCoroutine(id);
    Step(5);
    EXPECT_EQ(s->steps.back(), "child");
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);

    s->steps.clear();
    s->StartCoroutine(s->Run());
    // Destroyed before the first frame, while the sequence still sits in its zero wait.
    world.Destroy(o);
    Step(60);
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
}

// A board over a screen hides it: its sequences wait with their clocks stopped and
// what it is sent meanwhile arrives when it shows again; only ending it for good
// (destroy, or a deactivation of its own) ends them.
TEST_F(WorldTest, HidingPausesSequencesAndKeepsMessages) {
    Object* screen = world.CreateObject("Screen");
    Object* o = world.CreateObject("O", screen);
    auto* s = o->AddComponent<Sequencer>();
    auto* p = o->AddComponent<Probe>();
    s->StartCoroutine(s->Run());
    // One frame goes to the zero wait, the other 10 to the half second, leaving 20 to run.
    Step(11);  // 10 of the 30 frames of the half-second wait are gone
    ASSERT_EQ(s->steps.back(), "after0");

    // Hiding is done on the parent, so the pause has to reach a sequence on an object below it.
    screen->Hide();
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_TRUE(screen->hidden());
    Step(60);
    EXPECT_EQ(s->steps.back(), "after0");
    EXPECT_FALSE(world.IsBusy());  // a paused sequence keeps nobody waiting
    // True here means accepted for later: the handler has not run, as the sum of 0 shows.
    EXPECT_TRUE(o->SendMessage("Add", 3));
    EXPECT_TRUE(o->SendMessage("Ping"));
    EXPECT_EQ(p->sum, 0);
    // An operation that nobody knows is refused right away, not kept.
    EXPECT_FALSE(o->SendMessage("Nope", {}, engine::Receiver::Optional));

    screen->SetActive(true);
    // The kept messages arrive inside the SetActive call that shows the screen, before any frame.
    EXPECT_EQ(p->sum, 3);
    EXPECT_EQ(p->pings, 1);
    // The clock goes on from 10, so 10 + 19 = 29 frames is still one short. The 60 hidden frames
    // did not count.
    Step(19);
    EXPECT_EQ(s->steps.back(), "after0");
    Step();
    EXPECT_EQ(s->steps.back(), "child");
    Step(2);
    EXPECT_EQ(s->steps.back(), "afterChild");

    // A part deactivated for good while hidden does not come back with its flows or mail.
    s->steps.clear();
    s->StartCoroutine(s->Run());
    screen->Hide();
    // The object's own deactivation, unlike the hiding of its parent, ends the sequence for good.
    o->SetActive(false);
    o->SendMessage("Ping", {}, engine::Receiver::Optional);
    screen->SetActive(true);
    o->SetActive(true);
    Step(60);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
    // The 1 is left from the first half of the test; the ping sent while deactivated was dropped.
    EXPECT_EQ(p->pings, 1);

    // Destroyed while hidden: ended.
    s->StartCoroutine(s->Run());
    screen->Hide();
    world.Destroy(screen);
    Step();
    EXPECT_EQ(world.RunningCoroutineCount(), 0u);
}

TEST_F(WorldTest, TemplateBuildsWithSettingsReferencesAndOrder) {
    // Plain reference paths start at the template's own root: "Lid/Knob" is a grandchild of Box.
    // The same form fills an object reference and a component reference, for which the Probe on
    // the named object is taken.
    WriteFile("T/Box.json", R"({
      "name": "Box", "tag": "BoxTag", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Probe", "settings": {"m_Label": "top", "m_Target": {"ref": "Lid/Knob"},
                       "m_Peer": {"ref": "Lid"}, "m_List": [4, 7]}}],
      "children": [
        {"name": "Lid", "active": false, "components": [{"type": "Probe"}],
         "children": [{"name": "Knob", "components": [{"type": "Early"}]}]},
        {"name": "Side", "components": [{"type": "Early"}]}
      ]})");
    Object* parent = world.CreateObject("Parent");
    parent->SetLocalPosition({10, 0, 0});
    Object* box = world.Instantiate("T/Box", parent);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), parent);
    // The parent is moved to x = 10 to show that a template's position is local: it stays (1, 2,
    // 3) and does not become (11, 2, 3).
    EXPECT_EQ(box->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(box->localEulerAngles().y, 90.0f, 1e-3f);
    auto* p = box->GetComponent<Probe>();
    EXPECT_EQ(p->m_Label, "top");
    EXPECT_EQ(p->m_Count, 7);  // constructor default
    EXPECT_EQ(p->m_List, (std::vector<int>{4, 7}));
    EXPECT_EQ(p->m_Target.get(), box->Find("Lid/Knob"));
    // References are filled in before the creation steps run, and they also reach the inactive
    // Lid.
    EXPECT_TRUE(p->peerSeenAtCreate);
    EXPECT_EQ(world.FindWithTag("BoxTag"), box);
    // Execution order first, then hierarchy order; the inactive lid is not created.
    EXPECT_EQ(trace, (std::vector<std::string>{"Side.early.create", "Box.create", "Box.enable"}));
    Step();
    EXPECT_EQ(trace.back(), "Box.start");
}

TEST_F(WorldTest, BrokenTemplatesAreErrorsNotCrashes) {
    testsupport::ExpectErrorLine("template \"T/Missing\" not found");
    testsupport::ExpectErrorLine("template \"T/Bad\" malformed");
    testsupport::ExpectErrorLine("unknown component type \"NoSuchType\"");
    testsupport::ExpectErrorLine("setting \"m_Count\" of Probe on \"Odd\" expects an integer");
    testsupport::ExpectErrorLine("unknown setting \"m_Nope\"");
    testsupport::ExpectErrorLine("reference \"Missing\" names no object");
    // The text breaks off after the key, so it cannot be parsed as JSON.
    WriteFile("T/Bad.json", "{ \"name\": ");
    // Four separate mistakes in one file. Each must be reported by itself, and none may keep the
    // object from being built.
    WriteFile("T/Odd.json", R"({"name": "Odd", "components": [{"type": "NoSuchType"},
        {"type": "Probe", "settings": {"m_Count": "seven", "m_Nope": 1, "m_Target": {"ref": "Missing"}}}]})");
    EXPECT_EQ(world.Instantiate("T/Missing"), nullptr);
    EXPECT_TRUE(world.log().Contains("T/Missing"));
    EXPECT_EQ(world.Instantiate("T/Bad"), nullptr);
    EXPECT_TRUE(world.log().Contains("malformed"));
    Object* odd = world.Instantiate("T/Odd");
    ASSERT_NE(odd, nullptr);
    // The text "seven" is refused and the field keeps its default.
    EXPECT_EQ(odd->GetComponent<Probe>()->m_Count, 7);
    EXPECT_TRUE(world.log().Contains("NoSuchType"));
    EXPECT_TRUE(world.log().Contains("m_Nope"));
    EXPECT_TRUE(world.log().Contains("\"Missing\" names no object"));
}

// A creation step finds every object of its scene, also roots listed after its own.
class TagSeeker : public engine::Component {
    ESC_COMPONENT_TYPE(TagSeeker)
public:
    // Set during the creation step, so it records what could be found at that moment and not
    // later.
    bool found = false;

protected:
    void OnCreate() override { found = world().FindWithTag("LaterRoot") != nullptr; }
};
ESC_REGISTER_COMPONENT(TagSeeker)

TEST_F(WorldTest, SceneCreationStepsSeeTheWholeScene) {
    // First looks for a tag that belongs to the root listed after it, so all roots must exist
    // before any creation step runs.
    WriteFile("Scenes/Two.json", R"({"objects": [
        {"name": "First", "components": [{"type": "TagSeeker"}, {"type": "Probe"}]},
        {"name": "Second", "tag": "LaterRoot", "components": [{"type": "Early"}]}]})");
    ASSERT_TRUE(world.BuildScene("Two"));
    EXPECT_TRUE(world.Find("First")->GetComponent<TagSeeker>()->found);
    // Execution order across roots: the early type of the second root comes first.
    EXPECT_EQ(trace.front(), "Second.early.create");
}

TEST_F(WorldTest, WorldPathReferencesReachOtherFilesOfTheScene) {
    // The leading slash makes the path start at the world's roots. Left is listed before Right in
    // the scene, so its references can be resolved only when both have been built.
    WriteFile("Parts/Left.json", R"({"name": "Left", "components": [{"type": "Probe",
        "settings": {"m_Target": {"ref": "/Right/Knob"}, "m_Peer": {"ref": "/Right/Knob"}}}]})");
    WriteFile("Parts/Right.json", R"({"name": "Right", "children": [{"name": "Knob", "components": [{"type": "Probe"}]}]})");
    // The third entry uses the Left template again under a new name, changing one setting of its
    // Probe and leaving m_Peer to the template.
    WriteFile("Scenes/Parts.json", R"({"objects": [{"template": "Parts/Left"}, {"template": "Parts/Right"},
        {"template": "Parts/Left", "name": "Overridden", "components": [{"type": "Probe",
          "settings": {"m_Target": {"ref": "Overridden"}}}]}]})");
    ASSERT_TRUE(world.BuildScene("Parts"));
    Object* knob = world.Find("Right/Knob");
    auto* left = world.Find("Left")->GetComponent<Probe>();
    EXPECT_EQ(left->m_Target.get(), knob);
    EXPECT_EQ(left->m_Peer.get(), knob->GetComponent<Probe>());
    EXPECT_TRUE(left->peerSeenAtCreate);
    // An override of the setting in the scene wins over the template's world path.
    Object* overridden = world.Find("Overridden");
    EXPECT_EQ(overridden->GetComponent<Probe>()->m_Target.get(), overridden);
    // No reference was left unresolved, nor was the template's replaced path reported.
    EXPECT_FALSE(world.log().Contains("ERROR"));
}

TEST_F(WorldTest, SceneLoadReportsProgressAndKeepsPersistentObjects) {
    WriteFile("Scenes/Next.json", R"({"objects": [{"name": "N1", "components": [{"type": "Probe"}]}]})");
    Object* keep = world.CreateObject("Keep");
    // Keep and Gone differ in this flag alone, so it decides which of the two outlives the load.
    keep->SetPersistent(true);
    world.CreateObject("Gone");
    auto load = world.LoadSceneAsync("Next");
    std::vector<float> progress;
    while (!load->done) {
        Step();
        progress.push_back(load->progress);
    }
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(progress.back(), 1.0f);
    // The entry before the last must be 0.9: progress stops there until the new scene is in place,
    // then jumps to 1.
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
    Step();
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_NE(world.Find("N1"), nullptr);
}

TEST(EulerTest, ReadBackIsNormalisedAndMatchesTheZXYConvention) {
    struct Case {
        // Angles are read back in the range from 0 up to 360: -30 becomes 330, -11.8 becomes 348.2
        // and 450 becomes 90.
        glm::vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{-30, -63, -11.8f}, {330, 297, 348.2f}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 450, 0}, {0, 90, 0}},
        {{45, 0, 0}, {45, 0, 0}},     {{0, 0, -90}, {0, 0, 270}},
    };
    for (const auto& c : cases) {
        // Goes through the quaternion and back, so what comes out is worked out again and not a
        // stored copy of the input.
        glm::vec3 e = engine::EulerFromQuat(engine::QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-2f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
    // Z first, then X, then Y: the local X axis after (0, 90, 0) points along -Z.
    glm::vec3 x = engine::QuatFromEuler({0, 90, 0}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(x.z, -1.0f, 1e-5f);
    // This case tells the two orders apart. With X first, the X axis would stay in place and Z
    // would then turn it to Y, leaving z at 0 instead of 1.
    glm::vec3 v = engine::QuatFromEuler({90, 0, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);  // Z turns X to Y, then X turns Y to Z
}

}  // namespace
