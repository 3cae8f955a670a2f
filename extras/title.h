#pragma once
// The title layer: its layout by screen shape, the logo in the player's language,
// the menu row (with the consent button only where the consent form was shown),
// the start and continue pair with the switch between them, the title's buttons,
// the game layer's menu button, and the messenger banner that a remote switch
// file turns on for players whose device speaks Japanese, Chinese or Korean.
#include <glm/glm.hpp>
#include <string>

#include "engine/component.h"
#include "engine/locale.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

// ---- messenger banner -------------------------------------------------------

// Shows the banner with the one picture ("ImageCH", "ImageKR" or "ImageJPN") that
// fits the device's language.
void ShowLineBanner(engine::Object& banner, engine::Language system);
// The whole banner sequence, for a component to own: hides the banner, asks the web
// host for the switch file (only on devices offered the banner, see OffersLineBanner)
// and shows the banner when its body is exactly "1". The
// banner stays hidden after a failed request or any other body.
engine::Co CoDispLineBanner(engine::World& world, engine::Ref<engine::Object> banner);

// ---- the title layer --------------------------------------------------------

class TitleUIObj : public engine::Component {
    ESC_COMPONENT_TYPE(TitleUIObj)
public:
    static void Describe(engine::TypeBuilder<TitleUIObj>& t);

    void SetTitlePos();
    void SetLocalize();
    void SetTitleMunuButton();
    void DispLineBanner();

    engine::Ref<engine::Object> m_TitleObj;
    engine::Ref<engine::Object> m_TitleButtonObj;
    engine::Ref<engine::Object> m_TitleMenuButtonObj;
    engine::Ref<engine::Object> m_MyAdsBannerButtonObj;
    engine::Ref<engine::Object> m_TitlePelmoraBannerButtonObj;
    engine::Ref<engine::Object> m_LogoImageJPNObj;
    engine::Ref<engine::Object> m_LogoImageENGObj;
    engine::Ref<engine::Object> m_LineTitleObj;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    engine::Ref<engine::Object> FindPart(const char* path);

    engine::Ref<engine::Object> m_LanguageButtonObj;
    engine::Ref<engine::Object> m_HowToPlayButtonObj;
    engine::Ref<engine::Object> m_PrivacyPolicyButtonObj;
    engine::Ref<engine::Object> m_GDPRConsentFormButtonObj;
    engine::CoroutineId m_LineBannerCo = 0;
};

// The start and continue pair with the switch between them.
class TitleButtonObj : public engine::Component {
    ESC_COMPONENT_TYPE(TitleButtonObj)
public:
    static void Describe(engine::TypeBuilder<TitleButtonObj>& t);

    void OnMoveButton();

    engine::Ref<engine::Object> m_StartButtonObj;
    engine::Ref<engine::Object> m_LoadButtonObj;
    engine::Ref<engine::Object> m_MoveButtonObj;

protected:
    void OnCreate() override;
    // The saved-game flag is loaded at start-up and changes with every new game, so
    // the pair is chosen again at every activation.
    void OnEnable() override;
};

// ---- buttons ----------------------------------------------------------------

// A title button: ignores taps while its punch runs, plays its sound, punch-scales
// itself or its picture and acts when the punch completes.
class PunchedTitleButton : public engine::Component {
public:
    bool m_OnButton = false;

protected:
    struct Feel {
        bool punchChildImage;  // the child "Image" is punched, else the button itself
        float punch;
        const char* sound;
    };
    void Tap(const Feel& feel);
    // Runs when the punch completes, after the busy flag is cleared.
    virtual void Act() = 0;
};

class StartButton : public PunchedTitleButton {
    ESC_COMPONENT_TYPE(StartButton)
public:
    static void Describe(engine::TypeBuilder<StartButton>& t);
    void OnStartButton();

protected:
    void Act() override;
};

class LoadGameButton : public PunchedTitleButton {
    ESC_COMPONENT_TYPE(LoadGameButton)
public:
    static void Describe(engine::TypeBuilder<LoadGameButton>& t);
    void OnLoadGameButton();

protected:
    void Act() override;
};

class HowToPlayButton : public PunchedTitleButton {
    ESC_COMPONENT_TYPE(HowToPlayButton)
public:
    static void Describe(engine::TypeBuilder<HowToPlayButton>& t);
    void OnHowToPlayButton();

protected:
    void Act() override;
};

class LanguageButton : public PunchedTitleButton {
    ESC_COMPONENT_TYPE(LanguageButton)
public:
    static void Describe(engine::TypeBuilder<LanguageButton>& t);
    void OnLanguageButton();

protected:
    void Act() override;
};

// The game layer's menu button: opens the menu board at once, no animation.
class MenuButton : public engine::Component {
    ESC_COMPONENT_TYPE(MenuButton)
public:
    static void Describe(engine::TypeBuilder<MenuButton>& t);
    void OnMenuButton();

    bool m_OnButton = false;
};

}  // namespace game
