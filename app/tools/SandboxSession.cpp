/*
 * Builds one level file into a live scene, runs it under mouse or scripted input, and reports the
 * result as JSON and an exit status. Run sets up storage, engine, optional window and the fixed
 * scene objects, then calls Rebuild once before the frame loop. In a turn of the loop, scripted
 * input goes in first, the engine advances one frame, and the mouse handling and screenshot check
 * follow. A windowed run also polls the file and calls Rebuild again when its write time changes.
 * Rebuild replaces the level, its facts and the counter baselines that WriteSummary later
 * subtracts.
 */
#include "app/tools/SandboxSession.h"

#include "app/GameBoot.h"
#include "app/PlayOptions.h"
#include "game/combat/Enemy.h"
#include "game/construction/Chains.h"
#include "game/construction/LevelBuilder.h"
#include "game/construction/PolygonMesh.h"
#include "game/objects/Bomb.h"
#include "game/objects/Teleport.h"
#include "game/play/Character.h"
#include "platform/automation/InputScript.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/TargetJoint2D.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/Window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace vexa::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDefaultHeadlessSeconds = 30;
constexpr double kPollSeconds = 0.5;         // how often a window checks the file for a save
constexpr float kFieldOfView = 40;           // degrees, vertical
constexpr float kFrameMargin = 1.15f;        // room around the level in the picture
constexpr float kDragForcePerKilogram = 300; // newtons the finger may pull with, per kilogram

// What one build put up, for the summary (taken right after the build).
struct BuildFacts {
    nlohmann::json blocks = nlohmann::json::array();
    int placeholdersReplaced = 0;
    int joints = 0;
    int chainLinks = 0;
    double buildMs = 0;
};

// Serves a single Run call. The engine is a local of Run, so storage and window, being members,
// outlive it, while the plain pointers into the scene are good only as long as Run is active.
class SandboxSession {
public:
    explicit SandboxSession(const SandboxOptions& o) : options(o) {}
    int Run();

private:
    bool OpenStorage();
    void SetUpScene(Engine& engine);
    bool Rebuild(Engine& engine);
    void ClearBuild(Engine& engine);
    void FrameCamera();
    void ShowErrors();
    void FeedInput(Engine& engine);
    void Poke(Engine& engine);
    bool Pointer(Vector2 screen, Vector2& world) const;
    bool FileChanged();
    void MaybeScreenshot(Engine& engine, bool last);
    int WriteSummary(Engine& engine) const;
    std::string Outcome(Engine& engine) const;

    SandboxOptions options;
    GameBoot::Storage storage;
    std::optional<InputScript> script;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    LevelBuilder* builder = nullptr;
    Text* errorText = nullptr;
    Ref<SceneObject> level;
    Ref<TargetJoint2D> drag;
    std::vector<std::string> errors; // of the last build attempt
    bool everBuilt = false;
    // Stays with the last build that succeeded, whereas errors belongs to the latest attempt, so
    // one summary can hold both.
    BuildFacts facts;
    std::filesystem::file_time_type seenTime{};
    Clock::time_point lastPoll = Clock::now();
    Clock::time_point wallStart = Clock::now();
    // Running totals read right after a build. WriteSummary subtracts them, so the counts start at
    // zero with a rebuild: 3 transfers at the build and 5 at exit are reported as 2 teleports.
    std::size_t brokenAtBuild = 0;
    int transfersAtBuild = 0;
    int explosionsAtBuild = 0;
    // Counts attempts, failed ones included.
    int builds = 0;
    bool screenshotTaken = false;
    int exitCode = 0;
};

// With a data folder given, an empty dataDir in the returned storage is the sign of failure. In
// the in-memory case the path stays empty too, and that is a success.
bool SandboxSession::OpenStorage() {
    if (!options.dataDir.empty()) {
        storage = GameBoot::OpenStorage(options.dataDir);
        return !storage.dataDir.empty();
    }
    // A designer's sandbox never touches the player's saved game.
    storage.preferences = Preferences::InMemory();
    // Prefs receives a plain pointer, so storage has to stay alive for as long as preferences are
    // read.
    Prefs::Attach(storage.preferences.get());
    return true;
}

