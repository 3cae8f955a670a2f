/*
 * Registers the commands that read or act on the running game: state, stored settings, recorded
 * sounds and opened addresses, and a tap on an item bar cell. AddGameCommands hooks the game's
 * move lock and scene loading into the driver's settling test, then adds one handler per command.
 * Handlers look up services and controllers when they run, not when they are registered, and throw
 * CommandError if what they need is absent. The helpers above it build the JSON answers and scroll
 * the item bar, so that the handlers stay short.
 */
#include "app/headless/game_commands.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/item_cell.h"
#include "core/item_controller.h"
#include "engine/audio.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace headless {

namespace {

using nlohmann::json;

template <std::size_t N, class T>
json Array(const std::array<T, N>& a) {
    // Starting from json::array() makes N = 0 come out as [] where a default json would be null.
    json out = json::array();
    for (const T& v : a) out.push_back(v);
    return out;
}

json StateJson() {
    const game::GameState& s = game::ApplicationController::State();
    // Made an object up front for the same reason: an empty map is answered as {}, not null.
    json pass = json::object();
    for (const auto& [key, value] : s.shikakePass) pass[key] = value;
    // The key names are what callers of the command depend on. The room benchmark, for one, reads
    // eventInfo[0] from this answer to tell whether the clear ending was reached, and a renamed
    // key would look to it like a route that broke off.
    return json{
        {"eventInfo", Array(s.eventInfo)},
        {"itemInfo", Array(s.itemInfo)},
        {"itemTBL", Array(s.itemTBL)},
        {"hintInfo", Array(s.hintInfo)},
        {"answerInfo", Array(s.answerInfo)},
        {"hintNo", s.hintNo},
        {"nezumiNazoPattern", s.nezumiNazoPattern},
        {"energyBallPassPos", Array(s.energyBallPassPos)},
        {"soundOn", s.soundOn},
        {"musicVolume", s.musicVolume},
        {"effectVolume", s.effectVolume},
        {"language", s.language},
        {"saveGameOn", s.saveGameOn},
        {"versionNo", s.versionNo},
        {"buildNo", s.buildNo},
        {"onMoveLock", s.onMoveLock},
        {"nowScreenNo", s.nowScreenNo},
        {"beforeScreenNo", s.beforeScreenNo},
        {"moveScreenButton", s.moveScreenButton},
        {"onDispHint", s.onDispHint},
        {"onDispAnswer", s.onDispAnswer},
        {"shikakePass", pass},
        {"onAspect34", s.onAspect34},
        {"onAspect4159", s.onAspect4159},
        {"onAspect23", s.onAspect23},
        {"onAspect919", s.onAspect919},
        {"onAspect12", s.onAspect12},
        {"onDebugMode", s.onDebugMode},
        {"m_OnDispButtonArea", s.m_OnDispButtonArea},
        {"onGDPR", s.onGDPR},
        {"onDispConsentForm", s.onDispConsentForm},
        {"itemBar", game::ItemBarJson()},
    };
}

json StoreValue(engine::SettingsStore& store, const std::string& key) {
    json out{{"key", key}};
    // A key with no known type is treated as an Int. TryGetInt then decides: a number is answered
    // with its type, and an empty result leaves the switch for the null answer below.
    switch (store.TypeOfKey(key).value_or(engine::SettingType::Int)) {
        case engine::SettingType::Int:
            if (auto v = store.TryGetInt(key)) {
                out["type"] = "int";
                out["value"] = *v;
                return out;
            }
            break;
        case engine::SettingType::Float:
            out["type"] = "float";
            out["value"] = store.GetFloat(key);
            return out;
        case engine::SettingType::String:
            out["type"] = "string";
            out["value"] = store.GetString(key);
            return out;
    }
    // An absent key is not an error: the answer has a null value and no "type", which tells it
    // apart from a stored 0 or empty string.
    out["value"] = nullptr;
    return out;
}

// A cell that the bar's scroll view does not show whole is brought to the middle of the
// view, as far as the bar scrolls, the way a finger swipes the bar.
void SwipeIntoView(engine::World& world, engine::Object& cell) {
    engine::ScrollView* view = nullptr;
    // The search starts at the parent and stops at the nearest scroll view above the cell.
    for (engine::Object* o = cell.parent(); o && !view; o = o->parent()) view = o->GetComponent<engine::ScrollView>();
    const auto* cellRect = cell.GetComponent<engine::RectTransform>();
    const auto* viewRect = view ? view->viewportObject()->GetComponent<engine::RectTransform>() : nullptr;
    // Without an active scroll view or the two rectangles there is nothing to swipe, and the
    // caller goes on to tap the cell where it is.
    if (!cellRect || !viewRect || !view->IsActiveAndEnabled()) return;
    const auto c = cellRect->ScreenRect();
    const auto v = viewRect->ScreenRect();
    // The overlap equals the cell only when the cell lies wholly inside the view. With a view from
    // 0 to 400 and a cell from 350 to 450, the overlap is 350 to 400, so the cell is swiped.
    if (!c || !v || v->Intersect(*c) == *c) return;
    const engine::Canvas* canvas = nullptr;
    for (engine::Object* o = &cell; o && !canvas; o = o->parent()) canvas = o->GetComponent<engine::Canvas>();
    // Turns screen distances into canvas units. In that example the centres are 400 and 200, so at
    // a scale of 2 the 200 pixels become a delta of 100. The lower bound keeps a zero scale from
    // dividing by zero.
    const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-6f) : 1.0f;
    const glm::vec2 delta = (c->Center() - v->Center()) / scale;
    // An axis the view does not scroll gets 0, even if the cell is off centre on it.
    engine::ui::ScrollAt(world, v->Center(), {view->m_Horizontal ? delta.x : 0.0f, view->m_Vertical ? delta.y : 0.0f});
}

}  // namespace

