/*
 * Drives the hint and answer slide shows. A set finds its buttons and pages by child name, sends
 * its start messages and shows the first page; from then on the child buttons pass taps up to the
 * set, which punches the picture and turns the page. Showing a page moves the camera, refreshes
 * the buttons and finally tells the page object to pose furniture and send its own messages. What
 * the set changed is put back by SetRestoreGameObject, which is a separate operation and not part
 * of the close tap. Small components for the blinking tap mark and the Japanese-only element
 * follow at the end.
 */
#include "extras/page_set.h"

#include "core/application_controller.h"
#include "core/button_feedback.h"
#include "core/camera_pos.h"
#include "core/const.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {

// Drawers and hinged doors answer the same three pose messages under their own names.
struct FurnitureKind {
    // A piece's tag is this prefix followed by its number, counted from 1.
    const char* tagPrefix;
    const char* open;
    const char* close;
    const char* restore;
};
constexpr FurnitureKind kDrawers{"Hikidashi", "OpenStateHikidashi", "CloseStateHikidashi", "RestoreStateHikidashi"};
constexpr FurnitureKind kDoors{"Hiraki", "OpenStateHiraki", "CloseStateHiraki", "RestoreStateHiraki"};

// Takes a zero-based index: k = 0 for the drawers gives "Hikidashi1", k = 7 gives "Hikidashi8".
std::string FurnitureTag(const FurnitureKind& kind, int k) { return kind.tagPrefix + std::to_string(k + 1); }

// Local positions. The wide places lie 50 units further out than the normal ones (310 against 260)
// at the same height.
const glm::vec3 kArrowRightWide{310.0f, -378.0f, 0.0f};
const glm::vec3 kArrowLeftWide{-310.0f, -378.0f, 0.0f};
const glm::vec3 kArrowRight{260.0f, -378.0f, 0.0f};
const glm::vec3 kArrowLeft{-260.0f, -378.0f, 0.0f};
const glm::vec3 kAnswerButton{250.0f, -378.0f, 0.0f};

// 3:4 and 41:59 screens are wide enough to push the arrows out to the sides.
bool WideScreen() {
    const GameState& s = ApplicationController::State();
    return s.onAspect34 || s.onAspect4159;
}

// This and SetActive accept null, so a button or page that was not found is skipped instead of
// stopping the set.
void Place(engine::Object* o, const glm::vec3& position) {
    if (o) o->SetLocalPosition(position);
}

void SetActive(engine::Object* o, bool active) {
    if (o) o->SetActive(active);
}

}  // namespace

// ---- PageSet ---------------------------------------------------------------------------

void PageSet::SendToRoomPath(const engine::Component& from, const std::string& path, const std::string& message) {
    engine::World& world = from.world();
    engine::Object* room = world.FindWithTag("RoomController");
    // A missing room also ends as a null target, so both failures share the one error line below.
    engine::Object* target = room ? room->Find(path) : nullptr;
    if (!target) {
        world.log().Error(std::string(from.type().name) + ": no room object at \"" + path + "\" for \"" + message +
                          "\"");
        return;
    }
    target->SendMessage(message);
}

// The order matters: buttons are found before they are placed, pages are hidden before the first
// one is shown, and the start messages go out before BackUpGameObjectState, so a subclass backs up
// the room as those messages left it.
void PageSet::OnStart() {
    engine::Object* self = object();
    auto find = [&](const char* path) {
        engine::Object* o = self->Find(path);
        if (!o) world().log().Error(std::string(type().name) + " on \"" + self->name() + "\": no \"" + path + "\"");
        return o;
    };
    m_RightButtonObj = find("HintRightButton");
    m_LeftButtonObj = find("HintLeftButton");
    // Answer sets skip this lookup, which spares them an error line; their reference stays empty
    // and SetActive ignores it.
    if (IsHintSet()) m_AnswerButtonObj = find("HintAnswerButton");
    m_CloseImageObj = find("HintCloseButton/CloseImage");
    m_HintItemBGObj = find("HintItemBG");
    PlaceButtons();

    // The number of camera rows decides the number of pages, not the children present. Two rows
    // make the set look for "Page1" and "Page2".
    m_PageCount = static_cast<int>(m_ScreenNo.size());
    m_PageObj.clear();
    for (int i = 0; i < m_PageCount; ++i) {
        const std::string name = "Page" + std::to_string(i + 1);
        engine::Object* page = find(name.c_str());
        if (page) page->SetActive(false);
        // A missing page still takes its slot, so index i keeps meaning page i + 1.
        m_PageObj.emplace_back(page);
    }
    m_PageNo = 0;
    // With no camera rows this is -1, and the test 0 < -1 in DispPage keeps the right arrow
    // hidden.
    m_LastPageNo = m_PageCount - 1;

    if (m_OnStartSendMessage) SendToTag(m_StartSendTag, m_StartSendMessage);
    if (m_OnStartSendMessagePath) SendToRoomPath(*this, m_StartSendPath, m_StartSendPathMessage);
    SendExtraStartMessage();
    BackUpGameObjectState();
    DispPage();
}

