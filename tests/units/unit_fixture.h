#pragma once
// A small world for puzzle units: stand-ins for the controllers a unit talks to that
// write "<tag>.<message> <arg>" to one list, a room with pressable parts, and a
// screen object that builds a unit inactive so a test can set it up before its
// creation step runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "support/game_fixture.h"
#include "support/recorder.h"
#include "units/puzzle_unit.h"

namespace unittest {

struct UnitVocabulary {
    static constexpr const char* kTypeName = "UnitStandIn";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"DispLockImage", testsupport::Arg::Bool}, {"UnlockLockImage"}, {"PlayButtonTapSound"},
        {"PlayLockKeySound"}, {"PlaySwitchSound"}, {"UnDispMoveButton"},
        {"OnScreenButton", testsupport::Arg::Int}, {"DeleteItem", testsupport::Arg::Int}, {"OpenBox"},
    };
};
using UnitRecorder = testsupport::Recorder<UnitVocabulary>;

class UnitTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/units";
        MakeWorld(o);
        for (const char* tag : {"UIController", "AudioMixerController", "PanelWall", "ItemController", "Box"}) {
            testsupport::AddStandIn<UnitRecorder>(world(), tag, calls);
        }
        room = world().CreateObject("Room");
        room->SetTag("RoomController");
        panel = world().CreateObject("Panel");
        panel->SetTag("Panel");
        for (engine::Object* root : {room, panel}) {
            engine::Object* grp = world().CreateObject("Buttons", root);
            for (const char* name : {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "Left", "Right", "Up", "Down"}) {
                world().CreateObject(name, grp)->SetLocalPosition({1.0f, 2.0f, 3.0f});
            }
        }
    }

    // A unit of kind T on a new screen, with guide dots for an answer of `dots` entries;
    // returns it before its creation step, which Enter() runs.
    template <class T>
    T* Build(int dots) {
        screen = world().CreateObject("Screen");
        screen->SetActive(false);
        engine::Object* unitObj = world().CreateObject("Unit", screen);
        unitObj->SetTag("UnitShikake");
        world().CreateObject("GrpButtonObj", unitObj);
        engine::Object* guide = world().CreateObject("GuideObj", unitObj);
        for (int i = 1; i <= dots; ++i) {
            world().CreateObject("checkImage" + std::to_string(i), guide)->AddComponent<engine::Image>();
        }
        T* unit = unitObj->AddComponent<T>();
        unit->m_GuideColorOn = {255, 0, 0, 255};
        unit->m_GuideColorOff = {0, 0, 255, 255};
        return unit;
    }
    // Creation, then the camera's arrival.
    void Enter() {
        screen->SetActive(true);
        screen->Find("Unit")->SendMessage("MoveEnd", {}, engine::Receiver::Optional);
        calls.clear();
    }
    void Leave() {
        world().Destroy(screen);
        Step();
    }
    void Send(const char* op) { screen->Find("Unit")->SendMessage(op); }

    // "F" for a filled guide dot, "." for an empty one, checking colour and scale agree.
    std::string Dots() const {
        std::string out;
        for (int i = 1;; ++i) {
            engine::Object* dot = screen->Find("Unit/GuideObj/checkImage" + std::to_string(i));
            if (!dot) break;
            const bool filled = dot->localScale().x == 1.0f;
            const engine::Color want = (filled ? engine::Color32{255, 0, 0, 255} : engine::Color32{0, 0, 255, 255}).ToColor();
            const bool agrees = dot->GetComponent<engine::Image>()->color() == want &&
                                (filled || dot->localScale() == glm::vec3(0.6f));
            out += agrees ? (filled ? 'F' : '.') : '?';
        }
        return out;
    }
    engine::Object* Part(const char* name, engine::Object* root = nullptr) const {
        return (root ? root : room)->Find(std::string("Buttons/") + name);
    }
    // Lamps "Lamps/L1".."Lamps/Ln" under a root, each with its own mesh renderer, for the
    // kinds that light their parts; returns their paths in order.
    std::vector<std::string> AddLamps(engine::Object* root, int n) {
        engine::Object* grp = root->Find("Lamps") ? root->Find("Lamps") : world().CreateObject("Lamps", root);
        std::vector<std::string> paths;
        for (int i = 1; i <= n; ++i) {
            const std::string name = "L" + std::to_string(i);
            engine::Object* lamp = grp->Find(name) ? grp->Find(name) : world().CreateObject(name, grp);
            lamp->SetLocalPosition({1.0f, 2.0f, 3.0f});
            if (!lamp->GetComponent<engine::MeshRenderer>()) lamp->AddComponent<engine::MeshRenderer>();
            paths.push_back("Lamps/" + name);
        }
        return paths;
    }
    engine::Object* Lamp(int n, engine::Object* root = nullptr) const {
        return (root ? root : room)->Find("Lamps/L" + std::to_string(n));
    }
    engine::Color LampColor(int n, engine::Object* root = nullptr) const {
        return Lamp(n, root)->GetComponent<engine::MeshRenderer>()->material().color;
    }
    // A display group of the unit with texts or images "<group>/<prefix>1" .. n.
    void AddDisplay(const std::string& group, const std::string& prefix, int n, bool texts) {
        engine::Object* unitObj = screen->Find("Unit");
        engine::Object* grp = unitObj->Find(group) ? unitObj->Find(group) : world().CreateObject(group, unitObj);
        for (int i = 1; i <= n; ++i) {
            engine::Object* o = world().CreateObject(prefix + std::to_string(i), grp);
            if (texts) {
                o->AddComponent<engine::Text>();
            } else {
                o->AddComponent<engine::Image>();
            }
        }
    }
    // The texts of a text display, one after another.
    std::string Shown(const std::string& group, int n) const {
        std::string out;
        for (int i = 1; i <= n; ++i) out += screen->Find("Unit/" + group + "/Text" + std::to_string(i))->GetComponent<engine::Text>()->text();
        return out;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(calls.begin(), calls.end(), line)); }

    std::vector<std::string> calls;
    engine::Object* room = nullptr;
    engine::Object* panel = nullptr;
    engine::Object* screen = nullptr;
};

}  // namespace unittest
