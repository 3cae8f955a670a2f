#pragma once
// Unfinished input kept in the game state's shikakePass map between entries of a
// screen: a table of small numbers written as fixed-width decimal pieces ("0309..."
// with width 2). Shared by the keyed puzzle units and the room close-ups that keep
// dial or wheel positions under the same keys.
#include <string>
#include <vector>

namespace game::units {

// The table as fixed-width digits; a value that does not fit its width is clamped.
std::string EncodePass(const std::vector<int>& table, int width);

// The table kept under key, count entries long; all zeros when the key is missing.
// A value that is too short or holds non-digits is logged as an error and its
// unreadable entries read as 0.
std::vector<int> ReadPass(const std::string& key, std::size_t count, int width);

// Replaces the whole value under key.
void WritePass(const std::string& key, const std::vector<int>& table, int width);

void RemovePass(const std::string& key);

}  // namespace game::units
