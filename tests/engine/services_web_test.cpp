// Web clients: the scripted fake, and the libcurl client against a tiny HTTP
// server on 127.0.0.1 that the test runs itself.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/web.h"
#include "support/error_lines.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using ErrorClass = WebResult::ErrorClass;

// Plays the main thread for a web client and collects what it delivers. The lambdas keep a pointer
// to this object, so it must stay in place and outlive the client; the tests declare it first for
// that reason.
struct Completions {
    MainQueue queue;
    PostToMain post = [this](MainQueue::Job job) { queue.Post(std::move(job)); };
    std::vector<WebResult> results;
    std::vector<std::thread::id> threads;
    // Each returned callback appends to the same two vectors, so results stand in order of
    // completion. The vectors have no lock, because the callbacks are meant to run from the queue
    // on the thread that calls RunPending.
    WebCompletion Record() {
        return [this](WebResult result) {
            threads.push_back(std::this_thread::get_id());
            results.push_back(std::move(result));
        };
    }
    // Runs the main-thread queue until `count` completions arrived.
    bool AwaitResults(std::size_t count, std::chrono::milliseconds limit = 10s) {
        // The deadline turns a lost completion into a failed test instead of an endless wait. The
        // steady clock is not affected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (results.size() < count && std::chrono::steady_clock::now() < deadline) {
            queue.RunPending();
            std::this_thread::sleep_for(2ms);
        }
        return results.size() >= count;
    }
};

// ---- URLs ------------------------------------------------------------------

TEST(WebUrlTest, BuildsFromHostAndPath) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "/news.json", ""},
        {"   ", "news.json", ""},
        {"example.com", "api/news.json", "https://example.com/api/news.json"},
        {"http://example.com/", "/news.json", "http://example.com/news.json"},
        {" https://example.com// ", "//news.json", "https://example.com/news.json"},
        {"https://example.com", "", "https://example.com"},
    };
    for (const auto& [host, path, expected] : cases) EXPECT_EQ(BuildUrl(host, path), expected) << host << path;
    EXPECT_TRUE(IsWebUrl("HTTPS://Example.com/x"));
    for (const char* bad : {"", "ftp://x", "http://", "https:///x", "https://a b", "file:///etc/passwd"}) {
        EXPECT_FALSE(IsWebUrl(bad)) << bad;
    }
}

// ---- FakeWebClient -----------------------------------------------------------

TEST(FakeWebClientTest, AnswersAfterTheScriptedDelay) {
    Completions c;
    FakeWebClient web(c.post);
    web.ScriptBody("https://h/now", "now");
    // The two numbers after the result are the delay in ticks and the delay in seconds: two ticks
    // here, half a second in the next script.
    web.Script("https://h/frames", {WebResult::Success("frames"), 2, 0.0});
    web.Script("https://h/seconds", {WebResult::Success("seconds"), 0, 0.5});
    web.Script("https://h/broken", {WebResult::Failure(ErrorClass::Protocol, "HTTP 500", 500)});
    web.GetText("https://h/frames", c.Record());
    web.GetText("https://h/seconds", c.Record());
    web.GetText("https://h/now", c.Record());
    web.GetBytes("https://h/broken", c.Record());
    web.GetText("https://h/unscripted", c.Record());

    EXPECT_TRUE(c.results.empty()) << "completions must not run inside the request";
    c.queue.RunPending();
    // Three of the five requests have no delay, among them the unscripted one, which is answered
    // with a connection failure. They arrive in the order they were requested, and the two delayed
    // ones stay pending.
    ASSERT_EQ(c.results.size(), 3u);
    EXPECT_EQ(c.results[0].body, "now");
    EXPECT_EQ(c.results[1].errorClass, ErrorClass::Protocol);
    EXPECT_EQ(c.results[2].errorClass, ErrorClass::Connection);
    EXPECT_EQ(web.PendingCount(), 2u);

    web.Tick();
    // After one tick and 0.3 seconds neither request is due: one needs a second tick, the other
    // 0.2 seconds more.
    web.Advance(0.3);
    c.queue.RunPending();
    EXPECT_EQ(c.results.size(), 3u);
    web.Tick();
    c.queue.RunPending();
    ASSERT_EQ(c.results.size(), 4u);
    EXPECT_EQ(c.results[3].body, "frames");
    // Brings the total to 0.3 + 0.2 = 0.5 seconds, which is exactly the scripted delay, so
    // reaching it is enough.
    web.Advance(0.2);
    c.queue.RunPending();
    ASSERT_EQ(c.results.size(), 5u);
    EXPECT_EQ(c.results[4].body, "seconds");
    // Taking the list returns all five addresses, including the unscripted one, and leaves the
    // record empty.
    EXPECT_EQ(web.TakeRequested().size(), 5u);
    EXPECT_TRUE(web.Requested().empty());
}

