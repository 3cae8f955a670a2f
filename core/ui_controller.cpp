/*
 * Switches the interface between its title, game and clear layers, opens boards and item close-ups
 * over them, and plays the two endings. Requests arrive as named messages bound in Describe; the
 * methods answer by activating objects that OnCreate looked up under the "CanvasUI" object and by
 * messaging other tagged objects such as the screen host, the room and the item bar. Two checks
 * steer much of it: whether an item close-up is open, which keeps the menu hidden, and whether an
 * ending is playing, which refuses a second one. An ending runs as a timed sequence that swaps the
 * layers while the flash covers the view.
 */
#include "core/ui_controller.h"

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/tween.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"

namespace game {

namespace {

// The title pose for the squarer screens, whose layout frames the room differently.
constexpr int TITLE_POSE_SQUARE = 2;
constexpr float TITLE_FAR_CLIP = 1000.0f;
const glm::vec3 kDebugUIPosition919{0.0f, -80.0f, 0.0f};
const glm::vec3 kCongratsPos34{0.0f, 41.0f, 0.0f};
const glm::vec2 kCongratsSize34{800.0f, 800.0f};
const glm::vec3 kCongratsPos919{0.0f, 95.0f, 0.0f};
const glm::vec2 kCongratsSize919{680.0f, 680.0f};
// White with zero alpha rather than plain black zero, so the tween to kFlashWhite changes only the
// opacity and does not pass through grey.
const engine::Color kFlashClear{1.0f, 1.0f, 1.0f, 0.0f};
const engine::Color kFlashWhite{1.0f, 1.0f, 1.0f, 1.0f};

// An empty reference makes the call do nothing, so a canvas object that OnCreate did not find
// costs one feature and not the whole flow.
void SetActive(const engine::Ref<engine::Object>& obj, bool active) {
    if (obj) obj->SetActive(active);
}

}  // namespace

// The strings are the contract with templates and senders: settings are filled in by field name
// and requests are matched by op name. WipeAndStartNewGame, for example, reaches StartNewGame only
// through its string, so a renamed op still compiles but no longer answers.
void UIController::Describe(engine::TypeBuilder<UIController>& t) {
    t.Field("m_DebugUIPrefab", &UIController::m_DebugUIPrefab);
    t.Field("m_MenuBoardPrefab", &UIController::m_MenuBoardPrefab);
    t.Field("m_HowToPlayBoardPrefab", &UIController::m_HowToPlayBoardPrefab);
    t.Field("m_LanguageBoardPrefab", &UIController::m_LanguageBoardPrefab);
    t.Field("m_SpecialThanksBoardPrefab", &UIController::m_SpecialThanksBoardPrefab);
    t.Field("m_SoundBoardPrefab", &UIController::m_SoundBoardPrefab);
    t.Field("m_NewGameKakuninBoardPrefab", &UIController::m_NewGameKakuninBoardPrefab);
    t.Field("m_HintBoardPrefab", &UIController::m_HintBoardPrefab);
    t.Field("m_AnswerBoardPrefab", &UIController::m_AnswerBoardPrefab);
    t.Field("m_TestSkipBoardPrefab", &UIController::m_TestSkipBoardPrefab);
    t.Field("m_ZoomItemCameraBoard", &UIController::m_ZoomItemCameraBoard);
    t.Field("m_ZoomItemWineBottleBoard", &UIController::m_ZoomItemWineBottleBoard);

    t.Op("DispTitle", &UIController::DispTitle);
    t.Op("DispTitleFromMenu", &UIController::DispTitleFromMenu);
    t.Op("StartNewGame", &UIController::StartNewGame);
    t.Op("StartLoadGame", &UIController::StartLoadGame);
    t.Op("DispMenuButton", &UIController::DispMenuButton);
    t.Op("UnDispMenuButton", &UIController::UnDispMenuButton);
    t.Op("DispMenu", &UIController::DispMenu);
    t.Op("StartCinema", &UIController::StartCinema);
    t.Op("EndCinema", &UIController::EndCinema);
    t.Op("StartCinemaDispLockImage", &UIController::StartCinemaDispLockImage);
    t.Op("EndCinemaDispLockImage", &UIController::EndCinemaDispLockImage);
    t.Op("DispLockImage", &UIController::DispLockImage);
    t.Op("UnlockLockImage", &UIController::UnlockLockImage);
    t.Op("UnlockLockImageNoSound", &UIController::UnlockLockImageNoSound);
    t.Op("DispHintButton", &UIController::DispHintButton);
    t.Op("UnDispHintButton", &UIController::UnDispHintButton);
    t.Op("DispMenuButtonForZoomBoard", &UIController::DispMenuButtonForZoomBoard);
    t.Op("UnDispMenuButtonForZoomBoard", &UIController::UnDispMenuButtonForZoomBoard);
    t.Op("DispHintUI", &UIController::DispHintUI);
    t.Op("UnDispHintUI", &UIController::UnDispHintUI);
    t.Op("UnDispGamePlay", &UIController::UnDispGamePlay);
    t.Op("DispDebugUI", &UIController::DispDebugUI);
    t.Op("DispMenuBoard", &UIController::DispMenuBoard);
    t.Op("DispHowToPlayBoard", &UIController::DispHowToPlayBoard);
    t.Op("DispLanguageBoard", &UIController::DispLanguageBoard);
    t.Op("DispSpecialThanksBoard", &UIController::DispSpecialThanksBoard);
    t.Op("DispSoundBoard", &UIController::DispSoundBoard);
    t.Op("DispNewGameKakuninBoard", &UIController::DispNewGameKakuninBoard);
    t.Op("DispTestSkipBoard", &UIController::DispTestSkipBoard);
    t.Op("DispHintBoard", &UIController::DispHintBoard);
    t.Op("DispAnswerBoard", &UIController::DispAnswerBoard);
    t.Op("DispZoomItemBoard", &UIController::DispZoomItemBoard);
    t.Op("DispGameClear", &UIController::DispGameClear);
    t.Op("DispGameClearFailed", &UIController::DispGameClearFailed);
    t.Op("FadeOutFlashImage", &UIController::FadeOutFlashImage);
}

void UIController::OnCreate() {
    // With no canvas there is one error line, not one per path: both lookup helpers yield an empty
    // reference for a null root without logging again.
    engine::Object* canvas = world().FindWithTag("CanvasUI");
    if (!canvas) world().log().Error("UIController: no object tagged \"CanvasUI\"");
    m_CanvasUI = canvas;
    auto find = [&](const char* path) { return engine::Ref<engine::Object>(FindUnder(canvas, "CanvasUI", path)); };
    m_TitleUIObj = find("TitleUIObj");
    m_GameUIObj = find("GameUIObj");
    m_ClearUIObj = find("ClearUIObj");
    m_GameUIMoveButtonCanvas = find("GameUIObj/GameUIMoveButtonCanvas");
    m_GameUICanvas = find("GameUIObj/GameUICanvas");
    m_MenuObj = find("GameUIObj/GameUICanvas/MenuObj");
    m_LockImageObj = find("GameUIObj/GameUICanvas/MenuObj/LockImageObj");
    m_GameScreenShotCanvas = find("GameUIObj/GameScreenShotCanvas");
    m_HintButton = find("GameUIObj/GameUICanvas/MenuObj/HintButton");
    m_GameUICinemaCanvas = find("GameUIObj/GameUICinemaCanvas");
    m_TitleUIStaticCanvas = find("TitleUIObj/TitleUIStaticCanvas");
    m_TitleButtonObj = find("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj");
    m_TitleMenuButtonObj = find("TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj");
    m_PanelCanvas = find("PanelCanvas");
    m_ItemCanvas = find("ItemCanvas");
    // Only the endings use these; they say so when one is missing.
    auto quietly = [&](const char* path) { return engine::Ref<engine::Object>(canvas ? canvas->Find(path) : nullptr); };
    m_FadeUICanvas = quietly("FadeUICanvas");
    // May stay empty here; FlashImage looks for it once more when an ending needs it.
    flashImageObj = quietly("FadeUICanvas/EscapeFlashImage");
    m_CongratsImage = quietly("ClearUIObj/ClearUICanvas/CongratsImage");
    m_FailedImage = quietly("ClearUIObj/ClearUICanvas/FailedImage");
}

// Timed sequences end with the object's deactivation; an ending cut short so must
// not block the next one.
void UIController::OnDisable() { m_OnEnding = false; }

// A failed lookup is not remembered, so the next call searches, and logs, again. Callers must
// accept null.
engine::Object* UIController::PanelWallCanvas() {
    // Found at first use: the screen host may come later in the scene than this controller.
    if (!m_PanelWallCanvas) {
        engine::Object* panelWall = world().FindWithTag("PanelWall");
        if (!panelWall) {
            world().log().Error("UIController: no object tagged \"PanelWall\"");
            return nullptr;
        }
        m_PanelWallCanvas = FindUnder(panelWall, "PanelWall", "PanelWallCanvas");
    }
    return m_PanelWallCanvas.get();
}

// Silent on a null root because both callers have already logged the missing root by then; only a
// missing path is reported here.
engine::Object* UIController::FindUnder(engine::Object* root, const char* rootName, const char* path) {
    if (!root) return nullptr;
    engine::Object* found = root->Find(path);
    if (!found) world().log().Error(std::string("UIController: \"") + rootName + "\" has no \"" + path + "\"");
    return found;
}

void UIController::DispTitle() {
    // Templates and tables stay cached for the whole process, so there is nothing to
    // unload here.
    SendToTag("PanelWall", "ClearScreen");
    SendToTag("RoomController", "SetTitleObject");

    GameState& s = ApplicationController::State();
    // The 3:4 and 41:59 shapes take pose 2; all other shapes, including those in no class, take
    // the common title pose.
    const int pose = (s.onAspect34 || s.onAspect4159) ? TITLE_POSE_SQUARE : Const::CameraPos::TITLE;
    if (engine::Object* camera = ApplyMainCameraPose(pose)) {
        if (auto* c = camera->GetComponent<engine::Camera>()) c->SetFarClipPlane(TITLE_FAR_CLIP);
    }
    s.nowScreenNo = 0;

    SetLayers(true, false, false);
    SetActive(m_TitleUIStaticCanvas, true);
    SetActive(m_TitleButtonObj, true);
    SetActive(m_TitleMenuButtonObj, true);
    if (m_TitleUIObj) m_TitleUIObj->SendMessage("DispLineBanner");
    world().SendToAllWithTag("GameController", "StopMusic");
}

// Returns the camera so that a caller can adjust it further, as DispTitle does with the far plane,
// or null once the missing camera is logged.
engine::Object* UIController::ApplyMainCameraPose(int pose) {
    engine::Object* camera = SetCameraPos::MainCameraObject();
    if (!camera) {
        world().log().Error("UIController: no main camera for pose " + std::to_string(pose));
        return nullptr;
    }
    SetCameraPos::ApplyPose(camera, SetCameraPos::ScreenPos(pose));
    return camera;
}

void UIController::DispTitleFromMenu() { DispTitle(); }

// New game and continue run the same start. What differs happens before the message is sent:
// WipeAndStartNewGame deletes the saved data first, while ContinueSavedGame leaves it alone.
void UIController::StartNewGame() { GameStartProc(); }

void UIController::StartLoadGame() { GameStartProc(); }

// The order matters. The game data is initialised first because SetRoom restores the room from the
// event flags, and GameStart goes out last, once the room, the layers and the item bar have been
// told to set up.
void UIController::GameStartProc() {
    SendToTag("ApplicationController", "NoSaveGameDataInit");
    SendToTag("RoomController", "SetRoom");
    SetLayers(false, true, false);
    DispMenuButton();
    // The lock icon and the cinema canvas may still be active from a game that was left midway,
    // and showing the menu does not hide either of them.
    SetActive(m_LockImageObj, false);
    SetActive(m_GameUICinemaCanvas, false);
    SendToTag("ItemController", "InitItemProc");
    SendToTag("GameController", "GameStart");
}

// Callers pass exactly one true, so the three layers replace each other and are not stacked.
void UIController::SetLayers(bool title, bool game, bool clear) {
    SetActive(m_TitleUIObj, title);
    SetActive(m_GameUIObj, game);
    SetActive(m_ClearUIObj, clear);
}

// While a close-up is open both canvases are switched off, not on, so ending a cinema under a
// close-up does not bring the menu up over it. The menu object inside is made active either way
// and is therefore ready when its canvas returns.
void UIController::DispMenuButton() {
    const bool shown = !CloseUpOpen(world());
    SetActive(m_GameUICanvas, shown);
    ShowMenuObj();
    SetActive(m_GameScreenShotCanvas, shown);
}

// Brings back only the children that the lighter cinema hid itself. The list is emptied
// afterwards, so a later call cannot revive a child that was hidden for another reason in between.
void UIController::ShowMenuObj() {
    SetActive(m_MenuObj, true);
    for (const auto& child : m_HiddenForCinema) SetActive(child, true);
    m_HiddenForCinema.clear();
}

void UIController::UnDispMenuButton() {
    SetActive(m_GameUICanvas, false);
    SetActive(m_GameScreenShotCanvas, false);
}

// Unlike EndCinema, this neither asks for the move buttons nor releases the move lock.
void UIController::DispMenu() {
    DispMenuButton();
    SendToTag("ItemController", "SetActiveItemSlot", true);
    SetActive(m_GameUICinemaCanvas, false);
}

// Hides the whole menu canvas, the lock icon with it; StartCinemaDispLockImage is the variant that
// keeps the icon.
void UIController::StartCinema() {
    UnDispMenuButton();
    SendToTag("PanelWall", "UnDispMoveButton");
    SendToTag("ItemController", "SetActiveItemSlot", false);
    SetActive(m_GameUICinemaCanvas, true);
}

void UIController::EndCinema() {
    DispMenuButton();
    SendToTag("PanelWall", "DispMoveButton");
    SendToTag("ItemController", "SetActiveItemSlot", true);
    SetActive(m_GameUICinemaCanvas, false);
    // Released without asking who took it: StartCinema does not set the lock itself, so a lock
    // taken for any other reason during the cinema ends here too.
    ApplicationController::State().onMoveLock = false;
}

// The lighter cinema keeps the lock icon in view. The icon sits inside the menu
// object, so the menu object's other children are hidden in its place.
void UIController::StartCinemaDispLockImage() {
    if (m_MenuObj) {
        for (engine::Object* child : m_MenuObj->Children()) {
            // Children that are already off are left out of the list. A hint button hidden before
            // the cinema thus stays hidden after it, and a second call in a row adds no
            // duplicates.
            if (child == m_LockImageObj.get() || !child->activeSelf()) continue;
            child->SetActive(false);
            m_HiddenForCinema.emplace_back(child);
        }
    }
    SetActive(m_GameScreenShotCanvas, false);
    SendToTag("PanelWall", "UnDispMoveButton");
    SendToTag("ItemController", "SetActiveItemSlot", false);
    SetActive(m_GameUICinemaCanvas, true);
}

void UIController::EndCinemaDispLockImage() {
    ShowMenuObj();
    // Only this canvas depends on the close-up here; the lighter cinema never switched the menu
    // canvas off, so there is nothing to restore on it.
    SetActive(m_GameScreenShotCanvas, !CloseUpOpen(world()));
    SendToTag("PanelWall", "DispMoveButton");
    SendToTag("ItemController", "SetActiveItemSlot", true);
    SetActive(m_GameUICinemaCanvas, false);
    ApplicationController::State().onMoveLock = false;
}

// Turning the icon off just hides it. Only turning it on sends a message, after the icon has been
// made active.
void UIController::DispLockImage(bool on) {
    SetActive(m_LockImageObj, on);
    if (on) SendToLockImage("LockKey");
}

// Activates the icon first, so an unlock also shows when no DispLockImage came before it.
void UIController::UnlockLockImage() {
    SetActive(m_LockImageObj, true);
    SendToLockImage("UnlockKey");
}

void UIController::UnlockLockImageNoSound() {
    SetActive(m_LockImageObj, true);
    SendToLockImage("UnlockKeyNoSound");
}

void UIController::SendToLockImage(const char* op) {
    if (m_LockImageObj) m_LockImageObj->SendMessage(op);
}

void UIController::DispHintButton() { SetActive(m_HintButton, true); }

void UIController::UnDispHintButton() { SetActive(m_HintButton, false); }

// Unlike DispMenuButton, this does not ask CloseUpOpen and shows the canvases even while a
// close-up still exists. It also covers the move buttons and the puzzle units, which
// DispMenuButton leaves alone.
void UIController::DispMenuButtonForZoomBoard() {
    SetActive(m_GameUICanvas, true);
    SetActive(m_GameUIMoveButtonCanvas, true);
    SetActive(m_GameScreenShotCanvas, true);
    SetScreenUnitsActive(true);
}

void UIController::UnDispMenuButtonForZoomBoard() {
    SetActive(m_GameUICanvas, false);
    SetActive(m_GameUIMoveButtonCanvas, false);
    SetActive(m_GameScreenShotCanvas, false);
    SetScreenUnitsActive(false);
}

// Walks exactly two levels: the screens under the wall canvas, then each screen's direct children.
// A unit nested deeper, or one without the "UnitShikake" tag, is not touched.
void UIController::SetScreenUnitsActive(bool active) {
    engine::Object* screens = PanelWallCanvas();
    if (!screens) return;
    for (engine::Object* screen : screens->Children()) {
        for (engine::Object* child : screen->Children()) {
            // Hidden, not deactivated: a unit keeps its flows and the wake-up it misses.
            if (child->tag() != "UnitShikake") continue;
            if (active) {
                child->SetActive(true);
            } else {
                child->Hide();
            }
        }
    }
}

// Switches only the root of the game layer, so each canvas below keeps its own active state and
// UnDispHintUI brings back the same arrangement.
void UIController::DispHintUI() {
    SetActive(m_GameUIObj, false);
    SendToTag("PanelWall", "UnDispScreen");
}

void UIController::UnDispHintUI() {
    SetActive(m_GameUIObj, true);
    SendToTag("PanelWall", "DispScreen");
}

void UIController::UnDispGamePlay() { SetActive(m_GameUIObj, false); }

void UIController::DispDebugUI() {
    engine::Object* overlay = CreateUnder(m_CanvasUI.get(), m_DebugUIPrefab);
    if (!overlay) return;
    // Has to follow CreateUnder, which resets the local position to zero and would wipe out this
    // offset.
    if (ApplicationController::State().onAspect919) overlay->SetLocalPosition(kDebugUIPosition919);
    engine::Object* canvas = overlay->Find("DebugUICanvas");
    if (!canvas) {
        world().log().Error("UIController: the developer overlay has no \"DebugUICanvas\"");
        return;
    }
    auto* rect = canvas->GetComponent<engine::RectTransform>();
    if (!rect) rect = canvas->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the canvas over its whole parent,
    // whatever size the template gave it.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
}

// Common path for the boards, the close-ups and the developer overlay. The template's own offset
// is dropped in favour of zero, and each copy gets a shield against taps on the room behind it.
// Null comes back when there is no layer or no copy could be made, so callers must check before
// using the result.
engine::Object* UIController::CreateUnder(engine::Object* layer, const std::string& prefab) {
    if (!layer) {
        world().log().Error("UIController: no layer to create \"" + prefab + "\" under");
        return nullptr;
    }
    engine::Object* created = world().Instantiate(prefab, layer);
    if (created) {
        created->SetLocalPosition(glm::vec3(0.0f));
        ShieldTheRoom(*created);
    }
    return created;
}

// Does not look for a board that is already open; a board that must exist only once needs a check
// by tag first, as in DispHintBoard.
engine::Object* UIController::OpenBoard(const std::string& prefab) { return CreateUnder(m_PanelCanvas.get(), prefab); }

void UIController::DispMenuBoard() { OpenBoard(m_MenuBoardPrefab); }
void UIController::DispHowToPlayBoard() { OpenBoard(m_HowToPlayBoardPrefab); }
void UIController::DispLanguageBoard() { OpenBoard(m_LanguageBoardPrefab); }
void UIController::DispSpecialThanksBoard() { OpenBoard(m_SpecialThanksBoardPrefab); }
void UIController::DispSoundBoard() { OpenBoard(m_SoundBoardPrefab); }
void UIController::DispNewGameKakuninBoard() { OpenBoard(m_NewGameKakuninBoardPrefab); }
void UIController::DispTestSkipBoard() { OpenBoard(m_TestSkipBoardPrefab); }

void UIController::DispHintBoard() {
    // A repeated request leaves the open board as it is instead of stacking a second one.
    if (world().FindWithTag("HintBoard")) return;
    OpenBoard(m_HintBoardPrefab);
}

void UIController::DispAnswerBoard() {
    if (world().FindWithTag("AnswerBoard")) return;
    // The answer takes the place of the hint. The hint board is asked to close through its own
    // CloseProc and is not destroyed from here.
    if (engine::Object* hint = world().FindWithTag("HintBoard")) hint->SendMessage("CloseProc");
    OpenBoard(m_AnswerBoardPrefab);
}

void UIController::DispZoomItemBoard(const ZoomItemInfo& info) {
    if (engine::Object* room = world().FindWithTag("RoomController")) {
        if (engine::Object* itemCamera = room->Find("ItemCameraGrp")) itemCamera->SetActive(false);
    }
    // Any earlier close-up goes before the new one is made, so a request during an open close-up
    // replaces it.
    for (engine::Object* open : world().FindAllWithTag("ZoomItemBoard")) world().Destroy(open);
    // The wine bottle has a board of its own; every other item number uses the common camera
    // board.
    const std::string& prefab = info.itemNo == WINE_BOTTLE_ITEM_NO ? m_ZoomItemWineBottleBoard : m_ZoomItemCameraBoard;
    if (engine::Object* board = CreateUnder(m_ItemCanvas.get(), prefab)) {
        board->SendMessage("DispItem", engine::Value::Record(info));
    }
}

void UIController::DispGameClear() { StartEnding(true, "DispGameClear"); }

void UIController::DispGameClearFailed() { StartEnding(false, "DispGameClearFailed"); }

// Common start of both endings. The flag is raised before anything else, so a second request
// during the delay or the flash is logged and dropped. It falls at the end of CoFlashImage, or in
// OnDisable when the sequence is cut short.
void UIController::StartEnding(bool success, const char* request) {
    if (m_OnEnding) {
        world().log().Warning(std::string("UIController: an ending is already playing; \"") + request +
                              "\" ignored");
        return;
    }
    m_OnEnding = true;
    // Made before the flash begins, so it has already happened if the ending is interrupted. The
    // failed ending skips it.
    if (success) ApplicationController::SaveEventInfoProc(0);
    SetActive(m_TitleUIObj, false);
    SendToTag("GameController", "MoveGameClear");
    // Nothing of the game may be tapped once its end has come: input is locked and the
    // still clear flash image lies over everything, taking every tap until it fades.
    ApplicationController::State().onMoveLock = true;
    if (m_FadeUICanvas) m_FadeUICanvas->SetActive(true);
    // Without an image there is no cover to take the taps, but the move lock above still holds and
    // the ending goes on.
    if (engine::Image* image = FlashImage()) {
        flashImageObj->SetActive(true);
        image->SetColor(kFlashClear);
        image->SetRaycastTarget(true);
    }
    StartCoroutine(CoFlashImage(success));
}

// Retries the lookup if the reference is empty. A non-null result also guarantees that
// flashImageObj is set, which is why callers use it without a check of their own.
engine::Image* UIController::FlashImage() {
    if (!flashImageObj) {
        if (m_CanvasUI) flashImageObj = m_CanvasUI->Find("FadeUICanvas/EscapeFlashImage");
        if (!flashImageObj) {
            world().log().Error("UIController: no \"FadeUICanvas/EscapeFlashImage\" to flash");
            return nullptr;
        }
    }
    engine::Image* image = flashImageObj->GetComponent<engine::Image>();
    if (!image) world().log().Error("UIController: \"EscapeFlashImage\" has no image");
    return image;
}

// Waits, turns the view white, swaps the layers, then fades the white away. Each step tolerates a
// missing flash object, so the clear layer appears even when nothing can flash.
engine::Co UIController::CoFlashImage(bool success) {
    co_await engine::WaitSeconds(FLASH_DELAY);
    if (m_FadeUICanvas) {
        m_FadeUICanvas->SetActive(true);
    } else {
        world().log().Error("UIController: \"CanvasUI\" has no \"FadeUICanvas\" for the ending");
    }
    if (engine::Image* image = FlashImage()) {
        flashImageObj->SetActive(true);
        image->SetColor(kFlashClear);
        engine::Tween flash = world().tweens().ColorTo(
            image, [image] { return image->color(); }, [image](engine::Color c) { image->SetColor(c); }, kFlashWhite,
            FLASH_TIME);
        // Waiting on the tween rather than its completion: were the image lost midway,
        // the ending still reaches its clear layer.
        co_await engine::WaitUntil([flash] { return !flash.IsActive(); });
    }
    // The swap happens while the flash is fully white, so neither the emptied screen nor the
    // camera's jump to the ending pose is seen.
    SendToTag("PanelWall", "ClearScreen");
    DispEndingUI(success);
    co_await CoFadeOutFlashImage();
    // Also reached when there is no flash image, since the fade then just returns early; the flag
    // cannot stay up for that reason.
    m_OnEnding = false;
}

// Brings up the clear layer for one of the two outcomes: exactly one of the two pictures is shown,
// the camera takes the matching pose, and the room is told what to remove. Only the successful
// ending asks the room for its clear scenery.
void UIController::DispEndingUI(bool success) {
    SetLayers(false, false, true);
    if (!m_CongratsImage || !m_FailedImage) {
        world().log().Error("UIController: the clear layer lacks \"ClearUICanvas/CongratsImage\" or \"FailedImage\"");
    }
    SetActive(m_FailedImage, !success);
    SetActive(m_CongratsImage, success);
    if (m_ClearUIObj) m_ClearUIObj->SendMessage("SetInitClearScreen");
    engine::Object* room = world().FindWithTag("RoomController");
    if (success) {
        const GameState& s = ApplicationController::State();
        engine::Object* congrats = m_CongratsImage.get();
        auto* rect = congrats ? congrats->GetComponent<engine::RectTransform>() : nullptr;
        // The 3:4 and 41:59 shapes get the picture at height 41 and 800 by 800, the 9:19 shape at
        // height 95 and 680 by 680. Any other shape keeps the position and size it came with.
        if (congrats && (s.onAspect34 || s.onAspect4159)) {
            congrats->SetLocalPosition(kCongratsPos34);
            if (rect) rect->SetSizeDelta(kCongratsSize34);
        } else if (congrats && s.onAspect919) {
            congrats->SetLocalPosition(kCongratsPos919);
            if (rect) rect->SetSizeDelta(kCongratsSize919);
        }
        ApplyMainCameraPose(Const::CameraPos::CLEAR);
        SendToTag("RoomController", "SetClearObject");
    } else {
        ApplyMainCameraPose(FAILED_POSE);
    }
    const char* toLaser = success ? "DeleteEarthAndLaser" : "DeleteEarthAndSpaceTarnel";
    // A missing room and a missing gimmick both end in the same error line below, and the clear
    // layer is already up by then.
    engine::Object* laser = room ? room->Find("ShikakeObj/ShikakeLaser") : nullptr;
    if (laser) {
        laser->SendMessage(toLaser);
    } else {
        world().log().Error(std::string("UIController: no \"ShikakeObj/ShikakeLaser\" in the room for \"") + toLaser +
                            "\"");
    }
}

// Runs the fade by itself, outside an ending, so it neither checks nor changes m_OnEnding.
void UIController::FadeOutFlashImage() { StartCoroutine(CoFadeOutFlashImage()); }

engine::Co UIController::CoFadeOutFlashImage() {
    co_await engine::WaitSeconds(FADE_OUT_DELAY);
    // Fetched only after the wait, as a pointer taken before it could have outlived its image.
    engine::Image* image = FlashImage();
    if (!image) co_return;
    engine::Tween fade = world().tweens().ColorTo(
        image, [image] { return image->color(); }, [image](engine::Color c) { image->SetColor(c); }, kFlashClear,
        FADE_OUT_TIME);
    // Ends when the tween is no longer active, whether it finished or was stopped, so the clean-up
    // below is reached in both cases.
    co_await engine::WaitUntil([fade] { return !fade.IsActive(); });
    if (flashImageObj) flashImageObj->SetActive(false);
    // Looked up again because the image may have gone during the fade. This gives back the taps
    // that StartEnding had the image take.
    if (engine::Image* faded = FlashImage()) faded->SetRaycastTarget(false);
}

// The tagged board itself is the state. There is no separate flag to keep in step, and the answer
// changes with the board's existence.
bool CloseUpOpen(engine::World& world) { return world.FindWithTag("ZoomItemBoard") != nullptr; }

// The save mark is set after the deletion so that it is not wiped along with the old data, and
// before StartNewGame is sent so that it is in place when the game starts. Without a store the
// mark lives only in memory.
void WipeAndStartNewGame(engine::World& world) {
    world.SendToTag("ApplicationController", "DeleteDataProc");
    GameState& s = ApplicationController::State();
    s.saveGameOn = Const::SaveGame::DATA_ARI;
    if (auto& store = world.services().store) {
        store->SetInt(Const::PlayerPrefsKey::SaveGameOn, s.saveGameOn);
        store->Save();
    }
    world.SendToTag("UIController", "StartNewGame");
}

void ContinueSavedGame(engine::World& world) { world.SendToTag("UIController", "StartLoadGame"); }

// The room's tap layer and units draw below this order, the game layer (menu, move
// buttons, item bar) above it.
constexpr int kRoomShieldSortingOrder = 8;

// Lays an invisible, full-size image behind the board's contents so that taps beside them do not
// reach the room. Being a child of the board, it goes away with it.
void ShieldTheRoom(engine::Object& board) {
    engine::Object* shield = board.world().CreateObject("RoomShield", &board);
    // First among the children, so the board's own contents come after it and stay tappable.
    shield->SetSiblingIndex(0);
    auto* canvas = shield->AddComponent<engine::Canvas>();
    // Lets the shield use the order set on the next line in place of the one it would take from
    // its board. At 8 it sits above the room's tap layer yet below the game layer's buttons.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kRoomShieldSortingOrder);
    auto* rect = shield->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    shield->AddComponent<engine::Image>()->SetColor(engine::Color::Clear());
}

ESC_REGISTER_COMPONENT(UIController)

}  // namespace game
