#pragma once
// Push-switch units: room buttons that toggle on and off with each press, lighting up
// in the on colour at the bottom of the press. The answer is a string of "0" and "1",
// one character per button, compared with the buttons' states written out in order.
// Every entry of the screen starts with all buttons off, and a wrong OK turns them all
// off again. Both are configurations of the shared puzzle unit engine.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace push_switch {
inline constexpr const char* CONST_BUTTON_OFF = "0";
inline constexpr const char* CONST_BUTTON_ON = "1";

constexpr units::KindShape Shape(int buttons, int pressWays) {
    return {
        .feedback = {.pressWays = pressWays, .record = units::RecordAt::PressBottom},
        .input = {.rule = units::InputRule::Toggle, .fixedLength = buttons, .guideDots = false},
        .look = {.lamps = units::Lamps::OnOff, .offColorField = "m_ButtonOffColor", .onColorField = "m_ButtonOnColor"},
        .judging = {.rule = units::AnswerRule::Joined, .hintList = false},
    };
}
}  // namespace push_switch

class PushSwitchUnit : public units::PuzzleUnit, public units::OnOffLamps {
public:
    std::vector<std::string> m_ButtonPass;
    glm::vec3 m_OsuHoko{0.0f};  // carried in the files, not read

protected:
    explicit PushSwitchUnit(const units::KindShape& shape) : PuzzleUnit(shape) {
        m_ButtonPass.assign(static_cast<std::size_t>(shape.input.fixedLength), "");
    }
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
    template <class T>
    static void DescribeKind(engine::TypeBuilder<T>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
        t.template Field<std::vector<std::string>>("m_ButtonPass", &T::m_ButtonPass);
        t.template Field<glm::vec3>("m_OsuHoko", &T::m_OsuHoko);
    }
};

class UnitShikakeSwitchOshi15 : public PushSwitchUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitchOshi15)
public:
    static constexpr units::KindShape kShape = push_switch::Shape(15, 6);
    static void Describe(engine::TypeBuilder<UnitShikakeSwitchOshi15>& t) { DescribeKind(t); }
    UnitShikakeSwitchOshi15() : PushSwitchUnit(kShape) {}
};

// Presses forward, back, right or left only.
class UnitShikakeSwitchOshi18 : public PushSwitchUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitchOshi18)
public:
    static constexpr units::KindShape kShape = push_switch::Shape(18, 4);
    static void Describe(engine::TypeBuilder<UnitShikakeSwitchOshi18>& t) { DescribeKind(t); }
    UnitShikakeSwitchOshi18() : PushSwitchUnit(kShape) {}
};

}  // namespace game