bool PageSet::HasPage(int index) const { return index >= 0 && index < m_PageCount; }

void PageSet::DispPage() {
    // A set without camera rows, or a subclass that moved past the last row, has no
    // page to show; the buttons still come up so the set can be closed or turned back.
    if (HasPage(m_PageNo)) {
        SetActive(m_PageObj[static_cast<std::size_t>(m_PageNo)].get(), true);
        SetCameraPos();
    } else {
        world().log().Error(std::string(type().name) + " on \"" + object()->name() + "\": no page " +
                            std::to_string(m_PageNo + 1) + " of " + std::to_string(m_PageCount));
    }
    // Runs even when there is no page to show, so an override must not assume that m_PageNo is a
    // valid index.
    SetObjectState();

    // All three buttons are hidden first and then shown by rule, so nothing is left over from the
    // page before. With three pages and a start page of 0, page index 0 shows the right arrow, 1
    // shows both and 2 shows the left one.
    SetActive(m_RightButtonObj.get(), false);
    SetActive(m_LeftButtonObj.get(), false);
    SetActive(m_AnswerButtonObj.get(), false);
    if (m_PageNo < m_LastPageNo) SetActive(m_RightButtonObj.get(), true);
    if (m_StartPageNo < m_PageNo) SetActive(m_LeftButtonObj.get(), true);
    if (ShowsAnswerButton()) SetActive(m_AnswerButtonObj.get(), true);

    // m_SaveEventPageNo counts from 1 and 0 switches the saving off: a value of 2 matches when
    // m_PageNo is 1. The call is repeated each time that page is shown, also on turning back to
    // it.
    if (m_OnEvent && m_SaveEventPageNo != 0 && m_SaveEventPageNo == m_PageNo + 1) {
        ApplicationController::SaveEventInfoProc(m_EventNo);
    }
    // Sent last, when the page is active and the camera has been handled, because the page may
    // pose furniture and send further messages.
    if (HasPage(m_PageNo)) {
        if (engine::Object* page = m_PageObj[static_cast<std::size_t>(m_PageNo)].get()) page->SendMessage("SetHintPage");
    }
}

// The index is not checked here; DispPage calls this after HasPage has accepted m_PageNo.
void PageSet::SetCameraPos() {
    game::SetCameraPos::ApplyPose(game::SetCameraPos::MainCameraObject(),
                                  game::SetCameraPos::ScreenPos(m_ScreenNo[static_cast<std::size_t>(m_PageNo)]));
}

// One latch covers both arrows and the answer button, so a second tap during the punch is dropped.
// The page changes in the callback, after the animation, and the sign of step also selects which
// button's picture is punched.
void PageSet::ArrowThen(const char* picture, int step) {
    if (m_OnButton) return;
    m_OnButton = true;
    PlaySystemButtonTapSound(*this);
    engine::Object* button = step > 0 ? m_RightButtonObj.get() : step < 0 ? m_LeftButtonObj.get() : m_AnswerButtonObj.get();
    engine::Object* image = button ? button->Find(picture) : nullptr;
    PunchThen(*this, image, kQuickPunchTime, [this, step] {
        if (step == 0) {
            // The answer request leaves the current page and m_PageNo as they are.
            SendToTag("UIController", "DispAnswerBoard");
        } else if (HasPage(m_PageNo + step)) {
            // The old index is tested separately, because a subclass may have moved m_PageNo out
            // of range while the target page is valid.
            if (HasPage(m_PageNo)) SetActive(m_PageObj[static_cast<std::size_t>(m_PageNo)].get(), false);
            m_PageNo += step;
            DispPage();
        }
        // Released even if no page was turned, so a tap past either end does not lock the buttons.
        m_OnButton = false;
    });
}

