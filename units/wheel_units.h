#pragma once
// Letter-wheel and digit-wheel units: a row of texts on the screen, each showing one
// letter (stepped back and forth through the alphabet, wrapping at both ends) or one
// digit (counted up, 9 back to 0). OK compares the shown word or number with the answer
// string, character by character over every wheel; a wrong OK keeps the wheels. All of
// them are configurations of the shared puzzle unit engine.
#include <string>

#include "units/puzzle_unit.h"

namespace game {

inline constexpr units::KindShape WheelShape(int wheels, int steps, const char* answerField, const char* passKey,
                                             int passWidth) {
    return {
        .controls = {.hasParts = false, .displayGroup = "GrpTextObj"},
        .feedback = {.kind = units::Feedback::None},
        .input = {.rule = units::InputRule::Cycle,
                  .fixedLength = wheels,
                  .cycleLength = steps,
                  .guideDots = false,
                  .passKey = passKey,
                  .passWidth = passWidth},
        .look = {.kind = units::Look::Text, .path = "GrpTextObj/Text"},
        .judging = {.answerField = answerField, .rule = units::AnswerRule::Shown, .clearOnFailure = false},
    };
}

// The letter wheels: OnUpButtonK shows wheel K's previous letter, OnDownButtonK its next.
class LetterWheelUnit : public units::PuzzleUnit, public units::TextLook {
public:
    static constexpr int kLetters = 26;
    bool m_OnKomoji = false;  // small letters instead of capitals

    void DropDownText(int textNo) { StepProc(textNo, -1); }
    void DropUpText(int textNo) { StepProc(textNo, 1); }
    void PlayShikakeButtonSound() { SendToTag("AudioMixerController", "PlayButtonTapSound"); }

protected:
    using PuzzleUnit::PuzzleUnit;
    template <class T>
    static void DescribeWheels(engine::TypeBuilder<T>& t, bool smallLetters) {
        DescribeUnit(t);
        BindNumberedTaps<T, -1>(t, "OnUpButton", 1, T::kShape.input.fixedLength);
        BindNumberedTaps<T, 1>(t, "OnDownButton", 1, T::kShape.input.fixedLength);
        if (smallLetters) t.template Field<bool>("m_OnKomoji", &T::m_OnKomoji);
    }
    std::string EntryText(std::size_t, int value) const override {
        return std::string(1, static_cast<char>((m_OnKomoji ? 'a' : 'A') + value));
    }
};

class UnitShikakeMoji3 : public LetterWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeMoji3)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = WheelShape(3, kLetters, "m_Ango", nullptr, 1);
        s.judging.hintList = false;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeMoji3>& t) { DescribeWheels(t, true); }
    UnitShikakeMoji3() : LetterWheelUnit(kShape) {}
};

// Keeps its letters under "Moji4", two digits a wheel; may use up an item.
class UnitShikakeMoji4 : public LetterWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeMoji4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = WheelShape(4, kLetters, "m_Ango", "Moji4", 2);
        s.options.item = true;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeMoji4>& t) { DescribeWheels(t, true); }
    UnitShikakeMoji4() : LetterWheelUnit(kShape) {}
};

// Capitals only.
class UnitShikakeMoji5 : public LetterWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeMoji5)
public:
    static constexpr units::KindShape kShape = WheelShape(5, kLetters, "m_Kaito", nullptr, 1);
    static void Describe(engine::TypeBuilder<UnitShikakeMoji5>& t) { DescribeWheels(t, false); }
    UnitShikakeMoji5() : LetterWheelUnit(kShape) {}
};

// The digit wheels: OnButtonK counts wheel K up. Each member keeps its number under
// "Suji" and its wheel count.
class DigitWheelUnit : public units::PuzzleUnit, public units::TextLook {
protected:
    using PuzzleUnit::PuzzleUnit;
    template <class T>
    static void DescribeWheels(engine::TypeBuilder<T>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
    }
    static constexpr units::KindShape Shape(int wheels, const char* passKey, bool itemOption) {
        units::KindShape s = WheelShape(wheels, 10, "m_Ango", passKey, 1);
        s.options.item = itemOption;
        return s;
    }
};

class UnitShikakeSuji3 : public DigitWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSuji3)
public:
    static constexpr units::KindShape kShape = Shape(3, "Suji3", false);
    static void Describe(engine::TypeBuilder<UnitShikakeSuji3>& t) { DescribeWheels(t); }
    UnitShikakeSuji3() : DigitWheelUnit(kShape) {}
};

class UnitShikakeSuji4 : public DigitWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSuji4)
public:
    static constexpr units::KindShape kShape = Shape(4, "Suji4", true);
    static void Describe(engine::TypeBuilder<UnitShikakeSuji4>& t) { DescribeWheels(t); }
    UnitShikakeSuji4() : DigitWheelUnit(kShape) { m_HintNo = {0}; }
};

class UnitShikakeSuji5 : public DigitWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSuji5)
public:
    static constexpr units::KindShape kShape = Shape(5, "Suji5", true);
    static void Describe(engine::TypeBuilder<UnitShikakeSuji5>& t) { DescribeWheels(t); }
    UnitShikakeSuji5() : DigitWheelUnit(kShape) { m_HintNo = {0}; }
};

class UnitShikakeSuji6 : public DigitWheelUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSuji6)
public:
    static constexpr units::KindShape kShape = Shape(6, "Suji6", false);
    static void Describe(engine::TypeBuilder<UnitShikakeSuji6>& t) { DescribeWheels(t); }
    UnitShikakeSuji6() : DigitWheelUnit(kShape) {}
};

}  // namespace game
