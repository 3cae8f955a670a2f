/*
 * Runs a stand whose sockets take balls from the item bar and give them back. The saved array
 * energyBallPassPos holds a ball number for each socket, or 9 for none, and InitProc rebuilds the
 * visible balls from it. A tap goes from the close-up's ButtonProc to PushButton, which takes a
 * ball out or puts the selected one in, saves, and answers through a callback that ends the tap or
 * moves on. The hint methods change just the ball objects, not the saved array, so backing up
 * before them and restoring after is enough.
 */
#include "rooms/set_energy_ball.h"

#include "core/application_controller.h"
#include "core/const.h"
#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

namespace {
const glm::vec3 kCloseUpEuler{-30.0f, -30.0f, 90.0f};
}  // namespace

// Positions go by socket number, not by ball number, since a ball can sit in any socket.
ZelShikakeSetEnergyBall::ZelShikakeSetEnergyBall()
    : m_BallPos{{{-30.10926f, 1.167296f, -45.6712f},
                 {-29.90217f, 1.168383f, -45.78996f},
                 {-30.10769f, 1.168513f, -45.43379f},
                 {-29.69594f, 1.168409f, -45.67066f},
                 {-29.90146f, 1.168513f, -45.31398f},
                 {-29.69601f, 1.168472f, -45.43288f}}} {}

void ZelShikakeSetEnergyBall::Describe(engine::TypeBuilder<ZelShikakeSetEnergyBall>& t) {
    t.Field("m_BallObj", &ZelShikakeSetEnergyBall::m_BallObj);
    t.Field("m_HatchObj", &ZelShikakeSetEnergyBall::m_HatchObj);
    t.Field("m_EnergyBallButtonObj", &ZelShikakeSetEnergyBall::m_EnergyBallButtonObj);
    t.Op("InitProc", &ZelShikakeSetEnergyBall::InitProc);
    t.Op("KaitenBall", &ZelShikakeSetEnergyBall::KaitenBall);
    t.Op("ResetKaitenBall", &ZelShikakeSetEnergyBall::ResetKaitenBall);
    t.Op("OpenHatch", &ZelShikakeSetEnergyBall::OpenHatch);
    t.Op("PushEnergyBallButton", &ZelShikakeSetEnergyBall::PushEnergyBallButton);
    t.Op("BackUpEnergyBallStatusForHint", &ZelShikakeSetEnergyBall::BackUpEnergyBallStatusForHint);
    t.Op("ModosuEnergyBallStatusForHint", &ZelShikakeSetEnergyBall::ModosuEnergyBallStatusForHint);
    t.Op("UnDispAllEnergyBallForHint", &ZelShikakeSetEnergyBall::UnDispAllEnergyBallForHint);
    t.Op("SetSeikaiEnergyBallForHint", &ZelShikakeSetEnergyBall::SetSeikaiEnergyBallForHint);
}

engine::Object* ZelShikakeSetEnergyBall::Ball(int b) const {
    // The list can be shorter than six, so its size is checked too; the empty mark 9 also fails
    // here and gives null.
    if (b < 0 || b >= kBallCount || static_cast<std::size_t>(b) >= m_BallObj.size()) return nullptr;
    return m_BallObj[static_cast<std::size_t>(b)].get();
}

int ZelShikakeSetEnergyBall::BallInSocket(int s) const {
    // The socket number is not checked here, so callers must keep it within 0 to 5.
    const int b = ApplicationController::State().energyBallPassPos[static_cast<std::size_t>(s)];
    if (b == CONST_BALL_NASHI) return CONST_BALL_NASHI;
    if (b < 0 || b >= kBallCount) {
        world().log().Error("ZelShikakeSetEnergyBall: socket " + std::to_string(s) + " holds " + std::to_string(b) +
                            ", which is no ball; it counts as empty");
        return CONST_BALL_NASHI;
    }
    return b;
}

void ZelShikakeSetEnergyBall::InitProc() {
    // All balls are hidden first, so one that is in no socket stays out of sight.
    for (int b = 0; b < kBallCount; ++b) {
        if (engine::Object* ball = Ball(b)) ball->SetActive(false);
    }
    for (int s = 0; s < kBallCount; ++s) {
        // With 4 stored for socket 2, ball 4 appears at m_BallPos[2].
        const int b = BallInSocket(s);
        engine::Object* ball = b == CONST_BALL_NASHI ? nullptr : Ball(b);
        if (!ball) continue;
        ball->SetActive(true);
        ball->SetLocalPosition(m_BallPos[static_cast<std::size_t>(s)]);
        ball->SetLocalEulerAngles(glm::vec3(0.0f));
    }
    if (engine::Object* hatch = m_HatchObj.get()) {
        if (EventIsSet(EVENT_ALL_SET)) {
            hatch->SetActive(false);
        } else {
            hatch->SetActive(true);
            hatch->SetLocalEulerAngles(glm::vec3(0.0f));
        }
    }
}

