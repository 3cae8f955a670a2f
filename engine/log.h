#pragma once
// The debug log: info, warning and error lines. Tests read the lines back; the
// programs may echo them to standard error.
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    // A warning about a lasting condition (an address left unset): written the first
    // time `key` is given in this log's life, then not again.
    void WarningOnce(std::string_view key, std::string_view text);
    // Error lines always carry "ERROR" so that a reader (or a test) can grep for them.
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    std::vector<LogLine> Lines() const;
    // Lines written since the given index (see Count()).
    std::vector<LogLine> LinesSince(std::size_t index) const;
    std::size_t Count() const;
    std::size_t CountContaining(std::string_view needle) const;
    bool Contains(std::string_view needle) const { return CountContaining(needle) > 0; }
    void Clear();

    void SetEcho(bool echo) { echo_ = echo; }
    // Keeps memory bounded in long sessions; tests never come near it.
    void SetCapacity(std::size_t lines) { capacity_ = lines; }

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    std::set<std::string, std::less<>> onceKeys_;
    std::size_t capacity_ = 100000;
    bool echo_ = false;
};

const char* LevelName(LogLevel level);

// Text from outside (a download, a stored value, an error page) made safe to put
// in a line: control characters written as \n, \t or \xNN, and at most `maxBytes`
// of it kept (never cutting a UTF-8 character), with a note of the full length.
std::string EscapedForLog(std::string_view text, std::size_t maxBytes = 200);

// Sees every error line of every log in the process, from any thread, after it is
// written. The test runner sets one before its first test so that no data mistake
// passes unnoticed; the programs leave it unset.
using ErrorLineObserver = void (*)(std::string_view line);
void SetErrorLineObserver(ErrorLineObserver observer);

}  // namespace engine
