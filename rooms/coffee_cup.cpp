/*
 * Plays the pour as one timed coroutine and restores its end state from a saved event. OnCreate
 * keeps the surface's renderer and colour for SetSurfaceAlpha, InitProc sets the still picture,
 * and SosoguCoffee starts the sequence that ends in a screen change. The pour saves no event
 * itself.
 */
#include "rooms/coffee_cup.h"

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeCoffeeCup::Describe(engine::TypeBuilder<ZelShikakeCoffeeCup>& t) {
    using C = ZelShikakeCoffeeCup;
    t.Field("m_CoffeeObj", &C::m_CoffeeObj);
    t.Field("m_ChemicalObj", &C::m_ChemicalObj);
    t.Op("InitProc", &C::InitProc);
    t.Op("DispEffSteam", &C::DispEffSteam);
    t.Op("DeleteEffSteam", &C::DeleteEffSteam);
    t.Op("SosoguCoffee", &C::SosoguCoffee);
}

void ZelShikakeCoffeeCup::OnCreate() {
    Require(m_CoffeeObj, "m_CoffeeObj");
    if (Require(m_ChemicalObj, "m_ChemicalObj")) {
        m_ChemicalMeshRenderer = m_ChemicalObj->GetComponent<engine::MeshRenderer>();
        if (m_ChemicalMeshRenderer) {
            surfaceColor_ = m_ChemicalMeshRenderer->material().color;
        } else {
            world().log().Error("ZelShikakeCoffeeCup: m_ChemicalObj has no MeshRenderer");
        }
    }
}

void ZelShikakeCoffeeCup::SetSurfaceAlpha(float alpha) {
    // The stand-in has no texture: its colour is the coffee's, so only the alpha fades.
    if (engine::MeshRenderer* r = m_ChemicalMeshRenderer.get()) {
        r->material().color = engine::Color{surfaceColor_.r, surfaceColor_.g, surfaceColor_.b, alpha};
    }
}

// The steam is removed first so that an unpoured cup keeps none from before. Scale and alpha
// return to full because a pour starts them at 0.1 and 0.
void ZelShikakeCoffeeCup::InitProc() {
    DeleteEffSteam();
    const bool poured = EventIsSet(EVENT_POURED);
    if (m_CoffeeObj) {
        if (poured) m_CoffeeObj->SetLocalScale(glm::vec3(1.0f));
        m_CoffeeObj->SetActive(poured);
    }
    if (poured) DispEffSteam();
    if (m_ChemicalObj) m_ChemicalObj->SetActive(poured);
    SetSurfaceAlpha(1.0f);
}

void ZelShikakeCoffeeCup::DispEffSteam() { DispObject(m_EffSteamObj, kSteamPrefab, MovedWith(object(), kCupAt, kSteamAt)); }

void ZelShikakeCoffeeCup::DeleteEffSteam() { DeleteObject(m_EffSteamObj); }

void ZelShikakeCoffeeCup::SosoguCoffee() { StartCoroutine(CoSosoguCoffee()); }

// Counted from the start, the pour steam comes at 0.5 s, filling runs from 1 s to 4 s, the surface
// fades in from 4.5 s, and the screen changes at about 6.5 s.
engine::Co ZelShikakeCoffeeCup::CoSosoguCoffee() {
    auto& tweens = world().tweens();
    if (engine::Object* pot = DispObject(potObj_, kPotPrefab, MovedWith(object(), kCupAt, kPotAt))) {
        tweens.LocalRotate(pot, glm::vec3(0.0f, 0.0f, 10.0f), kTiltSeconds, engine::RotateMode::LocalAxisAdd);
    }
    co_await engine::WaitSeconds(0.5f);
    DispObject(pourSteamObj_, kPourSteamPrefab, MovedWith(object(), kCupAt, kPourSteamAt));
    co_await engine::WaitSeconds(0.5f);
    SetSurfaceAlpha(0.0f);
    if (m_ChemicalObj) m_ChemicalObj->SetActive(true);
    PlaySound("PlaySosoguCoffeeSound");
    // Runs when the liquid reaches full height, or at once without m_CoffeeObj, so the pot never
    // stays behind.
    auto filled = [this] {
        DeleteObject(potObj_);
        DeleteObject(pourSteamObj_);
        DispEffSteam();
    };
    if (m_CoffeeObj) {
        m_CoffeeObj->SetLocalScale(glm::vec3(1.0f, kStartFillScaleY, 1.0f));
        m_CoffeeObj->SetActive(true);
        tweens.Scale(m_CoffeeObj.get(), glm::vec3(1.0f), kFillSeconds).OnComplete(WhileAlive(filled));
    } else {
        filled();
    }
    co_await engine::WaitSeconds(3.5f);
    auto arrived = [this] { MoveScreen(kFullCupScreenNo); };
    if (engine::MeshRenderer* r = m_ChemicalMeshRenderer.get()) {
        // The tween's callbacks run over later frames, so they hold a Ref and test it instead of
        // keeping the raw pointer.
        engine::Ref<engine::MeshRenderer> surface(r);
        tweens
            .AlphaTo(
                r, [surface] { return surface ? surface->material().color : engine::Color::White(); },
                [surface](engine::Color c) {
                    if (surface) surface->material().color = c;
                },
                1.0f, kFadeSeconds)
            .OnComplete(WhileAlive(arrived));
    } else {
        // Without a renderer the fade's two seconds are still waited out, which keeps the screen
        // change at the same moment.
        co_await engine::WaitSeconds(kFadeSeconds);
        arrived();
    }
}

ESC_REGISTER_COMPONENT(ZelShikakeCoffeeCup)

}  // namespace game::rooms
