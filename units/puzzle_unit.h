#pragma once
// The one implementation behind every puzzle unit kind. A kind is a small component
// class that names its settings and tap operations and hands the engine a KindShape:
// what its controls are, how a tap changes the input, how the input is judged, what
// feedback a tap gets, which options it has and whether its input is kept between
// entries of its screen. Everything the kinds have in common — hiding and showing the
// controls, the lock icon, the busy flag, tap sounds, press, pulse and turn feedback, guide
// dots, lamps painted from the input or a palette, the hint gate, the answer check, the failure
// reset, the success sequence with its options and the move on after unlock — lives
// here once.
//
//   class UnitShikakeButtonOshi5 : public units::PuzzleUnit {
//       ESC_COMPONENT_TYPE(UnitShikakeButtonOshi5)
//   public:
//       static constexpr units::KindShape kShape{.itemOption = true, .messageOption = true};
//       static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi5>& t) {
//           DescribeUnit(t, kShape);
//           BindNumberedTaps(t, "OnButton", 1, 5);
//           t.Field("m_Button1Pass", &UnitShikakeButtonOshi5::m_Button1Pass); ...
//       }
//       UnitShikakeButtonOshi5() : PuzzleUnit(kShape) { m_Kaito.assign(6, 0); }
//       std::vector<std::string> PartPaths() const override { return {m_Button1Pass, ...}; }
//   };
#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "units/dial_turn.h"

namespace engine {
class AudioSource;
class Object;
class Image;
class MeshRenderer;
class Text;
class Tween;
}  // namespace engine

