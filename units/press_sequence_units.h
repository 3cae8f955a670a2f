/*
 * Declares the kinds as thin classes over units::PuzzleUnit, where each differs by its kShape, its
 * path members and its PartPaths. The shape goes to the base constructor and picks feedback, input
 * and judging, and settings not named in it keep the defaults of KindShape. Describe publishes the
 * path members, and PartPaths hands them to the base in button order. That order ties a part to
 * its code, so members, tap bindings and PartPaths have to be kept in step.
 */
#pragma once
// Press-sequence units: buttons pressed in order, each press adding the button's code
// (its number from 1, or left 1, right 2, up 3, down 4) to a sequence as long as the
// answer, with guide dots showing how many presses are in. The six-button kind keeps
// a window of the last six presses instead. All of them are configurations of the
// shared puzzle unit engine; a class here only names its settings and tap operations.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace press_sequence {
// Direction codes of the direction kinds.
inline constexpr int CONST_LEFT = 1;
// A code is one more than the button's place in PartPaths and in the tap list: right is entry 1
// and code 2.
inline constexpr int CONST_RIGHT = 2;
inline constexpr int CONST_UP = 3;
inline constexpr int CONST_DOWN = 4;
}  // namespace press_sequence

// Two buttons drawn in the user interface only: no parts, no animation, no busy time.
class UnitShikakeButtonOshi2UI : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi2UI)
public:
    // With hasParts false there is nothing to find in the room, so this class does not override
    // PartPaths. Named settings must follow the order in which KindShape declares them, or the
    // initializer does not compile.
    static constexpr units::KindShape kShape{
        .controls = {.hasParts = false},
        .feedback = {.kind = units::Feedback::None,
                     .tapSound = "PlayPanelButtonSound",
                     .tapSoundMayGoUnanswered = true},
        .input = {.hideGuideOnSuccess = true},
        .judging = {.hintList = false},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi2UI>& t);
    UnitShikakeButtonOshi2UI();
};

// Three buttons with the default feedback, found by paths and with a root tag field.
class UnitShikakeButtonOshi3 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi3)
public:
    // Names m_Ango as the answer field, while the constructor fills the member m_Kaito.
    static constexpr units::KindShape kShape{.controls = {.rootTagField = "m_TagName"},
                                             .judging = {.answerField = "m_Ango"}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi3>& t);
    UnitShikakeButtonOshi3();
    // Empty until set through the fields that Describe publishes.
    std::string m_Button1Pass, m_Button2Pass, m_Button3Pass;

protected:
    // Builds a new list from the current members at each call. The first path is the part of
    // button 1, so the order must not change.
    std::vector<std::string> PartPaths() const override { return {m_Button1Pass, m_Button2Pass, m_Button3Pass}; }
};

// Same buttons and fields as the plain three-button kind, but with a scale pulse as feedback. It
// does not derive from that kind, so a change to the shared fields has to be made in both.
class UnitShikakeButtonOshi3ScaleUp : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi3ScaleUp)
public:
    static constexpr units::KindShape kShape{
        .controls = {.rootTagField = "m_TagName"},
        .feedback = {.kind = units::Feedback::ScalePulse, .scaleField = "m_ScaleValue"},
        .judging = {.answerField = "m_Ango"},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi3ScaleUp>& t);
    UnitShikakeButtonOshi3ScaleUp();
    std::string m_Button1Pass, m_Button2Pass, m_Button3Pass;

protected:
    std::vector<std::string> PartPaths() const override { return {m_Button1Pass, m_Button2Pass, m_Button3Pass}; }
};

// Four buttons with a root tag field and the item option; the answer field keeps its default name.
class UnitShikakeButtonOshi4 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi4)
public:
    static constexpr units::KindShape kShape{.controls = {.rootTagField = "m_TagName"}, .options = {.item = true}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi4>& t);
    UnitShikakeButtonOshi4();
    std::string m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass;

protected:
    std::vector<std::string> PartPaths() const override {
        return {m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass};
    }
};

