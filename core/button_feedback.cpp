/*
 * Runs a button's action after its picture's punch has completed, or at once when there is no
 * picture, and passes the shared tap sound to the mixer as a tagged message.
 */
#include "core/button_feedback.h"

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr int kVibrato = 1;
constexpr float kElasticity = 0.0f;
}  // namespace

void PunchThen(engine::Component& owner, engine::Object* picture, float duration, std::function<void()> action,
               float punch) {
    // The tween can outlast the button, so the callback tests a Ref before acting. An action may
    // therefore capture its owner's this pointer.
    engine::Ref<engine::Component> alive(&owner);
    auto guarded = [alive, action = std::move(action)] {
        if (alive) action();
    };
    if (!picture) {
        owner.world().log().Error(std::string(owner.type().name) + " on \"" + owner.object()->name() +
                                  "\": no picture to punch; acting at once");
        guarded();
        return;
    }
    owner.world().tweens().PunchScale(picture, glm::vec3(punch), duration, kVibrato, kElasticity).OnComplete(guarded);
}

void PlaySystemButtonTapSound(const engine::Component& from) {
    from.SendToTag("AudioMixerController", "PlaySystemButtonTapSound");
}

}  // namespace game
