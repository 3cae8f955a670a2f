#include "units/puzzle_unit.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/lock_steps.h"
#include "core/screen_controller.h"
#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "units/shikake_pass.h"

namespace game::units {

namespace {
constexpr const char* kUIController = "UIController";
constexpr const char* kAudioMixer = "AudioMixerController";
constexpr const char* kItemController = "ItemController";
constexpr float kPressHalf = 0.05f;
constexpr float kGuideEmptyScale = 0.6f;
}  // namespace

glm::vec3 PressOffset(const engine::Object& part, Hoko hoko, float distance, int ways) {
    const glm::quat r = part.rotation();
    const glm::vec3 forward = r * glm::vec3(0, 0, 1);
    const glm::vec3 right = r * glm::vec3(1, 0, 0);
    const glm::vec3 up = r * glm::vec3(0, 1, 0);
    switch (hoko) {
        case Hoko::forward: return forward * distance;
        case Hoko::back: return forward * -distance;
        case Hoko::right: return right * distance;
        case Hoko::left: return right * -distance;
        case Hoko::up:
            if (ways > 4) return up * distance;
            break;
        case Hoko::down:
            if (ways > 4) return up * -distance;
            break;
    }
    // A direction the kind does not know falls to its last one.
    return ways > 4 ? up * -distance : right * -distance;
}

engine::Object* PuzzleUnit::part(int index) const {
    if (shape_.controls.sharedPart && index >= 0) index = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= m_ButtonObj.size()) return nullptr;
    return m_ButtonObj[static_cast<std::size_t>(index)].get();
}

bool PuzzleUnit::InInput(int code) const {
    return std::find(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), code) != m_InputAngoTBL.end();
}

std::size_t PuzzleUnit::InputLength() const {
    return shape_.input.fixedLength > 0 ? static_cast<std::size_t>(shape_.input.fixedLength) : m_Kaito.size();
}

std::string PuzzleUnit::me() const { return std::string(type().name) + " on " + object()->Path(); }

int PuzzleUnit::CycleLength(std::size_t entry) const {
    if (shape_.input.cycleLength > 0) return shape_.input.cycleLength;
    if (shape_.look.lamps == Lamps::Palette) return lamps_ ? lamps_->Colours() : 0;
    return look_->Steps(entry);
}

// ---------------------------------------------------------------------------
// Creation

void PuzzleUnit::OnCreate() {
    if (auto* look = dynamic_cast<UnitLook*>(this)) look_ = look;
    lamps_ = dynamic_cast<const LampColours*>(this);
    FindControls();
    if (shape_.controls.hasParts) FindParts();
    if (shape_.feedback.ownSourceSound) {
        m_AudioSource = object()->GetComponent<engine::AudioSource>();
        if (!m_AudioSource) world().log().Error(me() + ": no audio source on the unit's object to play its sound on");
    }
    MakeInput();
    OnUnitCreated();
    Redraw();
    DrawStartingLook();
    if (shape_.controls.lockIconAtCreation) SendToTag(kUIController, "DispLockImage", engine::Value(true));
}

void PuzzleUnit::FindControls() {
    m_GrpButtonObj = object()->Find("GrpButtonObj");
    if (m_GrpButtonObj) {
        if (shape_.controls.hideAtCreation) m_GrpButtonObj->SetActive(false);
    } else {
        world().log().Error(me() + ": no child \"GrpButtonObj\"");
    }
    if (const char* group = shape_.controls.displayGroup) {
        m_DisplayObj = object()->Find(group);
        if (m_DisplayObj) {
            m_DisplayObj->SetActive(false);
        } else {
            world().log().Error(me() + ": no display group \"" + group + "\"");
        }
    }
}

engine::Object* PuzzleUnit::Root() {
    if (!rootSought_) {
        rootSought_ = true;
        root_ = engine::Ref<engine::Object>(FindWithTag(m_TagName));
        if (!root_) {
            world().log().Error(std::string(type().name) + ": no object tagged \"" + m_TagName +
                                "\" to find its parts under");
        }
    }
    return root_.get();
}

