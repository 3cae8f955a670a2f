#pragma once
// The developer step skipper: one button per step of the room's solution. Button N
// wipes the progress, applies the fixed steps 1 to N (events, items gained and
// removed, sockets), stores the result as a saved game and goes back to the title, from
// where the game continues at that point. The step table is the board's data: the room
// description generates it with the rest of the room.
#include <array>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace game {

class TestSkipBoard : public engine::Component {
    ESC_COMPONENT_TYPE(TestSkipBoard)
public:
    static void Describe(engine::TypeBuilder<TestSkipBoard>& t);

    static constexpr int kButtonCount = 64;
    static constexpr int kButtonsPerPage = 32;

    // The item operations of the steps; they change only the live state.
    // Give: the slots are compacted, then the item takes the first free slot (none
    // when all are full).
    static void GetItemProc(int itemNo);
    // Remove: the first slot holding the item is emptied; the rest stay where they are.
    static void DeleteItemProc(int itemNo);

    // Step `stepNo` (1-based) applied to the live state; steps without data do nothing.
    void EventProc(int stepNo);
    void SkipProc(int buttonNo);
    void OnNextP2Button();
    void OnBackP1Button();
    void OnCloseButton();

    engine::Ref<engine::Object> m_P1Obj;
    engine::Ref<engine::Object> m_P2Obj;
    engine::Ref<engine::Object> m_CloseImageObj;
    std::vector<std::string> m_ButtonName;
    std::vector<std::vector<int>> m_StepEventNo;
    std::vector<std::vector<int>> m_StepGetItemNo;
    std::vector<std::vector<int>> m_StepDeleteItemNo;
    // "" leaves the sockets alone; otherwise six digits, one per socket.
    std::vector<std::string> m_StepEnergyBallPassPos;
    bool m_OnButton = false;

protected:
    void OnCreate() override;

private:
    template <int N>
    void OnSkipButton() {
        SkipProc(N);
    }
    template <int... I>
    static void BindSkipButtons(engine::TypeBuilder<TestSkipBoard>& t, std::integer_sequence<int, I...>);

    void SetSockets(int stepNo, const std::string& digits);
    engine::Object* Button(int buttonNo) const;
    bool done_ = false;
};

}  // namespace game
