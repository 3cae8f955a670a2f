#pragma once
// Parsing the text of a data file (scene, template, table, terms). Nothing in a file
// may end the program: text that is not JSON, or that nests deeper than any data file
// needs (reading and reporting a value walks it recursively, so a file of a million
// brackets would exhaust the stack), is refused with the reason.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxDataDepth = 256;

// The parsed value, or nullopt with `error` saying why: "not valid JSON (...)" or
// "nested deeper than 256 levels".
template <class Json>
std::optional<Json> ParseDataText(std::string_view text, std::string& error) {
    try {
        return Json::parse(text, [](int depth, typename Json::parse_event_t, Json&) {
            if (depth > kMaxDataDepth) throw std::length_error("nested deeper than 256 levels");
            return true;
        });
    } catch (const std::length_error& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
    }
    return std::nullopt;
}

}  // namespace engine
