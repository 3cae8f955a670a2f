// Every screen of the room on every screen shape the game lays itself out for: each tap
// target, unit button and OK button the screen shows has its centre inside the screen,
// where a tap reaches it (nothing over it, not under the game layer's menu, hint, camera
// and move buttons or the item bar), and a target laid over a room object ("over" in the
// room description) overlaps that object as the screen's camera sees it on that shape,
// with the room as it is built (the object where the description puts it, before any
// gimmick moves it: that is where the target is laid out).
// One case per screen and shape, named e.g. Screen156_3x4, so that a zone's screens run
// alone with a filter.
//
// How a screen is entered so that its targets show: as the player meets it, from the
// step skipper's saved state, continued from the title, then the screen entered by
// number and left to settle. Most targets show in the skipper's last state (every step
// applied). A target that shows or matters only before an event (a pick-up before its own
// event, an item or key target before the use it is for, a unit's buttons before the unit
// is solved, every target of a screen that moves on once its events are set) is checked
// in the skipper's state just before the step that sets that event; a target that also
// needs an event set (a move target shown between two events) gets that event on top. A
// control that a unit shows only once it is played (an OK button after the first input)
// is checked where it will show, all but the tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "core/ui_controller.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "extras/test_skip_board.h"
#include "support/error_lines.h"
#include "support/game_fixture.h"
#include "support/screen_shapes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Shape = testsupport::ScreenShape;
constexpr auto& kShapes = testsupport::kScreenShapes;

const fs::path kDescription = fs::path(ESCAPE_RESOURCES_DIR) / ".." / "rooms" / "room";
constexpr int kLastStep = 38;

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

// A condition on the events under which something hides: once every event of it is set.
using HideOnce = std::vector<int>;

struct Target {
    std::string path;   // below the screen
    std::string over;   // the described object it lies over, "" when placed by position
    std::vector<HideOnce> hides;
    std::set<int> needs;  // events it needs set to show
};

struct ScreenInfo {
    int no = 0;
    bool locked = false;
    std::vector<Target> targets;
};

std::vector<int> Ints(const json& v) {
    std::vector<int> out;
    if (v.is_number_integer()) out.push_back(v.get<int>());
    if (v.is_array()) {
        for (const json& x : v) {
            if (x.is_number_integer()) out.push_back(x.get<int>());
        }
    }
    return out;
}

