/*
 * Turns a lever's or slider's position number into a pose. OnUnitCreated builds a rotation table
 * and an offset table from the settings, and FeedbackTween looks up the tapped part's current
 * entry in one of them, chosen by slider_. Both tables are indexed by the position constants in
 * the lever namespace, so their order must match.
 */
#include "units/lever_units.h"

#include "engine/tween.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr float kMoveSeconds = 0.1f;
constexpr float kSliderDistance = 0.05f;
}  // namespace

LeverUnit::LeverUnit(const units::KindShape& shape, bool slider) : PuzzleUnit(shape), slider_(slider) {
    const auto n = static_cast<std::size_t>(shape.input.fixedLength);
    m_Kaito.assign(n, 0);
    m_PartPass.assign(n, "");
    m_MoveValue = kSliderDistance;
}

void LeverUnit::OnUnitCreated() {
    // x and y turn about their axis; z and any value the file got wrong turn about z.
    const int n = static_cast<int>(Type);
    // Type 1 gives SWITCH_UP (0, -35, 0) and SWITCH_DOWN (0, 35, 0); both neutral slots keep the
    // zero fill.
    const auto axis = static_cast<glm::length_t>(n == 0 || n == 1 ? n : 2);
    m_ButtonRotate.fill(glm::vec3(0.0f));
    m_ButtonRotate[lever::SWITCH_UP][axis] = -lever::kLeverAngle;
    m_ButtonRotate[lever::SWITCH_DOWN][axis] = lever::kLeverAngle;
    // Centre 0 with distance 0.05 gives 0, -0.05, 0, 0.05. The values are computed once, so later
    // changes to either field do not reach the table.
    m_ButtonPos = {m_CenterPos, m_CenterPos - m_MoveValue, m_CenterPos, m_CenterPos + m_MoveValue};
}

engine::Tween LeverUnit::FeedbackTween(engine::Object* part, int buttonNo) {
    // The entry has already moved on at the tap; the part follows it.
    const std::size_t i = static_cast<std::size_t>(buttonNo);
    // A button without an entry falls back to neutral. Recorded entries run from 0 to 3 because
    // cycleLength is kPositions, which keeps them within the tables.
    const int entry = i < input().size() ? input()[i] : 0;
    auto& tweens = world().tweens();
    if (slider_) return tweens.LocalMoveX(part, m_ButtonPos[static_cast<std::size_t>(entry)], kMoveSeconds);
    return tweens.Rotate(part, m_ButtonRotate[static_cast<std::size_t>(entry)], kMoveSeconds,
                         engine::RotateMode::Shortest);
}

void UnitShikakeSwitch5::Describe(engine::TypeBuilder<UnitShikakeSwitch5>& t) {
    DescribeKind(t, "m_SwitchButton");
    t.Field<units::DialAngle>("Type", &UnitShikakeSwitch5::Type);
}

void UnitShikakeSwitch6::Describe(engine::TypeBuilder<UnitShikakeSwitch6>& t) {
    DescribeKind(t, "m_SwitchButton");
    t.Field<units::DialAngle>("Type", &UnitShikakeSwitch6::Type);
}

void UnitShikakeToggle5::Describe(engine::TypeBuilder<UnitShikakeToggle5>& t) {
    DescribeKind(t, "m_ToggleButton");
    t.Field<float>("m_CenterPos", &UnitShikakeToggle5::m_CenterPos);
    t.Field<float>("m_MoveValue", &UnitShikakeToggle5::m_MoveValue);
    t.Field("m_IdoHoko", &UnitShikakeToggle5::m_IdoHokoVector);
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeSwitch5)
ESC_REGISTER_COMPONENT(game::UnitShikakeSwitch6)
ESC_REGISTER_COMPONENT(game::UnitShikakeToggle5)
