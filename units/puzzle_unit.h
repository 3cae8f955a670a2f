#pragma once
// The one implementation of the puzzle unit contract behind every kind. A kind is a
// small component class that names its settings and tap operations and gives a
// KindShape (units/unit_shape.h); its family may add a look (units/unit_looks.h) and
// hooks. What every kind shares lives here once: hiding and showing the controls, the
// lock icon, the life of a tap (begin, feedback, record, end), guide dots and lamps,
// the hint gate and the answer check, the failure reset, and the success sequence with
// its options and the move on after unlock.
//
//   class UnitShikakeButtonOshi5 : public units::PuzzleUnit {
//       ESC_COMPONENT_TYPE(UnitShikakeButtonOshi5)
//   public:
//       static constexpr units::KindShape kShape{.options = {.item = true, .message = true}};
//       static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi5>& t) {
//           DescribeUnit(t);
//           BindNumberedTaps(t, "OnButton", 1, 5);
//           BindNumberedPaths(t, "m_Button", "Pass", 5);
//       }
//       UnitShikakeButtonOshi5() : PuzzleUnit(kShape) { m_Kaito.assign(6, 0); }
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
#include "engine/tween.h"
#include "units/dial_turn.h"
#include "units/unit_looks.h"
#include "units/unit_shape.h"

namespace engine {
class AudioSource;
class Object;
class Image;
class MeshRenderer;
}  // namespace engine

namespace game::units {

// How a tap's feedback ends, and with it the busy time.
enum class TapEnd {
    AtOnce,    // the tap is over when its feedback has started
    TweenEnd,  // at the end of the feedback's tween
    TurnEnd,   // at the end of the unit's dial turn
    ByKind,    // the kind's own motion calls EndTap()
};

// The press offset of a part: its own axis in world coordinates times the signed distance.
glm::vec3 PressOffset(const engine::Object& part, Hoko hoko, float distance, int ways);

class PuzzleUnit : public engine::Component {
public:
    // Every kind lists itself in the component registry under this family.
    static constexpr const char* kFamilyName = "PuzzleUnit";

    // The contract's settings; each kind exposes the subset its shape names.
    std::vector<int> m_Kaito;  // the answer (named m_Kaito or m_Ango in files)
    std::string m_KaitoText;   // the answer of the kinds that give it as a string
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
    float m_ScaleValue = 1.0f;  // named m_ScaleValue or m_ScaleUpSize in files
    bool m_OnMoveButton = true;  // the press option, for kinds that have one
    bool m_OnChangeSound = false;
    std::string m_OnSoundName;
    // Where the parts are found: under the object tagged m_TagName, after the common prefix.
    std::string m_TagName = "RoomController";
    std::string m_ObjKyotsuPass;
    // The axis of the turning feedbacks and the dial look.
    DialAngle Type = DialAngle::x;
    // The kept input's key; empty: nothing kept.
    std::string m_PassKey;
    // The parts' child paths in control order, for kinds that name them one setting per
    // part (BindNumberedPaths).
    std::vector<std::string> m_PartPass;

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
    bool CheckKaito() const { return CheckAngo(); }
    glm::vec3 SetMoveValue(int buttonNo) const;
    engine::Co MoveScreen();

    // Read-back for tests, tools and the looks.
    const std::vector<int>& input() const { return m_InputAngoTBL; }
    bool busy() const { return m_OnButton; }
    bool turning() const { return m_Turn.turning(); }
    bool solved() const { return m_Solved; }
    const KindShape& shape() const { return shape_; }
    engine::Object* part(int index) const;
    // The input written one entry after another, as AnswerRule::Joined compares it.
    std::string JoinedInput() const;
    // The steps of an entry's cycle: the shape's, else the palette's, else the look's.
    int CycleLength(std::size_t entry) const;
    // "<kind> on <path>", the start of the unit's log lines.
    std::string me() const;
    // The one path resolver of the unit's room objects: `path` after the common prefix
    // under the root. A path that names the root or the prefix's group itself (empty, ".")
    // names nothing: it is logged and found as no object, as is a path that leads nowhere.
    engine::Object* FindUnderRoot(const std::string& path, const char* what);

protected:
    explicit PuzzleUnit(const KindShape& shape) : m_PassKey(shape.input.passKey ? shape.input.passKey : ""), shape_(shape) {}

