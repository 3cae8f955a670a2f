/*
 * Runs a board of five pages and the small animated demonstrations shown on them. The board keeps
 * the current page as an index into a table of page objects; an arrow tap hides one object and
 * shows its neighbour. Showing a page triggers its OnEnable, which places the page mark on 3:4
 * screens and then hands over to the page's own OnPageEnable, where the text is positioned and any
 * animation starts over. Demonstration pages supply only a list of steps and a reset routine;
 * their shared base turns these into one looping sequence, built once and then restarted or paused
 * as the page comes and goes.
 */
#include "extras/how_to_play.h"

#include <string>

#include "core/application_controller.h"
#include "engine/world.h"
#include "core/button_feedback.h"

namespace game {

namespace {

namespace L = Const::Language;

// On 3:4 screens the arrows and the close button sit in one row under the page.
const glm::vec3 kLeftArrow34{-310.0f, -340.0f, 0.0f};
const glm::vec3 kRightArrow34{310.0f, -340.0f, 0.0f};
const glm::vec3 kCloseButton34{0.0f, -340.0f, 0.0f};
const glm::vec3 kPageMark34{-340.0f, 390.0f, 0.0f};
// One height serves the texts of all pages; only x varies with page and language.
constexpr float kTextY = 160.0f;
// Time between two swaps of the tap picture, so a full on and off cycle takes 1.4 seconds.
constexpr float kBlinkSeconds = 0.7f;

// Skips an empty reference, so an object left unassigned is passed over without stopping the
// caller.
void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

void Place(const engine::Ref<engine::Object>& obj, const glm::vec3& p) {
    if (obj) obj->SetLocalPosition(p);
}

// Columns of the text placement: the two Chinese scripts share one, the last holds
// English and anything unknown.
enum Column { JA, ZH, ES, FR, DE, RU, PT, IT, KO, AR, OTHER, COLUMN_COUNT };

// Maps a language to its column in kTextX. The enumerators' order must match the order of the
// numbers in each row, and the default case keeps the index inside the table for any value.
Column ColumnOf(int language) {
    switch (language) {
        case L::JAPANESE: return JA;
        case L::CHINESE_SIMPLIFIED:
        case L::CHINESE_TRADITIONAL: return ZH;
        case L::SPANISH: return ES;
        case L::FRENCH: return FR;
        case L::GERMAN: return DE;
        case L::RUSSIAN: return RU;
        case L::PORTUGUESE: return PT;
        case L::ITALIAN: return IT;
        case L::KOREAN: return KO;
        case L::ARABIC: return AR;
        default: return OTHER;
    }
}

// The text's local x by page (rows) and column; the texts differ in length by language.
constexpr float kTextX[HowToPlayBoard::kPageCount][COLUMN_COUNT] = {
    //  ja   zh   es   fr   de   ru   pt   it   ko   ar  other
    {68, 86, 122, 101, 128, 103, 137, 133, 37, 209, 115},
    {97, 140, 125, 46, 90, 83, 120, 94, 134, 129, 109},
    {77, 94, 90, 57, 39, 77, 107, 59, 111, 163, 39},
    {23, 122, 52, 33, 22, 50, 73, 26, 138, 204, 128},
    {82, 82, 35, 26, 98, 116, 68, 82, 117, 124, 57},
};

}  // namespace

// ---- HowToPlayBoard --------------------------------------------------------------

void HowToPlayBoard::Describe(engine::TypeBuilder<HowToPlayBoard>& t) {
    t.Field("m_Page1Obj", &HowToPlayBoard::m_Page1Obj);
    t.Field("m_Page2Obj", &HowToPlayBoard::m_Page2Obj);
    t.Field("m_Page3Obj", &HowToPlayBoard::m_Page3Obj);
    t.Field("m_Page4Obj", &HowToPlayBoard::m_Page4Obj);
    t.Field("m_Page5Obj", &HowToPlayBoard::m_Page5Obj);
    t.Field("m_LeftButtonObj", &HowToPlayBoard::m_LeftButtonObj);
    t.Field("m_RightButtonObj", &HowToPlayBoard::m_RightButtonObj);
    t.Field("m_CloseButtonObj", &HowToPlayBoard::m_CloseButtonObj);
    t.Field("m_LeftButtonImageObj", &HowToPlayBoard::m_LeftButtonImageObj);
    t.Field("m_RightButtonImageObj", &HowToPlayBoard::m_RightButtonImageObj);
    t.Field("m_CloseImageObj", &HowToPlayBoard::m_CloseImageObj);
    t.Op("OnLeftButton", &HowToPlayBoard::OnLeftButton);
    t.Op("OnRightButton", &HowToPlayBoard::OnRightButton);
    t.Op("OnCloseButton", &HowToPlayBoard::OnCloseButton);
}

// Moves the controls for 3:4 screens and fills the page table. Nothing here activates a page:
// index 0 assumes m_Page1Obj is the one already showing, since the first turn hides that entry.
void HowToPlayBoard::OnStart() {
    if (ApplicationController::State().onAspect34) {
        Place(m_LeftButtonObj, kLeftArrow34);
        Place(m_RightButtonObj, kRightArrow34);
        Place(m_CloseButtonObj, kCloseButton34);
    }
    m_PageNo = 0;
    // The order of this list is the order in which the arrows walk through the pages.
    m_PageObjTable = {m_Page1Obj, m_Page2Obj, m_Page3Obj, m_Page4Obj, m_Page5Obj};
}

void HowToPlayBoard::OnLeftButton() { TurnPage(m_LeftButtonImageObj.get(), -1); }
void HowToPlayBoard::OnRightButton() { TurnPage(m_RightButtonImageObj.get(), +1); }

// Shared by both arrows, which differ only in the picture punched and the sign of the step. The
// swap waits in the callback, and m_OnButton makes further arrow or close taps do nothing until it
// has run.
void HowToPlayBoard::TurnPage(engine::Object* picture, int step) {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, picture, kQuickPunchTime, [this, step] {
        // Must come before m_PageNo changes, as the index still names the page on show.
        SetActive(m_PageObjTable[static_cast<std::size_t>(m_PageNo)], false);
        // Adding kPageCount first keeps the left step from going negative, because % in C++ keeps
        // the sign of its left operand. From page index 0, left gives (0 - 1 + 5) % 5 = 4; from
        // index 4, right gives (4 + 1 + 5) % 5 = 0.
        m_PageNo = (m_PageNo + step + kPageCount) % kPageCount;
        SetActive(m_PageObjTable[static_cast<std::size_t>(m_PageNo)], true);
        m_OnButton = false;
    });
}

