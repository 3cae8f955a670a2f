/*
 * Keeps a board as two values, the table m_InputAngoTBL (cell to piece number, 0 for free) and the
 * selected piece m_SelectPartsNo. OnUnitCreated rebuilds the table from where the pieces lie, then
 * OwnTap reads the tapped cell and hands over to one of five handlers. The handlers change table
 * and selection at once and merely start the motions, so a tap during a motion already meets the
 * final state. SetParts and ChangeParts can complete the board and end in TryUnlock. OnDestroyed
 * resets the depths but leaves X and Y, from which the next entry reads the board.
 */
#include "units/picture_board_units.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/application_controller.h"
#include "core/const.h"
#include "core/screen_controller.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {

namespace {
using picture_board::kCells;
using picture_board::PARTS_NASHI;

constexpr float kSelectSeconds = 0.3f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kDepthSeconds = 0.1f;
// Columns stand about 0.3525 apart and rows about 0.2775, so the row spacing sets kCellReach. If
// the rows change, kCellReach has to change with them.
constexpr float kColumnX[] = {-0.53503f, -0.18254f, 0.16994f, 0.52242f};
constexpr float kRowY[] = {0.24826f, -0.02921f, -0.30669f};
// A piece lies in a cell when it is within half the smaller cell spacing of its centre.
constexpr float kCellReach = 0.5f * 0.27747f;

// Cells are numbered row by row: row 1, column 2 gives 1 * 4 + 2 = cell 6 at (0.16994, -0.02921),
// at the neutral depth.
std::array<glm::vec3, kCells> MakeCells() {
    std::array<glm::vec3, kCells> cells{};
    for (int r = 0; r < picture_board::kRows; ++r) {
        for (int c = 0; c < picture_board::kColumns; ++c) {
            cells[static_cast<std::size_t>(r * picture_board::kColumns + c)] =
                glm::vec3(kColumnX[c], kRowY[r], UnitShikakePicturePuzzle3x4::m_NeutralPosZ);
        }
    }
    return cells;
}

// The tap operations in cell order: row 1 to 3, column a to d.
constexpr const char* kCellTaps[] = {"OnButton1a", "OnButton1b", "OnButton1c", "OnButton1d",
                                     "OnButton2a", "OnButton2b", "OnButton2c", "OnButton2d",
                                     "OnButton3a", "OnButton3b", "OnButton3c", "OnButton3d"};
}  // namespace

const std::array<glm::vec3, kCells> UnitShikakePicturePuzzle3x4::m_PartsPos = MakeCells();

void UnitShikakePicturePuzzle3x4::Describe(engine::TypeBuilder<UnitShikakePicturePuzzle3x4>& t) {
    DescribeUnit(t);
    // The place of a name in kCellTaps is the cell OwnTap works on, so OnButton2c, entry 6, stands
    // for cell 6.
    BindNamedTaps(t, kCellTaps, kCells);
    t.Field("m_PicturePath", &UnitShikakePicturePuzzle3x4::m_PicturePath);
    t.Field("m_SetPartsNo", &UnitShikakePicturePuzzle3x4::m_SetPartsNo);
    t.Field("m_SetItemNo", &UnitShikakePicturePuzzle3x4::m_SetItemNo);
    t.Field("m_SetItemEventNo", &UnitShikakePicturePuzzle3x4::m_SetItemEventNo);
}

UnitShikakePicturePuzzle3x4::UnitShikakePicturePuzzle3x4() : PuzzleUnit(kShape) {
    // Complete when cell i holds piece i + 1.
    m_Kaito.resize(kCells);
    std::iota(m_Kaito.begin(), m_Kaito.end(), 1);
    m_PicturePath.assign(kCells, "");
}

