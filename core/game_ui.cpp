/*
 * Moves parts of the game layer to fixed places on some screen shapes, and swaps the lock icon
 * between its two sprites. Both components look up what they need once, in OnCreate, and later
 * calls work on those stored references and skip the empty ones. The screen shape, the sound
 * switch and the effect volume are read from the shared game state at the moment of use.
 */
#include "core/game_ui.h"

#include "core/application_controller.h"
#include "engine/world.h"

namespace game {

namespace {

// Each value replaces the whole local position and is not added to it, so applying the layout
// again at every activation gives the same result.
const glm::vec3 kMenuButtonPos34{-310.0f, 0.0f, 0.0f};
const glm::vec3 kHintButtonPos34{210.0f, 0.0f, 0.0f};
const glm::vec3 kMenuObjPos919{0.0f, 468.0f, 0.0f};
const glm::vec3 kMoveButtonObjPos919{0.0f, -320.0f, 0.0f};
const glm::vec3 kItemObjPos919{0.0f, -428.0f, 0.0f};

void Place(const engine::Ref<engine::Object>& obj, const glm::vec3& local) {
    if (obj) obj->SetLocalPosition(local);
}

}  // namespace

void GameUIObj::Describe(engine::TypeBuilder<GameUIObj>&) {}

void GameUIObj::OnCreate() {
    // A missing path is logged and gives an empty reference, which Place skips, so one absent part
    // does not stop the others from being laid out.
    auto find = [&](const char* path) {
        engine::Object* found = object()->Find(path);
        if (!found) world().log().Error(std::string("GameUIObj: the game layer has no \"") + path + "\"");
        return engine::Ref<engine::Object>(found);
    };
    m_MenuObj = find("GameUICanvas/MenuObj");
    m_MoveButtonObj = find("GameUIMoveButtonCanvas/MoveButtonObj");
    m_ItemObj = find("GameUIItemCanvas/ItemObj");
    m_MenuButton = find("GameUICanvas/MenuObj/MenuButton");
    m_HintButton = find("GameUICanvas/MenuObj/HintButton");
}

// The first matching shape wins, and each branch moves its own parts only. With none of the flags
// set nothing moves, and nothing is put back either.
void GameUIObj::OnEnable() {
    const GameState& s = ApplicationController::State();
    if (s.onAspect34 || s.onAspect4159) {
        Place(m_MenuButton, kMenuButtonPos34);
        Place(m_HintButton, kHintButtonPos34);
    } else if (s.onAspect919) {
        Place(m_MenuObj, kMenuObjPos919);
        Place(m_MoveButtonObj, kMoveButtonObjPos919);
        Place(m_ItemObj, kItemObjPos919);
    }
}

void LockImageObj::Describe(engine::TypeBuilder<LockImageObj>& t) {
    t.Field("m_LockSprite", &LockImageObj::m_LockSprite);
    t.Field("m_UnLockSprite", &LockImageObj::m_UnLockSprite);
    t.Op("LockKey", &LockImageObj::LockKey);
    t.Op("UnlockKey", &LockImageObj::UnlockKey);
    t.Op("UnlockKeyNoSound", &LockImageObj::UnlockKeyNoSound);
}

// The icon starts locked. A missing image is an error, but a missing audio source is not, because
// UnlockKey then just stays silent.
void LockImageObj::OnCreate() {
    if (engine::Object* image = object()->Find("Image")) m_Image = image->GetComponent<engine::Image>();
    if (!m_Image) world().log().Error("LockImageObj: no \"Image\" with an image under " + object()->Path());
    m_AudioSource = GetComponent<engine::AudioSource>();
    ShowSprite(m_LockSprite);
}

void LockImageObj::LockKey() { ShowSprite(m_LockSprite); }

// The sprite changes before the sound checks, so the icon opens even when sound is off. The volume
// is set before each play, so a changed setting counts from the next unlock.
void LockImageObj::UnlockKey() {
    ShowSprite(m_UnLockSprite);
    const GameState& s = ApplicationController::State();
    if (!m_AudioSource || s.soundOn == Const::Sound::SOUND_OFF) return;
    m_AudioSource->SetVolume(s.effectVolume);
    m_AudioSource->Play();
}

void LockImageObj::UnlockKeyNoSound() { ShowSprite(m_UnLockSprite); }

void LockImageObj::ShowSprite(const std::string& sprite) {
    if (m_Image) m_Image->SetSprite(sprite);
}

ESC_REGISTER_COMPONENT(GameUIObj)
ESC_REGISTER_COMPONENT(LockImageObj)

}  // namespace game
