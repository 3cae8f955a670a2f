#pragma once
// A bare world for the tap targets and the speech bubble: one canvas to put tappable
// images on, and stand-ins under the controllers' tags that write down what they are
// told as "<tag>:<message>" or "<tag>:<message> <int>".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/op_call.h"
#include "engine/ui.h"
#include "support/game_fixture.h"
#include "support/recorder.h"

namespace taptest {

struct TapVocabulary {
    static constexpr const char* kTypeName = "TapStandIn";
    static constexpr const char* kSeparator = ":";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"OnScreenButton", testsupport::Arg::Int}, {"DeleteItem", testsupport::Arg::Int},
        {"OnPuzzleButton", testsupport::Arg::Int}, {"OnToriNekoButton", testsupport::Arg::Int}, {"Ping"},
    };
};
using TargetProbe = testsupport::Recorder<TapVocabulary>;

class TapTargetTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeWorld();
        canvas = world().CreateObject("Screen");
        canvas->AddComponent<engine::Canvas>();
        for (const char* tag : {"PanelWall", "RoomController", "ItemController", "AudioMixerController", "Receiver"}) {
            testsupport::AddStandIn<TargetProbe>(world(), tag, calls);
        }
    }

    // A tappable image under `parent` (the canvas by default), still inactive so that
    // the caller can add and set up components before their creation step. Images on the
    // canvas each get a place of their own, so that a finger reaches every one of them.
    engine::Object* ImageObject(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object* o = world().CreateObject(name, parent ? parent : canvas);
        o->SetActive(false);
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::Image>();
        if (!parent) {
            const int n = placed_++;
            o->SetLocalPosition({-440.0f + 110.0f * static_cast<float>(n % 9), 1000.0f - 110.0f * static_cast<float>(n / 9), 0});
        }
        return o;
    }
    // Binds the image's button to an operation of one of its components, as a screen
    // template does.
    static void BindClick(engine::Object* o, const char* component, const char* op,
                          engine::Object* target = nullptr) {
        auto* button = o->GetComponent<engine::Button>();
        if (!button) button = o->AddComponent<engine::Button>();
        engine::OpCall call;
        call.target = target;
        call.hasTarget = target != nullptr;
        call.component = component;
        call.op = op;
        button->m_OnClick.push_back(call);
    }

    bool Tap(engine::Object* o) { return engine::ui::TapObject(*o).delivered; }
    // What the stand-ins were told since the last call.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
    std::size_t Errors() { return world().log().CountContaining("ERROR"); }
    void SetEvent(int e, bool on = true) { state().eventInfo[static_cast<std::size_t>(e)] = on; }
    void SelectItem(int item) { state().itemInfo[static_cast<std::size_t>(item)] = game::Const::ItemInfo::SELECT_ITEM; }

    engine::Object* canvas = nullptr;
    std::vector<std::string> calls;

private:
    int placed_ = 0;
};

using Calls = std::vector<std::string>;

}  // namespace taptest
