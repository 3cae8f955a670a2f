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
}  // namespace push_switch

class UnitShikakeSwitchOshi15 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitchOshi15)
public:
    static constexpr units::KindShape kShape{
        .record = units::RecordAt::PressBottom,
        .offColorField = "m_ButtonOffColor",
        .onColorField = "m_ButtonOnColor",
        .input = units::InputRule::Toggle,
        .fixedLength = 15,
        .guideDots = false,
        .answer = units::AnswerRule::Joined,
        .hintList = false,
    };
    static void Describe(engine::TypeBuilder<UnitShikakeSwitchOshi15>& t);
    UnitShikakeSwitchOshi15();
    std::vector<std::string> m_ButtonPass;
    glm::vec3 m_OsuHoko{0.0f};  // carried in the files, not read

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

// Presses forward, back, right or left only.
class UnitShikakeSwitchOshi18 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitchOshi18)
public:
    static constexpr units::KindShape kShape{
        .pressWays = 4,
        .record = units::RecordAt::PressBottom,
        .offColorField = "m_ButtonOffColor",
        .onColorField = "m_ButtonOnColor",
        .input = units::InputRule::Toggle,
        .fixedLength = 18,
        .guideDots = false,
        .answer = units::AnswerRule::Joined,
        .hintList = false,
    };
    static void Describe(engine::TypeBuilder<UnitShikakeSwitchOshi18>& t);
    UnitShikakeSwitchOshi18();
    std::vector<std::string> m_ButtonPass;
    glm::vec3 m_OsuHoko{0.0f};  // carried in the files, not read

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

}  // namespace game
