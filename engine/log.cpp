/*
 * Collects log lines in memory under one mutex and passes error lines on to a process-wide
 * observer. Lines of every level end in Write, which echoes, trims and stores them, while the
 * readers return copies or counts taken under the same lock. The text escaper stands apart and
 * touches no log.
 */
#include "engine/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

namespace {
std::atomic<ErrorLineObserver> errorLineObserver{nullptr};
}  // namespace

void SetErrorLineObserver(ErrorLineObserver observer) { errorLineObserver.store(observer); }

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
    {
        std::lock_guard lock(mutex_);
        if (echo_) {
            // The view need not end in a null byte, so its length goes along as the int that %.*s
            // expects.
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        }
        // A full log drops its older half in one go, which keeps the costly shift rare: at the
        // default 100000 lines, the oldest 50000 go.
        if (lines_.size() >= capacity_) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() / 2));
        }
        lines_.push_back({level, std::string(text)});
    }
    // The mutex is released by now, so an observer may read this log without deadlocking.
    if (level == LogLevel::Error) {
        if (ErrorLineObserver observer = errorLineObserver.load()) observer(text);
    }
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

void Log::WarningOnce(std::string_view key, std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        // The insert fails for a key seen before. The lock must end before Warning, because Write
        // takes the same mutex. Clear leaves the keys in place.
        if (!onceKeys_.emplace(key).second) return;
    }
    Warning(text);
}

std::string EscapedForLog(std::string_view text, std::size_t maxBytes) {
    std::size_t keep = std::min(text.size(), maxBytes);
    // Back off to the start of a UTF-8 character.
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    std::string out;
    out.reserve(keep + 16);
    static const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            // Doubled so that a backslash in the text can't pass for an escape written here.
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High four bits, then low: byte 0x1B becomes \x1b.
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
