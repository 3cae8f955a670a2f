#pragma once
// The memory-card panel at the tower base: twelve cards face down and a hint card
// that asks for one of six pictures. The player turns up the two cards of the asked
// picture; each right pair stays up and the hint card turns to the next picture, and
// the sixth pair solves the panel (event 92). Its sliding hatch then opens onto ball 0.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeShinkeiSuijyaku : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeShinkeiSuijyaku)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeShinkeiSuijyaku>& t);

    using onStartShinkeiSuijyakuComplete = std::function<void()>;
    using onTurnPanelComplete = std::function<void(bool _kaijo)>;

    static constexpr int EVENT_CARDS_SOLVED = 92;
    static constexpr int kPanelCount = 12;
    static constexpr int kPairCount = 6;
    // Picture k is found by turning up these two cards, in either order.
    static constexpr int kPairs[kPairCount][2] = {{0, 6}, {3, 4}, {7, 9}, {2, 11}, {1, 10}, {5, 8}};
    static constexpr float kHatchOpenY = 3.4f;
    static constexpr float kHatchSeconds = 1.8f;
    static constexpr int kHatchScreenNo = 800;

    void InitProc();
    void DispPanelGrp();
    void DispPanelKo();
    void StartShinkeiSuijyaku(onStartShinkeiSuijyakuComplete _callback);
    void TurnPanel(int _panelNo, onTurnPanelComplete _callback);
    void OpenSlideHatch();
    // For the hint and answer pages of the panel.
    void StartHint();
    void EndHint();
    void ChangeHintPanelForHint(int _hintNo);

    void ResetPanelMekuru();
    bool CheckSeikai() const;
    void TurnUraHintPanel();
    void TurnOmoteintPanel();

    int clearPanel() const { return m_ClearPanel; }
    bool panelUp(int i) const { return i >= 0 && i < kPanelCount && m_OnTurnPanel[static_cast<std::size_t>(i)]; }

    engine::Ref<engine::Object> m_PanelGrpObj;
    engine::Ref<engine::Object> m_PanelKoObj;
    engine::Ref<engine::Object> m_HintPanelObj;
    engine::Ref<engine::Object> m_SlideObj;
    // The hint card's pictures: the cover and the six pairs' pictures. The stand-in
    // renderer draws flat colours, so each picture also has a colour.
    std::string m_PanelOmoteTexture;
    std::vector<std::string> m_PanelTexture;
    engine::Color m_PanelOmoteColor = engine::Color::White();
    std::vector<engine::Color> m_PanelColor;

    std::array<engine::Ref<engine::Object>, kPanelCount> m_PanelObj;
    engine::Ref<engine::MeshRenderer> m_HintPanelRenderer;
    std::array<bool, kPanelCount> m_OnTurnPanel{};
    bool m_OnTurnFirstPanel = false;
    int m_FirstPanelNo = 0;
    int m_SecondPanelNo = 0;
    int m_ClearPanel = 0;
    bool m_OnStartShinkeiSuijyaku = false;
    bool m_OnDispPanelKo = false;
    onTurnPanelComplete m_TurnPanelCallback;
    glm::vec3 m_SlidePosBK{0.0f};

protected:
    void OnCreate() override;

private:
    void MekuruPanel(int panelNo);
    void CheckPanel();
    void PanelSeikaiProc();
    engine::Co CoTurnHintPanel(onStartShinkeiSuijyakuComplete callback);
    engine::Co CoTurnNextHintPanel();
    engine::Co CoPanelMatigaiProc();
    void PlayTurnPanelSound() { PlaySound("PlayOpenBoxSound"); }
    // The hint card shows picture `index` (0-5), or the cover for any other index.
    void ShowHintPicture(int index);
    // Half a turn, the picture changed, the other half.
    void TurnHintPanelTo(int picture);
    void PosePanels();
    void PosePanel(int i, bool up);
    void FinishTurn(bool kaijo);
};

class ZelShikakeShinkeiSuijyakuScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeShinkeiSuijyakuScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeShinkeiSuijyakuScreen>& t);
    ZelShikakeShinkeiSuijyakuScreen();

    static constexpr int kNextScreenNo = 811;

    void MoveEnd();
    void ButtonProc(int _buttonNo);
    void StartShinkeiSuijyakuCallback();
    void TurnPanelCallback(bool _kaijo);
};

}  // namespace game::rooms