TEST(FakeWebClientTest, UnusableAddressesFailLaterWithoutBeingScripted) {
    testsupport::ExpectErrorLine("web: refused 'file:///etc/passwd': only http and https addresses");
    Completions c;
    Log log;
    FakeWebClient web(c.post, &log);
    // A script for the empty address must not be used, so the address has to be checked before the
    // scripts are searched.
    web.ScriptBody("", "never used");
    web.GetText(BuildUrl("", "news.json"), c.Record());
    web.GetText("file:///etc/passwd", c.Record());
    EXPECT_TRUE(c.results.empty());
    c.queue.RunPending();
    ASSERT_EQ(c.results.size(), 2u);
    EXPECT_FALSE(c.results[0].ok);
    // Having no address counts as a connection failure and is not logged as an error. A scheme
    // that is not allowed gives Other and one error line.
    EXPECT_EQ(c.results[0].errorClass, ErrorClass::Connection);
    EXPECT_EQ(c.results[1].errorClass, ErrorClass::Other);
    // Refused addresses are recorded too, so a test can see what the program asked for.
    EXPECT_EQ(web.Requested(), (std::vector<std::string>{"", "file:///etc/passwd"}));
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
}

// ---- CurlWebClient -------------------------------------------------------------

// Answers one request per connection. "/hang" gets no answer until the server stops.
class TinyHttpServer {
public:
    // The address leaves the port at 0, so the system picks a free one and getsockname reads it
    // back. The thread starts last, when the socket already listens and the port is known. A
    // client may therefore connect straight away and wait in the backlog until the loop accepts
    // it.
    TinyHttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The thread is joined before the sockets are closed, because until then it may still use the
    // listener or add to held_. That order is also why held_ needs no lock.
    ~TinyHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) close(fd);
        close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        while (!stop_) {
            pollfd watch{listener_, POLLIN, 0};
            // Waiting at most 20 ms at a time lets the loop notice stop_. A plain blocking accept
            // would keep the destructor waiting in join.
            if (poll(&watch, 1, 20) <= 0) continue;
            int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Limits each recv to two seconds, so a client that connects and stays silent cannot
            // hold up the server thread for good.
            timeval wait{2, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            std::string request;
            char buffer[2048];
            // The request may arrive in pieces, so reading goes on until the blank line that ends
            // the headers. The body is ignored.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // The path lies between the first two spaces. In "GET /hello HTTP/1.1" it starts at 4
            // and the next space is at 10, which gives six characters.
            const auto start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            if (path == "/hang") {
                // The socket stays open without an answer, so the client sees neither data nor a
                // closed connection. The destructor closes it.
                held_.push_back(fd);
                continue;
            }
            Send(fd, Answer(path));
            close(fd);
        }
    }

    static std::string Answer(const std::string& path) {
        // Without a Content-Length the closing connection marks the end of the body. The client
        // then cannot know the size beforehand and has to apply its limit while receiving.
        auto reply = [](const std::string& status, const std::string& body, bool announceLength = true) {
            std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
            if (announceLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            return head + "\r\n" + body;
        };
        if (path == "/hello") return reply("200 OK", "hello world");
        if (path == "/bytes") {
            std::string body;
            // Uses all 256 byte values, zero included, so treating the body as a C string or as
            // text would damage it.
            for (int i = 0; i < 256; ++i) body += static_cast<char>(i);
            return reply("200 OK", body);
        }
        if (path == "/big-announced") return reply("200 OK", std::string(100'000, 'b'));
        if (path == "/big-streamed") return reply("200 OK", std::string(100'000, 'b'), false);
        // Exactly 65536 bytes, the largest text the client accepts. One side of the limit is
        // tested here, the other by the 100000-byte answers.
        if (path == "/exactly-limit") return reply("200 OK", std::string(64 * 1024, 'e'), false);
        // The relative location leads back to this server, so the target is plain http again.
        if (path == "/redirect") return "HTTP/1.1 302 Found\r\nLocation: /hello\r\nContent-Length: 0\r\n\r\n";
        if (path == "/server-error") return reply("500 Internal Server Error", "oops");
        if (path == "/garbage") return "this is not http at all\r\n\r\n";
        return reply("404 Not Found", "not here");
    }

    static void Send(int fd, const std::string& data) {
        std::size_t done = 0;
        while (done < data.size()) {
            // send may take just part of the data, hence the loop. MSG_NOSIGNAL matters when the
            // client has hung up early, for instance over a body that is too large: the SIGPIPE
            // would otherwise end the whole test process.
            ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it on the test's thread while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};

CurlOptions TestOptions() {
    CurlOptions options;
    options.noProxy = "*";  // never through a proxy from the environment
    // Both timeouts are shorter than the 10 seconds AwaitResults allows, so a request that gets
    // stuck comes back as a failed result with its own error text.
    options.connectTimeout = 2s;
    options.totalTimeout = 5s;
    return options;
}

// A port that was just free, so connecting to it is refused.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // The chosen port has to be read before the socket is closed. Since listen is never called,
    // nothing accepts connections on it in the meantime.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST(CurlWebClientTest, FetchesTextAndBytesAndCompletesOnTheMainThread) {
    TinyHttpServer server;
    Completions c;
    Log log;
    CurlWebClient web(c.post, log, TestOptions());
    web.GetText(server.Url("/hello"), c.Record());
    web.GetBytes(server.Url("/bytes"), c.Record());
    web.GetBytes(server.Url("/big-streamed"), c.Record());  // fine under the larger bytes limit
    web.GetText(server.Url("/exactly-limit"), c.Record());
    ASSERT_TRUE(c.AwaitResults(4));

    // The fixed indices rely on the client completing requests in the order they were made.
    EXPECT_TRUE(c.results[0].ok);
    EXPECT_EQ(c.results[0].body, "hello world");
    EXPECT_EQ(c.results[0].httpStatus, 200);
    ASSERT_EQ(c.results[1].body.size(), 256u);
    // char may be signed, in which case the byte 255 would compare as -1 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(c.results[1].body[255]), 255);
    EXPECT_EQ(c.results[2].body.size(), 100'000u);
    EXPECT_EQ(c.results[3].body.size(), 64u * 1024);
    // The callbacks must have run on the thread that pumps the queue, which is this one, and not
    // on a thread of the client.
    for (const auto& id : c.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_FALSE(log.Contains("ERROR"));
}

TEST(CurlWebClientTest, FailuresAreClassifiedAndLogged) {
    testsupport::ExpectErrorLine("/redirect failed (protocol)");
    testsupport::ExpectErrorLine("failed (protocol): HTTP 404");
    testsupport::ExpectErrorLine("failed (protocol): HTTP 500");
    testsupport::ExpectErrorLine("/garbage failed (protocol)");
    testsupport::ExpectErrorLine("response larger than 65536 bytes");
    testsupport::ExpectErrorLine("failed (connection)");
    testsupport::ExpectErrorLine("/redirect failed (protocol)");
    TinyHttpServer server;
    struct Case {
        const char* name;
        std::string url;
        WebClient::BodyKind kind;
        ErrorClass errorClass;
        const char* errorText;
    };
    const Case cases[] = {
        {"not found", server.Url("/missing"), WebClient::BodyKind::Text, ErrorClass::Protocol, "HTTP 404"},
        {"server error", server.Url("/server-error"), WebClient::BodyKind::Bytes, ErrorClass::Protocol, "HTTP 500"},
        {"not HTTP", server.Url("/garbage"), WebClient::BodyKind::Text, ErrorClass::Protocol, ""},
        // Only an encrypted address may be redirected to; this one leads to plain http.
        {"redirect to http", server.Url("/redirect"), WebClient::BodyKind::Text, ErrorClass::Protocol, ""},
        {"announced too large", server.Url("/big-announced"), WebClient::BodyKind::Text, ErrorClass::Other,
         "larger than 65536"},
        {"streamed too large", server.Url("/big-streamed"), WebClient::BodyKind::Text, ErrorClass::Other,
         "larger than 65536"},
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", WebClient::BodyKind::Text,
         ErrorClass::Connection, ""},
        {"no answer in time", server.Url("/hang"), WebClient::BodyKind::Text, ErrorClass::Connection, "imed out"},
    };
    Completions c;
    Log log;
    CurlOptions options = TestOptions();
    // Keeps the "/hang" case short. The other cases must still finish within this time, which they
    // can because they stay on the local machine.
    options.totalTimeout = 300ms;
    CurlWebClient web(c.post, log, options);
    // All requests are made up front, so a failure in one must not stop those behind it.
    for (const auto& test : cases) web.Get(test.kind, test.url, c.Record());
    ASSERT_TRUE(c.AwaitResults(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const WebResult& result = c.results[i];
        EXPECT_FALSE(result.ok);
        // When a transfer is broken off halfway, as with the streamed body, the part already
        // received must not reach the caller.
        EXPECT_TRUE(result.body.empty());
        EXPECT_EQ(result.errorClass, cases[i].errorClass) << result.error;
        EXPECT_NE(result.error.find(cases[i].errorText), std::string::npos) << result.error;
    }
    // One error line for each failed request, so eight here.
    EXPECT_EQ(log.CountContaining("ERROR"), std::size(cases));
}

TEST(CurlWebClientTest, UnusableAddressIsAnsweredWithoutTheNetwork) {
    testsupport::ExpectErrorLine("web: refused 'file:///etc/passwd': only http and https addresses");
    Completions c;
    Log log;
    CurlWebClient web(c.post, log, TestOptions());
    web.GetText("", c.Record());
    web.GetText("file:///etc/passwd", c.Record());
    // Even a refusal that needs no network is delivered through the queue. Callers can rely on the
    // callback not running inside GetText, just as with the fake client.
    EXPECT_TRUE(c.results.empty());
    ASSERT_TRUE(c.AwaitResults(2));
    EXPECT_EQ(c.results[0].errorClass, ErrorClass::Connection);
    EXPECT_EQ(c.results[1].errorClass, ErrorClass::Other);
}

TEST(CurlWebClientTest, DestroyingTheClientAbortsTheRequestInFlight) {
    TinyHttpServer server;
    Completions c;
    Log log;
    const auto start = std::chrono::steady_clock::now();
    {
        CurlWebClient web(c.post, log, TestOptions());
        web.GetText(server.Url("/hang"), c.Record());
        // Asked for while the first request hangs. It must not be delivered either once the client
        // is gone.
        web.GetText(server.Url("/hello"), c.Record());
        // Gives the client time to get the first request under way, so its destructor meets a
        // transfer in progress and not just a waiting list.
        std::this_thread::sleep_for(100ms);
    }
    // The hanging request could run for the full 5 seconds of its timeout. Finishing within 3
    // shows that the destructor broke it off instead of waiting.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Runs whatever may still have been posted. A completion arriving now would reach a caller
    // that has already let go of the client.
    c.queue.RunPending();
    EXPECT_TRUE(c.results.empty());
}

}  // namespace
}  // namespace engine
