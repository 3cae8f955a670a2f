/*
 * Chooses the folder the game keeps its data in, and reads, writes and deletes plainly named files
 * there through POSIX calls. Exists, Read, WriteAtomic and Delete each pass the name through
 * CheckName before PathOf turns it into a path, because PathOf itself checks nothing. Read,
 * WriteAtomic and Delete log the error that stops them, a missing file aside, and return nullopt
 * or false. WriteAtomic creates the folder on demand; the other operations work with whatever is
 * there.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "escape-room";

// An unset variable and an empty one count the same, so in both cases the caller moves on to its
// next choice.
std::optional<std::string> NonEmpty(const EnvGetter& env, const char* name) {
    auto value = env(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::optional<std::string> HomeFromPasswd() {
    struct passwd entry {};
    struct passwd* result = nullptr;
    // getpwuid_r stores the entry's strings in this buffer and pw_dir points into it, so the path
    // is copied into a std::string before the buffer goes. A return of 0 with a null result means
    // the user has no entry.
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr) {
        return std::nullopt;
    }
    if (result->pw_dir == nullptr || result->pw_dir[0] == '\0') return std::nullopt;
    return std::string(result->pw_dir);
}

std::string ErrnoText(int error) { return std::strerror(error); }

// write may take fewer bytes than asked, so the loop carries on from the first unwritten one. A
// call interrupted by a signal is repeated. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ResolveDataFolder(const std::optional<std::string>& cliValue, const EnvGetter& env) {
    if (cliValue && !cliValue->empty()) return *cliValue;
    // Relative values are invalid for XDG variables and are ignored.
    if (auto xdg = NonEmpty(env, "XDG_DATA_HOME"); xdg && xdg->front() == '/') {
        return (fs::path(*xdg) / kAppFolder).string();
    }
    auto home = NonEmpty(env, "HOME");
    if (!home) home = HomeFromPasswd();
    if (home) return (fs::path(*home) / ".local" / "share" / kAppFolder).string();
    return (fs::path(".") / kAppFolder).string();
}

bool EnsureFolder(const std::string& folder, Log& log) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        log.Error("data folder: cannot create " + folder + (ec ? ": " + ec.message() : std::string()));
        return false;
    }
    return true;
}

DataFiles::DataFiles(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

bool DataFiles::IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and fall below 0x20, so the
        // test needs the unsigned value to let accented names through.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool DataFiles::CheckName(std::string_view name, const char* action) const {
    if (IsPlainName(name)) return true;
    // The refused name goes into the log cut to 64 bytes and with control characters shown as '?',
    // so a newline in it cannot split the log line.
    std::string shown;
    for (char c : name.substr(0, 64)) {
        auto u = static_cast<unsigned char>(c);
        shown += (u < 0x20 || u == 0x7F) ? '?' : c;
    }
    log_.Error(std::string("data files: refused to ") + action + " '" + shown + "': not a plain file name");
    return false;
}

std::string DataFiles::PathOf(std::string_view name) const { return (fs::path(folder_) / fs::path(name)).string(); }

bool DataFiles::Exists(std::string_view name) const {
    if (!CheckName(name, "look for")) return false;
    std::error_code ec;
    return fs::is_regular_file(PathOf(name), ec);
}

std::optional<std::vector<std::uint8_t>> DataFiles::Read(std::string_view name) const {
    if (!CheckName(name, "read")) return std::nullopt;
    const std::string path = PathOf(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) log_.Error("data files: cannot open " + path + ": " + ErrnoText(errno));
        return std::nullopt;
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is renamed in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        log_.Error("data files: " + path + " is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadBytes) {
        log_.Error("data files: " + path + " is larger than " + std::to_string(kMaxReadBytes) + " bytes");
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // Reads to end of file rather than trusting the size, which may change
    // under us; still bounded by the cap.
    for (;;) {
        // A full buffer grows so that the next read can report end of file. A 10-byte file fills
        // its 10 bytes, the buffer becomes 4106, read returns 0, and the result is cut back to 10.
        if (done == bytes.size()) {
            if (bytes.size() >= kMaxReadBytes) break;
            bytes.resize(std::min<std::size_t>(kMaxReadBytes, bytes.size() + 4096));
        }
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            log_.Error("data files: cannot read " + path + ": " + ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

bool DataFiles::WriteAtomic(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!CheckName(name, "write")) return false;
    if (!EnsureFolder(folder_, log_)) return false;
    static std::atomic<unsigned> sequence{0};
    const std::string path = PathOf(name);
    // For "a.png" in process 4321 the first temporary name is ".a.png.tmp.4321.0". It goes
    // straight to PathOf, since CheckName would refuse the leading dot. Staying in the same folder
    // keeps the rename within one filesystem, and the counter separates writes within one process.
    std::string tempName = ".";
    tempName.append(name);
    tempName.append(".tmp.");
    tempName.append(std::to_string(::getpid()));
    tempName.push_back('.');
    tempName.append(std::to_string(sequence.fetch_add(1)));
    const std::string temp = PathOf(tempName);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log_.Error("data files: cannot create " + temp + ": " + ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes);
    // Saved at once because the close and unlink below can overwrite errno. The value is used only
    // when ok is false.
    int error = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // The descriptor is closed whatever happened before; testing ok second keeps the first error
    // as the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename comes after fsync and close, so the name is never moved onto data that failed to
    // reach the disk.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log_.Error("data files: cannot write " + path + ": " + ErrnoText(error));
        return false;
    }
    // Makes the rename itself durable.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool DataFiles::Delete(std::string_view name) {
    if (!CheckName(name, "delete")) return false;
    const std::string path = PathOf(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        log_.Error("data files: cannot delete " + path + ": " + ErrnoText(errno));
        return false;
    }
    return true;
}

}  // namespace engine
