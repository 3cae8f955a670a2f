#pragma once
// The steps every lock shares, whether it is a puzzle unit or a gimmick's close-up:
// its arrival shows the locked icon and the controls, a right answer turns the icon to
// unlocked and takes the controls away, and moving on hides the move buttons and
// changes the screen after a wait.
#include "engine/component.h"
#include "engine/coroutine.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

// The camera has arrived at a lock: locked icon shown, controls shown.
void ShowLock(const engine::Component& from, engine::Object* controls);
// The lock has opened: icon unlocked, controls hidden.
void OpenLock(const engine::Component& from, engine::Object* controls);
// Input is locked at once (the move buttons go); after `wait` seconds the screen host
// moves to `screenNo`. The sequence belongs to `owner`: leaving its screen first ends it.
// What arriving there saves is saved at once (SaveArrivalEvents).
void MoveOnAfter(engine::Component& owner, float wait, int screenNo);
// Saves now the events that arriving at `screenNo` saves (its screen's own saved
// events), for a flow that has saved its own event and will certainly move there: the
// game may end in the wait, and a continued game must find the room as that arrival
// leaves it, not the lock solved and its next step never taken.
void SaveArrivalEvents(engine::World& world, int screenNo);
// The timed sequence behind MoveOnAfter, for flows that lock input themselves: waits,
// then sends "OnScreenButton" with the screen to the object tagged "PanelWall".
engine::Co CoMoveScreen(engine::World& world, float wait, int screenNo);

}  // namespace game
