// UI layout, hit testing, bound calls, widgets and the compositor.
#include <gtest/gtest.h>

#include "engine/locale.h"
#include "engine/services.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gl_context.h"
#include "engine/gl_renderer.h"
#include "engine/image.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/error_lines.h"

namespace {

using engine::Object;
using engine::UiRect;
using engine::World;
namespace ui = engine::ui;

// Stands at the receiving end of bound calls: tests point buttons, sliders and pointer handlers at
// it, then read back which operation ran, in what order and with which argument.
class UiRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(UiRecorder)
public:
    static void Describe(engine::TypeBuilder<UiRecorder>& t) {
        // These strings are the names that scene bindings and messages call the operations by.
        // Renaming one leaves the C++ compiling but breaks any fixture scene that binds to the old
        // name.
        t.Op("Note", &UiRecorder::Note);
        t.Op("Add", &UiRecorder::Add);
        t.Op("Level", &UiRecorder::Level);
    }
    std::vector<std::string> notes;
    int sum = 0;
    std::vector<float> levels;
    void Note(std::string s) { notes.push_back(std::move(s)); }
    void Add(int v) { sum += v; }
    void Level(float v) { levels.push_back(v); }
};
ESC_REGISTER_COMPONENT(UiRecorder)

// Closes its own screen from inside the click that it handles.
class UiCloser : public engine::Component {
    ESC_COMPONENT_TYPE(UiCloser)
public:
    static void Describe(engine::TypeBuilder<UiCloser>& t) { t.Op("Close", &UiCloser::Close); }
    // Destroy only marks the object. Its memory stays valid until the next Step, so the button
    // that is still running this click can finish its list of calls.
    void Close() { world().Destroy(object()); }
};
ESC_REGISTER_COMPONENT(UiCloser)

engine::WorldConfig FixtureConfig() {
    engine::WorldConfig c;
    // The macro must expand to a string literal, because it is joined to "/ui" by literal
    // concatenation.
    c.resourcesRoot = ESCAPE_FIXTURES_DIR "/ui";
    // A fixed seed keeps runs repeatable from one test execution to the next.
    c.seed = 1;
    return c;
}

