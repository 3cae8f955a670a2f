#pragma once
// Turning-dial and clock-hand units: each tap moves one room part to the next angle of
// its table, the part making the dial turn there (an eighth of a second, the shorter
// way, input locked meanwhile); OK compares each part's position with the answer and a
// wrong OK keeps them. The dial units keep their positions under a key of their own,
// one digit per dial; the clock keeps nothing. All of them are configurations of the
// shared puzzle unit engine.
#include <array>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace dial_units {
inline constexpr const char* PASS_KEY_DIAL3 = "Dial3";
inline constexpr const char* PASS_KEY_DIAL5 = "Dial5";
inline constexpr const char* PASS_KEY_DIAL6 = "Dial6";
}  // namespace dial_units

template <int N>
class DialUnit : public units::PuzzleUnit, public units::DialLook {
public:
    std::array<std::string, N> m_DialPass;  // m_Dial1Pass ... (the clock: m_Hari1Pass ...)

protected:
    // The default tables: eight steps of -45 degrees for dials, twelve of +30 for hands.
    DialUnit(const units::KindShape& shape, float step, int steps) : PuzzleUnit(shape) {
        m_Kaito.assign(N, 0);
        for (int i = 0; i < steps; ++i) m_Table.push_back(step * static_cast<float>(i));
    }
    template <class T>
    static void DescribeDials(engine::TypeBuilder<T>& t, const char* pathName) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, N);
        NumberedFields(t, pathName, "Pass", &DialUnit::m_DialPass);
    }
    std::vector<std::string> PartPaths() const override { return {m_DialPass.begin(), m_DialPass.end()}; }
};

inline constexpr units::KindShape DialShape(int dials, const char* passKey) {
    return {
        .feedback = {.kind = units::Feedback::Dial},
        .input = {.rule = units::InputRule::Cycle, .fixedLength = dials, .guideDots = false, .passKey = passKey},
        .look = {.kind = units::Look::Dial, .tableField = "m_KaitenKakudo"},
        .judging = {.answerField = "m_Ango",
                    .rule = units::AnswerRule::FixedCount,
                    .compareCount = dials,
                    .clearOnFailure = false},
    };
}

class UnitShikakeDial3 : public DialUnit<3> {
    ESC_COMPONENT_TYPE(UnitShikakeDial3)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(3, dial_units::PASS_KEY_DIAL3);
        s.judging.hintList = false;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeDial3>& t) { DescribeDials(t, "m_Dial"); }
    UnitShikakeDial3() : DialUnit(kShape, -45.0f, 8) {}
};

// Its parts under the tag m_Tag; its key is the setting PASS_KEY_DIAL4.
class UnitShikakeDial4 : public DialUnit<4> {
    ESC_COMPONENT_TYPE(UnitShikakeDial4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(4, "Dial4");
        s.controls.rootTagField = "m_Tag";
        s.input.passKeyField = "PASS_KEY_DIAL4";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeDial4>& t) { DescribeDials(t, "m_Dial"); }
    UnitShikakeDial4() : DialUnit(kShape, -45.0f, 8) {}
};

// Uses up a list of items; its taps may play another sound.
class UnitShikakeDial5 : public DialUnit<5> {
    ESC_COMPONENT_TYPE(UnitShikakeDial5)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(5, dial_units::PASS_KEY_DIAL5);
        s.judging.answerField = "m_Kaito";
        s.feedback.soundFlagField = "m_OnChangeDialSound";
        s.feedback.soundNameField = "m_ChangeDialSoundName";
        s.judging.okLog = {.prefix = "ango = ", .separator = " ", .pastGateOnly = true};
        s.options = {.item = true, .itemList = true};
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeDial5>& t) { DescribeDials(t, "m_Dial"); }
    UnitShikakeDial5() : DialUnit(kShape, -45.0f, 8) {
        m_HintNo = {0};
        m_DeleteItemNoList = {0};
    }
};

// Kept positions leave the dials as they stand; without them every dial goes to no
// rotation. The key is shared with the wine-bottle board.
class UnitShikakeDial6 : public DialUnit<6> {
    ESC_COMPONENT_TYPE(UnitShikakeDial6)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(6, dial_units::PASS_KEY_DIAL6);
        s.controls.rootTagField = "m_Tag";
        s.look.atCreation = units::AtCreation::ResetUnlessKept;
        s.judging.okLog = {.prefix = "ango = ", .separator = "", .pastGateOnly = true};
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeDial6>& t) { DescribeDials(t, "m_Dial"); }
    UnitShikakeDial6() : DialUnit(kShape, -45.0f, 8) { m_HintNo = {0}; }
};

// Two clock hands; every entry starts at position 0 with the hands as they stand.
class UnitShikakeTokei2 : public DialUnit<2> {
    ESC_COMPONENT_TYPE(UnitShikakeTokei2)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(2, nullptr);
        s.look.atCreation = units::AtCreation::Keep;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeTokei2>& t) { DescribeDials(t, "m_Hari"); }
    UnitShikakeTokei2() : DialUnit(kShape, 30.0f, 12) { m_HintNo = {0}; }
};

}  // namespace game
