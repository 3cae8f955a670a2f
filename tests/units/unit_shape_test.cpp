// The shape check: a kind's parts that cannot work together are named; every kind the
// game registers passes it already at compile time (DescribeUnit's static_assert).
#include <gtest/gtest.h>

#include <string>

#include "units/unit_shape.h"

namespace {

using namespace game::units;

// Feeds ShapeFault a table of shapes and checks the exact text it returns for each. Each entry
// starts from the KindShape defaults and overrides only the settings that clash, so the empty
// first entry shows that the defaults pass, and its null fault means no complaint is expected. The
// wording is part of the check: rephrasing a message in ShapeFault breaks its entry here.
TEST(UnitShape, NamesTheFaultOfAShapeThatCannotWork) {
    struct Case {
        KindShape shape;
        const char* fault;
    } cases[] = {
        {{}, nullptr},
        {{.controls = {.hasParts = false}}, "a feedback that moves a part needs parts"},
        {{.feedback = {.kind = Feedback::ScalePulse}}, "a scale pulse needs its scale setting"},
        {{.feedback = {.kind = Feedback::Dial}, .input = {.rule = InputRule::Cycle, .cycleLength = 8}},
         "the dial turn and the dial look go together"},
        {{.feedback = {.kind = Feedback::Pose, .record = RecordAt::PressBottom}},
         "recording at the bottom needs a two-stage press or pulse"},
        {{.feedback = {.kind = Feedback::None}, .input = {.rule = InputRule::Cycle, .fixedLength = 3}},
         "a cycle needs a length, a table or a palette"},
        {{.feedback = {.kind = Feedback::None}, .look = {.kind = Look::Text}}, "a UI look needs the path of its elements"},
        {{.input = {.rule = InputRule::Order}}, "press order lights its lamps"},
        {{.look = {.lamps = Lamps::OnOff, .offColorField = "m_OffColor"}}, "on/off lamps need their two colour settings"},
        {{.look = {.atCreation = AtCreation::ResetUnlessKept}}, "only a kept input can spare the parts"},
        {{.judging = {.rule = AnswerRule::FixedCount}}, "a fixed-count answer counts its entries"},
        {{.options = {.itemList = true}}, "an item list needs the item option"},
    };
    for (const Case& c : cases) {
        const char* fault = ShapeFault(c.shape);
        // Comparing as strings checks the text, where two const char pointers would be compared by
        // address. A null on either side becomes "", so an accepted shape matches nullptr. A
        // mismatch does not end the loop.
        EXPECT_EQ(fault ? std::string(fault) : "", c.fault ? std::string(c.fault) : "");
    }
}

}  // namespace
