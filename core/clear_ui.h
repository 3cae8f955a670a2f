#pragma once
// The clear layer shown by both endings: its layout by screen shape, the messenger
// banner behind a remote switch file, the clear text by language and the two buttons
// (back to the title, the store review page).
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/locale.h"
#include "engine/object.h"

namespace engine {
class World;
}

namespace game {

// The messenger banner is offered only to devices in Japanese, Chinese or Korean,
// where the messenger is in wide use.
bool OffersLineBanner(engine::Language system);

// Fetches the banner's switch file "/escape/LineControll.txt" from the web host
// (setting "webHost"), always over https, and waits for it without blocking; *on
// becomes true only for the body "1". Writes the outcome to the log. Meant for any
// layer that shows the banner: co_await it from a timed sequence the layer owns.
engine::Co CoFetchLineBannerSwitch(engine::World& world, std::shared_ptr<bool> on);

class ClearUIObj : public engine::Component {
    ESC_COMPONENT_TYPE(ClearUIObj)
public:
    static void Describe(engine::TypeBuilder<ClearUIObj>& t);

    void SetInitClearScreen();

protected:
    void OnCreate() override;

private:
    engine::Co CoDispLineBanner();

    engine::Ref<engine::Object> m_MyAdsBannerButton;
    engine::Ref<engine::Object> m_ClearButtonObj;
    engine::Ref<engine::Object> m_PelmoraBannerButton;
    engine::Ref<engine::Object> m_LineBannerButton;
    engine::CoroutineId m_LineBannerCo = 0;
};

class ClearObj : public engine::Component {
    ESC_COMPONENT_TYPE(ClearObj)
public:
    static void Describe(engine::TypeBuilder<ClearObj>& t);

    // Editor settings: the clear text, and its Arabic form.
    engine::Ref<engine::Object> m_TextObj;
    engine::Ref<engine::Object> m_ARTextObj;

protected:
    // The language may change on the title between two endings.
    void OnEnable() override;
};

class ClearButtonObj : public engine::Component {
    ESC_COMPONENT_TYPE(ClearButtonObj)
public:
    static void Describe(engine::TypeBuilder<ClearButtonObj>& t);

    void OnGoTitleButton();
    void OnReviewButton();

    // Busy from a tap until its punch has played (and, for the title button, until
    // the clear layer is shown again).
    bool m_OnButton = false;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    // Sound, punch of the button's picture, then the action.
    void Press(const engine::Ref<engine::Object>& image, void (ClearButtonObj::*action)());
    void GoTitle();
    void OpenReview();

    engine::Ref<engine::Object> m_TitleImage;
    engine::Ref<engine::Object> m_ReviewImage;
};

}  // namespace game
