/*
 * Gives the shared puzzle engine its button colours for the colour-cycling kinds. Construction
 * only sets default sizes and values; OnUnitCreated later copies the chosen palette into
 * m_Palette, and LampColour answers from that copy.
 */
#include "units/colour_cycle_units.h"

#include "core/room_controller.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr float kPressDistance = 0.01f;
constexpr int kOwnPaletteColours = 6;
}  // namespace

// The button count must equal the shape's fixedLength, because taps and paths are bound from 1 to
// that length while the answer and path lists are sized here.
ColourCycleUnit::ColourCycleUnit(const units::KindShape& shape, colour_cycle::PaletteFrom from, int buttons)
    : PuzzleUnit(shape), from_(from) {
    m_Kaito.assign(static_cast<std::size_t>(buttons), 0);
    m_PartPass.assign(static_cast<std::size_t>(buttons), "");
    if (shape.judging.hintList) m_HintNo = {0};
    m_MoveValue = kPressDistance;
    m_OnMoveButton = false;
    // Sized by colours, not buttons: the ten-button kind also starts with six entries.
    if (from == colour_cycle::PaletteFrom::Own) m_OwnPalette.assign(kOwnPaletteColours, engine::Color32{0, 0, 0, 0});
}

void ColourCycleUnit::OnUnitCreated() {
    using colour_cycle::PaletteFrom;
    m_Palette.clear();
    if (from_ == PaletteFrom::Own) {
        m_Palette = m_OwnPalette;
    } else if (engine::Object* room = FindWithTag("RoomController")) {
        // A Room3 kind whose room lacks the three-colour component does not fall back to the
        // six-colour one; its palette stays empty.
        if (from_ == PaletteFrom::Room3) {
            if (auto* p = room->GetComponent<ShikakeIroAwaseColor3>()) m_Palette = p->m_Color;
        } else if (auto* p = room->GetComponent<ShikakeIroAwaseColor>()) {
            m_Palette = p->m_Color;
        }
    }
    // Without a colour the buttons keep theirs and every tap leaves its entry at 0.
    if (m_Palette.empty()) {
        // Reached when the room or its component is not found, and also when the chosen list is
        // itself empty.
        world().log().Error(std::string(type().name) + " on " + object()->Path() +
                            ": no palette colours; the buttons cannot change colour");
    }
}

// With six colours, 0 to 5 succeed; -1 or 6 returns false and leaves out untouched.
bool ColourCycleUnit::LampColour(int value, engine::Color32& out) const {
    if (value < 0 || static_cast<std::size_t>(value) >= m_Palette.size()) return false;
    out = m_Palette[static_cast<std::size_t>(value)];
    return true;
}

void UnitShikakeIroAwase3::Describe(engine::TypeBuilder<UnitShikakeIroAwase3>& t) { DescribeKind(t); }
UnitShikakeIroAwase3::UnitShikakeIroAwase3() : ColourCycleUnit(kShape, colour_cycle::PaletteFrom::Room3, 3) {}

// The own palette is bound under a different setting name here than in the ten-button kind, though
// both fill m_OwnPalette.
void UnitShikakeIroAwase4::Describe(engine::TypeBuilder<UnitShikakeIroAwase4>& t) { DescribeKind(t, "m_Color"); }
UnitShikakeIroAwase4::UnitShikakeIroAwase4() : ColourCycleUnit(kShape, colour_cycle::PaletteFrom::Own, 4) {}

void UnitShikakeIroAwase6::Describe(engine::TypeBuilder<UnitShikakeIroAwase6>& t) { DescribeKind(t); }
UnitShikakeIroAwase6::UnitShikakeIroAwase6() : ColourCycleUnit(kShape, colour_cycle::PaletteFrom::Room6, 6) {}

void UnitShikakeIroAwase8::Describe(engine::TypeBuilder<UnitShikakeIroAwase8>& t) { DescribeKind(t); }
// Eight buttons share the room's six colours, so answer entries still run from 0 to 5.
UnitShikakeIroAwase8::UnitShikakeIroAwase8() : ColourCycleUnit(kShape, colour_cycle::PaletteFrom::Room6, 8) {}

void UnitShikakeIroAwase10::Describe(engine::TypeBuilder<UnitShikakeIroAwase10>& t) {
    DescribeKind(t, "m_IroAwaseColor");
}
UnitShikakeIroAwase10::UnitShikakeIroAwase10() : ColourCycleUnit(kShape, colour_cycle::PaletteFrom::Own, 10) {}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeIroAwase3)
ESC_REGISTER_COMPONENT(game::UnitShikakeIroAwase4)
ESC_REGISTER_COMPONENT(game::UnitShikakeIroAwase6)
ESC_REGISTER_COMPONENT(game::UnitShikakeIroAwase8)
ESC_REGISTER_COMPONENT(game::UnitShikakeIroAwase10)
