/*
 * Runs two mouse encounters, each split between a room-side gimmick, a mouse that plays the
 * animations and a close-up that takes the taps. In the first, knocks on a door lead to a screen
 * change, the door turns open, and the mouse trades cheese for a letter; in the second, the mouse
 * takes out a ball and hands it over on a tap. Progress lives in saved events, from which the Init
 * methods rebuild the look. The AnimationEvent handlers carry a handover to its next step, so the
 * outcome of a tap can come well after it.
 */
#include "rooms/nezumi.h"

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/lock_steps.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

// ---- NezumiChara ------------------------------------------------------------------------

void NezumiChara::Describe(engine::TypeBuilder<NezumiChara>& t) {
    t.Field("m_CheeseObj", &NezumiChara::m_CheeseObj);
    t.Field("m_TegamiObj", &NezumiChara::m_TegamiObj);
    t.Field("m_EnergyBallObj", &NezumiChara::m_EnergyBallObj);
    t.Field("m_Animator", &NezumiChara::m_Animator);
}

void NezumiChara::OnCreate() {
    // An animator already set through the field is kept; otherwise the one on the mouse's own
    // object is used. With neither, the error is logged here and PlayState and Trigger then do
    // nothing.
    if (!m_Animator) m_Animator = object()->GetComponent<engine::Animator>();
    if (!m_Animator) world().log().Error(std::string(type().name) + " on " + object()->Path() + ": no animator");
}

void NezumiChara::PlayState(const char* state) {
    if (m_Animator) m_Animator->Play(state);
}

void NezumiChara::Trigger(const char* trigger) {
    if (m_Animator) m_Animator->SetTrigger(trigger);
}

void NezumiChara::Show(const engine::Ref<engine::Object>& part, bool shown) {
    if (part) part->SetActive(shown);
}

// ---- ZelCharaNezumi -----------------------------------------------------------------------

void ZelCharaNezumi::Describe(engine::TypeBuilder<ZelCharaNezumi>& t) {
    t.Base<NezumiChara>();
    t.Op("InitKaidanNezumi", &ZelCharaNezumi::InitKaidanNezumi);
    t.Op("AnimationEventEndUketoruCheese", &ZelCharaNezumi::AnimationEventEndUketoruCheese);
    t.Op("AnimationEventStartToridasuTegami", &ZelCharaNezumi::AnimationEventStartToridasuTegami);
    t.Op("AnimationEventEndToridasuTegami", &ZelCharaNezumi::AnimationEventEndToridasuTegami);
}

// Saved events alone decide the look, whatever was shown before. With the cheese given and the
// letter not yet taken, the mouse waits in machiTegami with the letter visible; before the first
// event or after the second it is idle and the letter is hidden.
void ZelCharaNezumi::InitKaidanNezumi() {
    const bool waiting = EventIsSet(EVENT_CHEESE_GIVEN) && !EventIsSet(EVENT_LETTER_TAKEN);
    PlayState(waiting ? "machiTegami" : "idle");
    Show(m_TegamiObj, waiting);
    Show(m_CheeseObj, false);
    Show(m_EnergyBallObj, false);
}

// The callback is kept until AnimationEventEndToridasuTegami, which also sends the EndCinema that
// matches the StartCinema here. A second call before then would replace the first callback; the
// close-up's busy flag keeps its own taps from doing that.
void ZelCharaNezumi::UketoruCheese(onUketoruCheeseComplete callback) {
    SendToTag("UIController", "StartCinema");
    m_onUketoruCheeseCallback = std::move(callback);
    PlayState("uketoruCheese");
    Show(m_CheeseObj, true);
}

void ZelCharaNezumi::AnimationEventEndUketoruCheese() {
    Show(m_CheeseObj, false);
    Trigger("toridasuTegami");
}

void ZelCharaNezumi::AnimationEventStartToridasuTegami() { Show(m_TegamiObj, true); }

void ZelCharaNezumi::AnimationEventEndToridasuTegami() {
    // Sent apart from the callback, because the close-up's callback does nothing once that screen
    // is gone, and the cinema must end even then.
    SendToTag("UIController", "EndCinema");
    // Taken out first: the callback may start another animation that keeps a new one.
    onUketoruCheeseComplete done = std::move(m_onUketoruCheeseCallback);
    // A moved-from callback need not be empty, so it is cleared explicitly, and before done()
    // runs: clearing it afterwards would wipe a callback that done() had just stored.
    m_onUketoruCheeseCallback = nullptr;
    if (done) done();
}

