#pragma once
// Image-cycler units: cells on the screen, each tap showing a cell's next picture (or
// turning it a further quarter turn) and wrapping after the last. OK compares every
// cell's picture number with the answer; a wrong OK keeps them. Some members keep their
// numbers under a key of their own. All of them are configurations of the shared
// puzzle unit engine.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game {

class ImageCyclerUnit : public units::PuzzleUnit {
protected:
    using PuzzleUnit::PuzzleUnit;
    static constexpr units::KindShape Shape(int cells, const char* passKey, int passWidth) {
        return {
            .answerField = "m_Ango",
            .hasParts = false,
            .feedback = units::Feedback::None,
            .input = units::InputRule::Cycle,
            .fixedLength = cells,
            .look = units::Look::Sprite,
            .lookPath = "GrpZukei/Image",
            .spriteField = "m_ZukeiSprite",
            .guideDots = false,
            .displayGroup = "GrpZukei",
            .passKey = passKey,
            .passWidth = passWidth,
            .answer = units::AnswerRule::FixedCount,
            .compareCount = cells,
            .clearOnFailure = false,
        };
    }
    template <class T>
    static void DescribeCells(engine::TypeBuilder<T>& t, const units::KindShape& shape) {
        DescribeUnit(t, shape);
        BindNumberedTaps(t, "OnButton", 1, shape.fixedLength);
    }
    ImageCyclerUnit(const units::KindShape& shape, std::size_t pictures) : PuzzleUnit(shape) {
        m_Kaito.assign(static_cast<std::size_t>(shape.fixedLength), 0);
        m_SpriteList.assign(pictures, "");
    }
};

// Top left, top right, bottom left, bottom right; kept two digits a cell.
class UnitShikakeZukei2x2 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei2x2)
public:
    static constexpr units::KindShape kShape = Shape(4, "Zukei2x2", 2);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei2x2>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukei2x2() : ImageCyclerUnit(kShape, 4) { m_HintNo = {0}; }
};

class UnitShikakeZukei3 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei3)
public:
    static constexpr units::KindShape kShape = Shape(3, "Zukei3", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei3>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukei3() : ImageCyclerUnit(kShape, 3) { m_HintNo = {0}; }
};

class UnitShikakeZukei4 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei4)
public:
    static constexpr units::KindShape kShape = Shape(4, "Zukei4", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei4>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukei4() : ImageCyclerUnit(kShape, 4) {}
};

// Keeps nothing: every entry starts at the first pictures.
class UnitShikakeZukei5 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei5)
public:
    static constexpr units::KindShape kShape = Shape(5, nullptr, 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei5>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukei5() : ImageCyclerUnit(kShape, 4) {}
};

class UnitShikakeZukei6 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei6)
public:
    static constexpr units::KindShape kShape = Shape(6, "Zukei6", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei6>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukei6() : ImageCyclerUnit(kShape, 6) {}
};

// Turns each picture a quarter turn clockwise per tap instead of changing it.
class UnitShikakeZukeiKaiten4 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukeiKaiten4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = Shape(4, nullptr, 1);
        s.look = units::Look::Rotation;
        s.spriteField = nullptr;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeZukeiKaiten4>& t) { DescribeCells(t, kShape); }
    UnitShikakeZukeiKaiten4() : ImageCyclerUnit(kShape, 0) { m_Table = {0.0f, -90.0f, -180.0f, -270.0f}; }
};

// A picture list per cell (m_Zukei1Sprite .. m_Zukei4Sprite); every cell wraps at the
// length of the first list.
class UnitShikakeZukeiSuji2x2 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukeiSuji2x2)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = Shape(4, nullptr, 1);
        s.answerField = "m_Kaito";
        s.spriteField = "m_Zukei1Sprite";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeZukeiSuji2x2>& t);
    UnitShikakeZukeiSuji2x2();
    std::vector<std::string> m_Zukei2Sprite, m_Zukei3Sprite, m_Zukei4Sprite;

protected:
    void OnCreate() override;
    std::string EntrySprite(std::size_t entry, int value) const override;

private:
    const std::vector<std::string>& List(std::size_t entry) const;
};

// Numeral pictures under "GrpRomanSuji"; the answer counts pictures from 1.
class UnitShikakeRomanSuji4 : public ImageCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeRomanSuji4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = Shape(4, nullptr, 1);
        s.answerField = "m_Kaito";
        s.lookPath = "GrpRomanSuji/Image";
        s.displayGroup = "GrpRomanSuji";
        s.spriteField = "m_RomanSujiSprite";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeRomanSuji4>& t) { DescribeCells(t, kShape); }
    UnitShikakeRomanSuji4() : ImageCyclerUnit(kShape, 12) {}

protected:
    int AnswerEntry(std::size_t i) const override { return m_Kaito[i] - 1; }
};

}  // namespace game
