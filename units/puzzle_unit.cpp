/*
 * Runs many kinds of puzzle with one engine, steered by the settings in shape_. OnCreate finds the
 * scene objects, sizes the input table, restores kept input and draws it. A tap goes through
 * StepProc, which plays the sound and the feedback and has Record called at the moment the shape
 * names. Record changes m_InputAngoTBL, and InputChanged stores and redraws it. OnOKButton
 * compares the table with the answer and then either unlocks or resets. Two flags guard this path:
 * m_OnButton holds off taps while one is running, and m_Solved stops further input.
 */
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
constexpr const char* kRoomController = "RoomController";
constexpr const char* kUIController = "UIController";
constexpr const char* kAudioMixer = "AudioMixerController";
constexpr const char* kItemController = "ItemController";
constexpr float kPressHalf = 0.05f;
constexpr float kGuideEmptyScale = 0.6f;
constexpr float kSlideSeconds = 0.2f;
}  // namespace

// Turns a direction into an offset along the part's own axes, taken from its rotation, so forward
// follows the way the part faces. Up and down exist only when ways is above 4. With ways 4,
// Hoko::up and distance 0.1 the switch is left without a result and the last line gives right *
// -0.1, the same as left.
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

// A kind with a shared part maps each index from 0 up to part 0. Null comes back for a negative
// index, for one past the list and for a slot whose object was not found, so callers test the
// result before using it.
engine::Object* PuzzleUnit::part(int index) const {
    if (shape_.sharedPart && index >= 0) index = 0;
    if (index < 0 || static_cast<std::size_t>(index) >= m_ButtonObj.size()) return nullptr;
    return m_ButtonObj[static_cast<std::size_t>(index)].get();
}

// Looks for a code, not a button number: a code is the button number plus 1, because 0 marks an
// empty entry.
bool PuzzleUnit::InInput(int code) const {
    return std::find(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), code) != m_InputAngoTBL.end();
}

// Without a fixed length the input is as long as m_Kaito. An empty answer then gives an empty
// table, a case Record handles apart.
std::size_t PuzzleUnit::InputLength() const {
    return shape_.fixedLength > 0 ? static_cast<std::size_t>(shape_.fixedLength) : m_Kaito.size();
}

int PuzzleUnit::ControlCount() const { return static_cast<int>(m_ButtonObj.size()); }

std::string PuzzleUnit::me() const { return std::string(type().name) + " on " + object()->Path(); }

// Missing objects are logged and creation goes on, so the later methods have to cope with null
// slots. The order of the steps matters, since several of them count by what an earlier one
// filled.
void PuzzleUnit::OnCreate() {
    engine::Log& log = world().log();
    const std::string me = this->me();

    m_GrpButtonObj = object()->Find("GrpButtonObj");
    if (m_GrpButtonObj) {
        if (shape_.hideControlsAtCreation) m_GrpButtonObj->SetActive(false);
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

    // The table gets its size before the calls below because FindGuideDots, FindLook and
    // CheckTables count by it. Zero stands for an empty entry or, in a cycle, for the first step.
    m_InputAngoTBL.assign(InputLength(), 0);
    if (shape_.guideDots) FindGuideDots();
    if (shape_.answer == AnswerRule::FixedCount && m_Kaito.size() < static_cast<std::size_t>(shape_.compareCount)) {
        log.Error(me + ": the answer has " + std::to_string(m_Kaito.size()) + " entries, " +
                  std::to_string(shape_.compareCount) + " are compared; it can never be met");
    }
    if (shape_.answer == AnswerRule::Shown && m_KaitoText.size() < m_InputAngoTBL.size()) {
        log.Error(me + ": the answer \"" + m_KaitoText + "\" has fewer characters than the unit's " +
                  std::to_string(m_InputAngoTBL.size()) + " entries; it can never be met");
    }
    // FindLook comes first because CheckTables counts the beads in the groups it finds. Both come
    // before the kept input is read, because CheckTables may shorten the tables that CycleLength
    // measures.
    FindLook();
    CheckTables();
    if (!m_PassKey.empty()) {
        m_Kept = ApplicationController::State().shikakePass.count(m_PassKey) > 0;
        m_InputAngoTBL = ReadPass(m_PassKey, InputLength(), shape_.passWidth);
        if (shape_.input == InputRule::Cycle) {
            for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
                int& v = m_InputAngoTBL[i];
                // A kept step has to index the table: with 5 steps, 0 to 4 are taken and 5 becomes
                // 0. Zero is let through by itself, since an empty cycle has length 0 and would
                // otherwise refuse even that.
                if (v < 0 || (v > 0 && v >= CycleLength(i))) {
                    log.Error(me + ": kept entry " + std::to_string(i) + " = " + std::to_string(v) +
                              " is past its " + std::to_string(CycleLength(i)) + " steps; taken as 0");
                    v = 0;
                }
            }
        }
    }
    m_InputAngoIndex = 0;
    // Sized by parts and not by input entries, because it records which button is lit, whatever
    // its turn in the input.
    m_Lit.assign(m_ButtonObj.size(), 0);
    // Called with the input restored and before the first Redraw, so input it changes is already
    // in the first picture.
    OnUnitCreated();
    Redraw();
    // Redraw covers the text, sprite and rotation looks; the room looks are set here, without
    // animation. With ResetUnlessKept the parts go to the identity rotation, except when there was
    // kept input: then the loop ends at once and they stay as they stand.
    if (shape_.atCreation != AtCreation::Keep) {
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
            if (shape_.atCreation == AtCreation::ResetUnlessKept && m_Kept) break;
            if (shape_.atCreation == AtCreation::ResetUnlessKept) {
                if (engine::Object* p = part(static_cast<int>(i))) p->SetLocalRotation(glm::quat(1, 0, 0, 0));
                continue;
            }
            DrawEntry(i, m_InputAngoTBL[i], false);
        }
    }
    if (shape_.lockIconAtCreation) SendToTag(kUIController, "DispLockImage", engine::Value(true));
}