// ClearBuild spares the root objects made here by their names. A new root that must survive a
// rebuild needs its name in that list too.
void SandboxSession::SetUpScene(Engine& engine) {
    Scene& scene = engine.GetScene();
    SceneObject* light = scene.CreateObject("Directional Light");
    light->GetTransform().SetEulerAngles({50, -30, 0});
    light->AddComponent<Light>();
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    builder = scene.CreateObject("Sandbox")->AddComponent<LevelBuilder>();
    builder->levelStyleID = options.style;

    SceneObject* canvasObject = scene.CreateObject("SandboxCanvas");
    canvasObject->AddComponent<Canvas>()->sortingOrder = 100;
    SceneObject* textObject = scene.CreateObject("Errors", canvasObject);
    auto* rect = textObject->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->sizeDelta = {-60, -60};
    errorText = textObject->AddComponent<Text>();
    errorText->fontSize = 34;
    errorText->color = {1, 0.35f, 0.3f, 1};
    errorText->shadowColor = {0, 0, 0, 0.8f};
    // The text spans nearly the whole canvas, so it must not count as a target for the pointer.
    errorText->raycastTarget = false;
}

void SandboxSession::ClearBuild(Engine& engine) {
    drag = nullptr;
    if (SceneObject* old = builder->Background()) Destroy(old);
    // Everything at the root that the build made: the level and replacements not yet under it.
    for (SceneObject* root : engine.GetScene().Roots()) {
        const std::string& name = root->Name();
        if (name == "Directional Light" || name == "Main Camera" || name == "Sandbox" || name == "SandboxCanvas")
            continue;
        Destroy(root);
    }
}

// Loads the file afresh and builds it as the level controller builds a level. A file with errors
// leaves the last good build standing.
bool SandboxSession::Rebuild(Engine& engine) {
    ++builds;
    errors.clear();
    std::vector<AssetError> problems;
    SceneObject* source = SceneFile::LoadTemplate(engine.GetScene(), options.file, problems);
    // Problems can come together with a usable template; the build then goes ahead and the
    // messages are still displayed.
    for (const AssetError& e : problems) errors.push_back(e.ToString());
    if (!source) {
        // Guarantees at least one message for a failed load, even when the loader names no
        // problem.
        if (errors.empty()) errors.push_back(options.file.string() + ": cannot be read");
        for (const std::string& e : errors) Log::Error("sandbox: " + e);
        ShowErrors();
        return false;
    }
    // Clearing waits until the template has loaded. The flush after it completes the removal, so
    // that old and new bodies do not meet in the physics world.
    ClearBuild(engine);
    engine.GetScene().FlushDestroyed();
    // The timing covers Instantiate and ProcessLevel; reading the file and clearing the old level
    // are left out.
    const auto start = Clock::now();
    SceneObject* placed = engine.GetScene().Instantiate(*source);
    // The chains are gone once built: keep them to count their links.
    const std::vector<Chains*> chains = placed->GetComponentsInChildren<Chains>();
    builder->ProcessLevel(*placed);
    facts = BuildFacts{};
    facts.buildMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Destroy(source);
    level = placed;
    facts.placeholdersReplaced = builder->PlaceholdersReplaced();
    for (PolygonMesh* block : placed->GetComponentsInChildren<PolygonMesh>()) {
        // Sums the vertices over the children named exactly "Surface": two of them with 12 and 8
        // vertices give 20. The block's own mesh is reported separately.
        int surfaceVertices = 0;
        for (Transform* child : block->GetTransform().Children()) {
            if (child->Object().Name() != "Surface") continue;
            if (auto* filter = child->Object().GetComponent<MeshFilter>())
                surfaceVertices += filter->GetMesh()->VertexCount();
        }
        const Mesh* mesh = block->GetComponent<MeshFilter>() ? block->GetComponent<MeshFilter>()->GetMesh() : nullptr;
        facts.blocks.push_back({{"name", block->Object().Name()},
                                {"vertices", mesh ? mesh->VertexCount() : 0},
                                {"indices", mesh ? mesh->Triangles().size() : 0},
                                {"surfaceRuns", block->HorizSurfaces()},
                                {"surfaceVertices", surfaceVertices}});
    }
    // Read through the pointers gathered before ProcessLevel, so no FlushDestroyed should come in
    // between.
    for (const Chains* chain : chains) facts.chainLinks += static_cast<int>(chain->Links().size());
    facts.joints = static_cast<int>(engine.GetScene().FindAll<Joint2D>(true).size());
    if (Physics2D* world = Physics2D::Find(engine)) brokenAtBuild = world->BrokenJointCount();
    transfersAtBuild = Teleport::transfers;
    explosionsAtBuild = Bomb::explosions;
    everBuilt = true;
    Log::Info("sandbox: built " + options.file.string() + " (" + std::to_string(facts.blocks.size()) + " blocks, " +
              std::to_string(facts.placeholdersReplaced) + " objects, " + std::to_string(facts.joints) + " joints)");
    // A good build reframes the view, since an edited level may have a new extent.
    FrameCamera();
    ShowErrors();
    return true;
}

