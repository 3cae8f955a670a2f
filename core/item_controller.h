#pragma once
// The item bar and every change of an item's state during play: picking up,
// putting back, placing and using up, the bar's cells and layout, and the 3D model
// of the item a close-up shows. States and slots are saved the moment they change.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

class ItemCell;
struct GameState;

// Layout of the bar for the screen's shape.
struct ItemBarLayout {
    float scrollWidth = 600.0f;
    float rightArrowX = 305.0f;  // the left arrow sits at the mirrored x
    int arrowsAbove = 5;         // the arrows show when more items than this are held
    bool narrowsWithArrows = true;

    // What the scroll view shows once the arrows are there.
    float visibleWidth() const;
    // The step from one cell to the next: exactly `arrowsAbove` cells fill what the
    // scroll view shows, so the bar at rest and scrolled to its end shows whole cells.
    float cellPitch() const { return visibleWidth() / static_cast<float>(arrowsAbove); }
};
ItemBarLayout ItemBarLayoutFor(const GameState& state);

// True for 0..59; otherwise writes one error line naming `what` and returns false.
bool CheckItemNo(engine::World& world, int itemNo, const char* what);
// "GET_ITEM" and so on, for logs and the driver.
const char* ItemStateName(int state);

// Every item held in a bar slot whose state is `state` goes back to GET_ITEM; with
// saveEach the states are saved after each one. Returns how many changed.
int ReturnHeldItemsToGet(int state, bool saveEach);

class ItemController : public engine::Component {
    ESC_COMPONENT_TYPE(ItemController)
public:
    static void Describe(engine::TypeBuilder<ItemController>& t);
    // The controller on the object tagged "ItemController", or nullptr.
    static ItemController* Find(engine::World& world);

    static constexpr float kBarHeight = 110.0f;
    static constexpr float kNarrowScrollWidth = 580.0f;
    // Space kept between two cells, and the bar's background around its arrows.
    static constexpr float kCellGap = 4.0f;
    static constexpr float kMinBackgroundWidth = 750.0f;
    static constexpr float kArrowMargin = 40.0f;

    void GetItem(int itemNo);
    void GetAgainItem(int itemNo);
    void GetItemSoundNashi(int itemNo);
    void PutItem(int itemNo);
    void PutItem2(int itemNo);
    void DeleteItem(int itemNo);
    void DeleteUsedEnergyBall();
    void SetActiveItemSlot(bool active);
    void InitItemProc();
    void DispZoomItem(int itemNo);
    void DeleteZoomItem();
    void SetItemField(int slot);
    void SetItemFrameBGColorSecond();
    void UnDispItemCellForScreenShot();
    void DispItemCellForScreenShot();

    // The item's bar picture: its sprite, or the fallback picture when it has none.
    std::string GetItemImage(int itemNo) const;

    // The cells in the bar, in their order on screen (shown or not).
    std::vector<ItemCell*> Cells() const;
    engine::Object* barObject() const { return m_ItemSlotObj.get(); }
    engine::Object* arrowObject() const { return m_ArrowObj.get(); }
    engine::Object* zoomModel() const { return m_ItemObj.get(); }

    // Editor settings. The lists are indexed by item number; an empty entry (or none)
    // means no 3D model, or the fallback picture.
    std::vector<std::string> m_ItemModel;
    std::vector<std::string> m_ItemImageSprite;
    std::string m_LogoMarkSprite;
    std::string m_ItemCellTemplate = "Item/ItemCell";
    engine::Color32 m_ItemFrameBGColor{255, 255, 255, 255};
    engine::Color32 m_ItemFrameBGSecondColor{255, 255, 255, 255};

    // Whether one more item fits in the bar; when not, one error line names the request.
    static bool RoomInBar(engine::World& world, int itemNo, const char* request);

protected:
    void OnCreate() override;

private:
    void TakeItem(int itemNo);
    void RemoveItem(int itemNo, int newState);
    void AssignSlot(int itemNo);
    void DispItemCell(int slot);
    void WriteAllSlots();
    void ArrangeCells();
    void ApplyLayout();
    void ArrowRule();
    void SetScrollWidth(float width);
    void PaintBackground(const engine::Color32& color);

    engine::Ref<engine::Object> m_ItemSlotObj;
    engine::Ref<engine::Image> m_ItemFrameBG;
    engine::Ref<engine::Object> m_ArrowObj;
    engine::Ref<engine::Object> m_RightArrowObj;
    engine::Ref<engine::Object> m_LeftArrowObj;
    engine::Ref<engine::RectTransform> m_ScrollView;
    engine::Ref<engine::Object> m_ContentObj;
    engine::Ref<engine::Object> m_ItemModelParent;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::Object> m_ItemObj;
};

// The bar as the headless driver reports it: whether it is shown, the held slots
// with their items and states, the cells in screen order and the arrows.
nlohmann::json ItemBarJson();

}  // namespace game