// The targets of a described screen, named as the room generator names them.
ScreenInfo ReadScreen(const json& s) {
    ScreenInfo info;
    info.no = s.value("no", 0);
    info.locked = s.value("locked", false);
    std::vector<HideOnce> screenHides;
    std::set<int> screenNeeds;
    if (s.contains("switch") && s["switch"].is_object()) screenHides.push_back(Ints(s["switch"]["events"]));
    if (s.contains("switchBefore") && s["switchBefore"].is_object()) {
        const std::vector<int> any = Ints(s["switchBefore"]["events"]);
        if (!any.empty()) screenNeeds.insert(any.front());
    }
    auto add = [&](Target t) {
        t.hides.insert(t.hides.end(), screenHides.begin(), screenHides.end());
        t.needs.insert(screenNeeds.begin(), screenNeeds.end());
        info.targets.push_back(std::move(t));
    };
    for (const json& t : s.value("targets", json::array())) {
        const std::string kind = t.value("kind", "");
        std::string name = t.value("name", "");
        Target target;
        target.over = t.value("over", json()).is_string() ? t["over"].get<std::string>() : "";
        if (kind == "move") {
            if (name.empty()) name = "ScreenButton" + std::to_string(t.value("to", 0));
            if (const int e = t.value("enableEvent", 0)) target.needs.insert(e);
            if (const int e = t.value("disableEvent", 0)) target.hides.push_back({e});
            if (t.contains("enableRange") && t["enableRange"].is_array() && t["enableRange"].size() == 2) {
                target.needs.insert(t["enableRange"][0].get<int>());
                target.hides.push_back({t["enableRange"][1].get<int>()});
            }
        } else if (kind == "pickup") {
            if (name.empty()) name = "GetItem" + std::to_string(t.value("item", 0));
            target.hides.push_back({t.value("event", 0)});
        } else if (kind == "key") {
            if (name.empty()) name = "UseKey" + std::to_string(t.value("item", 0));
            target.hides.push_back({t.value("event", 0)});
        } else {
            if (name.empty()) name = "UseItem" + std::to_string(t.value("item", 0));
            if (const int e = t.value("event", 0)) target.hides.push_back({e});
        }
        target.path = "TapCanvas/" + name;
        add(std::move(target));
    }
    if (s.contains("unit") && s["unit"].is_object()) {
        const json& u = s["unit"];
        const int solved = u.value("settings", json::object()).value("m_EventNo", 0);
        int i = 0;
        for (const json& b : u.value("buttons", json::array())) {
            Target target;
            target.path = "Unit/GrpButtonObj/Button" + std::to_string(++i);
            target.over = b.value("over", json()).is_string() ? b["over"].get<std::string>() : "";
            if (solved) target.hides.push_back({solved});
            add(std::move(target));
        }
        if (u.value("okButton", true)) {
            Target ok;
            ok.path = "Unit/GrpButtonObj/OKButton";
            if (solved) ok.hides.push_back({solved});
            // A close-up whose OK shows only once an event is set: the clock's, once its
            // third dial is in.
            static const std::map<std::string, int> kOkShownBy = {{"ZelShikakeTokeiDialScreen", 54}};
            if (const auto it = kOkShownBy.find(u.value("type", "")); it != kOkShownBy.end()) {
                ok.needs.insert(it->second);
            }
            add(std::move(ok));
        }
    }
    return info;
}

const std::map<int, ScreenInfo>& Screens() {
    static const std::map<int, ScreenInfo> screens = [] {
        std::map<int, ScreenInfo> out;
        for (const auto& e : fs::directory_iterator(kDescription)) {
            const std::string file = e.path().filename().string();
            if (file.rfind("zone-", 0) != 0 || e.path().extension() != ".json") continue;
            for (const json& s : ReadJson(e.path()).value("screens", json::array())) {
                ScreenInfo info = ReadScreen(s);
                out[info.no] = std::move(info);
            }
        }
        return out;
    }();
    return screens;
}

// The skipper step (1-based) that sets each event.
const std::map<int, int>& StepOfEvent() {
    static const std::map<int, int> steps = [] {
        std::map<int, int> out;
        const json board = ReadJson(fs::path(ESCAPE_RESOURCES_DIR) / "Board" / "TestSkipBoard.json");
        for (const json& c : board.value("components", json::array())) {
            if (c.value("type", "") != "TestSkipBoard") continue;
            const auto table = c["settings"]["m_StepEventNo"].get<std::vector<std::vector<int>>>();
            for (std::size_t i = 0; i < table.size(); ++i) {
                for (int e : table[i]) out.emplace(e, static_cast<int>(i) + 1);
            }
        }
        return out;
    }();
    return steps;
}

int StepOf(int event) {
    const auto it = StepOfEvent().find(event);
    return it == StepOfEvent().end() ? kLastStep + 1 : it->second;
}

// The state a screen is entered in: the skipper's steps 1..steps, then these events set.
struct EntryState {
    int steps = kLastStep;
    std::set<int> extra;
    bool operator<(const EntryState& o) const { return std::tie(steps, extra) < std::tie(o.steps, o.extra); }
    std::string Describe() const {
        std::string s = "the skipper's state " + std::to_string(steps);
        if (!extra.empty()) {
            s += " with event";
            for (int e : extra) s += " " + std::to_string(e);
        }
        return s;
    }
};

// The latest state in which the target shows.
EntryState StateFor(const Target& t) {
    EntryState state;
    for (const HideOnce& hide : t.hides) {
        if (hide.empty()) continue;
        // Hidden once all are set: unset the one the skipper sets last.
        int last = 0;
        for (int e : hide) last = std::max(last, StepOf(e));
        if (last <= kLastStep) state.steps = std::min(state.steps, last - 1);
    }
    for (int e : t.needs) {
        if (StepOf(e) > state.steps) state.extra.insert(e);
    }
    return state;
}