// A bad piece or item number is logged and the board is still built. ItemPieceSelected repeats
// both range checks and then keeps the item from being set.
void UnitShikakePicturePuzzle3x4::OnUnitCreated() {
    const std::string me = this->me();
    if (m_SetPartsNo < 1 || m_SetPartsNo > kCells) {
        world().log().Error(me + ": item piece " + std::to_string(m_SetPartsNo) +
                            " is no piece number (1 to 12); the item cannot be set");
    }
    if (m_SetItemNo < 0 || m_SetItemNo >= Const::ITEM_COUNT) {
        world().log().Error(me + ": item " + std::to_string(m_SetItemNo) + " is no item number");
    }
    const bool itemPlaced = EventIsSet(m_SetItemEventNo);
    std::fill(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), PARTS_NASHI);
    for (int piece = 1; piece <= kCells; ++piece) {
        engine::Object* p = Piece(piece);
        // Until its event is set the item piece is left out, so no cell is marked as holding it. A
        // piece whose object is not found is left out too.
        if (!p || (piece == m_SetPartsNo && !itemPlaced)) continue;
        // Depth is dropped, so a piece that stands forward is still matched to its cell.
        const glm::vec2 at(p->localPosition());
        std::size_t best = 0;
        float bestDistance = INFINITY;
        for (std::size_t c = 0; c < m_PartsPos.size(); ++c) {
            const float d = glm::length(at - glm::vec2(m_PartsPos[c]));
            if (d < bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        // A piece at (0.17, -0.03) is about 0.0008 from cell 6 and is taken there. If two pieces
        // share a nearest cell, the lower number keeps it, because pieces are read in ascending
        // order.
        if (bestDistance > kCellReach || m_InputAngoTBL[best] != PARTS_NASHI) {
            world().log().Error(me + ": piece " + std::to_string(piece) + " lies in no free cell of the board");
            continue;
        }
        m_InputAngoTBL[best] = piece;
    }
}

// Brings selected or half-exchanged pieces back to the neutral depth. X and Y must stay as they
// are, since OnUnitCreated finds the cells by them.
void UnitShikakePicturePuzzle3x4::OnDestroyed() {
    PuzzleUnit::OnDestroyed();
    for (int piece = 1; piece <= kCells; ++piece) {
        if (engine::Object* p = Piece(piece)) {
            glm::vec3 at = p->localPosition();
            at.z = m_NeutralPosZ;
            p->SetLocalPosition(at);
        }
    }
}

void UnitShikakePicturePuzzle3x4::PlaySound() { SendToTag("AudioMixerController", "PlayButtonTapSound"); }

// The range checks come first because m_SetItemNo indexes itemInfo.
bool UnitShikakePicturePuzzle3x4::ItemPieceSelected() const {
    if (m_SetItemNo < 0 || m_SetItemNo >= Const::ITEM_COUNT || m_SetPartsNo < 1 || m_SetPartsNo > kCells) return false;
    return ApplicationController::State().itemInfo[static_cast<std::size_t>(m_SetItemNo)] ==
           Const::ItemInfo::SELECT_ITEM;
}

// A piece that is not on the board also gives 0, which cannot be told from cell 0. Call it with a
// piece known to be in the table, as the callers do with the selected one.
std::size_t UnitShikakePicturePuzzle3x4::CellOf(int pieceNo) const {
    auto it = std::find(m_InputAngoTBL.begin(), m_InputAngoTBL.end(), pieceNo);
    return it == m_InputAngoTBL.end() ? 0 : static_cast<std::size_t>(it - m_InputAngoTBL.begin());
}

units::TapEnd UnitShikakePicturePuzzle3x4::OwnTap(int cell) {
    // No busy time: every tap acts at once, also while earlier motions still play.
    if (cell < 0 || cell >= kCells || EventIsSet(m_EventNo)) return units::TapEnd::AtOnce;
    const int here = m_InputAngoTBL[static_cast<std::size_t>(cell)];
    // The order of the tests matters. The item piece goes first, so it is set even while a board
    // piece is selected, and the selected piece's own cell is tested before exchanging, or it
    // would be exchanged with itself. Example: tapping cell 2 with piece 5 selects it, then
    // tapping cell 7 with piece 9 leaves 9 in cell 2 and 5 in cell 7.
    if (ItemPieceSelected() && here == PARTS_NASHI) {
        SetParts(cell);
    } else if (m_SelectPartsNo == PARTS_NASHI) {
        SelectParts(cell);
    } else if (here == m_SelectPartsNo) {
        SetNeutralParts(cell);
    } else if (here != PARTS_NASHI) {
        ChangeParts(cell);
    } else {
        MoveParts(cell);
    }
    return units::TapEnd::AtOnce;
}

void UnitShikakePicturePuzzle3x4::SetParts(int cell) {
    PlaySound();
    SendToTag("ItemController", "DeleteItem", engine::Value(m_SetItemNo));
    // This event is what makes OnUnitCreated count the item piece at later entries.
    ApplicationController::SaveEventInfoProc(m_SetItemEventNo);
    m_InputAngoTBL[static_cast<std::size_t>(cell)] = m_SetPartsNo;
    if (engine::Object* p = Piece(m_SetPartsNo)) p->SetLocalPosition(m_PartsPos[static_cast<std::size_t>(cell)]);
    // The tap was spent on the item piece, so a selected board piece goes back and the selection
    // ends.
    if (m_SelectPartsNo != PARTS_NASHI) {
        if (engine::Object* s = Piece(m_SelectPartsNo)) world().tweens().LocalMoveZ(s, m_NeutralPosZ, kSelectSeconds);
        m_SelectPartsNo = PARTS_NASHI;
    }
    TryUnlock();
}

void UnitShikakePicturePuzzle3x4::SelectParts(int cell) {
    const int here = m_InputAngoTBL[static_cast<std::size_t>(cell)];
    // Returns before the sound, so a tap on a free cell with nothing selected stays silent.
    if (here == PARTS_NASHI) return;
    PlaySound();
    m_SelectPartsNo = here;
    if (engine::Object* p = Piece(here)) world().tweens().LocalMoveZ(p, m_SelectPosZ, kSelectSeconds);
}

void UnitShikakePicturePuzzle3x4::SetNeutralParts(int) {
    PlaySound();
    if (engine::Object* p = Piece(m_SelectPartsNo)) world().tweens().LocalMoveZ(p, m_NeutralPosZ, kSelectSeconds);
    m_SelectPartsNo = PARTS_NASHI;
}

void UnitShikakePicturePuzzle3x4::MoveParts(int cell) {
    PlaySound();
    const std::size_t from = CellOf(m_SelectPartsNo);
    if (engine::Object* p = Piece(m_SelectPartsNo)) {
        auto& tweens = world().tweens();
        engine::Sequence s = tweens.CreateSequence();
        s.Append(tweens.LocalMove(p, m_PartsPos[static_cast<std::size_t>(cell)], kSlideSeconds));
        s.Append(tweens.LocalMoveZ(p, m_NeutralPosZ, kDepthSeconds));
    }
    // The tapped cell holds 0, so the swap also frees the old cell. It runs even when the piece
    // has no object to move.
    std::swap(m_InputAngoTBL[static_cast<std::size_t>(cell)], m_InputAngoTBL[from]);
    m_SelectPartsNo = PARTS_NASHI;
    // A board with a free cell is never complete: no check.
}

void UnitShikakePicturePuzzle3x4::ChangeParts(int cell) {
    PlaySound();
    const int other = m_InputAngoTBL[static_cast<std::size_t>(cell)];
    const std::size_t from = CellOf(m_SelectPartsNo);
    engine::Object* q = Piece(other);
    engine::Object* p = Piece(m_SelectPartsNo);
    if (p && q) {
        auto& tweens = world().tweens();
        engine::Sequence s = tweens.CreateSequence();
        // The other piece first comes to -0.011, between the neutral 0.01714 and the selected
        // -0.046, so the two pass each other at different depths. Append starts a step after the
        // one before, Join runs alongside it.
        s.Append(tweens.LocalMoveZ(q, m_ChangePosZ, kDepthSeconds));
        s.Append(tweens.LocalMove(q, m_PartsPos[from], kSlideSeconds));
        s.Join(tweens.LocalMove(p, m_PartsPos[static_cast<std::size_t>(cell)], kSlideSeconds));
        s.Append(tweens.LocalMoveZ(q, m_NeutralPosZ, kDepthSeconds));
        s.Join(tweens.LocalMoveZ(p, m_NeutralPosZ, kDepthSeconds));
    }
    // Stands outside the object test, so the table changes even if no motion was made. The cell in
    // from had to be looked up before this swap.
    std::swap(m_InputAngoTBL[static_cast<std::size_t>(cell)], m_InputAngoTBL[from]);
    m_SelectPartsNo = PARTS_NASHI;
    // Judged at once, while the pieces are still on their way.
    TryUnlock();
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakePicturePuzzle3x4)
