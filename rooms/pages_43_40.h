#pragma once
// Two page sets that choose their pages by the game: the ladder's hint shows its first
// two pages until the ladder has swung to midway and its last two after, and the
// statue's answer shows only the two pages of the current riddle variant.
#include "extras/page_set.h"

namespace game::rooms {

class ZelHint43 : public HintBase {
    ESC_COMPONENT_TYPE(ZelHint43)
public:
    static void Describe(engine::TypeBuilder<ZelHint43>& t) { DescribeHint(t); }
    static constexpr int EVENT_TOCHU = 21;

protected:
    void BackUpGameObjectState() override;
};

class ZelAnswer40 : public AnswerBase {
    ESC_COMPONENT_TYPE(ZelAnswer40)
public:
    static void Describe(engine::TypeBuilder<ZelAnswer40>& t) { DescribeAnswer(t); }

protected:
    void BackUpGameObjectState() override;
};

}  // namespace game::rooms
