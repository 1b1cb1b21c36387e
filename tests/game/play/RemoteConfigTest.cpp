#include "game/play/GlobalManager.h"
#include "platform/net/HttpSystem.h"
#include "tests/game/play/ProgressStoreScene.h"
#include "tests/support/CaseName.h"
#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <thread>

namespace vexa::test {
namespace {

// A real server on 127.0.0.1 that answers the configuration path with one status and body.
class ConfigServer : public LocalHttpServer {
public:
    // `delayMs`: how long the server takes to answer, as a slow network would.
    ConfigServer(int status, std::string body, int delayMs = 0)
        : LocalHttpServer([status, body, delayMs](httplib::Server& http) {
              http.Get("/gameConfigs/VexaConfig.json",
                       [status, body, delayMs](const httplib::Request&, httplib::Response& res) {
                           std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                           res.status = status;
                           res.set_content(body, "application/json");
                       });
          }) {}
};

struct ConfigCase {
    const char* name;
    int status;
    const char* body;
    int stored;            // "config_timeBetweenAds" afterwards (45 = the first-launch value kept)
    const char* errorLine; // expected in the log, or nullptr when the download succeeds
};

class RemoteConfiguration : public ProgressStoreScene, public ::testing::WithParamInterface<ConfigCase> {
protected:
    // Runs frames until the store's download routine is over (guarded by the wall clock).
    void FetchWith(const std::string& base) {
        Run();
        HttpSystem* http = &HttpSystem::Install(*engine);
        http->SetConfigBase(base);
        GlobalManager* manager = GlobalManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        StepFrames(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (manager->IsRoutineRunning("WaitForRequest") && std::chrono::steady_clock::now() < deadline) {
            http->Client().WaitForActivity(5);
            StepFrames(1);
        }
        EXPECT_FALSE(manager->IsRoutineRunning("WaitForRequest"));
    }
};

TEST_P(RemoteConfiguration, StoresTheTimeBetweenAdsOrKeepsIt) {
    const ConfigCase& c = GetParam();
    ConfigServer server(c.status, c.body);
    FetchWith(server.Base());
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), c.stored);
    EXPECT_NE(log.find("Fetch Config\n"), std::string::npos);
    EXPECT_NE(log.find("GlobalManager START\n"), std::string::npos);
    if (c.errorLine) {
        EXPECT_NE(log.find(std::string("conf Received ") + c.errorLine), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("Remote config receive error: ") + c.errorLine), std::string::npos) << log;
    } else {
        // After a success nothing stands between the prefix and the end of the line; after a
        // failure the error text does.
        EXPECT_NE(log.find("conf Received \n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Remote config receive error"), std::string::npos) << log;
    }
}

// A valid document without a usable integer stores 0, whereas text that is not JSON leaves 45 in
// place although the download itself succeeded. With status 500 the body is ignored, even though
// it holds a well-formed 5.
INSTANTIATE_TEST_SUITE_P(
    Documents, RemoteConfiguration,
    ::testing::Values(ConfigCase{"Field", 200, R"({"timeBetweenAds": 60})", 60, nullptr},
                      ConfigCase{"FieldMissing", 200, R"({"other": 60})", 0, nullptr},
                      ConfigCase{"FieldNotAnInteger", 200, R"({"timeBetweenAds": [60]})", 0, nullptr},
                      ConfigCase{"NotJson", 200, "<html>oops", 45, nullptr},
                      ConfigCase{"ServerError", 500, R"({"timeBetweenAds": 5})", 45, "HTTP status 500"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ProgressStoreScene, NoConfigurationAddressKeepsTheValue) {
    Run();
    HttpSystem::Install(*engine);
    GlobalManager::GetInstance();
    Prefs::SetInt("config_timeBetweenAds", 30);
    StepFrames(2);
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), 30);
    // Nothing configured is nothing to fetch, not a receive error.
    EXPECT_NE(log.find("conf Received no address of the remote configuration is set"), std::string::npos) << log;
    EXPECT_EQ(log.find("Remote config receive error"), std::string::npos) << log;
}

// Headless time runs far ahead of the network: there the request is finished in the frame after it
// started, so what a run does never depends on how fast the server answers.
class SlowServer : public ProgressStoreScene, public ::testing::WithParamInterface<int> {};

TEST_P(SlowServer, HeadlessRunsApplyTheDocumentInTheSameFrame) {
    ConfigServer server(200, R"({"timeBetweenAds": 60})", GetParam());
    Run();
    HttpSystem& http = HttpSystem::Install(*engine);
    http.SetConfigBase(server.Base());
    http.SetFinishWithinFrame(true);
    GlobalManager::GetInstance();
    StepFrames(1);
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), 45) << "asked before the first frame";
    StepFrames(1);
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), 60);
    EXPECT_EQ(engine->Clock().frameCount, 2u);
}

INSTANTIATE_TEST_SUITE_P(AnswerDelayMs, SlowServer, ::testing::Values(0, 40, 400),
                         [](const auto& row) { return std::to_string(row.param) + "ms"; });

} // namespace
} // namespace vexa::test
