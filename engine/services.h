#pragma once
// The platform services a world hands to the game. The programs and the tests fill
// them in; InstallDefaultServices gives whatever is left empty a harmless default
// (an in-memory store, recording audio, a web client that answers nothing...).
#include <map>
#include <memory>
#include <string>

#include "engine/locale.h"
#include "engine/platform.h"

namespace engine {

class World;
class SettingsStore;
class TableCache;
class DataFiles;
class AudioBackend;
class WebClient;
class UrlOpener;
class ConsentService;
class TrackingAuthorization;
class ScreenCapture;

// The screen the UI is laid out for, in pixels.
struct ScreenSize {
    int width = 1080;
    int height = 2340;
};

struct Services {
    Services();
    ~Services();

    ScreenSize screen;
    bool inEditor = false;
    SystemLanguage systemLanguage;  // the device's language, as detected at start
    // Outside addresses and hosts by name ("webHost", "reviewUrl", ...); empty means unset.
    std::map<std::string, std::string, std::less<>> settings;

    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TableCache> tables;
    std::unique_ptr<Localization> locale;
    std::unique_ptr<DataFiles> files;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<WebClient> web;
    std::unique_ptr<UrlOpener> opener;
    std::unique_ptr<ConsentService> consent;
    std::unique_ptr<TrackingAuthorization> tracking;
    // Pictures of the screen as the player sees it (the photo note, snapshots).
    std::unique_ptr<ScreenCapture> capture;

    std::string Setting(std::string_view name) const {
        auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    }
};

// Fills every empty service with its default: a memory store, recording audio, a
// scripted web client that answers nothing, a recording opener, a scripted consent
// service, a capture that starts OpenGL without a display on first use. Files default to a folder under the system's temporary folder. Also hooks
// the audio clock to the frame clock.
void InstallDefaultServices(World& world);

}  // namespace engine
