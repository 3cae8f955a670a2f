#pragma once
// Stand-ins for the 3D side: cameras, mesh renderers with materials, the scene's sky
// material, particle effects and animators. Nothing here draws; they hold what a
// renderer would need and behave in time the way the game relies on (how long an
// effect is alive, which animation state is current, when clip events fire).
//
// Conventions: a camera looks along its local +Z with +Y up and +X to the right (a
// left-handed view). Screen points are pixels with the origin at the top-left.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/fields.h"
#include "engine/op_call.h"

namespace engine {

class World;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
    ESC_COMPONENT_TYPE(Camera)
public:
    static void Describe(TypeBuilder<Camera>& t);
    static constexpr const char* kMainTag = "MainCamera";
    // The first enabled camera on an active object tagged "MainCamera", or nullptr.
    static Camera* Main(World& world);

    float m_FieldOfView = 60.0f;  // vertical, degrees
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Color m_BackgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    float fieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float d) { m_NearClipPlane = d; }
    float farClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float d) { m_FarClipPlane = d; }
    const Color& backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const Color& c) { m_BackgroundColor = c; }

    // Width over height of the screen in the world's services.
    float aspect() const;
    // The values the matrices use: a field of view of 0 (or 180 and more), a near plane
    // of 0 and a far plane before the near one are pulled back into a usable range.
    float SafeFieldOfView() const;
    float SafeNear() const;
    float SafeFar() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;  // left-handed, depth -1..1
    // x, y in screen pixels (top-left origin) and z the distance along the view; z <= 0
    // means behind the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(glm::vec2 screen) const;
};

// Named floats are how shaders' settings are reached ("_Exposure", "_Glossiness").
struct Material {
    std::string name;
    Color color = Color::White();
    std::string texture;
    std::map<std::string, float, std::less<>> floats;

    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    bool HasFloat(std::string_view key) const { return floats.find(key) != floats.end(); }
};

// {"name": "Wood", "color": [1, 0.8, 0.6], "texture": "wood", "floats": {"_Exposure": 1.2}}
template <>
struct FieldCodec<Material> {
    static bool Load(Material& f, const nlohmann::json& j, BuildContext& ctx, std::string& err);
};

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

ESC_ENUM_NAMES(PrimitiveType, {"None", PrimitiveType::None}, {"Cube", PrimitiveType::Cube},
               {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
               {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane}, {"Quad", PrimitiveType::Quad})
const char* PrimitiveName(PrimitiveType p);

class MeshRenderer : public Component {
    ESC_COMPONENT_TYPE(MeshRenderer)
public:
    static void Describe(TypeBuilder<MeshRenderer>& t);

    PrimitiveType m_Primitive = PrimitiveType::Cube;
    Material m_Material;

    PrimitiveType primitive() const { return m_Primitive; }
    void SetPrimitive(PrimitiveType p) { m_Primitive = p; }
    Material& material() { return m_Material; }
    const Material& material() const { return m_Material; }
};

// The scene's lighting settings; the sky material's "_Exposure" is what the game
// turns. One per scene: Of() finds the first active one, or makes an object
// "RenderSettings" carrying one (it goes with the scene like any other object).
class RenderSettings : public Component {
    ESC_COMPONENT_TYPE(RenderSettings)
public:
    static void Describe(TypeBuilder<RenderSettings>& t);
    static RenderSettings& Of(World& world);
    static Material& Skybox(World& world) { return Of(world).m_Skybox; }

    Material m_Skybox;
    Color m_AmbientColor{0.2f, 0.2f, 0.2f, 1.0f};

    Material& skybox() { return m_Skybox; }
};

// Alive from Play for m_Duration seconds of game time, or until stopped when looping.
// m_PlayOnAwake plays at every activation; deactivating stops it. With
// m_DestroyWhenDone the object is destroyed once a play has run out.
class ParticleEffect : public Component {
    ESC_COMPONENT_TYPE(ParticleEffect)
public:
    static void Describe(TypeBuilder<ParticleEffect>& t);

    float m_Duration = 1.0f;
    bool m_Looping = false;
    bool m_PlayOnAwake = false;
    bool m_DestroyWhenDone = false;

    void Play();
    void Stop();
    bool IsAlive() const;
    bool isPlaying() const { return IsAlive(); }
    // Game time since the last Play (0 when never played).
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    bool playing_ = false;
    bool played_ = false;
    double startedAt_ = 0.0;
};

// One clip event: at `time` seconds into the state, the call runs (by default a
// message to the animator's own object). {"time": 0.5, "op": "OnOpened", "arg": 1}
struct AnimatorEvent {
    float time = 0.0f;
    OpCall call;
};

// {"name": "Open", "length": 0.5, "loop": false, "next": "Opened", "events": [...]}
// A state that does not loop and has a next state moves on when its length runs out;
// without one it holds at its end.
struct AnimatorState {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::string next;
    std::vector<AnimatorEvent> events;
};

// {"from": "Idle", "trigger": "Open", "to": "Open"} or {"from": "Any", "bool": "IsOn",
// "value": true, "to": "On"}. "from" left out is "Any"; a transition from Any never
// goes to the state already current.
struct AnimatorTransition {
    std::string from = "Any";
    std::string to;
    std::string trigger;
    std::string boolName;
    bool boolValue = true;
};

template <>
struct FieldCodec<AnimatorEvent> {
    static bool Load(AnimatorEvent& f, const nlohmann::json& j, BuildContext& ctx, std::string& err);
};
template <>
struct FieldCodec<AnimatorState> {
    static bool Load(AnimatorState& f, const nlohmann::json& j, BuildContext& ctx, std::string& err);
};
template <>
struct FieldCodec<AnimatorTransition> {
    static bool Load(AnimatorTransition& f, const nlohmann::json& j, BuildContext& ctx, std::string& err);
};

// States by name, entered at m_DefaultState (else the first) on the first activation.
// Every frame: the first transition whose source and condition hold is taken (a
// trigger is used up by it; triggers nobody takes stay set), then the state's time
// advances by the frame time times m_Speed and the events passed fire in order.
// Events at time 0 fire on the first frame in the state.
class Animator : public Component {
    ESC_COMPONENT_TYPE(Animator)
public:
    static void Describe(TypeBuilder<Animator>& t);

    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTransition> m_Transitions;
    std::string m_DefaultState;
    float m_Speed = 1.0f;

    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Enters the state at once, at its start; an unknown name is an error line.
    void Play(std::string state);

    const std::string& currentState() const { return current_; }
    bool IsInState(std::string_view name) const { return current_ == name; }
    float stateTime() const { return time_; }
    // Time over length; loops count up past 1.
    float normalizedTime() const;
    float speed() const { return m_Speed; }
    void SetSpeed(float s) { m_Speed = s; }
    const AnimatorState* FindState(std::string_view name) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Enter(const std::string& name);
    bool TakeTransition();
    void Advance(float dt);
    // Fires the current state's events in [from, to] (or (from, to]); false when an
    // event changed the state or ended this animator.
    bool FireEvents(float from, float to, bool inclusiveStart);

    std::string current_;
    float time_ = 0.0f;
    float loops_ = 0.0f;
    bool fresh_ = false;
    std::uint64_t generation_ = 0;
    std::vector<std::string> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace engine
