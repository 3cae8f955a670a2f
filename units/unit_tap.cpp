// The life of a tap on a unit: begin (busy flag, sound), feedback, record, end; and
// the input rules that record it.
#include <algorithm>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "units/puzzle_unit.h"
#include "units/shikake_pass.h"

namespace game::units {

namespace {
constexpr const char* kAudioMixer = "AudioMixerController";
constexpr float kPressHalf = 0.05f;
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

}  // namespace game::units
