#pragma once
// The shape of a puzzle unit kind: six small parts, each answering one question.
//   controls  what the player taps and what it acts on in the room
//   feedback  what a tap shows on its part, when it records, what it sounds like
//   input     how a tap changes the input table and whether the table is kept
//   look      how each entry shows besides the guide dots, and the lamps
//   judging   how OK weighs the input
//   options   what the success sequence does besides saving the event
// A kind is one constexpr KindShape; CheckShape refuses, at compile time, a combination
// that cannot work (a pulse without its scale setting, a dial turn without the dial look,
// a cycle with nothing to count its steps, ...); ShapeFault names the first fault.
#include "engine/fields.h"

namespace game::units {

// Press direction of a part: along its own forward, right or up axis, either way.
enum class Hoko { forward = 0, back = 1, right = 2, left = 3, up = 4, down = 5 };
ESC_ENUM_NAMES(Hoko, {"forward", Hoko::forward}, {"back", Hoko::back}, {"right", Hoko::right}, {"left", Hoko::left},
               {"up", Hoko::up}, {"down", Hoko::down})

// What a tap shows on the tapped part before (or while) its input is recorded.
enum class Feedback {
    None,        // the input changes at once
    Press,       // the part jumps in, stays 0.05 s, comes back in 0.05 s
    ScalePulse,  // the part grows from its rest scale by the pulse scale and back in 0.05 s each
    Turn,        // the part makes one full turn about the Type axis in turnSeconds, linear:
                 // control 0 turns the negative way, every other control the positive way
    Dial,        // the input changes at once and the part makes the dial turn to its new angle
    Pose,        // one motion the kind gives (PuzzleUnit::FeedbackTween)
    Own,         // the kind runs the whole tap (PuzzleUnit::OwnTap) and says how it ends
};

// When a tap with an animated feedback records its input.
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
    Order,     // each control once: code i+1 into the next entry, which stops at the last one;
               // the control lights up; a tap on a control whose code is in the input is ignored
};

// How each input entry shows, besides guide dots and lamps (units/unit_looks.h).
enum class Look {
    None,
    Text,      // a UI text per entry
    Sprite,    // a UI image per entry showing the entry's picture
    Rotation,  // a UI image per entry turned to the entry's angle
    Dial,      // the entry's part stands at the entry's angle about the Type axis
    Gauge,     // the entry's group of marks: the first `value` shown, the rest hidden
    OneOf,     // the entry's group of objects: only object value-1 shown (none for 0)
    Beads,     // the entry's beads: value v moves bead v-1 to its counted place, 0 moves all back
    Slide,     // the entry's part on one axis at the table's coordinate for the value
};

// What creation does to the look of the room parts.
enum class AtCreation {
    Draw,             // every entry drawn at once from the input
    Keep,             // the room keeps the look the parts had
    ResetUnlessKept,  // kept input: keep the parts; none kept: every part at no rotation
};

// Lamps: each part's mesh renderer painted from its entry.
enum class Lamps {
    None,
    OnOff,    // the on colour when the entry (or, for InputRule::Order, the control's light) is not 0
    Palette,  // the kind's palette colour of the entry
};

// How OK judges the input against the answer.
enum class AnswerRule {
    EntryWise,   // entry i equals answer i for every i below the answer's length
    FixedCount,  // entry i equals answer i for exactly compareCount entries
    Joined,      // the entries written one after another equal the answer string exactly
    Shown,       // each entry's shown text equals the answer string's character at its place
    Own,         // the kind judges (PuzzleUnit::InputMatches)
};

struct ControlsShape {
    const char* rootTagField = nullptr;  // the setting naming the parts' root tag; null: "RoomController"
    bool hasParts = true;                // 3D parts in the room, one per control
    int count = 0;                       // controls (and parts) when not as many as the input's fixed length
    bool sharedPart = false;             // one part (the first path) serves every control
    bool commonPrefix = false;           // m_ObjKyotsuPass goes in front of every part and group path
    bool hideAtCreation = true;
    const char* displayGroup = nullptr;  // shown and hidden with the controls
    bool lockIconAtCreation = false;
};

struct FeedbackShape {
    Feedback kind = Feedback::Press;
    int pressWays = 6;  // 6: every Hoko; 4: forward, back, right, left (anything else presses left)
    const char* scaleField = nullptr;  // the pulse scale's setting, for Feedback::ScalePulse
    const char* pressOptionField = nullptr;  // a bool setting without which a tap has no feedback
    RecordAt record = RecordAt::PressEnd;
    float turnSeconds = 0.6f;  // Feedback::Turn
    const char* tapSound = "PlayButtonTapSound";  // null: a tap sends no sound message
    // The sound controller may not answer the tap sound: the tap is then silent, which is
    // how the kind sounds, not an error.
    bool tapSoundMayGoUnanswered = false;
    // A tap plays the unit object's own audio source from the start of its clip, at the
    // source's own volume whatever the sound setting says.
    bool ownSourceSound = false;
    // A flag and a name setting may name another tap sound; null: the kind has neither.
    const char* soundFlagField = nullptr;
    const char* soundNameField = nullptr;
};

struct InputShape {
    InputRule rule = InputRule::Sequence;
    int fixedLength = 0;  // input entries when not as many as the answer's
    int cycleLength = 0;  // InputRule::Cycle; 0: the look's steps (or the palette's)
    bool guideDots = true;
    bool hideGuideOnSuccess = false;     // the guide group goes with the controls on success
    const char* passKey = nullptr;       // kept in shikakePass under this key between entries
    const char* passKeyField = nullptr;  // the setting that may name another key
    int passWidth = 1;
};