// Collects the objects that show the entries. One that is missing is logged and still takes a
// slot, so index i in the lists remains entry i. The object names count from 1: entry 0 is found
// at lookPath followed by "1".
void PuzzleUnit::FindLook() {
    m_LookText.clear();
    m_LookImage.clear();
    const Look look = shape_.look;
    if ((look == Look::Text || look == Look::Sprite || look == Look::Rotation) && shape_.lookPath) {
        for (std::size_t i = 1; i <= m_InputAngoTBL.size(); ++i) {
            const std::string path = shape_.lookPath + std::to_string(i);
            engine::Object* o = object()->Find(path);
            if (look == Look::Text) {
                engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
                if (!text) world().log().Error(me() + ": no text at \"" + path + "\"");
                m_LookText.emplace_back(text);
            } else {
                engine::Image* image = o ? o->GetComponent<engine::Image>() : nullptr;
                if (!image) world().log().Error(me() + ": no image at \"" + path + "\"");
                m_LookImage.emplace_back(image);
            }
        }
    }
    m_GroupObj.clear();
    for (const auto& group : FindGroups()) {
        m_GroupObj.emplace_back(group.begin(), group.end());
    }
}

// Resolves the paths under the tagged root and keeps their arrangement: one group per list, with
// null for an object not found. The positions must not close up, because DrawGroup compares an
// object's index in its group with the entry's value.
std::vector<std::vector<engine::Object*>> PuzzleUnit::GroupsAt(const std::vector<std::vector<std::string>>& paths) {
    std::vector<std::vector<engine::Object*>> out;
    engine::Object* root = FindWithTag(m_TagName);
    if (!root) world().log().Error(me() + ": no object tagged \"" + m_TagName + "\" to find its objects under");
    for (const auto& group : paths) {
        auto& objects = out.emplace_back();
        for (const std::string& path : group) {
            const std::string full = shape_.commonPrefix ? m_ObjKyotsuPass + path : path;
            engine::Object* o = root && !full.empty() ? root->Find(full) : nullptr;
            if (root && !o) world().log().Error(me() + ": no object \"" + full + "\" under \"" + m_TagName + "\"");
            objects.push_back(o);
        }
    }
    return out;
}