// Side view along +z that shows every collider of the level, whatever the screen's shape.
void SandboxSession::FrameCamera() {
    SceneObject* root = level.Get();
    if (!root || !camera) return;
    bool any = false;
    Vector3 lo{0, 0, 0}, hi{0, 0, 0};
    for (Collider2D* c : root->GetComponentsInChildren<Collider2D>()) {
        const Bounds b = c->GetBounds();
        // The first collider sets both corners outright. Growing the box from the zero vectors
        // would pull the origin in: a level spanning x 10 to 14 would be framed as 0 to 14.
        lo = any ? glm::min(lo, b.Min()) : b.Min();
        hi = any ? glm::max(hi, b.Max()) : b.Max();
        any = true;
    }
    // Without colliders there is nothing to measure, and the camera stays where it was.
    if (!any) return;
    // The floor of 0.5 keeps a tiny or flat level from drawing the camera onto its plane: a level
    // of no height still gets a half height of 0.5 * 1.15 = 0.575.
    const float halfHeight = std::max(0.5f, (hi.y - lo.y) * 0.5f) * kFrameMargin;
    const float halfWidth = std::max(0.5f, (hi.x - lo.x) * 0.5f) * kFrameMargin;
    const float tanHalf = std::tan(kFieldOfView * 0.5f * kDeg2Rad);
    const float aspect = static_cast<float>(options.width) / static_cast<float>(options.height);
    // The larger of the two distances fits both directions. A level 8 wide and 10 tall at 540x960
    // needs 5.75 / 0.364 = 15.8 for its height and 4.6 / (0.364 * 0.5625) = 22.5 for its width, so
    // the camera stands 22.5 back.
    const float distance = std::max(halfHeight / tanHalf, halfWidth / (tanHalf * aspect));
    camera->GetTransform().SetPosition({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, -distance});
    camera->GetTransform().SetRotation(Quaternion{1, 0, 0, 0});
}

// Called after a good build as well, where an empty list wipes the earlier message.
void SandboxSession::ShowErrors() {
    if (!errorText) return;
    std::string text;
    if (!errors.empty()) {
        text = everBuilt ? "The file has errors; the last good build stays up.\n" : "The file has errors.\n";
        for (const std::string& e : errors) text += e + "\n";
    }
    errorText->SetText(text);
}

