#pragma once
// The screen host: enters screens by number under its "PanelWallCanvas", keeps the
// current screen's move targets and back rules, drives the five move buttons and
// remembers where the player came from for the screens that go back there.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/records.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace engine {
class Object;
}

namespace game {

class PanelWall : public engine::Component {
    ESC_COMPONENT_TYPE(PanelWall)
public:
    static void Describe(engine::TypeBuilder<PanelWall>& t);

    // Messages.
    void OnScreenButton(int screenNo);
    void SetMoveButton(const MoveButtonInfo& info);
    void SetBackButton(int screenNo);
    void DispMoveButton();
    void UnDispMoveButton();
    void GameStartInitProc();
    void ClearScreen();
    void UnDispScreen();
    void DispScreen();

    // Tap handlers of the move buttons.
    void OnLeftButton();
    void OnRightButton();
    void OnUpButton();
    void OnBackButton();
    void OnBackSceneButton();

    // Enters a screen: the stored template "Screen/Screen<n>" becomes the one child of
    // "PanelWallCanvas". A template that cannot be built leaves the current screen.
    void ScreenButtonProc(int screenNo);
    void ClearBackScreenTable();

    // The current screen's record.
    int m_LeftNo = 0;
    int m_RightNo = 0;
    int m_BackNo = 0;
    int m_UpNo = 0;
    bool m_OnEventBack = false;
    int m_EventNo = 0;
    int m_EventBackNo = 0;
    bool m_OnBeforeBack = false;
    bool m_OnBackSendMessage = false;
    std::string m_BackSendTag;
    std::string m_BackSendMessage;
    bool m_OnBackScene = false;

    // Screen number -> the screen its back button returns to.
    std::map<int, int> backScreenTable;
    // Screens the remembered back never returns to.
    std::vector<int> backIgnoreScreen{426, 433};

    engine::Ref<engine::Object> m_PanelWallCanvas;
    engine::Ref<engine::Object> m_MoveButtonCanvas;
    engine::Ref<engine::Object> m_LeftButton;
    engine::Ref<engine::Object> m_RightButton;
    engine::Ref<engine::Object> m_BackButton;
    engine::Ref<engine::Object> m_UpButton;
    engine::Ref<engine::Object> m_BackSceneButton;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    engine::Object* FindMoveButton(engine::Object* buttonObj, const char* name);
    void BindTap(const engine::Ref<engine::Object>& buttonObj, void (PanelWall::*handler)());
    void MoveByTarget(int target);
    void DestroyScreen(engine::Object* screen);
    bool IsBackIgnored(int screenNo) const;

    struct Binding {
        engine::Ref<engine::Button> button;
        engine::UiEvent<>::Id id = 0;
    };
    std::vector<Binding> m_Bindings;
};

}  // namespace game