void PuzzleUnit::CheckTables() {
    engine::Log& log = world().log();
    // A kept value has a fixed width, so a table with more steps than the width can
    // write would be read back wrong: the steps past it are refused.
    if (!m_PassKey.empty() && shape_.cycleLength == 0) {
        // Counts the values that passWidth digits can write. A width of 1 gives 10, the values 0
        // to 9, so a table of 12 steps is cut to its first 10. The cut also shortens CycleLength,
        // which keeps Record from reaching a step that cannot be stored.
        std::size_t most = 1;
        for (int i = 0; i < shape_.passWidth; ++i) most *= 10;
        std::vector<float>* floats = shape_.look == Look::Sprite ? nullptr : &m_Table;
        const std::size_t size = floats ? floats->size() : m_SpriteList.size();
        if (size > most) {
            log.Error(me() + ": a table of " + std::to_string(size) + " steps is longer than its kept input holds; " +
                      "only the first " + std::to_string(most) + " are used");
            if (floats) {
                floats->resize(most);
            } else {
                m_SpriteList.resize(most);
            }
        }
    }
    if (shape_.look == Look::Slide && !m_InputAngoTBL.empty() &&
        m_Table.size() < static_cast<std::size_t>(CycleLength(0))) {
        log.Error(me() + ": " + std::to_string(m_Table.size()) + " positions for " +
                  std::to_string(CycleLength(0)) + " levels; at a level without one the object stays where it is");
    }
    // The position lists are indexed by bead and used for each group alike; the number needed is
    // taken from the first group.
    if (shape_.look == Look::Beads) {
        const std::size_t beads = m_GroupObj.empty() ? 0 : m_GroupObj.front().size();
        if (m_KomaMaePos.size() < beads || m_KomaAtoPos.size() < beads) {
            log.Error(me() + ": bead positions for fewer than " + std::to_string(beads) +
                      " beads; a bead without one stays where it is");
        }
    }
}

// A fixed length wins over the palette, and the palette over the tables. A result of 0 means there
// is nothing to step through, and Record then holds the entry at 0.
int PuzzleUnit::CycleLength(std::size_t) const {
    if (shape_.cycleLength > 0) return shape_.cycleLength;
    if (shape_.paletteLamps) return static_cast<int>(m_Palette.size());
    return static_cast<int>(shape_.look == Look::Sprite ? m_SpriteList.size() : m_Table.size());
}

std::string PuzzleUnit::EntryText(std::size_t, int value) const { return std::to_string(value); }

// A value outside the list gives an empty name instead of an access past the end. An empty list
// gives the same for step 0.
std::string PuzzleUnit::EntrySprite(std::size_t, int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < m_SpriteList.size()
               ? m_SpriteList[static_cast<std::size_t>(value)]
               : std::string();
}

// A value without an angle in the table is shown at 0 degrees.
float PuzzleUnit::EntryAngle(std::size_t, int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < m_Table.size() ? m_Table[static_cast<std::size_t>(value)]
                                                                          : 0.0f;
}

// Carries a dial's turn from frame to frame. The callback given to Step ends the tap: it clears
// the busy flag that StepProc left set and refreshes the guide dots.
void PuzzleUnit::OnUpdate() {
    if (!m_Turn.turning()) return;
    m_Turn.Step(world().deltaTime(), [this] {
        m_OnButton = false;
        RedrawGuide();
    });
}

// Fills m_ButtonObj with one slot per path, null where nothing was found, so a button number can
// be used directly as an index.
void PuzzleUnit::FindParts() {
    engine::Log& log = world().log();
    m_ButtonObj.clear();
    engine::Object* root = FindWithTag(m_TagName);
    const std::vector<std::string> paths = PartPaths();
    const std::string me = type().name;
    if (!root) log.Error(me + ": no object tagged \"" + m_TagName + "\" to find its parts under");
    // A shape that gives neither number has no expected count, and its parts are simply as many as
    // its paths.
    const int controls = shape_.controlCount > 0 ? shape_.controlCount : shape_.fixedLength;
    if (controls > 0 && paths.size() != static_cast<std::size_t>(controls)) {
        log.Error(me + ": " + std::to_string(paths.size()) + " part paths for " + std::to_string(controls) +
                  " controls; the controls without a path have no part");
    }
    // A kind has lamps if it names an off colour or paints from a palette. For the others
    // m_ButtonRenderer stays empty and PaintLamps has nothing to loop over. With lamps, the
    // renderer list runs parallel to m_ButtonObj, nulls included.
    const bool lamps = shape_.offColorField != nullptr || shape_.paletteLamps;
    m_ButtonRenderer.clear();
    for (const std::string& path : paths) {
        // An empty path would name the root itself, which would then be pressed and painted.
        const std::string full = shape_.commonPrefix && !path.empty() ? m_ObjKyotsuPass + path : path;
        engine::Object* p = root && !full.empty() ? root->Find(full) : nullptr;
        if (root && !p) log.Error(me + ": no part \"" + full + "\" under \"" + m_TagName + "\"");
        m_ButtonObj.emplace_back(p);
        if (!lamps) continue;
        engine::MeshRenderer* r = p ? p->GetComponent<engine::MeshRenderer>() : nullptr;
        if (p && !r) log.Error(me + ": part \"" + path + "\" has no mesh renderer to light");
        m_ButtonRenderer.emplace_back(r);
    }
}

