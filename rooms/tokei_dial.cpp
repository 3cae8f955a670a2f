/*
 * Turns three clock dials one step per tap and checks their positions when OK is pressed. A
 * position is an index into m_KaitenKakudo, and the answer in m_Ango is compared with these
 * indices, not with angles. A tap runs from the close-up's BeginTap through TapDial to a turn that
 * OnUpdate advances, whose end calls back to EndTap. The third dial and the OK button stay hidden
 * until EVENT_DIAL_SET. The hint operations pose the dials without changing their indices.
 */
#include "rooms/tokei_dial.h"

#include "core/application_controller.h"
#include "core/lock_steps.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeTokeiDial::Describe(engine::TypeBuilder<ZelShikakeTokeiDial>& t) {
    using D = ZelShikakeTokeiDial;
    t.Field("m_DialObj", &D::m_DialObj);
    t.Field("m_KaitenKakudo", &D::m_KaitenKakudo);
    t.Field<units::DialAngle>("Type", &D::Type);
    t.Field("m_Ango", &D::m_Ango);
    // The close-up reaches DispSetDial by sending this registered name, so the two strings must
    // stay the same.
    t.Op("InitProc", &D::InitProc);
    t.Op("DispSetDial", &D::DispSetDial);
    t.Op("BackUpDialRotateForHint", &D::BackUpDialRotateForHint);
    t.Op("ResetDialForHint", &D::ResetDialForHint);
    t.Op("ModosuDialForHint", &D::ModosuDialForHint);
    t.Op("SetSeikaiDial1ForHint", &D::SetSeikaiDial1ForHint);
    t.Op("SetSeikaiDial2ForHint", &D::SetSeikaiDial2ForHint);
    t.Op("SetSeikaiDial3ForHint", &D::SetSeikaiDial3ForHint);
}

// Null for an index outside the list as well as for an unset dial, so callers test the result and
// a scene with fewer than three dials still runs.
engine::Object* ZelShikakeTokeiDial::Dial(int i) const {
    return i >= 0 && i < static_cast<int>(m_DialObj.size()) ? m_DialObj[i].get() : nullptr;
}

float ZelShikakeTokeiDial::Angle(int position) const {
    if (position < 0 || position >= static_cast<int>(m_KaitenKakudo.size())) return 0.0f;
    return m_KaitenKakudo[position];
}

void ZelShikakeTokeiDial::InitProc() {
    for (int i = 0; i < kDials; ++i) {
        if (engine::Object* d = Dial(i)) d->SetLocalEulerAngles(glm::vec3(0.0f));
    }
    // The third dial is an item the player has to fit, so it shows at the start only if that was
    // already done.
    if (engine::Object* third = Dial(2)) third->SetActive(EventIsSet(EVENT_DIAL_SET));
    shikakeDial3Pass.fill(0);
}

void ZelShikakeTokeiDial::DispSetDial() {
    PlaySound("PlaySetItemSound");
    if (engine::Object* third = Dial(2)) third->SetActive(true);
}

void ZelShikakeTokeiDial::TapDial(int _dialNo, onTapDialComplete _callback) {
    if (_dialNo < 0 || _dialNo >= kDials) {
        if (_callback) _callback();
        return;
    }
    PlaySound("PlayButtonTapSound");
    // The turn ends in a later OnUpdate, so the callback is kept until then. There is one slot: a
    // second turn begun before the first ends would replace its callback, which is why the
    // close-up goes through BeginTap first.
    m_TapDialCallback = std::move(_callback);
    StartKaitenProc(_dialNo);
}

void ZelShikakeTokeiDial::StartKaitenProc(int _dialNo) {
    const int steps = static_cast<int>(m_KaitenKakudo.size());
    const int from = shikakeDial3Pass[_dialNo];
    // Wraps after the last angle: with twelve angles, position 11 goes to (11 + 1) % 12 = 0. The
    // test on steps avoids a modulo by zero when the table is empty.
    const int to = steps > 0 ? (from + 1) % steps : 0;
    // The new position counts from the start of the turn, not from its end.
    shikakeDial3Pass[_dialNo] = to;
    turn_.Start(Dial(_dialNo), Type, Angle(from), Angle(to));
}

void ZelShikakeTokeiDial::OnUpdate() {
    turn_.Step(world().deltaTime(), [this] {
        // The slot is emptied before the call, so a callback that starts another turn can store
        // its own without losing it on return. A moved-from std::function has no guaranteed
        // content, hence the explicit nullptr.
        onTapDialComplete done = std::move(m_TapDialCallback);
        m_TapDialCallback = nullptr;
        if (done) done();
    });
}

void ZelShikakeTokeiDial::TapOKButton(onTapOKButtonComplete _callback) {
    bool solved = true;
    for (int e : kClueEvents) solved = solved && EventIsSet(e);
    for (int i = 0; i < kDials; ++i) {
        // A dial without an entry in m_Ango has to stand at position 0. A wrong answer resets
        // nothing here, so the dials keep their positions for the next try.
        const int answer = i < static_cast<int>(m_Ango.size()) ? m_Ango[i] : 0;
        solved = solved && shikakeDial3Pass[i] == answer;
    }
    if (_callback) _callback(solved);
}