// Takes the same lock as the arrows, so closing cannot start while a page turn is pending. The
// lock is not released here, because the callback destroys the board's object.
void HowToPlayBoard::OnCloseButton() {
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, m_CloseImageObj.get(), kPunchTime, [this] { world().Destroy(object()); });
}

ESC_REGISTER_COMPONENT(HowToPlayBoard)

// ---- HowToPlayPage ---------------------------------------------------------------

void HowToPlayPage::Describe(engine::TypeBuilder<HowToPlayPage>& t) {
    t.Field("m_PageMarkObj", &HowToPlayPage::m_PageMarkObj);
    t.Op("SetTextPos", &HowToPlayPage::SetTextPos);
}

// Pages count from 1 but rows from 0: page 2 in French reads row 1, column FR, and gives 46. A
// page outside 1 to 5 gives 0 and never indexes the table, while an unknown language still gets
// the OTHER column.
float HowToPlayPage::TextX(int page, int language) {
    if (page < 1 || page > HowToPlayBoard::kPageCount) return 0.0f;
    return kTextX[page - 1][ColumnOf(language)];
}

// The page mark is moved only on 3:4 screens; elsewhere it stays where it was laid out.
// OnPageEnable comes last, as the hook through which each page adds its own start.
void HowToPlayPage::OnEnable() {
    if (ApplicationController::State().onAspect34) Place(m_PageMarkObj, kPageMark34);
    OnPageEnable();
}

// Looks the text up by its path below this object at each call and reads the current language
// then, so a language changed while the page was hidden takes effect at the next showing. If the
// child is missing, the error is logged and nothing moves.
void HowToPlayPage::SetTextPos() {
    engine::Object* text = object()->Find("LocalizeObj/Text");
    if (!text) {
        world().log().Error("HowToPlayPage" + std::to_string(PageNumber()) + ": no \"LocalizeObj/Text\"");
        return;
    }
    text->SetLocalPosition({TextX(PageNumber(), ApplicationController::State().language), kTextY, 0.0f});
}

// ---- HowToPlayPage1: the blinking tap mark ---------------------------------------------

void HowToPlayPage1::Describe(engine::TypeBuilder<HowToPlayPage1>& t) {
    t.Base<HowToPlayPage>();
    t.Field("m_TapImage", &HowToPlayPage1::m_TapImage);
    t.Field("m_TapSprite", &HowToPlayPage1::m_TapSprite);
    t.Field("m_TapOffSprite", &HowToPlayPage1::m_TapOffSprite);
}