// Each pass adds to both lists, even when the dot is missing, because RedrawGuide reads the image
// and its object with one index.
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

// Counterpart of the hiding in OnCreate: the display group switched off there comes on here.
void PuzzleUnit::MoveEnd() {
    ShowLock(*this, m_GrpButtonObj.get());
    if (m_DisplayObj) m_DisplayObj->SetActive(true);
}

// A plain tap is one step forward. The step size matters only to Cycle input, where a negative one
// goes backwards.
void PuzzleUnit::ButtonProc(int buttonNo) { StepProc(buttonNo, 1); }

void PuzzleUnit::StepProc(int buttonNo, int by) {
    if (m_OnButton) return;
    // In an Order kind a button counts once. With 3, 1 in the input, buttons 2 and 0 are ignored
    // without sound or movement until the input is cleared.
    if (shape_.input == InputRule::Order && InInput(buttonNo + 1)) return;
    // From here on each way out has to release the flag, or later taps would be ignored. Own
    // feedback leaves that to OwnTap, a dial to OnUpdate, and an animated press to FinishTap.
    m_OnButton = true;
    PlayTapSound();
    if (shape_.feedback == Feedback::Own) {
        OwnTap(buttonNo);
        return;
    }

    if (shape_.feedback == Feedback::Dial) {
        // The turn of the look holds the busy flag until its last frame.
        Record(buttonNo, by);
        // Record starts the turn through DrawEntry. If no turn began, for instance because the
        // unit is already solved, the flag drops at once, since OnUpdate would have nothing to
        // finish.
        m_OnButton = m_Turn.turning();
        return;
    }
    engine::Object* p = part(buttonNo);
    // Animation needs a part to move and, where the shape has a press option, that option switched
    // on.
    const bool animated = shape_.feedback != Feedback::None && p != nullptr &&
                          (shape_.pressOptionField == nullptr || m_OnMoveButton);
    // Without animation there is no bottom or end of a press to wait for, so the input is recorded
    // now, whatever moment the shape asks for.
    if (shape_.record == RecordAt::Tap || !animated) Record(buttonNo, by);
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
        // The resting place is read before the part jumps to its pressed position. The first leg
        // therefore only holds it there for 0.05 seconds, and the second brings it back. The busy
        // flag keeps a second tap from reading a half-pressed position as the resting place.
        const glm::vec3 rest = p->localPosition();
        const glm::vec3 pressed = rest + SetMoveValue(buttonNo);
        p->SetLocalPosition(pressed);
        there = tweens.LocalMove(p, pressed, kPressHalf);
        back = tweens.LocalMove(p, rest, kPressHalf);
    } else if (shape_.feedback == Feedback::ScalePulse) {
        there = tweens.Scale(p, m_ScaleValue, kPressHalf);
        back = tweens.Scale(p, 1.0f, kPressHalf);
    } else if (shape_.feedback == Feedback::Turn) {
        there = TurnTween(p, buttonNo);
    } else {
        there = FeedbackTween(p, buttonNo);
    }
    s.Append(there);
    // Appended between the two legs, so the entry and its lamp change while the part is down.
    if (shape_.record == RecordAt::PressBottom) {
        s.AppendCallback([self, buttonNo, by] {
            if (PuzzleUnit* u = self.get()) u->Record(buttonNo, by);
        });
    }
    // Only a press and a scale pulse set a way back; for a turn or a kind's own tween this one is
    // still empty.
    if (back.IsActive()) s.Append(back);
    s.OnComplete([self, buttonNo, by] {
        if (PuzzleUnit* u = self.get()) u->FinishTap(buttonNo, by);
    });
}

