#pragma once
// Rearrangement units: a row of room objects put in order by lifting one and exchanging
// it with another. A slot's button lifts the object standing there; the same button sets
// it down again; another slot's button lifts that slot's object higher, exchanges the
// two objects' X and Z and sets both down, and the two keep their new places. OK
// compares, slot by slot, which object stands there with the answer (object numbers from
// 0); a wrong OK moves nothing.
//
// The order table is made anew at every entry of the screen while the objects keep
// their places in the room, so it is read from where they stand: the slots run along
// the row's direction m_RowAxis (local, default +X), slot 1 holding the object nearest
// its start. A row laid out the other way gives m_RowAxis (-1, 0, 0). Read that way the
// table names every object once, whatever the earlier visits exchanged.
//
// Both kinds put their objects back to their rest places when the screen is left, so an
// object left lifted comes down. Configurations of the shared puzzle unit engine.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace rearrangement {
inline constexpr int PICK_UP_NASHI = 9;

constexpr units::KindShape Shape(int objects, const char* okLog) {
    return {
        .feedback = {.kind = units::Feedback::Own},
        .input = {.fixedLength = objects, .guideDots = false},
        .judging = {.rule = units::AnswerRule::FixedCount,
                    .compareCount = objects,
                    .clearOnFailure = false,
                    .hintList = false,
                    .okLog = {.prefix = okLog}},
    };
}
}  // namespace rearrangement

class RearrangementUnit : public units::PuzzleUnit {
public:
    float m_PickUpMoveValue = 0.05f;
    glm::vec3 m_RowAxis{1.0f, 0.0f, 0.0f};

    // Read-back: the order table (object number per slot) and the lifted object.
    const std::vector<int>& order() const { return input(); }
    int pickUpObjNo() const { return m_PickUpObjNo; }

    void SetPosBK();

protected:
    RearrangementUnit(const units::KindShape& shape, const char* leftMessage);
    void OnUnitCreated() override;
    void OnEnable() override;
    void OnDestroyed() override;
    units::TapEnd OwnTap(int buttonNo) override;

    template <class T>
    static void DescribeKind(engine::TypeBuilder<T>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
        BindNumberedPaths(t, "m_NarabikaeObj", "Pass", T::kShape.input.fixedLength);
        t.template Field<float>("m_PickUpMoveValue", &T::m_PickUpMoveValue);
        t.template Field<glm::vec3>("m_RowAxis", &T::m_RowAxis);
    }

private:
    units::TapEnd ChangeObjectPosition(int slot);
    void MoveDownProc(int slot, int liftedNo);
    void ChangeShikakePass(int slot, int liftedNo);
    engine::Object* Obj(int objectNo) const { return part(objectNo); }

    int m_PickUpObjNo = rearrangement::PICK_UP_NASHI;
    std::vector<glm::vec3> m_PosBK;
    const char* leftMessage_;
};

class UnitShikakeNarabikae4 : public RearrangementUnit {
    ESC_COMPONENT_TYPE(UnitShikakeNarabikae4)
public:
    static constexpr units::KindShape kShape = rearrangement::Shape(4, "pass = ");
    static void Describe(engine::TypeBuilder<UnitShikakeNarabikae4>& t) { DescribeKind(t); }
    UnitShikakeNarabikae4() : RearrangementUnit(kShape, nullptr) {}
};

// Also tells the room "SetPosShikakeBook" once per object when its screen is left.
class UnitShikakeNarabikae5 : public RearrangementUnit {
    ESC_COMPONENT_TYPE(UnitShikakeNarabikae5)
public:
    static constexpr units::KindShape kShape = rearrangement::Shape(5, nullptr);
    static void Describe(engine::TypeBuilder<UnitShikakeNarabikae5>& t) { DescribeKind(t); }
    UnitShikakeNarabikae5() : RearrangementUnit(kShape, "SetPosShikakeBook") {}
};

}  // namespace game
