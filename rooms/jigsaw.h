#pragma once
// The jigsaw frame on the start room's west wall: six pieces (items 4 to 9) go in one
// by one, in any order; with the sixth in, the game moves on to a screen whose arrival
// burns the picture away in a dissolve and leaves the finished picture (the dice clue).
#include <functional>
#include <vector>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeJigsaw : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeJigsaw)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeJigsaw>& t);

    using onDispJigsawComplete = std::function<void()>;

    static constexpr int kPieceCount = 6;
    static constexpr int FIRST_ITEM_NO = 4;         // piece k is item 4 + k
    static constexpr int FIRST_PLACED_EVENT = 28;   // placing piece k saves 28 + k
    static constexpr int EVENT_KANSEI = 34;
    static constexpr const char* kProgress = "_Progress";
    static constexpr float kProgressFrom = 0.25f;
    static constexpr float kBurnSeconds = 2.0f;
    static constexpr int kKanseiScreenNo = 115;

    void InitProc() { InitJigsawProc(); }
    void InitJigsawProc();
    void UnDispJigsaw();
    void DispJigsaw(int _jigsawNo, onDispJigsawComplete _callback);
    void DispKanseiJigsaw();

    std::vector<engine::Ref<engine::Object>> m_JigsawObj;
    engine::Ref<engine::Object> m_JigsawKanseiObj;
    engine::Ref<engine::Object> m_JigsawKanseiMoeruObj;

private:
    void SetProgress(float value);
};

class ZelShikakeJigsawScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeJigsawScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeJigsawScreen>& t);

    static constexpr int kKanseiScreenNo = 116;

    ZelShikakeJigsawScreen() : GimmickScreen({"ShikakeJigsaw"}) {}

    void OnJigsawButton();
    void SetJigsaw(int _jigsawNo);
    void SetJigsawCallback();

    ZelShikakeJigsaw* m_ShikakeJigsaw = nullptr;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
