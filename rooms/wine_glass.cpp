/*
 * Keeps a pour level from 0 to 4 for each of four glasses and shows it by activating at most one
 * of that glass's four level objects. A tap in a close-up goes through OnWineButton to SosoguWine,
 * which raises the level, compares all four with m_Ango and reports back through a callback that
 * either ends the tap or starts the opening sequence. The hint methods change which objects are
 * active but leave the stored levels alone, so ModosuWineForHint can redraw the real state from
 * them. OnCreate has to fill m_Obj before a level can be shown.
 */
#include "rooms/wine_glass.h"

#include "core/application_controller.h"
#include "core/lock_steps.h"
#include "core/screen_targets.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeWine::Describe(engine::TypeBuilder<ZelShikakeWine>& t) {
    t.Field("m_Ango", &ZelShikakeWine::m_Ango);
    t.Op("InitProc", &ZelShikakeWine::InitProc);
    t.Op("EmptyAllWineForHint", &ZelShikakeWine::EmptyAllWineForHint);
    t.Op("EmptyWine1ForHint", &ZelShikakeWine::EmptyWine1ForHint);
    t.Op("EmptyWine2ForHint", &ZelShikakeWine::EmptyWine2ForHint);
    t.Op("EmptyWine3ForHint", &ZelShikakeWine::EmptyWine3ForHint);
    t.Op("EmptyWine4ForHint", &ZelShikakeWine::EmptyWine4ForHint);
    t.Op("SetSeikaiWine1ForHint", &ZelShikakeWine::SetSeikaiWine1ForHint);
    t.Op("SetSeikaiWine2ForHint", &ZelShikakeWine::SetSeikaiWine2ForHint);
    t.Op("SetSeikaiWine3ForHint", &ZelShikakeWine::SetSeikaiWine3ForHint);
    t.Op("SetSeikaiWine4ForHint", &ZelShikakeWine::SetSeikaiWine4ForHint);
    t.Op("ModosuWineForHint", &ZelShikakeWine::ModosuWineForHint);
}

// Both indices count from 0 while the child names count from 1: ObjPass(0, 3) gives
// "WineGlass1/zel_hole_wine_glass_osake4".
std::string ZelShikakeWine::ObjPass(int wineNo, int levelIndex) {
    return "WineGlass" + std::to_string(wineNo + 1) + "/zel_hole_wine_glass_osake" + std::to_string(levelIndex + 1);
}

void ZelShikakeWine::OnCreate() {
    for (int w = 0; w < WINE_COUNT; ++w) {
        auto& objs = m_Obj[static_cast<std::size_t>(w)];
        objs.clear();
        for (int l = 0; l < LEVEL_COUNT; ++l) {
            engine::Object* o = object()->Find(ObjPass(w, l));
            if (!o) world().log().Error("ZelShikakeWine on " + object()->Path() + ": no child \"" + ObjPass(w, l) + "\"");
            // A child that was not found still takes its slot as an empty reference, so index l
            // keeps standing for level l + 1.
            objs.emplace_back(o);
        }
    }
    if (m_Ango.size() != WINE_COUNT) {
        world().log().Error("ZelShikakeWine on " + object()->Path() + ": m_Ango holds " +
                            std::to_string(m_Ango.size()) + " levels, not 4");
        // CheckKaijo and SetSeikaiWine index m_Ango by glass without a range check. Missing
        // answers become 0, an empty glass, and surplus ones are dropped.
        m_Ango.resize(WINE_COUNT, 0);
    }
}

void ZelShikakeWine::SetObj(int wineNo, int level) {
    const auto& objs = m_Obj[static_cast<std::size_t>(wineNo)];
    for (int l = 0; l < LEVEL_COUNT; ++l) {
        // Level 3 activates index 2 alone; level 0 would need index -1, so it hides them all.
        if (engine::Object* o = objs[static_cast<std::size_t>(l)].get()) o->SetActive(l == level - 1);
    }
}

void ZelShikakeWine::InitProc() {
    for (int w = 0; w < WINE_COUNT; ++w) {
        shikakeTakasa4Pass[static_cast<std::size_t>(w)] = 0;
        SetObj(w, 0);
    }
}

