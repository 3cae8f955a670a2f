/*
 * Moves the furniture of a room and plays the key that unlocks it. Drawers, hinged doors and
 * sliding doors share OpenableFurniture, which holds the open flag and the current tween and calls
 * on each kind for SetPose (at once), StartMove (animated) and SoundProc. The turning part and the
 * clock work from OnUpdate, while the exit door and the key run tweens of their own. Rest poses
 * are recorded in OnCreate, so it has to run before a restore or a move. Sounds, screen changes
 * and other effects go out as messages to tagged objects.
 */
#include "core/furniture.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/screen_controller.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {

constexpr const char* kAudioMixer = "AudioMixerController";
constexpr const char* kUIController = "UIController";
constexpr const char* kPanelWall = "PanelWall";
constexpr const char* kItemController = "ItemController";
// The game start's restore messages of the three furniture groups (drawers, hinged
// doors, gimmicks).
constexpr const char* kGroupRestores[] = {"InitHikidashi", "InitHiraki", "InitProc"};

// The key's timing: a pause, the slide into the lock, the turn, and the wait before the
// screen changes.
constexpr float kKeySlideDelay = 0.5f;
constexpr float kKeySlideTime = 1.0f;
constexpr float kKeyTurnTime = 0.2f;
// Counted from the end of the turn. From the start of AnimeKey the screen change comes after 0.5 +
// 1.0 + 0.2 + 0.5 = 2.2 seconds.
constexpr float kKeyScreenDelay = 0.5f;

// Axis settings name x (0), y (1) or z (2).
bool ValidAxis(int axis) { return axis >= 0 && axis <= 2; }

// The last argument tells the reader of the log how the component carries on without the part; the
// default suits parts that are simply skipped.
void MissingPart(const engine::Component& c, const char* what, const char* instead = "it is left out") {
    c.world().log().Error(std::string(c.type().name) + " on \"" + c.object()->Path() + "\": no " + what + "; " +
                          instead);
}

