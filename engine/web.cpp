/*
 * Fetches http and https addresses and hands the outcome to a completion posted to the main
 * thread. Both clients first pass a request through RefuseUnusable, which answers bad addresses
 * itself. The curl client then queues it for a worker thread that performs one transfer at a time,
 * while the fake client pairs it with a scripted answer and holds it until its delays run out. In
 * the curl client, mutex_ guards the queue and the stop flag, the state that the calling threads
 * and the worker both change.
 */
#include "engine/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/log.h"

namespace engine {

WebResult WebResult::Success(std::string body, long status) {
    WebResult result;
    result.ok = true;
    result.body = std::move(body);
    result.httpStatus = status;
    return result;
}

WebResult WebResult::Failure(ErrorClass errorClass, std::string error, long status) {
    WebResult result;
    // A failure built with class None is turned into Other, so a failed result from here cannot
    // look like one without an error.
    result.errorClass = errorClass == ErrorClass::None ? ErrorClass::Other : errorClass;
    result.error = std::move(error);
    result.httpStatus = status;
    return result;
}

const char* ErrorClassName(WebResult::ErrorClass errorClass) {
    switch (errorClass) {
        case WebResult::ErrorClass::None: return "none";
        case WebResult::ErrorClass::Connection: return "connection";
        case WebResult::ErrorClass::Protocol: return "protocol";
        case WebResult::ErrorClass::Other: return "other";
    }
    return "other";
}

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string BuildUrl(std::string_view host, std::string_view path) {
    host = TrimSpaces(host);
    if (host.empty()) return {};
    std::string url;
    if (host.find("://") == std::string_view::npos) url = "https://";
    url.append(host);
    while (!url.empty() && url.back() == '/') url.pop_back();
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (!path.empty()) {
        url += '/';
        url.append(path);
    }
    return url;
}

bool IsWebUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;
    // Spaces, control characters and DEL are refused anywhere in the address, line breaks among
    // them.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

// ---- WebClient ----------------------------------------------------------

void WebClient::Complete(const PostToMain& post, WebCompletion done, WebResult result) {
    // A request made without a completion has nobody to tell, so nothing is posted. Otherwise the
    // lambda owns both the completion and the result, and is mutable so that the result can be
    // moved out when it runs.
    if (!done) return;
    post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
}

// The completion comes by reference because it is moved from only when the request is refused.
// After a false return the caller still owns it and goes on with the request; after true it must
// not use it again.
bool WebClient::RefuseUnusable(const std::string& url, WebCompletion& done, const PostToMain& post, Log* log) {
    if (url.empty()) {
        if (log != nullptr) log->WarningOnce("web: no host", "web: no host set; request not sent");
        Complete(post, std::move(done), WebResult::Failure(WebResult::ErrorClass::Connection, "no host set"));
        return true;
    }
    if (!IsWebUrl(url)) {
        if (log != nullptr) log->Error("web: refused '" + EscapedForLog(url) + "': only http and https addresses");
        Complete(post, std::move(done),
                 WebResult::Failure(WebResult::ErrorClass::Other, "not an http or https address"));
        return true;
    }
    return false;
}

// ---- CurlWebClient ------------------------------------------------------

namespace {

struct Sink {
    std::string body;
    std::size_t limit = 0;
    bool oversized = false;
};

// The body never exceeds the limit, so the subtraction cannot wrap around. With a limit of 65536
// and 60000 bytes held, 5536 more fit, and a chunk of 6000 sets the flag and drops what was
// collected. Perform reads the flag to report the size rather than a bare write error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (bytes > sink->limit - sink->body.size()) {
        sink->oversized = true;
        sink->body.clear();
        return 0;  // makes libcurl stop with a write error
    }
    sink->body.append(data, bytes);
    return bytes;
}

// Failures to reach, trust or finish with the server count as Connection; replies that break the
// rules count as Protocol. A code not listed, such as an abort from the progress callback, falls
// to Other.
WebResult::ErrorClass Classify(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return WebResult::ErrorClass::Connection;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_RANGE_ERROR:
            return WebResult::ErrorClass::Protocol;
        default:
            return WebResult::ErrorClass::Other;
    }
}

// curl_global_init sets up state for the whole process, so several clients share one call, and a
// client built on another thread waits until it has finished.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlWebClient::CurlWebClient(PostToMain post, Log& log, CurlOptions options)
    : post_(std::move(post)), log_(log), options_(std::move(options)) {
    InitCurlOnce();
    // The thread starts in the body, when the members that Run uses have been initialized.
    worker_ = std::thread([this] { Run(); });
}

