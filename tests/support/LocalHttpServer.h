#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace vexa::test {

// A real HTTP server on 127.0.0.1 and an ephemeral port, serving on its own thread while it lives.
// `routes` adds the paths it answers before it listens:
//     LocalHttpServer server([](httplib::Server& s) { s.Get("/a", ...); });
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server);
        // One request per connection: every answer closes its connection. A connection the client
        // keeps alive would otherwise hold the server's stop for the whole keep-alive time (5 s),
        // and the game's HTTP client (in an engine that outlives this server) keeps them alive.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        if (port < 0) ADD_FAILURE() << "the test server found no free port on 127.0.0.1";
        // The socket already listens: connections queue until the thread accepts them.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~LocalHttpServer() {
        server.stop();
        thread.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:<port>", the base address the game's configuration option takes.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

} // namespace vexa::test
