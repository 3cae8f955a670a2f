/*
 * Sets default sizes, binds fields and taps, and collects scene objects for the units that cycle a
 * level per column. FindGroups returns one inner list per column with its marks in order, so a
 * position in the result identifies both column and mark. The constructors size the answer to the
 * number of columns compared on OK.
 */
#include "units/level_units.h"

#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr int kColumns5 = 5;
constexpr int kBeads = 5;
}  // namespace

template <int N>
std::vector<std::vector<engine::Object*>> LevelGaugeUnit<N>::FindGroups(units::PuzzleUnit&) {
    std::vector<std::vector<engine::Object*>> out;
    for (const auto& marks : m_MemoriObj) {
        // A column with no marks still gets its group, which keeps later columns at their own
        // index.
        auto& column = out.emplace_back();
        for (const auto& mark : marks) column.push_back(mark.get());
    }
    return out;
}
// The body of FindGroups lives in this source file, so each N in use needs an instantiation here;
// a new width without one fails to link.
template class LevelGaugeUnit<4>;
template class LevelGaugeUnit<5>;

void UnitShikakeTakasa5ButtonScaleUp::Describe(engine::TypeBuilder<UnitShikakeTakasa5ButtonScaleUp>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, kColumns5);
    NumberedFields(t, "m_Button", "Pass", &UnitShikakeTakasa5ButtonScaleUp::m_ButtonPass);
}
UnitShikakeTakasa5ButtonScaleUp::UnitShikakeTakasa5ButtonScaleUp() : PuzzleUnit(kShape) {
    m_Kaito.assign(kColumns5, 0);
    m_ScaleValue = 1.1f;
}

std::vector<std::vector<engine::Object*>> UnitShikakeTakasa5ButtonScaleUp::FindGroups(units::PuzzleUnit&) {
    std::vector<std::vector<engine::Object*>> out;
    for (int column = 1; column <= kColumns5; ++column) {
        auto& marks = out.emplace_back();
        // kColumns5 doubles as the number of marks per column, matching levels that run from 0 to
        // 5.
        for (int mark = 1; mark <= kColumns5; ++mark) {
            const std::string path = "GrpMemori/Image" + std::to_string(column) + "_" + std::to_string(mark);
            engine::Object* o = object()->Find(path);
            if (!o) world().log().Error(me() + ": no gauge mark \"" + path + "\"");
            // A mark that is not found is stored as null rather than skipped. If Image2_3 is
            // absent, out[1][2] is null and Image2_4 still lands at out[1][3].
            marks.push_back(o);
        }
    }
    return out;
}

void UnitShikakeTakasaObj4::Describe(engine::TypeBuilder<UnitShikakeTakasaObj4>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 4);
    NumberedFields(t, "m_Obj", "Pass", &UnitShikakeTakasaObj4::m_ObjPass);
}
UnitShikakeTakasaObj4::UnitShikakeTakasaObj4() : PuzzleUnit(kShape) {
    m_Kaito.assign(4, 0);
    for (auto& paths : m_ObjPass) paths.assign(4, "");
}

void UnitShikakeTakasaObj5::Describe(engine::TypeBuilder<UnitShikakeTakasaObj5>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, kColumns5);
    t.Field("m_ObjPass", &UnitShikakeTakasaObj5::m_ObjPass);
}
UnitShikakeTakasaObj5::UnitShikakeTakasaObj5() : PuzzleUnit(kShape) {
    m_Kaito.assign(kColumns5, 0);
    m_ObjPass.assign(kColumns5, "");
    m_Table.assign(kColumns5, 0.0f);
}

void UnitShikakeSoroban5x3::Describe(engine::TypeBuilder<UnitShikakeSoroban5x3>& t) {
    DescribeUnit(t);
    BindNumberedTaps(t, "OnButton", 1, 3);
    NumberedFields(t, "m_Obj", "Pass", &UnitShikakeSoroban5x3::m_ObjPass);
}
UnitShikakeSoroban5x3::UnitShikakeSoroban5x3() : PuzzleUnit(kShape) {
    // Three answers match compareCount, which stays 3 from LevelGaugeShape even though kShape
    // raises fixedLength to 15.
    m_Kaito.assign(3, 0);
    for (auto& paths : m_ObjPass) paths.assign(kBeads, "");
    // Sized by bead, not by rod.
    m_KomaMaePos.assign(kBeads, 0.0f);
    m_KomaAtoPos.assign(kBeads, 0.0f);
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeTakasa4)
ESC_REGISTER_COMPONENT(game::UnitShikakeTakasa5)
ESC_REGISTER_COMPONENT(game::UnitShikakeTakasa5ButtonScaleUp)
ESC_REGISTER_COMPONENT(game::UnitShikakeTakasaObj4)
ESC_REGISTER_COMPONENT(game::UnitShikakeTakasaObj5)
ESC_REGISTER_COMPONENT(game::UnitShikakeSoroban5x3)
