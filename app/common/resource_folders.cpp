/*
 * Builds one folder of symbolic links out of several resource folders. Open checks them all, then
 * links their files in order into a temporary folder, which the destructor deletes.
 */
#include "app/common/resource_folders.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

ResourceFolders::~ResourceFolders() {
    // Empty when a single folder was used directly, so the user's own folder is not deleted.
    // remove_all deletes links, not their targets.
    if (view_.empty()) return;
    std::error_code ec;
    fs::remove_all(view_, ec);
}

bool ResourceFolders::Open(const std::vector<std::string>& folders, std::string& error) {
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            error = "no resources folder \"" + folder + "\"";
            return false;
        }
    }
    if (folders.size() == 1) {
        root_ = folders.front();
        return true;
    }
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "escape-resources-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot make a folder for the layered resources";
        return false;
    }
    // Recorded before linking starts, so a half-built view is removed too.
    view_ = pattern;
    for (const std::string& folder : folders) {
        // A relative link target would be resolved from the link's own folder.
        const fs::path base = fs::absolute(folder, ec);
        for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const fs::path target = fs::path(view_) / fs::relative(it->path(), base, ec);
            fs::create_directories(target.parent_path(), ec);
            // create_symlink fails on an existing name, so the earlier folder's link goes first.
            fs::remove(target, ec);
            fs::create_symlink(it->path(), target, ec);
            if (ec) break;
        }
        if (ec) {
            error = "cannot layer the resources of \"" + folder + "\": " + ec.message();
            return false;
        }
    }
    root_ = view_;
    return true;
}

}  // namespace app