// Hidden balls are turned too. PutEnergyBallProc sets no angle, so a ball put in during the
// close-up shows the tilt it was given here.
void ZelShikakeSetEnergyBall::TurnAllBalls(const glm::vec3& euler) {
    for (int b = 0; b < kBallCount; ++b) {
        if (engine::Object* ball = Ball(b)) ball->SetLocalEulerAngles(euler);
    }
}

void ZelShikakeSetEnergyBall::KaitenBall() { TurnAllBalls(kCloseUpEuler); }

void ZelShikakeSetEnergyBall::ResetKaitenBall() { TurnAllBalls(glm::vec3(0.0f)); }

int ZelShikakeSetEnergyBall::GetItemNoFromEnergyBallPassNo(int _passPos) {
    // Ball 3 gives item 16; the empty mark 9 gives 0.
    return _passPos >= 0 && _passPos < kBallCount ? kBallItem[_passPos] : 0;
}

bool ZelShikakeSetEnergyBall::CheckAllSet() {
    // Only empty sockets count against it, so six balls in the wrong order still give true.
    for (int b : ApplicationController::State().energyBallPassPos) {
        if (b == CONST_BALL_NASHI) return false;
    }
    return true;
}

bool ZelShikakeSetEnergyBall::CheckSelectItemEnergyBall() {
    const GameState& s = ApplicationController::State();
    for (int b = 0; b < kBallCount; ++b) {
        // The first selected ball fills both members that PutEnergyBallProc reads. They keep their
        // old values when nothing is selected, so they are good only right after a true result.
        if (s.itemInfo[static_cast<std::size_t>(kBallItem[b])] == Const::ItemInfo::SELECT_ITEM) {
            m_SelectItemNo = kBallItem[b];
            m_SelectItemEnergyBallPassNo = b;
            return true;
        }
    }
    return false;
}

// Each path calls the callback once, if there is one, because the close-up waits for it to end the
// tap.
void ZelShikakeSetEnergyBall::PushButton(int _buttonNo, onPushButtonComplete _callback) {
    if (_buttonNo < 0 || _buttonNo >= kBallCount) {
        world().log().Error("ZelShikakeSetEnergyBall: no socket " + std::to_string(_buttonNo));
        if (_callback) _callback(false);
        return;
    }
    // A filled socket gives its ball back even when another ball is selected, so no ball is
    // overwritten.
    if (BallInSocket(_buttonNo) != CONST_BALL_NASHI) return GetEnergyBallProc(_buttonNo, std::move(_callback));
    if (CheckSelectItemEnergyBall()) return PutEnergyBallProc(_buttonNo, std::move(_callback));
    if (_callback) _callback(false);
}

void ZelShikakeSetEnergyBall::GetEnergyBallProc(int _buttonNo, onPushButtonComplete _callback) {
    GameState& s = ApplicationController::State();
    const int b = BallInSocket(_buttonNo);
    const int item = GetItemNoFromEnergyBallPassNo(b);
    // The check below reads itemInfo straight after this message, so ItemController must have
    // updated it by the time the call returns.
    SendToTag("ItemController", "GetAgainItem", engine::Value(item));
    // A bar with no free slot refuses the ball: it stays in its socket rather than
    // leaving both the socket and the bar.
    if (s.itemInfo[static_cast<std::size_t>(item)] == Const::ItemInfo::PUT_ITEM) {
        if (_callback) _callback(false);
        return;
    }
    if (engine::Object* ball = Ball(b)) ball->SetActive(false);
    s.energyBallPassPos[static_cast<std::size_t>(_buttonNo)] = CONST_BALL_NASHI;
    ApplicationController::SavePlayerPrefsEnergyBallPassPos();
    if (_callback) _callback(false);
}

void ZelShikakeSetEnergyBall::PutEnergyBallProc(int _buttonNo, onPushButtonComplete _callback) {
    GameState& s = ApplicationController::State();
    const int b = m_SelectItemEnergyBallPassNo;
    // With item 17 selected, the ball number is 2; a tap on socket 5 writes 2 to entry 5 and moves
    // ball 2 to m_BallPos[5].
    s.energyBallPassPos[static_cast<std::size_t>(_buttonNo)] = b;
    ApplicationController::SavePlayerPrefsEnergyBallPassPos();
    SendToTag("ItemController", "PutItem", engine::Value(m_SelectItemNo));
    PlaySound("PlaySetItemSound");
    if (engine::Object* ball = Ball(b)) {
        ball->SetActive(true);
        ball->SetLocalPosition(m_BallPos[static_cast<std::size_t>(_buttonNo)]);
    }
    if (_callback) _callback(CheckAllSet());
}

