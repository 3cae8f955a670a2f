/*
 * Sets up ten kinds of press-sequence puzzle and holds no tap logic of its own. Each Describe adds
 * the shared unit entries, binds the tap operations and publishes the paths of the kind's buttons,
 * if it has parts. Each constructor hands the kind's kShape to PuzzleUnit and then fills in
 * defaults. The number of taps bound here has to agree with the paths that the class returns from
 * PartPaths.
 */
#include "units/press_sequence_units.h"

namespace game {

namespace {
// Default answer length of the numbered kinds. The defaults are filled with 0, which is no
// button's code, as codes start at 1.
constexpr int kAnswerLength = 6;
// Default answer length of the direction kinds, one longer than that of the numbered ones.
constexpr int kDirectionAnswerLength = 7;

// The tap operations of the direction kinds, in code order.
constexpr const char* kDirectionTaps[] = {"OnLeftButton", "OnRightButton", "OnUpButton", "OnDownButton"};
}  // namespace

// Publishes no path fields, because the shape of this kind has no parts.
void UnitShikakeButtonOshi2UI::Describe(engine::TypeBuilder<UnitShikakeButtonOshi2UI>& t) {
    DescribeUnit(t);
    // The last two arguments are the first number and the count, giving OnButton1 and OnButton2.
    // The last one is not the final number.
    BindNumberedTaps(t, "OnButton", 1, 2);
}
// m_Kaito belongs to the base class, so it is filled in the body and not in the initializer list.
UnitShikakeButtonOshi2UI::UnitShikakeButtonOshi2UI() : PuzzleUnit(kShape) { m_Kaito.assign(kAnswerLength, 0); }

// Adding a button means changing the count, the fields here, the members and PartPaths together.
void UnitShikakeButtonOshi3::Describe(engine::TypeBuilder<UnitShikakeButtonOshi3>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 3);
    t.Field("m_Button1Pass", &UnitShikakeButtonOshi3::m_Button1Pass);
    t.Field("m_Button2Pass", &UnitShikakeButtonOshi3::m_Button2Pass);
    t.Field("m_Button3Pass", &UnitShikakeButtonOshi3::m_Button3Pass);
}
UnitShikakeButtonOshi3::UnitShikakeButtonOshi3() : PuzzleUnit(kShape) { m_Kaito.assign(kAnswerLength, 0); }

void UnitShikakeButtonOshi3ScaleUp::Describe(engine::TypeBuilder<UnitShikakeButtonOshi3ScaleUp>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 3);
    t.Field("m_Button1Pass", &UnitShikakeButtonOshi3ScaleUp::m_Button1Pass);
    t.Field("m_Button2Pass", &UnitShikakeButtonOshi3ScaleUp::m_Button2Pass);
    t.Field("m_Button3Pass", &UnitShikakeButtonOshi3ScaleUp::m_Button3Pass);
}
UnitShikakeButtonOshi3ScaleUp::UnitShikakeButtonOshi3ScaleUp() : PuzzleUnit(kShape) {
    m_Kaito.assign(kAnswerLength, 0);
    // Set after the base constructor has run, so it replaces whatever scale the base had put
    // there.
    m_ScaleValue = 1.4f;
}

void UnitShikakeButtonOshi4::Describe(engine::TypeBuilder<UnitShikakeButtonOshi4>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 4);
    t.Field("m_Button1Pass", &UnitShikakeButtonOshi4::m_Button1Pass);
    t.Field("m_Button2Pass", &UnitShikakeButtonOshi4::m_Button2Pass);
    t.Field("m_Button3Pass", &UnitShikakeButtonOshi4::m_Button3Pass);
    t.Field("m_Button4Pass", &UnitShikakeButtonOshi4::m_Button4Pass);
}
UnitShikakeButtonOshi4::UnitShikakeButtonOshi4() : PuzzleUnit(kShape) {
    m_Kaito.assign(kAnswerLength, 0);
    // Gives a single hint number 0. The kinds that do this are among those whose shape leaves
    // hintList at its default.
    m_HintNo = {0};
}

void UnitShikakeButtonOshi5::Describe(engine::TypeBuilder<UnitShikakeButtonOshi5>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 5);
    t.Field("m_Button1Pass", &UnitShikakeButtonOshi5::m_Button1Pass);
    t.Field("m_Button2Pass", &UnitShikakeButtonOshi5::m_Button2Pass);
    t.Field("m_Button3Pass", &UnitShikakeButtonOshi5::m_Button3Pass);
    t.Field("m_Button4Pass", &UnitShikakeButtonOshi5::m_Button4Pass);
    t.Field("m_Button5Pass", &UnitShikakeButtonOshi5::m_Button5Pass);
}
UnitShikakeButtonOshi5::UnitShikakeButtonOshi5() : PuzzleUnit(kShape) {
    m_Kaito.assign(kAnswerLength, 0);
    m_HintNo = {0};
}

