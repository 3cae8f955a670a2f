#pragma once
// Several resource folders seen as one: a later folder adds files and replaces the
// earlier folders' files of the same relative path. The world loads everything from one
// root, so the layered view is a folder of links made when the program starts and
// removed when it ends.
#include <string>
#include <vector>

namespace app {

class ResourceFolders {
public:
    ResourceFolders() = default;
    ~ResourceFolders();
    ResourceFolders(const ResourceFolders&) = delete;
    ResourceFolders& operator=(const ResourceFolders&) = delete;

    // The root to load from: the one folder itself, or a view of all of them in order.
    // False, with the reason in `error`, when a folder is missing or the view cannot be made.
    bool Open(const std::vector<std::string>& folders, std::string& error);
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string view_;  // the folder of links this object made, removed on destruction
};

}  // namespace app
