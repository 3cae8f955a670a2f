#pragma once
// The room fixture with a recorder for the sounds only the hall's and the figurines'
// gimmicks ask for.
#include "room_fixture.h"

namespace roomtest {

struct HallVocabulary {
    static constexpr const char* kTypeName = "HallRecorder";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {{"PlaySetItemSound"}, {"PlayOpenBoxSound"}};
};

class HallTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        world().FindWithTag("AudioMixerController")->AddComponent<testsupport::Recorder<HallVocabulary>>()->sink = &calls;
    }
};

}  // namespace roomtest
