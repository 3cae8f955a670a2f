/*
 * Implements the shared steps by which gimmicks play sounds, change screens, create objects and
 * handle taps, mostly by sending messages to tagged objects. A close-up looks up its room object
 * once in OnCreate and afterwards speaks to it through that kept reference. m_OnButton ties the
 * tap steps together: BeginTap sets it, LockFailure clears it, and MoveOnWithEvent leaves it set.
 * Events are saved before the item message or the delayed screen change that follows them.
 */
#include "rooms/gimmick.h"

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/lock_steps.h"
#include "core/screen_targets.h"
#include "engine/audio_source.h"
#include "engine/world.h"

namespace game::rooms {

// Each lookup runs only if the one before it found something, so a missing room, a missing group,
// an empty childName and an unknown child all end in the same null and the same error line.
engine::Object* FindGimmickObject(engine::World& world, std::string_view childName, std::string_view who) {
    engine::Object* room = world.FindWithTag("RoomController");
    engine::Object* group = room ? room->Find("ShikakeObj") : nullptr;
    engine::Object* gimmick = group && !childName.empty() ? group->Find(childName) : nullptr;
    if (!gimmick) {
        world.log().Error(std::string(who) + ": no gimmick \"ShikakeObj/" + std::string(childName) +
                          "\" under \"RoomController\"");
    }
    return gimmick;
}

// Only the offset is carried over; the rotation of base is ignored and at.euler is returned
// unchanged. With base at (5, 0, 0), reference (2, 0, 0) and at.position (3, 1, 0), the result is
// at (6, 1, 0).
Placement MovedWith(const engine::Object* base, const glm::vec3& reference, const Placement& at) {
    if (!base) return at;
    return {base->position() + (at.position - reference), at.euler};
}

// ---- PoseBackup ------------------------------------------------------------------------

void PoseBackup::Record(const engine::Object* part) {
    if (!part) return;
    localPosition = part->localPosition();
    localEuler = part->localEulerAngles();
    localScale = part->localScale();
    active = part->activeSelf();
    recorded = true;
}

// Clearing recorded makes a second Restore do nothing, so it can't undo later changes. With a null
// part the record is kept for a later call.
void PoseBackup::Restore(engine::Object* part) {
    if (!part || !recorded) return;
    part->SetLocalPosition(localPosition);
    part->SetLocalEulerAngles(localEuler);
    part->SetLocalScale(localScale);
    part->SetActive(active);
    recorded = false;
}

// ---- RoomGimmick -----------------------------------------------------------------------

void RoomGimmick::PlaySound(std::string_view name) const { SendToTag("AudioMixerController", name); }

engine::AudioSource* RoomGimmick::OwnSource() {
    if (!ownSource_) {
        ownSource_ = object()->GetComponent<engine::AudioSource>();
        if (!ownSource_) world().log().Error(std::string(type().name) + ": no audio source on its own object");
    }
    return ownSource_.get();
}

void RoomGimmick::PlayOwnSound() { PlayOwnSourceSound(OwnSource()); }

void RoomGimmick::StopOwnSound() {
    if (engine::AudioSource* source = OwnSource()) source->Stop();
}

void RoomGimmick::MoveScreen(int screenNo) const {
    SendToTag("PanelWall", "OnScreenButton", engine::Value(screenNo));
}

void RoomGimmick::StartMoveScreen(float wait, int screenNo) {
    // The room's own sequences always run to their end; only a game ended meanwhile
    // stops one, and what its arrival saves must not be lost with it.
    SaveArrivalEvents(world(), screenNo);
    StartCoroutine(CoMoveScreen(world(), wait, screenNo));
}

// The lock is a plain flag, not a count: the first EndLongFlow clears it, however many flows have
// started.
void RoomGimmick::StartLongFlow() const {
    ApplicationController::State().onMoveLock = true;
    SendToTag("UIController", "StartCinema");
}

void RoomGimmick::EndLongFlow() const {
    SendToTag("UIController", "EndCinema");
    ApplicationController::State().onMoveLock = false;
}

engine::Object* RoomGimmick::DispObject(engine::Ref<engine::Object>& slot, const std::string& prefab,
                                        const Placement& at) {
    // The slot holds one object only, so the earlier copy must be destroyed before the slot is
    // overwritten; afterwards the slot would no longer lead to it.
    DeleteObject(slot);
    slot = world().InstantiateAt(prefab, at.position, engine::QuatFromEuler(at.euler), object());
    return slot.get();
}

void RoomGimmick::DeleteObject(engine::Ref<engine::Object>& slot) {
    if (slot) world().Destroy(slot.get());
    slot.reset();
}

bool RoomGimmick::Require(const engine::Ref<engine::Object>& part, const char* field) const {
    if (part) return true;
    world().log().Error(std::string(type().name) + " on " + object()->Path() + ": no part in \"" + field + "\"");
    return false;
}

// ---- GimmickScreen ---------------------------------------------------------------------

void GimmickScreen::OnCreate() {
    // Must come before SendLook, which sends through this reference and drops the message when it
    // is null.
    gimmickObj_ = FindGimmickObject(world(), shape_.childName, type().name);
    if (shape_.lock) {
        m_GrpButtonObj = object()->Find("GrpButtonObj");
        if (m_GrpButtonObj) {
            m_GrpButtonObj->SetActive(false);
        } else {
            world().log().Error(std::string(type().name) + " on " + object()->Path() + ": no child \"GrpButtonObj\"");
        }
    }
    m_OnButton = false;
    SendLook(shape_.closeUpLook);
}

void GimmickScreen::OnDestroyed() { SendLook(shape_.compactLook); }

void GimmickScreen::SendLook(const char* message) const {
    if (!message) return;
    if (engine::Object* o = gimmickObj_.get()) o->SendMessage(message);
}

void GimmickScreen::LockArrived() {
    ShowLock(*this, m_GrpButtonObj.get());
    SendLook(shape_.closeUpLook);
}

void GimmickScreen::ReportMissingComponent(const char* typeName) const {
    world().log().Error(std::string(type().name) + ": the room object \"ShikakeObj/" + shape_.childName +
                        "\" has no " + typeName);
}

bool GimmickScreen::BeginTap() {
    if (m_OnButton) return false;
    m_OnButton = true;
    return true;
}

// With {4, 5} and only item 5 selected the result is 5; with neither it is 0, so 0 can't serve as
// an item number in the list.
int GimmickScreen::FirstSelectedItem(std::initializer_list<int> order) {
    for (int item : order) {
        if (ItemIsSelected(item)) return item;
    }
    return 0;
}

void GimmickScreen::UseItem(int eventNo, std::string_view itemMessage, int itemNo) const {
    ApplicationController::SaveEventInfoProc(eventNo);
    if (itemMessage == "DeleteUsedEnergyBall") {
        SendToTag("ItemController", itemMessage);
    } else {
        SendToTag("ItemController", itemMessage, engine::Value(itemNo));
    }
}

void GimmickScreen::LockSuccess(int eventNo, int nextScreen) {
    OpenLock(*this, m_GrpButtonObj.get());
    MoveOnWithEvent(eventNo, nextScreen);
}

void GimmickScreen::MoveOnWithEvent(int eventNo, int nextScreen) {
    // Set here as well, so that a caller which did not go through BeginTap also blocks taps during
    // the wait.
    m_OnButton = true;
    ApplicationController::SaveEventInfoProc(eventNo);
    MoveOnAfter(*this, kMoveScreenWait, nextScreen);
}

void GimmickScreen::LockFailure() {
    SendToTag("AudioMixerController", "PlayLockKeySound");
    m_OnButton = false;
}

}  // namespace game::rooms