// Five buttons with both the item and the message option. Unlike the three- and four-button kinds,
// it names no root tag field.
class UnitShikakeButtonOshi5 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi5)
public:
    static constexpr units::KindShape kShape{.options = {.item = true, .message = true}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi5>& t);
    UnitShikakeButtonOshi5();
    std::string m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass, m_Button5Pass;

protected:
    std::vector<std::string> PartPaths() const override {
        return {m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass, m_Button5Pass};
    }
};

// Compares the last six presses; no guide dots.
class UnitShikakeButtonOshi6 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi6)
public:
    // The window drops the oldest press: after 1 2 3 4 5 6 a further 2 leaves 2 3 4 5 6 2.
    // fixedLength and compareCount are both 6 and belong together, because the comparison covers
    // the whole window.
    static constexpr units::KindShape kShape{
        .feedback = {.pressWays = 4},
        .input = {.rule = units::InputRule::Window, .fixedLength = 6, .guideDots = false},
        .judging = {.answerField = "m_Ango", .rule = units::AnswerRule::FixedCount, .compareCount = 6, .hintList = false},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi6>& t);
    UnitShikakeButtonOshi6();
    std::string m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass, m_Button5Pass, m_Button6Pass;

protected:
    // Six paths for six buttons; this six is independent of the window length, which happens to be
    // equal.
    std::vector<std::string> PartPaths() const override {
        return {m_Button1Pass, m_Button2Pass, m_Button3Pass, m_Button4Pass, m_Button5Pass, m_Button6Pass};
    }
};

// Tap operations OnButton0 to OnButton8 record 1 to 9.
class UnitShikakeButtonOshi9 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshi9)
public:
    static constexpr units::KindShape kShape{.judging = {.hintList = false}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshi9>& t);
    UnitShikakeButtonOshi9();
    // Holds nine paths by default. The list can change in length through its field, while the
    // number of taps stays at nine.
    std::vector<std::string> m_ButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

// Left and right buttons, recorded as codes 1 and 2.
class UnitShikakeButtonOshiLR : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiLR)
public:
    // pressWays does not follow the number of buttons: it is 4 here with two, and also 4 in the
    // six-button kind.
    static constexpr units::KindShape kShape{.feedback = {.pressWays = 4},
                                             .judging = {.answerField = "m_Ango", .hintList = false}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiLR>& t);
    UnitShikakeButtonOshiLR();
    std::string m_LeftButtonPass, m_RightButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return {m_LeftButtonPass, m_RightButtonPass}; }
};

// The left and right kind with a scale pulse. It leaves hintList at its default, where the plain
// left and right kind turns it off.
class UnitShikakeButtonOshiLRScaleUp : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiLRScaleUp)
public:
    // ScalePulse takes its size from the field named here, whose default comes from the
    // constructor.
    static constexpr units::KindShape kShape{
        .feedback = {.kind = units::Feedback::ScalePulse, .scaleField = "m_ScaleUpSize"},
        .judging = {.answerField = "m_Ango"},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiLRScaleUp>& t);
    UnitShikakeButtonOshiLRScaleUp();
    std::string m_LeftButtonPass, m_RightButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return {m_LeftButtonPass, m_RightButtonPass}; }
};

// Four directions, using the whole range of codes from 1 to 4.
class UnitShikakeButtonOshiLRUD : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiLRUD)
public:
    static constexpr units::KindShape kShape{.feedback = {.pressWays = 4}, .judging = {.hintList = false}};
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiLRUD>& t);
    UnitShikakeButtonOshiLRUD();
    std::string m_LeftButtonPass, m_RightButtonPass, m_UpButtonPass, m_DownButtonPass;

protected:
    std::vector<std::string> PartPaths() const override {
        // Left, right, up, down must stay in this order to match the codes: up is entry 2 and code
        // 3.
        return {m_LeftButtonPass, m_RightButtonPass, m_UpButtonPass, m_DownButtonPass};
    }
};

}  // namespace game
