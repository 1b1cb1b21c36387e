/*
 * Runs the HTTP client against servers on the loopback address and checks how requests end: with a
 * body, with an error that is also logged, or cancelled. One server answers a fixed set of paths,
 * the other accepts connections and stays silent. RunUntilDone drives a bare HttpClient by waiting
 * and polling, while the HttpSystem test lets engine frames do that work for a routine that awaits
 * the request. The RemoteConfig tests only build addresses and send nothing.
 */
#include "platform/core/Log.h"
#include "platform/net/HttpSystem.h"
#include "platform/net/JsonDocument.h"
#include "platform/net/RemoteConfig.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Engine.h"

#include "tests/support/CaseName.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vexa {
namespace {

// That is 52,428,800 bytes, fifty times the limit of 1,048,576 bytes that the failure tests give
// their client.
constexpr std::size_t kFiftyMegabytes = 50u * 1024 * 1024;

// A proxy set in the environment must not stand between the tests and their own servers.
[[maybe_unused]] const bool kNoProxy = setenv("NO_PROXY", "127.0.0.1", 1) == 0;

// The paths the tests ask a real local server for.
void ServeTestPaths(httplib::Server& server) {
    // The key appears twice, at the top with 60 and nested with 1. The test expects 60, so a
    // search that goes into nested objects would be noticed.
    server.Get("/gameConfigs/VexaConfig.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"timeBetweenAds": 60, "other": {"timeBetweenAds": 1}})", "application/json");
    });
    // The body is a well-formed document on purpose: the status alone has to make the request
    // fail.
    server.Get("/fails", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(R"({"timeBetweenAds": 5})", "application/json");
    });
    // Sent with a success status, so the transfer itself works and only the JSON reader can
    // object.
    server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>\x01\xff{{{ not a document", "text/html");
    });
    // 50 MB with its length announced, and 50 MB in chunks of unknown total.
    server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
        // The library calls this again with the length still to be sent. Each call writes at most
        // 64 KiB, so the full body would take 800 calls.
        res.set_content_provider(kFiftyMegabytes, "application/json",
                                 [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     static const std::string chunk(64 * 1024, 'x');
                                     return sink.write(chunk.data(), std::min(length, chunk.size()));
                                 });
    });
    server.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, ' ');
            // offset is the number of bytes sent so far. done() ends the chunked body, which has
            // no announced length to mark its end.
            if (offset >= kFiftyMegabytes) {
                sink.done();
                return true;
            }
            return sink.write(chunk.data(), chunk.size());
        });
    });
}

// A socket that takes connections (the kernel completes them) and never says a word.
class SilentServer {
public:
    // The port is left at 0, so the kernel picks a free one, and getsockname reads back which it
    // was. listen is enough for clients to connect; since accept is never called, nothing answers
    // them.
    SilentServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, 8);
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        // The port is stored in network byte order and has to be converted before it goes into the
        // address text.
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/gameConfigs/VexaConfig.json"; }

private:
    int fd = -1;
    int port = 0;
};

// Drives the client until the request is over, with a wall-clock guard against a hang.
void RunUntilDone(HttpClient& client, const HttpRequest& request) {
    // The steady clock is not moved by changes to the system time. When the deadline passes, the
    // loop simply returns with the request still open, so callers have to check the request
    // afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
        // Waiting before each poll keeps the loop from spinning while nothing has arrived.
        client.WaitForActivity(20);
        client.Poll();
    }
}

// Filled in by the routine and read by the test. timeBetweenAds stays empty when the transfer or
// the parsing failed.
struct Fetched {
    bool resumed = false;
    std::string error;
    std::optional<int> timeBetweenAds;
    std::uint64_t frame = 0;
};

// What the progress store does with the remote configuration, as a routine.
Routine WaitForRequest(std::shared_ptr<HttpRequest> request, Fetched* out) {
    // The shared pointer was taken by value, so the coroutine keeps the request alive while it is
    // suspended. out is a bare pointer, and what it points to has to outlive the routine.
    co_await WaitFor(*request);
    out->resumed = true;
    out->frame = Engine::Get().Clock().frameCount;
    out->error = request->Error();
    if (out->error.empty()) {
        // Reached only after a successful transfer; a parse error is written into the same field,
        // so the test sees either kind in one place.
        if (auto document = JsonDocument::Parse(request->Body(), &out->error))
            out->timeBetweenAds = document->TryGetInt("timeBetweenAds");
    }
}

TEST(HttpSystem, DocumentArrivesThroughAnAwaitingRoutine) {
    test::LocalHttpServer server(ServeTestPaths);
    Engine engine;
    HttpSystem* http = &HttpSystem::Install(engine);
    ASSERT_NE(http, nullptr);

    Fetched fetched;
    const int owner = 0;
    auto request = http->Get(*RemoteConfig::DocumentUrl(server.Url("")));
    engine.Routines().Start(&owner, "WaitForRequest", WaitForRequest(request, &fetched));
    EXPECT_FALSE(fetched.resumed) << "the routine waits; the frame loop does not";

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fetched.resumed && std::chrono::steady_clock::now() < deadline) {
        // Stepping the frame moves the request on and resumes the routine once it is done; the
        // test never polls the client itself.
        engine.Frame(Engine::kHeadlessFrameTime);
        http->Client().WaitForActivity(5);
    }
    ASSERT_TRUE(fetched.resumed);
    EXPECT_EQ(fetched.error, "");
    EXPECT_EQ(fetched.timeBetweenAds, 60);
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(http->Client().PendingCount(), 0u);
}