namespace game::units {

// Press direction of a part: along its own forward, right or up axis, either way.
enum class Hoko { forward = 0, back = 1, right = 2, left = 3, up = 4, down = 5 };
ESC_ENUM_NAMES(Hoko, {"forward", Hoko::forward}, {"back", Hoko::back}, {"right", Hoko::right}, {"left", Hoko::left},
               {"up", Hoko::up}, {"down", Hoko::down})

// What a tap shows on the tapped part before (or while) its input is recorded.
enum class Feedback {
    None,        // the input changes at once
    Press,       // the part jumps in, stays 0.05 s, comes back in 0.05 s
    ScalePulse,  // the part grows to the pulse scale in 0.05 s and back to 1 in 0.05 s
    Turn,        // the part makes one full turn about the Type axis in KindShape::turnSeconds,
                 // linear: control 0 turns the negative way, every other control the positive way
    Dial,        // the input changes at once and the part makes the dial turn to its new
                 // angle (Look::Dial); further taps wait until the turn is over
    Pose,        // one motion the kind gives (FeedbackTween), e.g. to the pose of the new entry
    Own,         // the kind runs the whole tap (OwnTap) and ends it with EndTap()
};

// How each input entry shows, besides guide dots and lamps. UI looks find the element of
// entry i at KindShape::lookPath followed by i+1; room looks act on the entry's part or
// on its group of objects (PuzzleUnit::FindGroups).
enum class Look {
    None,
    Text,      // a UI text showing EntryText
    Sprite,    // a UI image showing EntrySprite
    Rotation,  // a UI image turned to local Euler (0, 0, EntryAngle)
    Dial,      // the part stands at EntryAngle about the Type axis; a tap turns it there
    Gauge,     // the group's marks: the first `value` shown, the rest hidden
    OneOf,     // the group's objects: only object value-1 shown (none for 0)
    Beads,     // the group's beads: value v moves bead v-1 to its counted place, 0 moves all back
    Slide,     // the part on its IdoHoko axis at the table's coordinate for the value
};

// What creation does to the look, beyond drawing UI looks.
enum class AtCreation {
    Draw,            // every entry drawn at once from the input
    Keep,            // the room keeps the look the parts had
    ResetUnlessKept, // kept input: keep the parts; none kept: every part at no rotation
};

// The axis of Look::Slide (the setting "IdoHoko").
enum class IdoHoko { x = 0, y = 1, z = 2 };
ESC_ENUM_NAMES(IdoHoko, {"x", IdoHoko::x}, {"y", IdoHoko::y}, {"z", IdoHoko::z})

// When a tap with feedback records its input.
enum class RecordAt {
    PressEnd,     // when the feedback has run out
    Tap,          // at once; the feedback then only holds the busy flag
    PressBottom,  // when the part reaches the end of its first motion (the bottom of a press)
};

// How a tap on control i changes the input table.
enum class InputRule {
    Sequence,  // code i+1 into the first empty entry; a full table starts over at entry 0
    Window,    // the last presses: shift everything one down, code i+1 into the last entry
    Toggle,    // entry i flips between 0 and 1
    Cycle,     // entry i steps by one (back for the kinds' back taps) and wraps at the cycle length
               // (KindShape::cycleLength, else the palette's length, else the look's table)
    Order,     // each control once: code i+1 into the next entry, which stops at the last one;
               // the control lights up; a tap on a control whose code is in the input is ignored
};

// How OK judges the input against the answer.
enum class AnswerRule {
    EntryWise,  // entry i equals answer i for every i below the answer's length
    Reversed,   // entry i equals answer n-1-i
    FixedCount, // entry i equals answer i for exactly KindShape::compareCount entries
    Joined,     // the entries written one after another equal the answer string exactly
    Shown,      // each entry's shown text equals the answer string's character at its place
};

struct KindShape {
    // Setting names.
    const char* answerField = "m_Kaito";  // null: the kind has no answer setting
    const char* rootTagField = nullptr;  // the setting naming the parts' root tag; null: "RoomController"
    const char* scaleField = nullptr;    // the pulse scale's setting, for Feedback::ScalePulse
    // Controls.
    bool hasParts = true;  // 3D parts in the room, one per control
    int controlCount = 0;  // controls (and parts) when not as many as fixedLength
    bool hideControlsAtCreation = true;
    Feedback feedback = Feedback::Press;
    int pressWays = 6;  // 6: every Hoko; 4: forward, back, right, left (anything else presses left)
    const char* pressOptionField = nullptr;  // a bool setting without which a tap has no feedback
    RecordAt record = RecordAt::PressEnd;
    const char* tapSound = "PlayButtonTapSound";  // null: a tap sends no sound message
    // The sound controller may not answer the tap sound: the tap is then silent, which is
    // how the kind sounds, not an error.
    bool tapSoundMayGoUnanswered = false;
    // A tap plays the unit object's own audio source from the start of its clip, at the
    // source's own volume whatever the sound setting says.
    bool ownSourceSound = false;
    bool sharedPart = false;   // one part (the first path) serves every control
    float turnSeconds = 0.6f;  // Feedback::Turn
    bool soundOption = false;  // a flag and a name setting may name another tap sound
    const char* soundFlagField = "m_OnChangeSound";
    const char* soundNameField = "m_OnSoundName";
    // Lamps: each part's mesh renderer is painted from its entry, on when not 0. The
    // settings holding the two colours; null: the parts are not painted.
    const char* offColorField = nullptr;
    const char* onColorField = nullptr;
    // Lamps painted in the palette colour of their entry (the kind fills m_Palette).
    bool paletteLamps = false;
    bool lampsOffWhenDestroyed = false;
    // Input.
    InputRule input = InputRule::Sequence;
    int fixedLength = 0;   // input entries when not as many as the answer's
    int cycleLength = 0;   // InputRule::Cycle; 0: as long as the look's table
    Look look = Look::None;
    const char* lookPath = nullptr;    // UI looks: the element path before the entry's number
    AtCreation atCreation = AtCreation::Draw;
    const char* tableField = nullptr;  // the setting of the look's table of angles or coordinates
    const char* spriteField = nullptr; // the setting of the pictures of Look::Sprite
    bool commonPrefix = false;         // m_ObjKyotsuPass goes in front of every part and group path
    bool guideDots = true;
    bool hideGuideOnSuccess = false;  // the guide group goes with the controls on success
    const char* displayGroup = nullptr;  // shown and hidden with the controls
    const char* passKey = nullptr;       // kept in shikakePass under this key between entries
    const char* passKeyField = nullptr;  // the setting that may name another key
    int passWidth = 1;
    // Judging.
    AnswerRule answer = AnswerRule::EntryWise;  // Joined reads the answer as a string
    int compareCount = 0;  // AnswerRule::FixedCount
    int answerModulo = 0;  // entries compared modulo this, for dials whose answer repeats; 0: as they are
    const char* reverseOptionField = nullptr;  // a bool setting that switches the rule to Reversed
    bool clearOnFailure = true;
    bool okWaitsForTap = false;  // OK is ignored while a tap's feedback still runs
    bool hintGate = true;  // the kind has m_OnHint and m_HintNo
    bool hintList = true;  // m_HintNo is a list of events (all must be set) or one event
    const char* okLogSeparator = nullptr;  // OK past the gate logs "ango = " and the input, so separated
    const char* okLog = nullptr;  // OK first writes this and the input, entries separated by " "
    // Success options.
    bool itemOption = false;
    bool itemList = false;  // m_DeleteItemNo is a list
    bool messageOption = false;
    bool moveTimeField = false;  // the wait before the move is the setting m_MoveScreenTime
    bool lockIconAtCreation = false;
};

// The press offset of a part: its own axis in world coordinates times the signed distance.
glm::vec3 PressOffset(const engine::Object& part, Hoko hoko, float distance, int ways);

class PuzzleUnit : public engine::Component {
public:
    // Every kind lists itself in the component registry under this family.
    static constexpr const char* kFamilyName = "PuzzleUnit";