// Only reports the value; the caller has to go on without it.
void UnknownVariant(const engine::Component& c, const char* setting, int value) {
    c.world().log().Error(std::string(c.type().name) + " on \"" + c.object()->Path() + "\": " + setting + " " +
                          std::to_string(value) + " is no known value; ignored");
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared open and close logic

void OpenableFurniture::Describe(engine::TypeBuilder<OpenableFurniture>& t) {
    t.Field("m_OnOpenEvent", &OpenableFurniture::m_OnOpenEvent);
    t.Field("m_EventNo", &OpenableFurniture::m_EventNo);
}

// Both conditions are needed: with m_OnOpenEvent off, the piece starts closed even if its event is
// set.
bool OpenableFurniture::OpensAtStart() const { return m_OnOpenEvent && EventIsSet(m_EventNo); }

void OpenableFurniture::SetOpenState(bool open) {
    // A game start replaces whatever was going on, completions included.
    m_Motion.Kill();
    m_OnOpen = open;
    SetPose(open);
}

void OpenableFurniture::Request(bool open) {
    if (m_OnOpen == open) return;
    // The flag changes with the request, not at the end of the move. So a repeated request during
    // the move is ignored, and an opposite one turns the piece back.
    m_OnOpen = open;
    SoundProc();
    // Passing true finishes the old move instead of dropping it as SetOpenState does, so the new
    // one starts from an end pose.
    m_Motion.Kill(true);
    m_Motion = StartMove(open);
}

// Changes only what is seen and leaves m_OnOpen alone. A closed piece posed open still counts as
// closed, so a later Request(true) plays the opening.
void OpenableFurniture::Pose(bool open) {
    m_Motion.Kill(true);
    SetPose(open);
}

void OpenableFurniture::PlaySoundMessage(const std::string& message) const { SendToTag(kAudioMixer, message); }

// ---------------------------------------------------------------------------
// Drawer

void HikidashiController::Describe(engine::TypeBuilder<HikidashiController>& t) {
    using H = HikidashiController;
    t.Base<OpenableFurniture>();
    t.Field("m_OpenDirection", &H::m_OpenDirection);
    t.Field("m_MovePos", &H::m_MovePos);
    t.Field("m_MoveXYZPos", &H::m_MoveXYZPos);
    t.Field("m_OpenTime", &H::m_OpenTime);
    t.Field("m_CloseTime", &H::m_CloseTime);
    t.Field("m_OnSound", &H::m_OnSound);
    t.Field("m_SoundName", &H::m_SoundName);
    t.Op("InitHikidashi", &H::InitHikidashi);
    t.Op("OpenHikidashi", &H::OpenHikidashi);
    t.Op("CloseHikidashi", &H::CloseHikidashi);
    t.Op("OpenStateHikidashi", &H::OpenStateHikidashi);
    t.Op("CloseStateHikidashi", &H::CloseStateHikidashi);
    t.Op("RestoreStateHikidashi", &H::RestoreStateHikidashi);
}

void HikidashiController::OnCreate() {
    // The position at creation is taken as the closed one.
    m_PosBK = object()->localPosition();
    const int axis = static_cast<int>(m_OpenDirection);
    if (ValidAxis(axis)) {
        m_OpenPos = m_PosBK;
        // m_MovePos is a coordinate to reach, not a distance: from (1, 2, 3) with axis 1 and
        // m_MovePos 5, the open position is (1, 5, 3).
        m_OpenPos[axis] = m_MovePos;
    } else {
        // A direction outside 0 to 2 is no error here; it selects a full target position.
        m_OpenPos = m_MoveXYZPos;
    }
}

void HikidashiController::SetPose(bool open) { object()->SetLocalPosition(open ? m_OpenPos : m_PosBK); }

engine::Tween HikidashiController::StartMove(bool open) {
    return world().tweens().LocalMove(object(), open ? m_OpenPos : m_PosBK, open ? m_OpenTime : m_CloseTime);
}

// Request calls this for both directions, so opening and closing sound the same.
void HikidashiController::SoundProc() { PlaySoundMessage(m_OnSound ? m_SoundName : "PlayOpenHikidashiSound"); }

// ---------------------------------------------------------------------------
// Hinged door

void HirakiController::Describe(engine::TypeBuilder<HirakiController>& t) {
    using H = HirakiController;
    t.Base<OpenableFurniture>();
    t.Field("m_Hiraki1Obj", &H::m_Hiraki1Obj);
    t.Field("m_Hiraki2Obj", &H::m_Hiraki2Obj);
    t.Field("m_OnDoubleHiraki", &H::m_OnDoubleHiraki);
    t.Field("m_OpenAngle1", &H::m_OpenAngle1);
    t.Field("m_OpenAngle2", &H::m_OpenAngle2);
    t.Field("m_OpenTime", &H::m_OpenTime);
    t.Field("m_OnSound", &H::m_OnSound);
    t.Field("m_SoundName", &H::m_SoundName);
    t.Field("m_OnLocal", &H::m_OnLocal);
    t.Op("InitHiraki", &H::InitHiraki);
    t.Op("OpenHiraki", &H::OpenHiraki);
    t.Op("CloseHiraki", &H::CloseHiraki);
    t.Op("OpenStateHiraki", &H::OpenStateHiraki);
    t.Op("CloseStateHiraki", &H::CloseStateHiraki);
    t.Op("RestoreStateHiraki", &H::RestoreStateHiraki);
}

void HirakiController::OnCreate() {
    // A missing leaf is reported once here and skipped from then on. Leaf 2 counts only when
    // m_OnDoubleHiraki is set.
    if (!m_Hiraki1Obj) MissingPart(*this, "leaf 1 (m_Hiraki1Obj)");
    if (m_OnDoubleHiraki && !m_Hiraki2Obj) MissingPart(*this, "leaf 2 (m_Hiraki2Obj)");
    if (engine::Object* leaf = Leaf(1)) m_HirakiRotationBK1 = leaf->localEulerAngles();
    if (engine::Object* leaf = Leaf(2)) m_HirakiRotationBK2 = leaf->localEulerAngles();
}

void HirakiController::InitHiraki() {
    if (OpensAtStart()) {
        InitOpenHiraki();
    } else {
        InitCloseHiraki();
    }
}

// Returns null for an unset leaf and for leaf 2 of a single door, so callers must test the result.
engine::Object* HirakiController::Leaf(int leaf) const {
    if (leaf == 1) return m_Hiraki1Obj.get();
    return m_OnDoubleHiraki ? m_Hiraki2Obj.get() : nullptr;
}

glm::quat HirakiController::ClosedRotation(int leaf) const {
    // The closed pose is kept as Euler angles because the closing tween takes them in that form;
    // setting the pose at once needs a quaternion.
    return engine::QuatFromEuler(leaf == 1 ? m_HirakiRotationBK1 : m_HirakiRotationBK2);
}

// The pose an opening ends in, also where the game start and the hint pages put an
// open leaf: with m_OnLocal the open angles are a turn from the closed pose, as the
// opening turns them.
glm::quat HirakiController::OpenRotation(int leaf) const {
    const glm::quat open = engine::QuatFromEuler(leaf == 1 ? m_OpenAngle1 : m_OpenAngle2);
    // With the open turn on the right, it acts in the leaf's own axes. A leaf closed at y 30 with
    // an open angle of y 90 ends at 120 with m_OnLocal, and at 90 without.
    return m_OnLocal ? ClosedRotation(leaf) * open : open;
}

void HirakiController::SetPose(bool open) {
    for (int leaf : {1, 2}) {
        if (engine::Object* o = Leaf(leaf)) o->SetLocalRotation(open ? OpenRotation(leaf) : ClosedRotation(leaf));
    }
}

// Local rotations, like the recorded closed angles and the poses set at once, so a
// leaf under a turned parent opens and closes to the same poses.
engine::Tween HirakiController::StartMove(bool open) {
    auto& tweens = world().tweens();
    engine::Sequence sequence = tweens.CreateSequence();
    bool first = true;
    for (int leaf : {1, 2}) {
        engine::Object* o = Leaf(leaf);
        if (!o) continue;
        engine::Tween turn;
        if (!open) {
            // Closing goes to the absolute closed angles, and takes m_OpenTime as the opening
            // does.
            turn = tweens.LocalRotate(o, leaf == 1 ? m_HirakiRotationBK1 : m_HirakiRotationBK2, m_OpenTime);
        } else {
            // With m_OnLocal the angles are added to the leaf's present rotation, so the end is
            // right only if the leaf starts from its closed pose. This is why Request finishes a
            // closing that is still running before it calls StartMove.
            turn = tweens.LocalRotate(o, leaf == 1 ? m_OpenAngle1 : m_OpenAngle2, m_OpenTime,
                                      m_OnLocal ? engine::RotateMode::LocalAxisAdd : engine::RotateMode::Shortest);
        }
        // The first leaf found opens the sequence and the second joins it, so both turn together.
        // A flag is used, not the leaf number, since leaf 1 may be missing.
        if (first) {
            sequence.Append(turn);
        } else {
            sequence.Join(turn);
        }
        first = false;
    }
    return sequence;
}

void HirakiController::SoundProc() { PlaySoundMessage(m_OnSound ? m_SoundName : "PlayOpenHirakidoSound"); }

// ---------------------------------------------------------------------------
// Sliding door

void ShojiController::Describe(engine::TypeBuilder<ShojiController>& t) {
    using S = ShojiController;
    t.Base<OpenableFurniture>();
    t.Field("m_Shoji1Obj", &S::m_Shoji1Obj);
    t.Field("m_Shoji2Obj", &S::m_Shoji2Obj);
    t.Field("m_OnDoubleShoji", &S::m_OnDoubleShoji);
    t.Field("m_OpenPos1", &S::m_OpenPos1);
    t.Field("m_OpenPos2", &S::m_OpenPos2);
    t.Field("m_OpenTime", &S::m_OpenTime);
    t.Field("m_CloseTime", &S::m_CloseTime);
    t.Field("m_OnOpenSendMessage", &S::m_OnOpenSendMessage);
    t.Field("m_OpenSendMessageTag", &S::m_OpenSendMessageTag);
    t.Field("m_OpenSendMessage", &S::m_OpenSendMessage);
    t.Op("SetInitProc", &S::SetInitProc);
    // Whichever group it stands in, the game start's restore reaches it.
    for (const char* restore : kGroupRestores) t.Op(restore, &S::SetInitProc);
    t.Op("OpenShoji", &S::OpenShoji);
    // The closing message bears the same name as the drawer's; a sender has to use CloseHikidashi
    // for a sliding door too.
    t.Op("CloseHikidashi", &S::CloseHikidashi);
    t.Op("OpenStateShoji", &S::OpenStateShoji);
    t.Op("CloseStateShoji", &S::CloseStateShoji);
    t.Op("RestoreStateShoji", &S::RestoreStateShoji);
}

void ShojiController::OnCreate() {
    if (!m_Shoji1Obj) MissingPart(*this, "panel 1 (m_Shoji1Obj)");
    if (m_OnDoubleShoji && !m_Shoji2Obj) MissingPart(*this, "panel 2 (m_Shoji2Obj)");
    // The panels' positions at creation are the closed ones; a panel that is not there is passed
    // over.
    if (engine::Object* p = Panel(1)) m_Pos1BK = p->localPosition();
    if (engine::Object* p = Panel(2)) m_Pos2BK = p->localPosition();
}

engine::Object* ShojiController::Panel(int panel) const {
    if (panel == 1) return m_Shoji1Obj.get();
    return m_OnDoubleShoji ? m_Shoji2Obj.get() : nullptr;
}

void ShojiController::SetPose(bool open) {
    if (engine::Object* p = Panel(1)) p->SetLocalPosition(open ? m_OpenPos1 : m_Pos1BK);
    if (engine::Object* p = Panel(2)) p->SetLocalPosition(open ? m_OpenPos2 : m_Pos2BK);
}

engine::Tween ShojiController::StartMove(bool open) {
    auto& tweens = world().tweens();
    // One time for both panels, so they arrive together even when their ways differ in length.
    const float time = open ? m_OpenTime : m_CloseTime;
    engine::Sequence sequence = tweens.CreateSequence();
    bool first = true;
    for (int panel : {1, 2}) {
        engine::Object* p = Panel(panel);
        if (!p) continue;
        const glm::vec3 to = panel == 1 ? (open ? m_OpenPos1 : m_Pos1BK) : (open ? m_OpenPos2 : m_Pos2BK);
        engine::Tween move = tweens.LocalMove(p, to, time);
        // The message hangs on panel 1 alone, so a double door sends it once per opening, and
        // closing sends none. Without panel 1 no message goes out.
        if (open && panel == 1) {
            // The tween may outlive the door, so the handler holds a reference it can test instead
            // of a bare this.
            engine::Ref<ShojiController> self(this);
            move.OnComplete([self] {
                if (self) self->SendOpenMessage();
            });
        }
        if (first) {
            sequence.Append(move);
        } else {
            sequence.Join(move);
        }
        first = false;
    }
    return sequence;
}

void ShojiController::SendOpenMessage() {
    if (m_OnOpenSendMessage) SendToTag(m_OpenSendMessageTag, m_OpenSendMessage);
}

void ShojiController::SoundProc() { PlaySoundMessage("PlayOpenShojiSound"); }

// ---------------------------------------------------------------------------
// Turning part

void KaitenController::Describe(engine::TypeBuilder<KaitenController>& t) {
    using K = KaitenController;
    t.Field("m_KaitenGridObj", &K::m_KaitenGridObj);
    t.Field("m_OpenDirection", &K::m_OpenDirection);
    t.Field("m_KaitenKakudo", &K::m_KaitenKakudo);
    t.Field("m_Sokudo", &K::m_Sokudo);
    t.Op("InitProc", &K::InitProc);
    t.Op("SetInitProc", &K::SetInitProc);
}

void KaitenController::OnCreate() {
    // The setting's number is the index here, so the order must not change. Note that -x (2)
    // stands before +x (3), while y and z have the positive direction first.
    static constexpr glm::vec3 kAxes[] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const int type = static_cast<int>(m_OpenDirection);
    if (type >= 0 && type < 6) {
        m_Direction = kAxes[type];
    } else {
        UnknownVariant(*this, "m_OpenDirection", type);
        // A zero axis means no turning: TurnBy then does nothing, but a turn still runs its time
        // and calls its callback.
        m_Direction = glm::vec3(0.0f);
    }
    if (!m_KaitenGridObj) MissingPart(*this, "pivot (m_KaitenGridObj)", "it turns about its own position");
    m_PosBK = object()->localPosition();
    m_RotateBK = object()->localRotation();
    m_OnTurn = false;
}

// A call during a turn starts a fresh count from the present pose and replaces the callback, so
// the earlier one is not called. Callers that need whole turns wait for the callback first.
void KaitenController::Kaiten(onKaitenComplete callback) {
    m_KaitenCallback = std::move(callback);
    PlaySound();
    m_Angle = 0.0f;
    m_OnTurn = true;
}

void KaitenController::OnUpdate() {
    if (!m_OnTurn) return;
    m_ZenkaiAngle = m_Angle;
    // m_Sokudo is in full moves per second, so the time does not depend on the angle: with
    // m_Sokudo 2, both 30 and 90 degrees take half a second.
    m_AngleZoukabun = m_KaitenKakudo * world().deltaTime() * m_Sokudo;
    m_Angle += m_AngleZoukabun;
    // By size, so a negative angle turns the other way over the same time.
    if (std::abs(m_Angle) < std::abs(m_KaitenKakudo)) {
        TurnBy(m_AngleZoukabun);
        return;
    }
    // Cleared before the callback runs; clearing it afterwards would cancel a turn started from
    // there.
    m_OnTurn = false;
    // The last step is cut to what is left. For a turn of 90 with 84 done and a step of 12,
    // m_Angle reaches 96 but the part turns only 6 more, so repeated turns do not drift by
    // overshoot.
    TurnBy(m_KaitenKakudo - m_ZenkaiAngle);
    // A copy: the callback may start the next turn with a callback of its own.
    onKaitenComplete done = m_KaitenCallback;
    if (done) done();
}

// Stops a turn where it stands, without calling its callback; SetInitProc also puts the part back.
void KaitenController::InitProc() { m_OnTurn = false; }

void KaitenController::SetInitProc() {
    m_OnTurn = false;
    object()->SetLocalPosition(m_PosBK);
    object()->SetLocalRotation(m_RotateBK);
}

void KaitenController::PlaySound() { SendToTag(kAudioMixer, "PlayButtonTapSound"); }

// The pivot's world position: the pivot may sit anywhere in the room's hierarchy.
void KaitenController::TurnBy(float degrees) {
    // A zero axis would not give angleAxis a valid rotation.
    if (m_Direction == glm::vec3(0.0f)) return;
    engine::Object* part = object();
    const engine::Object* pivotObj = m_KaitenGridObj.get();
    const glm::vec3 pivot = pivotObj ? pivotObj->position() : part->position();
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), m_Direction);
    // The offset from the pivot is turned too, so the part travels round it: an offset of (1, 0,
    // 0) turned 90 degrees about +z becomes (0, 1, 0). Without a pivot the offset is zero and the
    // part stays in place.
    part->SetPosition(pivot + turn * (part->position() - pivot));
    // With the turn on the left, the axis is a world axis and not one of the part's own.
    part->SetRotation(turn * part->rotation());
}

