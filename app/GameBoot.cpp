#include "app/GameBoot.h"

#include "game/bot/AutoPlayer.h"
#include "game/play/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/data/SceneFile.h"
#include "platform/input/InputSystem.h"
#include "platform/net/HttpSystem.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Screen.h"

#include <sys/stat.h>

namespace vexa::app {

GameBoot::Storage::Storage() = default;
GameBoot::Storage::Storage(Storage&&) noexcept = default;
GameBoot::Storage& GameBoot::Storage::operator=(Storage&&) noexcept = default;
GameBoot::Storage::~Storage() {
    // The frame loop is over: saves that still wait for another program's lock may wait a little.
    constexpr int kExitLockWaitMs = 2000;
    if (preferences) preferences->Flush(kExitLockWaitMs);
}

namespace {
// A folder every user may write to lets anyone change the saved progress or put links in it.
void WarnIfOthersCanWrite(const std::filesystem::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IWOTH) == 0) return;
    Log::Warn("the data folder " + folder.string() +
              " can be written by every user of this machine: anyone may change the saved progress or "
              "put links in it (chmod o-w, or choose another folder with --data-dir)");
}
} // namespace

GameBoot::Storage GameBoot::OpenStorage(const std::filesystem::path& requested) {
    Storage storage;
    storage.dataDir = DataFolder::Resolve(requested);
    if (storage.dataDir.empty() || !DataFolder::Ensure(storage.dataDir)) {
        Log::Error("no data folder: saved progress lives in memory for this run");
    } else {
        Log::OpenFile(storage.dataDir / "vexa.log");
        WarnIfOthersCanWrite(storage.dataDir);
        storage.settings = SettingsFile::Load(storage.dataDir);
        storage.preferences = Preferences::OpenInFolder(storage.dataDir, storage.settings);
    }
    if (!storage.preferences) storage.preferences = Preferences::InMemory();
    Prefs::Attach(storage.preferences.get());
    return storage;
}

void GameBoot::InstallSystems(Engine& engine, const Systems& systems, const SettingsFile& settings) {
    Screen::SetTopInset(systems.safeAreaTop);
    Screen::SetSize(systems.width, systems.height);
    InputSystem::Install(engine);

    ServicesOptions services;
    services.headless = systems.headless;
    services.dataFolder = systems.dataDir;
    ParseAdsMode(systems.ads, services.adsMode);
    services.purchasesMode = systems.headless ? PurchasesMode::Complete : PurchasesMode::Ask;
    ParsePurchasesMode(systems.purchases, services.purchasesMode);
    Services::Install(engine, services);

    HttpSettings http;
    http.timeoutSeconds = settings.HttpTimeoutSeconds();
    http.maxBodyBytes = settings.HttpMaxBodyBytes();
    HttpSystem& httpSystem = HttpSystem::Install(engine, http);
    httpSystem.SetConfigBase(!systems.configUrl.empty() ? systems.configUrl : settings.ConfigUrl());
    httpSystem.SetFinishWithinFrame(systems.headless);
    // Saves that wait for another program's lock on prefs.db go through after a frame, not in it.
    PrefsSystem::Install(engine);

    Physics3D::Install(engine);
    Physics2D::Install(engine);
    AudioSystem::Install(engine, systems.headless);
    // A headless run draws only when a window joins later (a screenshot): until then no one looks
    // at the interface's quads.
    UISystem::Install(engine).SetQuadsWithoutRenderer(!systems.headless);

    RegisterRenderResources();
    UISystem::RegisterLoaders();
    AudioSystem::RegisterLoaders();
    SceneFile::InstallSceneLoader(engine);
}

bool GameBoot::StartGamePlay(Engine& engine, std::optional<int> level, bool startAtLevel, bool autoplay) {
    {
        // The level asked for and a first launch's defaults reach the disk in one transaction.
        const Prefs::Batch together;
        if (level) Prefs::SetInt("level", *level);
        GlobalManager::GetInstance();
    }
    UIManager::startCondition = startAtLevel ? StartCondition::Level : StartCondition::MainMenu;
    if (!engine.LoadSceneNow("GamePlay")) return false;
    if (autoplay) AddAutoPlayer(engine);
    return true;
}

void GameBoot::AddAutoPlayer(Engine& engine) {
    SceneObject* hand = engine.GetScene().CreateObject("AutoPlayer");
    engine.GetScene().KeepAcrossLoads(hand);
    hand->AddComponent<AutoPlayer>();
}

} // namespace vexa::app