engine::Object* PuzzleUnit::FindUnderRoot(const std::string& path, const char* what) {
    engine::Object* root = Root();
    if (!root) return nullptr;
    const bool prefixed = shape_.controls.commonPrefix && !path.empty();
    const std::string full = prefixed ? m_ObjKyotsuPass + path : path;
    engine::Object* found = path.empty() ? nullptr : root->Find(full);
    // A path that comes back to where the search started (empty, ".", a bare slash) names
    // the root or the prefix's group itself, which would then be moved, painted or hidden.
    if (found == root || (prefixed && found == root->Find(m_ObjKyotsuPass))) found = nullptr;
    if (!found) {
        world().log().Error(std::string(type().name) + ": no " + what + " \"" + full + "\" under \"" + m_TagName +
                            "\"");
    }
    return found;
}

void PuzzleUnit::FindParts() {
    m_ButtonObj.clear();
    m_ButtonRenderer.clear();
    m_RestScale.clear();
    const std::vector<std::string> paths = PartPaths();
    const int controls = shape_.controls.count > 0 ? shape_.controls.count : shape_.input.fixedLength;
    if (controls > 0 && paths.size() != static_cast<std::size_t>(controls)) {
        world().log().Error(std::string(type().name) + ": " + std::to_string(paths.size()) + " part paths for " +
                            std::to_string(controls) + " controls; the controls without a path have no part");
    }
    const bool lamps = shape_.look.lamps != Lamps::None;
    const bool pulse = shape_.feedback.kind == Feedback::ScalePulse;
    for (const std::string& path : paths) {
        engine::Object* p = FindUnderRoot(path, "part");
        m_ButtonObj.emplace_back(p);
        if (pulse) {
            // A stand-in carries its size in its scale: the pulse grows it from there and
            // brings it back there. No pulse outlives its unit (OnDestroyed), so a part
            // found here stands at its rest scale.
            m_RestScale.push_back(p ? p->localScale() : glm::vec3(1.0f));
        }
        if (!lamps) continue;
        engine::MeshRenderer* r = p ? p->GetComponent<engine::MeshRenderer>() : nullptr;
        if (p && !r) world().log().Error(std::string(type().name) + ": part \"" + path + "\" has no mesh renderer to light");
        m_ButtonRenderer.emplace_back(r);
    }
}

void PuzzleUnit::FindGuideDots() {
    m_CheckImageObj.clear();
    m_CheckImage.clear();
    m_GuideObj = object()->Find("GuideObj");
    for (std::size_t i = 1; i <= m_InputAngoTBL.size(); ++i) {
        const std::string path = "GuideObj/checkImage" + std::to_string(i);
        engine::Object* dot = object()->Find(path);
        engine::Image* image = dot ? dot->GetComponent<engine::Image>() : nullptr;
        if (!image) world().log().Error(std::string(type().name) + ": no guide dot image at \"" + path + "\"");
        m_CheckImageObj.emplace_back(dot);
        m_CheckImage.emplace_back(image);
    }
}

void PuzzleUnit::MakeInput() {
    engine::Log& log = world().log();
    m_InputAngoTBL.assign(InputLength(), 0);
    if (shape_.input.guideDots) FindGuideDots();
    const JudgingShape& j = shape_.judging;
    if (j.rule == AnswerRule::FixedCount && m_Kaito.size() < static_cast<std::size_t>(j.compareCount)) {
        log.Error(me() + ": the answer has " + std::to_string(m_Kaito.size()) + " entries, " +
                  std::to_string(j.compareCount) + " are compared; it can never be met");
    }
    if (j.rule == AnswerRule::Shown && m_KaitoText.size() < m_InputAngoTBL.size()) {
        log.Error(me() + ": the answer \"" + m_KaitoText + "\" has fewer characters than the unit's " +
                  std::to_string(m_InputAngoTBL.size()) + " entries; it can never be met");
    }
    look_->FindLook(*this);
    look_->CheckLook(*this);
    if (!m_PassKey.empty()) {
        m_Kept = ApplicationController::State().shikakePass.count(m_PassKey) > 0;
        m_InputAngoTBL = ReadPass(m_PassKey, InputLength(), shape_.input.passWidth);
        if (shape_.input.rule == InputRule::Cycle) {
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                int& v = m_InputAngoTBL[i];
                if (v < 0 || (v > 0 && v >= CycleLength(i))) {
                    log.Error(me() + ": kept entry " + std::to_string(i) + " = " + std::to_string(v) +
                              " is past its " + std::to_string(CycleLength(i)) + " steps; taken as 0");
                    v = 0;
                }
            }
        }
    }
    m_InputAngoIndex = 0;
    m_Lit.assign(m_ButtonObj.size(), 0);
}

