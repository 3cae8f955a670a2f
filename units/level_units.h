#pragma once
// Level-counter and abacus units: a few columns, each tap raising its column's level by
// one and wrapping to 0 after the top. The level shows as a gauge of marks, as one of a
// column's objects, as an object's position along one axis, or as beads counted along an
// abacus rod; OK compares the levels with the answer, and a wrong OK keeps them. All of
// them are configurations of the shared puzzle unit engine.
#include <array>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

// The gauge kinds: a pressed 3D button per column under the tag m_Tag (after the common
// prefix), its marks given as scene objects.
template <int N>
class LevelGaugeUnit : public units::PuzzleUnit, public units::MarksLook {
public:
    std::array<std::string, N> m_ButtonPass;
    std::array<std::vector<engine::Ref<engine::Object>>, N> m_MemoriObj;

protected:
    explicit LevelGaugeUnit(const units::KindShape& shape) : PuzzleUnit(shape) {
        for (auto& marks : m_MemoriObj) marks.resize(N);
        m_Kaito.assign(N, 0);
    }
    template <class T>
    static void DescribeGauge(engine::TypeBuilder<T>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, N);
        NumberedFields(t, "m_Button", "Pass", &LevelGaugeUnit::m_ButtonPass);
        NumberedFields(t, "m_Memori", "Obj", &LevelGaugeUnit::m_MemoriObj);
    }
    std::vector<std::string> PartPaths() const override { return {m_ButtonPass.begin(), m_ButtonPass.end()}; }
    std::vector<std::vector<engine::Object*>> FindGroups(units::PuzzleUnit&) override;
};

inline constexpr units::KindShape LevelGaugeShape(int columns, const char* answerField) {
    return {
        .controls = {.rootTagField = "m_Tag",
                     .commonPrefix = true,
                     .displayGroup = "GrpMemori",
                     .lockIconAtCreation = true},
        .feedback = {.pressWays = 4},
        .input = {.rule = units::InputRule::Cycle, .fixedLength = columns, .cycleLength = columns + 1,
                  .guideDots = false},
        .look = {.kind = units::Look::Gauge},
        .judging = {.answerField = answerField,
                    .rule = units::AnswerRule::FixedCount,
                    .compareCount = columns,
                    .clearOnFailure = false,
                    .hintList = false},
    };
}

class UnitShikakeTakasa4 : public LevelGaugeUnit<4> {
    ESC_COMPONENT_TYPE(UnitShikakeTakasa4)
public:
    static constexpr units::KindShape kShape = LevelGaugeShape(4, "m_Ango");
    static void Describe(engine::TypeBuilder<UnitShikakeTakasa4>& t) { DescribeGauge(t); }
    UnitShikakeTakasa4() : LevelGaugeUnit(kShape) {}
};

class UnitShikakeTakasa5 : public LevelGaugeUnit<5> {
    ESC_COMPONENT_TYPE(UnitShikakeTakasa5)
public:
    static constexpr units::KindShape kShape = LevelGaugeShape(5, "m_Kaito");
    static void Describe(engine::TypeBuilder<UnitShikakeTakasa5>& t) { DescribeGauge(t); }
    UnitShikakeTakasa5() : LevelGaugeUnit(kShape) {}
};

// Pulsed buttons; the marks are the unit's own "GrpMemori/Image<column>_<mark>", and the
// levels are kept under "Takasa5".
class UnitShikakeTakasa5ButtonScaleUp : public units::PuzzleUnit, public units::MarksLook {
    ESC_COMPONENT_TYPE(UnitShikakeTakasa5ButtonScaleUp)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = LevelGaugeShape(5, "m_Kaito");
        s.feedback = {.kind = units::Feedback::ScalePulse, .scaleField = "m_ScaleValue"};
        s.input.passKey = "Takasa5";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeTakasa5ButtonScaleUp>& t);
    UnitShikakeTakasa5ButtonScaleUp();
    std::array<std::string, 5> m_ButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return {m_ButtonPass.begin(), m_ButtonPass.end()}; }
    std::vector<std::vector<engine::Object*>> FindGroups(units::PuzzleUnit&) override;
};

// One object of each column shown per level; the objects keep their room look until a
// column is tapped. Every tap counts: there is no animation.
class UnitShikakeTakasaObj4 : public units::PuzzleUnit, public units::MarksLook {
    ESC_COMPONENT_TYPE(UnitShikakeTakasaObj4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = LevelGaugeShape(4, "m_Ango");
        s.controls = {.rootTagField = "m_Tag", .hasParts = false, .commonPrefix = true};
        s.feedback.kind = units::Feedback::None;
        s.look = {.kind = units::Look::OneOf, .atCreation = units::AtCreation::Keep};
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeTakasaObj4>& t);
    UnitShikakeTakasaObj4();
    std::array<std::vector<std::string>, 4> m_ObjPass;  // m_Obj1Pass .. m_Obj4Pass

protected:
    std::vector<std::vector<engine::Object*>> FindGroups(units::PuzzleUnit& unit) override {
        return GroupsAt(unit, {m_ObjPass.begin(), m_ObjPass.end()});
    }
};

// One object per column moved along IdoHoko to m_TakasaPos[level] in 0.2 s; the levels
// are kept under "TakasaObj5" and the objects set at once from them at creation.
class UnitShikakeTakasaObj5 : public units::PuzzleUnit, public units::SlideLook {
    ESC_COMPONENT_TYPE(UnitShikakeTakasaObj5)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = LevelGaugeShape(5, "m_Ango");
        s.controls = {.rootTagField = "m_Tag"};
        s.feedback.kind = units::Feedback::None;
        s.input.passKey = "TakasaObj5";
        s.look = {.kind = units::Look::Slide, .tableField = "m_TakasaPos"};
        s.options = {.message = true, .moveTimeField = true};
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeTakasaObj5>& t);
    UnitShikakeTakasaObj5();
    std::vector<std::string> m_ObjPass;

protected:
    std::vector<std::string> PartPaths() const override { return m_ObjPass; }
};

// Three rods of five beads: level L counts bead L-1, level 0 sends the rod's beads back.
class UnitShikakeSoroban5x3 : public units::PuzzleUnit, public units::BeadsLook {
    ESC_COMPONENT_TYPE(UnitShikakeSoroban5x3)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = LevelGaugeShape(3, "m_Ango");
        s.controls = {.rootTagField = "m_Tag", .hasParts = false, .commonPrefix = true};
        s.feedback.kind = units::Feedback::None;
        s.input.fixedLength = 15;  // the level table has room for fifteen rods; three are used
        s.input.cycleLength = 6;
        s.look = {.kind = units::Look::Beads, .atCreation = units::AtCreation::Keep};
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeSoroban5x3>& t);
    UnitShikakeSoroban5x3();
    std::array<std::vector<std::string>, 3> m_ObjPass;  // m_Obj1Pass .. m_Obj3Pass

protected:
    std::vector<std::vector<engine::Object*>> FindGroups(units::PuzzleUnit& unit) override {
        return GroupsAt(unit, {m_ObjPass.begin(), m_ObjPass.end()});
    }
};

}  // namespace game