    // Settings shared by the kinds; each kind exposes the subset its shape names.
    std::vector<int> m_Kaito;  // the answer (named m_Kaito or m_Ango in files)
    int m_EventNo = 0;
    bool m_OnHint = false;
    std::vector<int> m_HintNo;  // hint events when the kind has a list
    int m_HintEventNo = 0;      // the hint event when the kind has one (named m_HintNo in files)
    bool m_OnMoveScreenAfterUnlock = false;
    int m_MoveScreenNo = 0;
    float m_MoveScreenTime = 1.0f;
    bool m_OnDeleteItem = false;
    int m_DeleteItemNo = 0;
    std::vector<int> m_DeleteItemNoList;  // named m_DeleteItemNo in files of list kinds
    bool m_OnSendMessage = false;
    std::string m_SendTag;
    std::string m_SendMessage;
    engine::Color32 m_GuideColorOn{0, 0, 0, 0};
    engine::Color32 m_GuideColorOff{0, 0, 0, 0};
    Hoko OsuHoko = Hoko::forward;
    float m_MoveValue = 0.05f;
    float m_ScaleValue = 1.0f;
    DialAngle Type = DialAngle::x;  // the turning axis of Feedback::Turn and Look::Dial
    std::string m_TagName = "RoomController";
    bool m_OnMoveButton = true;  // the press option, for kinds that have one
    bool m_OnHanten = false;     // the reverse option, for kinds that have one
    bool m_OnChangeSound = false;
    std::string m_OnSoundName;
    engine::Color32 m_OffColor{0, 0, 0, 0};
    engine::Color32 m_OnColor{0, 0, 0, 0};
    std::string m_KaitoText;  // the answer of AnswerRule::Joined and Shown kinds (named like m_Kaito in files)
    std::string m_PassKey;                  // the kept input's key; empty: nothing kept
    std::string m_ObjKyotsuPass;            // KindShape::commonPrefix
    std::vector<float> m_Table;             // KindShape::tableField: angles or coordinates per value
    std::vector<std::string> m_SpriteList;  // KindShape::spriteField
    IdoHoko m_IdoHoko = IdoHoko::x;         // Look::Slide (named IdoHoko in files)
    std::vector<float> m_KomaMaePos;        // Look::Beads: each bead's local Y at rest
    std::vector<float> m_KomaAtoPos;        // Look::Beads: each bead's local Y when counted
    float m_MoveTime = 0.2f;                // Look::Beads and Look::Slide: the move's duration

    // The contract's operations.
    void MoveEnd();
    void OnOKButton();
    void ButtonProc(int buttonNo);
    // A tap on control buttonNo that steps a cycling entry by `by` (+1 or -1).
    void StepProc(int buttonNo, int by);
    void SetAngo(int buttonNo);
    void ClearAngo();
    bool CheckHint() const;
    bool CheckAngo() const;
    glm::vec3 SetMoveValue(int buttonNo) const;
    engine::Co MoveScreen();

    // The parts' child paths in control order, for kinds that name them one setting per
    // part (BindNumberedPaths).
    std::vector<std::string> m_PartPass;