// Unlike UketoruCheese, this does not wait for the animation: the callback runs before the method
// returns, so the close-up takes taps again at once.
void ZelCharaNezumi::WatashitaTegami(onWatashitaTegamiComplete callback) {
    Show(m_TegamiObj, false);
    Trigger("watashita");
    if (callback) callback();
}

// ---- ZelShikakeKaidanNezumi ---------------------------------------------------------------

void ZelShikakeKaidanNezumi::Describe(engine::TypeBuilder<ZelShikakeKaidanNezumi>& t) {
    using K = ZelShikakeKaidanNezumi;
    t.Field("m_DoorObj", &K::m_DoorObj);
    t.Field("m_CharaNezumiObj", &K::m_CharaNezumiObj);
    t.Field("m_NezumiShadowObj", &K::m_NezumiShadowObj);
    t.Op("InitProc", &K::InitProc);
    t.Op("OpenNezumiDoor", &K::OpenNezumiDoor);
    t.Op("CloseNezumiDoor", &K::CloseNezumiDoor);
    t.Op("DispCharaNezumi", &K::DispCharaNezumi);
    t.Op("UnDispCharaNezumi", &K::UnDispCharaNezumi);
    t.Op("StartHint", &K::StartHint);
    t.Op("EndHint", &K::EndHint);
    t.Op("CloseNezumiDoorForHint", &K::CloseNezumiDoorForHint);
    t.Op("OpenNezumiDoorForHint", &K::OpenNezumiDoorForHint);
}

// Sets an absolute pose, 0 for closed and kOpenAngle about Y for open, whereas OpenNezumiDoor and
// CloseNezumiDoor add a turn to the current pose.
void ZelShikakeKaidanNezumi::PoseDoor(bool open) {
    if (m_DoorObj) m_DoorObj->SetLocalEulerAngles(glm::vec3(0.0f, open ? kOpenAngle : 0.0f, 0.0f));
}

void ZelShikakeKaidanNezumi::DispCharaNezumi() {
    if (m_CharaNezumiObj) m_CharaNezumiObj->SetActive(true);
    if (m_NezumiShadowObj) m_NezumiShadowObj->SetActive(true);
}

void ZelShikakeKaidanNezumi::UnDispCharaNezumi() {
    if (m_CharaNezumiObj) m_CharaNezumiObj->SetActive(false);
    if (m_NezumiShadowObj) m_NezumiShadowObj->SetActive(false);
}

void ZelShikakeKaidanNezumi::InitChara() {
    if (m_CharaNezumiObj) m_CharaNezumiObj->SendMessage("InitKaidanNezumi");
}

void ZelShikakeKaidanNezumi::InitProc() {
    m_OnOpen = false;
    PoseDoor(false);
    UnDispCharaNezumi();
}

// m_OnOpen changes when the turn starts, not when it ends, so EndHint counts the door as open from
// here on.
void ZelShikakeKaidanNezumi::OpenNezumiDoor() {
    m_OnOpen = true;
    DispCharaNezumi();
    InitChara();
    PlaySound("PlayOpenDoorSound");
    if (!Require(m_DoorObj, "m_DoorObj")) return;
    // The turn is added to the current pose, so the door must stand closed at the start: 0 plus
    // kOpenAngle gives the pose of PoseDoor(true). The screen changes only once the turn is
    // complete.
    world()
        .tweens()
        .LocalRotate(m_DoorObj.get(), glm::vec3(0.0f, kOpenAngle, 0.0f), kOpenSeconds, engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive([this] { MoveScreen(kMouseScreenNo); }));
}

void ZelShikakeKaidanNezumi::CloseNezumiDoor() {
    m_OnOpen = false;
    if (!Require(m_DoorObj, "m_DoorObj")) return;
    // The negative turn takes the open door back to 0. The mouse and its shadow are hidden only on
    // completion; hiding them now would make them vanish while the door is still open.
    world()
        .tweens()
        .LocalRotate(m_DoorObj.get(), glm::vec3(0.0f, -kOpenAngle, 0.0f), kCloseSeconds,
                     engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive([this] { UnDispCharaNezumi(); }));
}

