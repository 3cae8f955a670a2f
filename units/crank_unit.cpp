#include "units/crank_unit.h"

namespace game {

namespace {
constexpr int kAnswerLength = 5;
// Control 0 turns the handle the negative way (left), control 1 the positive way (right).
constexpr const char* kTurnTaps[] = {"OnLeftButton", "OnRightButton"};
}  // namespace

void UnitShikakeCrankHandle::Describe(engine::TypeBuilder<UnitShikakeCrankHandle>& t) {
    DescribeUnit(t);
    BindNamedTaps(t, kTurnTaps, 2);
    t.Field("m_HandlePass", &UnitShikakeCrankHandle::m_HandlePass);
    t.Field("m_OnHanten", &UnitShikakeCrankHandle::m_OnHanten);
}
UnitShikakeCrankHandle::UnitShikakeCrankHandle() : PuzzleUnit(kShape) { m_Kaito.assign(kAnswerLength, 0); }

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeCrankHandle)
