/*
 * Runs a card-matching game in which the hint card shows the picture to look for. m_ClearPanel
 * counts the pairs found and is also the index of the pair now wanted. A tap goes from ButtonProc
 * to TurnPanel and MekuruPanel; the first card just waits, the second leads through CheckPanel to
 * the right or wrong branch, and FinishTurn answers the close-up. m_OnTurnPanel records which
 * cards are up, and poses are rebuilt from it after a hint or on a return to the close-up.
 * InitProc starts the game over.
 */
#include "rooms/shinkei_suijyaku.h"

#include "core/screen_controller.h"
#include "engine/coroutine.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

namespace {
const glm::vec3 kDownEuler{0.0f, 60.0f, 0.0f};
// An up card is a down card turned 180 degrees about its own z axis, which is what the tweens add.
const glm::vec3 kUpEuler{0.0f, 60.0f, 180.0f};
constexpr float kCardTurnSeconds = 0.2f;
constexpr float kHintHalfTurnSeconds = 0.1f;
constexpr int kCover = -1;
}  // namespace

void ZelShikakeShinkeiSuijyaku::Describe(engine::TypeBuilder<ZelShikakeShinkeiSuijyaku>& t) {
    t.Field("m_PanelGrpObj", &ZelShikakeShinkeiSuijyaku::m_PanelGrpObj);
    t.Field("m_PanelKoObj", &ZelShikakeShinkeiSuijyaku::m_PanelKoObj);
    t.Field("m_HintPanelObj", &ZelShikakeShinkeiSuijyaku::m_HintPanelObj);
    t.Field("m_SlideObj", &ZelShikakeShinkeiSuijyaku::m_SlideObj);
    t.Field("m_PanelOmoteTexture", &ZelShikakeShinkeiSuijyaku::m_PanelOmoteTexture);
    t.Field("m_PanelTexture", &ZelShikakeShinkeiSuijyaku::m_PanelTexture);
    t.Field("m_PanelOmoteColor", &ZelShikakeShinkeiSuijyaku::m_PanelOmoteColor);
    t.Field("m_PanelColor", &ZelShikakeShinkeiSuijyaku::m_PanelColor);
    t.Op("InitProc", &ZelShikakeShinkeiSuijyaku::InitProc);
    t.Op("DispPanelGrp", &ZelShikakeShinkeiSuijyaku::DispPanelGrp);
    t.Op("DispPanelKo", &ZelShikakeShinkeiSuijyaku::DispPanelKo);
    t.Op("OpenSlideHatch", &ZelShikakeShinkeiSuijyaku::OpenSlideHatch);
    t.Op("StartHint", &ZelShikakeShinkeiSuijyaku::StartHint);
    t.Op("EndHint", &ZelShikakeShinkeiSuijyaku::EndHint);
    t.Op("ChangeHintPanelForHint", &ZelShikakeShinkeiSuijyaku::ChangeHintPanelForHint);
}

void ZelShikakeShinkeiSuijyaku::OnCreate() {
    for (int i = 0; i < kPanelCount; ++i) {
        const std::string path =
            "zel_shinkei_suijyaku_panel/zel_shinkei_suijyaku_panel" + std::to_string(i + 1);
        engine::Object* card = object()->Find(path);
        if (!card) world().log().Error("ZelShikakeShinkeiSuijyaku: no card \"" + path + "\"");
        m_PanelObj[static_cast<std::size_t>(i)] = card;
    }
    if (Require(m_HintPanelObj, "m_HintPanelObj")) {
        m_HintPanelRenderer = m_HintPanelObj->GetComponent<engine::MeshRenderer>();
    }
    if (Require(m_SlideObj, "m_SlideObj")) m_SlidePosBK = m_SlideObj->localPosition();
}

void ZelShikakeShinkeiSuijyaku::InitProc() {
    m_ClearPanel = 0;
    m_OnStartShinkeiSuijyaku = false;
    DispPanelGrp();
    ShowHintPicture(kCover);
    // Turns of the hint card add to its angle, so a new game starts it from a known one.
    if (m_HintPanelObj) m_HintPanelObj->SetLocalEulerAngles(kDownEuler);
    // The flags must be cleared before PosePanels, which poses each card by its flag.
    ResetPanelMekuru();
    PosePanels();
    if (engine::Object* hatch = m_SlideObj.get()) {
        if (EventIsSet(EVENT_CARDS_SOLVED)) {
            hatch->SetActive(false);
        } else {
            hatch->SetLocalPosition(m_SlidePosBK);
            hatch->SetActive(true);
        }
    }
}

void ZelShikakeShinkeiSuijyaku::DispPanelGrp() {
    if (m_PanelGrpObj) m_PanelGrpObj->SetActive(true);
    if (m_PanelKoObj) m_PanelKoObj->SetActive(false);
    m_OnDispPanelKo = false;
}

