#pragma once
// A world with in-memory services and a fresh game state, for the game's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/application_controller.h"
#include "core/ui_controller.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"
#include "support/error_lines.h"

namespace testsupport {

struct WorldOptions {
    std::string resources = ESCAPE_RESOURCES_DIR;
    int width = 1080;
    int height = 2340;
    std::string systemLanguage = "en_US.UTF-8";
    bool inEditor = true;  // keeps the consent flow out of tests that don't ask for it
    std::uint64_t seed = 7;
};

// A world with in-memory services on the given screen, attached as the game's world.
inline std::unique_ptr<engine::World> MakeTestWorld(const WorldOptions& o,
                                                    std::unique_ptr<engine::SettingsStore> store = nullptr) {
    auto world = std::make_unique<engine::World>(engine::WorldConfig{o.resources, o.seed});
    auto& s = world->services();
    s.screen = {o.width, o.height};
    s.inEditor = o.inEditor;
    s.systemLanguage = engine::SystemLanguage{engine::ParseLanguage(o.systemLanguage), o.systemLanguage};
    if (store) {
        s.store = std::move(store);
    } else {
        s.store = std::make_unique<engine::MemoryStore>(world->log());
    }
    engine::InstallDefaultServices(*world);
    game::ApplicationController::AttachWorld(world.get());
    return world;
}

// The line every title writes in a test run: the shipped settings name no web host, so
// the title cannot fetch its banner picture.
constexpr const char* kNoBannerHost = "banner picture not fetched (connection): no host set";

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::ApplicationController::ResetState();
        AllowErrorLine(kNoBannerHost);
    }
    void TearDown() override {
        world_.reset();
        game::ApplicationController::ResetState();
    }

    // Makes the world; the store is a MemoryStore unless one is given.
    engine::World& MakeWorld(const WorldOptions& o = {}, std::unique_ptr<engine::SettingsStore> store = nullptr) {
        world_ = MakeTestWorld(o, std::move(store));
        return *world_;
    }

    // Makes the world, builds the game's scene and starts a new game, then steps the
    // given frames so the first screen is reached. False when the scene cannot be built.
    bool StartNewGameInScene(const WorldOptions& o = {}, int frames = 90) {
        MakeWorld(o);
        if (!world_->BuildScene("ManagerScene")) return false;
        world_->StepFrames(1);
        game::WipeAndStartNewGame(*world_);
        world_->StepFrames(frames);
        return true;
    }

    engine::World& world() { return *world_; }
    engine::MemoryStore& memoryStore() { return dynamic_cast<engine::MemoryStore&>(*world_->services().store); }
    game::GameState& state() { return game::ApplicationController::State(); }
    void Step(int frames = 1) { world_->StepFrames(frames); }

    std::unique_ptr<engine::World> world_;
};

}  // namespace testsupport