// ---------------------------------------------------------------------------
// Wall clock

void TokeiController::Describe(engine::TypeBuilder<TokeiController>& t) {
    using T = TokeiController;
    t.Field("KaitenAngle", &T::KaitenAngle);
    t.Field("onGyakuKaiten", &T::onGyakuKaiten);
    t.Field("hourObj", &T::hourObj);
    t.Field("minuteObj", &T::minuteObj);
}

std::tm TokeiController::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm out{};
    // Writes into the local struct, where plain localtime would use a shared buffer.
    localtime_r(&now, &out);
    return out;
}

void TokeiController::OnCreate() {
    // The sign for both hands; -1 makes the clock run backwards.
    kaiten = onGyakuKaiten ? -1 : 1;
    const int axis = static_cast<int>(KaitenAngle);
    if (!ValidAxis(axis)) UnknownVariant(*this, "KaitenAngle", axis);
    if (!hourObj) MissingPart(*this, "hour hand (hourObj)");
    if (!minuteObj) MissingPart(*this, "minute hand (minuteObj)");
}

float TokeiController::HourAngle(int hour, int minute) const {
    // The hour hand also moves on with the minutes. 15:30 gives 450 + 15 = 465 degrees, which
    // looks the same as 105, so 24-hour values need no reducing. The casts matter: in whole
    // numbers 3 / 12 would be 0.
    return (static_cast<float>(hour) / 12.0f * 360.0f + static_cast<float>(minute) / 60.0f * 30.0f) *
           static_cast<float>(kaiten);
}

