#pragma once
// Scene and template files, parsed once and kept. A template file holds one object;
// a scene file holds {"objects": [...]}. An object:
//   {"name": "Door", "tag": "Hiraki1", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Door", "enabled": true, "settings": {"m_EventNo": 12}}],
//    "children": [ ... ]}
// An object may also be {"template": "Path/Of/Other", ...overrides}: it is built from
// that template, then the entry's own name, tag, active flag, transform, components
// and children are applied on top.
// A reference {"ref": "Child/Path"} names an object of the same file; {"ref": "/Root/A"}
// names one anywhere in the world, resolved once the outermost build is complete, so
// the parts of a scene built from several files can refer to each other.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Log;

struct ParsedFile {
    std::shared_ptr<const nlohmann::json> json;  // null when the file is missing or broken
    std::string file;                            // full path, for messages
    std::string error;                           // what is wrong, when json is null
};

class TemplateCache {
public:
    TemplateCache(std::string resourcesRoot) : root_(std::move(resourcesRoot)) {}
    // path "Screen/Screen100" → "<root>/Screen/Screen100.json".
    const ParsedFile& Get(std::string_view path);
    void Clear() { cache_.clear(); }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::unordered_map<std::string, ParsedFile> cache_;
};

}  // namespace engine
