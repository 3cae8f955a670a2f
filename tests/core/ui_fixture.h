#pragma once
// A small game world for the user-interface controller and the room: the real
// controllers of those areas on fixture layers and a fixture room, with stand-ins
// that record what the screen host, the item bar, the pick-up objects, the sound
// controller and the room gimmicks are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "core/gameplay_controller.h"
#include "core/room_controller.h"
#include "core/ui_controller.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "support/game_fixture.h"
#include "support/recorder.h"

namespace uitest {

// What the stand-ins for the other areas answer; each writes "<object>.<message>".
struct UiVocabulary {
    static constexpr const char* kTypeName = "UiStandIn";
    static constexpr const char* kSeparator = ".";
    static constexpr testsupport::RecordedOp kOps[] = {
        {"ClearScreen"}, {"GameStartInitProc"}, {"DispMoveButton"}, {"UnDispMoveButton"}, {"UnDispScreen"},
        {"DispScreen"}, {"InitItemProc"}, {"InitGetItemController"}, {"InitSoundVolume"}, {"PlaySetItemSound"},
        {"InitHikidashi"}, {"InitHiraki"}, {"InitProc"}, {"InitTokeiTouTop"}, {"DispSetItemHeart"},
        {"CloseTrumpBoxFuta"}, {"CloseNezumiDoor"}, {"StopBiriBiriSound"}, {"DispLineBanner"},
        {"MoveEnd"}, {"SetActiveItemSlot", testsupport::Arg::Bool},
    };
};
using Recorder = testsupport::Recorder<UiVocabulary>;

class UiWorldTest : public testsupport::GameTest {
protected:
    // Builds the world; nothing has started yet (the first Step runs start-up).
    void Build(int width = 1080, int height = 2340, std::unique_ptr<engine::SettingsStore> store = nullptr) {
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/core/ui";
        o.width = width;
        o.height = height;
        MakeWorld(o, std::move(store));
        engine::World& w = world();
        auto& clips = dynamic_cast<engine::HeadlessAudio&>(*w.services().audio).Clips();
        clips.SetLength("GameMusic", 30.0);
        clips.SetLength("Unlock", 0.3);

        canvas = w.Instantiate("Ui");
        Record(canvas->Find("TitleUIObj"));
        engine::Object* panelWall = Tagged("PanelWall");
        panelWallCanvas = w.CreateObject("PanelWallCanvas", panelWall);
        Tagged("ItemController");
        Tagged("GetItemController");
        Tagged("AudioMixerController");

        // The small room has no finale and no thunder mouse: the title's restore of the tower
        // tops and its stop of the buzz find nothing.
        testsupport::AllowErrorLine("the room has no \"ShikakeObj/ShikakeLaser\"");
        testsupport::AllowErrorLine("the room has no \"ShikakeObj/ShikakeTutorialNezumi\"");
        room = w.Instantiate("Room");
        roomController = room->GetComponent<game::RoomController>();

        engine::Object* cameraObj = w.CreateObject("MainCamera");
        cameraObj->SetTag("MainCamera");
        mainCamera = cameraObj->AddComponent<engine::Camera>();
        mainCamera->SetFarClipPlane(20.0f);

        engine::Object* game = w.CreateObject("GameController");
        game->SetTag("GameController");
        music = game->AddComponent<engine::AudioSource>();
        music->SetClip("GameMusic");
        music->SetLoop(true);
        gameplay = game->AddComponent<game::GameplayController>();

        engine::Object* ui = w.CreateObject("UIController");
        ui->SetTag("UIController");
        controller = ui->AddComponent<game::UIController>();
        controller->m_MenuBoardPrefab = "Board/MenuBoard";
        controller->m_HintBoardPrefab = "Board/HintBoard";
        controller->m_AnswerBoardPrefab = "Board/AnswerBoard";
        controller->m_ZoomItemCameraBoard = "Board/ZoomCamera";
        controller->m_ZoomItemWineBottleBoard = "Board/ZoomWineBottle";
        controller->m_DebugUIPrefab = "Board/DebugOverlay";

        engine::Object* app = w.CreateObject("ApplicationController");
        app->SetTag("ApplicationController");
        app->AddComponent<game::ApplicationController>();
    }

    // A stand-in under a tag, recording what it is told.
    engine::Object* Tagged(const char* tag) {
        return testsupport::AddStandIn<Recorder>(world(), tag, calls);
    }
    void Record(engine::Object* o) { o->AddComponent<Recorder>()->sink = &calls; }

    engine::Object* Ui(const char* path) const { return canvas->Find(path); }
    engine::Object* Room(const char* path) const { return room->Find(path); }
    bool Active(const char* uiPath) const { return Ui(uiPath)->activeSelf(); }
    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }
    void Send(const char* op, const engine::Value& arg = {}) { world().SendToTag("UIController", op, arg); }

    // Live (not destroyed) direct children of the room with the given name.
    int CountInRoom(const std::string& name) const {
        int n = 0;
        for (engine::Object* c : room->Children()) n += (!c->IsDestroyed() && c->name() == name) ? 1 : 0;
        return n;
    }
    std::vector<engine::SoundEvent> Plays(const std::string& clip) {
        std::vector<engine::SoundEvent> out;
        auto& audio = dynamic_cast<engine::HeadlessAudio&>(*world().services().audio);
        for (const auto& e : audio.Events()) {
            if (e.kind == engine::SoundEvent::Kind::Play && e.clip == clip) out.push_back(e);
        }
        return out;
    }
    void SetEvents(std::initializer_list<int> events) {
        for (int e : events) state().eventInfo[static_cast<std::size_t>(e)] = true;
    }

    std::vector<std::string> calls;
    engine::Object* canvas = nullptr;
    engine::Object* panelWallCanvas = nullptr;
    engine::Object* room = nullptr;
    game::RoomController* roomController = nullptr;
    engine::Camera* mainCamera = nullptr;
    engine::AudioSource* music = nullptr;
    game::GameplayController* gameplay = nullptr;
    game::UIController* controller = nullptr;
};

}  // namespace uitest