struct LookShape {
    Look kind = Look::None;
    const char* path = nullptr;        // UI looks: the element path before the entry's number
    const char* tableField = nullptr;  // the setting of the table of angles or coordinates
    const char* spriteField = nullptr; // the setting of the pictures of Look::Sprite
    AtCreation atCreation = AtCreation::Draw;
    Lamps lamps = Lamps::None;
    const char* offColorField = nullptr;  // Lamps::OnOff: the settings of the two colours
    const char* onColorField = nullptr;
    bool lampsOffWhenDestroyed = false;
};

// A debug line that OK writes: prefix, then the input's entries joined by separator.
struct OkLog {
    const char* prefix = nullptr;  // null: no line
    const char* separator = " ";
    bool pastGateOnly = false;  // written only once the hint gate has passed; else at every OK
};

struct JudgingShape {
    const char* answerField = "m_Kaito";  // null: the kind has no answer setting
    AnswerRule rule = AnswerRule::EntryWise;
    int compareCount = 0;  // AnswerRule::FixedCount
    int answerModulo = 0;  // entries compared modulo this, for dials whose answer repeats; 0: as they are
    bool clearOnFailure = true;
    bool okWaitsForTap = false;  // OK is ignored while a tap's feedback still runs
    bool hintGate = true;        // the kind has m_OnHint and m_HintNo
    bool hintList = true;        // m_HintNo is a list of events (all must be set) or one event
    OkLog okLog{};
};

struct OptionsShape {
    bool item = false;
    bool itemList = false;  // m_DeleteItemNo is a list
    bool message = false;
    bool moveTimeField = false;  // the wait before the move is the setting m_MoveScreenTime
};

struct KindShape {
    ControlsShape controls{};
    FeedbackShape feedback{};
    InputShape input{};
    LookShape look{};
    JudgingShape judging{};
    OptionsShape options{};
};

namespace shape_detail {
constexpr bool UiLook(Look l) { return l == Look::Text || l == Look::Sprite || l == Look::Rotation; }
constexpr bool TableLook(Look l) {
    return l == Look::Sprite || l == Look::Rotation || l == Look::Dial || l == Look::Slide;
}
// Not a constant expression: a shape that reaches it fails to compile, the compiler's
// notes naming the fault.
inline void Refused(const char*) {}
}  // namespace shape_detail

// The first reason the parts of a shape do not make sense together, or null.
constexpr const char* ShapeFault(const KindShape& s) {
    using namespace shape_detail;
    const Feedback f = s.feedback.kind;
    const Look l = s.look.kind;
    const bool moves = f != Feedback::None && f != Feedback::Own;
    const struct {
        bool ok;
        const char* why;
    } rules[] = {
        {!moves || s.controls.hasParts, "a feedback that moves a part needs parts"},
        {f != Feedback::ScalePulse || s.feedback.scaleField, "a scale pulse needs its scale setting"},
        {(f == Feedback::Dial) == (l == Look::Dial), "the dial turn and the dial look go together"},
        {s.feedback.record != RecordAt::PressBottom || f == Feedback::Press || f == Feedback::ScalePulse,
         "recording at the bottom needs a two-stage press or pulse"},
        {!s.feedback.pressOptionField || moves, "a press option needs a feedback to switch"},
        {!s.feedback.tapSoundMayGoUnanswered || s.feedback.tapSound, "an unanswered tap sound needs one"},
        {!s.feedback.ownSourceSound || !s.feedback.tapSound, "a tap plays its own source or a message, not both"},
        {!s.feedback.soundFlagField == !s.feedback.soundNameField, "a sound option has a flag and a name"},
        {!s.controls.sharedPart || s.controls.hasParts, "a shared part needs parts"},
        {!UiLook(l) || s.look.path, "a UI look needs the path of its elements"},
        {l != Look::Sprite || s.look.spriteField, "a picture look needs its pictures"},
        {(l != Look::Dial && l != Look::Slide) || s.controls.hasParts, "a room look needs parts"},
        {s.input.rule != InputRule::Cycle || s.input.cycleLength > 0 || TableLook(l) || s.look.lamps == Lamps::Palette,
         "a cycle needs a length, a table or a palette"},
        {s.input.rule != InputRule::Order || s.look.lamps == Lamps::OnOff, "press order lights its lamps"},
        {s.look.lamps != Lamps::OnOff || (s.look.offColorField && s.look.onColorField),
         "on/off lamps need their two colour settings"},
        {s.look.lamps == Lamps::None || s.controls.hasParts, "lamps are parts"},
        {!s.look.lampsOffWhenDestroyed || s.look.lamps != Lamps::None, "only lamps go dark"},
        {s.look.atCreation != AtCreation::ResetUnlessKept || s.input.passKey, "only a kept input can spare the parts"},
        {!s.input.passKeyField || s.input.passKey, "a key setting needs a default key"},
        {!s.input.hideGuideOnSuccess || s.input.guideDots, "only guide dots can hide"},
        {s.input.passWidth == 1 || s.input.passWidth == 2, "a kept entry is one or two digits"},
        {s.judging.rule != AnswerRule::FixedCount || s.judging.compareCount > 0,
         "a fixed-count answer counts its entries"},
        {s.judging.rule != AnswerRule::Shown || l == Look::Text, "a shown answer needs shown texts"},
        {!s.options.itemList || s.options.item, "an item list needs the item option"},
        {s.judging.hintGate || !s.judging.okLog.pastGateOnly, "a log after the gate needs a gate"},
    };
    for (const auto& rule : rules) {
        if (!rule.ok) return rule.why;
    }
    return nullptr;
}

// Used in a static_assert for every kind: a shape with a fault does not compile.
constexpr bool CheckShape(const KindShape& s) {
    if (const char* why = ShapeFault(s)) shape_detail::Refused(why);
    return true;
}

}  // namespace game::units
