#pragma once
// The 3D room's root: restores the room-wide objects from the event flags at every
// game start, sets the title and clear scenery, shows and hides the scope view, and
// relays a few messages to room gimmicks by their child path. The three group roots
// pass the restore messages on to their direct children, and the two colour
// palettes of the colour-cycling puzzles sit on the same object.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/object.h"

namespace game {

class RoomController : public engine::Component {
    ESC_COMPONENT_TYPE(RoomController)
public:
    static void Describe(engine::TypeBuilder<RoomController>& t);

    // Exposure of the sky material while the stars are shown.
    static constexpr float STAR_EXPOSURE = 1.08f;

    void SetRoom();
    void SetTitleObject();
    void SetClearObject();
    void ChangeSky();
    void DeleteSkyTarnel();
    void SizeUpSkyTarnel();
    void DispInitUchiniwa();
    void DispEffSnowTokeiTou();
    void DeleteEffSnowTokeiTou();
    void DispScopeImage();
    void UnDispScopeImage();
    void UnDispScopeImageForHint();
    void ModosuScopeImageForHint();
    void DispTenmonBedBoardDial1();
    void DispTenmonBedBoardDial2();
    void DispSetItemHeart();
    void CloseTrumpBoxFuta();
    void CloseNezumiDoor();
    void StopBiriBiriSound();

    bool onScope() const { return m_OnScope; }

    // Editor settings: the effect templates and the two dial boards of the bed.
    std::string m_EffSnowGrpPrefab = "Effect/EffSnowGrp";
    std::string m_EffSnowWindowPrefab = "Effect/EffSnowWindow";
    std::string m_EffSnowTokeiTouPrefab = "Effect/EffSnowTokeiTou";
    std::string m_TarnelPrefab = "Effect/Tarnel";
    std::string m_SpaceMachinePrefab = "Effect/SpaceMachine";
    std::string m_EffNagareboshiPrefab = "Effect/EffNagareboshi";
    engine::Ref<engine::Object> m_TenmonBedBoardDial1Obj;
    engine::Ref<engine::Object> m_TenmonBedBoardDial2Obj;

    // What is shown now; empty when not.
    engine::Ref<engine::Object> m_EffSnowGrpObj;
    engine::Ref<engine::Object> m_EffSnowWindowObj;
    engine::Ref<engine::Object> m_EffSnowTokeiTouObj;
    engine::Ref<engine::Object> m_SkyTarnelObj;
    engine::Ref<engine::Object> m_TarnelObj;
    engine::Ref<engine::Object> m_SpaceMachineObj;
    engine::Ref<engine::Object> m_EffNagareboshiObj;

private:
    // Puts a fresh copy of the template in the slot at its world pose; a copy that is
    // already there goes first, so the room never holds two of one effect.
    void CreateEffect(engine::Ref<engine::Object>& slot, const std::string& prefab, const glm::vec3& position,
                      const glm::vec3& euler);
    void DestroyEffect(engine::Ref<engine::Object>& slot);
    void SetScopeView(bool shown);
    void SetStars(bool shown);
    void CreateSnowGroup();
    void CreateSkyTarnel();
    void DispDialBoard(engine::Ref<engine::Object>& board);
    void SetChildActive(const char* path, bool active);
    // The message to the room object at a child path; a missing path is an error line.
    void SendToChildPath(const char* path, const char* op);

    bool m_OnScope = false;
};

// Group roots: each passes its restore message on to every direct child, without
// requiring a receiver.
class ShikakeHikidashi : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeHikidashi)
public:
    static void Describe(engine::TypeBuilder<ShikakeHikidashi>& t);
    void InitShikakeHikidashi();
};

class ShikakeHiraki : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeHiraki)
public:
    static void Describe(engine::TypeBuilder<ShikakeHiraki>& t);
    void InitShikakeHiraki();
};

class ShikakeObj : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeObj)
public:
    static void Describe(engine::TypeBuilder<ShikakeObj>& t);
    void InitShikake();
};

// The room-wide colour palettes of the colour-cycling puzzles. Their colours come
// with the scene; the defaults only give the arrays their lengths.
class ShikakeIroAwaseColor : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeIroAwaseColor)
public:
    static void Describe(engine::TypeBuilder<ShikakeIroAwaseColor>& t);
    std::vector<engine::Color32> m_Color = std::vector<engine::Color32>(6, engine::Color32{0, 0, 0, 0});
};

class ShikakeIroAwaseColor3 : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeIroAwaseColor3)
public:
    static void Describe(engine::TypeBuilder<ShikakeIroAwaseColor3>& t);
    std::vector<engine::Color32> m_Color = std::vector<engine::Color32>(3, engine::Color32{0, 0, 0, 0});
};

// After `delay` seconds, `message` to the child `childName` of "ShikakeObj" under the
// object tagged "RoomController" (the gimmick group); a missing gimmick is an error line.
// Runs as a timed sequence of its owner, so leaving the screen first ends it unsent.
engine::Co CoSendShikakeObjMessage(engine::World& world, float delay, std::string childName, std::string message,
                                   std::string who);

}  // namespace game
