/*
 * Lets the player reorder a row of objects by lifting one and tapping another to exchange their
 * places. The input table maps each slot of the row to an object's number, so a tap names a slot
 * and the table tells which object stands there. A first tap lifts an object; tapping it again
 * lowers it, while tapping another runs an exchange as a chain of tweens, each stage started by
 * the one before. The table changes only after the last stage, and the tap stays open until then.
 * Rest positions are saved whenever the row settles and put back when the unit is destroyed.
 */
#include "units/rearrangement_units.h"

#include <algorithm>
#include <numeric>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {

namespace {
// Length of one stage. Lifting or lowering takes one; an exchange takes three (raise, cross,
// lower), about 0.6 seconds.
constexpr float kStageSeconds = 0.2f;
}  // namespace

// A null leftMessage means the room is told nothing when the unit is destroyed.
RearrangementUnit::RearrangementUnit(const units::KindShape& shape, const char* leftMessage)
    : PuzzleUnit(shape), leftMessage_(leftMessage) {
    const auto n = static_cast<std::size_t>(shape.input.fixedLength);
    m_Kaito.assign(n, 0);
    m_PartPass.assign(n, "");
}

// Replaces whatever the input table held with the order in which the objects really stand. If
// objects 0, 1 and 2 lie at 3.0, 1.0 and 2.0 along the axis, the table becomes {1, 2, 0}: slot 0
// holds object 1.
void RearrangementUnit::OnUnitCreated() {
    SetPosBK();
    // Slot order along the row: the objects sorted by where they stand on m_RowAxis
    // (ties keep object order), so each slot names one object and each object one slot.
    std::vector<float> along(m_ButtonObj.size(), 0.0f);
    // A missing object keeps 0.0 as its place along the row, so it still takes a slot.
    for (std::size_t i = 0; i < along.size(); ++i) {
        if (engine::Object* o = m_ButtonObj[i].get()) along[i] = glm::dot(o->localPosition(), m_RowAxis);
    }
    std::vector<int> order(m_ButtonObj.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&along](int a, int b) {
        return along[static_cast<std::size_t>(a)] < along[static_cast<std::size_t>(b)];
    });
    for (std::size_t s = 0; s < m_InputAngoTBL.size() && s < order.size(); ++s) m_InputAngoTBL[s] = order[s];
}

void RearrangementUnit::OnEnable() { m_PickUpObjNo = rearrangement::PICK_UP_NASHI; }

// Call it only with the objects down: a position saved while one is lifted would become its rest
// place, and OnDestroyed would put it back in the air.
void RearrangementUnit::SetPosBK() {
    m_PosBK.assign(m_ButtonObj.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i < m_ButtonObj.size(); ++i) {
        if (engine::Object* o = m_ButtonObj[i].get()) m_PosBK[i] = o->localPosition();
    }
}

void RearrangementUnit::OnDestroyed() {
    PuzzleUnit::OnDestroyed();
    // Back to the rest places: an object left lifted comes down, exchanged places stay.
    for (std::size_t i = 0; i < m_ButtonObj.size() && i < m_PosBK.size(); ++i) {
        if (engine::Object* o = m_ButtonObj[i].get()) o->SetLocalPosition(m_PosBK[i]);
    }
    if (!leftMessage_) return;
    // The room may answer it; none of the shipped rooms does, which is not an error.
    if (engine::Object* room = FindWithTag("RoomController")) {
        // Sent once per part, so a row of four sends it four times.
        for (std::size_t i = 0; i < m_ButtonObj.size(); ++i) {
            room->SendMessage(leftMessage_, {}, engine::Receiver::Optional);
        }
    }
}

units::TapEnd RearrangementUnit::OwnTap(int slot) {
    const auto s = static_cast<std::size_t>(slot);
    // After an exchange slot and object numbers differ, so the object is always looked up through
    // the table.
    const int o = s < m_InputAngoTBL.size() ? m_InputAngoTBL[s] : -1;
    engine::Object* tapped = Obj(o);
    if (!tapped) return units::TapEnd::AtOnce;
    auto& tweens = world().tweens();
    // The unit may be gone before a tween completes, so the callbacks hold a reference and test it
    // instead of capturing this.
    engine::Ref<RearrangementUnit> self(this);
    const float y = tapped->localPosition().y;
    if (m_PickUpObjNo == rearrangement::PICK_UP_NASHI) {
        m_PickUpObjNo = o;
        tweens.LocalMoveY(tapped, y + m_PickUpMoveValue, kStageSeconds).OnComplete([self] {
            if (RearrangementUnit* u = self.get()) u->EndTap();
        });
    } else if (o == m_PickUpObjNo) {
        tweens.LocalMoveY(tapped, y - m_PickUpMoveValue, kStageSeconds).OnComplete([self] {
            if (RearrangementUnit* u = self.get()) {
                // The marker is cleared only once the object has landed, just before the tap ends.
                u->m_PickUpObjNo = rearrangement::PICK_UP_NASHI;
                u->EndTap();
            }
        });
    } else {
        return ChangeObjectPosition(slot);
    }
    return units::TapEnd::ByKind;
}