struct Case {
    int screen;
    int shape;
};

// Shape by shape, so that one world serves every screen of a shape.
std::vector<Case> AllCases() {
    std::vector<Case> out;
    for (int shape = 0; shape < static_cast<int>(std::size(kShapes)); ++shape) {
        for (const auto& [no, info] : Screens()) out.push_back({no, shape});
    }
    return out;
}

// Local half sizes of the stand-in shapes, as the renderer builds them.
glm::vec3 HalfExtents(engine::PrimitiveType p) {
    switch (p) {
        case engine::PrimitiveType::Capsule:
        case engine::PrimitiveType::Cylinder: return {0.5f, 1.0f, 0.5f};
        case engine::PrimitiveType::Plane: return {5.0f, 0.0f, 5.0f};
        case engine::PrimitiveType::Quad: return {0.5f, 0.5f, 0.0f};
        case engine::PrimitiveType::None: return {0.0f, 0.0f, 0.0f};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

// The screen rect of every shape in the object's tree, as the camera sees it now; none
// when nothing of it lies in front of the camera.
std::optional<engine::UiRect> ProjectedBounds(const engine::Camera& camera, const engine::Object& o) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const engine::MeshRenderer* mesh : o.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const glm::vec3 h = HalfExtents(mesh->primitive());
        const glm::mat4 m = mesh->object()->WorldMatrix();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1 ? h.x : -h.x), (c & 2 ? h.y : -h.y), (c & 4 ? h.z : -h.z));
            const glm::vec3 p = camera.WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1.0f)));
            if (p.z <= 0.0f) continue;
            any = true;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    if (!any) return std::nullopt;
    return engine::UiRect{x0, y0, x1 - x0, y1 - y0};
}

// The room object a description path names: the one under the room root whose path
// ends in it.
engine::Object* RoomObject(engine::World& world, const std::string& over) {
    engine::Object* room = world.FindWithTag("RoomController");
    if (!room) return nullptr;
    engine::Object* best = nullptr;
    std::size_t bestLength = std::string::npos;
    const std::string rootPath = room->Path() + "/";
    std::vector<engine::Object*> todo{room};
    while (!todo.empty()) {
        engine::Object* o = todo.back();
        todo.pop_back();
        for (std::size_t i = 0; i < o->ChildCount(); ++i) todo.push_back(o->GetChild(i));
        const std::string path = o->Path();
        if (path.size() < over.size() || path.compare(path.size() - over.size(), over.size(), over) != 0) continue;
        if (path.size() > over.size() && path[path.size() - over.size() - 1] != '/') continue;
        if (path.size() < bestLength) {
            best = o;
            bestLength = path.size();
        }
    }
    return best;
}

std::string Rect(const engine::UiRect& r) {
    std::ostringstream s;
    s << "[" << static_cast<int>(r.x) << ", " << static_cast<int>(r.y) << ", " << static_cast<int>(r.x + r.width)
      << ", " << static_cast<int>(r.y + r.height) << "]";
    return s.str();
}

// The game layer's buttons and the item bar: a target's centre must lie clear of each
// that shows.
constexpr const char* kGameLayer[] = {
    "CanvasUI/GameUIObj/GameUICanvas/MenuObj/MenuButton",
    "CanvasUI/GameUIObj/GameUICanvas/MenuObj/HintButton",
    "CanvasUI/GameUIObj/GameScreenShotCanvas/ScreenShotButton",
    "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/LeftButton",
    "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/RightButton",
    "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/BackButton",
    "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/UpButton",
    "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/BackSceneButton",
    "CanvasUI/GameUIObj/GameUIItemCanvas/ItemObj",
};

