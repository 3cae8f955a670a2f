#pragma once
// One cell of the item bar (picture, selection frame, the two-tap rule) and two small
// picture components that show an item's bar picture elsewhere.
#include "core/records.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace game {

class ItemCell : public engine::Component {
    ESC_COMPONENT_TYPE(ItemCell)
public:
    static void Describe(engine::TypeBuilder<ItemCell>& t);

    static constexpr engine::Color32 CONST_OFF_COLOR{255, 255, 255, 255};
    // The frame's turn at every fixed step, about its local z axis.
    static constexpr float kFrameTurnDegrees = -2.0f;

    void SetItemNo(int itemNo);
    void UnDispFrameImage();
    void UnDispFrameImageFromZoomBoard();
    void DeleteItem(int itemNo);
    void DeleteItemPointingAtItemNo(int itemNo) { DeleteItem(itemNo); }
    void ChangeItemImage(const ChangeItemInfo& info);
    void ReplaceItemNo(const ChangeItemInfo& info);
    void OnItemButton();

    int itemNo() const { return m_ItemNo; }
    bool turning() const { return m_OnKaiten; }
    engine::Object* frameObject() const { return m_FrameImageObj.get(); }
    engine::Image* frameImage() const { return m_FrameWakuImage.get(); }
    engine::Image* itemImage() const { return m_ItemImage.get(); }

    int m_ItemNo = 0;
    engine::Color32 m_FrameWakuImageOnColor{255, 255, 255, 255};
    bool m_OnKaiten = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;

private:
    // The cell may be filled before it is first shown (a pick-up while the bar is
    // hidden), so its parts are looked up on first need as well as when created.
    void FindParts();
    void ShowItem();

    engine::Ref<engine::Image> m_ItemImage;
    engine::Ref<engine::Object> m_FrameImageObj;
    engine::Ref<engine::Image> m_FrameWakuImage;
    bool m_PartsFound = false;
};

// Shows the bar picture of its item whenever it is enabled.
class ItemImage : public engine::Component {
    ESC_COMPONENT_TYPE(ItemImage)
public:
    static void Describe(engine::TypeBuilder<ItemImage>& t);
    int m_ItemNo = 0;

protected:
    void OnEnable() override;
};

// A picture of an item that is found in the room: hidden once the item has been found.
class AutoDispItemImage : public engine::Component {
    ESC_COMPONENT_TYPE(AutoDispItemImage)
public:
    static void Describe(engine::TypeBuilder<AutoDispItemImage>& t);
    int m_ItemNo = 0;

protected:
    void OnStart() override;
};

}  // namespace game
