#pragma once
// Lever and toggle units: room parts with four positions each — neutral, up (left),
// neutral again, down (right) — moved on by one position per tap with a 0.1 s tween
// during which the unit takes no tap. Levers turn the shortest way to -35, 0 or +35
// degrees about their axis (Type) in the room's frame; sliders move along their local
// X to the centre, one distance left of it, or one distance right. OK compares the
// positions with the answer; a wrong OK moves nothing. Every entry of the screen starts
// from position 0 while the parts keep the pose they were left in. All of them are
// configurations of the shared puzzle unit engine.
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace lever {
inline constexpr int SWITCH_NEUTRAL = 0;
inline constexpr int SWITCH_UP = 1;
inline constexpr int SWITCH_NEUTRAL2 = 2;
inline constexpr int SWITCH_DOWN = 3;
inline constexpr int TOGGLE_NEUTRAL = 0;
inline constexpr int TOGGLE_LEFT = 1;
inline constexpr int TOGGLE_NEUTRAL2 = 2;
inline constexpr int TOGGLE_RIGHT = 3;
inline constexpr int kPositions = 4;
inline constexpr float kLeverAngle = 35.0f;

constexpr units::KindShape Shape(int controls, const char* rootTagField = nullptr) {
    return {
        .controls = {.rootTagField = rootTagField},
        .feedback = {.kind = units::Feedback::Pose, .record = units::RecordAt::Tap},
        .input = {.rule = units::InputRule::Cycle, .fixedLength = controls, .cycleLength = kPositions,
                  .guideDots = false},
        .judging = {.answerField = "m_Ango",
                    .rule = units::AnswerRule::FixedCount,
                    .compareCount = controls,
                    .clearOnFailure = false,
                    .hintList = false},
    };
}
}  // namespace lever

// The family's one piece of code: the pose tables and the tween to a position.
class LeverUnit : public units::PuzzleUnit {
public:
    // Lever angles (Euler degrees) and slider X by position, built at creation.
    std::array<glm::vec3, lever::kPositions> m_ButtonRotate{};
    std::array<float, lever::kPositions> m_ButtonPos{};
    float m_CenterPos = 0.0f;

protected:
    LeverUnit(const units::KindShape& shape, bool slider);
    void OnUnitCreated() override;
    engine::Tween FeedbackTween(engine::Object* part, int buttonNo) override;

    template <class T>
    static void DescribeKind(engine::TypeBuilder<T>& t, const char* pathPrefix) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
        BindNumberedPaths(t, pathPrefix, "Pass", T::kShape.input.fixedLength);
    }

private:
    bool slider_;
};

class UnitShikakeSwitch5 : public LeverUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitch5)
public:
    static constexpr units::KindShape kShape = lever::Shape(5);
    static void Describe(engine::TypeBuilder<UnitShikakeSwitch5>& t);
    UnitShikakeSwitch5() : LeverUnit(kShape, false) {}
};

// Its levers under the object tagged m_TagName.
class UnitShikakeSwitch6 : public LeverUnit {
    ESC_COMPONENT_TYPE(UnitShikakeSwitch6)
public:
    static constexpr units::KindShape kShape = lever::Shape(6, "m_TagName");
    static void Describe(engine::TypeBuilder<UnitShikakeSwitch6>& t);
    UnitShikakeSwitch6() : LeverUnit(kShape, false) {}
};

class UnitShikakeToggle5 : public LeverUnit {
    ESC_COMPONENT_TYPE(UnitShikakeToggle5)
public:
    static constexpr units::KindShape kShape = lever::Shape(5);
    static void Describe(engine::TypeBuilder<UnitShikakeToggle5>& t);
    UnitShikakeToggle5() : LeverUnit(kShape, true) {}
    glm::vec3 m_IdoHokoVector{0.0f};  // the setting m_IdoHoko: carried in the files, not read
};

}  // namespace game