void AddGameCommands(Driver& driver) {
    driver.SetInputLocked([] { return game::ApplicationController::State().onMoveLock; });
    // The busy check outlives this function, so it captures a copy of the pointer. The world must
    // outlive the driver.
    engine::World* world = &driver.world();
    driver.AddBusyCheck([world] { return world->IsLoadingScene(); });

    driver.AddCommand("state", "state: the game state", [](Driver&, const CommandArgs& a) {
        a.Expect(0, 0, "state");
        return StateJson();
    });
    driver.AddCommand("store", "store KEY: the stored value of a key", [](Driver& d, const CommandArgs& a) {
        a.Expect(1, 1, "store KEY");
        engine::SettingsStore* store = d.world().services().store.get();
        if (!store) throw CommandError("no settings store");
        return StoreValue(*store, a[0]);
    });
    driver.AddCommand("sounds", "sounds: plays and stops since the last call", [](Driver& d, const CommandArgs& a) {
        a.Expect(0, 0, "sounds");
        // The cast gives null both when there is no audio service and when it is of another kind,
        // so one test covers the two.
        auto* audio = dynamic_cast<engine::HeadlessAudio*>(d.world().services().audio.get());
        if (!audio) throw CommandError("no recording audio");
        json events = json::array();
        for (const auto& e : audio->TakeEvents()) {
            events.push_back({{"kind", engine::SoundEventKindName(e.kind)},
                              {"source", e.source},
                              {"clip", e.clip},
                              {"volume", e.volume},
                              {"muted", e.muted},
                              {"loop", e.loop}});
        }
        return json{{"sounds", events}};
    });
    driver.AddCommand("tapitem",
                      "tapitem N: a finger's tap on the item bar cell that shows item N, the bar swiped first "
                      "until the cell shows",
                      [](Driver& d, const CommandArgs& a) {
                          a.Expect(1, 1, "tapitem N");
                          const long long item = a.Integer(0);
                          game::ItemController* controller = game::ItemController::Find(d.world());
                          if (!controller) throw CommandError("no item bar");
                          // Every cell has the same path, so the cell is found by what it shows.
                          for (game::ItemCell* cell : controller->Cells()) {
                              // The first cell showing the item is used; later ones with the same
                              // number are not tried.
                              if (cell->itemNo() != item) continue;
                              // Must come before the tap, since scrolling moves the cell on
                              // screen.
                              SwipeIntoView(d.world(), *cell->object());
                              const engine::ui::TapResult r = engine::ui::TapObject(*cell->object());
                              json j{{"item", item}, {"delivered", r.delivered}};
                              if (r.at) j["at"] = json::array({r.at->x, r.at->y});
                              // A tap that did not arrive is still a normal answer, with delivered
                              // false and a reason. Scripts that look only for "error" will not
                              // notice it.
                              if (!r.delivered) j["reason"] = r.reason;
                              return j;
                          }
                          throw CommandError("no cell shows item " + std::to_string(item));
                      });
    driver.AddCommand("opened", "opened: addresses opened since the last call", [](Driver& d, const CommandArgs& a) {
        a.Expect(0, 0, "opened");
        auto* opener = dynamic_cast<engine::RecordingOpener*>(d.world().services().opener.get());
        if (!opener) throw CommandError("no recording opener");
        return json{{"opened", opener->TakeOpened()}};
    });
}

}  // namespace headless
