/*
 * Fills each service slot that is still empty with a default, then ties audio and the fake web
 * client to the frame clock. A slot set beforehand is kept, so callers put their own services in
 * first.
 */
#include "engine/services.h"

#include <filesystem>

#include "engine/audio.h"
#include "engine/files.h"
#include "engine/gl_renderer.h"
#include "engine/outside.h"
#include "engine/web.h"
#include "engine/store.h"
#include "engine/table.h"
#include "engine/world.h"

namespace engine {

// Defined here, where the service headers are included, because destroying a unique_ptr needs the
// complete type and services.h only forward-declares most of them.
Services::Services() = default;
Services::~Services() = default;

void InstallDefaultServices(World& world) {
    Services& s = world.services();
    Log& log = world.log();
    if (!s.store) s.store = std::make_unique<MemoryStore>(log);
    if (!s.tables) s.tables = std::make_unique<TableCache>(world.config().resourcesRoot, log);
    if (!s.locale) {
        s.locale = std::make_unique<Localization>(log);
        const std::string terms = world.config().resourcesRoot + "/Locale/terms.json";
        // The error_code overload reports a failed lookup as false instead of throwing, and Load
        // is then skipped.
        std::error_code ec;
        if (std::filesystem::exists(terms, ec)) s.locale->Load(terms);
    }
    if (!s.files) {
        const auto folder = std::filesystem::temp_directory_path() / "escape-room-files";
        s.files = std::make_unique<DataFiles>(folder.string(), log);
    }
    if (!s.audio) s.audio = std::make_unique<HeadlessAudio>(world.config().resourcesRoot, log);
    if (!s.web) s.web = std::make_unique<FakeWebClient>(world.Poster(), &log);
    if (!s.opener) s.opener = std::make_unique<RecordingOpener>();
    if (!s.consent) s.consent = std::make_unique<ScriptedConsent>(world.Poster());
    if (!s.capture) s.capture = std::make_unique<OffscreenCapture>();
    if (!s.tracking) s.tracking = std::make_unique<StubTrackingAuthorization>(world.Poster());
    // Sounds end by the game clock, so a stepped world hears them end on time.
    AudioBackend* audio = s.audio.get();
    Services* services = &s;
    world.AddFrameHook([services, audio](float dt) {
        // A backend swapped in after install is not advanced here; the captured pointer is then
        // compared but not dereferenced. The web client is looked up anew each frame.
        if (services->audio.get() == audio) audio->Advance(dt);
        if (auto* fake = dynamic_cast<FakeWebClient*>(services->web.get())) {
            fake->Tick();
            fake->Advance(dt);
        }
    });
}

}  // namespace engine
