#pragma once
// The hall's four wine glasses. With the opened bottle (item 3) selected, a tap in a
// glass's close-up pours: that glass's level rises by one (0 to 4, then empty again).
// When all four levels match the answer, event 8 is saved, the bottle is used up, the
// lock opens and the view moves to the compartment that opens (screen 237). The levels
// are not saved: every game start finds the glasses empty.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeWine : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeWine)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeWine>& t);
    using onSosoguWineComplete = std::function<void(bool kaijo)>;

    static constexpr int WINE_COUNT = 4;
    static constexpr int LEVEL_COUNT = 4;  // levels 1..4 each show one object; 0 shows none
    static constexpr int EVENT_SOLVED = 8;
    static constexpr int OPENED_BOTTLE_ITEM_NO = 3;

    void InitProc();
    void SosoguWine(int wineNo, onSosoguWineComplete callback);
    void EmptyAllWineForHint();
    void EmptyWine(int wineNo);
    void SetSeikaiWine(int wineNo);
    void ModosuWineForHint();
    void EmptyWine1ForHint() { EmptyWine(0); }
    void EmptyWine2ForHint() { EmptyWine(1); }
    void EmptyWine3ForHint() { EmptyWine(2); }
    void EmptyWine4ForHint() { EmptyWine(3); }
    void SetSeikaiWine1ForHint() { SetSeikaiWine(0); }
    void SetSeikaiWine2ForHint() { SetSeikaiWine(1); }
    void SetSeikaiWine3ForHint() { SetSeikaiWine(2); }
    void SetSeikaiWine4ForHint() { SetSeikaiWine(3); }

    int level(int wineNo) const { return shikakeTakasa4Pass.at(static_cast<std::size_t>(wineNo)); }

    // Child paths of each glass's level objects, found when the object is created.
    static std::string ObjPass(int wineNo, int levelIndex);
    std::array<std::vector<engine::Ref<engine::Object>>, WINE_COUNT> m_Obj;
    std::vector<int> m_Ango = std::vector<int>(WINE_COUNT, 0);
    std::array<int, WINE_COUNT> shikakeTakasa4Pass{};

protected:
    void OnCreate() override;

private:
    void SosoguWineProc(int wineNo);
    void SetObj(int wineNo, int level);
    bool CheckKaijo() const;
};

// One glass's close-up (m_WineNo 0 to 3), a lock close-up without an OK button: the
// pour that completes the answer opens it.
class ZelShikakeWineScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeWineScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeWineScreen>& t);
    ZelShikakeWineScreen() : GimmickScreen({"ShikakeWine", true}) {}

    static constexpr int kNextScreenNo = 237;

    void MoveEnd() { LockArrived(); }
    void OnWineButton();
    void SosoguWineCallback(bool kaijo);

    int m_WineNo = 0;

private:
    engine::Co CoKaijo();
};

}  // namespace game::rooms
