#pragma once
// The hint button, the choice of the step a hint is shown for, and the two boards that
// host a hint or answer page set over the room.
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render.h"

namespace game {

class HintController : public engine::Component {
    ESC_COMPONENT_TYPE(HintController)
public:
    static void Describe(engine::TypeBuilder<HintController>& t);

    static constexpr std::size_t kOrderLength = 98;
    // The steps of the room in the order a player meets them, named by the event each sets.
    static const std::array<int, kOrderLength> kHintOrder;

    void SetHintNo();
    void SetYusenHintNo();
    int GetHintNo();

    std::array<int, kOrderLength> m_HintJunbanNo{};
    int m_HintNo = 0;

protected:
    void OnCreate() override;
};

// What the hint and answer boards share: the camera pose they put back and the page set
// they created.
class PageBoard : public engine::Component {
public:
    engine::Ref<engine::Camera> m_Camera;
    glm::vec3 m_CameraPos{0.0f};
    glm::vec3 m_CameraRotate{0.0f};
    float m_CameraFOV = 0.0f;
    float m_CameraNearClipPlane = 0.0f;

protected:
    // Hides the game layer and the item bar, records the camera and creates the page set
    // `prefab` inside the board; returns the set (nullptr when the template is missing).
    engine::Object* Open(const std::string& prefab);
    // Undoes Open, tells the set to put the room back and destroys the board. Runs once.
    void Close(engine::Object* pageSet);

private:
    bool closed_ = false;
};

class HintBoard : public PageBoard {
    ESC_COMPONENT_TYPE(HintBoard)
public:
    static void Describe(engine::TypeBuilder<HintBoard>& t);

    void SaveHintInfo();
    void CloseProc();

    int m_HintNo = 0;
    engine::Ref<engine::Object> m_HintObj;

protected:
    void OnCreate() override;
};

class AnswerBoard : public PageBoard {
    ESC_COMPONENT_TYPE(AnswerBoard)
public:
    static void Describe(engine::TypeBuilder<AnswerBoard>& t);

    void SaveAnswerInfo();
    void CloseProc();

    engine::Ref<engine::Object> m_AnswerObj;

protected:
    void OnCreate() override;
};

class HintButton : public engine::Component {
    ESC_COMPONENT_TYPE(HintButton)
public:
    static void Describe(engine::TypeBuilder<HintButton>& t);

    void OnHintButton();

    bool m_OnButton = false;
};

}  // namespace game
