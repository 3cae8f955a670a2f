/*
 * Brings the game into its starting condition in a fixed order: the panel wall's start message,
 * the item states and their save, the cameras, then the music. The item states live in the shared
 * game state, while the room's objects are reached through the room's tag. The music calls check
 * whether the source is playing, so repeating them changes nothing.
 */
#include "core/gameplay_controller.h"

#include "core/application_controller.h"
#include "engine/render.h"
#include "engine/world.h"

namespace game {

void GameplayController::Describe(engine::TypeBuilder<GameplayController>& t) {
    t.Field("m_AudioSource", &GameplayController::m_AudioSource);
    t.Field("m_ItemCameraGrp", &GameplayController::m_ItemCameraGrp);
    t.Op("GameStart", &GameplayController::GameStart);
    t.Op("StopMusic", &GameplayController::StopMusic);
    t.Op("MoveGameClear", &GameplayController::MoveGameClear);
    t.Op("PlayMusic", &GameplayController::PlayMusic);
}

// A source set in the scene wins over the one on this object. With neither, the error is logged
// here and the music calls do nothing.
void GameplayController::OnCreate() {
    if (!m_AudioSource) m_AudioSource = GetComponent<engine::AudioSource>();
    if (!m_AudioSource) world().log().Error("GameplayController: no music source");
}

engine::Object* GameplayController::ItemCameraGrp() {
    // Found at first use: the room may come later in the scene than this controller.
    if (!m_ItemCameraGrp) {
        if (engine::Object* room = world().FindWithTag("RoomController")) m_ItemCameraGrp = room->Find("ItemCameraGrp");
    }
    // Null when the room or its group is missing. A failed search is not remembered, so the next
    // call looks again.
    return m_ItemCameraGrp.get();
}

void GameplayController::GameStart() {
    SendToTag("PanelWall", "GameStartInitProc");

    GameState& s = ApplicationController::State();
    // Only held items change: states NO_ITEM, SELECT_ITEM, ZOOM_ITEM become NO_ITEM, GET_ITEM,
    // GET_ITEM. The save follows the loop so that the stored states match.
    for (int& item : s.itemInfo) {
        if (item == Const::ItemInfo::SELECT_ITEM || item == Const::ItemInfo::ZOOM_ITEM) item = Const::ItemInfo::GET_ITEM;
    }
    ApplicationController::SaveItemInfoProc();

    InitItemCamera();
    PlayMusic();
}

void GameplayController::InitItemCamera() {
    if (engine::Object* group = ItemCameraGrp()) {
        if (engine::Object* cameraObj = group->Find("ItemCamera")) {
            if (auto* camera = cameraObj->GetComponent<engine::Camera>()) {
                camera->SetFieldOfView(ApplicationController::State().onAspect919 ? ITEM_CAMERA_FOV_919
                                                                                  : ITEM_CAMERA_FOV);
            }
        }
        // The models are switched off as well as the group; one left on would show again as soon
        // as the group is next activated.
        if (engine::Object* models = group->Find("itemObj")) models->SetChildrenActive(false);
        group->SetActive(false);
    } else {
        world().log().Error("GameplayController: the room has no \"ItemCameraGrp\"");
    }
    // The scope group is optional: unlike the close-up group, its absence is not logged.
    if (engine::Object* room = world().FindWithTag("RoomController")) {
        if (engine::Object* scope = room->Find("ScopeCameraGrp")) scope->SetActive(false);
    }
}

void GameplayController::StopMusic() {
    if (m_AudioSource && m_AudioSource->IsPlaying()) m_AudioSource->Stop();
}

// The endings leave the music as it is.
void GameplayController::MoveGameClear() {}

// The check keeps music that already plays from starting over at another game start.
void GameplayController::PlayMusic() {
    if (m_AudioSource && !m_AudioSource->IsPlaying()) m_AudioSource->Play();
}

ESC_REGISTER_COMPONENT(GameplayController)

}  // namespace game
