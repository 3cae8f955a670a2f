#pragma once
// Two answer sets that pose the room themselves: the test-tube sliders inside hinged
// door 6 set to their solution heights, and the bed board's four screw dials inside
// hinged door 7 zeroed and then turned page by page. Both put the parts back as they
// found them when the board closes.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref.h"
#include "extras/page_set.h"

namespace game::rooms {

class ZelAnswer60 : public AnswerBase {
    ESC_COMPONENT_TYPE(ZelAnswer60)
public:
    static void Describe(engine::TypeBuilder<ZelAnswer60>& t) { DescribeAnswer(t); }

    static constexpr int kSlideCount = 5;
    static constexpr const char* kSlideName = "zel_shikake_takasa_slide";  // + 1 ... 5
    // Sliders 1 to 5 at their solution heights (local y).
    static constexpr std::array<float, kSlideCount> m_SeikaiPosY{0.082584f, 0.2662f, 0.220296f, 0.128488f, 0.174392f};

    std::array<engine::Ref<engine::Object>, kSlideCount> m_SlideObj;
    std::array<glm::vec3, kSlideCount> m_PosBK{};

protected:
    void BackUpGameObjectState() override;
    void RestoreGameObject() override;
};

class ZelAnswer72 : public AnswerBase {
    ESC_COMPONENT_TYPE(ZelAnswer72)
public:
    static void Describe(engine::TypeBuilder<ZelAnswer72>& t) { DescribeAnswer(t); }

    static constexpr int kDialCount = 4;
    static constexpr const char* kDialPath =
        "zel_tenmon_bed_board_hiraki/zel_tenmon_bed_board_hiraki_dial";  // + 1 ... 4

    // The page from which each dial stands at its answer: every page after the first sets
    // one more screw, so the last page shows the board solved; a dial whose page is still
    // ahead stands at 0, so the left arrow shows each page as it was.
    struct PagePose {
        int page;
        int dial;
        float z;
    };
    static constexpr std::array<PagePose, 4> kPagePoses{{{1, 0, 45.0f}, {2, 1, 135.0f}, {3, 2, 0.0f}, {4, 3, 90.0f}}};

    std::array<engine::Ref<engine::Object>, kDialCount> m_DialObj;
    std::array<glm::quat, kDialCount> m_DialRotateBK{};

protected:
    void BackUpGameObjectState() override;
    void SetObjectState() override;
    void RestoreGameObject() override;
};

}  // namespace game::rooms
