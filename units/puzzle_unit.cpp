#include "units/puzzle_unit.h"

#include <algorithm>

#include "core/application_controller.h"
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
constexpr const char* kRoomController = "RoomController";
constexpr const char* kUIController = "UIController";
constexpr const char* kAudioMixer = "AudioMixerController";
constexpr const char* kPanelWall = "PanelWall";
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
    if (shape_.sharedPart && index >= 0) index = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= m_ButtonObj.size()) return nullptr;
    return m_ButtonObj[static_cast<std::size_t>(index)].get();
}

std::size_t PuzzleUnit::InputLength() const {
    return shape_.fixedLength > 0 ? static_cast<std::size_t>(shape_.fixedLength) : m_Kaito.size();
}

int PuzzleUnit::ControlCount() const { return static_cast<int>(m_ButtonObj.size()); }

void PuzzleUnit::OnCreate() {
    engine::Log& log = world().log();
    const std::string me = std::string(type().name) + " on " + object()->Path();

    m_GrpButtonObj = object()->Find("GrpButtonObj");
    if (m_GrpButtonObj) {
        m_GrpButtonObj->SetActive(false);
    } else {
        log.Error(me + ": no child \"GrpButtonObj\"");
    }
    if (shape_.displayGroup) {
        m_DisplayObj = object()->Find(shape_.displayGroup);
        if (m_DisplayObj) {
            m_DisplayObj->SetActive(false);
        } else {
            log.Error(me + ": no display group \"" + shape_.displayGroup + "\"");
        }
    }
    if (shape_.hasParts) FindParts();
    if (shape_.ownSourceSound) {
        m_AudioSource = object()->GetComponent<engine::AudioSource>();
        if (!m_AudioSource) log.Error(me + ": no audio source on the unit's object to play its sound on");
    }

    m_InputAngoTBL.assign(InputLength(), 0);
    if (shape_.guideDots) FindGuideDots();
    if (shape_.answer == AnswerRule::FixedCount && m_Kaito.size() < static_cast<std::size_t>(shape_.compareCount)) {
        log.Error(me + ": the answer has " + std::to_string(m_Kaito.size()) + " entries, " +
                  std::to_string(shape_.compareCount) + " are compared; it can never be met");
    }
    if (shape_.passKey) m_InputAngoTBL = ReadPass(shape_.passKey, InputLength(), shape_.passWidth);
    Redraw();
    if (shape_.lockIconAtCreation) SendToTag(kUIController, "DispLockImage", engine::Value(true));
}

