/*
 * Each answer set finds its parts under a tagged object, saves their current transforms, poses
 * them and later writes the saved transforms back. The backup step must run first, since it fills
 * both the references and the saved values that the other steps use. Parts that were not found
 * stay null and are skipped throughout.
 */
#include "rooms/pages_60_72.h"

#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace game::rooms {

namespace {

// The children `name`+1 ... of the object tagged `tag`, with an error line for any missing.
template <std::size_t N>
bool FindParts(const engine::Component& set, const char* tag, const char* name,
               std::array<engine::Ref<engine::Object>, N>& into) {
    engine::Object* root = set.FindWithTag(tag);
    bool all = root != nullptr;
    // The search goes on after a miss so that the parts that do exist can still be posed. Index 0
    // looks for the name ending in 1, and one error line covers all the misses.
    for (std::size_t i = 0; i < N; ++i) {
        into[i] = root ? root->Find(name + std::to_string(i + 1)) : nullptr;
        all = all && into[i];
    }
    if (!all) {
        set.world().log().Error(std::string(set.type().name) + ": the parts \"" + name + "1\" and on, under the tag \"" +
                                tag + "\" are missing");
    }
    return all;
}

}  // namespace

void ZelAnswer60::BackUpGameObjectState() {
    FindParts(*this, "Hiraki6", kSlideName, m_SlideObj);
    for (std::size_t i = 0; i < m_SlideObj.size(); ++i) {
        engine::Object* slide = m_SlideObj[i].get();
        if (!slide) continue;
        m_PosBK[i] = slide->localPosition();
        // Only the height changes; x and z stay as found. Slider 2, at index 1, goes to y =
        // 0.2662.
        glm::vec3 p = m_PosBK[i];
        p.y = m_SeikaiPosY[i];
        slide->SetLocalPosition(p);
    }
}

void ZelAnswer60::RestoreGameObject() {
    for (std::size_t i = 0; i < m_SlideObj.size(); ++i) {
        if (engine::Object* slide = m_SlideObj[i].get()) slide->SetLocalPosition(m_PosBK[i]);
    }
}

void ZelAnswer72::BackUpGameObjectState() {
    FindParts(*this, "Hiraki7", kDialPath, m_DialObj);
    for (std::size_t i = 0; i < m_DialObj.size(); ++i) {
        engine::Object* dial = m_DialObj[i].get();
        if (!dial) continue;
        // The rotation is kept as a quaternion, so putting it back needs no conversion through
        // Euler angles.
        m_DialRotateBK[i] = dial->localRotation();
        dial->SetLocalEulerAngles(glm::vec3(0.0f));
    }
}

// All four dials are set on every call, so the result depends on m_PageNo alone and not on the
// page shown before. On page 2, dials 0 and 1 stand at 45 and 135 degrees while dials 2 and 3 stay
// at 0. Dial 2's answer is itself 0, so page 3 turns nothing.
void ZelAnswer72::SetObjectState() {
    for (const PagePose& pose : kPagePoses) {
        if (engine::Object* dial = m_DialObj[static_cast<std::size_t>(pose.dial)].get()) {
            dial->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, pose.page <= m_PageNo ? pose.z : 0.0f));
        }
    }
}

void ZelAnswer72::RestoreGameObject() {
    for (std::size_t i = 0; i < m_DialObj.size(); ++i) {
        if (engine::Object* dial = m_DialObj[i].get()) dial->SetLocalRotation(m_DialRotateBK[i]);
    }
}

ESC_REGISTER_COMPONENT(ZelAnswer60)
ESC_REGISTER_COMPONENT(ZelAnswer72)

}  // namespace game::rooms
