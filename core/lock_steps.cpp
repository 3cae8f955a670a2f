/*
 * Turns the stages of a lock into messages to the objects tagged "UIController" and "PanelWall",
 * and switches the lock's controls, which may be null.
 */
#include "core/lock_steps.h"

#include "engine/object.h"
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
    // Hidden before the wait starts, so no tap can change the screen while it runs.
    owner.SendToTag("PanelWall", "UnDispMoveButton");
    owner.StartCoroutine(CoMoveScreen(owner.world(), wait, screenNo));
}

engine::Co CoMoveScreen(engine::World& world, float wait, int screenNo) {
    co_await engine::WaitSeconds(wait);
    world.SendToTag("PanelWall", "OnScreenButton", engine::Value(screenNo));
}

}  // namespace game