void PuzzleUnit::DrawStartingLook() {
    switch (shape_.look.atCreation) {
        case AtCreation::Keep:
            return;
        case AtCreation::ResetUnlessKept:
            if (m_Kept) return;
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                if (engine::Object* p = part(static_cast<int>(i))) p->SetLocalRotation(glm::quat(1, 0, 0, 0));
            }
            return;
        case AtCreation::Draw:
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) look_->DrawEntry(*this, i, m_InputAngoTBL[i], false);
            return;
    }
}

void PuzzleUnit::MoveEnd() {
    ShowLock(*this, m_GrpButtonObj.get());
    if (m_DisplayObj) m_DisplayObj->SetActive(true);
}

// ---------------------------------------------------------------------------
// The life of a tap: begin (busy, sound), feedback, record, end.

void PuzzleUnit::ButtonProc(int buttonNo) { StepProc(buttonNo, 1); }

void PuzzleUnit::StepProc(int buttonNo, int by) {
    if (!BeginTap(buttonNo)) return;
    const TapEnd end = RunFeedback(buttonNo, by);
    if (end == TapEnd::AtOnce || (end == TapEnd::TurnEnd && !m_Turn.turning())) EndTap();
}

bool PuzzleUnit::BeginTap(int buttonNo) {
    if (m_OnButton) return false;
    if (shape_.input.rule == InputRule::Order && InInput(buttonNo + 1)) return false;
    m_OnButton = true;
    PlayTapSound();
    return true;
}

TapEnd PuzzleUnit::RunFeedback(int buttonNo, int by) {
    const Feedback kind = shape_.feedback.kind;
    if (kind == Feedback::Own) return OwnTap(buttonNo);
    if (kind == Feedback::Dial) {
        // The input moves on at once; the dial turns from the old angle to the new one and
        // holds the tap until its last frame.
        const auto entry = static_cast<std::size_t>(buttonNo);
        const int before = entry < m_InputAngoTBL.size() ? m_InputAngoTBL[entry] : 0;
        if (!Record(buttonNo, by)) return TapEnd::AtOnce;
        StartTurn(part(buttonNo), look_->EntryAngle(entry, before), look_->EntryAngle(entry, m_InputAngoTBL[entry]));
        return TapEnd::TurnEnd;
    }
    engine::Object* p = part(buttonNo);
    const bool animated = kind != Feedback::None && p != nullptr &&
                          (shape_.feedback.pressOptionField == nullptr || m_OnMoveButton);
    if (!animated) {
        Record(buttonNo, by);
        return TapEnd::AtOnce;
    }
    if (shape_.feedback.record == RecordAt::Tap) Record(buttonNo, by);
    return RunTween(p, buttonNo, by);
}

