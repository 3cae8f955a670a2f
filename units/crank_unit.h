#pragma once
// The crank handle unit: one handle in the room, turned a full turn to the left or to
// the right by two tap targets; each turn adds its direction (left 1, right 2) to a
// sequence as long as the answer, shown by guide dots. OK compares the sequence with
// the answer, or with the answer read backwards when m_OnHanten is set. The turn plays
// the unit's own audio source instead of a sound message. A configuration of the shared
// puzzle unit engine.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace crank {
inline constexpr int CONST_LEFT = 1;
inline constexpr int CONST_RIGHT = 2;
}  // namespace crank

class UnitShikakeCrankHandle : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakeCrankHandle)
public:
    static constexpr units::KindShape kShape{
        .controls = {.sharedPart = true},
        .feedback = {.kind = units::Feedback::Turn, .turnSeconds = 0.6f, .tapSound = nullptr, .ownSourceSound = true},
        .judging = {.rule = units::AnswerRule::Own},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeCrankHandle>& t);
    UnitShikakeCrankHandle();

    std::string m_HandlePass;
    bool m_OnHanten = false;  // the answer is read backwards

protected:
    std::vector<std::string> PartPaths() const override { return {m_HandlePass}; }
    bool InputMatches() const override { return MatchesEntries(m_Kaito.size(), m_OnHanten); }
};

}  // namespace game
