#pragma once
// The lab fixture with the start room's, library's and garden's gimmicks, each from its
// template under tests/fixtures/rooms/Room/Loft, and a recorder for the messages only
// they send.
#include <string>

#include "engine/audio.h"
#include "lab_fixture.h"

namespace roomtest {

struct LoftVocabulary {
    static constexpr const char* kTypeName = "LoftRecorder";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"PlaySmokeSound"}, {"PlaySetItemSound"}, {"PlayKanseiJigsawSound"}, {"PlayNezumiStatuSound"}};
};
using LoftRecorder = testsupport::Recorder<LoftVocabulary>;

class LoftTest : public LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        for (const char* tag : {"UIController", "AudioMixerController", "PanelWall", "ItemController"}) {
            world().FindWithTag(tag)->AddComponent<LoftRecorder>()->sink = &calls;
        }
    }
    // The gimmick (or group of gimmicks) of Room/Loft/<name>.json in the gimmick group.
    engine::Object* AddLoftGimmick(const std::string& name) {
        engine::Object* g = world().Instantiate("Room/Loft/" + name, room->Find("ShikakeObj"));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }
    // A close-up component of type T on a screen of its own, created as the screen host
    // creates it (a lock with its "GrpButtonObj", and the camera's arrival); the calls so
    // far are forgotten.
    template <class T>
    T* EnterCloseUp(const std::string& screenName, bool lock = false) {
        screenObj = world().CreateObject(screenName);
        screenObj->SetActive(false);
        engine::Object* unit = world().CreateObject("CloseUp", screenObj);
        unit->SetTag("UnitShikake");
        if (lock) world().CreateObject("GrpButtonObj", unit);
        auto* closeUp = unit->AddComponent<T>();
        screenObj->SetActive(true);
        if (lock) unit->SendMessage("MoveEnd");
        calls.clear();
        return closeUp;
    }
    void LeaveCloseUp() {
        world().Destroy(screenObj);
        screenObj = nullptr;
        Step();
    }
    // Plays and stops of the own audio source at `path`, as "Play"/"Stop" in order.
    std::vector<std::string> OwnSound(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            if (e.source == path) out.push_back(e.kind == engine::SoundEvent::Kind::Play ? "Play" : "Stop");
        }
        return out;
    }
    void Set(std::initializer_list<int> events) {
        for (int e : events) state().eventInfo[static_cast<std::size_t>(e)] = true;
    }

    engine::Object* screenObj = nullptr;
};

}  // namespace roomtest