TapEnd PuzzleUnit::RunTween(engine::Object* p, int buttonNo, int by) {
    auto& tweens = world().tweens();
    engine::Sequence s = tweens.CreateSequence();
    m_FeedbackRun = s;
    // The part outlives the unit: a feedback still running when the screen is left ends
    // on the part alone (a pulse at once, below).
    engine::Ref<PuzzleUnit> self(this);
    engine::Tween there, back;
    switch (shape_.feedback.kind) {
        case Feedback::Press: {
            const glm::vec3 rest = p->localPosition();
            const glm::vec3 pressed = rest + SetMoveValue(buttonNo);
            p->SetLocalPosition(pressed);
            there = tweens.LocalMove(p, pressed, kPressHalf);
            back = tweens.LocalMove(p, rest, kPressHalf);
            break;
        }
        case Feedback::ScalePulse: {
            const auto i = shape_.controls.sharedPart ? 0 : static_cast<std::size_t>(buttonNo);
            const glm::vec3 rest = i < m_RestScale.size() ? m_RestScale[i] : p->localScale();
            p->SetLocalScale(rest);
            there = tweens.Scale(p, rest * m_ScaleValue, kPressHalf);
            back = tweens.Scale(p, rest, kPressHalf);
            break;
        }
        case Feedback::Turn:
            there = TurnTween(p, buttonNo);
            break;
        default:
            there = FeedbackTween(p, buttonNo);
            break;
    }
    s.Append(there);
    if (shape_.feedback.record == RecordAt::PressBottom) {
        s.AppendCallback([self, buttonNo, by] {
            if (PuzzleUnit* u = self.get()) u->Record(buttonNo, by);
        });
    }
    if (back.IsActive()) s.Append(back);
    s.OnComplete([self, buttonNo, by] {
        PuzzleUnit* u = self.get();
        if (!u) return;
        if (u->shape_.feedback.record == RecordAt::PressEnd) u->Record(buttonNo, by);
        u->EndTap();
    });
    return TapEnd::TweenEnd;
}

void PuzzleUnit::OnUpdate() {
    if (!m_Turn.turning()) return;
    m_Turn.Step(world().deltaTime(), [this] {
        EndTap();
        RedrawGuide();
    });
}

void PuzzleUnit::PlayTapSound() {
    const FeedbackShape& f = shape_.feedback;
    if (f.ownSourceSound) {
        // The unit's own source carries its clip and volume; the sound setting is not its business.
        if (engine::AudioSource* source = m_AudioSource.get()) source->Play();
        return;
    }
    const bool ownSound = f.soundFlagField && m_OnChangeSound;
    const std::string_view sound =
        ownSound ? std::string_view(m_OnSoundName) : std::string_view(f.tapSound ? f.tapSound : "");
    if (sound.empty()) return;
    if (f.tapSoundMayGoUnanswered && !ownSound) {
        if (engine::Object* mixer = FindWithTag(kAudioMixer)) {
            mixer->SendMessage(std::string(sound), {}, engine::Receiver::Optional);
            return;
        }
    }
    SendToTag(kAudioMixer, sound);
}

engine::Tween PuzzleUnit::TurnTween(engine::Object* p, int buttonNo) const {
    // One full turn from where the part stands. The tween runs from the angles read back
    // (0..360), so the target is that angle plus or minus 360: a fixed target of +-360
    // would turn a part resting at 350 by 10 degrees one way and by 710 the other.
    // The other two axes end at 0, where a turning part is set up to rest.
    // An axis number the file got wrong turns about x rather than indexing past the angles.
    const int n = static_cast<int>(Type);
    const auto axis = static_cast<glm::length_t>(n >= 0 && n <= 2 ? n : 0);
    glm::vec3 to(0.0f);
    to[axis] = p->eulerAngles()[axis] + (buttonNo == 0 ? -360.0f : 360.0f);
    return world()
        .tweens()
        .Rotate(p, to, shape_.feedback.turnSeconds, engine::RotateMode::Euler)
        .SetEase(engine::Ease::Linear);
}

engine::Tween PuzzleUnit::FeedbackTween(engine::Object*, int) { return {}; }

glm::vec3 PuzzleUnit::SetMoveValue(int buttonNo) const {
    engine::Object* p = part(buttonNo);
    return p ? PressOffset(*p, OsuHoko, m_MoveValue, shape_.feedback.pressWays) : glm::vec3(0.0f);
}

void PuzzleUnit::SetAngo(int buttonNo) { Record(buttonNo, 1); }

