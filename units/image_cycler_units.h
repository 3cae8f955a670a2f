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

namespace image_cycler {
constexpr units::KindShape Shape(int cells, const char* passKey, int passWidth) {
    return {
        .controls = {.hasParts = false, .displayGroup = "GrpZukei"},
        .feedback = {.kind = units::Feedback::None},
        .input = {.rule = units::InputRule::Cycle,
                  .fixedLength = cells,
                  .guideDots = false,
                  .passKey = passKey,
                  .passWidth = passWidth},
        .look = {.kind = units::Look::Sprite, .path = "GrpZukei/Image", .spriteField = "m_ZukeiSprite"},
        .judging = {.answerField = "m_Ango",
                    .rule = units::AnswerRule::FixedCount,
                    .compareCount = cells,
                    .clearOnFailure = false},
    };
}
}  // namespace image_cycler

// The family: taps OnButton1.. step the cells; Look is the cells' look.
template <class Look>
class ImageCyclerUnit : public units::PuzzleUnit, public Look {
protected:
    template <class T>
    static void DescribeCells(engine::TypeBuilder<T>& t) {
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, T::kShape.input.fixedLength);
    }
    explicit ImageCyclerUnit(const units::KindShape& shape) : PuzzleUnit(shape) {
        m_Kaito.assign(static_cast<std::size_t>(shape.input.fixedLength), 0);
    }
};
using PictureCyclerUnit = ImageCyclerUnit<units::SpriteLook>;

// Top left, top right, bottom left, bottom right; kept two digits a cell.
class UnitShikakeZukei2x2 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei2x2)
public:
    static constexpr units::KindShape kShape = image_cycler::Shape(4, "Zukei2x2", 2);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei2x2>& t) { DescribeCells(t); }
    UnitShikakeZukei2x2() : PictureCyclerUnit(kShape) {
        m_SpriteList.assign(4, "");
        m_HintNo = {0};
    }
};

class UnitShikakeZukei3 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei3)
public:
    static constexpr units::KindShape kShape = image_cycler::Shape(3, "Zukei3", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei3>& t) { DescribeCells(t); }
    UnitShikakeZukei3() : PictureCyclerUnit(kShape) {
        m_SpriteList.assign(3, "");
        m_HintNo = {0};
    }
};

class UnitShikakeZukei4 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei4)
public:
    static constexpr units::KindShape kShape = image_cycler::Shape(4, "Zukei4", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei4>& t) { DescribeCells(t); }
    UnitShikakeZukei4() : PictureCyclerUnit(kShape) { m_SpriteList.assign(4, ""); }
};

// Keeps nothing: every entry starts at the first pictures.
class UnitShikakeZukei5 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei5)
public:
    static constexpr units::KindShape kShape = image_cycler::Shape(5, nullptr, 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei5>& t) { DescribeCells(t); }
    UnitShikakeZukei5() : PictureCyclerUnit(kShape) { m_SpriteList.assign(4, ""); }
};

class UnitShikakeZukei6 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukei6)
public:
    static constexpr units::KindShape kShape = image_cycler::Shape(6, "Zukei6", 1);
    static void Describe(engine::TypeBuilder<UnitShikakeZukei6>& t) { DescribeCells(t); }
    UnitShikakeZukei6() : PictureCyclerUnit(kShape) { m_SpriteList.assign(6, ""); }
};

// Turns each picture a quarter turn clockwise per tap instead of changing it.
class UnitShikakeZukeiKaiten4 : public ImageCyclerUnit<units::RotationLook> {
    ESC_COMPONENT_TYPE(UnitShikakeZukeiKaiten4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = image_cycler::Shape(4, nullptr, 1);
        s.look.kind = units::Look::Rotation;
        s.look.spriteField = nullptr;
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeZukeiKaiten4>& t) { DescribeCells(t); }
    UnitShikakeZukeiKaiten4() : ImageCyclerUnit(kShape) { m_Table = {0.0f, -90.0f, -180.0f, -270.0f}; }
};

// A picture list per cell (m_Zukei1Sprite .. m_Zukei4Sprite); every cell wraps at the
// length of the first list.
class UnitShikakeZukeiSuji2x2 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeZukeiSuji2x2)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = image_cycler::Shape(4, nullptr, 1);
        s.judging.answerField = "m_Kaito";
        s.look.spriteField = "m_Zukei1Sprite";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeZukeiSuji2x2>& t);
    UnitShikakeZukeiSuji2x2();
    std::vector<std::string> m_Zukei2Sprite, m_Zukei3Sprite, m_Zukei4Sprite;

protected:
    void CheckLook(units::PuzzleUnit& unit) override;
    std::string EntrySprite(std::size_t entry, int value) const override;

private:
    const std::vector<std::string>& List(std::size_t entry) const;
};

// Numeral pictures under "GrpRomanSuji"; the answer counts pictures from 1.
class UnitShikakeRomanSuji4 : public PictureCyclerUnit {
    ESC_COMPONENT_TYPE(UnitShikakeRomanSuji4)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = image_cycler::Shape(4, nullptr, 1);
        s.judging.answerField = "m_Kaito";
        s.look.path = "GrpRomanSuji/Image";
        s.controls.displayGroup = "GrpRomanSuji";
        s.look.spriteField = "m_RomanSujiSprite";
        return s;
    }();
    static void Describe(engine::TypeBuilder<UnitShikakeRomanSuji4>& t) { DescribeCells(t); }
    UnitShikakeRomanSuji4() : PictureCyclerUnit(kShape) { m_SpriteList.assign(12, ""); }

protected:
    int AnswerEntry(std::size_t i) const override { return m_Kaito[i] - 1; }
};

}  // namespace game