void ZelShikakeSetEnergyBall::OpenHatch() {
    if (!Require(m_HatchObj, "m_HatchObj")) return;
    // The 18 degrees are added to the present angle, which InitProc has set to 0 for a closed
    // hatch.
    world()
        .tweens()
        .LocalRotate(m_HatchObj.get(), glm::vec3(0.0f, 18.0f, 0.0f), kHatchSeconds, engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive([this] { MoveScreen(kHatchScreenNo); }));
}

void ZelShikakeSetEnergyBall::PushEnergyBallButton() {
    PlaySound("PlayPushButtonSound");
    auto pressed = WhileAlive([this] {
        SendToTag("RoomController", "DeleteSkyTarnel");
        if (engine::Object* laser = FindGimmickObject(world(), "ShikakeLaser", type().name)) {
            laser->SendMessage("DispClearSkyTarnel");
        }
        StartMoveScreen(1.0f, kFinaleScreenNo);
    });
    engine::Object* button = m_EnergyBallButtonObj.get();
    if (!button) {
        Require(m_EnergyBallButtonObj, "m_EnergyBallButtonObj");
        // Without a button object the finale still starts, with no animation to wait for.
        return pressed();
    }
    auto& tweens = world().tweens();
    engine::Sequence s = tweens.CreateSequence();
    // The callback hangs on the downward half, so the screen change starts after 0.15 seconds
    // while the button has yet to rise.
    s.Append(tweens.LocalMoveY(button, kButtonDownY, kButtonSeconds).OnComplete(std::move(pressed)));
    s.Append(tweens.LocalMoveY(button, kButtonUpY, kButtonSeconds));
}

void ZelShikakeSetEnergyBall::BackUpEnergyBallStatusForHint() {
    // This has to run before the two methods below that hide or move balls, since they overwrite
    // what is saved here.
    for (int b = 0; b < kBallCount; ++b) m_BallBKForHint[static_cast<std::size_t>(b)].Record(Ball(b));
}

void ZelShikakeSetEnergyBall::ModosuEnergyBallStatusForHint() {
    for (int b = 0; b < kBallCount; ++b) m_BallBKForHint[static_cast<std::size_t>(b)].Restore(Ball(b));
}

void ZelShikakeSetEnergyBall::UnDispAllEnergyBallForHint() {
    for (int b = 0; b < kBallCount; ++b) {
        if (engine::Object* ball = Ball(b)) ball->SetActive(false);
    }
}

void ZelShikakeSetEnergyBall::SetSeikaiEnergyBallForHint() {
    for (int b = 0; b < kBallCount; ++b) {
        engine::Object* ball = Ball(b);
        if (!ball) continue;
        ball->SetActive(true);
        // In the solution socket b holds ball b, so one index serves both.
        ball->SetLocalPosition(m_BallPos[static_cast<std::size_t>(b)]);
        ball->SetLocalEulerAngles(kCloseUpEuler);
    }
}

// ---- the close-up ----------------------------------------------------------------------

ZelShikakeSetEnergyBallScreen::ZelShikakeSetEnergyBallScreen()
    : GimmickScreen({"ShikakeSetEnergyBall", false, "KaitenBall", "ResetKaitenBall"}) {}

void ZelShikakeSetEnergyBallScreen::Describe(engine::TypeBuilder<ZelShikakeSetEnergyBallScreen>& t) {
    t.Op("ButtonProc", &ZelShikakeSetEnergyBallScreen::ButtonProc);
    BindButtonTaps<ZelShikakeSetEnergyBallScreen, ZelShikakeSetEnergyBall::kBallCount>(t);
}

void ZelShikakeSetEnergyBallScreen::ButtonProc(int _buttonNo) {
    if (!BeginTap()) return;
    auto* g = Gimmick<ZelShikakeSetEnergyBall>();
    // With no gimmick no callback would come, so the tap is ended here.
    if (!g) return EndTap();
    g->PushButton(_buttonNo, WhileAlive([this](bool allSet) { PushButtonCallback(allSet); }));
}

void ZelShikakeSetEnergyBallScreen::PushButtonCallback(bool _allSet) {
    // The event test lets the player take balls out and fill the stand again later without being
    // moved on a second time.
    if (_allSet && !EventIsSet(ZelShikakeSetEnergyBall::EVENT_ALL_SET)) {
        MoveOnWithEvent(ZelShikakeSetEnergyBall::EVENT_ALL_SET, kNextScreenNo);
        return;
    }
    EndTap();
}

ESC_REGISTER_COMPONENT(ZelShikakeSetEnergyBall)
ESC_REGISTER_COMPONENT(ZelShikakeSetEnergyBallScreen)

}  // namespace game::rooms