// Leaves m_OnOpen alone, because EndHint reads it to find which state to put back.
void ZelShikakeKaidanNezumi::StartHint() {
    DispCharaNezumi();
    InitChara();
    PoseDoor(false);
}

void ZelShikakeKaidanNezumi::EndHint() {
    if (m_OnOpen) {
        PoseDoor(true);
        DispCharaNezumi();
        InitChara();
    } else {
        PoseDoor(false);
        UnDispCharaNezumi();
    }
}

// These two only pose the door for a hint page: no sound, no turn over time, no screen change, and
// m_OnOpen keeps its value.
void ZelShikakeKaidanNezumi::CloseNezumiDoorForHint() { PoseDoor(false); }
void ZelShikakeKaidanNezumi::OpenNezumiDoorForHint() { PoseDoor(true); }

// ---- ZelShikakeNezumiDoor -----------------------------------------------------------------

void ZelShikakeNezumiDoor::Describe(engine::TypeBuilder<ZelShikakeNezumiDoor>& t) {
    t.Field("m_KnockImage1Obj", &ZelShikakeNezumiDoor::m_KnockImage1Obj);
    t.Field("m_KnockImage2Obj", &ZelShikakeNezumiDoor::m_KnockImage2Obj);
    t.Field("m_KnockImage3Obj", &ZelShikakeNezumiDoor::m_KnockImage3Obj);
    t.Op("OnDoorButton", &ZelShikakeNezumiDoor::OnDoorButton);
}

void ZelShikakeNezumiDoor::OnCreate() {
    UnDispKnockImage();
    m_KnockCount = 0;
    m_OnButton = false;
}

// Each knock but the last clears the busy flag again in the same call. The last leaves it set, so
// that taps during the coroutine's wait can't raise the count or start a second coroutine.
void ZelShikakeNezumiDoor::OnDoorButton() {
    if (m_OnButton) return;
    m_OnButton = true;
    PlayDoorKnockSound();
    ++m_KnockCount;
    DispKnockImage();
    if (m_KnockCount >= kKnocks) {
        StartCoroutine(CoMoveScreen());
    } else {
        m_OnButton = false;
    }
}

void ZelShikakeNezumiDoor::PlayDoorKnockSound() {
    PlayOwnSourceSound(object()->GetComponent<engine::AudioSource>());
}

// The count starts at 1 and the array at 0, so the second knock shows m_KnockImage2Obj. Earlier
// pictures stay on. kKnocks must not exceed the three entries, or the range test would let the
// index run past the array.
void ZelShikakeNezumiDoor::DispKnockImage() {
    const engine::Ref<engine::Object>* pictures[] = {&m_KnockImage1Obj, &m_KnockImage2Obj, &m_KnockImage3Obj};
    if (m_KnockCount >= 1 && m_KnockCount <= kKnocks && *pictures[m_KnockCount - 1]) {
        (*pictures[m_KnockCount - 1])->SetActive(true);
    }
}

void ZelShikakeNezumiDoor::UnDispKnockImage() {
    for (auto* picture : {&m_KnockImage1Obj, &m_KnockImage2Obj, &m_KnockImage3Obj}) {
        if (*picture) (*picture)->SetActive(false);
    }
}

engine::Co ZelShikakeNezumiDoor::CoMoveScreen() {
    SendToTag("UIController", "StartCinema");
    // The pictures stay visible for this wait; only then are they hidden, the count reset and the
    // screen changed.
    co_await engine::WaitSeconds(kKnockWait);
    UnDispKnockImage();
    m_KnockCount = 0;
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kOpenScreenNo));
}

// ---- ZelShikakeKaidanNezumiScreen ---------------------------------------------------------

void ZelShikakeKaidanNezumiScreen::Describe(engine::TypeBuilder<ZelShikakeKaidanNezumiScreen>& t) {
    t.Field("m_FukidashiObj", &ZelShikakeKaidanNezumiScreen::m_FukidashiObj);
    t.Op("OnNezumiButton", &ZelShikakeKaidanNezumiScreen::OnNezumiButton);
    t.Op("InitFukidashi", &ZelShikakeKaidanNezumiScreen::InitFukidashi);
}