bool PuzzleUnit::Record(int buttonNo, int by) {
    // Input that comes in after the solve (a press that was still running) is dropped,
    // so a solved keyed unit leaves nothing behind.
    if (m_Solved) return false;
    std::vector<int>& in = m_InputAngoTBL;
    const int code = buttonNo + 1;
    const InputRule rule = shape_.input.rule;
    // The lamp lights even when the answer, and so the input, is empty: the tap is seen
    // and nothing is written past the table.
    if (rule == InputRule::Order && static_cast<std::size_t>(buttonNo) < m_Lit.size()) {
        m_Lit[static_cast<std::size_t>(buttonNo)] = 1;
    }
    if (in.empty()) {
        Redraw();
        return false;
    }
    switch (rule) {
        case InputRule::Sequence: {
            auto empty = std::find(in.begin(), in.end(), 0);
            if (empty == in.end()) {
                std::fill(in.begin(), in.end(), 0);
                empty = in.begin();
            }
            *empty = code;
            break;
        }
        case InputRule::Window:
            std::rotate(in.begin(), in.begin() + 1, in.end());
            in.back() = code;
            break;
        case InputRule::Toggle:
            if (static_cast<std::size_t>(buttonNo) < in.size()) {
                auto& e = in[static_cast<std::size_t>(buttonNo)];
                e = e == 0 ? 1 : 0;
            }
            break;
        case InputRule::Cycle: {
            const auto entry = static_cast<std::size_t>(buttonNo);
            if (buttonNo < 0 || entry >= in.size()) return false;
            // An empty cycle (no pictures, no angles) stays at its first step.
            const int length = CycleLength(entry);
            in[entry] = length > 0 ? (((in[entry] + by) % length) + length) % length : 0;
            InputChanged();
            if (!look_->DrawsEveryEntry()) look_->DrawEntry(*this, entry, in[entry], true);
            return true;
        }
        case InputRule::Order:
            in[m_InputAngoIndex] = code;
            if (m_InputAngoIndex + 1 < in.size()) ++m_InputAngoIndex;
            break;
    }
    InputChanged();
    return true;
}

void PuzzleUnit::InputChanged() {
    if (!m_PassKey.empty()) WritePass(m_PassKey, m_InputAngoTBL, shape_.input.passWidth);
    Redraw();
}

void PuzzleUnit::ClearAngo() {
    std::fill(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), 0);
    std::fill(m_Lit.begin(), m_Lit.end(), 0);
    m_InputAngoIndex = 0;
    OnCleared();
    Redraw();
}

// ---------------------------------------------------------------------------
// Drawing

void PuzzleUnit::Redraw() {
    RedrawGuide();
    PaintLamps();
    if (look_->DrawsEveryEntry()) {
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) look_->DrawEntry(*this, i, m_InputAngoTBL[i], false);
    }
    OnInputChanged();
}

void PuzzleUnit::PaintLamps(bool allOff) {
    if (!lamps_) return;
    // The renderer holds its own material, so painting one lamp leaves the others that
    // were built from the same material alone.
    const std::vector<int>& state = shape_.input.rule == InputRule::Order ? m_Lit : m_InputAngoTBL;
    for (std::size_t i = 0; i < m_ButtonRenderer.size(); ++i) {
        engine::MeshRenderer* r = m_ButtonRenderer[i].get();
        engine::Color32 colour;
        if (r && lamps_->LampColour(allOff || i >= state.size() ? 0 : state[i], colour)) {
            r->material().color = colour.ToColor();
        }
    }
}

void PuzzleUnit::OnDestroyed() {
    if (shape_.look.lampsOffWhenDestroyed) PaintLamps(true);
    // A pulse cut short by leaving the screen leaves its part at the rest scale, so the
    // next entry reads the true rest scale.
    if (!m_RestScale.empty() && m_FeedbackRun.IsActive()) {
        m_FeedbackRun.Kill();
        for (std::size_t i = 0; i < m_RestScale.size(); ++i) {
            if (engine::Object* p = m_ButtonObj[i].get()) p->SetLocalScale(m_RestScale[i]);
        }
    }
}

void PuzzleUnit::RedrawGuide() {
    for (std::size_t i = 0; i < m_CheckImage.size(); ++i) {
        const bool filled = i < m_InputAngoTBL.size() && m_InputAngoTBL[i] != 0;
        if (engine::Image* image = m_CheckImage[i].get()) {
            image->SetColor((filled ? m_GuideColorOn : m_GuideColorOff).ToColor());
        }
        if (engine::Object* dot = m_CheckImageObj[i].get()) {
            dot->SetLocalScale(glm::vec3(filled ? 1.0f : kGuideEmptyScale));
        }
    }
}

