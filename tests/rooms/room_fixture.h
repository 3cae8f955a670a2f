#pragma once
// A small room for gimmick tests: the fixture room template from tests/fixtures/rooms
// and stand-ins for the controllers a gimmick talks to, each writing
// "<object>.<message> <arg>" to one list (the room root is "Room").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/game_fixture.h"
#include "support/recorder.h"

namespace roomtest {

struct RoomVocabulary {
    static constexpr const char* kTypeName = "RoomRecorder";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"DispLockImage", testsupport::Arg::Bool}, {"UnlockLockImage"}, {"StartCinema"}, {"EndCinema"},
        {"UnDispMoveButton"}, {"OnScreenButton", testsupport::Arg::Int}, {"DeleteItem", testsupport::Arg::Int},
        {"GetItem", testsupport::Arg::Int}, {"DeleteUsedEnergyBall"}, {"PlayLockKeySound"}, {"ChangeSky"},
        {"DispInitUchiniwa"}, {"PlayOpenRocketFutaSound"}, {"PlayOpenHirakidoSound"}, {"PlayMoveHondanaSound"},
        {"PlayUgokasuBookSound"}};
};
using Recorder = testsupport::Recorder<RoomVocabulary>;

class RoomTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/rooms";
        MakeWorld(o);
        for (const char* tag : {"UIController", "AudioMixerController", "PanelWall", "ItemController"}) {
            engine::Object* obj = world().CreateObject(tag);
            obj->SetTag(tag);
            obj->AddComponent<Recorder>()->sink = &calls;
        }
        room = world().Instantiate("Room/Fixtures");
        ASSERT_NE(room, nullptr);
        room->AddComponent<Recorder>()->sink = &calls;
    }

    // The game-start restore, as the room controller sends it.
    void InitShikake() { room->Find("ShikakeObj")->SendMessage("InitShikake"); }
    engine::Object* Gimmick(const std::string& child) const { return room->Find("ShikakeObj/" + child); }
    void Wait(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }
    bool NoErrors() const { return !world_->log().Contains("ERROR"); }

    // A close-up of type T entered as the screen host builds it: a screen with a child
    // "Unit" tagged "UnitShikake" holding "GrpButtonObj"; `setUp` fills in its settings
    // before it is created. LeaveCloseUp destroys the screen.
    template <class T, class F>
    T* EnterCloseUp(F setUp) {
        closeUpScreen = world().CreateObject("Screen");
        closeUpScreen->SetActive(false);
        engine::Object* unit = world().CreateObject("Unit", closeUpScreen);
        unit->SetTag("UnitShikake");
        world().CreateObject("GrpButtonObj", unit);
        T* closeUp = unit->AddComponent<T>();
        setUp(*closeUp);
        closeUpScreen->SetActive(true);
        return closeUp;
    }
    template <class T>
    T* EnterCloseUp() {
        return EnterCloseUp<T>([](T&) {});
    }
    void LeaveCloseUp() {
        world().Destroy(closeUpScreen);
        closeUpScreen = nullptr;
        Step();
    }
    engine::Object* CloseUpButtons() const { return closeUpScreen->Find("Unit/GrpButtonObj"); }

    // Rotations compared as orientations: read-back angles are 0..360, the poses are
    // written with negative angles.
    static void ExpectLocalEuler(const engine::Object* o, const glm::vec3& euler) {
        const float dot = std::abs(glm::dot(o->localRotation(), engine::QuatFromEuler(euler)));
        EXPECT_NEAR(dot, 1.0f, 1e-5f) << o->name() << " is at " << o->localEulerAngles().x << ", "
                                      << o->localEulerAngles().y << ", " << o->localEulerAngles().z;
    }

    std::vector<std::string> calls;
    engine::Object* room = nullptr;
    engine::Object* closeUpScreen = nullptr;
};

}  // namespace roomtest
