/*
 * Keeps a referenced beam object stretched to the component's length. Creation, updates and
 * SetMaxLength all end in Apply, which recomputes the beam's active state and transform from the
 * fields, so a length written directly to the field shows at the next update.
 */
#include "engine/laser_beam.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

void LaserBeam::Describe(TypeBuilder<LaserBeam>& t) {
    t.Field("m_MaxLength", &LaserBeam::m_MaxLength);
    t.Field("m_Width", &LaserBeam::m_Width);
    t.Field("m_BeamObj", &LaserBeam::m_BeamObj);
    t.Op("SetMaxLength", &LaserBeam::SetMaxLength);
}

void LaserBeam::SetMaxLength(float length) {
    m_MaxLength = length;
    Apply();
}

void LaserBeam::Apply() {
    Object* beam = m_BeamObj.get();
    if (!beam) return;
    // World length over the scale the object is drawn at along its beam.
    float scale = 1.0f;
    for (const Object* o = object(); o; o = o->parent()) scale *= o->localScale().z;
    // Length 6 under a total z scale of 2 gives 3, so position and half height are 1.5. A
    // near-zero or negative scale gives 0 and hides the beam instead of dividing.
    const float local = scale > 1e-6f ? std::max(m_MaxLength, 0.0f) / scale : 0.0f;
    beam->SetActive(local > 0.0f);
    beam->SetLocalEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    beam->SetLocalPosition(glm::vec3(0.0f, 0.0f, local / 2.0f));
    beam->SetLocalScale(glm::vec3(m_Width, local / 2.0f, m_Width));
}

ESC_REGISTER_COMPONENT(LaserBeam)

}  // namespace engine
