#pragma once
// The looks of a puzzle unit: how each input entry shows besides its guide dots. A look
// is a small class that a kind's family inherits next to PuzzleUnit; it owns its
// settings (tables, pictures, axes), finds what it draws on when the unit is created,
// checks its tables against the input, and draws an entry. The unit finds its look by
// itself; a kind without one draws nothing.
//
//   class DialUnit : public units::PuzzleUnit, public units::DialLook { ... };
//
// Lamps, painted from the input on the parts' mesh renderers, are a look of their own
// kind (LampColours): a family that lights its parts inherits one.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "units/unit_shape.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace game::units {

class PuzzleUnit;

// The axis of SlideLook (the setting "IdoHoko").
enum class IdoHoko { x = 0, y = 1, z = 2 };
ESC_ENUM_NAMES(IdoHoko, {"x", IdoHoko::x}, {"y", IdoHoko::y}, {"z", IdoHoko::z})

class UnitLook {
public:
    virtual ~UnitLook() = default;
    // At creation, after the parts and the input are made: what the look draws on.
    virtual void FindLook(PuzzleUnit&) {}
    // Then, before a kept input is read: tables that do not fit the input.
    virtual void CheckLook(PuzzleUnit&) {}
    // The steps of an entry's cycle that the look's table gives; 0: it has no table.
    virtual int Steps(std::size_t) const { return 0; }
    // Entry drawn at value; `animate` when a tap changed it.
    virtual void DrawEntry(PuzzleUnit&, std::size_t, int, bool) {}
    // UI looks show the whole input after every change; room looks change where it did.
    virtual bool DrawsEveryEntry() const { return false; }
    virtual std::string EntryText(std::size_t, int value) const { return std::to_string(value); }
    virtual float EntryAngle(std::size_t, int) const { return 0.0f; }
};

// A table of angles or coordinates, one per step, named by the shape's tableField.
class AngleTable : public UnitLook {
public:
    std::vector<float> m_Table;

    int Steps(std::size_t) const override { return static_cast<int>(m_Table.size()); }
    float EntryAngle(std::size_t, int value) const override;
    void CheckLook(PuzzleUnit& unit) override;

    template <class T>
    static void DescribeLook(engine::TypeBuilder<T>& t, const LookShape& s) {
        if (s.tableField) t.template Field<std::vector<float>>(s.tableField, &T::m_Table);
    }
};

// One UI element W per entry, at the shape's path followed by the entry's number from 1;
// the whole input shows after every change.
template <class W, class Base = UnitLook>
class UiLook : public Base {
public:
    void FindLook(PuzzleUnit& unit) override;
    bool DrawsEveryEntry() const override { return true; }

protected:
    W* Element(std::size_t entry) const { return entry < elements_.size() ? elements_[entry].get() : nullptr; }

private:
    std::vector<engine::Ref<W>> elements_;
};

class TextLook : public UiLook<engine::Text> {
public:
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;
};

class SpriteLook : public UiLook<engine::Image> {
public:
    std::vector<std::string> m_SpriteList;

    void CheckLook(PuzzleUnit& unit) override;
    int Steps(std::size_t) const override { return static_cast<int>(m_SpriteList.size()); }
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;
    // The picture an entry shows at a value; the default reads m_SpriteList.
    virtual std::string EntrySprite(std::size_t entry, int value) const;

    template <class T>
    static void DescribeLook(engine::TypeBuilder<T>& t, const LookShape& s) {
        if (s.spriteField) t.template Field<std::vector<std::string>>(s.spriteField, &T::m_SpriteList);
    }
};

// UI images turned to local Euler (0, 0, angle).
class RotationLook : public UiLook<engine::Image, AngleTable> {
public:
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;
};

// The entry's part at its angle about the unit's Type axis. A tap's turn there is the
// dial feedback's; the look only poses.
class DialLook : public AngleTable {
public:
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;
};

// The entry's part on the IdoHoko axis at the table's coordinate, moved there in 0.2 s by a tap.
class SlideLook : public AngleTable {
public:
    IdoHoko m_IdoHoko = IdoHoko::x;

    void CheckLook(PuzzleUnit& unit) override;
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;

    template <class T>
    static void DescribeLook(engine::TypeBuilder<T>& t, const LookShape& s) {
        AngleTable::DescribeLook(t, s);
        t.template Field<IdoHoko>("IdoHoko", &T::m_IdoHoko);
    }
};

// Per-entry groups of objects, in entry order, that the kind names (FindGroups).
class GroupLook : public UnitLook {
public:
    void FindLook(PuzzleUnit& unit) override;

protected:
    virtual std::vector<std::vector<engine::Object*>> FindGroups(PuzzleUnit& unit) = 0;
    // Groups named by paths, each found as the unit finds its parts.
    static std::vector<std::vector<engine::Object*>> GroupsAt(PuzzleUnit& unit,
                                                              const std::vector<std::vector<std::string>>& paths);
    const std::vector<engine::Ref<engine::Object>>* Group(std::size_t entry) const {
        return entry < groups_.size() ? &groups_[entry] : nullptr;
    }
    std::size_t FirstGroupSize() const { return groups_.empty() ? 0 : groups_.front().size(); }

private:
    std::vector<std::vector<engine::Ref<engine::Object>>> groups_;
};

// Gauge marks (the first `value` shown) or one object of several (object value-1 shown).
class MarksLook : public GroupLook {
public:
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;
};

// Abacus beads: value v counts bead v-1; 0 sends the rod's beads back together.
class BeadsLook : public GroupLook {
public:
    std::vector<float> m_KomaMaePos;  // each bead's local Y at rest
    std::vector<float> m_KomaAtoPos;  // each bead's local Y when counted
    float m_MoveTime = 0.2f;

    void CheckLook(PuzzleUnit& unit) override;
    void DrawEntry(PuzzleUnit& unit, std::size_t entry, int value, bool animate) override;

    template <class T>
    static void DescribeLook(engine::TypeBuilder<T>& t, const LookShape&) {
        t.template Field<std::vector<float>>("m_KomaMaePos", &T::m_KomaMaePos);
        t.template Field<std::vector<float>>("m_KomaAtoPos", &T::m_KomaAtoPos);
        t.template Field<float>("m_MoveTime", &T::m_MoveTime);
    }
};

// The colour of a lamp part for its entry's value; false: the lamp keeps its colour.
class LampColours {
public:
    virtual ~LampColours() = default;
    virtual bool LampColour(int value, engine::Color32& out) const = 0;
    // The colours a palette has to cycle through; 0 for lamps that only go on and off.
    virtual int Colours() const { return 0; }
};

// Lamps in one of two colours: on when the value is not 0.
class OnOffLamps : public LampColours {
public:
    engine::Color32 m_OffColor{0, 0, 0, 0};
    engine::Color32 m_OnColor{0, 0, 0, 0};

    bool LampColour(int value, engine::Color32& out) const override {
        out = value != 0 ? m_OnColor : m_OffColor;
        return true;
    }

    template <class T>
    static void DescribeLamps(engine::TypeBuilder<T>& t, const LookShape& s) {
        t.template Field<engine::Color32>(s.offColorField, &T::m_OffColor);
        t.template Field<engine::Color32>(s.onColorField, &T::m_OnColor);
    }
};

}  // namespace game::units
