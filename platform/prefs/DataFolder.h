#pragma once

#include <filesystem>
#include <string>

namespace vexa {

// Where this device keeps the player's state: saved preferences, settings, analytics events and
// the developer log. One folder per user, private to that user.
class DataFolder {
public:
    static constexpr const char* kPrefsFile = "prefs.db";
    static constexpr const char* kSettingsFile = "settings.json";
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    // $XDG_DATA_HOME/vexa when XDG_DATA_HOME is an absolute path, else ~/.local/share/vexa
    // (home from $HOME, else the password database). Empty when no home can be found.
    static std::filesystem::path Default();
    // `chosen` (e.g. --data-dir) when it is not empty, else Default().
    static std::filesystem::path Resolve(const std::filesystem::path& chosen);
    // Why `folder` cannot be a data folder: empty text, or something other than a folder already there.
    // Empty when it can be one (it may not exist yet).
    static std::string Problem(const std::filesystem::path& folder);
    // Creates the folder and its parents; a folder made here is private to the user (0700).
    // False, with a developer-log line naming the folder, when it cannot be made.
    static bool Ensure(const std::filesystem::path& folder);
};

} // namespace vexa
