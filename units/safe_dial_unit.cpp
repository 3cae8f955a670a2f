#include "units/safe_dial_unit.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace {
constexpr const char* kTurnTaps[] = {"OnLeftButton", "OnRightButton"};
constexpr const char* kCleared = "CLEAR";
constexpr std::size_t kLoggedSlots = 6;
}  // namespace

void UnitShikakeKinkoDial::Describe(engine::TypeBuilder<UnitShikakeKinkoDial>& t) {
    DescribeUnit(t);
    // Control 0 turns left, control 1 right.
    BindNamedTaps(t, kTurnTaps, 2);
    t.Field("m_DialPass", &UnitShikakeKinkoDial::m_DialPass);
    t.Field("m_Kaito", &UnitShikakeKinkoDial::m_KaitoStops);
    t.Field("m_Memori", &UnitShikakeKinkoDial::m_Memori);
    t.Field<units::DialAngle>("Type", &UnitShikakeKinkoDial::Type);
}

UnitShikakeKinkoDial::UnitShikakeKinkoDial()
    : PuzzleUnit(kShape), m_KaitoStops{"R0", "R0", "L0", "L0"}, m_Memori{"1", "2", "3", "4", "5", "6", "7", "8"} {
    for (int i = 0; i < 8; ++i) m_Table.push_back(-45.0f * static_cast<float>(i));
    m_HintNo = {0};
}

void UnitShikakeKinkoDial::OnCreate() {
    // The engine sizes its input, guide dots and check by its int answer: the stops' codes.
    m_Kaito.clear();
    for (const std::string& stop : m_KaitoStops) {
        const auto first = std::find(m_KaitoStops.begin(), m_KaitoStops.end(), stop);
        m_Kaito.push_back(stop == "0" ? 0 : 1 + static_cast<int>(first - m_KaitoStops.begin()));
    }
    PuzzleUnit::OnCreate();
}

void UnitShikakeKinkoDial::OnUnitCreated() {
    if (m_Memori.size() < m_Table.size()) {
        world().log().Error(me() + ": " +
                            std::to_string(m_Memori.size()) + " number texts for " + std::to_string(m_Table.size()) +
                            " dial positions; a position without one stops at its letter alone");
    }
    m_DialNumber = 0;
    if (engine::Object* dial = part(0)) dial->SetLocalRotation(glm::quat(1, 0, 0, 0));
    ClearAngo();
}

void UnitShikakeKinkoDial::OnCleared() {
    m_AngoIndex = 0;
    m_SetAngoIndex = 0;
    m_BeforeChar = kCleared;
}

bool UnitShikakeKinkoDial::Filled(std::size_t i) const { return i < m_InputAngoTBL.size() && m_InputAngoTBL[i] != 0; }

std::string UnitShikakeKinkoDial::slot(std::size_t i) const {
    const int code = i < m_InputAngoTBL.size() ? m_InputAngoTBL[i] : 0;
    return code > 0 && static_cast<std::size_t>(code) <= m_KaitoStops.size()
               ? m_KaitoStops[static_cast<std::size_t>(code - 1)]
               : std::string("0");
}

std::string UnitShikakeKinkoDial::MemoriText(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < m_Memori.size()
               ? m_Memori[static_cast<std::size_t>(position)]
               : std::string();
}

void UnitShikakeKinkoDial::ButtonProc(const std::string& _char) { StepProc(_char == "R" ? 1 : 0, 1); }

units::TapEnd UnitShikakeKinkoDial::OwnTap(int buttonNo) {
    const std::string dir = buttonNo == 1 ? "R" : "L";
    // Right after a wipe the first tap sets the direction: it is never a change of it.
    if (m_BeforeChar == kCleared) m_BeforeChar = dir;

    // A dial without angles has the one position 0 and does not move.
    const int positions = static_cast<int>(m_Table.size());
    const float from = EntryAngle(0, m_DialNumber);
    if (positions > 0) m_DialNumber = (m_DialNumber + (dir == "R" ? 1 : positions - 1)) % positions;
    const float to = EntryAngle(0, m_DialNumber);
    const std::string stop = dir + MemoriText(m_DialNumber);

    // With no slots (an empty answer) there is nothing to fill or wipe.
    const std::size_t slots = m_InputAngoTBL.size();
    if (slots > 0 && CheckHint()) {
        if (dir != m_BeforeChar && Filled(m_SetAngoIndex) && m_SetAngoIndex + 1 < slots) ++m_SetAngoIndex;
        if (stop == m_KaitoStops[m_AngoIndex]) {
            m_InputAngoTBL[m_AngoIndex] = m_Kaito[m_AngoIndex];
            if (m_AngoIndex + 1 < slots) ++m_AngoIndex;
        } else if (Filled(m_SetAngoIndex)) {
            ClearAngo();
        }
    }
    m_BeforeChar = dir;

    std::string line = "ango = ";
    for (std::size_t i = 0; i < std::min(slots, kLoggedSlots); ++i) line += (i ? " " : "") + slot(i);
    world().log().Info(line);

    // The dots follow the slots when the turn ends (a wipe has darkened them already).
    StartTurn(part(0), from, to);
    return units::TapEnd::TurnEnd;
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeKinkoDial)