float TokeiController::MinuteAngle(int minute) const {
    // Seconds are not used, so the hand jumps 6 degrees each minute; 15 minutes give 90.
    return static_cast<float>(minute) / 60.0f * 360.0f * static_cast<float>(kaiten);
}

void TokeiController::OnUpdate() {
    // A clock function, if set, takes the place of the system time.
    const std::tm now = m_DeviceClock ? m_DeviceClock() : LocalNow();
    SetHand(hourObj.get(), HourAngle(now.tm_hour, now.tm_min));
    SetHand(minuteObj.get(), MinuteAngle(now.tm_min));
}

void TokeiController::SetHand(engine::Object* hand, float angle) const {
    const int axis = static_cast<int>(KaitenAngle);
    if (!hand || !ValidAxis(axis)) return;
    // The other two angles are set to zero at each update, so a tilt given to a hand in the scene
    // does not last.
    glm::vec3 euler(0.0f);
    euler[axis] = angle;
    hand->SetEulerAngles(euler);
}

// ---------------------------------------------------------------------------
// Exit door

void LastDoor::Describe(engine::TypeBuilder<LastDoor>& t) {
    t.Field("m_OpenAngle", &LastDoor::m_OpenAngle);
    t.Field("m_OpenTime", &LastDoor::m_OpenTime);
    t.Op("OpenTobira", &LastDoor::OpenTobira);
    for (const char* restore : kGroupRestores) t.Op(restore, &LastDoor::InitDoor);
}

