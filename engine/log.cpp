#include "engine/log.h"

#include <cstdio>

namespace engine {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Error(std::string_view text) {
    if (text.find("ERROR") != std::string_view::npos) {
        Write(LogLevel::Error, text);
    } else {
        Write(LogLevel::Error, "ERROR " + std::string(text));
    }
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (lines_.size() >= capacity_) {
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() / 2));
    }
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<LogLine> Log::LinesSince(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= lines_.size()) return {};
    return {lines_.begin() + static_cast<std::ptrdiff_t>(index), lines_.end()};
}

std::size_t Log::Count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::size_t Log::CountContaining(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& line : lines_) {
        if (line.text.find(needle) != std::string::npos) ++n;
    }
    return n;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
