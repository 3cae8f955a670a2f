/*
 * Moves the player between numbered screens and works the buttons that ask for those moves. A tap
 * or an "OnScreenButton" message ends in ScreenButtonProc, which records the move in the shared
 * GameState, builds the new screen from its template and destroys the old one. SetMoveButton then
 * takes the new screen's targets, and DispMoveButton shows the buttons that have one. That order
 * matters: a successful entry zeroes the targets, so a record set before it finishes would be
 * lost. GameState's onMoveLock stops the tap handlers, but not ScreenButtonProc itself.
 */
#include "core/panel_wall.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "core/ui_controller.h"
#include "engine/world.h"

namespace game {

namespace {

// The screen number is appended as it is: 100 gives "Screen/Screen100".
constexpr const char* kScreenTemplatePrefix = "Screen/Screen";
constexpr const char* kMoveButtonGroup = "GameUIObj/GameUIMoveButtonCanvas";
constexpr const char* kMoveButtonObj = "GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj";
constexpr const char* kLockImageObj = "GameUIObj/GameUICanvas/MenuObj/LockImageObj";
constexpr int kFirstScreen = 100;
// The squarer screens have less width beside the room view, so the side arrows close in.
const glm::vec3 kLeftButtonSquare{-310.0f, 0.0f, 0.0f};
const glm::vec3 kRightButtonSquare{310.0f, 0.0f, 0.0f};

void SetShown(const engine::Ref<engine::Object>& obj, bool shown) {
    if (engine::Object* o = obj.get()) o->SetActive(shown);
}

}  // namespace

void PanelWall::Describe(engine::TypeBuilder<PanelWall>& t) {
    t.Op("OnScreenButton", &PanelWall::OnScreenButton);
    t.Op("SetMoveButton", &PanelWall::SetMoveButton);
    t.Op("SetBackButton", &PanelWall::SetBackButton);
    t.Op("DispMoveButton", &PanelWall::DispMoveButton);
    t.Op("UnDispMoveButton", &PanelWall::UnDispMoveButton);
    t.Op("GameStartInitProc", &PanelWall::GameStartInitProc);
    t.Op("ClearScreen", &PanelWall::ClearScreen);
    t.Op("UnDispScreen", &PanelWall::UnDispScreen);
    t.Op("DispScreen", &PanelWall::DispScreen);
    t.Op("OnLeftButton", &PanelWall::OnLeftButton);
    t.Op("OnRightButton", &PanelWall::OnRightButton);
    t.Op("OnUpButton", &PanelWall::OnUpButton);
    t.Op("OnBackButton", &PanelWall::OnBackButton);
    t.Op("OnBackSceneButton", &PanelWall::OnBackSceneButton);
    t.Op("ScreenButtonProc", &PanelWall::ScreenButtonProc);
    t.Op("ClearBackScreenTable", &PanelWall::ClearBackScreenTable);
}

void PanelWall::OnCreate() {
    m_PanelWallCanvas = object()->Find("PanelWallCanvas");
    if (!m_PanelWallCanvas) world().log().Error("PanelWall: no child \"PanelWallCanvas\"; screens cannot be entered");

    engine::Object* canvas = FindWithTag("CanvasUI");
    if (!canvas) {
        world().log().Error("PanelWall: no object tagged \"CanvasUI\"; the move buttons are missing");
        return;
    }
    m_MoveButtonCanvas = canvas->Find(kMoveButtonGroup);
    if (!m_MoveButtonCanvas) world().log().Error(std::string("PanelWall: \"CanvasUI\" has no \"") + kMoveButtonGroup + "\"");
    engine::Object* buttons = canvas->Find(kMoveButtonObj);
    m_LeftButton = FindMoveButton(buttons, "LeftButton");
    m_RightButton = FindMoveButton(buttons, "RightButton");
    m_BackButton = FindMoveButton(buttons, "BackButton");
    m_UpButton = FindMoveButton(buttons, "UpButton");
    m_BackSceneButton = FindMoveButton(buttons, "BackSceneButton");

    // The buttons live in another file of the scene than this host, so their taps are
    // bound here rather than in the data.
    BindTap(m_LeftButton, &PanelWall::OnLeftButton);
    BindTap(m_RightButton, &PanelWall::OnRightButton);
    BindTap(m_BackButton, &PanelWall::OnBackButton);
    BindTap(m_UpButton, &PanelWall::OnUpButton);
    BindTap(m_BackSceneButton, &PanelWall::OnBackSceneButton);
}

void PanelWall::OnDestroyed() {
    for (const Binding& b : m_Bindings) {
        // A button that no longer exists took its listeners with it, so only those still reachable
        // are unhooked.
        if (engine::Button* button = b.button.get()) button->onClick.RemoveListener(b.id);
    }
    m_Bindings.clear();
}

engine::Object* PanelWall::FindMoveButton(engine::Object* buttonObj, const char* name) {
    engine::Object* found = buttonObj ? buttonObj->Find(name) : nullptr;
    if (!found) world().log().Error(std::string("PanelWall: no move button \"") + kMoveButtonObj + "/" + name + "\"");
    return found;
}

void PanelWall::BindTap(const engine::Ref<engine::Object>& buttonObj, void (PanelWall::*handler)()) {
    engine::Object* obj = buttonObj.get();
    if (!obj) return;
    auto* button = obj->GetComponent<engine::Button>();
    if (!button) {
        world().log().Error("PanelWall: move button \"" + obj->name() + "\" has no Button");
        return;
    }
    // The listener holds a Ref instead of a bare this, so a tap that comes when the wall is gone
    // finds null and does nothing.
    engine::Ref<PanelWall> self(this);
    const auto id = button->onClick.AddListener([self, handler] {
        if (PanelWall* wall = self.get()) (wall->*handler)();
    });
    m_Bindings.push_back({button, id});
}

void PanelWall::OnScreenButton(int screenNo) { ScreenButtonProc(screenNo); }

void PanelWall::ScreenButtonProc(int screenNo) {
    GameState& s = ApplicationController::State();
    engine::Object* canvas = m_PanelWallCanvas.get();
    if (!canvas) {
        world().log().Error("PanelWall: screen " + std::to_string(screenNo) + " has no \"PanelWallCanvas\" to go under");
        return;
    }
    const int leftNow = s.nowScreenNo;
    const int leftBefore = s.beforeScreenNo;
    // Both numbers change before the build, so code that runs while the screen is being created
    // already sees the new state. Going from 100 to 205 gives before 100 and now 205. The two
    // saved values undo this if the build fails.
    s.beforeScreenNo = s.nowScreenNo;
    s.nowScreenNo = screenNo;

    // The current screen is hidden while the new one is built: the new one's look-ups
    // see only itself, and a screen that cannot be built shows the current one again,
    // as it was, rather than leaving the player on an empty view.
    const std::vector<engine::Object*> current = canvas->Children();
    // The list was copied before the new screen exists, so the loops over it touch old screens
    // only.
    for (engine::Object* old : current) old->Hide();
    // The lock icon is hidden before the new screen is built: a unit that shows it in
    // its creation step (the gauge kinds) must find it shown once the screen stands.
    engine::Object* canvasUi = FindWithTag("CanvasUI");
    engine::Object* lockIcon = canvasUi ? canvasUi->Find(kLockImageObj) : nullptr;
    const bool lockWasShown = lockIcon && lockIcon->activeSelf();
    SendToTag("UIController", "DispLockImage", false);
    engine::Object* screen = world().Instantiate(kScreenTemplatePrefix + std::to_string(screenNo), canvas, false);
    if (!screen) {
        for (engine::Object* old : current) {
            // Only screens that are still hidden are shown again.
            if (old->hidden()) old->SetActive(true);
        }
        if (lockWasShown) lockIcon->SetActive(true);
        s.nowScreenNo = leftNow;
        s.beforeScreenNo = leftBefore;
        s.moveScreenButton = Const::MoveScreenButton::NONE;
        world().log().Error("PanelWall: screen " + std::to_string(screenNo) + " cannot be entered; staying on screen " +
                            std::to_string(leftNow));
        // A move started by MoveOnAfter arrives here with the lock on and the buttons hidden.
        // Without this release the player would stay on the old screen with every move tap
        // ignored. The old targets have not been zeroed yet, so DispMoveButton brings back the
        // right buttons.
        s.onMoveLock = false;
        DispMoveButton();
        return;
    }
    // The old screens go only once the new one stands, because the failure path above still needs
    // them.
    for (engine::Object* old : current) DestroyScreen(old);
    // With the targets at 0, left, right, up and back taps do nothing until SetMoveButton or
    // SetBackButton supplies new ones.
    m_LeftNo = 0;
    m_RightNo = 0;
    m_BackNo = 0;
    m_UpNo = 0;
    screen->SetLocalPosition(glm::vec3(0.0f));
}

// Takes over the record of the screen just entered. It reads the screen numbers and the BACK mark
// that the move left in GameState, so it must run after the move has set them.
void PanelWall::SetMoveButton(const MoveButtonInfo& info) {
    m_LeftNo = info.leftNo;
    m_RightNo = info.rightNo;
    m_BackNo = info.backNo;
    m_UpNo = info.upNo;
    m_OnEventBack = info.onEventBack;
    m_EventNo = info.eventNo;
    m_EventBackNo = info.eventBackNo;
    m_OnBeforeBack = info.onBeforeBack;
    m_OnBackSendMessage = info.onBackSendMessage;
    m_BackSendTag = info.backSendTag;
    m_BackSendMessage = info.backSendMessage;
    m_OnBackScene = info.onBackScene;

    GameState& s = ApplicationController::State();
    // The first arrival by a forward move is remembered; a later arrival from elsewhere
    // does not replace it until a back tap has used it.
    if (m_OnBeforeBack && s.moveScreenButton != Const::MoveScreenButton::BACK &&
        !backScreenTable.contains(s.nowScreenNo)) {
        // Entering 210 from 205 stores 205 under 210. Coming back to 210 later from 300 keeps 205
        // while that entry exists.
        backScreenTable[s.nowScreenNo] = s.beforeScreenNo;
    }
    // The mark counts for one arrival only; left at BACK, it would keep the next forward move from
    // being remembered.
    s.moveScreenButton = Const::MoveScreenButton::NONE;
}

// Changes the target alone; the button itself appears or disappears at the next DispMoveButton.
void PanelWall::SetBackButton(int screenNo) { m_BackNo = screenNo; }

// Visibility follows the targets, with 0 meaning no button. onMoveLock is left as it is, so
// showing the buttons does not by itself make them answer taps.
void PanelWall::DispMoveButton() {
    // The buttons are set for when the close-up closes; until then the group stays hidden.
    SetShown(m_MoveButtonCanvas, !CloseUpOpen(world()));
    SetShown(m_LeftButton, m_LeftNo != 0);
    SetShown(m_RightButton, m_RightNo != 0);
    SetShown(m_BackButton, m_BackNo != 0);
    SetShown(m_UpButton, m_UpNo != 0);
    SetShown(m_BackSceneButton, m_OnBackScene);
}

void PanelWall::UnDispMoveButton() {
    // The flag is set as well as hiding the buttons, since the handlers check the flag and not
    // whether their button is visible.
    ApplicationController::State().onMoveLock = true;
    SetShown(m_LeftButton, false);
    SetShown(m_RightButton, false);
    SetShown(m_BackButton, false);
    SetShown(m_UpButton, false);
    SetShown(m_BackSceneButton, false);
}

void PanelWall::GameStartInitProc() {
    // Entries from an earlier game must go first: SetMoveButton does not overwrite an existing
    // entry, so an old one would decide where back leads in the new game.
    ClearBackScreenTable();
    const GameState& s = ApplicationController::State();
    if (s.onAspect34 || s.onAspect4159) {
        if (engine::Object* left = m_LeftButton.get()) left->SetLocalPosition(kLeftButtonSquare);
        if (engine::Object* right = m_RightButton.get()) right->SetLocalPosition(kRightButtonSquare);
    }
    ScreenButtonProc(kFirstScreen);
}

void PanelWall::DestroyScreen(engine::Object* screen) {
    // Camera moves are stopped while the screen's controllers can still be reached, before the
    // object is destroyed.
    for (ScreenController* controller : screen->GetComponents<ScreenController>()) controller->StopMoveCamera();
    world().Destroy(screen);
}

// Empties the canvas but leaves the screen numbers in GameState and the move targets unchanged.
void PanelWall::ClearScreen() {
    engine::Object* canvas = m_PanelWallCanvas.get();
    if (!canvas) return;
    for (engine::Object* screen : canvas->Children()) DestroyScreen(screen);
}

// A board over the screen hides it: what the screen was doing waits for the board to
// close instead of ending.
void PanelWall::UnDispScreen() {
    engine::Object* canvas = m_PanelWallCanvas.get();
    if (!canvas) return;
    for (engine::Object* screen : canvas->Children()) {
        if (!screen->IsDestroyed()) screen->Hide();
    }
}

void PanelWall::DispScreen() {
    if (engine::Object* canvas = m_PanelWallCanvas.get()) canvas->SetChildrenActive(true);
}

// Shared path of the left, right and up buttons. Back has its own rules in OnBackButton.
void PanelWall::MoveByTarget(int target) {
    if (ApplicationController::State().onMoveLock || target == 0) return;
    ScreenButtonProc(target);
}

void PanelWall::OnLeftButton() { MoveByTarget(m_LeftNo); }

void PanelWall::OnRightButton() { MoveByTarget(m_RightNo); }

void PanelWall::OnUpButton() { MoveByTarget(m_UpNo); }

bool PanelWall::IsBackIgnored(int screenNo) const {
    return std::find(backIgnoreScreen.begin(), backIgnoreScreen.end(), screenNo) != backIgnoreScreen.end();
}

// Picks the destination in a fixed order: the event screen if its event is set, then the
// remembered screen, then the plain back target. The last is also the gate: with m_BackNo at 0 the
// other two are not tried.
void PanelWall::OnBackButton() {
    GameState& s = ApplicationController::State();
    if (s.onMoveLock || m_BackNo == 0) return;
    // Set before the move so that SetMoveButton, on arrival, does not record this return as a
    // forward move.
    s.moveScreenButton = Const::MoveScreenButton::BACK;
    // Sent before the move, while the screen being left is still there to receive it.
    if (m_OnBackSendMessage) SendToTag(m_BackSendTag, m_BackSendMessage);
    if (m_OnEventBack && EventIsSet(m_EventNo)) {
        // This route leaves backScreenTable alone, so a remembered screen stays stored for a later
        // back tap.
        ScreenButtonProc(m_EventBackNo);
        return;
    }
    if (m_OnBeforeBack) {
        if (auto it = backScreenTable.find(s.nowScreenNo); it != backScreenTable.end()) {
            // The number is copied out because erase invalidates the iterator. The entry is used
            // up even when its screen is ignored: a remembered 426 is erased, and the move goes to
            // m_BackNo instead.
            const int remembered = it->second;
            backScreenTable.erase(it);
            if (!IsBackIgnored(remembered)) {
                ScreenButtonProc(remembered);
                return;
            }
        }
    }
    ScreenButtonProc(m_BackNo);
}

void PanelWall::OnBackSceneButton() {
    if (ApplicationController::State().onMoveLock || !m_OnBackScene) return;
    // Nothing answers this message; the tap ends in the engine's error line.
    SendToTag("UIController", "DispExitKakuninBoard");
}

void PanelWall::ClearBackScreenTable() { backScreenTable.clear(); }

ESC_REGISTER_COMPONENT(PanelWall)

}  // namespace game
