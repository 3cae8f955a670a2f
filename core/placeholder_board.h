#pragma once
// A stand-in for a board whose own behaviour is not built yet: it closes itself
// (destroys its object) on its close button or when told to, and a close-up
// stand-in keeps the item it was asked to show.
#include "core/records.h"
#include "engine/component.h"

namespace game {

class PlaceholderBoard : public engine::Component {
    ESC_COMPONENT_TYPE(PlaceholderBoard)
public:
    static void Describe(engine::TypeBuilder<PlaceholderBoard>& t);

    void OnCloseButton();
    void CloseProc();
    void DestroyBoard();
    void DispItem(const ZoomItemInfo& info);

    bool m_OnDispItem = false;
    int m_ItemNo = 0;
    int m_ZoomType = 0;

private:
    void Close();
};

}  // namespace game
