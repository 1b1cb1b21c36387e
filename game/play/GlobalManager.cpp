#include "game/play/GlobalManager.h"

#include "game/play/LevelData.h"
#include "game/play/SfxModule.h"
#include "game/ui/UIManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/SystemInfo.h"
#include "platform/data/Resources.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpSystem.h"
#include "platform/net/JsonDocument.h"
#include "platform/net/RemoteConfig.h"
#include "platform/prefs/Prefs.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/services/Services.h"

#include <algorithm>

namespace vexa {

namespace {

// Serves both as the template's name in the store and as the name of the object built in code when
// that template is missing.
constexpr const char* kTemplate = "GlobalManager";

// The request for the remote configuration document, or one that has already failed with the
// reason there is none to make.
std::shared_ptr<HttpRequest> RequestConfig(const Engine& engine) {
    HttpSystem* http = HttpSystem::Find(engine);
    std::string error;
    if (!http) {
        error = "no HTTP system is running";
    } else if (auto url = RemoteConfig::DocumentUrl(http->ConfigBase(), &error)) {
        return http->Get(*url);
    }
    auto failed = std::make_shared<HttpRequest>(std::string{});
    failed->Finish(0, {}, error);
    return failed;
}

} // namespace

GlobalManager* GlobalManager::GetInstance() {
    if (GlobalManager* live = instance.Get()) return live;
    VEXA_ASSERT(Engine::Exists(), "GlobalManager::GetInstance needs a running engine");
    if (!Engine::Exists()) return nullptr;
    Engine& engine = Engine::Get();

    if (Services* services = Services::Find(engine)) services->GetAnalytics().Initialize();
    UIManager::startCondition = StartCondition::MainMenu;
    engine.SetTargetFrameRate(kFrameRate);
    if (Prefs::GetInt("level") <= 0) Prefs::SetInt("level", 1);
    Log::Info("creating singleton instance____________++++++");

    SceneObject* object = nullptr;
    if (SceneObject* source = Resources::LoadTemplate(kTemplate)) {
        object = engine.GetScene().Instantiate(*source);
    } else {
        // Progress and sound must work even when the data is broken; the log says what is missing.
        Log::Error("no template \"GlobalManager\" in the resource store; the progress store is built in code");
        object = engine.GetScene().CreateObject(kTemplate);
        object->AddComponent<GlobalManager>();
        object->AddComponent<SfxModule>();
    }
    GlobalManager* created = object->GetComponent<GlobalManager>();
    if (!created) {
        Log::Error("template \"GlobalManager\" has no GlobalManager component; one is added");
        created = object->AddComponent<GlobalManager>();
    }
    instance = created;
    engine.GetScene().KeepAcrossLoads(object);
    FindLastLevel();
    return created;
}

void GlobalManager::FindLastLevel() {
    lastLevel = kFirstSearchedLevel;
    while (LevelData::GetLevelIndex(lastLevel) >= 1) {
        // A level whose file is broken still counts: it is authored, and playing it shows its
        // errors; only a missing file ends the authored levels. Only whether each file is there
        // is asked: reading them all would parse every level at start-up.
        if (!Resources::Resolve("Resources", "Level" + std::to_string(LevelData::GetLevelIndex(lastLevel)), ".json"))
            break;
        ++lastLevel;
    }
    --lastLevel;
}

SfxModule* GlobalManager::sfx() {
    GlobalManager* manager = GetInstance();
    return manager ? manager->GetComponent<SfxModule>() : nullptr;
}

std::string GlobalManager::DefaultLevelResults() {
    std::string results(kLevelResultsLength, '0');
    results[0] = '9';
    return results;
}

std::string GlobalManager::ReadLevelResults() {
    std::string results = Prefs::GetString("levels");
    // The empty test matters while lastLevel is still 0, when any length would pass. The max keeps
    // a negative lastLevel from turning into a huge unsigned number. The default returned here is
    // not stored until SaveLevelResults writes it.
    if (results.empty() || results.size() < static_cast<std::size_t>(std::max(lastLevel, 0))) {
        return DefaultLevelResults();
    }
    return results;
}

void GlobalManager::SaveLevelResults(int level, int value) {
    if (!VEXA_ASSERT(value >= 0 && value <= 9, "SaveLevelResults takes a single digit, 0 to 9")) return;
    // One character is changed in the whole string and the whole string is written back: level 3
    // with value 2 puts '2' at index 3. Hence the single-digit limit on value.
    std::string results = ReadLevelResults();
    if (level < 0 || static_cast<std::size_t>(level) >= results.size()) {
        Log::Warn("SaveLevelResults: level " + std::to_string(level) + " has no place in the level results (" +
                  std::to_string(results.size()) + " places); nothing saved");
        return;
    }
    results[static_cast<std::size_t>(level)] = static_cast<char>('0' + value);
    Prefs::SetString("levels", results);
}

void GlobalManager::SaveWin(int level, int stars) {
    std::string results = ReadLevelResults();
    if (level < 1 || static_cast<std::size_t>(level) >= results.size()) return;
    auto hasStars = [](char digit) { return digit >= '1' && digit <= '3'; };
    const char won = static_cast<char>('0' + std::clamp(stars, 1, 3));
    char& own = results[static_cast<std::size_t>(level)];
    if (!hasStars(own) || own < won) own = won;
    // Without this a won level would read "available" and the next "locked" for ever: the
    // digits are otherwise written only at first launch and by the extra-star reward.
    if (static_cast<std::size_t>(level) + 1 < results.size()) {
        char& next = results[static_cast<std::size_t>(level) + 1];
        if (!hasStars(next) && next != '9') next = '9';
    }
    Prefs::SetString("levels", results);
}

int GlobalManager::GetLevelResults(int level) { return GetLevelResults(ReadLevelResults(), level); }

int GlobalManager::GetLevelResults(const std::string& results, int level) {
    if (level < 0 || static_cast<std::size_t>(level) >= results.size()) return 0;
    const char digit = results[static_cast<std::size_t>(level)];
    return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

int GlobalManager::GetCurrentLevel() { return Prefs::GetInt("level"); }

int GlobalManager::GetCurrentLevelResults() { return GetLevelResults(GetCurrentLevel()); }

float GlobalManager::GetIOSVersion() { return GetIOSVersion(SystemInfo::OperatingSystem()); }

float GlobalManager::GetIOSVersion(std::string_view operatingSystem) {
    constexpr std::string_view kPrefix = "iPhone OS ";
    std::string text(operatingSystem);
    for (std::size_t at = text.find(kPrefix); at != std::string::npos; at = text.find(kPrefix, at)) {
        // The erase pulls the remaining text down to this index, so the next search resumes at the
        // same place.
        text.erase(at, kPrefix.size());
    }
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    return static_cast<float>(text[0] - '0');
}

void GlobalManager::Awake() {
    // A first launch's defaults are saved all together, or none of them (then the next start
    // writes them again).
    const Prefs::Batch together;
    Prefs::SetBool("firstLaunch", false);
    if (Prefs::GetBool("config_initialized")) return;
    Prefs::SetBool("config_initialized", true);
    Prefs::SetBool("firstLaunch", true);
    Prefs::SetBool("joystick", true);
    Prefs::SetInt("hints", 3);
    Prefs::SetInt("config_timeBetweenAds", 45);
    SaveLevelResults(1, 9);
}

void GlobalManager::Start() {
    Log::Info("Fetch Config");
    StartRoutine("WaitForRequest", WaitForRequest(RequestConfig(GetEngine())));
    Log::Info("GlobalManager START");
    GetEngine().SetTargetFrameRate(kFrameRate);
    // A saved volume is the player's own sound setting (0 = muted): bring it back whenever there is one.
    if (Prefs::HasKey("vol")) AudioListener::SetVolume(Prefs::GetFloat("vol"));
}

Routine GlobalManager::WaitForRequest(std::shared_ptr<HttpRequest> request) {
    co_await WaitFor(*request);
    Log::Info("conf Received " + request->Error());
    if (request->Error() == RemoteConfig::kNoAddress) {
        // A setup without an address has nothing to fetch; that is no receive error.
        Log::Info("remote configuration: no address is set; \"config_timeBetweenAds\" keeps its value");
        co_return;
    }
    if (!request->Error().empty()) {
        Log::Warn("Remote config receive error: " + request->Error());
        co_return;
    }
    std::string problem;
    const auto document = JsonDocument::Parse(request->Body(), &problem);
    if (!document) {
        Log::Warn("remote configuration " + request->Url() + " is not a JSON object: " + problem);
        co_return;
    }
    Prefs::SetInt("config_timeBetweenAds", document->TryGetInt("timeBetweenAds").value_or(0));
}

VEXA_REGISTER_COMPONENT(GlobalManager);

} // namespace vexa
