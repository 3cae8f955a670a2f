/*
 * Lays out the title layer for the screen's shape, language and saved game, and turns taps on its
 * buttons into messages for the sound and UI controllers. The title components look up their parts
 * once in OnCreate and apply the shared ApplicationController::State() again at each OnEnable, so
 * changes made while the title was hidden take effect when it returns. The start, continue,
 * how-to-play and language buttons go through PunchedTitleButton::Tap, which plays a sound, runs
 * the punch and then calls the button's own Act(). The messenger banner runs apart from this, as a
 * coroutine that waits for a fetched switch.
 */
#include "extras/title.h"

#include "core/button_feedback.h"
#include "core/clear_ui.h"
#include "core/ui_controller.h"

#include <functional>
#include <memory>
#include <optional>

#include "core/application_controller.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/web.h"

namespace game {

namespace {

// Accepts an empty reference, as Place does, so a part missing from the template is logged once at
// lookup and then skipped.
void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void Place(const engine::Ref<engine::Object>& obj, const glm::vec3& local) {
    if (obj) obj->SetLocalPosition(local);
}

// One check for both the pair's choice and the start button's action, so they never
// disagree about a stored value that is neither of the two.
bool HasSavedGame() { return ApplicationController::State().saveGameOn == Const::SaveGame::DATA_ARI; }

// Layout by screen shape: tall screens (9:19, 1:2) and all others.
struct TitlePlace {
    // A pointer to member lets one constant table serve whichever TitleUIObj applies it, through
    // this->*part.
    engine::Ref<engine::Object> TitleUIObj::*part;
    glm::vec3 tall;
    std::optional<glm::vec3> other;  // nullopt: left where the template puts it
};
// Positions are local to each part's parent. The logos are children of the Title part, so their
// offsets add to its own: at unit scale a tall screen puts them at 5 + 70 = 75, other shapes at 0
// + 33 = 33.
const TitlePlace kTitlePlaces[] = {
    {&TitleUIObj::m_TitleObj, {0, 5, 0}, glm::vec3{0, 0, 0}},
    {&TitleUIObj::m_TitleButtonObj, {0, -250, 0}, glm::vec3{0, -180, 0}},
    {&TitleUIObj::m_TitleMenuButtonObj, {0, -350, 0}, glm::vec3{0, -290, 0}},
    {&TitleUIObj::m_MyAdsBannerButtonObj, {0, 470, 0}, glm::vec3{0, 420, 0}},
    {&TitleUIObj::m_TitlePelmoraBannerButtonObj, {0, -500, 0}, glm::vec3{0, -420, 0}},
    // On the centre line on every shape: the logo picture is symmetric about its own
    // centre, so any x offset shows the title panel off centre.
    {&TitleUIObj::m_LogoImageJPNObj, {0, 70, 0}, glm::vec3{0, 33, 0}},
    {&TitleUIObj::m_LogoImageENGObj, {0, 70, 0}, glm::vec3{0, 33, 0}},
    {&TitleUIObj::m_LineTitleObj, {193, 371, 0}, std::nullopt},
};

// The menu row: four places with the consent button, three without it.
const glm::vec3 kLanguagePos4{-225, 0, 0}, kHowToPlayPos4{-75, 0, 0}, kPrivacyPos4{75, 0, 0}, kConsentPos4{225, 0, 0};
// Both rows are centred on x = 0: four buttons stand 150 apart from -225 to 225, three stand 200
// apart from -200 to 200, so hiding the consent button leaves no gap.
const glm::vec3 kLanguagePos3{-200, 0, 0}, kHowToPlayPos3{0, 0, 0}, kPrivacyPos3{200, 0, 0};

constexpr float kPunchDuration = 0.2f;

}  // namespace

// ---- messenger banner -------------------------------------------------------

void ShowLineBanner(engine::Object& banner, engine::Language system) {
    using engine::Language;
    banner.SetActive(true);
    // All pictures go off before one goes on, so a picture left on by the template or an earlier
    // call can't show beside the chosen one.
    const char* pictures[] = {"ImageJPN", "ImageKR", "ImageCH"};
    for (const char* name : pictures) {
        if (engine::Object* picture = banner.Find(name)) picture->SetActive(false);
    }
    // The Japanese picture is the fallback for every language other than Korean and the three
    // Chinese values.
    const char* shown = "ImageJPN";
    if (system == Language::Chinese || system == Language::ChineseSimplified ||
        system == Language::ChineseTraditional) {
        shown = "ImageCH";
    } else if (system == Language::Korean) {
        shown = "ImageKR";
    }
    if (engine::Object* picture = banner.Find(shown)) {
        picture->SetActive(true);
    } else {
        banner.world().log().Error(std::string("messenger banner ") + banner.Path() + " has no \"" + shown + "\"");
    }
}

// Hides the banner first, so it stays off during the wait, and also when the language isn't
// offered or the switch stays false. The language is the device's, not the game's own setting that
// SetLocalize uses. The banner is tested again after the wait because the object may have gone in
// the meantime.
engine::Co CoDispLineBanner(engine::World& world, engine::Ref<engine::Object> banner) {
    const engine::Language system = world.services().systemLanguage.language;
    if (banner) banner->SetActive(false);
    if (!OffersLineBanner(system)) co_return;
    auto on = std::make_shared<bool>(false);
    co_await CoFetchLineBannerSwitch(world, on);
    if (*on && banner) ShowLineBanner(*banner, system);
}

// ---- the title layer --------------------------------------------------------

void TitleUIObj::Describe(engine::TypeBuilder<TitleUIObj>& t) {
    t.Op("SetTitlePos", &TitleUIObj::SetTitlePos);
    t.Op("SetLocalize", &TitleUIObj::SetLocalize);
    t.Op("SetTitleMunuButton", &TitleUIObj::SetTitleMunuButton);
    t.Op("DispLineBanner", &TitleUIObj::DispLineBanner);
}

// Returns an empty reference after logging when the path isn't found; the layer then works on
// without that part.
engine::Ref<engine::Object> TitleUIObj::FindPart(const char* path) {
    engine::Object* found = object()->Find(path);
    if (!found) world().log().Error(std::string("TitleUIObj: the title layer has no \"") + path + "\"");
    return found;
}

void TitleUIObj::OnCreate() {
    m_TitleObj = FindPart("TitleUIDynamicCanvas/Title");
    m_TitleButtonObj = FindPart("TitleUIDynamicCanvas/TitleButtonObj");
    m_TitleMenuButtonObj = FindPart("TitleUIDynamicCanvas/TitleMenuButtonObj");
    m_MyAdsBannerButtonObj = FindPart("TitleUIStaticCanvas/MyAdsBannerButton");
    m_TitlePelmoraBannerButtonObj = FindPart("TitleUIStaticCanvas/PelmoraBannerButton");
    m_LogoImageJPNObj = FindPart("TitleUIDynamicCanvas/Title/LogoImageJPN");
    m_LogoImageENGObj = FindPart("TitleUIDynamicCanvas/Title/LogoImageENG");
    m_LineTitleObj = FindPart("TitleUIStaticCanvas/LineObj");
    m_LanguageButtonObj = FindPart("TitleUIDynamicCanvas/TitleMenuButtonObj/LanguageButton");
    m_HowToPlayButtonObj = FindPart("TitleUIDynamicCanvas/TitleMenuButtonObj/HowToPlayButton");
    m_PrivacyPolicyButtonObj = FindPart("TitleUIDynamicCanvas/TitleMenuButtonObj/PrivacyPolicyButton");
    m_GDPRConsentFormButtonObj = FindPart("TitleUIDynamicCanvas/TitleMenuButtonObj/GDPRConsentFormButton");
}

// The banner isn't started here; it has its own operation, DispLineBanner.
void TitleUIObj::OnEnable() {
    SetTitlePos();
    SetLocalize();
}

void TitleUIObj::SetTitlePos() {
    const GameState& s = ApplicationController::State();
    const bool tall = s.onAspect919 || s.onAspect12;
    for (const TitlePlace& p : kTitlePlaces) {
        if (tall) {
            Place(this->*p.part, p.tall);
        } else if (p.other) {
            Place(this->*p.part, *p.other);
        }
    }
    SetTitleMunuButton();
}

// Can be called alone to redo the row when onDispConsentForm changes. Without consent the hidden
// button isn't moved; it gets its place again on the next call that shows it.
void TitleUIObj::SetTitleMunuButton() {
    const bool consent = ApplicationController::State().onDispConsentForm;
    SetActive(m_GDPRConsentFormButtonObj, consent);
    if (consent) {
        Place(m_GDPRConsentFormButtonObj, kConsentPos4);
        Place(m_LanguageButtonObj, kLanguagePos4);
        Place(m_HowToPlayButtonObj, kHowToPlayPos4);
        Place(m_PrivacyPolicyButtonObj, kPrivacyPos4);
    } else {
        Place(m_LanguageButtonObj, kLanguagePos3);
        Place(m_HowToPlayButtonObj, kHowToPlayPos3);
        Place(m_PrivacyPolicyButtonObj, kPrivacyPos3);
    }
}

// Two logos cover all languages: anything other than JAPANESE shows the ENG one.
void TitleUIObj::SetLocalize() {
    const bool japanese = ApplicationController::State().language == Const::Language::JAPANESE;
    SetActive(m_LogoImageJPNObj, japanese);
    SetActive(m_LogoImageENGObj, !japanese);
}

void TitleUIObj::DispLineBanner() {
    // A title shown again asks afresh; the older answer must not decide the banner.
    if (m_LineBannerCo) StopCoroutine(m_LineBannerCo);
    m_LineBannerCo = StartCoroutine(CoDispLineBanner(world(), m_LineTitleObj));
}

// ---- start and continue -----------------------------------------------------

void TitleButtonObj::Describe(engine::TypeBuilder<TitleButtonObj>& t) {
    t.Op("OnMoveButton", &TitleButtonObj::OnMoveButton);
}

void TitleButtonObj::OnCreate() {
    auto find = [&](const char* name) {
        engine::Object* found = object()->Find(name);
        if (!found) world().log().Error(std::string("TitleButtonObj: no \"") + name + "\" under " + object()->Path());
        return engine::Ref<engine::Object>(found);
    };
    m_StartButtonObj = find("StartButton");
    m_LoadButtonObj = find("LoadButton");
    m_MoveButtonObj = find("MoveButtonObject");
}

// Puts the pair back to the stored state, undoing an earlier switch by OnMoveButton. With a saved
// game, continue and the switch show; without one, only start does.
void TitleButtonObj::OnEnable() {
    const bool saved = HasSavedGame();
    SetActive(m_StartButtonObj, !saved);
    SetActive(m_LoadButtonObj, saved);
    SetActive(m_MoveButtonObj, saved);
}

void TitleButtonObj::OnMoveButton() {
    SendToTag("AudioMixerController", "PlaySystemButtonTapSound");
    // The start button's own active flag is the toggle's memory. With continue showing it is
    // false, so start goes on and continue off; the next tap reverses that. The saved game isn't
    // touched.
    const bool startShowing = m_StartButtonObj && m_StartButtonObj->activeSelf();
    SetActive(m_StartButtonObj, !startShowing);
    SetActive(m_LoadButtonObj, startShowing);
}

// ---- buttons ----------------------------------------------------------------

void PunchedTitleButton::Tap(const Feel& feel) {
    // Taps are dropped from the first one until the punch ends, so one punch can't lead to two
    // actions.
    if (m_OnButton) return;
    m_OnButton = true;
    SendToTag("AudioMixerController", feel.sound);
    engine::Object* target = object();
    if (feel.punchChildImage) {
        if (engine::Object* image = object()->Find("Image")) {
            // The child picture is punched in place of the whole button; if it is missing, the
            // button itself is punched and the action still follows.
            target = image;
        } else {
            world().log().Error("title button " + object()->Path() + " has no \"Image\" to punch");
        }
    }
    PunchThen(
        *this, target, kPunchDuration,
        [this] {
            // Cleared before Act(), so the button is ready for its next showing even if the action
            // takes the title away. Nothing of this object is used after Act().
            m_OnButton = false;
            Act();
        },
        feel.punch);
}


void StartButton::Describe(engine::TypeBuilder<StartButton>& t) {
    t.Op("OnStartButton", &StartButton::OnStartButton);
}
// The values are whether to punch the "Image" child, the punch strength and the sound message.
// Start and continue punch themselves at 0.2; how-to-play and language punch their picture at 0.5.
void StartButton::OnStartButton() { Tap({false, 0.2f, "PlayTapSound"}); }

void StartButton::Act() {
    // With a saved game the player came through the switch: the confirmation board
    // decides whether the progress goes.
    if (HasSavedGame()) {
        SendToTag("UIController", "DispNewGameKakuninBoard");
        return;
    }
    // Reached only when the stored value isn't DATA_ARI, the same case in which OnEnable offers
    // start alone, so the wipe needs no question first.
    WipeAndStartNewGame(world());
}

void LoadGameButton::Describe(engine::TypeBuilder<LoadGameButton>& t) {
    t.Op("OnLoadGameButton", &LoadGameButton::OnLoadGameButton);
}
void LoadGameButton::OnLoadGameButton() { Tap({false, 0.2f, "PlayTapSound"}); }
void LoadGameButton::Act() { SendToTag("UIController", "StartLoadGame"); }

void HowToPlayButton::Describe(engine::TypeBuilder<HowToPlayButton>& t) {
    t.Op("OnHowToPlayButton", &HowToPlayButton::OnHowToPlayButton);
}
void HowToPlayButton::OnHowToPlayButton() { Tap({true, 0.5f, "PlayTapSound"}); }
void HowToPlayButton::Act() { SendToTag("UIController", "DispHowToPlayBoard"); }

void LanguageButton::Describe(engine::TypeBuilder<LanguageButton>& t) {
    t.Op("OnLanguageButton", &LanguageButton::OnLanguageButton);
}
void LanguageButton::OnLanguageButton() { Tap({true, 0.5f, "PlayTapSound"}); }
void LanguageButton::Act() { SendToTag("UIController", "DispLanguageBoard"); }

void MenuButton::Describe(engine::TypeBuilder<MenuButton>& t) { t.Op("OnMenuButton", &MenuButton::OnMenuButton); }

// Doesn't use Tap: there is no punch to wait for, so the board is requested within the same call
// and the flag only blocks re-entry while the message is being sent. Under onMoveLock the tap is
// ignored without a sound.
void MenuButton::OnMenuButton() {
    if (ApplicationController::State().onMoveLock || m_OnButton) return;
    SendToTag("AudioMixerController", "PlaySystemButtonTapSound");
    m_OnButton = true;
    SendToTag("UIController", "DispMenuBoard");
    m_OnButton = false;
}

// A new component in this group needs its own line here; PunchedTitleButton has none, being just
// the shared base of the punched buttons.
ESC_REGISTER_COMPONENT(TitleUIObj)
ESC_REGISTER_COMPONENT(TitleButtonObj)
ESC_REGISTER_COMPONENT(StartButton)
ESC_REGISTER_COMPONENT(LoadGameButton)
ESC_REGISTER_COMPONENT(HowToPlayButton)
ESC_REGISTER_COMPONENT(LanguageButton)
ESC_REGISTER_COMPONENT(MenuButton)

}  // namespace game