void ZelShikakeWine::SosoguWine(int wineNo, onSosoguWineComplete callback) {
    if (wineNo < 0 || wineNo >= WINE_COUNT) {
        world().log().Error("*** Wine No ERROR  ***");
        return;
    }
    SosoguWineProc(wineNo);
    const bool kaijo = CheckKaijo();
    if (kaijo) {
        ApplicationController::SaveEventInfoProc(EVENT_SOLVED);
        SendToTag("ItemController", "DeleteItem", engine::Value(OPENED_BOTTLE_ITEM_NO));
    }
    if (callback) callback(kaijo);
}

void ZelShikakeWine::SosoguWineProc(int wineNo) {
    int& level = shikakeTakasa4Pass[static_cast<std::size_t>(wineNo)];
    // A full glass empties on the next pour. With an answer of 2, a glass at 3 needs four more
    // taps: 4, 0, 1, 2.
    level = level >= LEVEL_COUNT ? 0 : level + 1;
    SetObj(wineNo, level);
    // The tap that empties the glass is silent.
    if (level > 0) PlayOwnSound();
}

bool ZelShikakeWine::CheckKaijo() const {
    for (int w = 0; w < WINE_COUNT; ++w) {
        if (shikakeTakasa4Pass[static_cast<std::size_t>(w)] != m_Ango[static_cast<std::size_t>(w)]) return false;
    }
    return true;
}

void ZelShikakeWine::EmptyAllWineForHint() {
    for (int w = 0; w < WINE_COUNT; ++w) EmptyWine(w);
}

void ZelShikakeWine::EmptyWine(int wineNo) { SetObj(wineNo, 0); }

// Activates the answer's object without hiding the others, so the glass has to be emptied first or
// the player's own level stays visible beside it.
void ZelShikakeWine::SetSeikaiWine(int wineNo) {
    const int answer = m_Ango[static_cast<std::size_t>(wineNo)];
    if (answer < 1 || answer > LEVEL_COUNT) return;  // an empty glass has nothing to show
    if (engine::Object* o = m_Obj[static_cast<std::size_t>(wineNo)][static_cast<std::size_t>(answer - 1)].get()) {
        o->SetActive(true);
    }
}

void ZelShikakeWine::ModosuWineForHint() {
    for (int w = 0; w < WINE_COUNT; ++w) SetObj(w, shikakeTakasa4Pass[static_cast<std::size_t>(w)]);
}

// ---- a glass's close-up -------------------------------------------------------------------

void ZelShikakeWineScreen::Describe(engine::TypeBuilder<ZelShikakeWineScreen>& t) {
    t.Field("m_WineNo", &ZelShikakeWineScreen::m_WineNo);
    t.Op("MoveEnd", &ZelShikakeWineScreen::MoveEnd);
    t.Op("OnWineButton", &ZelShikakeWineScreen::OnWineButton);
    t.Op("SosoguWineCallback", &ZelShikakeWineScreen::SosoguWineCallback);
}

void ZelShikakeWineScreen::OnWineButton() {
    // This check comes before BeginTap, so a tap without the bottle leaves no tap to end.
    if (!ItemIsSelected(ZelShikakeWine::OPENED_BOTTLE_ITEM_NO)) return;
    if (!BeginTap()) return;
    auto* wine = Gimmick<ZelShikakeWine>();
    if (!wine) return EndTap();
    wine->SosoguWine(m_WineNo, WhileAlive([this](bool kaijo) { SosoguWineCallback(kaijo); }));
}

void ZelShikakeWineScreen::SosoguWineCallback(bool kaijo) {
    // SosoguWine calls this before it returns. After a wrong combination the glass can be tapped
    // again at once; after the right one the tap is left open while the view moves on.
    if (!kaijo) return EndTap();
    // The glasses' event is saved; what the compartment's screen saves on arrival goes
    // with it, so a game ended in the wait below still finds the compartment open.
    SaveArrivalEvents(world(), kNextScreenNo);
    StartCoroutine(CoKaijo());
}

engine::Co ZelShikakeWineScreen::CoKaijo() {
    if (m_GrpButtonObj) m_GrpButtonObj->SetActive(false);
    SendToTag("PanelWall", "UnDispMoveButton");
    co_await engine::WaitSeconds(0.5f);
    SendToTag("UIController", "UnlockLockImage");
    co_await engine::WaitSeconds(1.0f);
    // Reached 1.5 seconds after the solving pour, one second after the lock image was told to
    // unlock.
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kNextScreenNo));
}

ESC_REGISTER_COMPONENT(ZelShikakeWine)
ESC_REGISTER_COMPONENT(ZelShikakeWineScreen)

}  // namespace game::rooms
