/*
 * Poses the memory cards for the hint and answer pages by way of one shared helper, which finds
 * the panel and its cards and sends the panel messages. Starting a set sends StartHint, the pages
 * then write card angles or a picture, and closing sends EndHint. The helper writes angles to the
 * card objects alone, not to the panel's own record of turned cards, and the panel restores the
 * cards from that record.
 */
#include "rooms/pages_92.h"

#include <iterator>

#include "engine/world.h"
#include "rooms/gimmick.h"

namespace game::rooms {

namespace {
const glm::vec3 kDown{0.0f, 60.0f, 0.0f};
const glm::vec3 kUp{0.0f, 60.0f, 180.0f};

// One answer page's actions, in order: a picture (-1: none) and up to two card poses.
struct CardStep {
    int card;
    bool up;
};
struct AnswerPage {
    int picture;
    CardStep first;
    CardStep second;
};
constexpr CardStep kNone{-1, false};
// A card's down step sits on the page before its up step, so paging back undoes a turn: page 2
// raises card 4, and going back to page 1 lays it down again.
constexpr AnswerPage kAnswerPages[] = {
    {-1, {3, false}, kNone}, {-1, {3, true}, {4, false}}, {1, {4, true}, kNone},
    {2, {7, false}, kNone},  {-1, {7, true}, {9, false}}, {2, {9, true}, kNone},
    {3, {2, false}, kNone},  {-1, {2, true}, {11, false}}, {3, {11, true}, kNone},
    {4, {1, false}, kNone},  {-1, {1, true}, {10, false}}, {4, {10, true}, kNone},
    {5, {5, false}, kNone},  {-1, {5, true}, {8, false}},  {-1, {8, true}, kNone},
};
}  // namespace

void MemoryCardPoser::Find(const engine::Component& from) {
    engine::Object* panel = FindGimmickObject(from.world(), "ShikakeShinkeiSuijyaku", from.type().name);
    m_ShikakeShinkeiSuijyakuObj = panel;
    for (int i = 0; i < kCards; ++i) {
        m_PanelObj[static_cast<std::size_t>(i)] =
            panel ? panel->Find("zel_shinkei_suijyaku_panel/zel_shinkei_suijyaku_panel" + std::to_string(i + 1))
                  : nullptr;
    }
}

void MemoryCardPoser::Send(const char* message) const {
    if (engine::Object* panel = m_ShikakeShinkeiSuijyakuObj.get()) panel->SendMessage(message);
}

void MemoryCardPoser::Picture(int k) const {
    if (engine::Object* panel = m_ShikakeShinkeiSuijyakuObj.get()) {
        panel->SendMessage("ChangeHintPanelForHint", engine::Value(k));
    }
}

void MemoryCardPoser::Face(int card, bool up) const {
    // This check is what makes kNone, with card -1, do nothing.
    if (card < 0 || card >= kCards) return;
    if (engine::Object* c = m_PanelObj[static_cast<std::size_t>(card)].get()) c->SetLocalEulerAngles(up ? kUp : kDown);
}

void ZelHint92::BackUpGameObjectState() {
    cards.Find(*this);
    cards.Send("StartHint");
}

void ZelHint92::SetObjectState() {
    switch (m_PageNo) {
        case 4: cards.Face(0, false); break;
        case 5:
            cards.Face(0, true);
            cards.Face(6, false);
            break;
        case 6: cards.Face(6, true); break;
        default: break;
    }
}

void ZelHint92::RestoreGameObject() { cards.Send("EndHint"); }

void ZelAnswer92::BackUpGameObjectState() {
    cards.Find(*this);
    cards.Send("StartHint");
    // These must follow StartHint, which lays all cards down and shows picture 0.
    cards.Face(0, true);
    cards.Face(6, true);
    cards.Picture(1);
}

void ZelAnswer92::SetObjectState() {
    if (m_PageNo < 0 || m_PageNo >= static_cast<int>(std::size(kAnswerPages))) return;
    const AnswerPage& page = kAnswerPages[m_PageNo];
    // Sending -1 would put the cover on the hint card, so such pages send nothing.
    if (page.picture >= 0) cards.Picture(page.picture);
    cards.Face(page.first.card, page.first.up);
    cards.Face(page.second.card, page.second.up);
}

void ZelAnswer92::RestoreGameObject() { cards.Send("EndHint"); }

ESC_REGISTER_COMPONENT(ZelHint92)
ESC_REGISTER_COMPONENT(ZelAnswer92)

}  // namespace game::rooms