// Reports a new write time once and remembers it, so a broken save is tried once and not at every
// poll. The time is stored before Rebuild reads the file, so a save made during the build shows up
// at the next poll.
bool SandboxSession::FileChanged() {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(options.file, ec);
    // A failed query counts as unchanged: an editor that replaces the file may leave it absent for
    // a moment, and the next poll looks again.
    if (ec || time == seenTime) return false;
    seenTime = time;
    return true;
}

// The screen point on the level's plane (z = 0).
bool SandboxSession::Pointer(Vector2 screen, Vector2& world) const {
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay({screen.x, screen.y, 0});
    // A ray parallel to the plane never meets it, and dividing by a z this small would give a
    // useless point. The caller's world is left untouched.
    if (std::fabs(ray.direction.z) < 1e-6f) return false;
    // Solves origin.z + t * direction.z = 0: from z = -22.5 with a direction z of 0.9, t is 25.
    const float t = -ray.origin.z / ray.direction.z;
    world = Vector2{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y};
    return true;
}

// The mouse: a press on a dynamic body grabs it with a spring joint that follows the pointer until
// the button is released.
void SandboxSession::Poke(Engine& engine) {
    Vector2 point;
    const Vector3 mouse = Input::MousePosition();
    if (!Pointer({mouse.x, mouse.y}, point)) return;
    if (Input::GetMouseButtonDown(0)) {
        Collider2D* touched = Physics2D::OverlapPoint(point);
        Rigidbody2D* body = touched ? touched->AttachedRigidbody() : nullptr;
        // The collider may sit on a child of the bomb's object, hence the search through the
        // parents. Bombs are handled before the body test, so they are set off and not dragged.
        Bomb* bomb = touched ? touched->Object().GetComponentInParent<Bomb>() : nullptr;
        if (bomb) {
            if (!bomb->HasExploded()) bomb->Explode(); // a tap, as in the game
        } else if (body && body->BodyType() == RigidbodyType2D::Dynamic) {
            auto* joint = body->Object().AddComponent<TargetJoint2D>();
            // The anchor is in the body's own coordinates, so the spot that was grabbed, not the
            // body's centre, follows the pointer while the body turns.
            const Vector3 local = body->GetTransform().InverseTransformPoint({point.x, point.y, 0});
            joint->SetAnchor({local.x, local.y});
            joint->SetTarget(point);
            // Scaling by mass lets light and heavy bodies be pulled alike: 2 kg allows 600 N.
            // Below 0.1 kg the limit stays at 30 N.
            joint->SetMaxForce(kDragForcePerKilogram * std::max(body->Mass(), 0.1f));
            drag = joint;
        }
    }
    // Null while nothing is held, which is also the state after a rebuild, since ClearBuild resets
    // it.
    if (TargetJoint2D* joint = drag.Get()) {
        if (Input::GetMouseButton(0)) {
            joint->SetTarget(point);
        } else {
            Destroy(joint);
            drag = nullptr;
        }
    }
    (void)engine;
}

// Run calls this before the frame, so the frame already sees the events that are due. Several can
// be injected in one call when their times have all passed.
void SandboxSession::FeedInput(Engine& engine) {
    if (!script) return;
    for (const InputEvent& event : script->TakeDue(engine.Clock().unscaledTime)) {
        switch (event.kind) {
        case InputEvent::Kind::Down: Input::InjectPointerDown(event.position); break;
        case InputEvent::Kind::Move: Input::InjectPointerMove(event.position); break;
        case InputEvent::Kind::Up: Input::InjectPointerUp(); break;
        case InputEvent::Kind::Key: Input::InjectBackKey(); break;
        case InputEvent::Kind::Tap:
            // A tap names its target by panel path and the sandbox has no game panels, so the run
            // ends with status 2 instead of going on without that step.
            std::fprintf(stderr,
                         "vexa sandbox: input script line %d: taps by path need the game's panels; use down/up\n",
                         event.line);
            exitCode = 2;
            engine.Quit();
            break;
        }
    }
}