void PageSet::OnRightButton() { ArrowThen("RightImageObj", +1); }
void PageSet::OnLeftButton() { ArrowThen("LeftImageObj", -1); }

void PageSet::OnCloseButton() {
    // One close is enough; a second tap while the punch runs is not even heard.
    if (closing_) return;
    // Kept apart from m_OnButton, so the set can be closed while an arrow is still punching. It is
    // not cleared again.
    closing_ = true;
    PlaySystemButtonTapSound(*this);
    PunchThen(*this, m_CloseImageObj.get(), kQuickPunchTime, [this] {
        // The set does not destroy itself; the parent object is asked to close.
        if (engine::Object* board = object()->parent()) board->SendMessage("CloseProc");
    });
}

void PageSet::SetDispItemBG(bool show) { SetActive(m_HintItemBGObj.get(), show); }

// Puts things back in a fixed order: flagged drawers, flagged doors, the end message by tag, the
// end message by path, the subclass's extra message and last the subclass's own restore.
void PageSet::SetRestoreGameObject() {
    for (const auto& [kind, flags] : {std::pair{&kDrawers, &detail::kRestoreHikidashi},
                                      std::pair{&kDoors, &detail::kRestoreHiraki}}) {
        for (int k = 0; k < kFurnitureCount; ++k) {
            // The flag tables hold pointers to members, so the same loop reads the drawer flags
            // and the door flags of this set.
            if (!(this->*(*flags)[static_cast<std::size_t>(k)])) continue;
            // Goes to every object found under the tag; if there is none, the loop sends nothing
            // and logs nothing.
            for (engine::Object* o : world().FindAllWithTag(FurnitureTag(*kind, k))) o->SendMessage(kind->restore);
        }
    }
    if (m_OnEndSendMessage) SendToTag(m_EndSendTag, m_EndSendMessage);
    if (m_OnEndSendMessagePath) SendToRoomPath(*this, m_EndSendPath, m_EndSendPathMessage);
    SendExtraEndMessage();
    RestoreGameObject();
}

// ---- HintBase / AnswerBase ---------------------------------------------------------------

void HintBase::Describe(engine::TypeBuilder<HintBase>& t) { DescribeHint(t); }

// With the flag set, turning pages leaves the camera where it is, while the rest of DispPage still
// runs.
void HintBase::SetCameraPos() {
    if (!m_OnDoNotChangeCamera) PageSet::SetCameraPos();
}

void HintBase::PlaceButtons() {
    const bool wide = WideScreen();
    Place(m_RightButtonObj.get(), wide ? kArrowRightWide : kArrowRight);
    Place(m_LeftButtonObj.get(), wide ? kArrowLeftWide : kArrowLeft);
    // On wide screens the answer button takes the right arrow's place. They do not collide, since
    // the arrow needs a page before the last and the answer button needs the last one.
    Place(m_AnswerButtonObj.get(), wide ? kArrowRightWide : kAnswerButton);
}

// Step 0 makes ArrowThen ask for the answer board instead of turning a page.
void HintBase::OnAnserButton() { ArrowThen("AnswerImageObj", 0); }

void AnswerBase::Describe(engine::TypeBuilder<AnswerBase>& t) { DescribeAnswer(t); }

void AnswerBase::PlaceButtons() {
    // Other screens keep the template's places.
    if (!WideScreen()) return;
    Place(m_RightButtonObj.get(), kArrowRightWide);
    Place(m_LeftButtonObj.get(), kArrowLeftWide);
}

void AnswerBase::SendExtraStartMessage() {
    if (m_OnStartSendMessagePath2) SendToRoomPath(*this, m_StartSendPath2, m_StartSendPathMessage2);
}

void AnswerBase::SendExtraEndMessage() {
    if (m_OnEndSendMessagePath2) SendToRoomPath(*this, m_EndSendPath2, m_EndSendPathMessage2);
}

// ---- HintPage ------------------------------------------------------------------------------