void LastDoor::OnCreate() { m_RotateBK = object()->localRotation(); }

// Opening the door ends the game, so every game starts with it shut.
void LastDoor::InitDoor() {
    m_Opening = false;
    object()->SetLocalRotation(m_RotateBK);
}

void LastDoor::OpenTobira() {
    // Taps during the turn are ignored; otherwise each would start another tween and announce the
    // end of the game again.
    if (m_Opening) return;
    m_Opening = true;
    // These messages go out before the turn starts, whereas the game-clear message waits until the
    // door has fully opened.
    SendToTag(kUIController, "UnDispMenuButton");
    SendToTag(kPanelWall, "UnDispMoveButton");
    SendToTag(kItemController, "SetActiveItemSlot", engine::Value(false));
    SendToTag(kAudioMixer, "PlayOpenDoorSound");
    engine::Ref<LastDoor> self(this);
    world().tweens().Rotate(object(), m_OpenAngle, m_OpenTime).OnComplete([self] {
        if (!self) return;
        self->m_Opening = false;
        self->SendToTag(kUIController, "DispGameClear");
    });
}

// ---------------------------------------------------------------------------
// Turning key

void AnimeItemKey::Describe(engine::TypeBuilder<AnimeItemKey>& t) {
    using K = AnimeItemKey;
    t.Field("KeyHoko", &K::KeyHoko);
    t.Field("m_MovePos", &K::m_MovePos);
    t.Field("m_KeyAngle", &K::m_KeyAngle);
    t.Field("m_KaitenKakudo", &K::m_KaitenKakudo);
    t.Field("m_ScreenNo", &K::m_ScreenNo);
    t.Field("m_PlayOnAwake", &K::m_PlayOnAwake);
    t.Field("m_PlayOnEnable", &K::m_PlayOnEnable);
    t.Field("m_OnDestroy", &K::m_OnDestroy);
    t.Op("AnimeKey", &K::AnimeKey);
}

