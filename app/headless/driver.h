#pragma once
// The headless driver: runs a world without a window, stepping exactly 1/60 s per
// frame, and takes line commands. Every command line gets exactly one compact JSON
// line back; blank lines and lines starting with '#' get none. A failed command
// answers {"error": "..."} and the driver goes on.
//
// More commands plug in through AddCommand, e.g. from a file next to this one:
//
//   driver.AddCommand("store", "store KEY: the stored value", [](Driver& d, const CommandArgs& a) {
//       a.Expect(1, 1, "store KEY");
//       return nlohmann::json{{"key", a[0]}, {"value", ...}};
//   });
//
// A handler throws CommandError for a bad argument; what it returns is the answer
// (anything but a JSON object is answered as {"ok": true}).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/app_setup.h"
#include "engine/value.h"

namespace engine {
class World;
}  // namespace engine

namespace headless {

// The programs' common options, and where the commands come from.
struct DriverOptions : app::CommonOptions {
    std::string script;  // empty: standard input
};

// A message argument as typed: an integer, else a number, else true/false, else the text.
engine::Value ParseMessageArgument(std::string_view text);
// The text after the first `words` words of `text`, trimmed.
std::string_view WordsAfter(std::string_view text, std::size_t words);

class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandArgs {
    std::string name;
    std::vector<std::string> words;  // after the name, split at white space
    std::string rest;                // everything after the name, trimmed (names with spaces)

    std::size_t size() const { return words.size(); }
    const std::string& operator[](std::size_t i) const { return words.at(i); }
    // Throws CommandError("usage: ...") unless min <= size() <= max.
    void Expect(std::size_t min, std::size_t max, const char* usage) const;
    // The whole word as an integer / a finite number, else CommandError.
    long long Integer(std::size_t i) const;
    double Number(std::size_t i) const;
};

class Driver {
public:
    using Handler = std::function<nlohmann::json(Driver&, const CommandArgs&)>;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr double kSettleLimitSeconds = 30.0;

    Driver(engine::World& world, DriverOptions options);
    ~Driver();

    engine::World& world() { return world_; }
    const DriverOptions& options() const { return options_; }

    // Adds a command, or replaces the one of that name.
    void AddCommand(std::string name, std::string help, Handler handler);
    bool HasCommand(std::string_view name) const;

    // One input line: its answer, or nullopt for a blank or comment line.
    std::optional<std::string> Execute(std::string_view line);
    // Lines until "quit" or the end of the input; each answer is flushed at once.
    void Run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    void StepFrames(long long frames);

    // Settling: no tween or timed sequence runs, input is not locked and no busy check
    // says otherwise. The game installs its input lock and may add busy checks.
    void SetInputLocked(std::function<bool()> locked) { inputLocked_ = std::move(locked); }
    void AddBusyCheck(std::function<bool()> busy) { busyChecks_.push_back(std::move(busy)); }
    bool IsSettled() const;

private:
    struct Command {
        std::string help;
        Handler handler;
    };
    void AddBuiltins();

    engine::World& world_;
    DriverOptions options_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::string> order_;  // for "help", in the order added
    std::function<bool()> inputLocked_;
    std::vector<std::function<bool()>> busyChecks_;
    bool quit_ = false;
};

}  // namespace headless