    // Read-back for tests and tools.
    const std::vector<int>& input() const { return m_InputAngoTBL; }
    bool busy() const { return m_OnButton; }
    bool turning() const { return m_Turn.turning(); }
    bool solved() const { return m_Solved; }
    const KindShape& shape() const { return shape_; }
    engine::Object* part(int index) const;
    // The input written one entry after another, as AnswerRule::Joined compares it.
    std::string JoinedInput() const;

protected:
    explicit PuzzleUnit(const KindShape& shape) : m_PassKey(shape.passKey ? shape.passKey : ""), shape_(shape) {}

    // The child paths of the kind's parts, in control order.
    virtual std::vector<std::string> PartPaths() const { return m_PartPass; }
    // Room parts painted or posed from the input redraw here.
    virtual void OnInputChanged() {}
    // Per-entry groups of room objects for the group looks (gauge marks, one-of objects,
    // beads), in entry order. GroupsAt resolves paths as the parts' paths are resolved.
    virtual std::vector<std::vector<engine::Object*>> FindGroups() { return {}; }
    std::vector<std::vector<engine::Object*>> GroupsAt(const std::vector<std::vector<std::string>>& paths);
    // The steps of a cycle and what a value shows; the defaults read the look's tables.
    virtual int CycleLength(std::size_t entry) const;
    virtual std::string EntryText(std::size_t entry, int value) const;
    virtual std::string EntrySprite(std::size_t entry, int value) const;
    virtual float EntryAngle(std::size_t entry, int value) const;
    // Answer entry i as the input holds it.
    virtual int AnswerEntry(std::size_t i) const { return m_Kaito[i]; }
    // Kind-specific set-up at creation, after the parts and guide dots are found and the
    // input is made, before the starting look is drawn.
    virtual void OnUnitCreated() {}
    // Feedback::Pose: the motion of the tapped part.
    virtual engine::Tween FeedbackTween(engine::Object* part, int buttonNo);
    // Feedback::Own: the whole tap, after the busy flag is set and the tap sound sent;
    // the kind calls EndTap() when it is over.
    virtual void OwnTap(int buttonNo) { EndTap(); }
    void EndTap() { m_OnButton = false; }
    // Feedback::Own: turns the part the dial turn's way about the Type axis; the tap ends
    // with the turn, and the guide dots then show the input the tap recorded.
    void StartTurn(engine::Object* part, float fromDegrees, float toDegrees) {
        m_Turn.Start(part, Type, fromDegrees, toDegrees);
    }
    // ClearAngo has emptied the input table; kinds with more input state reset it here,
    // before the guide dots and lamps are redrawn.
    virtual void OnCleared() {}
    // Hint gate and answer; on a match the success sequence runs. No sound either way.
    bool TryUnlock();
    // After the kind changed the input table itself: kept key and redraw.
    void InputChanged();
    // The colour of every lamp of a palette kind, by entry.
    std::vector<engine::Color32> m_Palette;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // Settings of the shape, under the names the kind's files use.
    template <class T>
    static void DescribeUnit(engine::TypeBuilder<T>& t, const KindShape& s);
    // One tap operation forwarding control I.
    template <class T, int I>
    static void BindTap(engine::TypeBuilder<T>& t, const char* name) {
        t.Op(name, static_cast<void (T::*)()>(&PuzzleUnit::Tap<I>));
    }
    // prefix+first, prefix+(first+1), ... forwarding controls 0, 1, ... (stepping a cycle
    // by By).
    template <class T, int By = 1>
    static void BindNumberedTaps(engine::TypeBuilder<T>& t, const char* prefix, int first, int count) {
        BindNumbered<T, By>(t, prefix, first, count, std::make_integer_sequence<int, kMaxControls>{});
    }

    // before+"1"+after, before+"2"+after, ... naming the elements of an array setting.
    template <class T, class B, class F, std::size_t N>
    static void NumberedFields(engine::TypeBuilder<T>& t, const char* before, const char* after,
                               std::array<F, N> B::*member) {
        for (std::size_t i = 0; i < N; ++i) {
            const std::string name = before + std::to_string(i + 1) + after;
            t.template Field<F, N>(name.c_str(), static_cast<std::array<F, N> T::*>(member), i);
        }
    }

