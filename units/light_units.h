#pragma once
// On/off light units: a panel of lamps in the room, each tap switching one lamp
// between off and on and painting it in the off or on colour; OK compares the on/off
// pattern with the answer. The lamp changes at once; the pressing kinds run their
// press afterwards and stay busy until it is back. Every entry of the screen starts
// with all lamps off, and a wrong OK turns them all off again. All of them are
// configurations of the shared puzzle unit engine.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace light_units {
inline constexpr int BUTTON_OFF = 0;
inline constexpr int BUTTON_ON = 1;
}  // namespace light_units

// Eight lamps that never move, so taps are taken at any rate.
class UnitShikakeButtonColor8 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonColor8)
public:
    static constexpr units::KindShape kShape{
        .rootTagField = "m_TagName",
        .feedback = units::Feedback::None,
        .soundOption = true,
        .offColorField = "m_OffColor",
        .onColorField = "m_OnColor",
        .input = units::InputRule::Toggle,
        .fixedLength = 8,
        .guideDots = false,
        .hintList = false,
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonColor8>& t);
    UnitShikakeButtonColor8();
    bool CheckKaito() const { return CheckAngo(); }
    void ClearColor() { ClearAngo(); }
    std::vector<std::string> m_ButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

// Nine lamps under the room, each pressed in after it changes.
class UnitShikakeButtonOshiColor9 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiColor9)
public:
    static constexpr units::KindShape kShape{
        .record = units::RecordAt::Tap,
        .soundOption = true,
        .offColorField = "m_OffColor",
        .onColorField = "m_OnColor",
        .input = units::InputRule::Toggle,
        .fixedLength = 9,
        .guideDots = false,
        .hintList = false,
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor9>& t);
    UnitShikakeButtonOshiColor9();
    bool CheckKaito() const { return CheckAngo(); }
    void ClearColor() { ClearAngo(); }
    std::vector<std::string> m_ButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

// Ten lamps, pressed in only when m_OnMoveButton is set.
class UnitShikakeButtonOshiColor10 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiColor10)
public:
    static constexpr units::KindShape kShape{
        .rootTagField = "m_TagName",
        .pressOptionField = "m_OnMoveButton",
        .record = units::RecordAt::Tap,
        .soundOption = true,
        .offColorField = "m_OffColor",
        .onColorField = "m_OnColor",
        .input = units::InputRule::Toggle,
        .fixedLength = 10,
        .guideDots = false,
        .hintList = false,
    };
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor10>& t);
    UnitShikakeButtonOshiColor10();
    bool CheckKaito() const { return CheckAngo(); }
    void ClearColor() { ClearAngo(); }
    std::vector<std::string> m_ButtonPass;

protected:
    std::vector<std::string> PartPaths() const override { return m_ButtonPass; }
};

}  // namespace game
