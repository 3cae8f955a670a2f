#pragma once
// The room fixture with the lab and passage gimmicks, each from its own template under
// tests/fixtures/rooms/Room/Lab, and a recorder for the messages only they send.
#include <string>

#include "core/const.h"
#include "room_fixture.h"

namespace roomtest {

struct LabVocabulary {
    static constexpr const char* kTypeName = "LabRecorder";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"SizeUpSkyTarnel"}, {"PlayOpenNezumiDaizaSound"}, {"PlayHitHatchSound"}, {"PlayUseHimoSound"},
        {"PlaySosoguCoffeeSound"}, {"PlayButtonTapSound"}, {"PlayOpenBoxSound"},
        {"DispTenmonBedBoardDial1"}, {"DispTenmonBedBoardDial2"}};
};
using LabRecorder = testsupport::Recorder<LabVocabulary>;

class LabTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        for (const char* tag : {"UIController", "AudioMixerController", "PanelWall", "ItemController"}) {
            world().FindWithTag(tag)->AddComponent<LabRecorder>()->sink = &calls;
        }
        room->AddComponent<LabRecorder>()->sink = &calls;
    }
    // The gimmick of Room/Lab/<name>.json as a child of the gimmick group.
    engine::Object* AddGimmick(const std::string& name) {
        engine::Object* g = world().Instantiate("Room/Lab/" + name, room->Find("ShikakeObj"));
        EXPECT_NE(g, nullptr) << name;
        return g;
    }
    void Select(int item) { state().itemInfo[item] = game::Const::ItemInfo::SELECT_ITEM; }
};

}  // namespace roomtest
