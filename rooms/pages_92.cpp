#include "rooms/pages_92.h"

#include <iterator>

#include "engine/world.h"
#include "rooms/gimmick.h"

namespace game::rooms {

namespace {
const glm::vec3 kDown{0.0f, 60.0f, 0.0f};
const glm::vec3 kUp{0.0f, 60.0f, 180.0f};

// The answer's pages, in order: the picture the hint card shows and the card the page
// turns up (-1: none). The red pair is up from the start, and every card turned up on an
// earlier page stays up, as in play: the card a page names is the one just turned.
struct AnswerPage {
    int picture;
    int card;
};
constexpr AnswerPage kAnswerPages[] = {
    {1, 3}, {1, 4}, {2, -1}, {2, 7}, {2, 9},  {3, -1}, {3, 2}, {3, 11},
    {4, -1}, {4, 1}, {4, 10}, {5, -1}, {5, 5}, {5, 8}, {5, -1},
};
constexpr int kRedPair[] = {0, 6};
// The hint's pages from which the red pair's first and second card are up.
constexpr int kHintFirstUp = 4;
constexpr int kHintSecondUp = 5;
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

void MemoryCardPoser::RaisePages(PageSet& set) {
    for (const engine::Ref<engine::Object>& ref : set.m_PageObj) {
        if (engine::Object* page = ref.get()) {
            glm::vec3 at = page->localPosition();
            at.y = kPageY;
            page->SetLocalPosition(at);
        }
    }
}

void ZelHint92::BackUpGameObjectState() {
    MemoryCardPoser::RaisePages(*this);
    cards.Find(*this);
    cards.Send("StartHint");
}

void ZelHint92::SetObjectState() {
    cards.Face(kRedPair[0], m_PageNo >= kHintFirstUp);
    cards.Face(kRedPair[1], m_PageNo >= kHintSecondUp);
}

void ZelHint92::RestoreGameObject() { cards.Send("EndHint"); }

void ZelAnswer92::BackUpGameObjectState() {
    MemoryCardPoser::RaisePages(*this);
    cards.Find(*this);
    cards.Send("StartHint");
    for (int card : kRedPair) cards.Face(card, true);
}

void ZelAnswer92::SetObjectState() {
    // Each page is posed whole from the table, so the left arrow shows a page as it was.
    const int last = static_cast<int>(std::size(kAnswerPages)) - 1;
    if (m_PageNo < 0 || m_PageNo > last) return;
    for (int p = 0; p <= last; ++p) {
        if (kAnswerPages[p].card >= 0) cards.Face(kAnswerPages[p].card, p <= m_PageNo);
    }
    cards.Picture(kAnswerPages[m_PageNo].picture);
}

void ZelAnswer92::RestoreGameObject() { cards.Send("EndHint"); }

ESC_REGISTER_COMPONENT(ZelHint92)
ESC_REGISTER_COMPONENT(ZelAnswer92)

}  // namespace game::rooms
