/*
 * Finds what a puzzle unit draws on, checks the look's tables against the input and shows an
 * entry's value as text, picture, rotation, position or visibility. FindLook has to come first,
 * since drawing indexes the elements or groups it stores; CheckLook may then shorten a table
 * before DrawEntry reads it. A missing element or object is skipped while drawing, and table reads
 * are checked against the table's size. The animate flag separates a tap's tween from placing a
 * thing at once; the UI looks and the marks ignore it.
 */
#include "units/unit_looks.h"

#include <type_traits>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "units/puzzle_unit.h"

namespace game::units {

namespace {
constexpr float kSlideSeconds = 0.2f;

// A kept value has a fixed width, so a table with more steps than the width can write
// would be read back wrong: the steps past it are refused.
template <class V>
void TrimToKeptWidth(PuzzleUnit& unit, V& table) {
    // Without a key the unit's input is not kept, so the digit width sets no limit on its table.
    if (unit.m_PassKey.empty() || unit.shape().input.cycleLength != 0) return;
    std::size_t most = 1;
    // A width of 2 gives 10 * 10 = 100 steps, values 0 to 99; value 100 would need a third digit,
    // and EncodePass would clamp it.
    for (int i = 0; i < unit.shape().input.passWidth; ++i) most *= 10;
    if (table.size() <= most) return;
    unit.world().log().Error(unit.me() + ": a table of " + std::to_string(table.size()) +
                             " steps is longer than its kept input holds; only the first " + std::to_string(most) +
                             " are used");
    table.resize(most);
}

}  // namespace

// Entry 0 is looked up at the path ending in "1". A missing element is logged but still stored as
// an empty reference, because dropping it would shift the later elements onto the wrong entries.
template <class W, class Base>
void UiLook<W, Base>::FindLook(PuzzleUnit& unit) {
    const char* what = std::is_same_v<W, engine::Text> ? "text" : "image";
    elements_.clear();
    for (std::size_t i = 1; i <= unit.input().size(); ++i) {
        const std::string path = unit.shape().look.path + std::to_string(i);
        engine::Object* o = unit.object()->Find(path);
        W* element = o ? o->GetComponent<W>() : nullptr;
        if (!element) unit.world().log().Error(unit.me() + ": no " + what + " at \"" + path + "\"");
        elements_.emplace_back(element);
    }
}
// The body of FindLook is in this source file, so a UiLook with another element or base type needs
// its own line here to link.
template class UiLook<engine::Text>;
template class UiLook<engine::Image>;
template class UiLook<engine::Image, AngleTable>;

// A value outside the table reads as angle 0, which also covers an empty table.
float AngleTable::EntryAngle(std::size_t, int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < m_Table.size() ? m_Table[static_cast<std::size_t>(value)]
                                                                          : 0.0f;
}

void AngleTable::CheckLook(PuzzleUnit& unit) { TrimToKeptWidth(unit, m_Table); }

void TextLook::DrawEntry(PuzzleUnit&, std::size_t entry, int value, bool) {
    if (engine::Text* text = Element(entry)) text->SetText(EntryText(entry, value));
}

void SpriteLook::CheckLook(PuzzleUnit& unit) { TrimToKeptWidth(unit, m_SpriteList); }

std::string SpriteLook::EntrySprite(std::size_t, int value) const {
    return value >= 0 && static_cast<std::size_t>(value) < m_SpriteList.size()
               ? m_SpriteList[static_cast<std::size_t>(value)]
               : std::string();
}

void SpriteLook::DrawEntry(PuzzleUnit&, std::size_t entry, int value, bool) {
    if (engine::Image* image = Element(entry)) image->SetSprite(EntrySprite(entry, value));
}

void RotationLook::DrawEntry(PuzzleUnit&, std::size_t entry, int value, bool) {
    if (engine::Image* image = Element(entry)) {
        // The Euler angles are set whole, not added to: drawing the same value twice gives the
        // same pose, and any X or Y tilt is lost.
        image->object()->SetLocalEulerAngles({0.0f, 0.0f, EntryAngle(entry, value)});
    }
}

void DialLook::DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) {
    // With animate set nothing is posed, since placing the part here would put it at its end angle
    // beside the feedback's own turn.
    if (!animate) DialTurn::Pose(unit.part(static_cast<int>(entry)), unit.Type, EntryAngle(entry, value));
}

