#pragma once
// A small room for gimmick tests: the fixture room template from tests/fixtures/rooms
// and stand-ins for the controllers a gimmick talks to, each writing
// "<tag>.<message> <arg>" to one list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/game_fixture.h"

namespace roomtest {

class Recorder : public engine::Component {
    ESC_COMPONENT_TYPE(Recorder)
public:
    static void Describe(engine::TypeBuilder<Recorder>& t) {
        BindPlain(t, std::make_index_sequence<kPlain.size()>{});
        t.Op("DispLockImage", &Recorder::DispLockImage);
        t.Op("UnDispMoveButton", &Recorder::UnDispMoveButton);
        t.Op("OnScreenButton", &Recorder::OnScreenButton);
        t.Op("DeleteItem", &Recorder::DeleteItem);
        t.Op("GetItem", &Recorder::GetItem);
    }
    void DispLockImage(bool on) { Note("DispLockImage", on ? "true" : "false"); }
    // As the screen host does: hiding the move buttons locks input.
    void UnDispMoveButton() {
        game::ApplicationController::State().onMoveLock = true;
        Note("UnDispMoveButton");
    }
    void OnScreenButton(int screen) { Note("OnScreenButton", std::to_string(screen)); }
    void DeleteItem(int item) { Note("DeleteItem", std::to_string(item)); }
    void GetItem(int item) { Note("GetItem", std::to_string(item)); }

    std::vector<std::string>* sink = nullptr;

    void Note(const std::string& op, const std::string& arg = "") {
        sink->push_back(object()->tag() + "." + op + (arg.empty() ? "" : " " + arg));
    }

private:
    // Operations without argument that only record their own name.
    static constexpr std::array<const char*, 11> kPlain = {
        "UnlockLockImage",         "StartCinema",           "EndCinema",
        "PlayLockKeySound",        "ChangeSky",             "DispInitUchiniwa",
        "DeleteUsedEnergyBall",    "PlayOpenRocketFutaSound", "PlayOpenHirakidoSound",
        "PlayMoveHondanaSound",    "PlayUgokasuBookSound"};
    template <std::size_t I>
    void PlainOp() {
        Note(kPlain[I]);
    }
    template <std::size_t... I>
    static void BindPlain(engine::TypeBuilder<Recorder>& t, std::index_sequence<I...>) {
        (t.Op(kPlain[I], &Recorder::PlainOp<I>), ...);
    }
};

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

    // Rotations compared as orientations: read-back angles are 0..360, the poses are
    // written with negative angles.
    static void ExpectLocalEuler(const engine::Object* o, const glm::vec3& euler) {
        const float dot = std::abs(glm::dot(o->localRotation(), engine::QuatFromEuler(euler)));
        EXPECT_NEAR(dot, 1.0f, 1e-5f) << o->name() << " is at " << o->localEulerAngles().x << ", "
                                      << o->localEulerAngles().y << ", " << o->localEulerAngles().z;
    }

    std::vector<std::string> calls;
    engine::Object* room = nullptr;
};

}  // namespace roomtest
