/*
 * Provides cameras, materials, render settings, timed particle effects and an animation state
 * machine, all configured from scene data. The JSON loaders stop at the first bad entry with an
 * error text, while unusable camera values are replaced as they are read and the stored fields
 * stay untouched. On each update the animator takes at most one listed transition, then moves its
 * time forward through one or more states, running the calls whose times it passes. Such a call
 * can change or destroy the animator, so a generation counter and a weak Ref tell it when to stop.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;

// A missing or null key succeeds and leaves out as it was, so the caller's default stands.
bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string& err) {
    if (!j.contains(key) || j[key].is_null()) return true;
    if (!j[key].is_string()) {
        err = std::string("\"") + key + "\" expects a string";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

// Unlike ReadString, this does not treat null as absent: the float codec decides about it.
bool ReadFloat(const nlohmann::json& j, const char* key, float& out, BuildContext& ctx, std::string& err) {
    if (!j.contains(key)) return true;
    if (!FieldCodec<float>::Load(out, j[key], ctx, err)) {
        err = std::string("\"") + key + "\" " + err;
        return false;
    }
    return true;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        err = std::string("\"") + key + "\" expects true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------
// Camera

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("m_FieldOfView", &Camera::m_FieldOfView);
    t.Field("m_NearClipPlane", &Camera::m_NearClipPlane);
    t.Field("m_FarClipPlane", &Camera::m_FarClipPlane);
    t.Field("m_BackgroundColor", &Camera::m_BackgroundColor);
}

// A disabled camera is passed over even when its object carries the tag; without an enabled one
// the result is nullptr.
Camera* Camera::Main(World& world) {
    for (Object* o : world.FindAllWithTag(kMainTag)) {
        for (Camera* c : o->GetComponents<Camera>()) {
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

// 1920 by 1080 gives about 1.78. A screen without a size counts as square, which avoids a division
// by zero.
float Camera::aspect() const {
    const ScreenSize& s = world().services().screen;
    if (s.width <= 0 || s.height <= 0) return 1.0f;
    return static_cast<float>(s.width) / static_cast<float>(s.height);
}

// The limits keep the tangent of the half angle above zero and finite, since the projection and
// the screen mappings divide or multiply by it. NaN needs its own test because clamp cannot repair
// it.
float Camera::SafeFieldOfView() const {
    if (!std::isfinite(m_FieldOfView)) return 60.0f;
    return std::clamp(m_FieldOfView, 0.01f, 179.0f);
}

// A perspective projection needs a near distance above zero.
float Camera::SafeNear() const {
    if (!std::isfinite(m_NearClipPlane) || m_NearClipPlane < 1e-4f) return 1e-4f;
    return m_NearClipPlane;
}

// Far must lie clearly beyond near, or the depth range in the projection collapses to a division
// by zero. With near 0.3 and far 0.3 the limit is 0.3003, so 300 is used.
float Camera::SafeFar() const {
    const float n = SafeNear();
    if (!std::isfinite(m_FarClipPlane) || m_FarClipPlane <= n * 1.001f) return n * 1000.0f;
    return m_FarClipPlane;
}

// Only position and rotation enter the pose, so scaling the camera's object does not distort the
// view.
glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), object()->position()) * glm::mat4_cast(object()->rotation());
    return glm::inverse(pose);
}

// Left-handed, looking along +z, with clip depth from -1 to 1. The field of view is the vertical
// angle.
glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(SafeFieldOfView() * kDegToRad, aspect(), SafeNear(), SafeFar());
}

// Gives pixels counted from the top left, with the view depth in z. On an 800 by 600 screen with a
// field of view of 90 degrees, the view-space point (0, 5, 10) has ny 0.5 and lands at (400, 150).
// A negative z means the point is behind the camera, where x and y come out mirrored, so callers
// must check it.
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p) const {
    const glm::vec3 v = glm::vec3(ViewMatrix() * glm::vec4(p, 1.0f));
    const ScreenSize& s = world().services().screen;
    const float tanHalf = std::tan(SafeFieldOfView() * kDegToRad * 0.5f);
    // Keeps the divisions finite for a point level with the camera; the returned z is still the
    // real depth.
    const float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
    const float nx = v.x / (z * tanHalf * aspect());
    const float ny = v.y / (z * tanHalf);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(s.width), (1.0f - ny) * 0.5f * static_cast<float>(s.height), v.z};
}

// The reverse of WorldToScreenPoint: on that same screen, pixel (400, 150) gives ny 0.5 and the
// local direction (0, 0.5, 1).
Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const ScreenSize& s = world().services().screen;
    const float w = static_cast<float>(std::max(s.width, 1));
    const float h = static_cast<float>(std::max(s.height, 1));
    const float nx = 2.0f * screen.x / w - 1.0f;
    const float ny = 1.0f - 2.0f * screen.y / h;
    const float tanHalf = std::tan(SafeFieldOfView() * kDegToRad * 0.5f);
    const glm::vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.0f);
    const glm::quat rot = object()->rotation();
    Ray r;
    // local has z = 1, so scaling it by the near distance starts the ray on the near plane instead
    // of at the camera.
    r.origin = object()->position() + rot * (local * SafeNear());
    r.direction = glm::normalize(rot * local);
    return r;
}

// ---------------------------------------------------------------------------
// Materials and renderers

float Material::GetFloat(std::string_view key, float fallback) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
}

// A std::string is built only when the key is new.
void Material::SetFloat(std::string_view key, float value) {
    auto it = floats.find(key);
    if (it == floats.end()) {
        floats.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

bool FieldCodec<Material>::Load(Material& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
    if (!j.is_object()) {
        err = "expects {\"color\"?, \"texture\"?, \"floats\"?, \"name\"?}";
        return false;
    }
    // Reset after the shape check: a value that is not an object leaves f alone, while a later
    // failure leaves it partly filled.
    f = Material{};
    if (!ReadString(j, "name", f.name, err) || !ReadString(j, "texture", f.texture, err)) return false;
    if (j.contains("color") && !FieldCodec<Color>::Load(f.color, j["color"], ctx, err)) return false;
    if (j.contains("floats")) {
        if (!j["floats"].is_object()) {
            err = "\"floats\" expects {name: number}";
            return false;
        }
        for (auto it = j["floats"].begin(); it != j["floats"].end(); ++it) {
            float value = 0.0f;
            if (!FieldCodec<float>::Load(value, it.value(), ctx, err)) {
                err = "float \"" + it.key() + "\" " + err;
                return false;
            }
            f.floats[it.key()] = value;
        }
    }
    return true;
}

const char* PrimitiveName(PrimitiveType p) {
    const char* name = EnumName(p);
    return *name ? name : "None";
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("m_Primitive", &MeshRenderer::m_Primitive);
    t.Field("m_Material", &MeshRenderer::m_Material);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
    t.Field("m_Skybox", &RenderSettings::m_Skybox);
    t.Field("m_AmbientColor", &RenderSettings::m_AmbientColor);
}

RenderSettings& RenderSettings::Of(World& world) {
    // The usual place is on a root, so look there before walking the scene.
    for (Object* r : world.Roots()) {
        if (!r->activeInHierarchy()) continue;
        if (RenderSettings* s = r->GetComponent<RenderSettings>()) return *s;
    }
    for (Object* r : world.Roots()) {
        if (RenderSettings* s = r->GetComponentInChildren<RenderSettings>()) return *s;
    }
    // A world without settings gets an object holding them, which is why callers receive a
    // reference and need no null check.
    Object* o = world.CreateObject("RenderSettings");
    return *o->AddComponent<RenderSettings>();
}

// ---------------------------------------------------------------------------
// Particle effects

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& t) {
    t.Field("m_Duration", &ParticleEffect::m_Duration);
    t.Field("m_Looping", &ParticleEffect::m_Looping);
    t.Field("m_PlayOnAwake", &ParticleEffect::m_PlayOnAwake);
    t.Field("m_DestroyWhenDone", &ParticleEffect::m_DestroyWhenDone);
    t.Op("Play", &ParticleEffect::Play);
    t.Op("Stop", &ParticleEffect::Stop);
}

// Restarts the clock even when the effect is already playing.
void ParticleEffect::Play() {
    playing_ = true;
    played_ = true;
    startedAt_ = world().time();
}

void ParticleEffect::Stop() { playing_ = false; }

bool ParticleEffect::IsAlive() const {
    if (!playing_) return false;
    if (m_Looping) return true;
    // A hair of slack so that a duration of exactly N frames ends on frame N.
    return world().time() - startedAt_ < static_cast<double>(m_Duration) - 1e-6;
}

// Keeps counting after the effect has ended or been stopped, and is 0 until the first Play.
float ParticleEffect::time() const { return played_ ? static_cast<float>(world().time() - startedAt_) : 0.0f; }

// Runs on each enabling, so an effect with m_PlayOnAwake that is switched off and on again starts
// from zero.
void ParticleEffect::OnEnable() {
    if (m_PlayOnAwake) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::OnUpdate() {
    // played_ protects an effect still waiting for its first Play. Stop leaves played_ set, so a
    // stopped effect with m_DestroyWhenDone also has its object destroyed here.
    if (!m_DestroyWhenDone || !played_ || IsAlive()) return;
    world().Destroy(object());
}

// ---------------------------------------------------------------------------
// Animator

bool FieldCodec<AnimatorEvent>::Load(AnimatorEvent& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
    f = AnimatorEvent{};
    if (!j.is_object()) {
        err = "expects {\"time\": seconds, \"op\": name, ...}";
        return false;
    }
    if (!ReadFloat(j, "time", f.time, ctx, err)) return false;
    // The call's keys sit beside "time" in the same object, as in {"time": 0.5, "op": "Play"}, so
    // the whole object goes to the OpCall loader.
    return FieldCodec<OpCall>::Load(f.call, j, ctx, err);
}

bool FieldCodec<AnimatorState>::Load(AnimatorState& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
    f = AnimatorState{};
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        err = "expects {\"name\": state, \"length\"?, \"loop\"?, \"next\"?, \"events\"?}";
        return false;
    }
    f.name = j["name"].get<std::string>();
    if (!ReadFloat(j, "length", f.length, ctx, err) || !ReadBool(j, "loop", f.loop, err) ||
        !ReadString(j, "next", f.next, err)) {
        return false;
    }
    // The events stay in file order: references inside them resolve after the build
    // into where they were loaded, so they must not move. They fire in time order.
    return !j.contains("events") || FieldCodec<std::vector<AnimatorEvent>>::Load(f.events, j["events"], ctx, err);
}

bool FieldCodec<AnimatorTransition>::Load(AnimatorTransition& f, const nlohmann::json& j, BuildContext&,
                                          std::string& err) {
    f = AnimatorTransition{};
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
        err = "expects {\"from\"?, \"to\": state, \"trigger\" or \"bool\" (+ \"value\")}";
        return false;
    }
    f.to = j["to"].get<std::string>();
    if (!ReadString(j, "from", f.from, err) || !ReadString(j, "trigger", f.trigger, err) ||
        !ReadString(j, "bool", f.boolName, err) || !ReadBool(j, "value", f.boolValue, err)) {
        return false;
    }
    if (f.from.empty()) f.from = "Any";
    // Both may be given; TakeTransition then looks at the trigger alone and ignores the bool.
    if (f.trigger.empty() && f.boolName.empty()) {
        err = "a transition needs a \"trigger\" or a \"bool\"";
        return false;
    }
    return true;
}

void Animator::Describe(TypeBuilder<Animator>& t) {
    t.Field("m_States", &Animator::m_States);
    t.Field("m_Transitions", &Animator::m_Transitions);
    t.Field("m_DefaultState", &Animator::m_DefaultState);
    t.Field("m_Speed", &Animator::m_Speed);
    t.Op("SetTrigger", &Animator::SetTrigger);
    t.Op("ResetTrigger", &Animator::ResetTrigger);
    t.Op("Play", &Animator::Play);
}

// Names are kept once, so setting a trigger twice before an update causes one transition. It stays
// set until a transition uses it or ResetTrigger removes it.
void Animator::SetTrigger(std::string name) {
    if (!IsTriggerSet(name)) triggers_.push_back(std::move(name));
}

void Animator::ResetTrigger(std::string name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end()) {
        bools_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

// A bool never set reads as false, so a transition with "value": false can pass before any
// SetBool.
bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const AnimatorState& s : m_States) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Playing the current state restarts it. An unknown name is logged and changes nothing.
void Animator::Play(std::string state) {
    if (!FindState(state)) {
        world().log().Error("Animator on \"" + object()->Path() + "\" has no state \"" + state + "\"");
        return;
    }
    Enter(state);
}

// The whole part counts finished loops and the fraction is the progress in the current one: length
// 2, three loops and 0.5 seconds give 3.25. A missing or zero-length state reads as 1, which also
// avoids dividing by zero.
float Animator::normalizedTime() const {
    const AnimatorState* s = FindState(current_);
    if (!s || s->length <= 0.0f) return 1.0f;
    return loops_ + time_ / s->length;
}

// fresh_ lets events at time 0 fire on the next advance. generation_ rises even when the same
// state is entered again, a change that comparing names would miss.
void Animator::Enter(const std::string& name) {
    current_ = name;
    time_ = 0.0f;
    loops_ = 0.0f;
    fresh_ = true;
    ++generation_;
}

// A state entered before creation is kept. A default name that matches no state falls back to the
// first one.
void Animator::OnCreate() {
    if (!current_.empty() || m_States.empty()) return;
    Enter(FindState(m_DefaultState) ? m_DefaultState : m_States.front().name);
}

// List order is priority: the first transition whose conditions hold is taken.
bool Animator::TakeTransition() {
    for (const AnimatorTransition& t : m_Transitions) {
        const bool fromAny = t.from == "Any";
        // "Any" skips a transition into the current state, or a bool that stays true would restart
        // that state on each update. A transition that names its own state in "from" may still
        // restart it.
        if (fromAny ? t.to == current_ : t.from != current_) continue;
        if (!t.trigger.empty()) {
            if (!IsTriggerSet(t.trigger)) continue;
        } else if (GetBool(t.boolName) != t.boolValue) {
            continue;
        }
        // Checked before the trigger is consumed, so a bad target leaves the trigger set for a
        // later transition in the list.
        if (!FindState(t.to)) {
            world().log().Error("Animator on \"" + object()->Path() + "\": transition to unknown state \"" + t.to +
                                "\"");
            continue;
        }
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(t.to);
        return true;
    }
    return false;
}

// Fires the events in (from, to], or [from, to] when the state or loop has just begun. Steps of
// 0.25 cover [0, 0.25] and then (0.25, 0.5], so an event at 0.25 fires once. False tells Advance
// to stop, because a call destroyed the animator or changed its state.
bool Animator::FireEvents(float from, float to, bool inclusiveStart) {
    const AnimatorState* s = FindState(current_);
    if (!s) return true;
    const std::uint64_t generation = generation_;
    Ref<Component> self(this);
    // Indexes are sorted, not the events, which must stay in place; the stable sort keeps file
    // order for equal times.
    std::vector<std::size_t> order(s->events.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [s](std::size_t a, std::size_t b) { return s->events[a].time < s->events[b].time; });
    for (std::size_t i : order) {
        // A copy: an event may reach this animator's settings.
        if (i >= s->events.size()) return false;
        const AnimatorEvent e = s->events[i];
        const bool after = inclusiveStart ? e.time >= from : e.time > from;
        if (!after || e.time > to) continue;
        InvokeOpCall(e.call, *object());
        // The Ref is tested first, since generation_ must not be read from an animator that no
        // longer exists.
        if (!self.get() || generation != generation_) return false;
        // Looked up again because the call may have changed m_States and left the old pointer
        // dangling.
        s = FindState(current_);
        if (!s) return false;
    }
    return true;
}

// Carries unused time into the next state: at 0.75 in a state of length 1, a dt of 0.5 fires
// events up to 1 and enters the next state with 0.25 left. Whatever remains after 16 rounds is
// dropped.
void Animator::Advance(float dt) {
    // Each round either stays inside the state or reaches its end, then loops or moves
    // on with what is left of dt. A chain of zero-length states must not spin forever.
    for (int round = 0; round < 16; ++round) {
        const AnimatorState* s = FindState(current_);
        if (!s) return;
        const bool inclusive = fresh_;
        fresh_ = false;
        const float from = time_;
        const float length = std::max(s->length, 0.0f);
        const float end = time_ + dt;
        if (end < length) {
            // Stored before the events fire, so that a call which enters another state does not
            // have its time reset overwritten.
            time_ = end;
            FireEvents(from, end, inclusive);
            return;
        }
        // Copied now, because s may no longer be valid once the events have run.
        const bool loop = s->loop;
        const std::string next = s->next;
        // A state held at its end starts later updates from here, and the range (length, length]
        // is empty, so its last events do not fire again.
        time_ = length;
        if (!FireEvents(from, length, inclusive)) return;
        dt = end - length;
        // A looping state of zero length cannot use up time, so it is treated as finished and goes
        // on to next.
        if (loop && length > 0.0f) {
            loops_ += 1.0f;
            time_ = 0.0f;
            // Makes events at time 0 fire again at the start of the new loop.
            fresh_ = true;
            continue;
        }
        if (next.empty() || !FindState(next)) return;  // holds at its end
        Enter(next);
    }
}

void Animator::OnUpdate() {
    // States can be filled in after OnCreate found none, so the start state is chosen here as
    // well.
    if (current_.empty()) {
        if (m_States.empty()) return;
        Enter(FindState(m_DefaultState) ? m_DefaultState : m_States.front().name);
    }
    // Done before time moves, so a trigger set since the last update gives the new state this
    // frame's whole dt.
    TakeTransition();
    // A negative speed pauses instead of running backwards, and a non-finite one counts as 1.
    const float dt = world().deltaTime() * (std::isfinite(m_Speed) ? std::max(m_Speed, 0.0f) : 1.0f);
    Advance(dt);
}

ESC_REGISTER_COMPONENT(Camera)
ESC_REGISTER_COMPONENT(MeshRenderer)
ESC_REGISTER_COMPONENT(RenderSettings)
ESC_REGISTER_COMPONENT(ParticleEffect)
ESC_REGISTER_COMPONENT(Animator)

}  // namespace engine