void SlideLook::CheckLook(PuzzleUnit& unit) {
    // The base check runs first because it may trim the table, and the comparison below must count
    // the positions that remain. Entry 0 stands for the others, so an empty input is not asked for
    // its cycle length.
    AngleTable::CheckLook(unit);
    if (!unit.input().empty() && m_Table.size() < static_cast<std::size_t>(unit.CycleLength(0))) {
        unit.world().log().Error(unit.me() + ": " + std::to_string(m_Table.size()) + " positions for " +
                                 std::to_string(unit.CycleLength(0)) +
                                 " levels; at a level without one the object stays where it is");
    }
}

void SlideLook::DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) {
    engine::Object* p = unit.part(static_cast<int>(entry));
    if (!p || value < 0 || static_cast<std::size_t>(value) >= m_Table.size()) return;
    glm::vec3 at = p->localPosition();
    const int axis = static_cast<int>(m_IdoHoko);
    // One coordinate is replaced and the other two stay: on axis y with the table {0, 0.5, 1},
    // value 2 sets local Y to 1. An axis number outside 0 to 2 falls back to X.
    at[static_cast<glm::length_t>(axis >= 0 && axis <= 2 ? axis : 0)] = m_Table[static_cast<std::size_t>(value)];
    if (animate) {
        unit.world().tweens().LocalMove(p, at, kSlideSeconds);
    } else {
        p->SetLocalPosition(at);
    }
}

void GroupLook::FindLook(PuzzleUnit& unit) {
    groups_.clear();
    // The raw pointers are stored as references in the same order, so an object's index in its
    // group stays the number that drawing computes from the value.
    for (const auto& group : FindGroups(unit)) groups_.emplace_back(group.begin(), group.end());
}

std::vector<std::vector<engine::Object*>> GroupLook::GroupsAt(PuzzleUnit& unit,
                                                              const std::vector<std::vector<std::string>>& paths) {
    std::vector<std::vector<engine::Object*>> out;
    for (const auto& group : paths) {
        auto& objects = out.emplace_back();
        for (const std::string& path : group) objects.push_back(unit.FindUnderRoot(path, "object"));
    }
    return out;
}

void MarksLook::DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool) {
    const auto* group = Group(entry);
    if (!group) return;
    const bool gauge = unit.shape().look.kind == Look::Gauge;
    for (std::size_t i = 0; i < group->size(); ++i) {
        const auto n = static_cast<int>(i);
        // For value 3 in a group of five, a gauge shows objects 0, 1 and 2, while the other kind
        // shows object 2 alone. Value 0 hides the whole group in both.
        if (engine::Object* o = (*group)[i].get()) o->SetActive(gauge ? n < value : n == value - 1);
    }
}

void BeadsLook::CheckLook(PuzzleUnit& unit) {
    // The first rod's bead count stands for the others, as the two position tables are shared by
    // the rods.
    const std::size_t beads = FirstGroupSize();
    if (m_KomaMaePos.size() < beads || m_KomaAtoPos.size() < beads) {
        unit.world().log().Error(unit.me() + ": bead positions for fewer than " + std::to_string(beads) +
                                 " beads; a bead without one stays where it is");
    }
}

void BeadsLook::DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) {
    const auto* group = Group(entry);
    if (!group) return;
    auto& tweens = unit.world().tweens();
    // Returns an active tween when there is a movement to wait for. A missing bead, a bead without
    // a coordinate and one placed at once give an empty tween, which the sequence below leaves
    // out.
    auto move = [&](std::size_t bead, const std::vector<float>& table) -> engine::Tween {
        engine::Object* o = bead < group->size() ? (*group)[bead].get() : nullptr;
        if (!o || bead >= table.size()) return {};
        if (!animate) {
            glm::vec3 at = o->localPosition();
            at.y = table[bead];
            o->SetLocalPosition(at);
            return {};
        }
        return tweens.LocalMoveY(o, table[bead], m_MoveTime);
    };
    if (value > 0) {
        // Value 3 sends bead 2 to m_KomaAtoPos[2]; the rod's other beads are left where they
        // stand.
        move(static_cast<std::size_t>(value - 1), m_KomaAtoPos);
        return;
    }
    // Back to rest: the rod's beads move as one.
    engine::Sequence all = tweens.CreateSequence();
    bool first = true;
    for (std::size_t bead = 0; bead < group->size(); ++bead) {
        engine::Tween t = move(bead, m_KomaMaePos);
        if (!t.IsActive()) continue;
        // The flag follows the tweens, not the bead number: if bead 0 has none, bead 1 opens the
        // sequence and the later ones join it.
        if (first) {
            all.Append(t);
        } else {
            all.Join(t);
        }
        first = false;
    }
}

}  // namespace game::units
