#pragma once
// What the tests of the stairs, upper-floor and source gimmicks add to the small room:
// their gimmick's own template under "ShikakeObj", the sounds and relays they send
// beyond the shared list, a close-up screen made on the spot, and the plays of an
// object's own audio source.
#include <string>
#include <vector>

#include "core/const.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "room_fixture.h"

namespace roomtest {

struct ProbeVocabulary {
    static constexpr const char* kTypeName = "ProbeRecorder";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"PlayBiriBiriSound"}, {"StopBiriBiriSound"}, {"PlayWaterPochanSound"}, {"PlayHitIceSound"},
        {"PlaySetItemSound"}, {"PlayButtonTapSound"}, {"PlayOpenDoorSound"}};
};
using ProbeRecorder = testsupport::Recorder<ProbeVocabulary>;

class ProbeTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        world().FindWithTag("AudioMixerController")->AddComponent<ProbeRecorder>()->sink = &calls;
        state().soundOn = game::Const::Sound::SOUND_ON;
        state().effectVolume = 0.5f;
    }
    // The gimmick's template "Room/<name>" as a child of "ShikakeObj".
    engine::Object* AddGimmick(const std::string& name) {
        return world().Instantiate("Room/" + name, room->Find("ShikakeObj"));
    }
    // A stand-in gimmick object that only records what it is sent.
    void AddProbeGimmick(const std::string& name) {
        world().CreateObject(name, room->Find("ShikakeObj"))->AddComponent<ProbeRecorder>()->sink = &calls;
    }
    // A screen holding the close-up "CloseUp" (tagged "UnitShikake") with the given
    // children (paths), activated at once as the screen host does.
    template <class T>
    T* EnterCloseUp(const std::vector<std::string>& children = {}) {
        screen = world().CreateObject("Screen");
        screen->SetActive(false);
        engine::Object* unit = world().CreateObject("CloseUp", screen);
        unit->SetTag("UnitShikake");
        for (const std::string& path : children) {
            engine::Object* parent = unit;
            std::string rest = path;
            for (auto slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
                const std::string part = rest.substr(0, slash);
                engine::Object* found = parent->Find(part);
                parent = found ? found : world().CreateObject(part, parent);
                rest = rest.substr(slash + 1);
            }
            world().CreateObject(rest, parent);
        }
        auto* closeUp = unit->AddComponent<T>();
        screen->SetActive(true);
        return closeUp;
    }
    void LeaveCloseUp() {
        world().Destroy(screen);
        Step();
    }
    int OwnSounds(const std::string& source, engine::SoundEvent::Kind kind = engine::SoundEvent::Kind::Play) {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            if (e.kind == kind && e.source == source) ++n;
        }
        return n;
    }
    void Select(int item) { state().itemInfo[item] = game::Const::ItemInfo::SELECT_ITEM; }
    void Hold(int item) { state().itemInfo[item] = game::Const::ItemInfo::GET_ITEM; }
    void Set(std::initializer_list<int> events) {
        for (int e : events) state().eventInfo[e] = true;
    }

    engine::Object* screen = nullptr;
};

}  // namespace roomtest
