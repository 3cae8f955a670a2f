/*
 * Runs three small boards that act on one accepted tap and then remove themselves. Most menu
 * choices become a message to the object tagged UIController, after which the menu is destroyed at
 * once. The close buttons and the new-game confirmation wait for a punch animation first. Each
 * board has an m_OnButton latch that is set on the first accepted tap and not cleared here, so
 * later taps do nothing while the board still exists. The privacy-policy button neither reads nor
 * sets it.
 */
#include "extras/menu_board.h"

#include "extras/links.h"

#include <cstdlib>

#include "core/application_controller.h"
#include "core/ui_controller.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/world.h"
#include "core/button_feedback.h"

namespace game {

// ---- MenuBoard -------------------------------------------------------------------

void MenuBoard::Describe(engine::TypeBuilder<MenuBoard>& t) {
    t.Field("m_CloseImageObj", &MenuBoard::m_CloseImageObj);
    t.Field("m_VersionText", &MenuBoard::m_VersionText);
    t.Field("m_GrpDebugButtonObj", &MenuBoard::m_GrpDebugButtonObj);
    t.Op("OnGoTitleButton", &MenuBoard::OnGoTitleButton);
    t.Op("OnSoundButton", &MenuBoard::OnSoundButton);
    t.Op("OnHowToPlayButton", &MenuBoard::OnHowToPlayButton);
    t.Op("OnLanguageButton", &MenuBoard::OnLanguageButton);
    t.Op("OnPrivacyPolicyButton", &MenuBoard::OnPrivacyPolicyButton);
    t.Op("OnSpecialThanksButton", &MenuBoard::OnSpecialThanksButton);
    t.Op("OnTestSkipButton", &MenuBoard::OnTestSkipButton);
    t.Op("OnCloseButton", &MenuBoard::OnCloseButton);
    t.Op("DestroyBoard", &MenuBoard::DestroyBoard);
}

// The sign is dropped, and widening to long long first keeps the absolute value representable even
// for the smallest int. Version 7 is padded to "007" and gives "Ver.0.0.7"; the padding also
// ensures that the three index reads below find a digit.
std::string MenuBoard::VersionText(int versionNo, int buildNo) {
    std::string digits = std::to_string(std::abs(static_cast<long long>(versionNo)));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string text = "Ver.";
    text += digits[0];
    text += '.';
    text += digits[1];
    text += '.';
    text += digits[2];
    return text + " (" + std::to_string(buildNo) + ")";
}

void MenuBoard::OnCreate() {
    const GameState& s = ApplicationController::State();
    if (m_VersionText) {
        m_VersionText->SetText(VersionText(s.versionNo, s.buildNo));
    } else {
        world().log().Error("MenuBoard: no version text");
    }
    // The developer group and the credits button appear in opposite modes. A missing group is
    // passed over without an error line, unlike the version text and the credits button.
    if (m_GrpDebugButtonObj) m_GrpDebugButtonObj->SetActive(s.onDebugMode);
    if (engine::Object* credits = object()->Find("SpecialThanksButton")) {
        credits->SetActive(!s.onDebugMode);
    } else {
        world().log().Error("MenuBoard: no \"SpecialThanksButton\"");
    }
}

// Shared path of the five buttons that swap the menu for something else. The latch is set before
// the message goes out, and the destroy call comes last so that no member is used after it.
void MenuBoard::OpenInstead(const char* message) {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    SendToTag("UIController", message);
    DestroyBoard();
}

void MenuBoard::OnGoTitleButton() { OpenInstead("DispTitleFromMenu"); }
void MenuBoard::OnSoundButton() { OpenInstead("DispSoundBoard"); }
void MenuBoard::OnHowToPlayButton() { OpenInstead("DispHowToPlayBoard"); }
void MenuBoard::OnLanguageButton() { OpenInstead("DispLanguageBoard"); }
void MenuBoard::OnSpecialThanksButton() { OpenInstead("DispSpecialThanksBoard"); }

void MenuBoard::OnPrivacyPolicyButton() {
    // Leaves the menu open and may be tapped again.
    OpenSettingUrl(*this, kPrivacyPolicyUrlSetting);
}

void MenuBoard::OnTestSkipButton() {
    // Silent, like the rest of the developer group, but a tap on another button in the
    // same frame must not open a second board.
    if (m_OnButton) return;
    m_OnButton = true;
    SendToTag("UIController", "DispTestSkipBoard");
    DestroyBoard();
}

void MenuBoard::OnCloseButton() {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    // Destruction waits for the punch's callback, so the image still exists while it is animated.
    // The latch set above keeps the other latched buttons quiet meanwhile.
    PunchThen(*this, m_CloseImageObj.get(), kPunchTime, [this] { DestroyBoard(); });
}

void MenuBoard::DestroyBoard() { world().Destroy(object()); }

ESC_REGISTER_COMPONENT(MenuBoard)

// ---- NewGameKakuninBoard -------------------------------------------------------------

void NewGameKakuninBoard::Describe(engine::TypeBuilder<NewGameKakuninBoard>& t) {
    t.Field("m_CheckButtonObj", &NewGameKakuninBoard::m_CheckButtonObj);
    t.Field("m_CloseButtonObj", &NewGameKakuninBoard::m_CloseButtonObj);
    t.Op("OnCheckButton", &NewGameKakuninBoard::OnCheckButton);
    t.Op("OnCloseButton", &NewGameKakuninBoard::OnCloseButton);
}

// Check and close share one latch: once the player has confirmed, a tap on close during the punch
// cannot cancel, and the other way round.
void NewGameKakuninBoard::OnCheckButton() {
    if (m_OnButton) return;
    SendToTag("AudioMixerController", "PlayTapSound");
    m_OnButton = true;
    PunchThen(*this, m_CheckButtonObj.get(), kPunchTime, [this] {
        // The photo note's pictures belong to the old game too. The wipe leaves them
        // alone, so their order against it does not matter.
        SendToTag("ScreenShotController", "AllDeleteFile");
        // Wipe, mark a game as started and start it: the same as the title's start.
        WipeAndStartNewGame(world());
        world().Destroy(object());
    });
}

void NewGameKakuninBoard::OnCloseButton() {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, m_CloseButtonObj.get(), kPunchTime, [this] { world().Destroy(object()); });
}

ESC_REGISTER_COMPONENT(NewGameKakuninBoard)

// ---- SpecialThanksBoard --------------------------------------------------------------

void SpecialThanksBoard::Describe(engine::TypeBuilder<SpecialThanksBoard>& t) {
    t.Op("OnCloseButton", &SpecialThanksBoard::OnCloseButton);
}

void SpecialThanksBoard::OnCloseButton() {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    // This board has no field for its close image, so the picture is looked up by its path under
    // the board at the accepted tap.
    PunchThen(*this, object()->Find("CloseButton/CloseImage"), kPunchTime, [this] { world().Destroy(object()); });
}

ESC_REGISTER_COMPONENT(SpecialThanksBoard)

}  // namespace game