void ZelShikakeTokeiDial::BackUpDialRotateForHint() {
    // Recorded before the reset, or the backup would hold zero poses. For the same reason a second
    // backup must not come before ModosuDialForHint.
    for (int i = 0; i < kDials; ++i) m_DialRotateBK[i].Record(Dial(i));
    ResetDialForHint();
}

void ZelShikakeTokeiDial::ResetDialForHint() { PoseDials(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)); }

void ZelShikakeTokeiDial::ModosuDialForHint() {
    // Putting the poses back is enough, since shikakeDial3Pass was left alone and still describes
    // them.
    for (int i = 0; i < kDials; ++i) m_DialRotateBK[i].Restore(Dial(i));
}

void ZelShikakeTokeiDial::PoseDials(const glm::vec3& d0, const glm::vec3& d1, const glm::vec3& d2) {
    const glm::vec3 poses[kDials] = {d0, d1, d2};
    for (int i = 0; i < kDials; ++i) {
        if (engine::Object* d = Dial(i)) d->SetLocalEulerAngles(poses[i]);
    }
}

// The three steps build on each other: dial 0 goes to 60, then dial 1 to -90, then dial 2 to -90,
// with the earlier dials held. The angles are absolute, so the steps can be shown in any order.
void ZelShikakeTokeiDial::SetSeikaiDial1ForHint() { PoseDials({0, 0, 60}, {0, 0, 0}, {0, 0, 0}); }
void ZelShikakeTokeiDial::SetSeikaiDial2ForHint() { PoseDials({0, 0, 60}, {0, 0, -90}, {0, 0, 0}); }
void ZelShikakeTokeiDial::SetSeikaiDial3ForHint() { PoseDials({0, 0, 60}, {0, 0, -90}, {0, 0, -90}); }

// ---- the close-up ---------------------------------------------------------------------------

void ZelShikakeTokeiDialScreen::Describe(engine::TypeBuilder<ZelShikakeTokeiDialScreen>& t) {
    using S = ZelShikakeTokeiDialScreen;
    t.Op("MoveEnd", &S::MoveEnd);
    t.Op("OnButton1", &S::OnButton1);
    t.Op("OnButton2", &S::OnButton2);
    t.Op("OnButton3", &S::OnButton3);
    t.Op("OnOKButton", &S::OnOKButton);
}

void ZelShikakeTokeiDialScreen::OnCreate() {
    GimmickScreen::OnCreate();
    m_OKButtonObj = object()->Find("GrpButtonObj/OKButton");
    if (m_OKButtonObj) {
        // Hidden until MoveEnd or OnButton3 finds the third dial in place.
        m_OKButtonObj->SetActive(false);
    } else {
        world().log().Error(std::string(type().name) + " on " + object()->Path() + ": no child \"GrpButtonObj/OKButton\"");
    }
    // The OK button is this lock's controls: it goes when the lock opens.
    m_GrpButtonObj = m_OKButtonObj;
}

void ZelShikakeTokeiDialScreen::MoveEnd() {
    // Without the third dial nothing is shown on arrival, and OnButton3 makes this call once the
    // dial is fitted.
    if (EventIsSet(ZelShikakeTokeiDial::EVENT_DIAL_SET)) DispLockImageAndOKButton();
}

void ZelShikakeTokeiDialScreen::DispLockImageAndOKButton() { ShowLock(*this, m_OKButtonObj.get()); }

void ZelShikakeTokeiDialScreen::ButtonProc(int _buttonNo) {
    if (!BeginTap()) return;
    ZelShikakeTokeiDial* dial = Gimmick<ZelShikakeTokeiDial>();
    // No dial object means no callback, so the tap has to be ended here.
    if (!dial) return EndTap();
    dial->TapDial(_buttonNo, WhileAlive([this] { TapDialCallback(); }));
}

void ZelShikakeTokeiDialScreen::OnButton3() {
    // This button has two uses. Once the dial is fitted it turns dial 2, counted from zero. Before
    // that it fits the dial if the item is selected, and otherwise ignores the tap.
    if (EventIsSet(ZelShikakeTokeiDial::EVENT_DIAL_SET)) return ButtonProc(2);
    if (!ItemIsSelected(kDialItem)) return;
    UseItem(ZelShikakeTokeiDial::EVENT_DIAL_SET, "DeleteItem", kDialItem);
    if (engine::Object* g = gimmickObject()) g->SendMessage("DispSetDial");
    DispLockImageAndOKButton();
    SendToTag("AudioMixerController", "PlayLockKeySound");
}

void ZelShikakeTokeiDialScreen::OnOKButton() {
    if (!BeginTap()) return;
    ZelShikakeTokeiDial* dial = Gimmick<ZelShikakeTokeiDial>();
    if (!dial) return EndTap();
    // TapOKButton calls back before it returns, unlike a dial tap, which waits for the turn.
    dial->TapOKButton(WhileAlive([this](bool kaijo) { TapOKButtonCallback(kaijo); }));
}

void ZelShikakeTokeiDialScreen::TapDialCallback() { EndTap(); }

void ZelShikakeTokeiDialScreen::TapOKButtonCallback(bool _kaijo) {
    if (_kaijo) {
        LockSuccess(EVENT_SOLVED, kNextScreenNo);
    } else {
        LockFailure();
    }
}

ESC_REGISTER_COMPONENT(ZelShikakeTokeiDial)
ESC_REGISTER_COMPONENT(ZelShikakeTokeiDialScreen)

}  // namespace game::rooms