// The pose is recorded in every case: a key that plays at once and also replays from
// its pose needs it from its first play on.
void AnimeItemKey::OnCreate() {
    m_PosBK = object()->localPosition();
    m_RotateBK = object()->localRotation();
    // m_PlayOnAwake goes first: a key with both settings plays now and is not hidden until its
    // play is over. With m_PlayOnEnable alone it is hidden straight away.
    if (m_PlayOnAwake) {
        AnimeKey();
    } else if (m_PlayOnEnable) {
        object()->SetActive(false);
    }
}

void AnimeItemKey::AnimeKey() {
    engine::Object* key = object();
    // The last play left the key slid in and turned. Since the turn is added to the present
    // rotation, a replay without this reset would end at twice the angle.
    if (m_PlayOnEnable) {
        key->SetLocalPosition(m_PosBK);
        key->SetLocalRotation(m_RotateBK);
    }
    // Only the chosen axis changes. With an unknown KeyHoko the target is where the key already
    // stands, so the slide becomes a wait and the later steps keep their timing.
    glm::vec3 slideTo = key->localPosition();
    const int slideAxis = static_cast<int>(KeyHoko);
    if (ValidAxis(slideAxis)) {
        slideTo[slideAxis] = m_MovePos;
    } else {
        UnknownVariant(*this, "KeyHoko", slideAxis);
    }
    // An unknown m_KeyAngle leaves the turn at zero; the tween still completes, so the unlocking
    // goes ahead.
    glm::vec3 turn(0.0f);
    const int turnAxis = static_cast<int>(m_KeyAngle);
    if (ValidAxis(turnAxis)) {
        turn[turnAxis] = m_KaitenKakudo;
    } else {
        UnknownVariant(*this, "m_KeyAngle", turnAxis);
    }

    auto& tweens = world().tweens();
    engine::Ref<AnimeItemKey> self(this);
    engine::Tween slide = tweens.LocalMove(key, slideTo, kKeySlideTime).SetDelay(kKeySlideDelay);
    engine::Tween turnTween =
        tweens.LocalRotate(key, turn, kKeyTurnTime, engine::RotateMode::LocalAxisAdd).OnComplete([self] {
            if (self) self->Unlocked();
        });
    // Appended one after the other, so the turn waits for the slide, its delay included.
    tweens.CreateSequence().Append(slide).Append(turnTween);
}

void AnimeItemKey::Unlocked() {
    SendToTag(kAudioMixer, "PlayUnlockKeySound");
    StartCoroutine(CoChangeScreen());
}

engine::Co AnimeItemKey::CoChangeScreen() {
    co_await engine::WaitSeconds(kKeyScreenDelay);
    SendToTag(kPanelWall, "OnScreenButton", engine::Value(m_ScreenNo));
    // The screen change may have taken the key's screen, and the key with it.
    engine::Object* key = object();
    if (key->IsDestroyed()) co_return;
    // Destroying goes before hiding when both are set. With neither, the key stays in the lock as
    // the turn left it.
    if (m_OnDestroy) {
        world().Destroy(key);
    } else if (m_PlayOnEnable) {
        key->SetActive(false);
    }
}

ESC_REGISTER_COMPONENT(HikidashiController)
ESC_REGISTER_COMPONENT(HirakiController)
ESC_REGISTER_COMPONENT(ShojiController)
ESC_REGISTER_COMPONENT(KaitenController)
ESC_REGISTER_COMPONENT(TokeiController)
ESC_REGISTER_COMPONENT(LastDoor)
ESC_REGISTER_COMPONENT(AnimeItemKey)

}  // namespace game
