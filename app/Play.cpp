#include "app/PlayOptions.h"

#include "app/Campaign.h"
#include "app/GameBoot.h"
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/play/PhysicsPlay.h"
#include "game/ui/UIManager.h"
#include "platform/automation/InputScript.h"
#include "platform/automation/Summary.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/window/FrameLoop.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

namespace vexa::app {

std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ResolveAssetsDir(requested, ec ? std::filesystem::path() : exe);
}

std::filesystem::path ResolveAssetsDir(const std::filesystem::path& requested, const std::filesystem::path& exe) {
    if (!requested.empty()) return requested;
    std::vector<std::filesystem::path> candidates;
    if (!exe.empty()) {
        candidates.push_back(exe.parent_path() / "assets");
        // An installed game: /usr/bin/vexa (or /usr/games/vexa) reads /usr/share/vexa.
        candidates.push_back(exe.parent_path().parent_path() / "share" / "vexa");
    }
#ifdef VEXA_SOURCE_ASSETS
    // A build in the source tree plays that tree's assets; a packaged build has no such fallback.
    candidates.emplace_back(VEXA_SOURCE_ASSETS);
#endif
    std::string problem;
    for (const auto& folder : candidates)
        if (IsAssetsFolder(folder, problem)) return folder;
    // None holds the game: the last place looked is the one the error names.
    return candidates.empty() ? std::filesystem::path("assets") : candidates.back();
}

bool IsAssetsFolder(const std::filesystem::path& folder, std::string& problem) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        problem = "the assets folder " + folder.string() + " does not exist (--assets names the folder)";
        return false;
    }
    if (!std::filesystem::is_regular_file(folder / "Scenes" / "GamePlay.json", ec)) {
        problem = folder.string() + " is not an assets folder: it has no Scenes/GamePlay.json, the game's scene";
        return false;
    }
    return true;
}

namespace {

using Clock = std::chrono::steady_clock;

// One run of the game: boots the services, loads the main scene, runs the frame loop until the
// run is over and writes the summary.
class PlaySession {
public:
    explicit PlaySession(const PlayOptions& o) : options(o) {}
    // Boots and loads the first scene; false (with ExitCode() set) when the run cannot start.
    bool Start();
    // One frame; false once the run is over.
    bool Step();
    // After the last frame: the last screenshot and the summary; returns the exit status.
    int Finish();
    int ExitCode() const { return exitCode; }

private:
    bool Boot();
    void InstallSystems(Engine& engine);
    void FeedInput(Engine& engine);
    bool TapByPath(Engine& engine, const std::string& path, int line);
    bool UntilReached(Engine& engine) const;
    bool BrokenLevelStops();
    void MaybeScreenshot(Engine& engine, bool last);
    // A screenshot that was asked for and not written fails the run, with the reason.
    void ReportMissingScreenshot(Engine& engine);
    bool WriteSummary(Engine& engine) const;
    bool IsTimeLeft(Engine& engine) const;

    PlayOptions options;
    GameBoot::Storage storage;
    std::unique_ptr<Engine> game; // the running engine, from Start to Finish
    std::optional<InputScript> script;
    std::optional<Campaign> campaign;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
    Clock::time_point wallStart = Clock::now();
    Clock::time_point lastFrame;
    std::uint64_t firstSceneLoads = 0;
    bool screenshotTaken = false;
    bool pendingTapRelease = false;
    bool levelErrorsReported = false;
    int exitCode = 0;
};

bool PlaySession::Boot() {
    LogLevel level = LogLevel::Info;
    ParseLogLevel(options.logLevel, level);
    Log::SetLevel(level);
    const std::filesystem::path folder = DataFolder::Resolve(options.dataDir);
    if (const std::string problem = DataFolder::Problem(folder); !folder.empty() && !problem.empty()) {
        std::fprintf(stderr, "vexa: %s\n", problem.c_str());
        return false;
    }
    storage = GameBoot::OpenStorage(options.dataDir);
    if (!options.inputScript.empty()) {
        std::string error;
        script = InputScript::Load(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "vexa: %s\n", error.c_str());
            Log::Error("input script: " + error);
            return false;
        }
    }
    return true;
}