void ZelShikakeKaidanNezumiScreen::OnCreate() {
    GimmickScreen::OnCreate();
    // A missing room object was reported already; a room object without its mouse is
    // reported here.
    if (engine::Object* g = gimmickObject()) {
        engine::Object* chara = g->Find("zel_chara_nezumi");
        m_ZelCharaNezumi = chara ? chara->GetComponent<ZelCharaNezumi>() : nullptr;
        if (!m_ZelCharaNezumi) {
            world().log().Error(std::string(type().name) + ": no ZelCharaNezumi at \"ShikakeObj/ShikakeKaidanNezumi/"
                                                           "zel_chara_nezumi\"");
        }
    }
    InitFukidashi();
}

void ZelShikakeKaidanNezumiScreen::InitFukidashi() {
    if (m_FukidashiObj) m_FukidashiObj->SetActive(!EventIsSet(ZelCharaNezumi::EVENT_CHEESE_GIVEN));
}

void ZelShikakeKaidanNezumiScreen::OnNezumiButton() {
    if (!BeginTap()) return;
    ZelCharaNezumi* mouse = m_ZelCharaNezumi.get();
    if (mouse && ItemIsSelected(kCheeseItem)) {
        // The event is saved before the animation starts, so if the handover is cut short,
        // InitKaidanNezumi shows the mouse waiting with the letter and the second branch can still
        // give it.
        UseItem(ZelCharaNezumi::EVENT_CHEESE_GIVEN, "DeleteItem", kCheeseItem);
        if (m_FukidashiObj) m_FukidashiObj->SetActive(false);
        // The busy flag stays set until the letter is out; a tap in between could reach the second
        // branch and hand over the letter too early.
        mouse->UketoruCheese(WhileAlive([this] { UketoruCheeseCallback(); }));
    } else if (mouse && EventIsSet(ZelCharaNezumi::EVENT_CHEESE_GIVEN) &&
               !EventIsSet(ZelCharaNezumi::EVENT_LETTER_TAKEN)) {
        UseItem(ZelCharaNezumi::EVENT_LETTER_TAKEN, "GetItem", kLetterItem);
        mouse->WatashitaTegami(WhileAlive([this] { WatashitaTegamiCallback(); }));
    } else {
        EndTap();
    }
}

void ZelShikakeKaidanNezumiScreen::UketoruCheeseCallback() { EndTap(); }
void ZelShikakeKaidanNezumiScreen::WatashitaTegamiCallback() { EndTap(); }

// ---- ZelCharaNezumiPink -------------------------------------------------------------------

void ZelCharaNezumiPink::Describe(engine::TypeBuilder<ZelCharaNezumiPink>& t) {
    t.Base<NezumiChara>();
    t.Op("InitTutorialNezumi", &ZelCharaNezumiPink::InitTutorialNezumi);
    t.Op("PlayAnimeToridasuBall", &ZelCharaNezumiPink::PlayAnimeToridasuBall);
    t.Op("WatashitaEnergyBall", &ZelCharaNezumiPink::WatashitaEnergyBall);
    t.Op("AnimationEventDispBall", &ZelCharaNezumiPink::AnimationEventDispBall);
    t.Op("AnimationEventEndToridasuBall", &ZelCharaNezumiPink::AnimationEventEndToridasuBall);
}

void ZelCharaNezumiPink::InitTutorialNezumi() {
    Show(m_TegamiObj, false);
    Show(m_CheeseObj, false);
    const bool waiting = EventIsSet(EVENT_BALL_OUT) && !EventIsSet(EVENT_BALL_GIVEN);
    Show(m_EnergyBallObj, waiting);
    PlayState(waiting ? "machiBall" : "idle");
}

void ZelCharaNezumiPink::PlayAnimeToridasuBall() {
    // Saved at the start of the clip, so an InitTutorialNezumi after an interruption shows the
    // mouse already waiting with the ball.
    ApplicationController::SaveEventInfoProc(EVENT_BALL_OUT);
    // The clip ends on the mouse's close-up: what arriving there saves belongs to this step.
    SaveArrivalEvents(world(), kCloseUpScreenNo);
    PlayState("toridasuBall");
}

void ZelCharaNezumiPink::WatashitaEnergyBall() {
    Show(m_EnergyBallObj, false);
    Trigger("watashita");
}

void ZelCharaNezumiPink::AnimationEventDispBall() { Show(m_EnergyBallObj, true); }

// PlayAnimeToridasuBall has saved the arrival events for this same screen, so both places must
// keep using the same number.
void ZelCharaNezumiPink::AnimationEventEndToridasuBall() {
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kCloseUpScreenNo));
}

