#pragma once
// The item close-ups: boards on the close-up layer that show one item large. The 3D
// close-up shows the item's model in front of the room's item camera and carries the
// letter (sealed, then open with two pages and a hint view); the flat close-up shows
// the item's picture; the book and memo close-ups show fixed content. While one is
// open the menu, move-button and photo groups and the screen's puzzle units are
// hidden; closing brings them back and returns the zoomed item to the bar.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "core/records.h"
#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game {

// What every close-up shares: the busy flag, the close image and its punch before the
// board goes, and the item changes a close-up may make while it is open.
class ZoomBoardBase : public engine::Component {
public:
    bool busy() const { return m_OnButton; }
    engine::Object* itemObject() const { return m_ItemObj.get(); }

    bool m_OnButton = false;
    engine::Ref<engine::Object> m_CloseImageObj;
    // The 3D close-ups: the room's item camera group and the model shown under its
    // "itemObj".
    engine::Ref<engine::Object> m_ItemCameraGrpObj;
    engine::Ref<engine::Object> m_ItemObj;

protected:
    // Finds the room's item camera group and shows it; an error line naming `who` when
    // the room has none.
    void ShowItemCameraGroup(const char* who);
    // Replaces the shown model with the item's own, made by the item controller (none
    // for an item without a model).
    void ShowItemModel(int itemNo);
    // What closing a 3D close-up does before the board goes: the zoomed item back to
    // the bar, the groups back, the model gone and the item view hidden.
    void ReturnItemAndHideView();
    // The close button's feedback: refused while busy; the tap sound, busy, the punch of
    // the close image, and `then` once the punch is over (at once, with an error line,
    // when the board has no close image). Nothing runs if the board is gone by then.
    void BeginClose(std::function<void()> then);
    // The book and memo close: the groups come back and the board goes.
    void RestoreMenuAndClose();
    // Uses up one item, gives another (which opens its own close-up), sets the event
    // and lets this board go.
    void ReplaceItemAndClose(int deleteItem, int getItem, int eventNo);
    void CombineAndClose(int item1, int item2, int combineItem, int eventNo);
};

// The first zoomed item goes back to GET_ITEM (saved), and every cell drops its frame
// and its selection: what closing a close-up does to the bar.
void ReturnZoomedItemToBar(engine::World& world);
// One item turns into another while its close-up is open: the old one is used up, the
// new one is the zoomed item, and the first slot holding the old one (with its cell)
// takes the new one. False, with an error line, for numbers that are no items.
bool ChangeZoomedItem(engine::World& world, const ChangeItemInfo& info, const char* who);

class ZoomItemCameraBoard : public ZoomBoardBase {
    ESC_COMPONENT_TYPE(ZoomItemCameraBoard)
public:
    static void Describe(engine::TypeBuilder<ZoomItemCameraBoard>& t);

    // This room's letter.
    static constexpr int SEALED_LETTER_ITEM_NO = 23;
    static constexpr int OPEN_LETTER_ITEM_NO = 24;
    static constexpr int LETTER_OPENED_EVENT_NO = 50;
    static constexpr int LETTER_FROZEN_EVENT_NO = 52;
    static constexpr int LETTER_TURNED_EVENT_NO = 116;
    // The tutorial mouse's screen, told when a close-up over it closes.
    static constexpr int TUTORIAL_MOUSE_SCREEN_NO = 716;
    static constexpr glm::vec3 kHintViewPosition{0.0624f, 0.2315f, 0.0705f};
    static constexpr glm::vec3 kTapImagePosition{225.0f, 303.0f, 0.0f};
    static constexpr const char* kFirstPageName = "zel_item_tegami_open";
    static constexpr const char* kSecondPageName = "zel_item_tegami_open_mission";
    // The page turn: out along x, the pages change places, back along x.
    static constexpr float kPageStepTime = 0.2f;
    static constexpr float kPageOutX = 0.248f;
    static constexpr glm::vec3 kPageBackPosition{0.0f, 0.0121f, -0.011f};

    void DispItem(const ZoomItemInfo& info);
    void OnItemButton();
    void OnHintButton();
    void OnCloseButton();
    void GetItemFromItem(int deleteItem, int getItem, int eventNo);
    void CombineProc(int item1, int item2, int combineItem, int eventNo);
    void ChangeItemProc(const ChangeItemInfo& info);
    engine::Co CoUnDispCloseButtonCertainTime(float time);
    // The message of the same name starts the timed sequence.
    void StartUnDispCloseButtonCertainTime(float time);

    engine::Object* tapImageObject() const { return m_TapImageObj.get(); }

    int m_ItemNo = 0;
    int m_ZoomType = 0;
    engine::Ref<engine::Object> m_CloseButtonObj;
    engine::Ref<engine::Object> m_HintButtonObj;
    // Editor setting: the stored template of the tap mark.
    std::string m_TapImagePrefab = "Item/TapMark";
    engine::Ref<engine::Object> m_TapImageObj;
    bool m_OnMekuruTegami = false;
    bool m_OnZoomHint = false;
    glm::vec3 m_ItemPosBK{0.0f};

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    // The tap mark shows on the open letter until its first page turn.
    void DispTapImage();
    void DestroyTapImage();
    void TurnPage();
    void PageTurnEnded();
    void FinishClose();

    engine::Sequence m_PageSequence;
};

class ZoomItemBoard : public ZoomBoardBase {
    ESC_COMPONENT_TYPE(ZoomItemBoard)
public:
    static void Describe(engine::TypeBuilder<ZoomItemBoard>& t);

    void DispItem(const ZoomItemInfo& info);
    void OnItemButton() {}
    void OnCloseButton();
    void ChangeItemProc(const ChangeItemInfo& info);
    void CombineProc(int item1, int item2, int combineItem, int eventNo);

    // Editor settings.
    engine::Ref<engine::Image> m_ItemImage;
    int m_ItemNo = 0;

protected:
    void OnStart() override;

private:
    void ShowPicture(int itemNo);
};

class ZoomBookBoard : public ZoomBoardBase {
    ESC_COMPONENT_TYPE(ZoomBookBoard)
public:
    static void Describe(engine::TypeBuilder<ZoomBookBoard>& t);
    void OnCloseButton();

protected:
    void OnStart() override;
};

class ZoomMemoBoard : public ZoomBoardBase {
    ESC_COMPONENT_TYPE(ZoomMemoBoard)
public:
    static void Describe(engine::TypeBuilder<ZoomMemoBoard>& t);
    void OnCloseButton();

    // Editor settings: the event that reading the memo sets.
    bool m_OnEvent = false;
    int m_EventNo = 0;

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace game
