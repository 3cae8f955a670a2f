#include "engine/services.h"

#include <filesystem>

#include "engine/files.h"
#include "engine/store.h"
#include "engine/table.h"
#include "engine/world.h"

namespace engine {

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
        std::error_code ec;
        if (std::filesystem::exists(terms, ec)) s.locale->Load(terms);
    }
    if (!s.files) {
        const auto folder = std::filesystem::temp_directory_path() / "escape-room-files";
        s.files = std::make_unique<DataFiles>(folder.string(), log);
    }
}

}  // namespace engine
