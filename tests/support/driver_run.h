#pragma once
// Runs the headless driver as its own program on a script and reads back its answers,
// one JSON line per command.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "driver-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
    std::string path;
};

struct DriverRun {
    int status = -1;
    std::vector<std::string> lines;
    std::vector<nlohmann::json> answers;
};

// Runs the driver with the arguments on a script, by --script or on standard input.
inline DriverRun RunDriver(const TempDir& dir, const std::string& args, const std::string& script,
                           bool viaStdin = false) {
    const std::string scriptFile = dir.File("script.txt");
    std::ofstream(scriptFile) << script;
    std::string cmd = std::string(ESCAPE_HEADLESS_BIN) + " " + args;
    cmd += viaStdin ? " < '" + scriptFile + "'" : " --script '" + scriptFile + "'";
    cmd += " 2>/dev/null";
    DriverRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        run.lines.push_back(line);
        run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return run;
}

}  // namespace testsupport
