/*
 * Keeps the room-wide scenery in step with the game's events: snow, stars, the sky and scope
 * objects and the dial boards. SetRoom rebuilds all of this from the event flags, while the
 * smaller operations change one part during play. Each created object lives in its own slot, which
 * CreateEffect empties before filling, so repeated calls do not pile up copies. The three group
 * components at the end pass SetRoom's start message on to their children. CoSendShikakeObjMessage
 * lets other code reach one gimmick after a delay.
 */
#include "core/room_controller.h"

#include "core/application_controller.h"
#include "engine/render.h"
#include "engine/world.h"

namespace game {

namespace {

struct Placement {
    glm::vec3 position;
    glm::vec3 euler;
};

// World poses of the created room objects.
constexpr Placement kSnowGroup{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
constexpr Placement kSnowWindow{{-27.15f, 4.03f, -3.6f}, {0.0f, 45.0f, 0.0f}};
constexpr Placement kSnowTokeiTou{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
constexpr Placement kSkyTarnel{{-25.1f, 30.1f, -66.6f}, {-30.0f, -63.0f, -11.8f}};
constexpr glm::vec3 kSkyTarnelLargePosition{-22.42f, 29.92f, -67.67f};
constexpr float kSkyTarnelLargeScale = 2.0f;
constexpr Placement kScopeTarnel{{24.3f, 48.0f, -57.7f}, {-30.0f, -180.0f, 0.0f}};
constexpr Placement kSpaceMachine{{11.42f, 48.17f, -68.2f}, {0.0f, 0.0f, 0.0f}};
constexpr Placement kNagareboshi{{-28.4f, 66.9f, -86.5f}, {0.0f, 0.0f, 0.0f}};

// Events the room-wide scenery follows.
constexpr int EVENT_UCHINIWA_OPEN = 35;    // the inner garden is open: snow falls there
constexpr int EVENT_SKY_CHANGED = 58;      // the snow has stopped and the starry sky shows
constexpr int EVENT_TARNEL_SIZE_UP = 86;   // the sky Tarnel has grown
constexpr int EVENT_BED_BOARD_DIAL1 = 107;
constexpr int EVENT_BED_BOARD_DIAL2 = 114;

// The number must be a valid index into eventInfo; the cast would turn a negative one into a huge
// index.
bool EventSet(int eventNo) { return ApplicationController::State().eventInfo[static_cast<std::size_t>(eventNo)]; }

void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace

void RoomController::Describe(engine::TypeBuilder<RoomController>& t) {
    t.Field("m_EffSnowGrpPrefab", &RoomController::m_EffSnowGrpPrefab);
    t.Field("m_EffSnowWindowPrefab", &RoomController::m_EffSnowWindowPrefab);
    t.Field("m_EffSnowTokeiTouPrefab", &RoomController::m_EffSnowTokeiTouPrefab);
    t.Field("m_TarnelPrefab", &RoomController::m_TarnelPrefab);
    t.Field("m_SpaceMachinePrefab", &RoomController::m_SpaceMachinePrefab);
    t.Field("m_EffNagareboshiPrefab", &RoomController::m_EffNagareboshiPrefab);
    t.Field("m_TenmonBedBoardDial1Obj", &RoomController::m_TenmonBedBoardDial1Obj);
    t.Field("m_TenmonBedBoardDial2Obj", &RoomController::m_TenmonBedBoardDial2Obj);
    t.Op("SetRoom", &RoomController::SetRoom);
    t.Op("SetTitleObject", &RoomController::SetTitleObject);
    t.Op("SetClearObject", &RoomController::SetClearObject);
    t.Op("ChangeSky", &RoomController::ChangeSky);
    t.Op("DeleteSkyTarnel", &RoomController::DeleteSkyTarnel);
    t.Op("SizeUpSkyTarnel", &RoomController::SizeUpSkyTarnel);
    t.Op("DispInitUchiniwa", &RoomController::DispInitUchiniwa);
    t.Op("DispEffSnowTokeiTou", &RoomController::DispEffSnowTokeiTou);
    t.Op("DeleteEffSnowTokeiTou", &RoomController::DeleteEffSnowTokeiTou);
    t.Op("DispScopeImage", &RoomController::DispScopeImage);
    t.Op("UnDispScopeImage", &RoomController::UnDispScopeImage);
    t.Op("UnDispScopeImageForHint", &RoomController::UnDispScopeImageForHint);
    t.Op("ModosuScopeImageForHint", &RoomController::ModosuScopeImageForHint);
    t.Op("DispTenmonBedBoardDial1", &RoomController::DispTenmonBedBoardDial1);
    t.Op("DispTenmonBedBoardDial2", &RoomController::DispTenmonBedBoardDial2);
    t.Op("DispSetItemHeart", &RoomController::DispSetItemHeart);
    t.Op("CloseTrumpBoxFuta", &RoomController::CloseTrumpBoxFuta);
    t.Op("CloseNezumiDoor", &RoomController::CloseNezumiDoor);
    t.Op("StopBiriBiriSound", &RoomController::StopBiriBiriSound);
}

// Can be called again at any time, since each effect it manages is destroyed before it may be
// created anew. The gimmick groups are initialised first, then the scenery is derived from the
// events.
void RoomController::SetRoom() {
    SendToTag("GetItemController", "InitGetItemController");
    SendToChildPath("ShikakeHikidashi", "InitShikakeHikidashi");
    SendToChildPath("ShikakeHiraki", "InitShikakeHiraki");
    SendToChildPath("ShikakeObj", "InitShikake");

    DestroyEffect(m_EffSnowGrpObj);
    DestroyEffect(m_EffSnowWindowObj);
    // With neither event set there is only the window snow. With 35 set and 58 not, the snow group
    // joins it. Once 58 is set both are gone, and the sky Tarnel and the stars take their place.
    if (EventSet(EVENT_UCHINIWA_OPEN) && !EventSet(EVENT_SKY_CHANGED)) CreateSnowGroup();
    if (!EventSet(EVENT_SKY_CHANGED)) {
        CreateEffect(m_EffSnowWindowObj, m_EffSnowWindowPrefab, kSnowWindow.position, kSnowWindow.euler);
    }
    // Not created again here; DispEffSnowTokeiTou does that on request.
    DestroyEffect(m_EffSnowTokeiTouObj);

    // The flag goes down together with the view; otherwise ModosuScopeImageForHint would bring the
    // scope back in the new room.
    m_OnScope = false;
    SetScopeView(false);

    SetActive(m_TenmonBedBoardDial1Obj, EventSet(EVENT_BED_BOARD_DIAL1));
    SetActive(m_TenmonBedBoardDial2Obj, EventSet(EVENT_BED_BOARD_DIAL2));

    DestroyEffect(m_SkyTarnelObj);
    if (EventSet(EVENT_SKY_CHANGED)) {
        CreateSkyTarnel();
        // Must follow CreateSkyTarnel: the object is always created at its first size, and
        // SizeUpSkyTarnel does nothing while the slot is empty.
        if (EventSet(EVENT_TARNEL_SIZE_UP)) SizeUpSkyTarnel();
    }

    SetStars(EventSet(EVENT_SKY_CHANGED));
}

// Ignores the event flags, so the title has the snow group and no stars however far the last game
// went.
void RoomController::SetTitleObject() {
    SetStars(false);
    CreateSnowGroup();
    DestroyEffect(m_SkyTarnelObj);
    DestroyEffect(m_EffNagareboshiObj);
    // Nothing of the last game's views stays behind the title: not the scope view with
    // its objects, not the clock-tower snow.
    m_OnScope = false;
    SetScopeView(false);
    DestroyEffect(m_EffSnowTokeiTouObj);
    SendToChildPath("ShikakeObj/ShikakeLaser", "InitTokeiTouTop");
    // The thunder cloud's buzz loops: left from its view by the menu, it would go on
    // over the title.
    StopBiriBiriSound();
}

// The effect stays until SetTitleObject removes it; SetRoom does not touch it.
void RoomController::SetClearObject() {
    CreateEffect(m_EffNagareboshiObj, m_EffNagareboshiPrefab, kNagareboshi.position, kNagareboshi.euler);
}

// Makes the change live that SetRoom would derive from event 58. It does not set the event itself,
// so the caller's event record must agree or the next SetRoom brings the snow back.
void RoomController::ChangeSky() {
    DestroyEffect(m_EffSnowGrpObj);
    DestroyEffect(m_EffSnowWindowObj);
    SetStars(true);
    CreateSkyTarnel();
}

void RoomController::DeleteSkyTarnel() { DestroyEffect(m_SkyTarnelObj); }

void RoomController::SizeUpSkyTarnel() {
    if (!m_SkyTarnelObj) return;
    // Position and scale are set to fixed values, not multiplied, so a second call changes
    // nothing.
    m_SkyTarnelObj->SetLocalPosition(kSkyTarnelLargePosition);
    m_SkyTarnelObj->SetLocalScale(glm::vec3(kSkyTarnelLargeScale));
}

void RoomController::DispInitUchiniwa() { CreateSnowGroup(); }

void RoomController::DispEffSnowTokeiTou() {
    // After the sky has changed there is no snow to show, so the request is dropped.
    if (EventSet(EVENT_SKY_CHANGED)) return;
    CreateEffect(m_EffSnowTokeiTouObj, m_EffSnowTokeiTouPrefab, kSnowTokeiTou.position, kSnowTokeiTou.euler);
}

void RoomController::DeleteEffSnowTokeiTou() { DestroyEffect(m_EffSnowTokeiTouObj); }

void RoomController::DispScopeImage() {
    // A repeated request would only destroy and recreate the two scope objects.
    if (m_OnScope) return;
    m_OnScope = true;
    SetScopeView(true);
}

// Unlike the hint version below, this clears m_OnScope, so the view is really over and is not
// restored afterwards.
void RoomController::UnDispScopeImage() {
    m_OnScope = false;
    SetScopeView(false);
}

void RoomController::UnDispScopeImageForHint() {
    // m_OnScope stays true here; it is the memory from which ModosuScopeImageForHint restores the
    // view.
    if (m_OnScope) SetScopeView(false);
}

// If the scope was not in use the flag is false, and this just leaves the view off.
void RoomController::ModosuScopeImageForHint() { SetScopeView(m_OnScope); }

void RoomController::DispTenmonBedBoardDial1() { DispDialBoard(m_TenmonBedBoardDial1Obj); }

void RoomController::DispTenmonBedBoardDial2() { DispDialBoard(m_TenmonBedBoardDial2Obj); }

void RoomController::DispSetItemHeart() { SendToChildPath("ShikakeObj/ShikakeTrumpBox", "DispSetItemHeart"); }

void RoomController::CloseTrumpBoxFuta() { SendToChildPath("ShikakeObj/ShikakeTrumpBox", "CloseTrumpBoxFuta"); }

void RoomController::CloseNezumiDoor() { SendToChildPath("ShikakeObj/ShikakeKaidanNezumi", "CloseNezumiDoor"); }

void RoomController::StopBiriBiriSound() {
    SendToChildPath("ShikakeObj/ShikakeTutorialNezumi", "StopBiriBiriSound");
}

// The slot must be a member that owns at most one object. The new object is created under the
// room's own object.
void RoomController::CreateEffect(engine::Ref<engine::Object>& slot, const std::string& prefab,
                                  const glm::vec3& position, const glm::vec3& euler) {
    DestroyEffect(slot);
    slot = world().InstantiateAt(prefab, position, engine::QuatFromEuler(euler), object());
}

void RoomController::DestroyEffect(engine::Ref<engine::Object>& slot) {
    if (slot) world().Destroy(slot.get());
    // Cleared at once so that later checks, such as the one in SizeUpSkyTarnel, see an empty slot.
    // Calling this on an empty slot is harmless.
    slot.reset();
}

// Switches the camera group and its two objects as one. The Tarnel made here comes from the same
// prefab as the one in the sky but has its own slot, so closing the scope leaves the sky one
// alone.
void RoomController::SetScopeView(bool shown) {
    SetChildActive("ScopeCameraGrp", shown);
    if (shown) {
        CreateEffect(m_TarnelObj, m_TarnelPrefab, kScopeTarnel.position, kScopeTarnel.euler);
        CreateEffect(m_SpaceMachineObj, m_SpaceMachinePrefab, kSpaceMachine.position, kSpaceMachine.euler);
    } else {
        DestroyEffect(m_TarnelObj);
        DestroyEffect(m_SpaceMachineObj);
    }
}

void RoomController::SetStars(bool shown) {
    // The stars are part of the skybox, so they are hidden by an exposure of 0 instead of by
    // removing an object.
    engine::RenderSettings::Skybox(world()).SetFloat("_Exposure", shown ? STAR_EXPOSURE : 0.0f);
}

void RoomController::CreateSnowGroup() {
    CreateEffect(m_EffSnowGrpObj, m_EffSnowGrpPrefab, kSnowGroup.position, kSnowGroup.euler);
}

void RoomController::CreateSkyTarnel() {
    CreateEffect(m_SkyTarnelObj, m_TarnelPrefab, kSkyTarnel.position, kSkyTarnel.euler);
}

// Used when a board is placed during play, hence the sound. SetRoom shows boards already placed
// without it, from events 107 and 114.
void RoomController::DispDialBoard(engine::Ref<engine::Object>& board) {
    SendToTag("AudioMixerController", "PlaySetItemSound");
    SetActive(board, true);
}

void RoomController::SetChildActive(const char* path, bool active) {
    if (engine::Object* child = object()->Find(path)) {
        child->SetActive(active);
    } else {
        world().log().Error(std::string("RoomController: the room has no \"") + path + "\"");
    }
}

// The path is relative to the room's object. A missing child is logged with the message name and
// the caller carries on, so one absent gimmick does not stop the rest of SetRoom.
void RoomController::SendToChildPath(const char* path, const char* op) {
    if (engine::Object* child = object()->Find(path)) {
        child->SendMessage(op);
    } else {
        world().log().Error(std::string("RoomController: the room has no \"") + path + "\" for \"" + op + "\"");
    }
}

void ShikakeHikidashi::Describe(engine::TypeBuilder<ShikakeHikidashi>& t) {
    t.Op("InitShikakeHikidashi", &ShikakeHikidashi::InitShikakeHikidashi);
}
// Second step of SetRoom's start message: the group receives it and hands its children a message
// of their own. The next two groups work the same way.
void ShikakeHikidashi::InitShikakeHikidashi() { object()->SendToChildren("InitHikidashi"); }

void ShikakeHiraki::Describe(engine::TypeBuilder<ShikakeHiraki>& t) {
    t.Op("InitShikakeHiraki", &ShikakeHiraki::InitShikakeHiraki);
}
void ShikakeHiraki::InitShikakeHiraki() { object()->SendToChildren("InitHiraki"); }

void ShikakeObj::Describe(engine::TypeBuilder<ShikakeObj>& t) { t.Op("InitShikake", &ShikakeObj::InitShikake); }
void ShikakeObj::InitShikake() { object()->SendToChildren("InitProc"); }

// Carries a colour set in the data and answers no messages.
void ShikakeIroAwaseColor::Describe(engine::TypeBuilder<ShikakeIroAwaseColor>& t) {
    t.Field("m_Color", &ShikakeIroAwaseColor::m_Color);
}

void ShikakeIroAwaseColor3::Describe(engine::TypeBuilder<ShikakeIroAwaseColor3>& t) {
    t.Field("m_Color", &ShikakeIroAwaseColor3::m_Color);
}

ESC_REGISTER_COMPONENT(RoomController)
ESC_REGISTER_COMPONENT(ShikakeHikidashi)
ESC_REGISTER_COMPONENT(ShikakeHiraki)
ESC_REGISTER_COMPONENT(ShikakeObj)
ESC_REGISTER_COMPONENT(ShikakeIroAwaseColor)
ESC_REGISTER_COMPONENT(ShikakeIroAwaseColor3)

engine::Co CoSendShikakeObjMessage(engine::World& world, float delay, std::string childName, std::string message,
                                   std::string who) {
    // The strings are taken by value because the coroutine outlives the call that started it; the
    // world is a reference and must outlast the wait.
    co_await engine::WaitSeconds(delay);
    // Looked up after the wait, not before, so the message goes to the room that exists at that
    // moment.
    engine::Object* room = world.FindWithTag("RoomController");
    engine::Object* group = room ? room->Find("ShikakeObj") : nullptr;
    engine::Object* gimmick = group ? group->Find(childName) : nullptr;
    if (!gimmick) {
        world.log().Error(who + ": no gimmick \"ShikakeObj/" + childName + "\" under \"RoomController\" for \"" +
                          message + "\"");
        co_return;
    }
    gimmick->SendMessage(message);
}

}  // namespace game