// Chooses the sound in order: the unit's own source, then the name set on the unit if the shape
// allows it and it is switched on, then the shape's default. An empty name plays nothing.
void PuzzleUnit::PlayTapSound() {
    if (shape_.ownSourceSound) {
        // The unit's own source carries its clip and volume; the sound setting is not its business.
        if (engine::AudioSource* source = m_AudioSource.get()) source->Play();
        return;
    }
    const bool ownSound = shape_.soundOption && m_OnChangeSound;
    const std::string_view sound = ownSound ? std::string_view(m_OnSoundName)
                                            : std::string_view(shape_.tapSound ? shape_.tapSound : "");
    if (sound.empty()) return;
    // Sent with an optional receiver, for a mixer that may have no handler for this sound. If no
    // mixer is found, the call falls through to SendToTag like the others.
    if (shape_.tapSoundMayGoUnanswered && !ownSound) {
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
    // Button 0 turns the negative way, the other buttons the positive way. From 350 degrees the
    // targets are -10 and 710, each exactly one turn away.
    to[axis] = p->eulerAngles()[axis] + (buttonNo == 0 ? -360.0f : 360.0f);
    return world().tweens().Rotate(p, to, shape_.turnSeconds, engine::RotateMode::Euler).SetEase(engine::Ease::Linear);
}

// Reached for a feedback that StepProc has no tween of its own for; this default returns an empty
// one.
engine::Tween PuzzleUnit::FeedbackTween(engine::Object*, int) { return {}; }

// Completion of an animated tap. A kind that records at the end writes its entry first, and then
// the flag drops and lets the next tap in.
void PuzzleUnit::FinishTap(int buttonNo, int by) {
    if (shape_.record == RecordAt::PressEnd) Record(buttonNo, by);
    m_OnButton = false;
}

// Only works out the offset and moves nothing; StepProc adds it to the resting place. A button
// without a part gets a zero offset.
glm::vec3 PuzzleUnit::SetMoveValue(int buttonNo) const {
    engine::Object* p = part(buttonNo);
    return p ? PressOffset(*p, OsuHoko, m_MoveValue, shape_.pressWays) : glm::vec3(0.0f);
}

// Enters a button directly, one step forward, without the sound, the animation or the busy check
// of a tap.
void PuzzleUnit::SetAngo(int buttonNo) { Record(buttonNo, 1); }

void PuzzleUnit::Record(int buttonNo, int by) {
    // Input that comes in after the solve (a press that was still running) is dropped,
    // so a solved keyed unit leaves nothing behind.
    if (m_Solved) return;
    std::vector<int>& in = m_InputAngoTBL;
    const int code = buttonNo + 1;
    // The lamp lights even when the answer, and so the input, is empty: the tap is seen
    // and nothing is written past the table.
    if (shape_.input == InputRule::Order && static_cast<std::size_t>(buttonNo) < m_Lit.size()) {
        m_Lit[static_cast<std::size_t>(buttonNo)] = 1;
    }
    // The cases below need at least one entry: rotating from begin() + 1 or writing to the first
    // place would leave an empty table's bounds. The redraw is for the lamp set above.
    if (in.empty()) {
        Redraw();
        return;
    }
    switch (shape_.input) {
        // Fills the first empty entry. A tap on a full table clears it and starts again: with
        // three entries holding 2, 1, 3, button 4 gives 5, 0, 0.
        case InputRule::Sequence: {
            auto empty = std::find(in.begin(), in.end(), 0);
            if (empty == in.end()) {
                std::fill(in.begin(), in.end(), 0);
                empty = in.begin();
            }
            *empty = code;
            break;
        }
        // Keeps the latest taps and drops the oldest: 1, 2, 3 followed by button 3 becomes 2, 3,
        // 4. The input therefore needs no clearing before a new attempt.
        case InputRule::Window:
            std::rotate(in.begin(), in.begin() + 1, in.end());
            in.back() = code;
            break;
        // Here an entry belongs to a button, so the order of the presses does not matter, only how
        // often each was pressed.
        case InputRule::Toggle:
            if (static_cast<std::size_t>(buttonNo) < in.size()) {
                auto& e = in[static_cast<std::size_t>(buttonNo)];
                e = e == 0 ? 1 : 0;
            }
            break;
        case InputRule::Cycle: {
            const auto entry = static_cast<std::size_t>(buttonNo);
            if (buttonNo < 0 || entry >= in.size()) return;
            const int before = in[entry];
            // An empty cycle (no pictures, no angles) stays at its first step.
            const int length = CycleLength(entry);
            // The remainder is taken twice because it is negative for a negative number in C++.
            // Going back one from step 0 of 5 gives -1, then 4 after adding the length. The second
            // remainder brings a forward step such as 3 + 5 back to 3.
            in[entry] = length > 0 ? (((before + by) % length) + length) % length : 0;
            InputChanged();
            // InputChanged redraws the UI looks only, so the room looks are moved here. The old
            // value goes along because a dial turns from its old angle to the new one.
            DrawEntry(entry, before, true);
            return;
        }
        case InputRule::Order:
            // The index stops at the last entry. With three entries, a fourth button overwrites
            // the third code instead of writing past the table.
            in[m_InputAngoIndex] = code;
            if (m_InputAngoIndex + 1 < in.size()) ++m_InputAngoIndex;
            break;
    }
    InputChanged();
}

// Stores the whole table after a change. The width has to be the one OnCreate passes to ReadPass,
// or the digits would be split in the wrong places.
void PuzzleUnit::InputChanged() {
    if (!m_PassKey.empty()) WritePass(m_PassKey, m_InputAngoTBL, shape_.passWidth);
    Redraw();
}

// Lamps and index have to go back with the entries: in an Order kind the next code would otherwise
// land in the middle of an empty table, beside lamps still lit. OnCleared runs before the redraw,
// so what it resets is drawn too.
void PuzzleUnit::ClearAngo() {
    std::fill(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), 0);
    std::fill(m_Lit.begin(), m_Lit.end(), 0);
    m_InputAngoIndex = 0;
    OnCleared();
    Redraw();
}