void ZelShikakeShinkeiSuijyaku::DispPanelKo() {
    if (m_PanelGrpObj) m_PanelGrpObj->SetActive(false);
    if (m_PanelKoObj) m_PanelKoObj->SetActive(true);
    m_OnDispPanelKo = true;
}

void ZelShikakeShinkeiSuijyaku::ResetPanelMekuru() {
    m_OnTurnPanel.fill(false);
    m_OnTurnFirstPanel = false;
    m_FirstPanelNo = 0;
    m_SecondPanelNo = 0;
}

void ZelShikakeShinkeiSuijyaku::PosePanel(int i, bool up) {
    if (engine::Object* card = m_PanelObj[static_cast<std::size_t>(i)].get()) {
        card->SetLocalEulerAngles(up ? kUpEuler : kDownEuler);
    }
}

void ZelShikakeShinkeiSuijyaku::PosePanels() {
    for (int i = 0; i < kPanelCount; ++i) PosePanel(i, m_OnTurnPanel[static_cast<std::size_t>(i)]);
}

void ZelShikakeShinkeiSuijyaku::ShowHintPicture(int index) {
    engine::MeshRenderer* r = m_HintPanelRenderer.get();
    if (!r) return;
    // Any index outside the pairs shows the cover, which serves both kCover and the count of 6
    // after the last pair.
    const bool pair = index >= 0 && index < kPairCount;
    const auto i = static_cast<std::size_t>(index);
    r->material().texture = pair ? (i < m_PanelTexture.size() ? m_PanelTexture[i] : std::string())
                                 : m_PanelOmoteTexture;
    r->material().color = pair ? (i < m_PanelColor.size() ? m_PanelColor[i] : engine::Color::White())
                               : m_PanelOmoteColor;
}

void ZelShikakeShinkeiSuijyaku::TurnHintPanelTo(int picture) {
    PlayTurnPanelSound();
    engine::Object* card = m_HintPanelObj.get();
    if (!card) return;
    auto& tweens = world().tweens();
    const glm::vec3 half{0.0f, 0.0f, 90.0f};
    // The half turn is split into two quarter turns of 0.1 seconds, and the picture is swapped
    // between them, when the card is edge-on. The whole takes 0.2 seconds, the wait the coroutines
    // use after it.
    engine::Sequence s = tweens.CreateSequence();
    s.Append(tweens.LocalRotate(card, half, kHintHalfTurnSeconds, engine::RotateMode::LocalAxisAdd)
                 .OnComplete(WhileAlive([this, picture] { ShowHintPicture(picture); })));
    s.Append(tweens.LocalRotate(card, half, kHintHalfTurnSeconds, engine::RotateMode::LocalAxisAdd));
}

void ZelShikakeShinkeiSuijyaku::TurnUraHintPanel() { TurnHintPanelTo(m_ClearPanel); }

void ZelShikakeShinkeiSuijyaku::TurnOmoteintPanel() { TurnHintPanelTo(kCover); }

void ZelShikakeShinkeiSuijyaku::StartShinkeiSuijyaku(onStartShinkeiSuijyakuComplete _callback) {
    DispPanelKo();
    // A hint may have laid the cards down while the close-up was away, so they are posed from the
    // flags again.
    PosePanels();
    // The opening turn of the hint card is played once per game; a return visit is answered at
    // once, a first one after about 0.7 seconds.
    if (m_OnStartShinkeiSuijyaku) {
        if (_callback) _callback();
        return;
    }
    m_OnStartShinkeiSuijyaku = true;
    StartCoroutine(CoTurnHintPanel(std::move(_callback)));
}

engine::Co ZelShikakeShinkeiSuijyaku::CoTurnHintPanel(onStartShinkeiSuijyakuComplete callback) {
    co_await engine::WaitSeconds(0.5f);
    TurnUraHintPanel();
    co_await engine::WaitSeconds(0.2f);
    if (callback) callback();
}

void ZelShikakeShinkeiSuijyaku::TurnPanel(int _panelNo, onTurnPanelComplete _callback) {
    // Stored before the checks so that each exit can answer through FinishTurn. One callback is
    // held at a time, and a second call before the answer would replace it.
    m_TurnPanelCallback = std::move(_callback);
    if (_panelNo < 0 || _panelNo >= kPanelCount) {
        world().log().Error("ZelShikakeShinkeiSuijyaku: no card " + std::to_string(_panelNo));
        return FinishTurn(false);
    }
    // This also keeps a second tap on the first card from pairing it with itself.
    if (m_OnTurnPanel[static_cast<std::size_t>(_panelNo)]) return FinishTurn(false);
    if (m_OnTurnFirstPanel) {
        m_SecondPanelNo = _panelNo;
    } else {
        m_FirstPanelNo = _panelNo;
    }
    MekuruPanel(_panelNo);
}

