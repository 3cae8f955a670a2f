/*
 * Converts between a table of numbers and a string of fixed-width digits held in the shared game
 * state under a key. Writing encodes the whole table and replaces the entry; reading slices the
 * string back by position, so both sides must use the same width. Damaged strings still give a
 * full-length table.
 */
#include "units/shikake_pass.h"

#include <algorithm>

#include "core/application_controller.h"
#include "engine/world.h"

namespace game::units {

namespace {
int MaxFor(int width) {
    int max = 1;
    for (int i = 0; i < width; ++i) max *= 10;
    return max - 1;
}

// Without a current world the message is dropped.
void LogError(const std::string& text) {
    if (engine::World* w = ApplicationController::State().world) w->log().Error(text);
}
}  // namespace

std::string EncodePass(const std::vector<int>& table, int width) {
    width = std::max(width, 1);
    const int max = MaxFor(width);
    std::string out;
    out.reserve(table.size() * static_cast<std::size_t>(width));
    for (int v : table) {
        // Clamping also keeps the padding count below from going negative: with width 2, {3, 120}
        // becomes "0399".
        std::string digits = std::to_string(std::clamp(v, 0, max));
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        out += digits;
    }
    return out;
}

std::vector<int> ReadPass(const std::string& key, std::size_t count, int width) {
    width = std::max(width, 1);
    std::vector<int> table(count, 0);
    const auto& map = ApplicationController::State().shikakePass;
    auto it = map.find(key);
    // A missing key is normal, so it returns zeros without an error.
    if (it == map.end()) return table;
    const std::string& value = it->second;
    // Only a short value counts as bad here; surplus digits are ignored.
    bool bad = value.size() < count * static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = i * static_cast<std::size_t>(width);
        // A partial last piece is not read: "030" with count 2 and width 2 gives {3, 0}.
        if (at + static_cast<std::size_t>(width) > value.size()) break;
        int v = 0;
        for (int k = 0; k < width; ++k) {
            const char c = value[at + static_cast<std::size_t>(k)];
            if (c < '0' || c > '9') {
                bad = true;
                // Drops digits already gathered, so "1x" reads as 0, not 1.
                v = 0;
                break;
            }
            v = v * 10 + (c - '0');
        }
        table[i] = v;
    }
    if (bad) LogError("kept input \"" + key + "\" = \"" + value + "\" does not hold " + std::to_string(count) +
                      " entries of " + std::to_string(width) + " digits; unreadable entries taken as 0");
    return table;
}

void WritePass(const std::string& key, const std::vector<int>& table, int width) {
    ApplicationController::State().shikakePass[key] = EncodePass(table, width);
}

void RemovePass(const std::string& key) { ApplicationController::State().shikakePass.erase(key); }

}  // namespace game::units