void PuzzleUnit::Redraw() {
    RedrawGuide();
    PaintLamps();
    // The UI looks always show the input; room looks change only where the input did.
    if (shape_.look == Look::Text || shape_.look == Look::Sprite || shape_.look == Look::Rotation) {
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) DrawEntry(i, m_InputAngoTBL[i], false);
    }
    // Reached at creation and after a clear as well, not just after a tap.
    OnInputChanged();
}

// Draws the entry's current value. The earlier value is used only for an animated dial; the other
// looks ignore it.
void PuzzleUnit::DrawEntry(std::size_t entry, int before, bool animate) {
    if (entry >= m_InputAngoTBL.size()) return;
    const int value = m_InputAngoTBL[entry];
    auto lookImage = [this, entry]() -> engine::Image* {
        return entry < m_LookImage.size() ? m_LookImage[entry].get() : nullptr;
    };
    switch (shape_.look) {
        case Look::None:
            return;
        case Look::Text:
            if (entry < m_LookText.size() && m_LookText[entry]) m_LookText[entry]->SetText(EntryText(entry, value));
            return;
        case Look::Sprite:
            if (engine::Image* image = lookImage()) image->SetSprite(EntrySprite(entry, value));
            return;
        case Look::Rotation:
            if (engine::Image* image = lookImage()) {
                image->object()->SetLocalEulerAngles({0.0f, 0.0f, EntryAngle(entry, value)});
            }
            return;
        case Look::Dial: {
            engine::Object* p = part(static_cast<int>(entry));
            // Start only sets the turn up and OnUpdate moves it on, while Pose puts the part at
            // its angle at once.
            if (animate) {
                m_Turn.Start(p, Type, EntryAngle(entry, before), EntryAngle(entry, value));
            } else {
                DialTurn::Pose(p, Type, EntryAngle(entry, value));
            }
            return;
        }
        case Look::Slide: {
            engine::Object* p = part(static_cast<int>(entry));
            if (!p || value < 0 || static_cast<std::size_t>(value) >= m_Table.size()) return;
            glm::vec3 at = p->localPosition();
            const int axis = static_cast<int>(m_IdoHoko);
            // Only the axis named by m_IdoHoko changes, and a number outside 0 to 2 means x. With
            // positions 0, 0.5 and 1, value 2 puts the part at 1 on that axis and leaves the other
            // two alone.
            at[static_cast<glm::length_t>(axis >= 0 && axis <= 2 ? axis : 0)] = m_Table[static_cast<std::size_t>(value)];
            if (animate) {
                world().tweens().LocalMove(p, at, kSlideSeconds);
            } else {
                p->SetLocalPosition(at);
            }
            return;
        }
        case Look::Gauge:
        case Look::OneOf:
        case Look::Beads:
            DrawGroup(entry, value, animate);
            return;
    }
}