// The game on one screen shape, built once for all its screens: first, with the room as
// built, where every described object shows from every screen's camera; then a game
// continued from the title in each state a screen is entered in.
class ShapeWorld {
public:
    explicit ShapeWorld(int shape) : shape_(shape) {
        game::ApplicationController::ResetState();
        testsupport::WorldOptions o;
        o.width = kShapes[shape].width;
        o.height = kShapes[shape].height;
        world_ = testsupport::MakeTestWorld(o);
        built_ = world_->BuildScene("ManagerScene");
        if (!built_) return;
        world_->StepFrames(1);
        engine::Object* cameraObj = game::SetCameraPos::MainCameraObject();
        const engine::Camera* camera = cameraObj ? cameraObj->GetComponent<engine::Camera>() : nullptr;
        if (!camera) return;
        for (const auto& [no, screen] : Screens()) {
            game::SetCameraPos::ApplyPose(cameraObj, game::SetCameraPos::ScreenPos(no));
            for (const Target& t : screen.targets) {
                if (t.over.empty()) continue;
                const engine::Object* thing = RoomObject(*world_, t.over);
                rest_[{no, t.over}] = thing ? ProjectedBounds(*camera, *thing) : std::nullopt;
                if (!thing) missing_.insert(t.over);
            }
        }
    }
    ~ShapeWorld() {
        world_.reset();
        game::ApplicationController::ResetState();
    }

    int shape() const { return shape_; }
    bool built() const { return built_; }
    engine::World& world() { return *world_; }
    bool Missing(const std::string& over) const { return missing_.count(over) > 0; }
    std::optional<engine::UiRect> RestBounds(int screen, const std::string& over) const {
        const auto it = rest_.find({screen, over});
        return it == rest_.end() ? std::nullopt : it->second;
    }

    // Back at the title with nothing open, the state applied as the step skipper applies
    // it, the game continued and the screen entered. The screen shown afterwards.
    int Enter(int screenNo, bool locked, const EntryState& state) {
        engine::World& w = *world_;
        for (const char* layer : {"CanvasUI/PanelCanvas", "CanvasUI/ItemCanvas"}) {
            if (engine::Object* o = w.Find(layer)) o->DestroyChildren();
        }
        w.SendToTag("UIController", "DispTitle");
        w.StepFrames(1);
        engine::Object* boardObj = w.Instantiate("Board/TestSkipBoard");
        auto* board = boardObj ? boardObj->GetComponent<game::TestSkipBoard>() : nullptr;
        if (!board) return -1;
        game::GameState& s = game::ApplicationController::State();
        w.SendToTag("ApplicationController", "DeleteDataProc");
        for (int step = 1; step <= state.steps; ++step) board->EventProc(step);
        for (int e : state.extra) s.eventInfo[static_cast<std::size_t>(e)] = true;
        s.saveGameOn = game::Const::SaveGame::DATA_ARI;
        game::ApplicationController::SavePlayerPrefsProgress();
        w.Destroy(boardObj);
        game::ContinueSavedGame(w);
        Settle(false);
        w.SendToTag("PanelWall", "OnScreenButton", screenNo);
        Settle(locked);
        return s.nowScreenNo;
    }

private:
    // Until nothing moves and input is free (a locked screen never frees it), 10 s at most.
    void Settle(bool locked) {
        for (int frame = 0; frame < 600; ++frame) {
            world_->StepFrames(1);
            if (!world_->IsBusy() && (locked || !game::ApplicationController::State().onMoveLock)) return;
        }
    }

    int shape_;
    bool built_ = false;
    std::unique_ptr<engine::World> world_;
    std::map<std::pair<int, std::string>, std::optional<engine::UiRect>> rest_;
    std::set<std::string> missing_;
};

class ReachabilityTest : public ::testing::TestWithParam<Case> {
protected:
    static void TearDownTestSuite() { cache.reset(); }
    void SetUp() override { testsupport::AllowErrorLine(testsupport::kNoBannerHost); }

    ShapeWorld& WorldFor(int shape) {
        if (!cache || cache->shape() != shape) {
            cache.reset();
            cache = std::make_unique<ShapeWorld>(shape);
        }
        return *cache;
    }