// Six buttons and six answer entries are separate numbers here: the count below is the buttons,
// kAnswerLength the presses.
void UnitShikakeButtonOshi6::Describe(engine::TypeBuilder<UnitShikakeButtonOshi6>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 6);
    t.Field("m_Button1Pass", &UnitShikakeButtonOshi6::m_Button1Pass);
    t.Field("m_Button2Pass", &UnitShikakeButtonOshi6::m_Button2Pass);
    t.Field("m_Button3Pass", &UnitShikakeButtonOshi6::m_Button3Pass);
    t.Field("m_Button4Pass", &UnitShikakeButtonOshi6::m_Button4Pass);
    t.Field("m_Button5Pass", &UnitShikakeButtonOshi6::m_Button5Pass);
    t.Field("m_Button6Pass", &UnitShikakeButtonOshi6::m_Button6Pass);
}
// The six entries match fixedLength and compareCount in the shape, so a change of kAnswerLength
// must be carried over there.
UnitShikakeButtonOshi6::UnitShikakeButtonOshi6() : PuzzleUnit(kShape) { m_Kaito.assign(kAnswerLength, 0); }

void UnitShikakeButtonOshi9::Describe(engine::TypeBuilder<UnitShikakeButtonOshi9>& t) {
    DescribeUnit(t);
    // Starts at 0 with a count of 9, so the names run from OnButton0 to OnButton8.
    BindNumberedTaps(t, "OnButton", 0, 9);
    t.Field("m_ButtonPass", &UnitShikakeButtonOshi9::m_ButtonPass);
}
UnitShikakeButtonOshi9::UnitShikakeButtonOshi9() : PuzzleUnit(kShape) {
    m_Kaito.assign(kAnswerLength, 0);
    // One path for each of the nine taps, kept in a single list field instead of numbered ones.
    m_ButtonPass.assign(9, "");
}

void UnitShikakeButtonOshiLR::Describe(engine::TypeBuilder<UnitShikakeButtonOshiLR>& t) {
    DescribeUnit(t);
    // Takes the first two names, left and right. The order of kDirectionTaps must stay in step
    // with the codes: entry 0 is code 1, entry 1 is code 2.
    BindNamedTaps(t, kDirectionTaps, 2);
    t.Field("m_LeftButtonPass", &UnitShikakeButtonOshiLR::m_LeftButtonPass);
    t.Field("m_RightButtonPass", &UnitShikakeButtonOshiLR::m_RightButtonPass);
}
UnitShikakeButtonOshiLR::UnitShikakeButtonOshiLR() : PuzzleUnit(kShape) { m_Kaito.assign(kDirectionAnswerLength, 0); }

void UnitShikakeButtonOshiLRScaleUp::Describe(engine::TypeBuilder<UnitShikakeButtonOshiLRScaleUp>& t) {
    DescribeUnit(t);
    BindNamedTaps(t, kDirectionTaps, 2);
    t.Field("m_LeftButtonPass", &UnitShikakeButtonOshiLRScaleUp::m_LeftButtonPass);
    t.Field("m_RightButtonPass", &UnitShikakeButtonOshiLRScaleUp::m_RightButtonPass);
}
UnitShikakeButtonOshiLRScaleUp::UnitShikakeButtonOshiLRScaleUp() : PuzzleUnit(kShape) {
    m_Kaito.assign(kDirectionAnswerLength, 0);
    m_HintNo = {0};
    // The member is m_ScaleValue, while the shape of this kind names its scale field
    // m_ScaleUpSize. The three-button scaling kind uses m_ScaleValue for both.
    m_ScaleValue = 1.2f;
}

void UnitShikakeButtonOshiLRUD::Describe(engine::TypeBuilder<UnitShikakeButtonOshiLRUD>& t) {
    DescribeUnit(t);
    // Takes all four names; the count must not exceed the length of kDirectionTaps.
    BindNamedTaps(t, kDirectionTaps, 4);
    t.Field("m_LeftButtonPass", &UnitShikakeButtonOshiLRUD::m_LeftButtonPass);
    t.Field("m_RightButtonPass", &UnitShikakeButtonOshiLRUD::m_RightButtonPass);
    t.Field("m_UpButtonPass", &UnitShikakeButtonOshiLRUD::m_UpButtonPass);
    t.Field("m_DownButtonPass", &UnitShikakeButtonOshiLRUD::m_DownButtonPass);
}
UnitShikakeButtonOshiLRUD::UnitShikakeButtonOshiLRUD() : PuzzleUnit(kShape) {
    m_Kaito.assign(kDirectionAnswerLength, 0);
}

}  // namespace game

// These lines stand outside namespace game, so the class names are qualified.
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi2UI)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi3)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi3ScaleUp)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi4)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi5)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi6)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshi9)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiLR)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiLRScaleUp)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiLRUD)
