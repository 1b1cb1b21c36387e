#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vexa {

// The data folder's settings.json: values that belong to this device rather than to the game's
// data, editable by hand. The first run writes it (mode 0600) with the defaults and a fresh random
// key for obscuring saved preferences; fields missing from an older file are added, unknown fields
// are kept.
//
//   {"prefsKey": "<64 hex digits>", "httpTimeoutSeconds": 10, "httpMaxBodyBytes": 1048576,
//    "configUrl": ""}
//
// The environment variable VEXA_PREFS_KEY, when set and not empty, replaces "prefsKey".
class SettingsFile {
public:
    static constexpr double kDefaultHttpTimeoutSeconds = 10.0;
    static constexpr std::size_t kDefaultHttpMaxBodyBytes = 1024 * 1024;

    // Reads (or creates) <folder>/settings.json; the folder must exist (DataFolder::Ensure). A file that cannot be parsed is left untouched for
    // a person to repair and logged; the result then has no preferences key (HasPrefsKey() false),
    // so nothing gets written under a key that would not be found again.
    // No key is made while the folder's prefs.db holds saved values: they were saved under the key
    // that went missing, and putting it back must find them again.
    static SettingsFile Load(const std::filesystem::path& folder);
    // The same without writing anything (reading tools): no key is made, no field added.
    static SettingsFile Read(const std::filesystem::path& folder);
    // Defaults only, nothing on disk; the preferences key comes from VEXA_PREFS_KEY if set.
    static SettingsFile InMemory();

    bool HasPrefsKey() const { return !prefsKey.empty(); }
    // Never log or print this.
    const std::string& PrefsKey() const { return prefsKey; }
    double HttpTimeoutSeconds() const { return httpTimeoutSeconds; }
    std::size_t HttpMaxBodyBytes() const { return httpMaxBodyBytes; }
    // Base address of the remote configuration; empty = no remote configuration.
    const std::string& ConfigUrl() const { return configUrl; }
    const std::filesystem::path& FilePath() const { return path; }

private:
    static SettingsFile Load(const std::filesystem::path& folder, bool mayWrite);

    std::filesystem::path path;
    std::string prefsKey;
    double httpTimeoutSeconds = kDefaultHttpTimeoutSeconds;
    std::size_t httpMaxBodyBytes = kDefaultHttpMaxBodyBytes;
    std::string configUrl;
};

} // namespace vexa