void PuzzleUnit::DrawGroup(std::size_t entry, int value, bool animate) {
    if (entry >= m_GroupObj.size()) return;
    const auto& group = m_GroupObj[entry];
    // A gauge shows as many objects as its value, and OneOf just the one at that place. In a group
    // of four, value 2 shows objects 0 and 1 in a gauge but only object 1 in OneOf. Value 0 hides
    // them all in both.
    if (shape_.look != Look::Beads) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            const bool shown = shape_.look == Look::Gauge ? static_cast<int>(i) < value : static_cast<int>(i) == value - 1;
            if (engine::Object* o = group[i].get()) o->SetActive(shown);
        }
        return;
    }
    auto& tweens = world().tweens();
    // Gives back a live tween only when there is something to run. A missing bead, a missing
    // position or a move made at once returns an empty one, which the loop below skips.
    auto move = [&](std::size_t bead, const std::vector<float>& table) -> engine::Tween {
        engine::Object* o = bead < group.size() ? group[bead].get() : nullptr;
        if (!o || bead >= table.size()) return {};
        if (!animate) {
            glm::vec3 at = o->localPosition();
            at.y = table[bead];
            o->SetLocalPosition(at);
            return {};
        }
        return tweens.LocalMoveY(o, table[bead], m_MoveTime);
    };
    // A value above 0 moves a single bead, the one at value - 1, and leaves the others where they
    // are. Stepping through 1, 2, 3 so moves beads 0, 1 and 2 one after another.
    if (value > 0) {
        move(static_cast<std::size_t>(value - 1), m_KomaAtoPos);
        return;
    }
    // Back to rest: the rod's beads move as one.
    engine::Sequence all = tweens.CreateSequence();
    // The first live tween is appended and the others are joined to it, which makes them start
    // together; appending each would move the beads in turn.
    bool first = true;
    for (std::size_t bead = 0; bead < group.size(); ++bead) {
        engine::Tween t = move(bead, m_KomaMaePos);
        if (!t.IsActive()) continue;
        if (first) {
            all.Append(t);
        } else {
            all.Join(t);
        }
        first = false;
    }
}

void PuzzleUnit::PaintLamps(bool allOff) {
    // The renderer holds its own material, so painting one lamp leaves the others that
    // were built from the same material alone.
    const bool byOrder = shape_.input == InputRule::Order;
    // Order input stores codes by turn, so entry i says nothing about button i. Pressing buttons 2
    // and 0 gives 3, 1, 0 in the input, while m_Lit marks lamps 0 and 2. In the other kinds entry
    // i is read as the state of lamp i.
    const std::vector<int>& state = byOrder ? m_Lit : m_InputAngoTBL;
    for (std::size_t i = 0; i < m_ButtonRenderer.size(); ++i) {
        engine::MeshRenderer* r = m_ButtonRenderer[i].get();
        if (!r) continue;
        const int value = allOff || i >= state.size() ? 0 : state[i];
        if (shape_.paletteLamps) {
            // A value without a palette colour leaves the lamp as it was painted last.
            if (value >= 0 && static_cast<std::size_t>(value) < m_Palette.size()) {
                r->material().color = m_Palette[static_cast<std::size_t>(value)].ToColor();
            }
        } else {
            r->material().color = (value != 0 ? m_OnColor : m_OffColor).ToColor();
        }
    }
}

// The parts stay in the room after the unit is gone, so lamps would stay lit. The input table is
// not touched, only the paint.
void PuzzleUnit::OnDestroyed() {
    if (shape_.lampsOffWhenDestroyed) PaintLamps(true);
}

void PuzzleUnit::RedrawGuide() {
    for (std::size_t i = 0; i < m_CheckImage.size(); ++i) {
        // Any non-zero entry counts as filled, so the dots show how much has been entered but not
        // what.
        const bool filled = i < m_InputAngoTBL.size() && m_InputAngoTBL[i] != 0;
        if (engine::Image* image = m_CheckImage[i].get()) {
            image->SetColor((filled ? m_GuideColorOn : m_GuideColorOff).ToColor());
        }
        if (engine::Object* dot = m_CheckImageObj[i].get()) {
            dot->SetLocalScale(glm::vec3(filled ? 1.0f : kGuideEmptyScale));
        }
    }
}

// Tells whether the events required before solving have happened. Without the option there is no
// condition, and an empty list counts as met because all_of is true for an empty range.
bool PuzzleUnit::CheckHint() const {
    if (!m_OnHint) return true;
    if (!shape_.hintList) return EventIsSet(m_HintEventNo);
    return std::all_of(m_HintNo.begin(), m_HintNo.end(), EventIsSet);
}

// Writes the entries one after another without a separator: 1, 0, 1 becomes "101", the form the
// Joined answer is compared in.
std::string PuzzleUnit::JoinedInput() const {
    std::string out;
    for (int e : m_InputAngoTBL) out += std::to_string(e);
    return out;
}