void PlaySession::InstallSystems(Engine& engine) {
    GameBoot::Systems systems;
    systems.headless = options.headless;
    systems.width = options.width;
    systems.height = options.height;
    systems.dataDir = storage.dataDir;
    systems.ads = options.ads;
    systems.configUrl = options.configUrl;
    systems.purchases = options.purchases;
    systems.safeAreaTop = options.safeAreaTop;
    GameBoot::InstallSystems(engine, systems, storage.settings);

    // Headless runs draw nothing unless a screenshot is asked for: then the offscreen window
    // renders through the same path as the real one.
    if (!options.headless || !options.screenshot.empty()) {
        WindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.offscreen = options.headless;
        window = Window::Open(windowOptions);
        if (window) {
            renderer = &Renderer::Install(engine, *window);
            // No one sees an offscreen window: the frame stays in the game's picture, where
            // screenshots read it, without the copy to the window, its swap and the copy's
            // shader variant that the software GL driver would compile for the first frame.
            renderer->SetPresent(!options.headless);
        } else {
            Log::Error("no window: " + Window::LastError());
        }
    }
}

bool PlaySession::TapByPath(Engine& engine, const std::string& path, int line) {
    SceneObject* object = engine.GetScene().FindByPath(path);
    if (!object || !object->IsActiveInHierarchy()) {
        std::fprintf(stderr, "vexa: input script line %d: no active object at \"%s\"\n", line, path.c_str());
        Log::Error("input script line " + std::to_string(line) + ": no active object at \"" + path + "\"");
        return false;
    }
    Vector2 centre{static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f};
    if (auto* rect = object->GetComponent<RectTransform>()) {
        // Laid out as the frame left it (an unwatched run skips the layout of the render pass).
        if (auto* ui = UISystem::Find(engine)) ui->Layout();
        centre = rect->ScreenRect().Center();
    }
    Input::InjectPointerDown(centre);
    pendingTapRelease = true;
    return true;
}

void PlaySession::FeedInput(Engine& engine) {
    // Comes before the script's new events, so taps on two successive frames arrive as down, up,
    // down and not as two presses in a row.
    if (pendingTapRelease) {
        Input::InjectPointerUp();
        pendingTapRelease = false;
    }
    if (!script) return;
    // Events are timed by unscaledTime, the clock that also governs the time limit and the
    // screenshot time.
    for (const InputEvent& event : script->TakeDue(engine.Clock().unscaledTime)) {
        switch (event.kind) {
        case InputEvent::Kind::Down: Input::InjectPointerDown(event.position); break;
        case InputEvent::Kind::Move: Input::InjectPointerMove(event.position); break;
        case InputEvent::Kind::Up: Input::InjectPointerUp(); break;
        case InputEvent::Kind::Key: Input::InjectBackKey(); break;
        case InputEvent::Kind::Tap:
            if (!TapByPath(engine, event.path, event.line)) {
                // Quit does not leave this loop: the other due events are still injected and the
                // current frame still runs, then the while condition in Run stops the session.
                exitCode = 2;
                engine.Quit();
            }
            break;
        }
    }
}

bool PlaySession::UntilReached(Engine& engine) const {
    if (options.until.empty()) return false;
    // Compared with the count taken after the first load, so with a baseline of 1 this turns true
    // at 2.
    if (options.until == "reload") return engine.SceneLoadCount() > firstSceneLoads;
    LevelManager* controller = LevelManager::Instance();
    if (options.until == "result") {
        // Each pointer is tested in turn, so a missing controller, UIManager or win panel means
        // "not yet" and the run goes on.
        UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr;
        return ui && ui->winPanel && ui->winPanel->IsActiveInHierarchy();
    }
    if (!controller) return false;
    if (options.until == "won") return controller->IsWon();
    if (options.until == "lost") return controller->IsLost();
    return controller->IsWon() || controller->IsLost(); // over
}

// A level file that does not load is told on standard error once. A headless run stops there with
// the exit status of unreadable assets; a window goes on showing the errors on screen.
bool PlaySession::BrokenLevelStops() {
    if (levelErrorsReported) return false;
    LevelManager* controller = LevelManager::Instance();
    if (!controller || controller->LevelErrors().empty()) return false;
    levelErrorsReported = true;
    std::fprintf(stderr, "vexa: level %d cannot be played:\n", GlobalManager::GetCurrentLevel());
    for (const AssetError& error : controller->LevelErrors()) std::fprintf(stderr, "  %s\n", error.ToString().c_str());
    if (!options.headless) return false;
    exitCode = 2;
    return true;
}