// ---- ZelShikakeTutorialNezumi -------------------------------------------------------------

void ZelShikakeTutorialNezumi::Describe(engine::TypeBuilder<ZelShikakeTutorialNezumi>& t) {
    t.Field("m_CharaNezumiObj", &ZelShikakeTutorialNezumi::m_CharaNezumiObj);
    t.Op("InitProc", &ZelShikakeTutorialNezumi::InitProc);
    t.Op("ToridasuBall", &ZelShikakeTutorialNezumi::ToridasuBall);
    t.Op("PlayBiriBiriSound", &ZelShikakeTutorialNezumi::PlayBiriBiriSound);
    t.Op("StopBiriBiriSound", &ZelShikakeTutorialNezumi::StopBiriBiriSound);
}

void ZelShikakeTutorialNezumi::InitProc() {
    StopBiriBiriSound();
    if (!Require(m_CharaNezumiObj, "m_CharaNezumiObj")) return;
    m_CharaNezumiObj->SetActive(true);
    m_CharaNezumiObj->SendMessage("InitTutorialNezumi");
}

void ZelShikakeTutorialNezumi::ToridasuBall() {
    if (Require(m_CharaNezumiObj, "m_CharaNezumiObj")) m_CharaNezumiObj->SendMessage("PlayAnimeToridasuBall");
}

void ZelShikakeTutorialNezumi::PlayBiriBiriSound() { PlayOwnSound(); }
void ZelShikakeTutorialNezumi::StopBiriBiriSound() { StopOwnSound(); }

// ---- ZelShikakeTutorialNezumiScreen -------------------------------------------------------

void ZelShikakeTutorialNezumiScreen::Describe(engine::TypeBuilder<ZelShikakeTutorialNezumiScreen>& t) {
    t.Field("m_FukidashiObj", &ZelShikakeTutorialNezumiScreen::m_FukidashiObj);
    t.Op("OnNezumiButton", &ZelShikakeTutorialNezumiScreen::OnNezumiButton);
    t.Op("InitFukidashi", &ZelShikakeTutorialNezumiScreen::InitFukidashi);
    t.Op("DispFukidashiScreen716", &ZelShikakeTutorialNezumiScreen::DispFukidashiScreen716);
}

void ZelShikakeTutorialNezumiScreen::OnCreate() {
    GimmickScreen::OnCreate();
    InitFukidashi();
}

void ZelShikakeTutorialNezumiScreen::InitFukidashi() {
    if (!m_FukidashiObj) return;
    m_FukidashiObj->SetActive(EventIsSet(ZelCharaNezumiPink::EVENT_BALL_GIVEN) && !EventIsSet(EVENT_THUNDER_USED));
}

// Not an unconditional show: it applies the same event test again, and so may also hide the
// object.
void ZelShikakeTutorialNezumiScreen::DispFukidashiScreen716() { InitFukidashi(); }

// The event is saved and the item given before the mouse is told, and nothing waits for its
// animation, so EndTap follows in the same call. A second tap finds EVENT_BALL_GIVEN set and gives
// nothing more.
void ZelShikakeTutorialNezumiScreen::OnNezumiButton() {
    if (!BeginTap()) return;
    if (EventIsSet(ZelCharaNezumiPink::EVENT_BALL_OUT) && !EventIsSet(ZelCharaNezumiPink::EVENT_BALL_GIVEN)) {
        UseItem(ZelCharaNezumiPink::EVENT_BALL_GIVEN, "GetItem", kBallItem);
        if (engine::Object* g = gimmickObject()) {
            if (engine::Object* chara = g->Find("zel_chara_nezumi")) chara->SendMessage("WatashitaEnergyBall");
        }
    }
    EndTap();
}

ESC_REGISTER_COMPONENT(ZelCharaNezumi)
ESC_REGISTER_COMPONENT(ZelShikakeKaidanNezumi)
ESC_REGISTER_COMPONENT(ZelShikakeNezumiDoor)
ESC_REGISTER_COMPONENT(ZelShikakeKaidanNezumiScreen)
ESC_REGISTER_COMPONENT(ZelCharaNezumiPink)
ESC_REGISTER_COMPONENT(ZelShikakeTutorialNezumi)
ESC_REGISTER_COMPONENT(ZelShikakeTutorialNezumiScreen)

}  // namespace game::rooms
