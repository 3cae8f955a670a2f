#include "units/press_order_units.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kPressDistance = 0.01f;
}  // namespace

PressOrderUnit::PressOrderUnit(const units::KindShape& shape, int paths, int answer) : PuzzleUnit(shape) {
    m_ButtonPass.assign(static_cast<std::size_t>(paths), "");
    m_Kaito.assign(static_cast<std::size_t>(answer), 0);
    m_MoveValue = kPressDistance;
}

std::vector<std::string> PressOrderUnit::PartPaths() const {
    // A kind reads as many paths as it has buttons; a longer list keeps the rest unread.
    std::vector<std::string> paths = m_ButtonPass;
    const auto buttons = static_cast<std::size_t>(shape().controls.count);
    if (paths.size() > buttons) paths.resize(buttons);
    return paths;
}

bool PressOrderUnit::CheckInputAngo(int checkNo) const {
    return std::find(input().begin(), input().end(), checkNo) != input().end();
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi5)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi6)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi8)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi9)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi10)
