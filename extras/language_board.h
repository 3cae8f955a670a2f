#pragma once
// The language board: twelve language buttons, the current one marked. A tap
// switches the texts, the title logo and the stored language at once.
#include <string>

#include "core/const.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace game {

class LanguageBoard : public engine::Component {
    ESC_COMPONENT_TYPE(LanguageBoard)
public:
    static void Describe(engine::TypeBuilder<LanguageBoard>& t);

    void DispCheck();
    void SetAllUnCheckedSprite();
    void ChangeLanguage(int language);
    void PlayTapSound();
    void SaveLanguage();
    void OnCloseButton();
    // The twelve buttons' handlers (OnEnglishButton, OnJapaneseButton, ...).
    template <int Language>
    void OnLanguageButton() {
        SelectLanguage(Language);
    }

    engine::Ref<engine::Image> m_EnglishButtonImage;
    engine::Ref<engine::Image> m_JapaneseButtonImage;
    engine::Ref<engine::Image> m_CSButtonImage;
    engine::Ref<engine::Image> m_CTButtonImage;
    engine::Ref<engine::Image> m_SpanishButtonImage;
    engine::Ref<engine::Image> m_FrenchButtonImage;
    engine::Ref<engine::Image> m_GermanButtonImage;
    engine::Ref<engine::Image> m_RussianButtonImage;
    engine::Ref<engine::Image> m_PortugueseButtonImage;
    engine::Ref<engine::Image> m_ItalianButtonImage;
    engine::Ref<engine::Image> m_KoreanButtonImage;
    engine::Ref<engine::Image> m_ArabicButtonImage;
    std::string m_CheckedSprite;
    std::string m_UnCheckedSprite;
    engine::Ref<engine::Object> m_CloseImageObj;
    bool m_OnButton = false;

protected:
    void OnCreate() override;

private:
    void SelectLanguage(int language);
    engine::Image* ButtonImage(int language) const;
};

}  // namespace game