// One way for a request to fail. A status of 0 means that no answer came, while the oversized
// cases keep 200 because the header arrived before the body passed the limit.
struct FailureCase {
    const char* name;
    const char* path; // nullptr: the silent server
    double timeoutSeconds;
    long status;
    // A part of the error text, matched as a substring.
    const char* error;
};

class HttpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpFailure, EndsWithAnErrorAndALogLine) {
    const FailureCase& c = GetParam();
    test::LocalHttpServer server(ServeTestPaths);
    SilentServer silent;
    std::string log;
    Log::SetCapture(&log);
    HttpClient client({c.timeoutSeconds, 1024 * 1024});
    const std::string url = c.path ? server.Url(c.path) : silent.Url();
    auto request = client.Get(url);
    RunUntilDone(client, *request);
    // The capture points at a local string, so it is taken off before the first assertion that
    // could leave the test early.
    Log::SetCapture(nullptr);

    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Status(), c.status);
    EXPECT_NE(request->Error().find(c.error), std::string::npos) << request->Error();
    EXPECT_NE(log.find("HTTP GET " + url + " failed: " + request->Error()), std::string::npos) << log;
    // The 500 answer comes with a document, so its body is left unchecked. The others have to end
    // empty, the oversized ones too, so that no cut-off part is handed on.
    if (c.status != 500) {
        EXPECT_TRUE(request->Body().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Server, HttpFailure,
                         ::testing::Values(FailureCase{"Status500", "/fails", 10, 500, "HTTP status 500"},
                                           FailureCase{"Oversized", "/huge", 10, 200, "larger than 1048576 bytes"},
                                           FailureCase{"OversizedChunked", "/huge-chunked", 10, 200,
                                                       "larger than 1048576 bytes"},
                                           FailureCase{"NeverAnswers", nullptr, 0.3, 0, "timed out after 0.3 s"},
                                           FailureCase{"NotFound", "/nothing-here", 10, 404, "HTTP status 404"}),
                         [](const auto& c) { return std::string(c.param.name); });

// 0.3 s gives 300, and 1e-9 s is raised to 1 instead of becoming 0. A day, 86,400,000 ms, already
// meets the upper limit. 9.3e15 s would be 9.3e18 ms, just above the largest 64-bit integer of
// about 9.22e18, so the limit has to apply before the value is converted.
TEST(HttpClient, TimeoutsBecomeMillisecondsWithoutOverflow) {
    struct Case {
        double seconds;
        long milliseconds;
    };
    for (const Case c : {Case{0.3, 300}, Case{10, 10000}, Case{1e-9, 1}, Case{86400, HttpClient::kLongestTimeoutMs},
                         Case{1e300, HttpClient::kLongestTimeoutMs}, Case{9.3e15, HttpClient::kLongestTimeoutMs}}) {
        EXPECT_EQ(HttpClient::TimeoutMilliseconds(c.seconds), c.milliseconds) << c.seconds;
    }
}

// The client judges only the transfer, so unreadable content still counts as success; rejecting it
// is left to JsonDocument.
TEST(HttpClient, GarbageArrivesAndTheReaderRejectsIt) {
    test::LocalHttpServer server(ServeTestPaths);
    HttpClient client;
    auto request = client.Get(server.Url("/garbage"));
    RunUntilDone(client, *request);
    ASSERT_TRUE(request->Succeeded()) << request->Error();
    std::string error;
    EXPECT_FALSE(JsonDocument::Parse(request->Body(), &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

TEST(HttpClient, RefusesAddressesThatAreNotHttp) {
    HttpClient client;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "no address", ""}) {
        auto request = client.Get(url);
        // The request is finished as soon as Get returns, without a poll, and never joins the
        // pending ones.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_FALSE(request->Error().empty()) << url;
    }
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST(HttpClient, PendingRequestsEndCancelledWithTheClient) {
    SilentServer silent;
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(silent.Url());
        // One poll lets the request get under way; with a silent server it cannot be finished
        // afterwards.
        client.Poll();
        EXPECT_FALSE(request->IsDone());
    }
    // The client went out of scope with the block above. The request is held by its own shared
    // pointer, so its final state can still be read.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "cancelled");
}

struct AddressCase {
    const char* base;
    const char* expected; // nullptr: refused
};

class RemoteConfigAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RemoteConfigAddress, AppendsTheFixedPathToHttpBasesOnly) {
    std::string error;
    const auto url = RemoteConfig::DocumentUrl(GetParam().base, &error);
    if (GetParam().expected) {
        // Compares against an optional, so an empty result fails the check instead of being read
        // through.
        EXPECT_EQ(url, std::optional<std::string>(GetParam().expected));
    } else {
        EXPECT_FALSE(url);
        EXPECT_FALSE(error.empty());
    }
}

// A slash at the end of the base is not doubled, and a path in the base, such as /vexa/, is kept.
// Bases with a query or a fragment are refused: the fixed path is appended at the end, where it
// would become part of the query or fragment.
INSTANTIATE_TEST_SUITE_P(
    Bases, RemoteConfigAddress,
    ::testing::Values(AddressCase{"https://cdn.example", "https://cdn.example/gameConfigs/VexaConfig.json"},
                      AddressCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/gameConfigs/VexaConfig.json"},
                      AddressCase{"https://cdn.example/vexa/", "https://cdn.example/vexa/gameConfigs/VexaConfig.json"},
                      AddressCase{"file:///etc", nullptr}, AddressCase{"ftp://cdn.example", nullptr},
                      AddressCase{"https://cdn.example/?u=1", nullptr}, AddressCase{"https://cdn.example/#x", nullptr},
                      AddressCase{"", nullptr}, AddressCase{"cdn example", nullptr}),
    [](const auto& row) { return test::CaseName(row.param.base); });

} // namespace
} // namespace vexa