    void Check(ShapeWorld& sw, const Target& t, int screenNo, const EntryState& entry) {
        engine::World& w = sw.world();
        const std::string where = t.path + " (" + entry.Describe() + "): ";
        engine::Object* o = w.Find("PanelWall/PanelWallCanvas/Screen" + std::to_string(screenNo) + "/" + t.path);
        if (!o) {
            findings.push_back(where + "not on the screen");
            return;
        }
        namespace ui = engine::ui;
        const bool shows = ui::AimAt(w, *o).takesTaps;
        const auto* rt = o->GetComponent<engine::RectTransform>();
        const std::optional<engine::UiRect> rect = rt ? rt->ScreenRect() : std::nullopt;
        if (!rect) {
            findings.push_back(where + "has no place on the screen");
            return;
        }
        const glm::vec2 centre = rect->Center();
        const engine::UiRect screen{0, 0, static_cast<float>(w.services().screen.width),
                                    static_cast<float>(w.services().screen.height)};
        if (!screen.Contains(centre)) {
            findings.push_back(where + "its centre lies off the screen, rect " + Rect(*rect));
        } else {
            const ui::Aim at = ui::AimAt(w, *o, centre);
            if (shows && !at.reachesWidget) {
                findings.push_back(where + "a tap at its centre reaches " +
                                   (at.reached ? at.reached->Path() : std::string("nothing")));
            }
            for (const char* path : kGameLayer) {
                const engine::Object* g = w.Find(path);
                if (!g || !g->activeInHierarchy()) continue;
                const auto* grt = g->GetComponent<engine::RectTransform>();
                if (const auto r = grt ? grt->ScreenRect() : std::nullopt; r && r->Contains(centre)) {
                    findings.push_back(where + "its centre lies under " + g->name() + " " + Rect(*r));
                }
            }
        }
        if (t.over.empty()) return;
        if (sw.Missing(t.over)) {
            findings.push_back(where + "its room object " + t.over + " is not in the room");
            return;
        }
        const std::optional<engine::UiRect> bounds = sw.RestBounds(screenNo, t.over);
        if (!bounds || bounds->Intersect(*rect).Empty()) {
            findings.push_back(where + "rect " + Rect(*rect) + " is not over " + t.over + " " +
                               (bounds ? Rect(*bounds) : std::string("(not in front of the camera)")));
        }
    }

    static std::unique_ptr<ShapeWorld> cache;
    std::vector<std::string> findings;
};

std::unique_ptr<ShapeWorld> ReachabilityTest::cache;

TEST_P(ReachabilityTest, EveryTargetShowsWhereAFingerReachesIt) {
    const Case& c = GetParam();
    const ScreenInfo& screen = Screens().at(c.screen);
    const Shape& shape = kShapes[c.shape];
    if (screen.targets.empty()) return;
    ShapeWorld& sw = WorldFor(c.shape);
    ASSERT_TRUE(sw.built()) << "the game's scene does not build";
    std::map<EntryState, std::vector<const Target*>> byState;
    for (const Target& t : screen.targets) byState[StateFor(t)].push_back(&t);
    for (const auto& [entry, targets] : byState) {
        if (const int shown = sw.Enter(screen.no, screen.locked, entry); shown != screen.no) {
            findings.push_back("entered in " + entry.Describe() + ", the game shows screen " + std::to_string(shown));
            continue;
        }
        for (const Target* t : targets) Check(sw, *t, screen.no, entry);
    }
    std::string all;
    for (const std::string& f : findings) all += "\n  " + f;
    EXPECT_TRUE(findings.empty()) << "Screen" << screen.no << " on " << shape.name << " (" << shape.width << "x"
                                  << shape.height << "):" << all;
}

INSTANTIATE_TEST_SUITE_P(Room, ReachabilityTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return "Screen" + std::to_string(p.param.screen) + "_" + kShapes[p.param.shape].id;
                         });

}  // namespace
