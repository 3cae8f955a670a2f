#pragma once
// Effects handed out by the object pool "Effect" give themselves back: one when its
// particles have died, the other after a set time. The game never takes an effect
// from the pool itself; a pool configured in the scene does.
#include "engine/component.h"

namespace game {

// The pool every effect goes back to.
inline constexpr const char* kEffectPoolName = "Effect";

// Returns when the particle effects on its object and below are no longer alive,
// tested every half second.
class FX_AutoDespawn : public engine::Component {
    ESC_COMPONENT_TYPE(FX_AutoDespawn)
public:
    static void Describe(engine::TypeBuilder<FX_AutoDespawn>& t);

    static constexpr float kCheckInterval = 0.5f;

    void OnSpawned();

private:
    engine::Co CheckIfAlive();
    bool ParticlesAlive() const;
    engine::CoroutineId m_Running = 0;
};

// Returns m_DespawnTime seconds after each hand-out.
class FX_TimeDespawn : public engine::Component {
    ESC_COMPONENT_TYPE(FX_TimeDespawn)
public:
    static void Describe(engine::TypeBuilder<FX_TimeDespawn>& t);

    float m_DespawnTime = 1.0f;

    void OnSpawned();

private:
    engine::Co DelayDespawn();
    engine::CoroutineId m_Running = 0;
};

}  // namespace game
