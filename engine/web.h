#pragma once
// HTTP(S) GET for the game's downloads (notices, pictures). Requests never
// block the caller and completions always arrive later, on the main thread,
// through the PostToMain the client was given - also for a request refused at
// once (no host set, not an http/https address).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/main_queue.h"

namespace engine {

class Log;

struct WebResult {
    enum class ErrorClass { None, Connection, Protocol, Other };

    bool ok = false;
    std::string body{};  // the text or the raw bytes; empty on failure
    // Connection: no answer (no host, refused, timed out, TLS failure, cut off).
    // Protocol: the server answered, but not with a usable response (HTTP >= 400,
    // a malformed reply, too many redirects). Other: anything else, including a
    // body over the size limit.
    ErrorClass errorClass = ErrorClass::None;
    std::string error{};
    long httpStatus = 0;

    static WebResult Success(std::string body, long status = 200);
    static WebResult Failure(ErrorClass errorClass, std::string error, long status = 0);
};

const char* ErrorClassName(WebResult::ErrorClass errorClass);

using WebCompletion = std::function<void(WebResult)>;

// host + path with exactly one '/' between them; a host without a scheme gets
// "https://". An empty host gives "" (which the clients answer with a
// Connection error without sending anything).
std::string BuildUrl(std::string_view host, std::string_view path);
bool IsWebUrl(std::string_view url);

class WebClient {
public:
    enum class BodyKind { Text, Bytes };

    virtual ~WebClient() = default;
    void GetText(std::string url, WebCompletion done) { Get(BodyKind::Text, std::move(url), std::move(done)); }
    void GetBytes(std::string url, WebCompletion done) { Get(BodyKind::Bytes, std::move(url), std::move(done)); }

    virtual void Get(BodyKind kind, std::string url, WebCompletion done) = 0;

protected:
    // Answers (through `post`) a request that must not be sent and returns
    // true; false when the URL is fine to fetch.
    static bool RefuseUnusable(const std::string& url, WebCompletion& done, const PostToMain& post, Log* log);
    static void Complete(const PostToMain& post, WebCompletion done, WebResult result);
};

struct CurlOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{20'000};
    std::size_t textLimit = 64 * 1024;
    std::size_t bytesLimit = 4 * 1024 * 1024;
    // Hosts that bypass any proxy from the environment ("*" for all); unset
    // leaves the environment's no_proxy in charge.
    std::optional<std::string> noProxy{};
};

// Real requests with libcurl on one worker thread, one request at a time in
// the order they were made. Certificates are always checked. Requests still
// queued when the client is destroyed are dropped without a completion; the
// one in flight is aborted.
class CurlWebClient final : public WebClient {
public:
    CurlWebClient(PostToMain post, Log& log, CurlOptions options = {});
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    void Get(BodyKind kind, std::string url, WebCompletion done) override;

private:
    struct Request {
        BodyKind kind;
        std::string url;
        WebCompletion done;
    };
    void Run();
    WebResult Perform(void* curl, const Request& request);

    PostToMain post_;
    Log& log_;
    CurlOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

struct FakeAnswer {
    WebResult result{};
    int delayFrames = 0;
    double delaySeconds = 0.0;
};

// Scripted answers by URL for tests. An answer without delay is posted at
// once; a delayed one waits for enough Tick() calls and/or Advance() time.
// Unscripted URLs get the fallback answer (by default a Connection error).
class FakeWebClient final : public WebClient {
public:
    explicit FakeWebClient(PostToMain post, Log* log = nullptr);

    void Script(std::string url, FakeAnswer answer);
    void ScriptBody(std::string url, std::string body) { Script(std::move(url), {WebResult::Success(std::move(body))}); }
    void SetFallback(FakeAnswer answer) { fallback_ = std::move(answer); }

    void Get(BodyKind kind, std::string url, WebCompletion done) override;

    // One frame passes.
    void Tick();
    void Advance(double seconds);

    // Every URL asked for, in order, including refused ones.
    const std::vector<std::string>& Requested() const { return requested_; }
    std::vector<std::string> TakeRequested();
    std::size_t PendingCount() const { return pending_.size(); }

private:
    struct Pending {
        WebResult result;
        WebCompletion done;
        int framesLeft;
        double secondsLeft;
    };
    void Release();

    PostToMain post_;
    Log* log_;
    std::map<std::string, FakeAnswer, std::less<>> answers_;
    FakeAnswer fallback_;
    std::vector<std::string> requested_;
    std::vector<Pending> pending_;
};

}  // namespace engine
