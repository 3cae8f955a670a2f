/*
 * Decides which step of the room the player needs help with and runs the boards that show it. A
 * step counts as open while its flag in the state's eventInfo is unset; the fixed order gives a
 * first choice, which a rule for the current screen may replace. HintBoard stores the chosen
 * number in the shared hintNo, and AnswerBoard builds its page name from it, so the hint board has
 * to come first. Both boards rely on PageBoard to record the camera, create the page set and put
 * everything back on closing.
 */
#include "extras/hint.h"

#include <initializer_list>
#include <vector>

#include "core/application_controller.h"
#include "core/button_feedback.h"
#include "engine/object.h"
#include "engine/templates.h"
#include "engine/world.h"

namespace game {

namespace {

// A number outside eventInfo counts as not set, so the search for an open step would stop at it.
bool IsSet(int eventNo) {
    const auto& events = ApplicationController::State().eventInfo;
    return eventNo >= 0 && static_cast<std::size_t>(eventNo) < events.size() &&
           events[static_cast<std::size_t>(eventNo)];
}

// On some screens the steps that belong there come first, whatever the order says.
struct PriorityRule {
    int screenNo;
    int mustBeSet;     // -1: no condition
    int mustBeUnset;   // -1: no condition
    std::vector<int> events;

    bool Applies(int screen) const {
        // A negative condition is skipped without a lookup. The rule {611, 54, 58} applies on
        // screen 611 once event 54 is set and until 58 is.
        return screen == screenNo && (mustBeSet < 0 || IsSet(mustBeSet)) && (mustBeUnset < 0 || !IsSet(mustBeUnset));
    }
};

const std::vector<PriorityRule>& PriorityRules() {
    // The first rule that applies wins, so order matters when a screen has several. The two for
    // 611 exclude each other: with 53 set and 54 unset the first gives 54, and once 54 is set the
    // second starts at 55.
    static const std::vector<PriorityRule> rules = {
        {120, 4, -1, {10, 11, 12, 13}},
        {241, -1, -1, {15, 42, 16}},
        {212, -1, -1, {18, 19}},
        {131, -1, -1, {22, 23}},
        {145, 26, -1, {36, 37}},
        {561, -1, -1, {47, 48, 49, 50, 116, 52}},
        {611, 53, 54, {54}},
        {611, 54, 58, {55, 56, 57, 58}},
        {571, -1, -1, {59, 60}},
        {720, 58, -1, {62, 63, 64}},
        {580, -1, -1, {66, 67, 68}},
        {585, -1, -1, {72}},
        {751, 58, -1, {76, 77, 78, 79}},
        {375, -1, -1, {91}},
        {810, -1, -1, {92}},
    };
    return rules;
}

// Marks a shown hint or answer once; a repeated view writes nothing.
template <class Flags>
void MarkShownOnce(Flags& flags, int hintNo, void (*save)(), engine::World& world, const char* what) {
    // The negative test comes first, since the cast would turn -1 into a huge index. An invalid
    // number is logged and nothing is saved.
    if (hintNo < 0 || static_cast<std::size_t>(hintNo) >= flags.size()) {
        world.log().Error(std::string(what) + ": hint " + std::to_string(hintNo) + " is out of range");
        return;
    }
    if (flags[static_cast<std::size_t>(hintNo)]) return;
    // Set before save() runs, so the new mark is part of what gets stored.
    flags[static_cast<std::size_t>(hintNo)] = true;
    save();
}

}  // namespace

// ---- HintController ----------------------------------------------------------------

const std::array<int, HintController::kOrderLength> HintController::kHintOrder = {
    1,  2,  3,  4,  41, 5,  117, 6,   8,   9,   10,  11,  12,  13,  14, 15, 42, 16, 17, 18,
    19, 20, 22, 23, 43, 24, 25,  26,  27,  28,  29,  30,  31,  32,  33, 44, 35, 36, 37, 38,
    39, 40, 45, 46, 108, 47, 48, 49,  50,  116, 52,  53,  54,  55,  56, 57, 58, 59, 60, 61,
    62, 63, 64, 65, 66, 67, 68,  69,  71,  113, 107, 114, 72,  73,  74, 75, 112, 76, 77, 78,
    79, 80, 81, 82, 83, 84, 85,  91,  92,  93,  109, 94,  110, 95,  111, 96, 103, 104};

void HintController::Describe(engine::TypeBuilder<HintController>& t) {
    t.Field("m_HintNo", &HintController::m_HintNo);
    t.Op("SetHintNo", &HintController::SetHintNo);
    t.Op("SetYusenHintNo", &HintController::SetYusenHintNo);
}

// Until this copy is made the member holds zeros, and a search would look at event 0 alone.
void HintController::OnCreate() { m_HintJunbanNo = kHintOrder; }

// Takes the first unset event by position, not by size: with 1 to 4 set and 41 and 5 unset, the
// result is 41. If all are set, m_HintNo keeps its previous value. The screen rules then get the
// last word.
void HintController::SetHintNo() {
    for (int eventNo : m_HintJunbanNo) {
        if (!IsSet(eventNo)) {
            m_HintNo = eventNo;
            break;
        }
    }
    SetYusenHintNo();
}

// Replaces the general choice when the screen has its own steps. On screen 120 with events 1 to 4
// and 10 set and 41 and 11 unset, SetHintNo first picks 41 and this turns it into 11.
void HintController::SetYusenHintNo() {
    const int screen = ApplicationController::State().nowScreenNo;
    for (const PriorityRule& rule : PriorityRules()) {
        if (!rule.Applies(screen)) continue;
        for (int eventNo : rule.events) {
            if (!IsSet(eventNo)) {
                m_HintNo = eventNo;
                break;
            }
        }
        // Ends the search even if all events of the rule are set; the number from the general
        // order then stands, and later rules are not tried.
        return;
    }
}

int HintController::GetHintNo() {
    // Clears the last result, so that 0 comes back when no step is open. The value 0 is in neither
    // the order nor the rules.
    m_HintNo = 0;
    SetHintNo();
    return m_HintNo;
}

// ---- the boards ----------------------------------------------------------------------

engine::Object* PageBoard::Open(const std::string& prefab) {
    SendToTag("UIController", "DispHintUI");
    SendToTag("ItemController", "SetActiveItemSlot", engine::Value(false));
    m_Camera = engine::Camera::Main(world());
    // Recorded before the page set exists, so Close can undo whatever the set does to the camera
    // while it is open.
    if (engine::Camera* camera = m_Camera.get()) {
        m_CameraPos = camera->object()->localPosition();
        m_CameraRotate = camera->object()->localEulerAngles();
        m_CameraFOV = camera->fieldOfView();
        m_CameraNearClipPlane = camera->nearClipPlane();
    } else {
        world().log().Error(std::string(type().name) + ": no main camera to record");
    }
    // A set that is missing or broken would leave a board with nothing to close it by:
    // one error line, and the caller closes the board again.
    const engine::ParsedFile& file = world().templates().Get(prefab);
    if (!file.json) {
        world().log().Error(std::string(type().name) + ": no page set \"" + prefab + "\" (" + file.error +
                            "); the board closes");
        return nullptr;
    }
    engine::Object* pageSet = world().Instantiate(prefab, object());
    if (pageSet) pageSet->SetLocalPosition(glm::vec3(0.0f));
    return pageSet;
}

void PageBoard::Close(engine::Object* pageSet) {
    // The close button and the answer board's opening can both ask; the room is put
    // back only once.
    if (closed_) return;
    // Set before any message goes out, so a receiver that asks to close again finds the work
    // already claimed.
    closed_ = true;
    SendToTag("UIController", "UnDispHintUI");
    // The set is null when Open failed. Otherwise it gets the message before the board that holds
    // it is destroyed.
    if (pageSet) pageSet->SendMessage("SetRestoreGameObject");
    SendToTag("ItemController", "SetActiveItemSlot", engine::Value(true));
    // The reference is empty if no camera was found at opening or it has gone since; the recorded
    // values are then not used.
    if (engine::Camera* camera = m_Camera.get()) {
        camera->object()->SetLocalPosition(m_CameraPos);
        camera->object()->SetLocalEulerAngles(m_CameraRotate);
        camera->SetFieldOfView(m_CameraFOV);
        camera->SetNearClipPlane(m_CameraNearClipPlane);
    }
    SendToTag("RoomController", "ModosuScopeImageForHint");
    world().Destroy(object());
}

void HintBoard::Describe(engine::TypeBuilder<HintBoard>& t) {
    t.Field("m_HintNo", &HintBoard::m_HintNo);
    t.Op("SaveHintInfo", &HintBoard::SaveHintInfo);
    t.Op("CloseProc", &HintBoard::CloseProc);
}

void HintBoard::OnCreate() {
    GameState& s = ApplicationController::State();
    s.onDispHint = true;
    engine::Object* controllerObj = world().FindWithTag("GameController");
    HintController* controller = controllerObj ? controllerObj->GetComponent<HintController>() : nullptr;
    if (controller) {
        m_HintNo = controller->GetHintNo();
    } else {
        world().log().Error("HintBoard: no HintController on the object tagged \"GameController\"; showing hint 0");
        m_HintNo = 0;
    }
    // Published for AnswerBoard, which has no HintController lookup of its own.
    s.hintNo = m_HintNo;
    // Hint 41, for example, opens "Hint/Hint41"; hint 0 needs a page set too, as it stands for
    // both a finished room and a missing controller.
    m_HintObj = Open("Hint/Hint" + std::to_string(m_HintNo));
    if (!m_HintObj) {
        // Closing here brings back the interface that Open has hidden and clears onDispHint. The
        // return skips SaveHintInfo, so a page that never appeared is not marked as shown.
        CloseProc();
        return;
    }
    SaveHintInfo();
    SendToTag("RoomController", "UnDispScopeImageForHint");
}

void HintBoard::SaveHintInfo() {
    MarkShownOnce(ApplicationController::State().hintInfo, m_HintNo, &ApplicationController::SavePlayerPrefsHintInfo,
                  world(), "HintBoard");
}

void HintBoard::CloseProc() {
    Close(m_HintObj.get());
    // Cleared on every call, including one where Close returns early because the board is already
    // closing.
    ApplicationController::State().onDispHint = false;
}

void AnswerBoard::Describe(engine::TypeBuilder<AnswerBoard>& t) {
    t.Op("SaveAnswerInfo", &AnswerBoard::SaveAnswerInfo);
    t.Op("CloseProc", &AnswerBoard::CloseProc);
}

void AnswerBoard::OnCreate() {
    ApplicationController::State().onDispAnswer = true;
    // Uses the number the hint board stored instead of choosing again, so the answer matches the
    // hint even if events have changed in between.
    m_AnswerObj = Open("Answer/Answer" + std::to_string(ApplicationController::State().hintNo));
    if (!m_AnswerObj) {
        CloseProc();
        return;
    }
    SaveAnswerInfo();
    SendToTag("RoomController", "UnDispScopeImageForHint");
}

// Kept apart from the hint marks: seeing a hint does not mark its answer as seen.
void AnswerBoard::SaveAnswerInfo() {
    MarkShownOnce(ApplicationController::State().answerInfo, ApplicationController::State().hintNo,
                  &ApplicationController::SavePlayerPrefsAnswerInfo, world(), "AnswerBoard");
}

void AnswerBoard::CloseProc() {
    Close(m_AnswerObj.get());
    ApplicationController::State().onDispAnswer = false;
}

// ---- HintButton ----------------------------------------------------------------------

void HintButton::Describe(engine::TypeBuilder<HintButton>& t) {
    t.Field("m_OnButton", &HintButton::m_OnButton);
    t.Op("OnHintButton", &HintButton::OnHintButton);
}

void HintButton::OnHintButton() {
    // Taps are ignored while movement is locked or an earlier tap is still playing its punch.
    if (ApplicationController::State().onMoveLock || m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, object()->Find("Image"), kPunchTime, [this] {
        SendToTag("UIController", "DispHintBoard");
        // Released after the board has been requested, so a second tap during the animation cannot
        // ask for another board.
        m_OnButton = false;
    });
}

ESC_REGISTER_COMPONENT(HintController)
ESC_REGISTER_COMPONENT(HintBoard)
ESC_REGISTER_COMPONENT(AnswerBoard)
ESC_REGISTER_COMPONENT(HintButton)

}  // namespace game