units::TapEnd RearrangementUnit::ChangeObjectPosition(int slot) {
    // The exchange carries the lifted object's number through its stages: the marker may
    // be reset on the way (the unit enabled again after a close-up), and the table must
    // still exchange the object that moved.
    const int liftedNo = m_PickUpObjNo;
    engine::Object* tapped = Obj(m_InputAngoTBL[static_cast<std::size_t>(slot)]);
    engine::Object* lifted = Obj(liftedNo);
    if (!lifted) return units::TapEnd::AtOnce;
    auto& tweens = world().tweens();
    engine::Ref<RearrangementUnit> self(this);
    engine::Ref<engine::Object> tappedRef(tapped), liftedRef(lifted);
    // Above the lifted object first, then both move at once, keeping their heights.
    tweens.LocalMoveY(tapped, tapped->localPosition().y + 2.0f * m_PickUpMoveValue, kStageSeconds)
        .OnComplete([self, slot, liftedNo, tappedRef, liftedRef] {
            RearrangementUnit* u = self.get();
            engine::Object* t = tappedRef.get();
            engine::Object* l = liftedRef.get();
            if (!u) return;
            // The chain stops here, so the tap must be ended or the unit would stay busy.
            if (!t || !l) {
                u->EndTap();
                return;
            }
            // x and z are exchanged while each object keeps its own y. With a lift of 1, a lifted
            // object at (0, 1, 0) and a tapped one at (3, 2, 0) go to (3, 1, 0) and (0, 2, 0),
            // passing at different heights.
            const glm::vec3 pickUpObjToPos(t->localPosition().x, l->localPosition().y, t->localPosition().z);
            const glm::vec3 tapObjToPos(l->localPosition().x, t->localPosition().y, l->localPosition().z);
            auto& tw = u->world().tweens();
            tw.LocalMove(l, pickUpObjToPos, kStageSeconds).OnComplete([self, slot, liftedNo] {
                if (RearrangementUnit* v = self.get()) v->MoveDownProc(slot, liftedNo);
            });
            tw.LocalMove(t, tapObjToPos, kStageSeconds);
        });
    return units::TapEnd::ByKind;
}

// Takes back exactly what each object was raised by: two lifts for the tapped one, one for the
// lifted one. The table is not exchanged yet, so slot still names the tapped object.
void RearrangementUnit::MoveDownProc(int slot, int liftedNo) {
    engine::Object* tapped = Obj(m_InputAngoTBL[static_cast<std::size_t>(slot)]);
    engine::Object* lifted = Obj(liftedNo);
    if (!tapped || !lifted) {
        EndTap();
        return;
    }
    auto& tweens = world().tweens();
    engine::Ref<RearrangementUnit> self(this);
    tweens.LocalMoveY(tapped, tapped->localPosition().y - 2.0f * m_PickUpMoveValue, kStageSeconds);
    tweens.LocalMoveY(lifted, lifted->localPosition().y - m_PickUpMoveValue, kStageSeconds)
        .OnComplete([self, slot, liftedNo] {
            if (RearrangementUnit* u = self.get()) u->ChangeShikakePass(slot, liftedNo);
        });
}

// Finds the slot that holds the lifted object and swaps it with the tapped slot. With table {1, 2,
// 0}, lifted object 1 and slot 2, the result is {0, 2, 1}.
void RearrangementUnit::ChangeShikakePass(int slot, int liftedNo) {
    std::vector<int>& table = m_InputAngoTBL;
    auto held = std::find(table.begin(), table.end(), liftedNo);
    const std::size_t from = held == table.end() ? 0 : static_cast<std::size_t>(held - table.begin());
    std::swap(table[from], table[static_cast<std::size_t>(slot)]);
    m_PickUpObjNo = rearrangement::PICK_UP_NASHI;
    // The new places become the rest places, so OnDestroyed keeps the exchange. InputChanged comes
    // after the swap because it stores and redraws the table as it stands.
    SetPosBK();
    InputChanged();
    EndTap();
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeNarabikae4)
ESC_REGISTER_COMPONENT(game::UnitShikakeNarabikae5)
