#pragma once
// The safe dial: one room dial turned a notch left or right per tap, each notch the dial
// turn of the turning-dial units. The player enters a sequence of stops, each a direction
// letter and the number text where the dial stops ("R3", "L7"); a stop that matches the
// next answer entry fills that entry's slot, and going on past a filled slot in the same
// direction wipes every slot. OK compares the slots with the answer; a wrong OK wipes
// them and leaves the dial where it stands. Nothing is kept between entries: the dial
// comes back to position 0 at no rotation.
//
// The slots live in the engine's input table as codes, so its guide dots, answer check and
// failure reset serve as they are: 0 for an empty slot ("0"), else 1 + the index of the
// first answer entry equal to the stop written there.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

// The dial's angles are its table (m_Table, the setting m_KaitenKakudo); the kind turns
// the dial itself.
class UnitShikakeKinkoDial : public units::PuzzleUnit, public units::AngleTable {
    ESC_COMPONENT_TYPE(UnitShikakeKinkoDial)
public:
    static constexpr units::KindShape kShape{
        .controls = {.rootTagField = "m_tagName", .sharedPart = true},
        .feedback = {.kind = units::Feedback::Own},
        .look = {.tableField = "m_KaitenKakudo"},
        .judging = {.answerField = nullptr},  // the answer is a list of stops, m_KaitoStops below
        .options = {.message = true},
    };
    static void Describe(engine::TypeBuilder<UnitShikakeKinkoDial>& t);
    UnitShikakeKinkoDial();

    std::string m_DialPass;
    std::vector<std::string> m_KaitoStops;  // the answer (m_Kaito in files): a stop per slot
    std::vector<std::string> m_Memori;       // the number text of each dial position

    // One notch: "R" turns right, anything else left.
    void ButtonProc(const std::string& _char);

    // Read-back for tests and tools.
    int dialNumber() const { return m_DialNumber; }
    // Slot i as text: "0" when empty, else the stop written there.
    std::string slot(std::size_t i) const;
    const std::string& beforeChar() const { return m_BeforeChar; }

protected:
    std::vector<std::string> PartPaths() const override { return {m_DialPass}; }
    void OnCreate() override;
    void OnUnitCreated() override;
    units::TapEnd OwnTap(int buttonNo) override;
    void OnCleared() override;

private:
    bool Filled(std::size_t i) const;
    std::string MemoriText(int position) const;

    int m_DialNumber = 0;
    std::size_t m_AngoIndex = 0;     // the answer entry the next matching stop fills
    std::size_t m_SetAngoIndex = 0;  // the slot in progress
    std::string m_BeforeChar = "CLEAR";
};

}  // namespace game