    // The settings prefix+1+suffix, prefix+2+suffix, ... naming the paths of parts 0, 1, ...
    // (m_PartPass, made count long with empty paths).
    template <class T>
    static void BindNumberedPaths(engine::TypeBuilder<T>& t, const char* prefix, const char* suffix, int count) {
        for (int i = 0; i < count; ++i) {
            t.FieldAt((std::string(prefix) + std::to_string(i + 1) + suffix).c_str(), &PuzzleUnit::m_PartPass,
                      static_cast<std::size_t>(i));
        }
    }

    // names[0], names[1], ... forwarding controls 0, 1, ... (the first count of them).
    template <class T, std::size_t N>
    static void BindNamedTaps(engine::TypeBuilder<T>& t, const char* const (&names)[N], int count) {
        BindNamed<T>(t, names, static_cast<int>(std::min<std::size_t>(N, static_cast<std::size_t>(count))),
                     std::make_integer_sequence<int, kMaxControls>{});
    }

    engine::Ref<engine::Object> m_GrpButtonObj;
    engine::Ref<engine::Object> m_GuideObj;
    engine::Ref<engine::Object> m_DisplayObj;
    std::vector<engine::Ref<engine::Object>> m_ButtonObj;
    bool m_OnButton = false;
    std::vector<int> m_InputAngoTBL;
    std::vector<engine::Ref<engine::Object>> m_CheckImageObj;
    std::vector<engine::Ref<engine::Image>> m_CheckImage;
    std::vector<engine::Ref<engine::MeshRenderer>> m_ButtonRenderer;  // lamp kinds, one per part
    engine::Ref<engine::AudioSource> m_AudioSource;                   // KindShape::ownSourceSound

private:
    static constexpr int kMaxControls = 20;

    template <int I, int By = 1>
    void Tap() {
        StepProc(I, By);
    }
    template <class T, int By, int... I>
    static void BindNumbered(engine::TypeBuilder<T>& t, const char* prefix, int first, int count,
                             std::integer_sequence<int, I...>) {
        ((I < count ? (void)t.Op((std::string(prefix) + std::to_string(first + I)).c_str(),
                                  static_cast<void (T::*)()>(&PuzzleUnit::Tap<I, By>))
                    : (void)0),
         ...);
    }

    template <class T, int... I>
    static void BindNamed(engine::TypeBuilder<T>& t, const char* const* names, int count,
                          std::integer_sequence<int, I...>) {
        ((I < count ? (void)t.Op(names[I], static_cast<void (T::*)()>(&PuzzleUnit::Tap<I>)) : (void)0), ...);
    }

    void FindParts();
    void FindGuideDots();
    void FindLook();
    void CheckTables();
    void FinishTap(int buttonNo, int by);
    void Record(int buttonNo, int by);
    void PlayTapSound();
    engine::Tween TurnTween(engine::Object* p, int buttonNo) const;
    void RedrawGuide();
    void PaintLamps(bool allOff = false);
    void Redraw();
    // One entry's look after a tap changed it from `before`.
    void DrawEntry(std::size_t entry, int before, bool animate);
    void DrawGroup(std::size_t entry, int value, bool animate);
    std::string me() const;
    bool InInput(int code) const;
    void FailureReset();
    void Unlock();
    int ControlCount() const;
    std::size_t InputLength() const;

