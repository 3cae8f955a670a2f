#pragma once
// Finishes a game start on the object tagged "GameController": enters the first
// screen, returns a selected or zoomed item to the bar, resets the close-up camera
// and starts the music, which it also stops for the title.
#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"

namespace game {

class GameplayController : public engine::Component {
    ESC_COMPONENT_TYPE(GameplayController)
public:
    static void Describe(engine::TypeBuilder<GameplayController>& t);

    // Field of view of the close-up camera on 9:19 screens and on every other shape.
    static constexpr float ITEM_CAMERA_FOV_919 = 36.0f;
    static constexpr float ITEM_CAMERA_FOV = 30.0f;

    void GameStart();
    void StopMusic();
    void MoveGameClear();
    void PlayMusic();

    // The music source (on this object unless the scene names another) and the room's
    // close-up camera group, found under the room at first use when the scene leaves it empty.
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::Object> m_ItemCameraGrp;

protected:
    void OnCreate() override;

private:
    void InitItemCamera();
    engine::Object* ItemCameraGrp();
};

}  // namespace game