namespace {
// The two flags of one piece of furniture, as pointers to members, so that loops can replace
// sixteen named tests per kind.
struct PosePair {
    bool HintPage::*open;
    bool HintPage::*close;
};
// Pastes the member names together: K = 3 with Hikidashi gives m_OnHikidashi3Open and
// m_OnHikidashi3Close. The entry at index k therefore belongs to piece k + 1.
#define ESC_POSE_PAIR(K, KIND) PosePair{&HintPage::m_On##KIND##K##Open, &HintPage::m_On##KIND##K##Close}
#define ESC_POSE_PAIRS(KIND)                                                                              \
    std::array<PosePair, kFurnitureCount> {                                                               \
        ESC_POSE_PAIR(1, KIND), ESC_POSE_PAIR(2, KIND), ESC_POSE_PAIR(3, KIND), ESC_POSE_PAIR(4, KIND),   \
            ESC_POSE_PAIR(5, KIND), ESC_POSE_PAIR(6, KIND), ESC_POSE_PAIR(7, KIND), ESC_POSE_PAIR(8, KIND) \
    }
const std::array<PosePair, kFurnitureCount> kDrawerPoses = ESC_POSE_PAIRS(Hikidashi);
const std::array<PosePair, kFurnitureCount> kDoorPoses = ESC_POSE_PAIRS(Hiraki);
#undef ESC_POSE_PAIRS
#undef ESC_POSE_PAIR
}  // namespace

void HintPage::Describe(engine::TypeBuilder<HintPage>& t) {
    t.Field("m_OnSendTag1", &HintPage::m_OnSendTag1);
    t.Field("m_SendTag1", &HintPage::m_SendTag1);
    t.Field("m_SendMessage1", &HintPage::m_SendMessage1);
    t.Field("m_OnSendTag2", &HintPage::m_OnSendTag2);
    t.Field("m_SendTag2", &HintPage::m_SendTag2);
    t.Field("m_SendMessage2", &HintPage::m_SendMessage2);
    t.Field("m_OnSendPass1", &HintPage::m_OnSendPass1);
    t.Field("m_SendPass1", &HintPage::m_SendPass1);
    t.Field("m_SendMessagePass1", &HintPage::m_SendMessagePass1);
    t.Field("m_OnSendPass2", &HintPage::m_OnSendPass2);
    t.Field("m_SendPass2", &HintPage::m_SendPass2);
    t.Field("m_SendMessagePass2", &HintPage::m_SendMessagePass2);
    t.Field("m_OnDispItemBG", &HintPage::m_OnDispItemBG);
    for (const auto& [kind, poses] : {std::pair{"Hikidashi", &kDrawerPoses}, std::pair{"Hiraki", &kDoorPoses}}) {
        for (int k = 0; k < kFurnitureCount; ++k) {
            // Rebuilds the member's own name from the index, so k = 0 registers
            // "m_OnHikidashi1Open" for the flag at table index 0. Table order and names must stay
            // in step.
            const std::string stem = std::string("m_On") + kind + std::to_string(k + 1);
            t.Field((stem + "Open").c_str(), (*poses)[static_cast<std::size_t>(k)].open);
            t.Field((stem + "Close").c_str(), (*poses)[static_cast<std::size_t>(k)].close);
        }
    }
    t.Op("SetHintPage", &HintPage::SetHintPage);
}

void HintPage::SetHintPage() {
    // The value is sent when it is false too, so a page without the item background hides the one
    // an earlier page had shown.
    if (engine::Object* set = object()->parent()) set->SendMessage("SetDispItemBG", engine::Value(m_OnDispItemBG));
    if (m_OnSendTag1) SendToTag(m_SendTag1, m_SendMessage1);
    if (m_OnSendTag2) SendToTag(m_SendTag2, m_SendMessage2);
    if (m_OnSendPass1) PageSet::SendToRoomPath(*this, m_SendPass1, m_SendMessagePass1);
    if (m_OnSendPass2) PageSet::SendToRoomPath(*this, m_SendPass2, m_SendMessagePass2);
    for (const auto& [kind, poses] : {std::pair{&kDrawers, &kDrawerPoses}, std::pair{&kDoors, &kDoorPoses}}) {
        for (int k = 0; k < kFurnitureCount; ++k) {
            const PosePair& pose = (*poses)[static_cast<std::size_t>(k)];
            // Open and close are independent flags; if both are set, the close message follows the
            // open one.
            if (this->*pose.open) SendToTag(FurnitureTag(*kind, k), kind->open);
            if (this->*pose.close) SendToTag(FurnitureTag(*kind, k), kind->close);
        }
    }
}

