#pragma once
// Colour-cycling units: coloured buttons in the room, each tap giving one button the
// next colour of a palette (back to the first after the last); OK checks that every
// button shows its answer colour, given as palette indices. The palette is the room's
// three- or six-colour one on the object tagged "RoomController", or the unit's own.
// The colour changes at the tap; the kinds with a press option press the button
// afterwards and stay busy until it is back. Every entry of the screen starts with
// every button on the palette's first colour; a wrong OK changes nothing. All of them
// are configurations of the shared puzzle unit engine.
#include <string>
#include <vector>

#include "engine/color.h"
#include "units/puzzle_unit.h"

namespace game {

namespace colour_cycle {
// Where a kind takes its palette from.
enum class PaletteFrom { Room3, Room6, Own };
}  // namespace colour_cycle

// The family's one piece of code: the palette is read when the unit is created.
class ColourCycleUnit : public units::PuzzleUnit, public units::LampColours {
public:
    // The unit's own palette (kinds with PaletteFrom::Own; named per kind in files).
    std::vector<engine::Color32> m_OwnPalette;

    bool LampColour(int value, engine::Color32& out) const override;
    int Colours() const override { return static_cast<int>(m_Palette.size()); }

protected:
    ColourCycleUnit(const units::KindShape& shape, colour_cycle::PaletteFrom from, int buttons);
    void OnUnitCreated() override;
    // The settings and taps of a kind; ownPaletteField names the own palette's setting.
    template <class T>
    static void DescribeKind(engine::TypeBuilder<T>& t, const char* ownPaletteField = nullptr) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
        BindNumberedPaths(t, "m_Button", "Pass", T::kShape.input.fixedLength);
        if (ownPaletteField) t.template Field<std::vector<engine::Color32>>(ownPaletteField, &T::m_OwnPalette);
    }
private:
    colour_cycle::PaletteFrom from_;
    // The colours of the lamps, by entry, read at creation.
    std::vector<engine::Color32> m_Palette;
};

namespace colour_cycle {
// The shape of a kind with `buttons` buttons; the three- and four-button kinds have the
// press option and a single hint event.
constexpr units::KindShape Shape(int buttons, bool pressOption, const char* rootTagField = nullptr) {
    return {
        .controls = {.rootTagField = rootTagField},
        .feedback = {.kind = pressOption ? units::Feedback::Press : units::Feedback::None,
                     .pressWays = 4,
                     .pressOptionField = pressOption ? "m_OnMoveButton" : nullptr,
                     .record = units::RecordAt::Tap},
        .input = {.rule = units::InputRule::Cycle, .fixedLength = buttons, .guideDots = false},
        .look = {.lamps = units::Lamps::Palette},
        .judging = {.rule = units::AnswerRule::FixedCount,
                    .compareCount = buttons,
                    .clearOnFailure = false,
                    .hintList = !pressOption},
    };
}
}  // namespace colour_cycle

class UnitShikakeIroAwase3 : public ColourCycleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeIroAwase3)
public:
    static constexpr units::KindShape kShape = colour_cycle::Shape(3, true);
    static void Describe(engine::TypeBuilder<UnitShikakeIroAwase3>& t);
    UnitShikakeIroAwase3();
};

class UnitShikakeIroAwase4 : public ColourCycleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeIroAwase4)
public:
    static constexpr units::KindShape kShape = colour_cycle::Shape(4, true);
    static void Describe(engine::TypeBuilder<UnitShikakeIroAwase4>& t);
    UnitShikakeIroAwase4();
};

class UnitShikakeIroAwase6 : public ColourCycleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeIroAwase6)
public:
    static constexpr units::KindShape kShape = colour_cycle::Shape(6, false);
    static void Describe(engine::TypeBuilder<UnitShikakeIroAwase6>& t);
    UnitShikakeIroAwase6();
};

class UnitShikakeIroAwase8 : public ColourCycleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeIroAwase8)
public:
    static constexpr units::KindShape kShape = colour_cycle::Shape(8, false);
    static void Describe(engine::TypeBuilder<UnitShikakeIroAwase8>& t);
    UnitShikakeIroAwase8();
};

// Its buttons under the object tagged m_TagName, in its own palette.
class UnitShikakeIroAwase10 : public ColourCycleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeIroAwase10)
public:
    static constexpr units::KindShape kShape = colour_cycle::Shape(10, false, "m_TagName");
    static void Describe(engine::TypeBuilder<UnitShikakeIroAwase10>& t);
    UnitShikakeIroAwase10();
};

}  // namespace game
