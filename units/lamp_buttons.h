#pragma once
// Lit buttons in the room, named by one list of paths (m_ButtonPass) and tapped by
// OnButton1, OnButton2, ...: the base of the on/off light and the press-order families.
#include <string>
#include <vector>

#include "units/puzzle_unit.h"

namespace game::units {

class LampButtonsUnit : public PuzzleUnit, public OnOffLamps {
public:
    std::vector<std::string> m_ButtonPass;
    void ClearColor() { ClearAngo(); }

protected:
    // paths: the default number of button paths; answer: the default answer's length
    // (all 0); press: the default press distance.
    LampButtonsUnit(const KindShape& shape, int paths, int answer, float press) : PuzzleUnit(shape) {
        m_ButtonPass.assign(static_cast<std::size_t>(paths), "");
        m_Kaito.assign(static_cast<std::size_t>(answer), 0);
        m_MoveValue = press;
    }
    // A kind that counts its controls reads that many paths; a longer list keeps the rest unread.
    std::vector<std::string> PartPaths() const override {
        std::vector<std::string> paths = m_ButtonPass;
        const int controls = shape().controls.count;
        if (controls > 0 && paths.size() > static_cast<std::size_t>(controls)) paths.resize(static_cast<std::size_t>(controls));
        return paths;
    }
    template <class T>
    static void DescribeKind(engine::TypeBuilder<T>& t) {
        constexpr int controls = T::kShape.controls.count > 0 ? T::kShape.controls.count : T::kShape.input.fixedLength;
        DescribeUnit(t);
        BindNumberedTaps(t, "OnButton", 1, controls);
        t.template Field<std::vector<std::string>>("m_ButtonPass", &T::m_ButtonPass);
    }
};

}  // namespace game::units
