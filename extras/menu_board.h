#pragma once
// The in-game menu, the new-game confirmation and the credits board: small boards of
// the board layer that the user-interface controller creates and that destroy
// themselves.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace game {

class MenuBoard : public engine::Component {
    ESC_COMPONENT_TYPE(MenuBoard)
public:
    static void Describe(engine::TypeBuilder<MenuBoard>& t);

    // The settings name of the privacy-policy page's address.
    static constexpr const char* kPrivacyPolicyUrlSetting = "privacyPolicyUrl";

    // "Ver.1.0.2 (7)" for version 102 and build 7. A version of fewer than three digits
    // is read as if padded with leading zeros.
    static std::string VersionText(int versionNo, int buildNo);

    void OnGoTitleButton();
    void OnSoundButton();
    void OnHowToPlayButton();
    void OnLanguageButton();
    void OnPrivacyPolicyButton();
    void OnSpecialThanksButton();
    void OnTestSkipButton();
    void OnCloseButton();
    void DestroyBoard();

    engine::Ref<engine::Object> m_CloseImageObj;
    engine::Ref<engine::Text> m_VersionText;
    engine::Ref<engine::Object> m_GrpDebugButtonObj;
    bool m_OnButton = false;

protected:
    void OnCreate() override;

private:
    // Every board the menu leads to replaces it.
    void OpenInstead(const char* message);
};

class NewGameKakuninBoard : public engine::Component {
    ESC_COMPONENT_TYPE(NewGameKakuninBoard)
public:
    static void Describe(engine::TypeBuilder<NewGameKakuninBoard>& t);

    void OnCheckButton();
    void OnCloseButton();

    engine::Ref<engine::Object> m_CheckButtonObj;
    engine::Ref<engine::Object> m_CloseButtonObj;
    bool m_OnButton = false;
};

class SpecialThanksBoard : public engine::Component {
    ESC_COMPONENT_TYPE(SpecialThanksBoard)
public:
    static void Describe(engine::TypeBuilder<SpecialThanksBoard>& t);

    void OnCloseButton();

    bool m_OnButton = false;
};

}  // namespace game
