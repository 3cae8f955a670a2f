#pragma once
// A laser beam: from its object's origin along the object's local +Z, as long as its
// maximum length (world units), drawn by a beam stand-in (a child cylinder) that is
// stretched to the length. Sequences set or tween the length; a length of 0 or less
// hides the beam.
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {

class LaserBeam : public Component {
    ESC_COMPONENT_TYPE(LaserBeam)
public:
    static void Describe(TypeBuilder<LaserBeam>& t);

    float m_MaxLength = 10.0f;
    float m_Width = 0.05f;
    Ref<Object> m_BeamObj;

    float maxLength() const { return m_MaxLength; }
    void SetMaxLength(float length);

protected:
    void OnCreate() override { Apply(); }
    void OnUpdate() override { Apply(); }

private:
    // The stand-in from the length: half its height along +Z (a cylinder is 2 tall
    // along its Y, turned onto Z), in the object's own units.
    void Apply();
};

}  // namespace engine
