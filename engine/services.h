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

using ScreenSize = ScreenInfo;

struct Services {
    Services();
    ~Services();

    ScreenInfo screen;
    bool inEditor = false;
    SystemLanguage systemLanguage;  // the device's language, as detected at start
    // Outside addresses and hosts by name ("webHost", "reviewUrl", ...); empty means unset.
    std::map<std::string, std::string, std::less<>> settings;

    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TableCache> tables;
    std::unique_ptr<Localization> locale;
    std::unique_ptr<DataFiles> files;

    std::string Setting(std::string_view name) const {
        auto it = settings.find(name);
        return it == settings.end() ? std::string() : it->second;
    }
};

// Fills every empty service with its default. The data folder defaults to a fresh
// temporary folder only for files; the store defaults to memory.
void InstallDefaultServices(World& world);

}  // namespace engine
