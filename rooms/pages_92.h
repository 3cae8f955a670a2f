#pragma once
// The memory cards' hint and answer pages: they turn the panel's cards and change the
// hint card's picture page by page, and give the panel back as the game has it.
#include <array>

#include "engine/ref.h"
#include "extras/page_set.h"

namespace game::rooms {

// The panel's gimmick object and its twelve cards, found when a set starts.
struct MemoryCardPoser {
    static constexpr int kCards = 12;

    engine::Ref<engine::Object> m_ShikakeShinkeiSuijyakuObj;
    std::array<engine::Ref<engine::Object>, kCards> m_PanelObj;

    void Find(const engine::Component& from);
    void Send(const char* message) const;
    void Picture(int k) const;
    void Face(int card, bool up) const;

    // The pages' text boxes above the table: at their usual place, low on the screen, they
    // would cover the bottom row of cards.
    static constexpr float kPageY = 255.0f;
    static void RaisePages(PageSet& set);
};

class ZelHint92 : public HintBase {
    ESC_COMPONENT_TYPE(ZelHint92)
public:
    static void Describe(engine::TypeBuilder<ZelHint92>& t) { t.Base<HintBase>(); }

    MemoryCardPoser cards;

protected:
    void BackUpGameObjectState() override;
    void SetObjectState() override;
    void RestoreGameObject() override;
};

class ZelAnswer92 : public AnswerBase {
    ESC_COMPONENT_TYPE(ZelAnswer92)
public:
    static void Describe(engine::TypeBuilder<ZelAnswer92>& t) { t.Base<AnswerBase>(); }

    MemoryCardPoser cards;

protected:
    void BackUpGameObjectState() override;
    void SetObjectState() override;
    void RestoreGameObject() override;
};

}  // namespace game::rooms