    // The child paths of the kind's parts, in control order.
    virtual std::vector<std::string> PartPaths() const { return m_PartPass; }
    // Room parts painted or posed from the input redraw here.
    virtual void OnInputChanged() {}
    // Answer entry i as the input holds it.
    virtual int AnswerEntry(std::size_t i) const { return m_Kaito[i]; }
    // AnswerRule::Own: the kind's comparison.
    virtual bool InputMatches() const { return false; }
    // Kind-specific set-up at creation, after the parts, guide dots and look are found and
    // the input is made, before the starting look is drawn.
    virtual void OnUnitCreated() {}
    // Feedback::Pose: the motion of the tapped part.
    virtual engine::Tween FeedbackTween(engine::Object* part, int buttonNo);
    // Feedback::Own: the whole tap, after the busy flag is set and the tap sound sent;
    // it says how it ends.
    virtual TapEnd OwnTap(int buttonNo) { return TapEnd::AtOnce; }
    // The end of every tap: the one place the busy flag is cleared.
    void EndTap() { m_OnButton = false; }
    // Turns the part the dial turn's way about the Type axis; a tap that returns
    // TapEnd::TurnEnd ends with it, and the guide dots then show the input it recorded.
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
    // The first `count` entries equal the answer's (read back to front when reversed); an
    // answer shorter than count is never met.
    bool MatchesEntries(std::size_t count, bool reversed) const;

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // The shape's settings under the names the kind's files use, and the contract's
    // operations; each part of the shape names its own settings.
    template <class T>
    static void DescribeUnit(engine::TypeBuilder<T>& t);
    template <class T>
    static void DescribeJudging(engine::TypeBuilder<T>& t);
    template <class T>
    static void DescribeOptions(engine::TypeBuilder<T>& t);
    template <class T>
    static void DescribeFeedback(engine::TypeBuilder<T>& t);
    template <class T>
    static void DescribeControls(engine::TypeBuilder<T>& t);
    // prefix+first, prefix+(first+1), ... forwarding controls 0, 1, ... (stepping a cycle
    // by By).
    template <class T, int By = 1>
    static void BindNumberedTaps(engine::TypeBuilder<T>& t, const char* prefix, int first, int count) {
        BindNumbered<T, By>(t, prefix, first, count, std::make_integer_sequence<int, kMaxControls>{});
    }
    // names[0], names[1], ... forwarding controls 0, 1, ... (the first count of them).
    template <class T, std::size_t N>
    static void BindNamedTaps(engine::TypeBuilder<T>& t, const char* const (&names)[N], int count) {
        BindNamed<T>(t, names, count, std::make_integer_sequence<int, static_cast<int>(N)>{});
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

    engine::Ref<engine::Object> m_GrpButtonObj;
    engine::Ref<engine::Object> m_GuideObj;
    engine::Ref<engine::Object> m_DisplayObj;
    std::vector<engine::Ref<engine::Object>> m_ButtonObj;
    bool m_OnButton = false;
    std::vector<int> m_InputAngoTBL;
    std::vector<engine::Ref<engine::Object>> m_CheckImageObj;
    std::vector<engine::Ref<engine::Image>> m_CheckImage;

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
    // One operation per name: the sequence runs over the names themselves, never past them.
    template <class T, int... I>
    static void BindNamed(engine::TypeBuilder<T>& t, const char* const (&names)[sizeof...(I)], int count,
                          std::integer_sequence<int, I...>) {
        ((I < count ? (void)t.Op(names[I], static_cast<void (T::*)()>(&PuzzleUnit::Tap<I>)) : (void)0), ...);
    }

    // Creation.
    void FindControls();
    void FindParts();
    void FindGuideDots();
    void MakeInput();
    void DrawStartingLook();
    engine::Object* Root();
    // The life of a tap.
    bool BeginTap(int buttonNo);
    TapEnd RunFeedback(int buttonNo, int by);
    TapEnd RunTween(engine::Object* p, int buttonNo, int by);
    bool Record(int buttonNo, int by);
    void PlayTapSound();
    engine::Tween TurnTween(engine::Object* p, int buttonNo) const;
    // Drawing.
    void RedrawGuide();
    void PaintLamps(bool allOff = false);
    void Redraw();
    // Judging and success.
    void WriteOkLog() const;
    bool InInput(int code) const;
    void Unlock();
    std::size_t InputLength() const;

    KindShape shape_;
    UnitLook noLook_;
    UnitLook* look_ = &noLook_;
    const LampColours* lamps_ = nullptr;
    engine::Ref<engine::Object> root_;
    bool rootSought_ = false;
    std::vector<engine::Ref<engine::MeshRenderer>> m_ButtonRenderer;  // lamps, one per part
    engine::Ref<engine::AudioSource> m_AudioSource;                   // FeedbackShape::ownSourceSound
    std::vector<glm::vec3> m_RestScale;                               // Feedback::ScalePulse, per part
    engine::Sequence m_FeedbackRun;                                   // the running feedback tween
    bool m_Solved = false;
    bool m_Kept = false;  // creation found the kind's key
    DialTurn m_Turn;
    std::size_t m_InputAngoIndex = 0;  // InputRule::Order: the entry the next tap fills
    std::vector<int> m_Lit;            // InputRule::Order: the lamps lit, one per control
};

template <class T>
void PuzzleUnit::DescribeUnit(engine::TypeBuilder<T>& t) {
    static_assert(CheckShape(T::kShape), "the kind's shape is not a meaningful combination");
    DescribeJudging(t);
    DescribeOptions(t);
    DescribeFeedback(t);
    DescribeControls(t);
    // The look's and the lamps' own settings.
    if constexpr (requires { T::DescribeLook(t, T::kShape.look); }) T::DescribeLook(t, T::kShape.look);
    if constexpr (requires { T::DescribeLamps(t, T::kShape.look); }) T::DescribeLamps(t, T::kShape.look);
    t.Op("MoveEnd", static_cast<void (T::*)()>(&PuzzleUnit::MoveEnd));
    t.Op("OnOKButton", static_cast<void (T::*)()>(&PuzzleUnit::OnOKButton));
}

template <class T>
void PuzzleUnit::DescribeJudging(engine::TypeBuilder<T>& t) {
    constexpr const JudgingShape& j = T::kShape.judging;
    if constexpr (j.answerField != nullptr) {
        if constexpr (j.rule == AnswerRule::Joined || j.rule == AnswerRule::Shown) {
            t.template Field<std::string>(j.answerField, &T::m_KaitoText);
        } else {
            t.template Field<std::vector<int>>(j.answerField, &T::m_Kaito);
        }
    }
    t.template Field<int>("m_EventNo", &T::m_EventNo);
    if constexpr (j.hintGate) {
        t.template Field<bool>("m_OnHint", &T::m_OnHint);
        if constexpr (j.hintList) {
            t.template Field<std::vector<int>>("m_HintNo", &T::m_HintNo);
        } else {
            t.template Field<int>("m_HintNo", &T::m_HintEventNo);
        }
    }
}

template <class T>
void PuzzleUnit::DescribeOptions(engine::TypeBuilder<T>& t) {
    constexpr const OptionsShape& o = T::kShape.options;
    t.template Field<bool>("m_OnMoveScreenAfterUnlock", &T::m_OnMoveScreenAfterUnlock);
    t.template Field<int>("m_MoveScreenNo", &T::m_MoveScreenNo);
    if constexpr (o.moveTimeField) t.template Field<float>("m_MoveScreenTime", &T::m_MoveScreenTime);
    if constexpr (o.item) {
        t.template Field<bool>("m_OnDeleteItem", &T::m_OnDeleteItem);
        if constexpr (o.itemList) {
            t.template Field<std::vector<int>>("m_DeleteItemNo", &T::m_DeleteItemNoList);
        } else {
            t.template Field<int>("m_DeleteItemNo", &T::m_DeleteItemNo);
        }
    }
    if constexpr (o.message) {
        t.template Field<bool>("m_OnSendMessage", &T::m_OnSendMessage);
        t.template Field<std::string>("m_SendTag", &T::m_SendTag);
        t.template Field<std::string>("m_SendMessage", &T::m_SendMessage);
    }
}

template <class T>
void PuzzleUnit::DescribeFeedback(engine::TypeBuilder<T>& t) {
    constexpr const FeedbackShape& f = T::kShape.feedback;
    if constexpr (f.kind == Feedback::Press) {
        t.template Field<Hoko>("OsuHoko", &T::OsuHoko);
        t.template Field<float>("m_MoveValue", &T::m_MoveValue);
    }
    if constexpr (f.kind == Feedback::Turn || f.kind == Feedback::Dial) t.template Field<DialAngle>("Type", &T::Type);
    if constexpr (f.scaleField != nullptr) t.template Field<float>(f.scaleField, &T::m_ScaleValue);
    if constexpr (f.pressOptionField != nullptr) t.template Field<bool>(f.pressOptionField, &T::m_OnMoveButton);
    if constexpr (f.soundFlagField != nullptr) {
        t.template Field<bool>(f.soundFlagField, &T::m_OnChangeSound);
        t.template Field<std::string>(f.soundNameField, &T::m_OnSoundName);
    }
}

template <class T>
void PuzzleUnit::DescribeControls(engine::TypeBuilder<T>& t) {
    constexpr const KindShape& s = T::kShape;
    if constexpr (s.controls.rootTagField != nullptr) t.template Field<std::string>(s.controls.rootTagField, &T::m_TagName);
    if constexpr (s.controls.commonPrefix) t.template Field<std::string>("m_ObjKyotsuPass", &T::m_ObjKyotsuPass);
    if constexpr (s.input.guideDots) {
        t.template Field<engine::Color32>("m_GuideColorOn", &T::m_GuideColorOn);
        t.template Field<engine::Color32>("m_GuideColorOff", &T::m_GuideColorOff);
    }
    if constexpr (s.input.passKeyField != nullptr) t.template Field<std::string>(s.input.passKeyField, &T::m_PassKey);
}

}  // namespace game::units