void PlaySession::MaybeScreenshot(Engine& engine, bool last) {
    if (options.screenshot.empty() || screenshotTaken || !renderer) return;
    const bool due = options.screenshotAt ? engine.Clock().unscaledTime >= *options.screenshotAt - 1e-9 : last;
    if (!due) return;
    screenshotTaken = true;
    if (renderer->SaveScreenshot(options.screenshot)) {
        Log::Info("screenshot written to " + options.screenshot.string());
    } else {
        std::fprintf(stderr, "vexa: the screenshot could not be written to %s\n", options.screenshot.c_str());
        exitCode = 1;
    }
}

void PlaySession::ReportMissingScreenshot(Engine& engine) {
    if (options.screenshot.empty() || screenshotTaken) return;
    if (!renderer) {
        std::fprintf(stderr, "vexa: no screenshot: no window to render it (%s)\n", Window::LastError().c_str());
    } else {
        std::fprintf(stderr, "vexa: no screenshot: --at %g s is past the end of the run at %g s\n",
                     options.screenshotAt.value_or(0), engine.Clock().unscaledTime);
    }
    if (exitCode == 0) exitCode = 1;
}

bool PlaySession::WriteSummary(Engine& engine) const {
    if (options.summary.empty()) return true;
    Summary summary;
    summary.Set("level", GlobalManager::GetCurrentLevel());
    LevelManager* controller = LevelManager::Instance();
    summary.Set("generated", controller && controller->IsGenerated());
    const char* outcome = "none";
    if (controller && controller->IsWon()) outcome = "won";
    if (controller && controller->IsLost()) outcome = "lost";
    summary.Set("outcome", outcome);
    if (controller && controller->IsWon()) {
        summary.Set("stars", controller->Stars());
    } else {
        summary.SetNull("stars");
    }
    std::map<std::string, int> enemies{{"Shotgun", 0}, {"Machinegun", 0}, {"Club", 0}};
    if (controller) {
        for (const auto& [type, count] : controller->EnemyCounts()) enemies[type] = count;
    }
    summary.Set("enemies", enemies);
    summary.Set("enemiesKilled", controller ? controller->EnemiesKilled() : 0);
    if (const PhysicsPlay* physics = controller ? controller->Physics() : nullptr) {
        // A physics level: what the taps did, and where the bombs still waiting stand on screen.
        const PhysicsLevelStats stats = PhysicsPlay::ReadStats(engine.GetScene());
        summary.Set("bombsUsed", stats.bombsUsed);
        summary.Set("teleports", stats.teleports);
        summary.Set("brokenJoints", stats.brokenJoints);
        std::vector<std::string> bombs;
        for (const Vector2 p : physics->LiveBombScreenPoints()) {
            char text[48];
            std::snprintf(text, sizeof text, "%.1f %.1f", static_cast<double>(p.x), static_cast<double>(p.y));
            bombs.emplace_back(text);
        }
        summary.Set("bombsLeft", bombs);
    }
    summary.Set("bulletsFired", controller ? controller->BulletsFired() : 0);
    summary.Set("reflections", controller ? controller->Reflections() : 0);
    std::vector<std::map<std::string, std::string>> analytics;
    if (Services* services = Services::Find(engine)) {
        summary.Set("hapticLight", static_cast<long long>(services->GetHaptics().LightCount()));
        summary.Set("hapticHeavy", static_cast<long long>(services->GetHaptics().HeavyCount()));
        for (const ProgressionEvent& event : services->GetAnalytics().Events()) {
            analytics.push_back(
                {{"status", std::string(ProgressionStatusName(event.status))}, {"progression", event.progression}});
        }
    }
    summary.Set("seconds", engine.Clock().time);
    summary.Set("frames", static_cast<long long>(engine.Clock().frameCount));
    summary.Set("wallMs", std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count());
    summary.Set("analytics", analytics);
    std::vector<std::string> panels;
    if (UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr) panels = ui->ActivePanels();
    summary.Set("activePanels", panels);
    summary.Set("failsCounter", GlobalManager::failsCounter);
    summary.Set("log", Log::FilePath().string());
    if (campaign) campaign->AddTo(summary);
    if (summary.Write(options.summary)) return true;
    std::fprintf(stderr, "vexa: cannot write the summary to %s\n", options.summary.c_str());
    return false;
}

// A run stops after --frames frames, if given. A campaign bounds each level itself; otherwise the
// run stops at its time limit, if it has one (a window has none unless --max-seconds is given).
bool PlaySession::IsTimeLeft(Engine& engine) const {
    if (options.maxFrames && engine.Clock().frameCount >= *options.maxFrames) return false;
    if (campaign) return true;
    const std::optional<double> limit = options.TimeLimit();
    return !limit || engine.Clock().unscaledTime < *limit - 1e-9;
}

