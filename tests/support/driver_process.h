#pragma once
// The headless driver as a child process that a test talks to line by line and can kill
// at a moment of its choosing: commands go to its standard input, its answers (one JSON
// line each) come back from its standard output, and Kill() ends it with SIGKILL, as a
// phone's battery or the system ends a game, with no destructor, flush or checkpoint run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class DriverProcess {
public:
    // Starts the driver with these arguments (the program path first is added here).
    explicit DriverProcess(const std::vector<std::string>& args) {
        // A driver that is gone must make a write fail, not end the test program.
        signal(SIGPIPE, SIG_IGN);
        int in[2];
        int out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        std::vector<std::string> all{ESCAPE_HEADLESS_BIN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        if (pid_ < 0) Close();
    }
    ~DriverProcess() {
        if (pid_ > 0) Kill();
        Close();
    }
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    bool running() const { return pid_ > 0; }

    // Writes the lines, each ended by a newline; false when the driver is gone. What the
    // driver answers meanwhile is kept for Answers(), so that neither side blocks on a full
    // pipe.
    bool Send(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            pollfd p[2] = {{toChild_, POLLOUT, 0}, {fromChild_, POLLIN, 0}};
            if (poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if ((p[1].revents & POLLIN) != 0 && !ReadSome()) return false;
            if ((p[0].revents & (POLLERR | POLLHUP)) != 0) return false;
            if ((p[0].revents & POLLOUT) != 0) {
                const ssize_t n = write(toChild_, text.data() + done, std::min<std::size_t>(text.size() - done, 4096));
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
        }
        return true;
    }

    // Ends the driver's input: it answers what it has and exits normally.
    void CloseInput() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
    }

    // The next `count` answers, or fewer when the driver ends or stays silent past the
    // timeout (wall time, for a driver that hangs).
    std::vector<nlohmann::json> Answers(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(300)) {
        std::vector<nlohmann::json> answers;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (answers.size() < count) {
            const auto newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                answers.push_back(nlohmann::json::parse(buffer_.substr(0, newline), nullptr, false));
                buffer_.erase(0, newline + 1);
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            if (!ReadSome()) break;
        }
        return answers;
    }

    // SIGKILL, then the child is reaped.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        Reap();
    }

    // Waits for a driver whose input was closed; its exit status, or nullopt when it
    // was killed by a signal.
    std::optional<int> Wait() {
        if (pid_ <= 0) return std::nullopt;
        const int status = Reap();
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return std::nullopt;
    }

private:
    bool ReadSome() {
        char chunk[65536];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    int Reap() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }
    void Close() {
        CloseInput();
        if (fromChild_ >= 0) close(fromChild_);
        fromChild_ = -1;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};

}  // namespace testsupport