void ZelShikakeShinkeiSuijyaku::FinishTurn(bool kaijo) {
    // The callback is taken out before it is called, so that if it starts another turn, the new
    // callback is not wiped.
    onTurnPanelComplete callback = std::move(m_TurnPanelCallback);
    m_TurnPanelCallback = nullptr;
    if (callback) callback(kaijo);
}

void ZelShikakeShinkeiSuijyaku::MekuruPanel(int panelNo) {
    // Marked up at once, before the turn ends, so that another tap on the card is refused.
    m_OnTurnPanel[static_cast<std::size_t>(panelNo)] = true;
    PlayTurnPanelSound();
    // Whether this is the second card is fixed at the tap. m_OnTurnFirstPanel rises only when the
    // first card's turn is done.
    const bool second = m_OnTurnFirstPanel;
    auto done = WhileAlive([this, second] {
        if (second) return CheckPanel();
        m_OnTurnFirstPanel = true;
        FinishTurn(false);
    });
    engine::Object* card = m_PanelObj[static_cast<std::size_t>(panelNo)].get();
    // A missing card has no tween to wait for, so the game goes on directly.
    if (!card) return done();
    world()
        .tweens()
        .LocalRotate(card, glm::vec3(0.0f, 0.0f, 180.0f), kCardTurnSeconds, engine::RotateMode::LocalAxisAdd)
        .OnComplete(std::move(done));
}

bool ZelShikakeShinkeiSuijyaku::CheckSeikai() const {
    if (m_ClearPanel < 0 || m_ClearPanel >= kPairCount) return false;
    // Only the pair on the hint card counts, in either order. Two cards that belong together but
    // are not wanted yet are treated as wrong.
    const int* pair = kPairs[m_ClearPanel];
    return (m_FirstPanelNo == pair[0] && m_SecondPanelNo == pair[1]) ||
           (m_FirstPanelNo == pair[1] && m_SecondPanelNo == pair[0]);
}

void ZelShikakeShinkeiSuijyaku::CheckPanel() {
    if (CheckSeikai()) return PanelSeikaiProc();
    StartCoroutine(CoPanelMatigaiProc());
}

void ZelShikakeShinkeiSuijyaku::PanelSeikaiProc() {
    PlaySound("PlaySeikaiSound");
    // Raised before the next hint turn, which reads it: after the first pair it goes from 0 to 1
    // and picture 1 comes up.
    ++m_ClearPanel;
    if (m_ClearPanel < kPairCount) {
        StartCoroutine(CoTurnNextHintPanel());
        return;
    }
    // The sole place that reports true, reached when the count goes from 5 to 6.
    FinishTurn(true);
}

engine::Co ZelShikakeShinkeiSuijyaku::CoTurnNextHintPanel() {
    SendToTag("UIController", "StartCinemaDispLockImage");
    co_await engine::WaitSeconds(1.0f);
    TurnOmoteintPanel();
    co_await engine::WaitSeconds(0.2f);
    TurnUraHintPanel();
    co_await engine::WaitSeconds(0.2f);
    // Cleared before the answer, or the next tap would count as a second card.
    m_OnTurnFirstPanel = false;
    SendToTag("UIController", "EndCinemaDispLockImage");
    FinishTurn(false);
}

engine::Co ZelShikakeShinkeiSuijyaku::CoPanelMatigaiProc() {
    SendToTag("UIController", "StartCinemaDispLockImage");
    co_await engine::WaitSeconds(1.0f);
    PlayTurnPanelSound();
    const int first = m_FirstPanelNo;
    const int second = m_SecondPanelNo;
    auto& tweens = world().tweens();
    // Another 180 degrees brings an up card from 180 to 360, which is the down pose.
    const glm::vec3 back{0.0f, 0.0f, 180.0f};
    auto clear = WhileAlive([this, first, second] {
        m_OnTurnPanel[static_cast<std::size_t>(first)] = false;
        m_OnTurnPanel[static_cast<std::size_t>(second)] = false;
        m_OnTurnFirstPanel = false;
    });
    engine::Object* a = m_PanelObj[static_cast<std::size_t>(first)].get();
    engine::Object* b = m_PanelObj[static_cast<std::size_t>(second)].get();
    if (a) {
        // The clear callback resets both flags, so it hangs on the first card alone and the second
        // tween needs none.
        tweens.LocalRotate(a, back, kCardTurnSeconds, engine::RotateMode::LocalAxisAdd).OnComplete(std::move(clear));
    } else {
        clear();
    }
    if (b) tweens.LocalRotate(b, back, kCardTurnSeconds, engine::RotateMode::LocalAxisAdd);
    co_await engine::WaitSeconds(0.2f);
    // The cards count as down from here whichever of the turn and the wait ends first.
    m_OnTurnPanel[static_cast<std::size_t>(first)] = false;
    m_OnTurnPanel[static_cast<std::size_t>(second)] = false;
    m_OnTurnFirstPanel = false;
    SendToTag("UIController", "EndCinemaDispLockImage");
    FinishTurn(false);
}

