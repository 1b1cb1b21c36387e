#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <string>
#include <string_view>

namespace vexa {

class HttpRequest;
class LevelManager;
class SfxModule;

// The progress store: one instance for the whole run, made on first use from the template
// "GlobalManager" and kept across scene loads. It writes the first-launch defaults, keeps the level
// results string (one digit per level number in the saved "levels"), fetches the remote
// configuration and holds the values the level controller and the menus share.
class GlobalManager final : public Behaviour {
public:
    static inline int lastLevel = 0;              // highest authored level template, found at creation
    static inline int failsCounter = 0;           // failed or restarted attempts since the last level change
    static inline Ref<LevelManager> levelManager; // the current scene's level controller

    static constexpr int kFrameRate = 60;
    static constexpr int kFirstSearchedLevel = 10;          // levels below are taken to exist
    static constexpr std::size_t kLevelResultsLength = 244; // places for levels 1 to 243

    // The live instance, created first when there is none.
    static GlobalManager* GetInstance();
    // The sound player on the instance's object (creates the instance when needed).
    static SfxModule* sfx();

    // Writes digit `value` (0..9) for level number `level` and saves the string. A level outside
    // the string is not written.
    static void SaveLevelResults(int level, int value);
    // The digit of level number `level`; 0 (locked) when it is not a digit or outside the string.
    static int GetLevelResults(int level);
    // The same digit out of `results` as ReadLevelResults gave them.
    static int GetLevelResults(const std::string& results, int level);
    // A won level keeps its best stars (1..3) and the level after it becomes available when it was
    // locked; both in one save. Levels outside the string are not written.
    static void SaveWin(int level, int stars);
    static int GetCurrentLevel();
    static int GetCurrentLevelResults();
    // The leading digit of the operating system's version as the phone reports it ("iPhone OS 9.3"
    // gives 9, "iPhone OS 12.1" gives 1); 0 when it does not start with a digit.
    static float GetIOSVersion();
    static float GetIOSVersion(std::string_view operatingSystem);

    // "9" followed by 243 "0": only level 0's place is marked, nothing reached.
    static std::string DefaultLevelResults();

    // First-launch defaults.
    void Awake() override;
    // Starts the remote configuration download and restores the saved master volume.
    void Start() override;

    // Sets lastLevel from the level templates in the resource store (once per run; tools too).
    static void FindLastLevel();
    // Every level's digit, the string's index being the level number (the default when the saved
    // string is missing or too short).
    static std::string ReadLevelResults();

private:
    Routine WaitForRequest(std::shared_ptr<HttpRequest> request);

    static inline Ref<GlobalManager> instance;
};

} // namespace vexa