// Starts from the off picture with a fresh timer, so the first swap comes a full interval after
// the page appears, whatever state it was hidden in.
void HowToPlayPage1::OnPageEnable() {
    m_Timer = 0.0f;
    if (m_TapImage) m_TapImage->SetSprite(m_TapOffSprite);
    m_OnTap = false;
    SetTextPos();
}

// Swaps the picture once the interval has passed. The timer goes back to zero rather than keeping
// the excess, so a long frame causes one swap, not several.
void HowToPlayPage1::OnUpdate() {
    m_Timer += world().deltaTime();
    if (m_Timer < kBlinkSeconds) return;
    // m_OnTap still describes the picture now showing, so the opposite one is chosen; the flag is
    // flipped afterwards to match.
    if (m_TapImage) m_TapImage->SetSprite(m_OnTap ? m_TapOffSprite : m_TapSprite);
    m_Timer = 0.0f;
    m_OnTap = !m_OnTap;
}

ESC_REGISTER_COMPONENT(HowToPlayPage1)

// ---- HowToPlayDemoPage: pages 2 to 4 ----------------------------------------------------

void HowToPlayDemoPage::Describe(engine::TypeBuilder<HowToPlayDemoPage>& t) {
    t.Base<HowToPlayPage>();
    t.Field("m_TapImageObj", &HowToPlayDemoPage::m_TapImageObj);
    t.Op("AnimationInitProc", &HowToPlayDemoPage::AnimationInitProc);
}

// Turns the page's Steps() into one timeline, a single time. Each step becomes an optional wait, a
// glide and then a callback, so a step's action runs when the mark arrives. Without a tap mark
// there is nothing to move, and no sequence is created.
void HowToPlayDemoPage::OnCreate() {
    engine::Object* mark = m_TapImageObj.get();
    if (!mark) {
        world().log().Error("HowToPlayPage" + std::to_string(PageNumber()) + ": no tap mark; no demonstration");
        return;
    }
    auto& tweens = world().tweens();
    sequence = tweens.CreateSequence();
    for (Step& step : Steps()) {
        if (step.delay > 0.0f) sequence.AppendInterval(step.delay);
        // An xOnly step leaves the mark's y and z as the previous step left them.
        sequence.Append(step.xOnly ? tweens.LocalMoveX(mark, step.to.x, step.duration)
                                   : tweens.LocalMove(mark, step.to, step.duration));
        sequence.AppendCallback(std::move(step.action));
    }
    // The last step puts the pictures back; looping the whole timeline then starts
    // again with the first delay.
    sequence.SetLoops(-1).Pause();
}

void HowToPlayDemoPage::OnPageEnable() {
    // The page may have been hidden halfway, with some actions already run. Rewinding restores
    // what the tweens moved but not what the callbacks switched, so the pictures are reset here.
    AnimationInitProc();
    // Rewinding writes the start values back, the first step's last: the tap mark
    // ends where AnimationInitProc put it.
    sequence.Restart();
    // This override replaces the base's OnPageEnable, so it has to place the text itself.
    SetTextPos();
}

// Paused, not killed, because OnCreate builds the sequence once and the next showing restarts it.
void HowToPlayDemoPage::OnDisable() { sequence.Pause(); }

// The sequence's callbacks point at this page; the tweens alone would only stop
// with the tap mark.
void HowToPlayDemoPage::OnDestroyed() { sequence.Kill(); }

// ---- HowToPlayPage2: tap to move ------------------------------------------------------

void HowToPlayPage2::Describe(engine::TypeBuilder<HowToPlayPage2>& t) {
    t.Base<HowToPlayDemoPage>();
    t.Field("m_SelectImageObj", &HowToPlayPage2::m_SelectImageObj);
    t.Field("m_DoorObj", &HowToPlayPage2::m_DoorObj);
    t.Field("m_OpenDoorObj", &HowToPlayPage2::m_OpenDoorObj);
}

// Runs both when the page is shown and as the last step's action, so it must undo everything the
// steps switch.
void HowToPlayPage2::AnimationInitProc() {
    Place(m_TapImageObj, {0.0f, -70.0f, 0.0f});
    SetActive(m_SelectImageObj, false);
    SetActive(m_DoorObj, true);
    SetActive(m_OpenDoorObj, false);
}

// The selection appears at 1.0 + 1.5 = 2.5 seconds and the door opens at 4.0. The last step glides
// to where the mark already is, which holds the open door for 2 seconds before the reset at 6.0.
std::vector<HowToPlayDemoPage::Step> HowToPlayPage2::Steps() {
    return {
        {1.0f, {-16.0f, -275.0f, 0.0f}, 1.5f, [this] { SetActive(m_SelectImageObj, true); }},
        {0.0f, {0.0f, -70.0f, 0.0f}, 1.5f,
         [this] {
             SetActive(m_DoorObj, false);
             SetActive(m_OpenDoorObj, true);
         }},
        {0.0f, {0.0f, -70.0f, 0.0f}, 2.0f, [this] { AnimationInitProc(); }},
    };
}

