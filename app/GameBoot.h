#pragma once

#include "platform/prefs/SettingsFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vexa {
class Engine;
class Preferences;
} // namespace vexa

namespace vexa::app {

// What every run of the game sets up before its first frame, with a window or without one: the
// data folder, the engine's systems and the "GamePlay" scene. The play session and the level
// benchmark both boot through here, so a benchmark measures the game a player runs.
class GameBoot {
public:
    // The player's saved state for this run. The preferences are attached to Prefs while this lives.
    struct Storage {
        std::filesystem::path dataDir; // empty when no data folder could be made
        SettingsFile settings = SettingsFile::InMemory();
        std::unique_ptr<Preferences> preferences;
        Storage();
        Storage(Storage&&) noexcept;
        Storage& operator=(Storage&&) noexcept;
        ~Storage();
    };

    struct Systems {
        bool headless = true;
        int width = 540;
        int height = 960;
        std::filesystem::path dataDir;
        std::string ads = "complete";
        std::string configUrl; // empty: the settings file's
        // The stand-in store: complete, cancel, or empty for the default (headless complete,
        // window a confirm dialog).
        std::string purchases;
        int safeAreaTop = 0; // simulated notch, pixels below the top edge
    };

    // Resolves and creates the data folder (`requested`, else the default), opens the developer log,
    // the settings and the saved preferences in it and attaches them to Prefs; without a folder the
    // preferences live in memory.
    static Storage OpenStorage(const std::filesystem::path& requested);

    // Input, services, HTTP, 3D and 2D physics, audio, the interface, and the loaders of render,
    // interface and audio resources and of scene files. No window: a caller that draws adds its own.
    static void InstallSystems(Engine& engine, const Systems& systems, const SettingsFile& settings);

    // Saves `level` (when given) as the level to play, makes the progress store, loads "GamePlay"
    // starting at the level or at the main menu, and with `autoplay` adds the autoplay player, whose
    // hand outlives scene loads like a person does. False when "GamePlay" could not be loaded (the
    // log says why).
    [[nodiscard]] static bool StartGamePlay(Engine& engine, std::optional<int> level, bool startAtLevel, bool autoplay);
    // The autoplay player's hand, kept across scene loads.
    static void AddAutoPlayer(Engine& engine);
};

} // namespace vexa::app