    KindShape shape_;
    bool m_Solved = false;
    bool m_Kept = false;  // creation found the kind's key
    int m_LastStep = 1;
    std::vector<std::vector<engine::Ref<engine::Object>>> m_GroupObj;
    std::vector<engine::Ref<engine::Text>> m_LookText;
    std::vector<engine::Ref<engine::Image>> m_LookImage;
    DialTurn m_Turn;
    std::size_t m_InputAngoIndex = 0;  // InputRule::Order: the entry the next tap fills
    std::vector<int> m_Lit;            // InputRule::Order: the lamps lit, one per control
};

template <class T>
void PuzzleUnit::DescribeUnit(engine::TypeBuilder<T>& t, const KindShape& s) {
    if (!s.answerField) {
        // no answer setting: the kind fixes its answer itself
    } else if (s.answer == AnswerRule::Joined || s.answer == AnswerRule::Shown) {
        t.template Field<std::string>(s.answerField, &T::m_KaitoText);
    } else {
        t.template Field<std::vector<int>>(s.answerField, &T::m_Kaito);
    }
    t.template Field<int>("m_EventNo", &T::m_EventNo);
    if (s.hintGate) {
        t.template Field<bool>("m_OnHint", &T::m_OnHint);
        if (s.hintList) {
            t.template Field<std::vector<int>>("m_HintNo", &T::m_HintNo);
        } else {
            t.template Field<int>("m_HintNo", &T::m_HintEventNo);
        }
    }
    t.template Field<bool>("m_OnMoveScreenAfterUnlock", &T::m_OnMoveScreenAfterUnlock);
    t.template Field<int>("m_MoveScreenNo", &T::m_MoveScreenNo);
    if (s.moveTimeField) t.template Field<float>("m_MoveScreenTime", &T::m_MoveScreenTime);
    if (s.itemOption) {
        t.template Field<bool>("m_OnDeleteItem", &T::m_OnDeleteItem);
        if (s.itemList) {
            t.template Field<std::vector<int>>("m_DeleteItemNo", &T::m_DeleteItemNoList);
        } else {
            t.template Field<int>("m_DeleteItemNo", &T::m_DeleteItemNo);
        }
    }
    if (s.messageOption) {
        t.template Field<bool>("m_OnSendMessage", &T::m_OnSendMessage);
        t.template Field<std::string>("m_SendTag", &T::m_SendTag);
        t.template Field<std::string>("m_SendMessage", &T::m_SendMessage);
    }
    if (s.guideDots) {
        t.template Field<engine::Color32>("m_GuideColorOn", &T::m_GuideColorOn);
        t.template Field<engine::Color32>("m_GuideColorOff", &T::m_GuideColorOff);
    }
    if (s.feedback == Feedback::Press) {
        t.template Field<Hoko>("OsuHoko", &T::OsuHoko);
        t.template Field<float>("m_MoveValue", &T::m_MoveValue);
    }
    if (s.reverseOptionField) t.template Field<bool>(s.reverseOptionField, &T::m_OnHanten);
    if (s.pressOptionField) t.template Field<bool>(s.pressOptionField, &T::m_OnMoveButton);
    if (s.feedback == Feedback::Turn || s.look == Look::Dial) t.template Field<DialAngle>("Type", &T::Type);
    if (s.tableField) t.template Field<std::vector<float>>(s.tableField, &T::m_Table);
    if (s.spriteField) t.template Field<std::vector<std::string>>(s.spriteField, &T::m_SpriteList);
    if (s.passKeyField) t.template Field<std::string>(s.passKeyField, &T::m_PassKey);
    if (s.commonPrefix) t.template Field<std::string>("m_ObjKyotsuPass", &T::m_ObjKyotsuPass);
    if (s.look == Look::Slide) t.template Field<IdoHoko>("IdoHoko", &T::m_IdoHoko);
    if (s.look == Look::Beads) {
        t.template Field<std::vector<float>>("m_KomaMaePos", &T::m_KomaMaePos);
        t.template Field<std::vector<float>>("m_KomaAtoPos", &T::m_KomaAtoPos);
        t.template Field<float>("m_MoveTime", &T::m_MoveTime);
    }
    if (s.scaleField) t.template Field<float>(s.scaleField, &T::m_ScaleValue);
    if (s.soundOption) {
        t.template Field<bool>(s.soundFlagField, &T::m_OnChangeSound);
        t.template Field<std::string>(s.soundNameField, &T::m_OnSoundName);
    }
    if (s.offColorField) t.template Field<engine::Color32>(s.offColorField, &T::m_OffColor);
    if (s.onColorField) t.template Field<engine::Color32>(s.onColorField, &T::m_OnColor);
    if (s.rootTagField) t.template Field<std::string>(s.rootTagField, &T::m_TagName);
    t.Op("MoveEnd", static_cast<void (T::*)()>(&PuzzleUnit::MoveEnd));
    t.Op("OnOKButton", static_cast<void (T::*)()>(&PuzzleUnit::OnOKButton));
}

}  // namespace game::units