CurlWebClient::~CurlWebClient() {
    {
        std::lock_guard lock(mutex_);
        // The flag changes under the lock so that a worker about to sleep cannot miss it. A
        // transfer in progress sees it in its progress callback. The join then keeps the members
        // alive until the worker has stopped using them.
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void CurlWebClient::Get(BodyKind kind, std::string url, WebCompletion done) {
    if (RefuseUnusable(url, done, post_, &log_)) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({kind, std::move(url), std::move(done)});
    }
    wake_.notify_one();
}

void CurlWebClient::Run() {
    // One handle for the worker's life keeps connections and TLS sessions for reuse.
    CURL* curl = curl_easy_init();
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            // The request is moved out so that the lock can be released before the transfer.
            // Perform must run without the mutex: its progress callback takes the same one on this
            // thread and would deadlock.
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        WebResult result = curl != nullptr
                               ? Perform(curl, request)
                               : WebResult::Failure(WebResult::ErrorClass::Other, "libcurl could not start");
        {
            // Once the client is stopping, the result of an aborted transfer is neither logged nor
            // posted.
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        if (!result.ok) {
            log_.Error("web: GET " + EscapedForLog(request.url) + " failed (" + ErrorClassName(result.errorClass) +
                       "): " + EscapedForLog(result.error));
        }
        Complete(post_, std::move(request.done), std::move(result));
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
}

WebResult CurlWebClient::Perform(void* handle, const Request& request) {
    CURL* curl = static_cast<CURL*>(handle);
    // The reset drops the previous request's options, among them pointers to a sink and an error
    // buffer that no longer exist, but keeps open connections.
    curl_easy_reset(curl);
    Sink sink;
    sink.limit = request.kind == BodyKind::Text ? options_.textLimit : options_.bytesLimit;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Without this, libcurl may use signals for timeouts, which does not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to an encrypted address: a plain one would let anyone
    // on the way answer in the server's name.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
    // Refuses early when the server announces a larger body; the write
    // callback enforces the limit when it does not.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "escape-room");
    // libcurl calls the progress function only while NOPROGRESS is off. A nonzero return from it
    // ends the transfer, which is how the destructor cuts a request short.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                     +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                         auto* client = static_cast<CurlWebClient*>(self);
                         std::lock_guard lock(client->mutex_);
                         return client->stopping_ ? 1 : 0;
                     });
    if (options_.noProxy) curl_easy_setopt(curl, CURLOPT_NOPROXY, options_.noProxy->c_str());

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

    // This comes before the general error check, because stopping in WriteBody also yields a curl
    // error, whose text would say nothing about the limit.
    if (sink.oversized || code == CURLE_FILESIZE_EXCEEDED) {
        return WebResult::Failure(WebResult::ErrorClass::Other,
                                  "response larger than " + std::to_string(sink.limit) + " bytes", status);
    }
    if (code != CURLE_OK) {
        std::string text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        return WebResult::Failure(Classify(code), std::move(text), status);
    }
    // libcurl counts a 404 as a finished transfer, so the status is judged here. The error page's
    // body is dropped.
    if (status >= 400) return WebResult::Failure(WebResult::ErrorClass::Protocol, "HTTP " + std::to_string(status), status);
    return WebResult::Success(std::move(sink.body), status);
}

// ---- FakeWebClient ------------------------------------------------------

FakeWebClient::FakeWebClient(PostToMain post, Log* log) : post_(std::move(post)), log_(log) {
    fallback_.result = WebResult::Failure(WebResult::ErrorClass::Connection, "no scripted answer");
}

void FakeWebClient::Script(std::string url, FakeAnswer answer) { answers_.insert_or_assign(std::move(url), std::move(answer)); }

void FakeWebClient::Get(BodyKind kind, std::string url, WebCompletion done) {
    // The address is recorded before the refusal check, so refused requests show up too.
    requested_.push_back(url);
    if (RefuseUnusable(url, done, post_, log_)) return;
    auto it = answers_.find(url);
    const FakeAnswer& answer = it != answers_.end() ? it->second : fallback_;
    // The answer's result and delays are copied, so scripting the address again later does not
    // change a request already waiting.
    pending_.push_back({answer.result, std::move(done), answer.delayFrames, answer.delaySeconds});
    Release();
}

void FakeWebClient::Tick() {
    // Frames are counted down for every waiting request; one that waits on time alone simply goes
    // below zero.
    for (auto& pending : pending_) --pending.framesLeft;
    Release();
}

void FakeWebClient::Advance(double seconds) {
    for (auto& pending : pending_) pending.secondsLeft -= seconds;
    Release();
}

void FakeWebClient::Release() {
    // In request order, so equal delays complete in the order they were asked.
    std::vector<Pending> still;
    for (auto& pending : pending_) {
        // Both delays must run out: 2 frames and 0.5 seconds need two Tick calls and half a second
        // of Advance. The tolerance absorbs rounding, since taking 0.1 from 1.0 ten times leaves
        // about 1.4e-16. The post function must queue the job: a completion run right here could
        // call Get, which adds to the list being walked.
        if (pending.framesLeft <= 0 && pending.secondsLeft <= 1e-9) {
            Complete(post_, std::move(pending.done), std::move(pending.result));
        } else {
            still.push_back(std::move(pending));
        }
    }
    pending_.swap(still);
}

std::vector<std::string> FakeWebClient::TakeRequested() {
    std::vector<std::string> taken;
    taken.swap(requested_);
    return taken;
}

}  // namespace engine
