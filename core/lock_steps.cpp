/*
 * Drives the interface for a lock through messages to the tags "UIController" and "PanelWall", so
 * it holds no pointer to either. MoveOnAfter first saves what the arrival will save, then hides
 * the move buttons, and only then starts the delayed screen change on its owner. SaveArrivalEvents
 * reads the target screen's settings straight from the template JSON, because that screen is not
 * built until the wait is over.
 */
#include "core/lock_steps.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>

#include "core/application_controller.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "engine/world.h"

namespace game {

void ShowLock(const engine::Component& from, engine::Object* controls) {
    from.SendToTag("UIController", "DispLockImage", engine::Value(true));
    if (controls) controls->SetActive(true);
}

void OpenLock(const engine::Component& from, engine::Object* controls) {
    from.SendToTag("UIController", "UnlockLockImage");
    if (controls) controls->SetActive(false);
}

void MoveOnAfter(engine::Component& owner, float wait, int screenNo) {
    SaveArrivalEvents(owner.world(), screenNo);
    owner.SendToTag("PanelWall", "UnDispMoveButton");
    owner.StartCoroutine(CoMoveScreen(owner.world(), wait, screenNo));
}

namespace {

// The screen controller's setting `name` of a screen template, as the template itself or
// the template it is built on gives it (the entry's own settings win).
template <class T>
std::optional<T> ScreenSetting(engine::World& world, std::string path, const char* name) {
    // Each pass goes one template further down the chain. The limit of 8 files also ends a chain
    // that refers back to itself.
    for (int depth = 0; depth < 8 && !path.empty(); ++depth) {
        const engine::ParsedFile& file = world.templates().Get(path);
        if (!file.json || !file.json->is_object()) return std::nullopt;
        const nlohmann::json& entry = *file.json;
        for (const nlohmann::json& c : entry.value("components", nlohmann::json::array())) {
            if (!c.is_object() || c.value("type", "") != "ScreenController") continue;
            const auto settings = c.find("settings");
            if (settings == c.end() || !settings->is_object()) continue;
            const auto value = settings->find(name);
            if (value == settings->end()) continue;
            // A value of the wrong type is passed over, so the search goes on to later components
            // and then to the base template. A bool setting accepts only true or false, not 0 or
            // 1.
            if constexpr (std::is_same_v<T, bool>) {
                if (value->is_boolean()) return value->template get<bool>();
            } else {
                if (value->is_number_integer()) return value->template get<T>();
            }
        }
        const auto base = entry.find("template");
        path = base != entry.end() && base->is_string() ? base->get<std::string>() : std::string();
    }
    return std::nullopt;
}

}  // namespace

void SaveArrivalEvents(engine::World& world, int screenNo) {
    const std::string path = "Screen/Screen" + std::to_string(screenNo);
    const struct {
        const char* on;
        const char* eventNo;
    } saves[] = {{"m_OnSaveEvent", "m_SaveEventNo"}, {"m_OnSaveEvent2", "m_SaveEventNo2"}};
    for (const auto& save : saves) {
        // A flag found nowhere in the chain counts as off, and its event number is not looked up.
        if (!ScreenSetting<bool>(world, path, save.on).value_or(false)) continue;
        ApplicationController::SaveEventInfoProc(ScreenSetting<int>(world, path, save.eventNo).value_or(0));
    }
}

engine::Co CoMoveScreen(engine::World& world, float wait, int screenNo) {
    co_await engine::WaitSeconds(wait);
    world.SendToTag("PanelWall", "OnScreenButton", engine::Value(screenNo));
}

}  // namespace game