// ---------------------------------------------------------------------------
// Judging

bool PuzzleUnit::CheckHint() const {
    if (!m_OnHint) return true;
    if (!shape_.judging.hintList) return EventIsSet(m_HintEventNo);
    return std::all_of(m_HintNo.begin(), m_HintNo.end(), EventIsSet);
}

std::string PuzzleUnit::JoinedInput() const {
    std::string out;
    for (int e : m_InputAngoTBL) out += std::to_string(e);
    return out;
}

bool PuzzleUnit::MatchesEntries(std::size_t count, bool reversed) const {
    if (m_Kaito.size() < count) return false;
    // An entry past the end of the input reads as empty.
    const int modulo = shape_.judging.answerModulo;
    for (std::size_t i = 0; i < count; ++i) {
        const int v = i < m_InputAngoTBL.size() ? m_InputAngoTBL[i] : 0;
        if ((modulo > 0 ? v % modulo : v) != AnswerEntry(reversed ? count - 1 - i : i)) return false;
    }
    return true;
}

bool PuzzleUnit::CheckAngo() const {
    const JudgingShape& j = shape_.judging;
    switch (j.rule) {
        case AnswerRule::EntryWise:
            return MatchesEntries(m_Kaito.size(), false);
        case AnswerRule::FixedCount:
            // Exactly compareCount entries: a shorter answer can never be met.
            return MatchesEntries(static_cast<std::size_t>(j.compareCount), false);
        case AnswerRule::Joined:
            return JoinedInput() == m_KaitoText;
        case AnswerRule::Shown:
            // A wheel past the answer's end has no letter to match.
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                if (i >= m_KaitoText.size() ||
                    look_->EntryText(i, m_InputAngoTBL[i]) != std::string(1, m_KaitoText[i])) {
                    return false;
                }
            }
            return true;
        case AnswerRule::Own:
            return InputMatches();
    }
    return false;
}

void PuzzleUnit::WriteOkLog() const {
    const OkLog& l = shape_.judging.okLog;
    if (!l.prefix || (l.pastGateOnly && !CheckHint())) return;
    std::string line = l.prefix;
    for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
        if (i > 0) line += l.separator;
        line += std::to_string(m_InputAngoTBL[i]);
    }
    world().log().Info(line);
}

bool PuzzleUnit::TryUnlock() {
    if (m_Solved || !CheckHint() || !CheckAngo()) return false;
    Unlock();
    return true;
}

void PuzzleUnit::OnOKButton() {
    if (m_Solved || (shape_.judging.okWaitsForTap && m_OnButton)) return;
    WriteOkLog();
    if (TryUnlock()) return;
    SendToTag(kAudioMixer, "PlayLockKeySound");
    if (shape_.judging.clearOnFailure) ClearAngo();
}

// ---------------------------------------------------------------------------
// Success

void PuzzleUnit::Unlock() {
    m_Solved = true;
    OpenLock(*this, m_GrpButtonObj.get());
    if (shape_.input.hideGuideOnSuccess && m_GuideObj) m_GuideObj->SetActive(false);
    ApplicationController::SaveEventInfoProc(m_EventNo);
    if (!m_PassKey.empty()) RemovePass(m_PassKey);
    const OptionsShape& o = shape_.options;
    if (o.message && m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    if (o.item && m_OnDeleteItem) {
        if (o.itemList) {
            for (int item : m_DeleteItemNoList) SendToTag(kItemController, "DeleteItem", engine::Value(item));
        } else {
            SendToTag(kItemController, "DeleteItem", engine::Value(m_DeleteItemNo));
        }
    }
    if (m_OnMoveScreenAfterUnlock) MoveOnAfter(*this, m_MoveScreenTime, m_MoveScreenNo);
}

engine::Co PuzzleUnit::MoveScreen() { return CoMoveScreen(world(), m_MoveScreenTime, m_MoveScreenNo); }

}  // namespace game::units