ESC_REGISTER_COMPONENT(HowToPlayPage2)

// ---- HowToPlayPage3: select and enlarge an item ------------------------------------------

void HowToPlayPage3::Describe(engine::TypeBuilder<HowToPlayPage3>& t) {
    t.Base<HowToPlayDemoPage>();
    t.Field("m_SelectImageObj", &HowToPlayPage3::m_SelectImageObj);
    t.Field("m_ScaleUpObj", &HowToPlayPage3::m_ScaleUpObj);
}

void HowToPlayPage3::AnimationInitProc() {
    Place(m_TapImageObj, {0.0f, -70.0f, 0.0f});
    SetActive(m_SelectImageObj, false);
    SetActive(m_ScaleUpObj, false);
}

std::vector<HowToPlayDemoPage::Step> HowToPlayPage3::Steps() {
    // All three steps aim here, so only the first moves the mark; the other two serve as timed
    // holds, enlarging at 4.0 seconds and resetting at 6.0.
    const glm::vec3 item{-16.0f, -275.0f, 0.0f};
    return {
        {1.0f, item, 1.5f, [this] { SetActive(m_SelectImageObj, true); }},
        {0.0f, item, 1.5f, [this] { SetActive(m_ScaleUpObj, true); }},
        {0.0f, item, 2.0f, [this] { AnimationInitProc(); }},
    };
}

ESC_REGISTER_COMPONENT(HowToPlayPage3)

// ---- HowToPlayPage4: join two items ------------------------------------------------------

void HowToPlayPage4::Describe(engine::TypeBuilder<HowToPlayPage4>& t) {
    t.Base<HowToPlayDemoPage>();
    t.Field("m_SelectImage1Obj", &HowToPlayPage4::m_SelectImage1Obj);
    t.Field("m_SelectImage2Obj", &HowToPlayPage4::m_SelectImage2Obj);
    t.Field("m_ScaleUpObj", &HowToPlayPage4::m_ScaleUpObj);
    t.Field("m_ScaleUpItemImageObj", &HowToPlayPage4::m_ScaleUpItemImageObj);
    t.Field("m_ScaleUpJoinItemImageObj", &HowToPlayPage4::m_ScaleUpJoinItemImageObj);
}

// Besides hiding the selections and the enlarged view, this brings back the single item picture
// that the join step replaces.
void HowToPlayPage4::AnimationInitProc() {
    Place(m_TapImageObj, {0.0f, -90.0f, 0.0f});
    SetActive(m_SelectImage1Obj, false);
    SetActive(m_SelectImage2Obj, false);
    SetActive(m_ScaleUpObj, false);
    SetActive(m_ScaleUpItemImageObj, true);
    SetActive(m_ScaleUpJoinItemImageObj, false);
}

// Actions fall at 2.5, 3.5, 5.5, 8.0 and 10.0 seconds. The third step is xOnly: the mark slides
// from x -90 to -26 at height -275, and the zero y in its target is not used.
std::vector<HowToPlayDemoPage::Step> HowToPlayPage4::Steps() {
    const glm::vec3 firstItem{-90.0f, -275.0f, 0.0f};
    // Repeats the start position in AnimationInitProc; change both together, or the mark jumps at
    // the reset.
    const glm::vec3 rest{0.0f, -90.0f, 0.0f};
    return {
        {1.0f, firstItem, 1.5f, [this] { SetActive(m_SelectImage1Obj, true); }},
        {0.0f, firstItem, 1.0f, [this] { SetActive(m_ScaleUpObj, true); }},
        {0.5f, {-26.0f, 0.0f, 0.0f}, 1.5f, [this] { SetActive(m_SelectImage2Obj, true); }, true},
        {1.0f, rest, 1.5f,
         [this] {
             SetActive(m_ScaleUpItemImageObj, false);
             SetActive(m_ScaleUpJoinItemImageObj, true);
         }},
        {0.0f, rest, 2.0f, [this] { AnimationInitProc(); }},
    };
}

ESC_REGISTER_COMPONENT(HowToPlayPage4)

// ---- HowToPlayPage5 ------------------------------------------------------------------

void HowToPlayPage5::Describe(engine::TypeBuilder<HowToPlayPage5>& t) { t.Base<HowToPlayPage>(); }

// Page 5 has no animation, so the base's default OnPageEnable, which places the text, is all it
// needs.
ESC_REGISTER_COMPONENT(HowToPlayPage5)

}  // namespace game