void PuzzleUnit::FindParts() {
    engine::Log& log = world().log();
    m_ButtonObj.clear();
    engine::Object* root = FindWithTag(m_TagName);
    const std::vector<std::string> paths = PartPaths();
    const std::string me = type().name;
    if (!root) log.Error(me + ": no object tagged \"" + m_TagName + "\" to find its parts under");
    if (shape_.fixedLength > 0 && paths.size() != static_cast<std::size_t>(shape_.fixedLength)) {
        log.Error(me + ": " + std::to_string(paths.size()) + " part paths for " + std::to_string(shape_.fixedLength) +
                  " controls; the controls without a path have no part");
    }
    const bool lamps = shape_.offColorField != nullptr;
    m_ButtonRenderer.clear();
    for (const std::string& path : paths) {
        // An empty path would name the root itself, which would then be pressed and painted.
        engine::Object* p = root && !path.empty() ? root->Find(path) : nullptr;
        if (root && !p) log.Error(me + ": no part \"" + path + "\" under \"" + m_TagName + "\"");
        m_ButtonObj.emplace_back(p);
        if (!lamps) continue;
        engine::MeshRenderer* r = p ? p->GetComponent<engine::MeshRenderer>() : nullptr;
        if (p && !r) log.Error(me + ": part \"" + path + "\" has no mesh renderer to light");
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

void PuzzleUnit::MoveEnd() {
    SendToTag(kUIController, "DispLockImage", engine::Value(true));
    if (m_GrpButtonObj) m_GrpButtonObj->SetActive(true);
    if (m_DisplayObj) m_DisplayObj->SetActive(true);
}

void PuzzleUnit::ButtonProc(int buttonNo) {
    if (m_OnButton) return;
    m_OnButton = true;
    PlayTapSound();

    engine::Object* p = part(buttonNo);
    const bool animated = shape_.feedback != Feedback::None && p != nullptr &&
                          (shape_.pressOptionField == nullptr || m_OnMoveButton);
    if (shape_.record == RecordAt::Tap || !animated) SetAngo(buttonNo);
    if (!animated) {
        m_OnButton = false;
        return;
    }

    auto& tweens = world().tweens();
    engine::Sequence s = tweens.CreateSequence();
    // The part outlives the unit: a press still running when the screen is left ends
    // on the part alone.
    engine::Ref<PuzzleUnit> self(this);
    engine::Tween there, back;
    if (shape_.feedback == Feedback::Press) {
        const glm::vec3 rest = p->localPosition();
        const glm::vec3 pressed = rest + SetMoveValue(buttonNo);
        p->SetLocalPosition(pressed);
        there = tweens.LocalMove(p, pressed, kPressHalf);
        back = tweens.LocalMove(p, rest, kPressHalf);
    } else if (shape_.feedback == Feedback::ScalePulse) {
        there = tweens.Scale(p, m_ScaleValue, kPressHalf);
        back = tweens.Scale(p, 1.0f, kPressHalf);
    } else {
        there = TurnTween(p, buttonNo);
    }
    s.Append(there);
    if (shape_.record == RecordAt::PressBottom) {
        s.AppendCallback([self, buttonNo] {
            if (PuzzleUnit* u = self.get()) u->SetAngo(buttonNo);
        });
    }
    if (back.IsActive()) s.Append(back);
    s.OnComplete([self, buttonNo] {
        if (PuzzleUnit* u = self.get()) u->FinishTap(buttonNo);
    });
}

void PuzzleUnit::PlayTapSound() {
    if (shape_.ownSourceSound) {
        // The unit's own source carries its clip and volume; the sound setting is not its business.
        if (engine::AudioSource* source = m_AudioSource.get()) source->Play();
        return;
    }
    const bool ownSound = shape_.soundOption && m_OnChangeSound;
    const std::string_view sound = ownSound ? std::string_view(m_OnSoundName)
                                            : std::string_view(shape_.tapSound ? shape_.tapSound : "");
    if (!sound.empty()) SendToTag(kAudioMixer, sound);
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
    return world().tweens().Rotate(p, to, shape_.turnSeconds, engine::RotateMode::Euler).SetEase(engine::Ease::Linear);
}

void PuzzleUnit::FinishTap(int buttonNo) {
    if (shape_.record == RecordAt::PressEnd) SetAngo(buttonNo);
    m_OnButton = false;
}

glm::vec3 PuzzleUnit::SetMoveValue(int buttonNo) const {
    engine::Object* p = part(buttonNo);
    return p ? PressOffset(*p, OsuHoko, m_MoveValue, shape_.pressWays) : glm::vec3(0.0f);
}

void PuzzleUnit::SetAngo(int buttonNo) {
    // Input that comes in after the solve (a press that was still running) is dropped,
    // so a solved keyed unit leaves nothing behind.
    if (m_Solved) return;
    std::vector<int>& in = m_InputAngoTBL;
    if (in.empty()) return;
    const int code = buttonNo + 1;
    switch (shape_.input) {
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
        case InputRule::Cycle:
            if (static_cast<std::size_t>(buttonNo) < in.size() && shape_.cycleLength > 0) {
                auto& e = in[static_cast<std::size_t>(buttonNo)];
                e = (e + 1) % shape_.cycleLength;
            }
            break;
    }
    InputChanged();
}

void PuzzleUnit::InputChanged() {
    if (shape_.passKey) WritePass(shape_.passKey, m_InputAngoTBL, shape_.passWidth);
    Redraw();
}

void PuzzleUnit::ClearAngo() {
    std::fill(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), 0);
    Redraw();
}

void PuzzleUnit::Redraw() {
    RedrawGuide();
    PaintLamps();
    OnInputChanged();
}

void PuzzleUnit::PaintLamps() {
    // The renderer holds its own material, so painting one lamp leaves the others that
    // were built from the same material alone.
    for (std::size_t i = 0; i < m_ButtonRenderer.size() && i < m_InputAngoTBL.size(); ++i) {
        if (engine::MeshRenderer* r = m_ButtonRenderer[i].get()) {
            r->material().color = (m_InputAngoTBL[i] != 0 ? m_OnColor : m_OffColor).ToColor();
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

bool PuzzleUnit::CheckHint() const {
    if (!m_OnHint) return true;
    if (!shape_.hintList) return EventIsSet(m_HintEventNo);
    return std::all_of(m_HintNo.begin(), m_HintNo.end(), EventIsSet);
}

std::string PuzzleUnit::JoinedInput() const {
    std::string out;
    for (int e : m_InputAngoTBL) out += std::to_string(e);
    return out;
}

bool PuzzleUnit::CheckAngo() const {
    const std::vector<int>& in = m_InputAngoTBL;
    const std::vector<int>& answer = m_Kaito;
    // An entry past the end of the input reads as empty.
    auto entry = [&in](std::size_t i) { return i < in.size() ? in[i] : 0; };
    const AnswerRule rule = shape_.reverseOptionField && m_OnHanten ? AnswerRule::Reversed : shape_.answer;
    switch (rule) {
        case AnswerRule::EntryWise:
            for (std::size_t i = 0; i < answer.size(); ++i) {
                if (entry(i) != answer[i]) return false;
            }
            return true;
        case AnswerRule::Reversed:
            for (std::size_t i = 0; i < answer.size(); ++i) {
                if (entry(i) != answer[answer.size() - 1 - i]) return false;
            }
            return true;
        case AnswerRule::FixedCount: {
            const auto n = static_cast<std::size_t>(std::max(shape_.compareCount, 0));
            if (answer.size() < n) return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (entry(i) != answer[i]) return false;
            }
            return true;
        }
        case AnswerRule::Joined:
            return JoinedInput() == m_KaitoText;
    }
    return false;
}

void PuzzleUnit::OnOKButton() {
    if (m_Solved) return;
    if (!CheckHint() || !CheckAngo()) {
        SendToTag(kAudioMixer, "PlayLockKeySound");
        FailureReset();
        return;
    }
    Unlock();
}

void PuzzleUnit::FailureReset() {
    if (shape_.clearOnFailure) ClearAngo();
}

void PuzzleUnit::Unlock() {
    m_Solved = true;
    SendToTag(kUIController, "UnlockLockImage");
    if (m_GrpButtonObj) m_GrpButtonObj->SetActive(false);
    if (shape_.hideGuideOnSuccess && m_GuideObj) m_GuideObj->SetActive(false);
    ApplicationController::SaveEventInfoProc(m_EventNo);
    if (shape_.passKey) RemovePass(shape_.passKey);
    if (shape_.messageOption && m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    if (shape_.itemOption && m_OnDeleteItem) {
        if (shape_.itemList) {
            for (int item : m_DeleteItemNoList) SendToTag(kItemController, "DeleteItem", engine::Value(item));
        } else {
            SendToTag(kItemController, "DeleteItem", engine::Value(m_DeleteItemNo));
        }
    }
    if (m_OnMoveScreenAfterUnlock) {
        SendToTag(kPanelWall, "UnDispMoveButton");
        StartCoroutine(MoveScreen());
    }
}

engine::Co PuzzleUnit::MoveScreen() {
    co_await engine::WaitSeconds(m_MoveScreenTime);
    SendToTag(kPanelWall, "OnScreenButton", engine::Value(m_MoveScreenNo));
}

}  // namespace game::units