bool PuzzleUnit::CheckAngo() const {
    const std::vector<int>& in = m_InputAngoTBL;
    const std::vector<int>& answer = m_Kaito;
    // An entry past the end of the input reads as empty.
    const int modulo = shape_.answerModulo;
    // The remainder applies to the input alone, so the answer has to be given in the reduced
    // range. With a modulo of 4, the entries 1 and 5 both read as 1.
    auto entry = [&in, modulo](std::size_t i) {
        const int v = i < in.size() ? in[i] : 0;
        return modulo > 0 ? v % modulo : v;
    };
    // The unit's reverse option, where the shape has one, replaces the shape's own rule.
    const AnswerRule rule = shape_.reverseOptionField && m_OnHanten ? AnswerRule::Reversed : shape_.answer;
    switch (rule) {
        case AnswerRule::EntryWise:
            // Runs over the answer, so input entries past its end do not count.
            for (std::size_t i = 0; i < answer.size(); ++i) {
                if (entry(i) != AnswerEntry(i)) return false;
            }
            return true;
        case AnswerRule::Reversed:
            // Compares from the answer's end: 1, 2, 3 is met by the input 3, 2, 1.
            for (std::size_t i = 0; i < answer.size(); ++i) {
                if (entry(i) != AnswerEntry(answer.size() - 1 - i)) return false;
            }
            return true;
        case AnswerRule::FixedCount: {
            // A negative count is raised to 0 first, as it would turn into a huge number when
            // converted to size_t. An answer shorter than the count cannot be met.
            const auto n = static_cast<std::size_t>(std::max(shape_.compareCount, 0));
            if (answer.size() < n) return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (entry(i) != AnswerEntry(i)) return false;
            }
            return true;
        }
        case AnswerRule::Joined:
            return JoinedInput() == m_KaitoText;
        case AnswerRule::Shown:
            // A wheel past the answer's end has no letter to match.
            for (std::size_t i = 0; i < in.size(); ++i) {
                // Compares what the player sees, not the stored step. Each entry must show exactly
                // one character, so a longer text does not match.
                if (i >= m_KaitoText.size() || EntryText(i, in[i]) != std::string(1, m_KaitoText[i])) return false;
            }
            return true;
    }
    return false;
}

// True only for the call that unlocks. A unit already solved gives false, just as a wrong answer
// does, so callers have to tell these apart themselves.
bool PuzzleUnit::TryUnlock() {
    if (m_Solved || !CheckHint() || !CheckAngo()) return false;
    Unlock();
    return true;
}

void PuzzleUnit::OnOKButton() {
    // A solved unit has to leave here, because TryUnlock would return false for it and the failure
    // sound and reset would follow. Where the shape waits for taps, an OK during a running press
    // is dropped, since that press may not be recorded yet.
    if (m_Solved || (shape_.okWaitsForTap && m_OnButton)) return;
    if (CheckHint() && shape_.okLogSeparator) {
        std::string line = "ango = ";
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
            if (i > 0) line += shape_.okLogSeparator;
            line += std::to_string(m_InputAngoTBL[i]);
        }
        world().log().Info(line);
    }
    if (shape_.okLog) {
        std::string line = shape_.okLog;
        for (std::size_t i = 0; i < m_InputAngoTBL.size(); ++i) {
            line += (i ? " " : "") + std::to_string(m_InputAngoTBL[i]);
        }
        world().log().Info(line);
    }
    if (!TryUnlock()) {
        SendToTag(kAudioMixer, "PlayLockKeySound");
        FailureReset();
    }
}

// Without clearOnFailure the wrong input stays, and the player can correct it entry by entry.
void PuzzleUnit::FailureReset() {
    if (shape_.clearOnFailure) ClearAngo();
}

void PuzzleUnit::Unlock() {
    // Set before anything else, so a press still running no longer reaches the input. Record would
    // otherwise store the input again after RemovePass below has dropped it.
    m_Solved = true;
    OpenLock(*this, m_GrpButtonObj.get());
    if (shape_.hideGuideOnSuccess && m_GuideObj) m_GuideObj->SetActive(false);
    ApplicationController::SaveEventInfoProc(m_EventNo);
    if (!m_PassKey.empty()) RemovePass(m_PassKey);
    if (shape_.messageOption && m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    if (shape_.itemOption && m_OnDeleteItem) {
        if (shape_.itemList) {
            for (int item : m_DeleteItemNoList) SendToTag(kItemController, "DeleteItem", engine::Value(item));
        } else {
            SendToTag(kItemController, "DeleteItem", engine::Value(m_DeleteItemNo));
        }
    }
    // Comes last, once the event is saved and the messages and item deletions have been sent.
    if (m_OnMoveScreenAfterUnlock) MoveOnAfter(*this, m_MoveScreenTime, m_MoveScreenNo);
}

// Offers the move with the same delay and target as a coroutine for a caller to run; Unlock goes
// through MoveOnAfter instead.
engine::Co PuzzleUnit::MoveScreen() { return CoMoveScreen(world(), m_MoveScreenTime, m_MoveScreenNo); }

}  // namespace game::units
