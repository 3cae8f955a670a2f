/*
 * Fills in the cycler whose four cells each have their own picture list, and registers the whole
 * family of cycler components. List maps a cell index to its list, and both CheckLook and
 * EntrySprite go through it, so the check and the display agree on which cell owns which pictures.
 * The first cell uses the inherited m_SpriteList.
 */
#include "units/image_cycler_units.h"

#include "engine/world.h"

namespace game {

void UnitShikakeZukeiSuji2x2::Describe(engine::TypeBuilder<UnitShikakeZukeiSuji2x2>& t) {
    DescribeCells(t);
    // The first cell's list has no line here; kShape.look.spriteField names it m_Zukei1Sprite.
    t.Field("m_Zukei2Sprite", &UnitShikakeZukeiSuji2x2::m_Zukei2Sprite);
    t.Field("m_Zukei3Sprite", &UnitShikakeZukeiSuji2x2::m_Zukei3Sprite);
    t.Field("m_Zukei4Sprite", &UnitShikakeZukeiSuji2x2::m_Zukei4Sprite);
}

UnitShikakeZukeiSuji2x2::UnitShikakeZukeiSuji2x2() : PictureCyclerUnit(kShape) {
    m_SpriteList.assign(4, "");
    m_Zukei2Sprite.assign(4, "");
    m_Zukei3Sprite.assign(4, "");
    m_Zukei4Sprite.assign(4, "");
    m_HintNo = {0};
}

const std::vector<std::string>& UnitShikakeZukeiSuji2x2::List(std::size_t entry) const {
    switch (entry) {
        case 1: return m_Zukei2Sprite;
        case 2: return m_Zukei3Sprite;
        case 3: return m_Zukei4Sprite;
        default: return m_SpriteList;
    }
}

void UnitShikakeZukeiSuji2x2::CheckLook(units::PuzzleUnit& unit) {
    SpriteLook::CheckLook(unit);
    // Starts at 1 because cell 0 is the list the others are measured against; a longer list
    // passes.
    for (std::size_t cell = 1; cell < 4; ++cell) {
        if (List(cell).size() < m_SpriteList.size()) {
            world().log().Error(me() + ": cell " + std::to_string(cell + 1) + " has " +
                                std::to_string(List(cell).size()) + " pictures for " +
                                std::to_string(m_SpriteList.size()) + " steps; it shows none past its own");
        }
    }
}

std::string UnitShikakeZukeiSuji2x2::EntrySprite(std::size_t entry, int value) const {
    const auto& list = List(entry);
    // With three pictures, value 2 gives the last one, while 3 or -1 gives an empty name.
    return value >= 0 && static_cast<std::size_t>(value) < list.size() ? list[static_cast<std::size_t>(value)]
                                                                        : std::string();
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeZukei2x2)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukei3)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukei4)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukei5)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukei6)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukeiKaiten4)
ESC_REGISTER_COMPONENT(game::UnitShikakeZukeiSuji2x2)
ESC_REGISTER_COMPONENT(game::UnitShikakeRomanSuji4)
