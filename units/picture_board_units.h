#pragma once
// The picture board: twelve room pieces on a board of three rows by four columns, one
// of them first carried as an item and set into a free cell. A tap on a piece selects
// it (it comes forward); a tap on another piece exchanges the two, a tap on the free
// cell moves the selected piece there, a tap on the selected piece puts it back. With
// the item piece selected in the item bar, a tap on the free cell sets it there. The
// board checks itself after every exchange and after the item piece is set; it has no
// OK button, makes no sound for an incomplete board and ignores every tap once its
// event is set.
//
// The board table is made anew at every entry of the screen while the pieces keep their
// places in the room, so it is read from where they lie: each piece is in the cell
// nearest its local X and Y (within half a cell), the item piece only once its placing
// event m_SetItemEventNo is set. A configuration of the shared puzzle unit engine.
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

namespace picture_board {
inline constexpr int PARTS_NASHI = 0;
inline constexpr int kRows = 3;
inline constexpr int kColumns = 4;
inline constexpr int kCells = kRows * kColumns;
}  // namespace picture_board

class UnitShikakePicturePuzzle3x4 : public units::PuzzleUnit {
    ESC_COMPONENT_TYPE(UnitShikakePicturePuzzle3x4)
public:
    static constexpr units::KindShape kShape{
        .controls = {.hideAtCreation = false},
        .feedback = {.kind = units::Feedback::Own, .tapSound = nullptr},
        .input = {.fixedLength = picture_board::kCells, .guideDots = false},
        .judging = {.answerField = nullptr, .clearOnFailure = false, .hintGate = false},
    };
    static void Describe(engine::TypeBuilder<UnitShikakePicturePuzzle3x4>& t);
    UnitShikakePicturePuzzle3x4();

    std::vector<std::string> m_PicturePath;
    int m_SetPartsNo = 1;
    int m_SetItemNo = 0;
    int m_SetItemEventNo = 0;

    // Cell positions (cell = row * 4 + column) and the pieces' depths.
    static const std::array<glm::vec3, picture_board::kCells> m_PartsPos;
    static constexpr float m_NeutralPosZ = 0.01714f;
    static constexpr float m_SelectPosZ = -0.046f;
    static constexpr float m_ChangePosZ = -0.011f;

    // Read-back: the piece in each cell (0 free) and the selected piece (0 none).
    const std::vector<int>& board() const { return input(); }
    int selectPartsNo() const { return m_SelectPartsNo; }

    void PlaySound();
    bool CheckShikakePass() const { return CheckAngo(); }

protected:
    std::vector<std::string> PartPaths() const override { return m_PicturePath; }
    void OnUnitCreated() override;
    void OnDestroyed() override;
    units::TapEnd OwnTap(int cell) override;

private:
    void SetParts(int cell);
    void SelectParts(int cell);
    void SetNeutralParts(int cell);
    void ChangeParts(int cell);
    void MoveParts(int cell);
    bool ItemPieceSelected() const;
    engine::Object* Piece(int pieceNo) const { return part(pieceNo - 1); }
    std::size_t CellOf(int pieceNo) const;

    int m_SelectPartsNo = picture_board::PARTS_NASHI;
};

}  // namespace game
