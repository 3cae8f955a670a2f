/*
 * Routes three close messages to one destroy of the object, while a request to show an item only
 * stores its numbers and draws nothing.
 */
#include "core/placeholder_board.h"

#include "engine/world.h"

namespace game {

void PlaceholderBoard::Describe(engine::TypeBuilder<PlaceholderBoard>& t) {
    t.Op("OnCloseButton", &PlaceholderBoard::OnCloseButton);
    t.Op("CloseProc", &PlaceholderBoard::CloseProc);
    t.Op("DestroyBoard", &PlaceholderBoard::DestroyBoard);
    t.Op("DispItem", &PlaceholderBoard::DispItem);
}

void PlaceholderBoard::OnCloseButton() { Close(); }
void PlaceholderBoard::CloseProc() { Close(); }
void PlaceholderBoard::DestroyBoard() { Close(); }

void PlaceholderBoard::DispItem(const ZoomItemInfo& info) {
    // Stays true from the first request on; a later request overwrites the two numbers.
    m_OnDispItem = true;
    m_ItemNo = info.itemNo;
    m_ZoomType = info.zoomType;
}

void PlaceholderBoard::Close() { world().Destroy(object()); }

ESC_REGISTER_COMPONENT(PlaceholderBoard)

}  // namespace game
