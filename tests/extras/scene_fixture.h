#pragma once
// The game's own scene with the real boards: start-up runs to the title, then the
// tests open boards through the user-interface controller and tap them by path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "engine/audio.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui_input.h"
#include "engine/world.h"
#include "support/game_fixture.h"

namespace extrastest {

// Writes down the messages that other areas answer, "<object>.<message>".
class Recorder : public engine::Component {
    ESC_COMPONENT_TYPE(Recorder)
public:
    static void Describe(engine::TypeBuilder<Recorder>& t) {
        t.Op("AllDeleteFile", &Recorder::AllDeleteFile);
        t.Op("SetLocalize", &Recorder::SetLocalize);
    }
    void AllDeleteFile() { Note("AllDeleteFile"); }
    void SetLocalize() { Note("SetLocalize"); }

    std::vector<std::string>* sink = nullptr;

private:
    void Note(const char* what) { sink->push_back(object()->name() + "." + what); }
};

class SceneTest : public testsupport::GameTest {
protected:
    static constexpr const char* kBoards = "CanvasUI/PanelCanvas/";

    void Start(testsupport::WorldOptions o = {}) {
        MakeWorld(o);
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        Step();
        for (const char* tag : {"ScreenShotController", "TitleLocalize"}) {
            engine::Object* target = world().FindWithTag(tag);
            ASSERT_NE(target, nullptr) << tag;
            target->AddComponent<Recorder>()->sink = &calls;
        }
        audio().TakeEvents();
    }

    engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(*world().services().audio); }
    engine::RecordingOpener& opener() { return dynamic_cast<engine::RecordingOpener&>(*world().services().opener); }

    void Send(const char* op) { world().SendToTag("UIController", op); }
    // A board or one of its parts, by path under the board layer; nullptr once destroyed.
    engine::Object* Board(const std::string& path) {
        engine::Object* o = world().Find(kBoards + path);
        return o && !o->IsDestroyed() ? o : nullptr;
    }
    int BoardCount() {
        int n = 0;
        for (engine::Object* c : world().Find("CanvasUI/PanelCanvas")->Children()) n += c->IsDestroyed() ? 0 : 1;
        return n;
    }
    bool Tap(const std::string& boardPath) {
        return engine::ui::TapPath(world(), kBoards + boardPath).delivered;
    }
    void Wait(float seconds) { Step(static_cast<int>(std::ceil(seconds * 60.0f))); }

    // Effect-channel plays of a clip since the last call to any of these counts.
    int Played(const std::string& clip) {
        int n = 0;
        for (const auto& e : audio().TakeEvents()) {
            n += (e.kind == engine::SoundEvent::Kind::Play && e.clip == clip) ? 1 : 0;
        }
        return n;
    }
    bool Called(const std::string& what) const {
        for (const auto& c : calls) {
            if (c == what) return true;
        }
        return false;
    }

    std::vector<std::string> calls;
};

}  // namespace extrastest