void SandboxSession::MaybeScreenshot(Engine& engine, bool last) {
    if (options.screenshot.empty() || screenshotTaken || !renderer) return;
    // A requested time decides alone; without one, only the call after the loop is due. The 1e-9
    // of slack accepts a sum of frame steps that lands a hair below the requested time.
    const bool due = options.screenshotAt ? engine.Clock().unscaledTime >= *options.screenshotAt - 1e-9 : last;
    if (!due) return;
    // Marked before saving, so a failed write shows once in the exit code and is not retried every
    // frame.
    screenshotTaken = true;
    if (renderer->SaveScreenshot(options.screenshot)) {
        Log::Info("screenshot written to " + options.screenshot.string());
    } else {
        exitCode = 1;
    }
}

std::string SandboxSession::Outcome(Engine& engine) const {
    for (Character* hero : engine.GetScene().FindAll<Character>()) {
        // A dead hero decides first: the outcome is a loss even if all the enemies are dead as
        // well.
        if (hero->dead) return "lost";
    }
    const std::vector<Enemy*> enemies = engine.GetScene().FindAll<Enemy>();
    // all_of is true for an empty list, so a level without enemies would otherwise count as won.
    if (enemies.empty()) return "none";
    const bool allDead = std::all_of(enemies.begin(), enemies.end(), [](const Enemy* e) { return e->dead; });
    return allDead ? "won" : "none";
}

int SandboxSession::WriteSummary(Engine& engine) const {
    if (options.summary.empty()) return 0;
    nlohmann::json s;
    s["file"] = options.file.string();
    s["built"] = everBuilt;
    s["builds"] = builds;
    s["errors"] = errors;
    s["style"] = builder ? builder->GetLevelStyleID(level.Get()) : 0;
    s["blocks"] = facts.blocks;
    s["placeholdersReplaced"] = facts.placeholdersReplaced;
    s["joints"] = facts.joints;
    s["chainLinks"] = facts.chainLinks;
    const Physics2D* world = Physics2D::Find(engine);
    s["brokenJoints"] = world ? world->BrokenJointCount() - brokenAtBuild : 0;
    s["teleports"] = Teleport::transfers - transfersAtBuild;
    s["bombsUsed"] = Bomb::explosions - explosionsAtBuild;
    int killed = 0;
    for (const Enemy* e : engine.GetScene().FindAll<Enemy>()) killed += e->dead ? 1 : 0;
    s["enemies"] = engine.GetScene().FindAll<Enemy>().size();
    s["enemiesKilled"] = killed;
    s["outcome"] = Outcome(engine);
    s["buildMs"] = facts.buildMs;
    // This is engine time, whereas wallMs is real time since the session was created, loading
    // included. The two drift apart in a headless run, which doesn't wait between frames.
    s["seconds"] = engine.Clock().time;
    s["frames"] = engine.Clock().frameCount;
    s["wallMs"] = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    const std::string text = s.dump(1) + "\n";
    if (options.summary == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return 0;
    }
    std::ofstream out(options.summary, std::ios::binary | std::ios::trunc);
    out << text;
    // One check covers opening, writing and flushing, because a stream that failed to open stays
    // in its failed state.
    if (!out.flush()) {
        std::fprintf(stderr, "vexa sandbox: cannot write the summary to %s\n", options.summary.c_str());
        return 1;
    }
    return 0;
}

