/*
 * Times the return of spawned effects to their pool. OnSpawned starts a coroutine that waits and
 * then calls the shared ReturnToEffectPool, and m_Running holds the id of that wait so that a new
 * spawn can replace it.
 */
#include "core/effects.h"

#include "engine/pool.h"
#include "engine/render.h"

namespace game {

namespace {

void ReturnToEffectPool(engine::Component& effect) {
    engine::ObjectPool* pool = engine::ObjectPool::Find(effect.world(), kEffectPoolName);
    // Looked up at each return, so no pool pointer is kept; if there is none, the effect stays as
    // it is.
    if (!pool) {
        effect.world().log().Error("no pool \"" + std::string(kEffectPoolName) + "\" to return \"" +
                                   effect.object()->Path() + "\" to");
        return;
    }
    pool->Despawn(effect.object());
}

}  // namespace

void FX_AutoDespawn::Describe(engine::TypeBuilder<FX_AutoDespawn>& t) {
    t.Op("OnSpawned", &FX_AutoDespawn::OnSpawned);
}

void FX_AutoDespawn::OnSpawned() {
    // A second hand-out notice must not leave two checks running: the later one would
    // give back an object the pool already holds.
    StopCoroutine(m_Running);
    m_Running = StartCoroutine(CheckIfAlive());
}

bool FX_AutoDespawn::ParticlesAlive() const {
    const auto effects = object()->GetComponentsInChildren<engine::ParticleEffect>();
    // With no particle effect the loop below finds nothing alive, so the effect goes back at the
    // first check.
    if (effects.empty()) {
        world().log().Error("FX_AutoDespawn \"" + object()->Path() + "\" has no particle effect; returned at once");
    }
    for (const engine::ParticleEffect* e : effects) {
        if (e->IsAlive()) return true;
    }
    return false;
}

engine::Co FX_AutoDespawn::CheckIfAlive() {
    do {
        // The wait comes before the test: particles that die after 1.2 seconds are noticed at 1.5.
        co_await engine::WaitSeconds(kCheckInterval);
    } while (ParticlesAlive());
    // Cleared before the return, so the next OnSpawned does not try to stop this finished run.
    m_Running = 0;
    ReturnToEffectPool(*this);
}

void FX_TimeDespawn::Describe(engine::TypeBuilder<FX_TimeDespawn>& t) {
    t.Field("m_DespawnTime", &FX_TimeDespawn::m_DespawnTime);
    t.Op("OnSpawned", &FX_TimeDespawn::OnSpawned);
}

void FX_TimeDespawn::OnSpawned() {
    StopCoroutine(m_Running);
    m_Running = StartCoroutine(DelayDespawn());
}

engine::Co FX_TimeDespawn::DelayDespawn() {
    // Read once per spawn; a change during the wait counts from the next one.
    co_await engine::WaitSeconds(m_DespawnTime);
    m_Running = 0;
    ReturnToEffectPool(*this);
}

ESC_REGISTER_COMPONENT(FX_AutoDespawn)
ESC_REGISTER_COMPONENT(FX_TimeDespawn)

}  // namespace game