bool PlaySession::Start() {
    // Before anything is opened: a run without its assets would show an empty scene until it ends.
    std::string assetsProblem;
    if (!IsAssetsFolder(ResolveAssetsDir(options.assetsDir), assetsProblem)) {
        std::fprintf(stderr, "vexa: %s\n", assetsProblem.c_str());
        exitCode = 2;
        return false;
    }
    if (!Boot()) {
        exitCode = 2;
        return false;
    }
    EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.dataDir = storage.dataDir;
    engineOptions.assetsDir = ResolveAssetsDir(options.assetsDir);
    const auto wallSeed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    engineOptions.seed = options.seed.value_or(options.headless ? 1 : wallSeed);
    game = std::make_unique<Engine>(engineOptions);
    Log::Info("vexa starts: " + std::string(options.headless ? "headless" : "window") + ", seed " +
              std::to_string(engineOptions.seed) + ", data " + storage.dataDir.string() + ", assets " +
              engineOptions.assetsDir.string());
    InstallSystems(*game);
    if (!options.headless && !window) {
        game.reset();
        exitCode = 1;
        return false;
    }

    if (!GameBoot::StartGamePlay(*game, options.level, options.start == "level", options.autoplay)) {
        // Nothing to play: the errors above name the file and what is wrong in it.
        std::fprintf(stderr,
                     "vexa: the game's scene \"GamePlay\" cannot be loaded from %s (the errors above say why)\n",
                     engineOptions.assetsDir.string().c_str());
        game.reset();
        exitCode = 2;
        return false;
    }
    firstSceneLoads = game->SceneLoadCount();
    if (options.campaignFirst > 0) {
        campaign.emplace(options.campaignFirst, options.campaignLast,
                         options.maxSeconds.value_or(PlayOptions::kHeadlessMaxSeconds));
        campaign->Begin(*game);
    }
    lastFrame = Clock::now();
    return true;
}

bool PlaySession::Step() {
    if (game->IsQuitRequested() || !IsTimeLeft(*game)) return false;
    FeedInput(*game);
    if (options.headless) {
        game->Frame(Engine::kHeadlessFrameTime);
    } else if (options.windowFrameSeconds > 0) {
        game->Frame(options.windowFrameSeconds);
    } else {
        const auto now = Clock::now();
        game->Frame(std::chrono::duration<double>(now - lastFrame).count());
        lastFrame = now;
        // In the browser the page paces the frames.
        if (!FrameLoop::ReturnsEarly()) window->PaceFrame(game->TargetFrameRate() > 0 ? game->TargetFrameRate() : 60);
    }
    MaybeScreenshot(*game, false);
    if (BrokenLevelStops()) return false;
    if (UntilReached(*game)) return false;
    return !(campaign && campaign->AfterFrame(*game));
}

int PlaySession::Finish() {
    // A run of a set number of frames ends when the last of them is finished on the GPU, not only
    // handed to it: the time of this line is the time to that picture.
    if (options.maxFrames && renderer) {
        renderer->WaitForGpu();
        Log::Info("vexa: the last of " + std::to_string(game->Clock().frameCount) + " frames is finished");
    }
    MaybeScreenshot(*game, true);
    ReportMissingScreenshot(*game);
    if (campaign && !campaign->Error().empty()) {
        std::fprintf(stderr, "vexa: %s\n", campaign->Error().c_str());
        exitCode = 1;
    }
    if (!WriteSummary(*game) && exitCode == 0) exitCode = 1;
    Log::Info("vexa stops after " + std::to_string(game->Clock().frameCount) + " frames, " +
              std::to_string(game->Clock().time) + " s of game clock");
    game.reset();
    return exitCode;
}

} // namespace

int RunPlay(const PlayOptions& options) {
    auto session = std::make_shared<PlaySession>(options);
    auto finish = [session] {
        const int code = session->Finish();
        Prefs::Attach(nullptr);
        Log::CloseFile();
        return code;
    };
    if (!session->Start()) {
        Prefs::Attach(nullptr);
        Log::CloseFile();
        return session->ExitCode();
    }
    // In the browser this returns while the page runs the frames: 0 = started.
    auto code = std::make_shared<int>(0);
    FrameLoop::Run([session] { return session->Step(); }, [finish, code] { *code = finish(); });
    return *code;
}

} // namespace vexa::app