int SandboxSession::Run() {
    LogLevel logLevel = LogLevel::Info;
    ParseLogLevel(options.logLevel, logLevel);
    Log::SetLevel(logLevel);
    std::error_code ec;
    // With the error_code overload a filesystem error doesn't throw; it ends up here as a missing
    // file.
    if (!std::filesystem::is_regular_file(options.file, ec)) {
        std::fprintf(stderr, "vexa sandbox: %s: no such file\n", options.file.c_str());
        return 2;
    }
    if (!OpenStorage()) {
        std::fprintf(stderr, "vexa sandbox: cannot use the data folder %s\n", options.dataDir.c_str());
        return 2;
    }
    if (!options.inputScript.empty()) {
        std::string error;
        script = InputScript::Load(options.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "vexa sandbox: %s\n", error.c_str());
            return 2;
        }
    }
    EngineOptions engineOptions;
    engineOptions.headless = options.headless;
    engineOptions.dataDir = storage.dataDir;
    engineOptions.assetsDir = ResolveAssetsDir(options.assetsDir);
    // Headless runs default to seed 1 so that their random numbers repeat from run to run; a
    // window takes a new seed from the clock.
    engineOptions.seed = options.seed.value_or(
        options.headless ? 1 : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
    Engine engine(engineOptions);
    GameBoot::Systems systems;
    systems.headless = options.headless;
    systems.width = options.width;
    systems.height = options.height;
    systems.dataDir = storage.dataDir;
    GameBoot::InstallSystems(engine, systems, storage.settings);
    // A headless run opens an offscreen window only to render a screenshot. If none is wanted,
    // renderer stays null and MaybeScreenshot returns at once.
    if (!options.headless || !options.screenshot.empty()) {
        WindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.offscreen = options.headless;
        windowOptions.title = "vexa sandbox: " + options.file.filename().string();
        window = Window::Open(windowOptions);
        if (!window) {
            std::fprintf(stderr, "vexa sandbox: no window: %s\n", Window::LastError().c_str());
            return 1;
        }
        renderer = &Renderer::Install(engine, *window);
    }
    SetUpScene(engine);
    // Records the present write time; otherwise the first poll would take the untouched file for a
    // new save and build it again.
    FileChanged();
    const bool built = Rebuild(engine);
    // A headless run has no later save to wait for, so it ends with 2 after a summary that carries
    // the errors. A window stays open showing them until a good save arrives.
    if (options.headless && !built) {
        for (const std::string& e : errors) std::fprintf(stderr, "vexa sandbox: %s\n", e.c_str());
        WriteSummary(engine);
        return 2;
    }
    const double maxSeconds = options.maxSeconds.value_or(options.headless ? kDefaultHeadlessSeconds : 1e300);
    auto last = Clock::now();
    // The slack ends the loop when the summed steps fall just short of the limit, which would
    // otherwise cost one more frame.
    while (!engine.IsQuitRequested() && engine.Clock().unscaledTime < maxSeconds - 1e-9) {
        FeedInput(engine);
        if (options.headless) {
            // A fixed step keeps simulated time independent of the machine's speed; the window
            // branch passes the real time elapsed since its previous turn.
            engine.Frame(Engine::kHeadlessFrameTime);
        } else {
            const auto now = Clock::now();
            engine.Frame(std::chrono::duration<double>(now - last).count());
            last = now;
            window->PaceFrame(60);
            if (std::chrono::duration<double>(now - lastPoll).count() >= kPollSeconds) {
                lastPoll = now;
                if (FileChanged()) Rebuild(engine);
            }
        }
        Poke(engine);
        MaybeScreenshot(engine, false);
    }
    MaybeScreenshot(engine, true);
    const int summaryCode = WriteSummary(engine);
    // A failure noted during the run takes precedence over the summary's own result.
    return exitCode != 0 ? exitCode : summaryCode;
}

} // namespace

// The inner block ends the session, window and storage included, before the log is closed, so
// messages from the teardown can still be logged. Prefs is detached because the preferences it
// pointed to belonged to the session.
int RunSandbox(const SandboxOptions& options) {
    int code = 0;
    {
        SandboxSession session(options);
        code = session.Run();
    }
    Prefs::Attach(nullptr);
    Log::CloseFile();
    return code;
}

} // namespace vexa::app
