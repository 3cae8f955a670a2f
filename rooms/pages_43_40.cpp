/*
 * Each override lets its base class back up first and then writes the page range, so the range
 * comes from the game state at that moment and stands over whatever the base set.
 */
#include "rooms/pages_43_40.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"

namespace game::rooms {

namespace {

// Shows pages first..last (0-based) and starts on the first.
void ShowRange(PageSet& set, int first, int last) {
    set.m_PageNo = first;
    set.m_StartPageNo = first;
    set.m_LastPageNo = last;
}

}  // namespace

void ZelHint43::BackUpGameObjectState() {
    HintBase::BackUpGameObjectState();
    const bool tochu = EventIsSet(EVENT_TOCHU);
    ShowRange(*this, tochu ? 2 : 0, tochu ? 3 : 1);
}

void ZelAnswer40::BackUpGameObjectState() {
    AnswerBase::BackUpGameObjectState();
    // Any pattern but 0 and 1 lands on pages 4 and 5.
    switch (ApplicationController::State().nezumiNazoPattern) {
        case 0: return ShowRange(*this, 0, 1);
        case 1: return ShowRange(*this, 2, 3);
        default: return ShowRange(*this, 4, 5);
    }
}

ESC_REGISTER_COMPONENT(ZelHint43)
ESC_REGISTER_COMPONENT(ZelAnswer40)

}  // namespace game::rooms
