#include "app/headless/game_commands.h"

#include "core/application_controller.h"
#include "core/item_cell.h"
#include "core/item_controller.h"
#include "engine/audio.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui_input.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace headless {

namespace {

// A finger drags the item bar until the cell it wants shows, then taps it: the bar's
// scroll view is moved so the cell stands in the middle of the bar (as far as the bar
// can scroll). A cell the bar shows already is left where it is.
void ScrollIntoView(engine::Object& cell) {
    engine::ScrollView* view = nullptr;
    for (engine::Object* o = cell.parent(); o && !view; o = o->parent()) view = o->GetComponent<engine::ScrollView>();
    auto* rect = cell.GetComponent<engine::RectTransform>();
    if (!view || !rect || !view->content()) return;
    if (engine::ui::AimAt(cell.world(), cell).visible) return;
    auto* viewport = view->viewportObject()->GetComponent<engine::RectTransform>();
    if (!viewport) return;
    view->SetScrollOffset({rect->anchoredPosition().x - viewport->sizeDelta().x * 0.5f, view->scrollOffset().y});
}

}  // namespace

namespace {

using nlohmann::json;

template <std::size_t N, class T>
json Array(const std::array<T, N>& a) {
    json out = json::array();
    for (const T& v : a) out.push_back(v);
    return out;
}

json StateJson() {
    const game::GameState& s = game::ApplicationController::State();
    json pass = json::object();
    for (const auto& [key, value] : s.shikakePass) pass[key] = value;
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
    out["value"] = nullptr;
    return out;
}

}  // namespace

void AddGameCommands(Driver& driver) {
    driver.SetInputLocked([] { return game::ApplicationController::State().onMoveLock; });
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
    driver.AddCommand("tapitem", "tapitem N: a tap on the item bar cell that shows item N",
                      [](Driver& d, const CommandArgs& a) {
                          a.Expect(1, 1, "tapitem N");
                          const long long item = a.Integer(0);
                          game::ItemController* controller = game::ItemController::Find(d.world());
                          if (!controller) throw CommandError("no item bar");
                          // Every cell has the same path, so the cell is found by what it shows.
                          for (game::ItemCell* cell : controller->Cells()) {
                              if (cell->itemNo() != item) continue;
                              ScrollIntoView(*cell->object());
                              const engine::ui::TapResult r = engine::ui::TapObject(*cell->object());
                              json j{{"item", item}, {"delivered", r.delivered}};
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