// ---- child buttons ---------------------------------------------------------------------------

namespace {
// A button without a parent does nothing. The message text must match an operation name the set
// registers.
void TellParent(const engine::Component& button, const char* message) {
    if (engine::Object* parent = button.object()->parent()) parent->SendMessage(message);
}
}  // namespace

void HintRightButton::Describe(engine::TypeBuilder<HintRightButton>& t) {
    t.Op("OnHintRightButton", &HintRightButton::OnHintRightButton);
}
void HintRightButton::OnHintRightButton() { TellParent(*this, "OnRightButton"); }

void HintRightButton::OnEnable() {
    engine::Object* image = object()->Find("RightImageObj/Image");
    if (!image) return;
    // Back to the left end first, so each run slides from x = -10 to 10 in half a second and then
    // jumps back, without end.
    image->SetLocalPosition({-10.0f, 0.0f, 0.0f});
    tween = world().tweens().LocalMoveX(image, 10.0f, 0.5f).SetLoops(-1, engine::LoopType::Restart);
}

// The tween loops forever, so it has to be stopped here; otherwise the next OnEnable would start a
// second one on the same image.
void HintRightButton::OnDisable() { tween.Kill(); }

void HintLeftButton::Describe(engine::TypeBuilder<HintLeftButton>& t) {
    t.Op("OnHintLeftButton", &HintLeftButton::OnHintLeftButton);
}
void HintLeftButton::OnHintLeftButton() { TellParent(*this, "OnLeftButton"); }

void HintAnswerButton::Describe(engine::TypeBuilder<HintAnswerButton>& t) {
    t.Op("OnHintAnswerButton", &HintAnswerButton::OnHintAnswerButton);
}
// The spelling is the one DescribeHint registers; both must be changed together.
void HintAnswerButton::OnHintAnswerButton() { TellParent(*this, "OnAnserButton"); }

void HintCloseButton::Describe(engine::TypeBuilder<HintCloseButton>& t) {
    t.Op("OnHintCloseButton", &HintCloseButton::OnHintCloseButton);
}
void HintCloseButton::OnHintCloseButton() { TellParent(*this, "OnCloseButton"); }

// ---- tap mark and Japanese-only element ----------------------------------------------------------

void HintTapImage::Describe(engine::TypeBuilder<HintTapImage>& t) {
    t.Field("m_TapImage", &HintTapImage::m_TapImage);
    t.Field("m_TapSprite", &HintTapImage::m_TapSprite);
    t.Field("m_TapOffSprite", &HintTapImage::m_TapOffSprite);
}

// Restarts the blink from the off picture, so the mark looks the same each time it appears.
void HintTapImage::OnEnable() {
    m_Timer = 0.0f;
    if (m_TapImage) m_TapImage->SetSprite(m_TapOffSprite);
    m_OnTap = false;
}

// Swaps the picture once kBlinkTime has passed. The timer restarts from zero and drops any excess:
// with frames of 0.25 s the swap comes on the third frame, at 0.75 s, and the extra 0.05 s is not
// carried over.
void HintTapImage::OnUpdate() {
    m_Timer += world().deltaTime();
    if (m_Timer < kBlinkTime) return;
    if (m_TapImage) m_TapImage->SetSprite(m_OnTap ? m_TapOffSprite : m_TapSprite);
    m_Timer = 0.0f;
    m_OnTap = !m_OnTap;
}

void AnswerJPN::Describe(engine::TypeBuilder<AnswerJPN>&) {}

void AnswerJPN::OnEnable() {
    // Checked on enabling, and it hides the object without showing it again; after a change of
    // language something else must activate it.
    if (ApplicationController::State().language != Const::Language::JAPANESE) object()->SetActive(false);
}

ESC_REGISTER_COMPONENT(HintBase)
ESC_REGISTER_COMPONENT(AnswerBase)
ESC_REGISTER_COMPONENT(HintPage)
ESC_REGISTER_COMPONENT(HintRightButton)
ESC_REGISTER_COMPONENT(HintLeftButton)
ESC_REGISTER_COMPONENT(HintAnswerButton)
ESC_REGISTER_COMPONENT(HintCloseButton)
ESC_REGISTER_COMPONENT(HintTapImage)
ESC_REGISTER_COMPONENT(AnswerJPN)

}  // namespace game