void ExpectRect(const UiRect& got, const UiRect& want) {
    // EXPECT rather than ASSERT, so one wrong rect reports all four of its fields. The tolerance
    // of a thousandth of a pixel absorbs float rounding from scaling.
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

engine::RectTransform* AddRect(Object* o, glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot, glm::vec2 size) {
    auto* rt = o->AddComponent<engine::RectTransform>();
    // Equal anchors pin the rect to one point, and the size delta is then its whole size. Apart,
    // they stretch it and the delta is added to the stretched span: on a 500-unit parent, -100
    // gives 400. Position is left at its default for callers to set.
    rt->SetAnchors(amin, amax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    return rt;
}

// A widget placed by its top-left corner in screen pixels on a canvas of scale 1.
Object* Box(World& w, Object* parent, const std::string& name, float x, float y, float width, float height) {
    Object* o = w.CreateObject(name, parent);
    AddRect(o, {0, 0}, {0, 0}, {0, 0}, {width, height});
    // The screen size must be set before the first Box call, since it is read here once and later
    // changes do not move the widget.
    const float screenH = static_cast<float>(w.services().screen.height);
    // Local y grows upwards from the parent's bottom-left anchor while the argument y grows
    // downwards, so the bottom edge is what gets placed: on a 20-pixel screen, y 10 with height 10
    // gives 0. The flip uses the screen's height even under a smaller parent, where the result is
    // an offset from that parent's own bottom-left corner.
    o->SetLocalPosition({x, screenH - y - height, 0});
    return o;
}

// ---------------------------------------------------------------------------
// Layout

TEST(UiLayout, ScaleFactorFollowsTheScalerMode) {
    using engine::ScaleMode;
    using engine::ScreenMatchMode;
    struct Case {
        const char* name;
        ScaleMode mode;
        ScreenMatchMode match;
        // Weights the two ratios by their logarithms: 0.5 between 2 and 4 gives 2^1.5 = 2.828,
        // where a plain average would give 3. Values outside 0..1 are held to that range, so 7
        // acts as 1.
        float matchValue;
        float expected;
    };
    // Screen 1000x2000 against a 500x500 reference: width ratio 2, height ratio 4.
    const Case cases[] = {
        {"match width", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {"match height", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 4.0f},
        {"halfway is logarithmic", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f,
         2.8284271f},
        {"match past 1 is 1", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 7.0f, 4.0f},
        {"expand fits the reference", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.0f, 2.0f},
        {"shrink fills the screen", ScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.0f, 4.0f},
        {"constant pixel size", ScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 3.0f},
    };
    // One world serves all the cases, with no Step between them, so a changed scaler setting has
    // to show in the very next read of the scale factor and the rect.
    World w(FixtureConfig());
    w.services().screen = {1000, 2000};
    Object* root = w.CreateObject("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({500, 500});
    // Only the constant-pixel-size case may show this 3. In the others it has to be ignored in
    // favour of the screen ratios.
    scaler->SetScaleFactor(3.0f);
    Object* box = w.CreateObject("Box", root);
    // Anchored and pivoted at the centre, the box grows evenly about (500, 1000). A scale of 2
    // makes it 200 pixels wide and must leave its centre where it was.
    auto* rt = AddRect(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scaler->SetUiScaleMode(c.mode);
        scaler->SetScreenMatchMode(c.match);
        scaler->SetMatchWidthOrHeight(c.matchValue);
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
        const UiRect r = *rt->ScreenRect();
        EXPECT_NEAR(r.width, 100.0f * c.expected, 1e-2f);
        EXPECT_NEAR(r.Center().x, 500.0f, 1e-2f);
        EXPECT_NEAR(r.Center().y, 1000.0f, 1e-2f);
    }
}

TEST(UiLayout, AnchoredAndStretchedRectsUnderAScaler) {
    struct Case {
        const char* name;
        // Anchors and pivot are fractions of a rect with y up; size and pos are canvas units, pos
        // being the pivot's offset from the anchor. First case: centre x is 250 - 100 = 150 units,
        // so a width of 100 spans 100..200 units, or 200..400 pixels.
        glm::vec2 amin, amax, pivot, size, pos;
        glm::vec3 scale;
        // The y axis flips on the way to the screen. In the bottom-left case the rect's top lies
        // 20 + 50 = 70 units above the bottom, so 1000 - 70 = 930 units from the top, or 1860
        // pixels.
        UiRect expected;  // screen pixels, top-left origin
    };
    // Screen 1000x2000, scale 2: the canvas is 500x1000 units.
    const Case cases[] = {
        {"centre point, moved left", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {-100, 0}, {1, 1, 1},
         {200, 950, 200, 100}},
        {"stretched over the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {1, 1, 1}, {0, 0, 1000, 2000}},
        {"stretched with an inset", {0, 0}, {1, 1}, {.5f, .5f}, {-100, -200}, {0, 0}, {1, 1, 1},
         {100, 200, 800, 1600}},
        {"bottom-left corner, y up", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 20}, {1, 1, 1}, {20, 1860, 100, 100}},
        {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-5, -5}, {1, 1, 1},
         {790, 10, 200, 80}},
        {"bar stretched along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 100}, {0, 0}, {1, 1, 1}, {0, 0, 1000, 200}},
        {"scaled about its pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {-100, 0}, {.5f, .5f, 1},
         {250, 975, 100, 50}},
        {"scaled about a corner pivot", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 20}, {2, 2, 1}, {20, 1760, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps one case's position and scale from leaking into the
        // next.
        World w(FixtureConfig());
        w.services().screen = {1000, 2000};
        Object* root = w.CreateObject("Canvas");
        root->AddComponent<engine::Canvas>();
        auto* scaler = root->AddComponent<engine::CanvasScaler>();
        scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
        // No match mode is set, so the scale of 2 comes from the scaler's defaults and the width
        // ratio 1000 / 500.
        scaler->SetReferenceResolution({500, 500});
        Object* o = w.CreateObject("W", root);
        auto* rt = AddRect(o, c.amin, c.amax, c.pivot, c.size);
        o->SetLocalPosition({c.pos.x, c.pos.y, 0});
        o->SetLocalScale(c.scale);
        // The rect is optional and is dereferenced on the next line, so an absent one has to end
        // the test here.
        ASSERT_TRUE(rt->ScreenRect());
        ExpectRect(*rt->ScreenRect(), c.expected);
    }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParentsRect) {
    World w(FixtureConfig());
    w.services().screen = {1000, 2000};
    Object* root = w.CreateObject("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({500, 500});

    // A 400x800-unit panel centred on the canvas, at half scale: its children shrink
    // with it, about its centre.
    Object* panel = w.CreateObject("Panel", root);
    // The size delta gives 500 - 100 by 1000 - 200 units. At half scale and two pixels per unit
    // the panel covers x 300..700 and y 600..1400 on screen.
    AddRect(panel, {0, 0}, {1, 1}, {.5f, .5f}, {-100, -200});
    panel->SetLocalScale({.5f, .5f, 1});
    Object* corner = w.CreateObject("Corner", panel);
    auto* cornerRt = AddRect(corner, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // Ten units times 0.5 times 2 is 10 pixels. The panel's bottom edge is at 1400, so the
    // corner's top is at 1390.
    ExpectRect(*cornerRt->ScreenRect(), {300, 1390, 10, 10});

    // Under an object without a RectTransform the canvas is the parent rect, wherever
    // that object has been moved.
    Object* plain = w.CreateObject("Plain", root);
    // An offset that would show plainly in the child's rect if the plain object's position were
    // added to it.
    plain->SetLocalPosition({123, 45, 0});
    Object* inPlain = w.CreateObject("InPlain", plain);
    auto* inPlainRt = AddRect(inPlain, {1, 0}, {1, 0}, {1, 0}, {10, 10});
    // Pinned to the canvas's bottom-right corner, 10 units become 20 pixels: x 1000 - 20 and y
    // 2000 - 20. The parent's (123, 45) plays no part.
    ExpectRect(*inPlainRt->ScreenRect(), {980, 1980, 20, 20});

    // Outside any canvas there is no screen rect.
    Object* loose = w.CreateObject("Loose");
    EXPECT_FALSE(loose->AddComponent<engine::RectTransform>()->ScreenRect());
}

// ---------------------------------------------------------------------------
// Hit testing

class HitScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen is sized before the scene is built, so nothing in the scene is set up against
        // another size.
        world.services().screen = {1000, 2000};
        ASSERT_TRUE(world.BuildScene("HitScene"));
        recorder = world.Find("Recorder")->GetComponent<UiRecorder>();
        // A fatal failure in SetUp makes the framework skip the test body, which uses this pointer
        // unchecked.
        ASSERT_NE(recorder, nullptr);
    }
    // What a tap at the point reached: the note its button wrote, or "".
    std::string TapNote(float x, float y) {
        // Clearing first ties the answer to this tap alone, without notes left by an earlier one.
        // An empty result does not tell a refused tap from one that hit nothing; tests that care
        // look at the TapResult.
        recorder->notes.clear();
        ui::TapAt(world, {x, y});
        return recorder->notes.empty() ? "" : recorder->notes.back();
    }
    template <class T>
    T* Get(const char* path) {
        // The path has to name an existing object, since the result of Find is dereferenced
        // unchecked.
        return world.Find(path)->GetComponent<T>();
    }

    World world{FixtureConfig()};
    // Borrowed from the world above, which owns the component, so it is valid only while the
    // Recorder object lives.
    UiRecorder* recorder = nullptr;
};

TEST_F(HitScene, TheTopMostTakerUnderThePointGetsTheTap) {
    struct Case {
        const char* why;
        // Screen pixels from the top-left corner. Rects include their left edge but not their
        // right: the panel ends at x 700, so a tap at exactly 700 falls through to the background.
        glm::vec2 at;
        const char* note;
    };
    const Case cases[] = {
        {"through an overlay with hit test off", {350, 850}, "Panel"},
        {"on the panel's text, up to the panel's button", {500, 1000}, "Panel"},
        {"a canvas of higher order draws on top though it comes first", {50, 50}, "Corner"},
        {"a fully transparent image still takes taps", {950, 1950}, "Ghost"},
        {"a button under an inactive parent is not there", {50, 1950}, "Back"},
        {"the background elsewhere", {500, 100}, "Back"},
        {"the right edge is outside the panel", {700, 850}, "Back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TapNote(c.at.x, c.at.y), c.note);
    }
}

TEST_F(HitScene, WhatTakesTheTapDecidesEvenWhenItRefuses) {
    // An overlay that takes taps but has no handler swallows them.
    Get<engine::Image>("UI/Overlay")->SetRaycastTarget(true);
    ui::TapResult r = ui::TapAt(world, {350, 850});
    EXPECT_FALSE(r.delivered);
    // The hit is reported even though nothing was delivered, which lets a caller see what
    // swallowed the tap.
    EXPECT_EQ(r.hit, world.Find("UI/Overlay"));
    EXPECT_TRUE(recorder->notes.empty());
    // Put back so that the second half tests the button's refusal and not the overlay again.
    Get<engine::Image>("UI/Overlay")->SetRaycastTarget(false);

    // A button that is not interactable does not pass the tap on to what is below.
    Get<engine::Button>("UI/Panel")->SetInteractable(false);
    r = ui::TapAt(world, {350, 850});
    EXPECT_FALSE(r.delivered);
    // The disabled button is still named as the handler: the search stops at it and does not go on
    // to the background button below.
    EXPECT_EQ(r.handler, world.Find("UI/Panel"));
    EXPECT_TRUE(recorder->notes.empty());
}

TEST_F(HitScene, CanvasesAndGroupsChangeWhoGetsTheTap) {
    Object* panel = world.Find("UI/Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // The two group flags differ in effect. Not blocking raycasts makes the panel transparent to
    // taps, so the background gets them; not being interactable keeps the panel in the way but
    // refuses the tap, so nobody does.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(TapNote(350, 850), "Back");
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
    EXPECT_EQ(TapNote(350, 850), "");
    group->SetInteractable(true);
    EXPECT_EQ(TapNote(350, 850), "Panel");

    // The UI canvas now draws above this one, so its background covers the corner button at (50,
    // 50).
    Get<engine::Canvas>("Top")->SetSortingOrder(-1);
    EXPECT_EQ(TapNote(50, 50), "Back");
    // The high order is restored before disabling, so the second "Back" can come only from the
    // canvas being switched off.
    Get<engine::Canvas>("Top")->SetSortingOrder(5);
    Get<engine::Canvas>("Top")->SetEnabled(false);
    EXPECT_EQ(TapNote(50, 50), "Back");
}

TEST_F(HitScene, TapByPathIsAFingerAtTheCentreOfWhatShows) {
    struct Case {
        const char* path;
        bool delivered;
        // Looked for as a substring, so an entry need hold only the telling part. The empty string
        // is found in any text, which means delivered cases place no demand on the reason.
        const char* reason;
        const char* note;
    };
    const Case cases[] = {
        {"UI/Panel", true, "", "Panel"},  // its label takes the tap and forwards it
        {"UI/Panel/Label", true, "", "Panel"},
        {"UI/Ghost", true, "", "Ghost"},
        {"UI/Back", false, "covered by UI/Panel", ""},
        {"UI/Overlay", false, "takes no taps", ""},
        {"UI/Hidden/Inner", false, "inactive", ""},
        {"UI/Nothing", false, "no object", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The recorder is shared by the whole loop, and a stale note from the case before would
        // pass for this one's.
        recorder->notes.clear();
        const ui::TapResult r = ui::TapPath(world, c.path);
        EXPECT_EQ(r.delivered, c.delivered);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        EXPECT_EQ(recorder->notes.empty() ? "" : recorder->notes.back(), std::string(c.note));
    }
    // An overlay that takes taps covers what is under it, for a tap by path too.
    Get<engine::Image>("UI/Overlay")->SetRaycastTarget(true);
    EXPECT_EQ(ui::TapPath(world, "UI/Panel").reason, "covered by UI/Overlay");
    EXPECT_TRUE(recorder->notes.empty());
    Get<engine::Image>("UI/Overlay")->SetRaycastTarget(false);

    // Half off the right edge: the tap lands in the middle of the half that shows; wholly
    // off, there is no tap.
    Object* ghost = world.Find("UI/Ghost");
    // The ghost's rect is 100 pixels wide and spans x 900..1000. Moved by 50 it spans 950..1050,
    // of which 950..1000 shows, so the aim is at x 975. Moved by 100 it starts at 1000, just past
    // the last pixel.
    ghost->SetLocalPosition({50, 0, 0});
    ui::TapResult r = ui::TapPath(world, "UI/Ghost");
    EXPECT_TRUE(r.delivered);
    // The aim point is optional, so it is checked before being dereferenced.
    ASSERT_TRUE(r.at);
    EXPECT_EQ(*r.at, glm::vec2(975, 1950));
    ghost->SetLocalPosition({100, 0, 0});
    r = ui::TapPath(world, "UI/Ghost");
    EXPECT_FALSE(r.delivered);
    EXPECT_EQ(r.reason, "off screen");
    EXPECT_FALSE(ui::AimAt(world, *ghost).visible);
    // Back in its place, so that the last check fails for the disabled image and not for being off
    // screen.
    ghost->SetLocalPosition({0, 0, 0});

    Get<engine::Image>("UI/Ghost")->SetEnabled(false);
    EXPECT_FALSE(ui::TapPath(world, "UI/Ghost").delivered);
}

TEST_F(HitScene, TappableObjectsAreWhatAFingerReachesInDrawOrder) {
    // Asks anew on each call, so the same lambda shows the list before and after the scene is
    // changed.
    auto paths = [&] {
        std::vector<std::string> out;
        for (Object* o : ui::TappableObjects(world)) out.push_back(o->Path());
        return out;
    };
    // The background's centre is under the panel.
    EXPECT_EQ(paths(), (std::vector<std::string>{"UI/Panel", "UI/Ghost", "Top/Corner"}));
    Get<engine::Button>("UI/Panel")->SetInteractable(false);
    world.Find("UI/Hidden")->SetActive(true);
    // The panel drops out for not being interactable, yet the background does not take its place:
    // the panel's graphic still covers the background's centre. Top/Corner stays last because its
    // canvas has the higher sorting order.
    EXPECT_EQ(paths(), (std::vector<std::string>{"UI/Ghost", "UI/Hidden/Inner", "Top/Corner"}));
}

TEST_F(HitScene, PressAndReleaseClickOnlyOnTheSameButton) {
    ui::Pointer pointer;
    pointer.Press(world, {350, 850});
    EXPECT_TRUE(pointer.pressed());
    // The background has a button of its own here, and it gets no click either: a release alone is
    // not enough.
    pointer.Release(world, {500, 100});  // slid off onto the background
    EXPECT_TRUE(recorder->notes.empty());

    pointer.Press(world, {350, 850});
    // Press and release are compared by the button that handles them, not by the graphic hit. The
    // label at (500, 1000) leads to the same panel button as the bare panel at (350, 850).
    const ui::TapResult r = pointer.Release(world, {500, 1000});  // its own text still counts
    EXPECT_TRUE(r.delivered);
    EXPECT_EQ(recorder->notes, std::vector<std::string>{"Panel"});
}

TEST(UiHit, ButtonReachedThroughItsTargetGraphic) {
    World w(FixtureConfig());
    w.services().screen = {100, 100};
    Object* root = w.CreateObject("UI");
    root->AddComponent<engine::Canvas>();
    int clicks = 0;

    // A button whose picture is a child named as its target graphic.
    Object* withTarget = Box(w, root, "WithTarget", 0, 0, 50, 100);
    auto* b1 = withTarget->AddComponent<engine::Button>();
    Object* picture = w.CreateObject("Picture", withTarget);
    AddRect(picture, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    // The button's own object has no graphic, so a tap by its path can only be aimed through this
    // link.
    b1->SetTargetGraphic(picture->AddComponent<engine::Image>());
    b1->onClick.AddListener([&] { ++clicks; });
    // A button with no graphic of its own and no target: only its child can be tapped.
    Object* bare = Box(w, root, "Bare", 50, 0, 50, 100);
    // Adding 10 here and 1 above makes the final sum tell the buttons apart: 11 means that each
    // ran exactly once.
    bare->AddComponent<engine::Button>()->onClick.AddListener([&] { clicks += 10; });
    Object* face = w.CreateObject("Face", bare);
    AddRect(face, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    face->AddComponent<engine::Image>();

    EXPECT_TRUE(ui::TapPath(w, "UI/WithTarget").delivered);
    // Without a graphic or a target there is nothing to aim at on the button's own object,
    // although a tap on its child does climb up to it.
    EXPECT_FALSE(ui::TapPath(w, "UI/Bare").delivered);
    EXPECT_TRUE(ui::TapPath(w, "UI/Bare/Face").delivered);
    EXPECT_EQ(clicks, 11);

    std::vector<std::string> paths;
    for (Object* o : ui::TappableObjects(w)) paths.push_back(o->Path());
    // Lists the object to tap, not always the one holding the button: the second entry is the
    // face, because its parent cannot be tapped directly.
    EXPECT_EQ(paths, (std::vector<std::string>{"UI/WithTarget", "UI/Bare/Face"}));
}

TEST(UiHit, ScrollViewClipsItsContentUntilScrolledIntoView) {
    World w(FixtureConfig());
    w.services().screen = {1000, 2000};
    Object* root = w.CreateObject("UI");
    root->AddComponent<engine::Canvas>();
    Object* view = Box(w, root, "View", 400, 900, 200, 200);
    view->AddComponent<engine::Image>();
    auto* scroll = view->AddComponent<engine::ScrollView>();
    Object* content = w.CreateObject("Content", view);
    // The content hangs from the view's top edge at y 900 and is 600 high, so it runs to 1500
    // while the view ends at 1100.
    scroll->m_Content = AddRect(content, {.5f, 1}, {.5f, 1}, {.5f, 1}, {200, 600});
    Object* far = w.CreateObject("Far", content);
    AddRect(far, {.5f, 1}, {.5f, 1}, {.5f, 1}, {100, 50});
    // Puts the button's top edge 400 below the content's, at y 1300..1350, which is 200 pixels
    // past the bottom of the view.
    far->SetLocalPosition({0, -400, 0});
    far->AddComponent<engine::Image>();
    int clicks = 0;
    far->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });

    EXPECT_EQ(ui::HitAt(w, {500, 1320}), nullptr);  // laid out there, but outside the viewport
    EXPECT_EQ(ui::TapPath(w, "UI/View/Content/Far").reason, "off screen");
    // Content height minus view height, 600 - 200. The widths are equal, which leaves no room
    // sideways.
    EXPECT_EQ(scroll->MaxScrollOffset(), glm::vec2(0, 400));
    scroll->SetScrollOffset({50, 1000});  // no horizontal room, and held at the bottom
    EXPECT_EQ(scroll->scrollOffset(), glm::vec2(0, 400));
    // Scrolling by 400 lifts the button from 1300..1350 to 900..950, so y 920 now falls on it
    // inside the view.
    EXPECT_TRUE(ui::TapAt(w, {500, 920}).delivered);
    EXPECT_TRUE(ui::TapPath(w, "UI/View/Content/Far").delivered);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(ui::ScrollAt(w, {500, 1000}, {0, -100}));
    // The wheel or drag delta is added to the offset: 400 - 100 = 300.
    EXPECT_EQ(scroll->scrollOffset(), glm::vec2(0, 300));
}

// ---------------------------------------------------------------------------
// Bound calls and widgets

class BindScene : public ::testing::Test {
protected:
    void SetUp() override {
        world.services().screen = {1000, 2000};
        ASSERT_TRUE(world.BuildScene("BindScene"));
        recorder = world.Find("Recorder")->GetComponent<UiRecorder>();
        // The sleeper is inactive in the scene, and Find has to return it all the same.
        sleeper = world.Find("Sleeper")->GetComponent<UiRecorder>();
    }
    World world{FixtureConfig()};
    UiRecorder* recorder = nullptr;
    UiRecorder* sleeper = nullptr;
};

TEST_F(BindScene, ClickRunsBindingsAsMessagesOrComponentOperations) {
    // Both errors are provoked on purpose by the taps below, so they are announced before the
    // first tap.
    testsupport::ExpectErrorLine("SendMessage \"Add\" has no receiver on \"Sleeper\" (inactive");
    testsupport::ExpectErrorLine("bound call \"Add\": \"Recorder\" has no NoSuchType");
    EXPECT_TRUE(ui::TapPath(world, "UI/Add").delivered);
    EXPECT_EQ(recorder->sum, 7);  // 3 by message, 4 as the component's operation

    // A component call reaches an inactive object (a direct call); a message does not.
    const std::size_t errors = world.log().CountContaining("ERROR");
    EXPECT_TRUE(ui::TapPath(world, "UI/ToSleeper").delivered);
    EXPECT_EQ(sleeper->sum, 5);
    // The button's two bindings part ways here: the component call brings the sum to 5, and the
    // message accounts for the one new error.
    EXPECT_EQ(world.log().CountContaining("ERROR"), errors + 1);

    // A broken binding is one error line; the ones after it still run, then the C++
    // listeners.
    world.Find("UI/Mixed")->GetComponent<engine::Button>()->onClick.AddListener(
        [&] { recorder->notes.push_back("listener"); });
    EXPECT_TRUE(ui::TapPath(world, "UI/Mixed").delivered);
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{"still runs", "listener"}));
    EXPECT_TRUE(world.log().Contains("NoSuchType"));

    EXPECT_TRUE(ui::TapPath(world, "UI/Hide").delivered);
    EXPECT_FALSE(world.Find("UI/Add")->activeSelf());
    // The first binding target is now inactive, so the button that worked at the start of the test
    // can no longer be tapped.
    EXPECT_FALSE(ui::TapPath(world, "UI/Add").delivered);
}

TEST_F(BindScene, ButtonThatDestroysItsOwnObjectDuringItsClick) {
    Object* closer = world.Find("UI/Closer");
    auto* button = closer->GetComponent<engine::Button>();
    int listenerRuns = 0;
    // The listener list belongs to the button that is being destroyed. It can still run after the
    // closing call only because the object is not freed in the middle of the click.
    button->onClick.AddListener([&] { ++listenerRuns; });
    // A weak pointer to the object's token tells whether the object has been freed without
    // touching its memory, which the raw pointers could not do after the Step.
    const std::weak_ptr<char> alive = closer->Token();

    EXPECT_TRUE(ui::TapPath(world, "UI/Closer").delivered);
    EXPECT_EQ(recorder->notes, std::vector<std::string>{"after close"});
    EXPECT_EQ(listenerRuns, 1);
    // A marked object is already hidden from lookups, so the path stops resolving before the
    // memory goes.
    EXPECT_EQ(world.Find("UI/Closer"), nullptr);
    EXPECT_FALSE(alive.expired());  // marked, not yet freed
    EXPECT_FALSE(ui::TapPath(world, "UI/Closer").delivered);
    // Stepping the world is what frees marked objects. The closer and button pointers dangle from
    // here on.
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(alive.expired());
}

TEST_F(BindScene, PointerHandlerActsOnPressAndRelease) {
    EXPECT_TRUE(ui::DownPath(world, "UI/Press").delivered);
    EXPECT_EQ(recorder->notes, std::vector<std::string>{"down"});
    EXPECT_TRUE(ui::UpPath(world, "UI/Press").delivered);
    // A tap is a press followed by a release, so it adds one more "down" and "up" pair even though
    // there is no click to deliver.
    EXPECT_TRUE(ui::TapPath(world, "UI/Press").delivered);
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{"down", "up", "down", "up"}));
    // No click handler there; a press on a plain button is not delivered either.
    EXPECT_FALSE(ui::DownPath(world, "UI/Add").delivered);
}

TEST_F(BindScene, SliderReportsChangesOnlyWhenTheValueMoves) {
    auto* slider = world.Find("UI/Volume")->GetComponent<engine::Slider>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The notifications below are counted from this starting value, so a different one in the
    // scene should stop the test here.
    ASSERT_FLOAT_EQ(slider->value(), 2.0f);

    slider->SetValue(7.0f);
    slider->SetValue(7.0f);   // same value: nothing
    slider->SetValue(20.0f);  // held at the maximum
    // Changes the value silently for both audiences: neither the listener nor the scene binding
    // sees the 1.
    slider->SetValueWithoutNotify(1.0f);
    EXPECT_EQ(heard, (std::vector<float>{7.0f, 10.0f}));
    // The binding receives the slider's live value as its argument, so the recorder's list matches
    // the listener's exactly.
    EXPECT_EQ(recorder->levels, heard);

    // A press lands a quarter of the way along its 200-pixel rect (400..600).
    EXPECT_TRUE(ui::DownAt(world, {450, 1000}).delivered);
    // (450 - 400) / 200 = 0.25 of the range 0..10 is 2.5.
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    slider->m_WholeNumbers = true;
    EXPECT_TRUE(ui::TapPath(world, "UI/Volume").delivered);  // by path: the middle
    // The middle of the rect maps to half of 10, which is 5.
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    slider->SetInteractable(false);
    // At x 590 an interactable slider would jump to 9.5, so an unchanged 5 shows that the press
    // was refused before any value was worked out.
    EXPECT_FALSE(ui::DownAt(world, {590, 1000}).delivered);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
}

TEST(UiBindings, BrokenBindingsAreErrorLinesAndTheSceneStillBuilds) {
    testsupport::ExpectErrorLine("setting \"m_OnClick\" of Button on \"NoOp\" element 0: expects {\"op\": name, \"target\"?, \"component\"?, \"arg\"?}");
    testsupport::ExpectErrorLine("setting \"m_OnClick\" of Button on \"BadArg\" element 0: \"arg\" expects an integer, a number, true/false or a string");
    testsupport::ExpectErrorLine("setting \"m_UiScaleMode\" of CanvasScaler on \"BadMode\" \"Sideways\"");
    World w(FixtureConfig());
    // Bad settings are reported and passed over; they do not make the build fail.
    ASSERT_TRUE(w.BuildScene("BadBindScene"));
    // One line for each faulty binding, and none for the good button, which keeps its single call.
    EXPECT_EQ(w.log().CountContaining("m_OnClick"), 2u);
    EXPECT_TRUE(w.log().Contains("Sideways"));
    EXPECT_EQ(w.Find("UI/Fine")->GetComponent<engine::Button>()->m_OnClick.size(), 1u);
}

// A scene entry built from a template may set the template's reference settings again;
// its values must win, and the template's own must still resolve where not replaced.
TEST(UiBindings, SceneOverridesOfATemplatesBindingsWin) {
    World w(FixtureConfig());
    ASSERT_TRUE(w.BuildScene("NestScene"));
    EXPECT_FALSE(w.log().Contains("ERROR"));

    auto* plain = w.Find("UI/Plain")->GetComponent<engine::Button>();
    // The reference resolves to this instance's own Face, not to the template or to another
    // instance built from it.
    EXPECT_EQ(plain->targetGraphic(), w.Find("UI/Plain/Face")->GetComponent<engine::Image>());
    auto* overridden = w.Find("UI/Overridden")->GetComponent<engine::Button>();
    EXPECT_EQ(overridden->targetGraphic(), w.Find("UI/Other")->GetComponent<engine::Image>());
    ASSERT_EQ(overridden->m_OnClick.size(), 3u);

    // Click runs the button directly, with no hit testing, so where the objects lie on screen does
    // not matter.
    EXPECT_TRUE(overridden->Click());
    // The override aims the call at Other and leaves the instance's own Face active. Clicking the
    // plain button then hides its own Face, which shows that the template's binding still works
    // where nothing replaced it.
    EXPECT_FALSE(w.Find("UI/Other")->activeSelf());
    EXPECT_TRUE(w.Find("UI/Overridden/Face")->activeSelf());
    EXPECT_TRUE(plain->Click());
    EXPECT_FALSE(w.Find("UI/Plain/Face")->activeSelf());
}

TEST(UiText, TermsResolveThroughTheWorldsLocalisationWhenRead) {
    World w(FixtureConfig());
    auto* text = w.CreateObject("T")->AddComponent<engine::Text>();
    text->SetTerm("Hello");
    EXPECT_EQ(text->text(), "Hello");  // no localisation: the term's name
    auto& locale = w.services().locale;
    locale = std::make_unique<engine::Localization>(w.log());
    ASSERT_TRUE(locale->LoadFromJson(R"({"terms": {"Hello": {"en": "Hello!", "fr": "Bonjour !"}}})", "test"));
    EXPECT_EQ(text->text(), "Hello!");
    // Only the language changes and the component is not touched, so the new text shows that the
    // term is looked up on each read and not stored.
    locale->SetCurrentLanguage("fr");
    EXPECT_EQ(text->text(), "Bonjour !");
    // Written to the field directly because SetText would also clear the term. A term with no
    // translation falls back to this text.
    text->m_Text = "fallback";
    text->SetTerm("Unknown");
    EXPECT_EQ(text->text(), "fallback");
    text->SetText("plain");
    // Plain text and a term exclude each other: were the term kept, a later translation could
    // override the text set here.
    EXPECT_EQ(text->term(), "");
    EXPECT_EQ(text->text(), "plain");
}

// ---------------------------------------------------------------------------
// Renderer (drawing the UI; needs OpenGL without a display)

struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ui-test-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer. It
        // returns a pointer into that buffer, which is copied into path before pattern goes out of
        // scope.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The overload taking an error code reports failure without throwing, which matters inside
        // a destructor.
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

std::array<int, 4> PixelAt(const engine::Picture& p, int x, int y) {
    // Rows are stored top first, four bytes to a pixel: on a 40-wide picture (15, 5) starts at
    // byte (5 * 40 + 15) * 4 = 860. There is no bounds check, so x and y must lie inside the
    // picture.
    const std::uint8_t* q = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    // Widened to int so that channels can be subtracted below zero and print as numbers, not
    // characters.
    return {q[0], q[1], q[2], q[3]};
}

TEST(Renderer, DrawsTheUiInOrderOverTheCameraBackground) {
    TempDir resources;
    std::filesystem::create_directories(resources.path + "/Sprites");
    // A 2x1 sprite: green on the left, black on the right.
    engine::Picture sprite = engine::Picture::Filled(2, 1, 0, 255, 0);
    // Bytes 4 to 6 are the second pixel's colour; its alpha in byte 7 is left alone, so the black
    // half stays as opaque as the green one.
    sprite.rgba[4] = sprite.rgba[5] = sprite.rgba[6] = 0;
    std::string error;
    ASSERT_TRUE(engine::SavePng(sprite, resources.path + "/Sprites/duo.png", error)) << error;

    World w(FixtureConfig());
    // With no scaler on the canvas one unit is one pixel, so the boxes below can be read directly
    // as pixel coordinates.
    w.services().screen = {40, 20};
    Object* cam = w.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>()->SetBackgroundColor({0, 0, 1, 1});
    Object* root = w.CreateObject("UI");
    root->AddComponent<engine::Canvas>();

    // Creation order is drawing order. The veil overlaps the red box at x 5..10 only, which gives
    // one blend over red and another over the blue background.
    Box(w, root, "Red", 0, 10, 10, 10)->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    Box(w, root, "Veil", 5, 10, 10, 10)->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0.5f});
    Box(w, root, "Sprite", 20, 0, 20, 10)->AddComponent<engine::Image>()->SetSprite("duo");
    Box(w, root, "NoFile", 20, 10, 5, 5)->AddComponent<engine::Image>()->SetSprite("missing");
    auto* text = Box(w, root, "Text", 0, 0, 10, 8)->AddComponent<engine::Text>();
    text->SetText("I");
    text->SetFontSize(8);
    text->SetColor({1, 1, 0, 1});
    Object* faded = Box(w, root, "Faded", 30, 10, 10, 10);
    // The alpha is set on the parent alone and has to reach the raw image below it.
    faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Object* rawObject = w.CreateObject("Raw", faded);
    AddRect(rawObject, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    auto* raw = rawObject->AddComponent<engine::RawImage>();
    raw->SetTexture(std::make_shared<engine::Picture>(engine::Picture::Filled(1, 1, 255, 0, 255)));
    Object* mask = Box(w, root, "Mask", 26, 12, 2, 2);
    mask->AddComponent<engine::RectMask>();
    // Placed from the mask's bottom-left corner, this white box covers the whole mask and far
    // beyond, so any failure to clip would paint over other samples.
    Box(w, mask, "Spill", -20, -20, 40, 40)->AddComponent<engine::Image>()->SetColor({1, 1, 1, 1});
    // Covers the full screen and is drawn last. At zero alpha it must leave every sampled pixel as
    // it was.
    Box(w, root, "Clear", 0, 0, 40, 20)->AddComponent<engine::Image>()->SetColor({1, 1, 1, 0});

    // The context is created before the renderer and outlives it, since the renderer's drawing
    // needs OpenGL.
    auto context = engine::OffscreenContext::Create(error);
    ASSERT_TRUE(context) << error;
    engine::Renderer renderer(resources.path, &w.log());
    const std::optional<engine::Picture> shot = renderer.Capture(w, error);
    ASSERT_TRUE(shot) << error;
    const engine::Picture& pic = *shot;
    ASSERT_EQ(pic.width, 40);
    ASSERT_EQ(pic.height, 20);
    using P = std::array<int, 4>;
    auto near = [&](int x, int y, P want) {
        const P got = PixelAt(pic, x, y);
        for (int i = 0; i < 4; ++i) {
            // Half alpha gives 127.5, which may round either way, so a channel may be off by one.
            if (std::abs(got[i] - want[i]) > 1) return ::testing::AssertionFailure() << x << "," << y << ": " << got[0] << " " << got[1] << " " << got[2];
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(15, 5, {0, 0, 255, 255}));      // background
    EXPECT_TRUE(near(2, 15, {255, 0, 0, 255}));      // red
    // Red stays 0.5 * 255 + 0.5 * 255 = 255, while green and blue are 0.5 * 255 + 0, about 128.
    EXPECT_TRUE(near(7, 15, {255, 128, 128, 255}));  // half white over red
    EXPECT_TRUE(near(12, 15, {128, 128, 255, 255})); // half white over the background
    EXPECT_TRUE(near(22, 5, {0, 255, 0, 255}));      // sprite, left texel
    EXPECT_TRUE(near(38, 5, {0, 0, 0, 255}));        // sprite, right texel
    EXPECT_TRUE(near(22, 12, {255, 255, 255, 255})); // no sprite file: a white box
    EXPECT_TRUE(near(35, 15, {128, 0, 255, 255}));   // magenta at half alpha over blue
    EXPECT_TRUE(near(27, 13, {255, 255, 255, 255})); // inside the mask
    // The mask begins at x 26 and the box without a file ends before x 25, so this pixel shows the
    // plain background.
    EXPECT_TRUE(near(25, 13, {0, 0, 255, 255}));     // clipped by it
    // The text's glyph is yellow ink inside its rect, and nothing of it spills out.
    int ink = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            const P p = PixelAt(pic, x, y);
            // Strong red and green with little blue picks out yellow and leaves some slack for
            // soft glyph edges. The blue background cannot pass.
            if (p[0] > 200 && p[1] > 200 && p[2] < 60) ++ink;
        }
    }
    EXPECT_GT(ink, 0);

    // Drawn again, the same bytes.
    const std::optional<engine::Picture> again = renderer.Capture(w, error);
    ASSERT_TRUE(again);
    // Compares every byte, so state left behind by the first capture would show up here.
    EXPECT_EQ(again->rgba, pic.rgba);
    EXPECT_EQ(w.log().CountContaining("sprite \"missing\" is missing"), 1u) << "said once, not every frame";
}

// The main camera looks at quads whose materials name a picture: the quad shows the
// picture upright, unmirrored and unshaded (the room's light falls on it edge-on here),
// and a name with no file leaves a flat quad, shaded like any other.
TEST(Renderer, LaysAMaterialsPictureOnAQuad) {
    TempDir resources;
    std::filesystem::create_directories(resources.path + "/Sprites");
    // A 2x2 sprite: green, black over black, red.
    engine::Picture sprite = engine::Picture::Filled(2, 2, 0, 0, 0);
    // Byte 1 is the green of the first pixel, top left; byte 12 is the red of the fourth, bottom
    // right. With a different colour in each of these corners, a flip or mirroring on either axis
    // moves a colour to where black is expected.
    sprite.rgba[1] = 255;
    sprite.rgba[12] = 255;
    std::string error;
    ASSERT_TRUE(engine::SavePng(sprite, resources.path + "/Sprites/page.png", error)) << error;

    World w(FixtureConfig());
    w.services().screen = {40, 20};
    Object* cam = w.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto quad = [&](const char* name, float x, const char* picture) {
        Object* o = w.CreateObject(name);
        // Two units along +Z puts the quad in front of the camera, which is left at its default
        // position.
        o->SetLocalPosition({x, 0, 2});
        o->SetLocalScale({1.6f, 1.6f, 1});
        auto* mesh = o->AddComponent<engine::MeshRenderer>();
        mesh->SetPrimitive(engine::PrimitiveType::Quad);
        mesh->material().texture = picture;
    };
    quad("Page", -1.0f, "page");
    quad("Blank", 1.0f, "nothing");

    auto context = engine::OffscreenContext::Create(error);
    ASSERT_TRUE(context) << error;
    engine::Renderer renderer(resources.path, &w.log());
    const std::optional<engine::Picture> shot = renderer.Capture(w, error);
    ASSERT_TRUE(shot) << error;
    // The camera looks along +Z, so world -X is the screen's left: the page spans about
    // x 4..17 and y 3..16, the blank quad x 23..36.
    const auto topLeft = PixelAt(*shot, 7, 6), topRight = PixelAt(*shot, 14, 6);
    // Each sample lies well inside one quarter of the page, away from the middle where
    // neighbouring texels may blend.
    const auto lowLeft = PixelAt(*shot, 7, 13), lowRight = PixelAt(*shot, 14, 13);
    // A shaded picture would come out darker than 240, so this limit checks the missing shading
    // along with the colour.
    EXPECT_GT(topLeft[1], 240);
    EXPECT_LT(topLeft[0], 15);
    EXPECT_LT(std::max({topRight[0], topRight[1], topRight[2]}), 15);
    EXPECT_LT(std::max({lowLeft[0], lowLeft[1], lowLeft[2]}), 15);
    EXPECT_GT(lowRight[0], 240);
    EXPECT_LT(lowRight[1], 15);
    const auto blank = PixelAt(*shot, 30, 10);
    // Equal red and blue means no tint: the background does not show through and no other picture
    // was used instead.
    EXPECT_EQ(blank[0], blank[2]) << "a grey quad";
    EXPECT_LT(blank[0], 200) << "shaded: only the ambient light reaches a face the light passes edge-on";
    EXPECT_EQ(w.log().CountContaining("sprite \"nothing\" is missing"), 1u);
}

}  // namespace

// A turned picture keeps its turn in the draw list, where the renderer turns its quad
// about the rect's centre (a dial, an arrow of a turning lock).
TEST_F(HitScene, APictureCarriesItsOwnTurnIntoTheDrawList) {
    // This test stands outside the unnamed namespace, beyond the reach of its using-declarations,
    // so the type is written with its full name.
    engine::Object* panel = world.Find("UI/Panel");
    ASSERT_NE(panel, nullptr);
    // A turn of -90 degrees comes out of the draw list as 270, since the angle is brought into the
    // range from 0 up to 360.
    panel->SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
    bool found = false;
    for (const ui::DrawItem& item : ui::DrawList(world)) {
        // The list holds the other graphics of the scene too, the panel's label among them, and
        // only the panel's own item is judged.
        if (item.graphic->object() != panel) continue;
        found = true;
        EXPECT_NEAR(item.angle, 270.0f, 1e-3f);
    }
    // Without this flag the test would pass when the panel is absent from the list, because the
    // loop would then check nothing.
    EXPECT_TRUE(found);
}