void ZelShikakeShinkeiSuijyaku::OpenSlideHatch() {
    PlaySound("PlayOpenEnergyBallDaiHatchSound");
    if (!Require(m_SlideObj, "m_SlideObj")) return;
    world()
        .tweens()
        .LocalMoveY(m_SlideObj.get(), kHatchOpenY, kHatchSeconds)
        .OnComplete(WhileAlive([this] { MoveScreen(kHatchScreenNo); }));
}

// Changes what is shown but leaves m_OnDispPanelKo, m_OnTurnPanel and m_ClearPanel alone, since
// EndHint needs them to bring the game back.
void ZelShikakeShinkeiSuijyaku::StartHint() {
    if (m_PanelGrpObj) m_PanelGrpObj->SetActive(false);
    if (m_PanelKoObj) m_PanelKoObj->SetActive(true);
    ShowHintPicture(0);
    for (int i = 0; i < kPanelCount; ++i) PosePanel(i, false);
}

void ZelShikakeShinkeiSuijyaku::ChangeHintPanelForHint(int _hintNo) { ShowHintPicture(_hintNo); }

void ZelShikakeShinkeiSuijyaku::EndHint() {
    // All six pairs found leaves the count one past the pictures: the cover shows then.
    ShowHintPicture(m_OnStartShinkeiSuijyaku ? m_ClearPanel : kCover);
    if (m_OnDispPanelKo) {
        DispPanelKo();
        PosePanels();
    } else {
        // The cards are left lying as the hint put them; StartShinkeiSuijyaku poses them before
        // play.
        DispPanelGrp();
    }
}

// ---- the close-up ----------------------------------------------------------------------

ZelShikakeShinkeiSuijyakuScreen::ZelShikakeShinkeiSuijyakuScreen()
    : GimmickScreen({"ShikakeShinkeiSuijyaku", true, nullptr, "DispPanelGrp"}) {}

void ZelShikakeShinkeiSuijyakuScreen::Describe(engine::TypeBuilder<ZelShikakeShinkeiSuijyakuScreen>& t) {
    t.Op("MoveEnd", &ZelShikakeShinkeiSuijyakuScreen::MoveEnd);
    t.Op("ButtonProc", &ZelShikakeShinkeiSuijyakuScreen::ButtonProc);
    BindButtonTaps<ZelShikakeShinkeiSuijyakuScreen, ZelShikakeShinkeiSuijyaku::kPanelCount>(t);
}

void ZelShikakeShinkeiSuijyakuScreen::MoveEnd() {
    // Set directly rather than by BeginTap; the EndTap in the callback comes once the opening turn
    // is over.
    m_OnButton = true;
    LockArrived();
    auto* g = Gimmick<ZelShikakeShinkeiSuijyaku>();
    if (!g) return EndTap();
    g->StartShinkeiSuijyaku(WhileAlive([this] { StartShinkeiSuijyakuCallback(); }));
}

void ZelShikakeShinkeiSuijyakuScreen::StartShinkeiSuijyakuCallback() { EndTap(); }

void ZelShikakeShinkeiSuijyakuScreen::ButtonProc(int _buttonNo) {
    if (!BeginTap()) return;
    auto* g = Gimmick<ZelShikakeShinkeiSuijyaku>();
    if (!g) return EndTap();
    // TurnPanel answers on each of its paths, at once or after the animation, and that answer ends
    // the tap or moves on.
    g->TurnPanel(_buttonNo, WhileAlive([this](bool kaijo) { TurnPanelCallback(kaijo); }));
}

void ZelShikakeShinkeiSuijyakuScreen::TurnPanelCallback(bool _kaijo) {
    // A false result covers a refused tap, a first card, a wrong pair and each right pair but the
    // last.
    if (!_kaijo) return EndTap();
    LockSuccess(ZelShikakeShinkeiSuijyaku::EVENT_CARDS_SOLVED, kNextScreenNo);
}

ESC_REGISTER_COMPONENT(ZelShikakeShinkeiSuijyaku)
ESC_REGISTER_COMPONENT(ZelShikakeShinkeiSuijyakuScreen)

}  // namespace game::rooms
