/*
 * Lets the player pick a language and shows the current choice by swapping button pictures. One
 * table ties each language to its handler name and picture field, and registration, marking and
 * lookup all work from it. A tap goes through SelectLanguage to ChangeLanguage, which updates the
 * shared application state, stores it, redraws the marks and notifies the title objects; the
 * locale service is switched last. The marks are derived from the application state, not from a
 * copy kept on the board.
 */
#include "extras/language_board.h"

#include "core/application_controller.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"
#include "core/button_feedback.h"

namespace game {

namespace {

namespace L = Const::Language;

// Each language's button: its handler and its picture.
struct LanguageButton {
    int language;
    const char* handler;
    const char* imageField;
    // Pointer to member, so the one constant table can reach the picture of whichever board
    // instance it is applied to.
    engine::Ref<engine::Image> LanguageBoard::*image;
};

// Must stay constexpr, as its language values are used as template arguments below. A new language
// needs a row here and a matching picture field in the class.
constexpr LanguageButton kButtons[] = {
    {L::ENGLISH, "OnEnglishButton", "m_EnglishButtonImage", &LanguageBoard::m_EnglishButtonImage},
    {L::JAPANESE, "OnJapaneseButton", "m_JapaneseButtonImage", &LanguageBoard::m_JapaneseButtonImage},
    {L::CHINESE_SIMPLIFIED, "OnCSButton", "m_CSButtonImage", &LanguageBoard::m_CSButtonImage},
    {L::CHINESE_TRADITIONAL, "OnCTButton", "m_CTButtonImage", &LanguageBoard::m_CTButtonImage},
    {L::KOREAN, "OnKoreanButton", "m_KoreanButtonImage", &LanguageBoard::m_KoreanButtonImage},
    {L::SPANISH, "OnSpanishButton", "m_SpanishButtonImage", &LanguageBoard::m_SpanishButtonImage},
    {L::GERMAN, "OnGermanButton", "m_GermanButtonImage", &LanguageBoard::m_GermanButtonImage},
    {L::FRENCH, "OnFrenchButton", "m_FrenchButtonImage", &LanguageBoard::m_FrenchButtonImage},
    {L::RUSSIAN, "OnRussianButton", "m_RussianButtonImage", &LanguageBoard::m_RussianButtonImage},
    {L::ITALIAN, "OnItalianButton", "m_ItalianButtonImage", &LanguageBoard::m_ItalianButtonImage},
    {L::PORTUGUESE, "OnPortugueseButton", "m_PortugueseButtonImage", &LanguageBoard::m_PortugueseButtonImage},
    {L::ARABIC, "OnArabicButton", "m_ArabicButtonImage", &LanguageBoard::m_ArabicButtonImage},
};

// Language numbers are taken to run from 0 up to, but not including, COUNT.
bool IsKnownLanguage(int language) { return language >= 0 && language < L::COUNT; }

// OnLanguageButton takes its language as a template argument, which an ordinary loop variable
// cannot supply. The index pack makes each table position a compile-time constant, and the fold
// registers one handler per row.
template <std::size_t... I>
void DescribeButtons(engine::TypeBuilder<LanguageBoard>& t, std::index_sequence<I...>) {
    (t.Op(kButtons[I].handler, &LanguageBoard::OnLanguageButton<kButtons[I].language>), ...);
}

}  // namespace

void LanguageBoard::Describe(engine::TypeBuilder<LanguageBoard>& t) {
    for (const LanguageButton& b : kButtons) t.Field(b.imageField, b.image);
    t.Field("m_CheckedSprite", &LanguageBoard::m_CheckedSprite);
    t.Field("m_UnCheckedSprite", &LanguageBoard::m_UnCheckedSprite);
    t.Field("m_CloseImageObj", &LanguageBoard::m_CloseImageObj);
    DescribeButtons(t, std::make_index_sequence<std::size(kButtons)>{});
    t.Op("DispCheck", &LanguageBoard::DispCheck);
    t.Op("SetAllUnCheckedSprite", &LanguageBoard::SetAllUnCheckedSprite);
    t.Op("ChangeLanguage", &LanguageBoard::ChangeLanguage);
    t.Op("PlayTapSound", &LanguageBoard::PlayTapSound);
    t.Op("SaveLanguage", &LanguageBoard::SaveLanguage);
    t.Op("OnCloseButton", &LanguageBoard::OnCloseButton);
}

void LanguageBoard::OnCreate() { DispCheck(); }

// Gives null both for a language without a row and for a picture reference that is empty, so
// callers test the result.
engine::Image* LanguageBoard::ButtonImage(int language) const {
    for (const LanguageButton& b : kButtons) {
        if (b.language == language) return (this->*b.image).get();
    }
    return nullptr;
}

void LanguageBoard::SetAllUnCheckedSprite() {
    for (const LanguageButton& b : kButtons) {
        if (engine::Image* image = (this->*b.image).get()) image->SetSprite(m_UnCheckedSprite);
    }
}

// Clearing all marks first leaves at most one button checked. An unknown stored language is shown
// as English, but the state itself is not altered.
void LanguageBoard::DispCheck() {
    SetAllUnCheckedSprite();
    int language = ApplicationController::State().language;
    if (!IsKnownLanguage(language)) language = L::ENGLISH;
    if (engine::Image* image = ButtonImage(language)) image->SetSprite(m_CheckedSprite);
}

void LanguageBoard::PlayTapSound() { PlaySystemButtonTapSound(*this); }

void LanguageBoard::SaveLanguage() {
    if (auto& store = world().services().store) {
        store->SetInt(Const::PlayerPrefsKey::Language, ApplicationController::State().language);
        store->Save();
    }
}

// The state must be written before SaveLanguage and DispCheck, since both read the language from
// there. An unknown number is refused before anything changes, sound included.
void LanguageBoard::ChangeLanguage(int language) {
    if (!IsKnownLanguage(language)) {
        world().log().Error("LanguageBoard: no language " + std::to_string(language) + "; ignored");
        return;
    }
    PlayTapSound();
    ApplicationController::State().language = language;
    SaveLanguage();
    DispCheck();
    world().SendToAllWithTag("TitleLocalize", "SetLocalize");
}

void LanguageBoard::SelectLanguage(int language) {
    ChangeLanguage(language);
    if (auto& locale = world().services().locale) locale->SetCurrentLanguage(ApplicationController::LanguageCode(language));
}

// The lock makes repeated taps during the punch harmless; it stays set because the callback
// destroys the board's object.
void LanguageBoard::OnCloseButton() {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, m_CloseImageObj.get(), kQuickPunchTime, [this] { world().Destroy(object()); });
}

ESC_REGISTER_COMPONENT(LanguageBoard)

}  // namespace game
