#pragma once
// The how-to-play board: five pages turned in a circle by two arrows, each with an
// explanation text placed by language; pages 2 to 4 loop a demonstration in which a
// tap mark glides over pictures that change as it reaches them.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"

namespace game {

class HowToPlayBoard : public engine::Component {
    ESC_COMPONENT_TYPE(HowToPlayBoard)
public:
    static void Describe(engine::TypeBuilder<HowToPlayBoard>& t);
    static constexpr int kPageCount = 5;

    void OnLeftButton();
    void OnRightButton();
    void OnCloseButton();

    engine::Ref<engine::Object> m_Page1Obj, m_Page2Obj, m_Page3Obj, m_Page4Obj, m_Page5Obj;
    engine::Ref<engine::Object> m_LeftButtonObj, m_RightButtonObj, m_CloseButtonObj;
    engine::Ref<engine::Object> m_LeftButtonImageObj, m_RightButtonImageObj, m_CloseImageObj;
    std::array<engine::Ref<engine::Object>, kPageCount> m_PageObjTable;
    int m_PageNo = 0;
    bool m_OnButton = false;

protected:
    void OnStart() override;

private:
    // Punches the arrow's picture, then shows the page `step` away, round the circle.
    void TurnPage(engine::Object* picture, int step);
};

// The base of the five pages: the page mark's place, and the text placed by page and
// language each time the page is shown.
class HowToPlayPage : public engine::Component {
    ESC_COMPONENT_TYPE(HowToPlayPage)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage>& t);

    // The local x of a page's text (page 1..5) for a language.
    static float TextX(int page, int language);

    void SetTextPos();

    engine::Ref<engine::Object> m_PageMarkObj;

protected:
    // Which page this is, 1 to 5 (the text placement differs by page).
    virtual int PageNumber() const = 0;
    // The page's own work each time it is shown, after the base's.
    virtual void OnPageEnable() { SetTextPos(); }
    void OnEnable() override;
};

class HowToPlayPage1 : public HowToPlayPage {
    ESC_COMPONENT_TYPE(HowToPlayPage1)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage1>& t);

    engine::Ref<engine::Image> m_TapImage;
    std::string m_TapSprite;
    std::string m_TapOffSprite;
    float m_Timer = 0.0f;
    bool m_OnTap = false;

protected:
    int PageNumber() const override { return 1; }
    void OnPageEnable() override;
    void OnUpdate() override;
};

// Pages 2 to 4: a demonstration built once as a paused tween sequence, restarted from
// its beginning each time the page is shown and paused when it is hidden.
class HowToPlayDemoPage : public HowToPlayPage {
    ESC_COMPONENT_TYPE(HowToPlayDemoPage)
public:
    static void Describe(engine::TypeBuilder<HowToPlayDemoPage>& t);

    // Puts the pictures and the tap mark where the demonstration begins.
    virtual void AnimationInitProc() = 0;

    engine::Ref<engine::Object> m_TapImageObj;
    engine::Sequence sequence;

protected:
    // One step: wait `delay`, glide the tap mark to `to` (only its x when `xOnly`),
    // then run `action`.
    struct Step {
        float delay;
        glm::vec3 to;
        float duration;
        std::function<void()> action;
        bool xOnly = false;
    };
    virtual std::vector<Step> Steps() = 0;

    void OnCreate() override;
    void OnPageEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;
};

class HowToPlayPage2 : public HowToPlayDemoPage {
    ESC_COMPONENT_TYPE(HowToPlayPage2)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage2>& t);
    void AnimationInitProc() override;

    engine::Ref<engine::Object> m_SelectImageObj;
    engine::Ref<engine::Object> m_DoorObj;
    engine::Ref<engine::Object> m_OpenDoorObj;

protected:
    int PageNumber() const override { return 2; }
    std::vector<Step> Steps() override;
};

class HowToPlayPage3 : public HowToPlayDemoPage {
    ESC_COMPONENT_TYPE(HowToPlayPage3)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage3>& t);
    void AnimationInitProc() override;

    engine::Ref<engine::Object> m_SelectImageObj;
    engine::Ref<engine::Object> m_ScaleUpObj;

protected:
    int PageNumber() const override { return 3; }
    std::vector<Step> Steps() override;
};

class HowToPlayPage4 : public HowToPlayDemoPage {
    ESC_COMPONENT_TYPE(HowToPlayPage4)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage4>& t);
    void AnimationInitProc() override;

    engine::Ref<engine::Object> m_SelectImage1Obj;
    engine::Ref<engine::Object> m_SelectImage2Obj;
    engine::Ref<engine::Object> m_ScaleUpObj;
    engine::Ref<engine::Object> m_ScaleUpItemImageObj;
    engine::Ref<engine::Object> m_ScaleUpJoinItemImageObj;

protected:
    int PageNumber() const override { return 4; }
    std::vector<Step> Steps() override;
};

class HowToPlayPage5 : public HowToPlayPage {
    ESC_COMPONENT_TYPE(HowToPlayPage5)
public:
    static void Describe(engine::TypeBuilder<HowToPlayPage5>& t);

protected:
    int PageNumber() const override { return 5; }
};

}  // namespace game
