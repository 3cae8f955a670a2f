#pragma once
// A resources folder for a test: the shipped resources with some files replaced by a
// fixture folder's files of the same path, and some left out. It is a temporary tree of
// links, made once per name and process, so a test can play the real scene with a
// demo screen or without a data file.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace testsupport {

inline std::string OverlayResources(const std::string& name, const std::string& fixtureDir,
                                    const std::set<std::string>& omit = {}) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("escape-resources-" + name + "-" + std::to_string(getpid()));
    // The trees go when the test program ends.
    struct Made {
        std::set<fs::path> roots;
        ~Made() {
            std::error_code ignored;
            for (const fs::path& r : roots) fs::remove_all(r, ignored);
        }
    };
    static Made made;
    std::error_code ec;
    fs::remove_all(root, ec);
    made.roots.insert(root);
    auto link = [&](const fs::path& from, const fs::path& rel) {
        fs::create_directories((root / rel).parent_path());
        fs::create_symlink(from, root / rel, ec);
    };
    const fs::path shipped = ESCAPE_RESOURCES_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), shipped);
        if (omit.contains(rel.generic_string()) || fs::exists(fs::path(fixtureDir) / rel)) continue;
        link(entry.path(), rel);
    }
    if (!fixtureDir.empty()) {
        for (const auto& entry : fs::recursive_directory_iterator(fixtureDir)) {
            if (entry.is_regular_file()) link(fs::absolute(entry.path()), fs::relative(entry.path(), fixtureDir));
        }
    }
    return root.string();
}

}  // namespace testsupport
