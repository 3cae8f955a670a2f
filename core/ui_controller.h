#pragma once
// The user-interface controller: switches the title, game and clear layers, starts
// a new or continued game, runs cinema mode, drives the lock icon, shows and hides
// the menu, move-button and photo groups, opens the boards and the item close-up,
// creates the developer overlay, and plays both endings' flash and fade into the
// clear layer.
#include <string>
#include <vector>

#include "core/records.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

class UIController : public engine::Component {
    ESC_COMPONENT_TYPE(UIController)
public:
    static void Describe(engine::TypeBuilder<UIController>& t);

    // The item whose close-up is the wine-bottle board.
    static constexpr int WINE_BOTTLE_ITEM_NO = 2;

    void DispTitle();
    void DispTitleFromMenu();
    void StartNewGame();
    void StartLoadGame();
    void DispMenuButton();
    void UnDispMenuButton();
    void DispMenu();
    void StartCinema();
    void EndCinema();
    void StartCinemaDispLockImage();
    void EndCinemaDispLockImage();
    void DispLockImage(bool on);
    void UnlockLockImage();
    void UnlockLockImageNoSound();
    void DispHintButton();
    void UnDispHintButton();
    void DispMenuButtonForZoomBoard();
    void UnDispMenuButtonForZoomBoard();
    void DispHintUI();
    void UnDispHintUI();
    void UnDispGamePlay();
    void DispDebugUI();
    void DispMenuBoard();
    void DispHowToPlayBoard();
    void DispLanguageBoard();
    void DispSpecialThanksBoard();
    void DispSoundBoard();
    void DispNewGameKakuninBoard();
    void DispTestSkipBoard();
    void DispHintBoard();
    void DispAnswerBoard();
    void DispZoomItemBoard(const ZoomItemInfo& info);
    void DispGameClear();
    void DispGameClearFailed();
    void FadeOutFlashImage();

    // The ending's timings, in seconds.
    static constexpr float FLASH_DELAY = 0.5f;
    static constexpr float FLASH_TIME = 2.5f;
    static constexpr float FADE_OUT_DELAY = 1.0f;
    static constexpr float FADE_OUT_TIME = 1.5f;
    // The failed ending's camera pose.
    static constexpr int FAILED_POSE = 8;

    // Editor settings: the stored templates this controller creates.
    std::string m_DebugUIPrefab = "Board/DebugUIObj";
    std::string m_MenuBoardPrefab = "Board/MenuBoard";
    std::string m_HowToPlayBoardPrefab = "Board/HowToPlayBoard";
    std::string m_LanguageBoardPrefab = "Board/LanguageBoard";
    std::string m_SpecialThanksBoardPrefab = "Board/ThanksBoard";
    std::string m_SoundBoardPrefab = "Board/SoundBoard";
    std::string m_NewGameKakuninBoardPrefab = "Board/NewGameKakuninBoard";
    std::string m_HintBoardPrefab = "Board/HintBoard";
    std::string m_AnswerBoardPrefab = "Board/AnswerBoard";
    std::string m_TestSkipBoardPrefab = "Board/TestSkipBoard";
    std::string m_ZoomItemCameraBoard = "Board/ZoomItemCameraBoard";
    std::string m_ZoomItemWineBottleBoard = "Board/ZoomItemWineBottleBoard";

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    // Both endings: the request, the flash to white, the clear layer, the fade back.
    void StartEnding(bool success, const char* request);
    engine::Co CoFlashImage(bool success);
    engine::Co CoFadeOutFlashImage();
    void DispEndingUI(bool success);
    // The flash image's picture, found again if the scene was changed under it.
    engine::Image* FlashImage();
    // Applies a camera-table pose to the main camera at once; the camera, or nullptr.
    engine::Object* ApplyMainCameraPose(int pose);
    // Both game starts run these steps; only the new-game wipe before them differs.
    void GameStartProc();
    void SetLayers(bool title, bool game, bool clear);
    // Creates a stored template under a layer at local (0, 0, 0), keeping its other
    // local values; nullptr (and an error line) when it cannot.
    engine::Object* CreateUnder(engine::Object* layer, const std::string& prefab);
    engine::Object* OpenBoard(const std::string& prefab);
    void SendToLockImage(const char* op);
    // The menu object with whatever the lighter cinema hid inside it.
    void ShowMenuObj();
    // Every puzzle unit placed directly on the current screen.
    void SetScreenUnitsActive(bool active);
    engine::Object* FindUnder(engine::Object* root, const char* rootName, const char* path);
    // The current screen's parent under the screen host.
    engine::Object* PanelWallCanvas();

    engine::Ref<engine::Object> m_CanvasUI;
    engine::Ref<engine::Object> m_TitleUIObj;
    engine::Ref<engine::Object> m_GameUIObj;
    engine::Ref<engine::Object> m_ClearUIObj;
    engine::Ref<engine::Object> m_GameUIMoveButtonCanvas;
    engine::Ref<engine::Object> m_GameUICanvas;
    engine::Ref<engine::Object> m_MenuObj;
    engine::Ref<engine::Object> m_LockImageObj;
    engine::Ref<engine::Object> m_GameScreenShotCanvas;
    engine::Ref<engine::Object> m_HintButton;
    engine::Ref<engine::Object> m_GameUICinemaCanvas;
    engine::Ref<engine::Object> m_TitleUIStaticCanvas;
    engine::Ref<engine::Object> m_TitleButtonObj;
    engine::Ref<engine::Object> m_TitleMenuButtonObj;
    engine::Ref<engine::Object> m_PanelCanvas;
    engine::Ref<engine::Object> m_ItemCanvas;
    engine::Ref<engine::Object> m_PanelWallCanvas;
    std::vector<engine::Ref<engine::Object>> m_HiddenForCinema;
    engine::Ref<engine::Object> m_FadeUICanvas;
    engine::Ref<engine::Object> m_CongratsImage;
    engine::Ref<engine::Object> m_FailedImage;
    // The flash image's object while an ending (or a fade-out alone) uses it.
    engine::Ref<engine::Object> flashImageObj;
    // From an ending's request to the end of its fade-out; a second request meanwhile
    // would run a second flash over the first.
    bool m_OnEnding = false;
};

// A new game as the title and the new-game confirmation start it: the wipe, a game
// marked as started (saved), then the start. And the saved game continued.
void WipeAndStartNewGame(engine::World& world);
void ContinueSavedGame(engine::World& world);
// An item close-up is open: the game layer's groups stay hidden under it, whoever
// asks to show them, until it closes.
bool CloseUpOpen(engine::World& world);
// Lays a board's or close-up's shield under it: a transparent full-screen blocker drawn
// between the room (its tap layer and the units) and the game layer, so that no tap
// reaches the room while the board is open, while the item bar and the game layer's
// buttons stay as they are. The shield is the board's child and goes with it.
void ShieldTheRoom(engine::Object& board);

}  // namespace game
