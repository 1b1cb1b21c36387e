/*
 * Reads the device's settings from JSON, checks each field by itself and falls back to a default
 * where one is missing or wrong. Missing fields are collected in a second JSON document, which
 * replaces the file in one step at the end. The key from the environment is applied last, so that
 * it overrides the file's key but is never written to disk.
 */
#include "platform/prefs/SettingsFile.h"

#include "platform/core/Log.h"
#include "platform/data/DataFile.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PrefsDatabase.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexa {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr const char* kKeyEnvironment = "VEXA_PREFS_KEY";

// Must be called before another library call can change errno.
std::string ErrnoText() { return std::strerror(errno); }

// 32 bytes from the kernel's generator as 64 hex digits; empty if the kernel would not give them.
std::string RandomKey() {
    unsigned char bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        // The kernel may give fewer bytes than asked for, or be interrupted by a signal, so the
        // loop goes on until all 32 are there.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (unsigned char b : bytes) {
        key.push_back(digits[b >> 4]);
        key.push_back(digits[b & 15]);
    }
    return key;
}

// Writes beside the target, flushes to disk, then renames over it: a crash leaves the old file or
// the new one, never half of either.
bool WriteAtomically(const fs::path& target, const std::string& text) {
    // The temporary file sits in the target's folder because a rename replaces a file in one step
    // only within one file system.
    const fs::path temporary = target.string() + ".tmp";
    ::unlink(temporary.c_str());
    // The mode counts only when the file is created. O_EXCL makes sure that it is, so the key
    // inside is private from the first byte and no leftover file or link is written through.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("settings: cannot write " + temporary.string() + ": " + ErrnoText());
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // The close stands first in the expression so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        Log::Error("settings: cannot write " + target.string() + ": " + ErrnoText());
        ::unlink(temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself last through a crash. A failure here is ignored,
    // as the new file is already in place.
    if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// An unset or empty variable leaves `key` as it was.
void ApplyEnvironment(std::string& key) {
    if (const char* fromEnvironment = std::getenv(kKeyEnvironment); fromEnvironment && fromEnvironment[0])
        key = fromEnvironment;
}

} // namespace

SettingsFile SettingsFile::InMemory() {
    SettingsFile settings;
    ApplyEnvironment(settings.prefsKey);
    return settings;
}

SettingsFile SettingsFile::Load(const fs::path& folder) { return Load(folder, true); }

SettingsFile SettingsFile::Read(const fs::path& folder) { return Load(folder, false); }

// Shared by Load and Read; with `mayWrite` false nothing on disk changes, although `document` may
// still be filled in.
SettingsFile SettingsFile::Load(const fs::path& folder, bool mayWrite) {
    SettingsFile settings;
    settings.path = folder / DataFolder::kSettingsFile;
    const std::string name = settings.path.string();

    // Read as every data file is (DataFile); the document behind it is only for writing the file
    // back with its unknown fields kept.
    Json document = Json::object();
    bool changed = false;
    bool generatedKey = false;
    std::vector<AssetError> errors;
    std::optional<DataFile> data;
    if (!std::ifstream(settings.path, std::ios::binary)) {
        data = DataFile::Parse("{}", name, errors); // none yet: every field is missing
    } else {
        data = DataFile::Read(settings.path, errors);
        if (!data || !data->Root().IsObject()) {
            const std::string reason = data ? "" : " (" + errors.front().message + ")";
            Log::Error("settings: " + name + " is not a JSON object" + reason +
                       "; it is left as it is, saved preferences stay in memory this run and defaults are used");
            // Starts over from defaults and returns before the write below, so the unreadable file
            // is not overwritten. A key from the environment still counts.
            settings = SettingsFile{};
            settings.path = folder / DataFolder::kSettingsFile;
            ApplyEnvironment(settings.prefsKey);
            return settings;
        }
        document = Json::parse(data->Root().Text());
    }
    const DataNode root = data->Root();

    const auto key = root.Find("prefsKey");
    // An empty string or another type is reported and not replaced: `prefsKey` stays empty and the
    // file keeps what it holds.
    if (key && key->String() && !key->String()->empty()) {
        settings.prefsKey = *key->String();
    } else if (key) {
        Log::Error("settings: " + name +
                   ": \"prefsKey\" must be a non-empty string; saved preferences "
                   "stay in memory this run");
    } else if (!mayWrite) {
        // Looking only: no key is made, and the caller tells what that means for prefs.db.
    } else if (const auto saved = PrefsDatabase::CountRows(folder / DataFolder::kPrefsFile); saved && *saved > 0) {
        // The key that saved them is gone; a new one would only hide them for good.
        Log::Error("settings: " + name + " holds no \"prefsKey\" but " + DataFolder::kPrefsFile + " holds " +
                   std::to_string(*saved) + " saved values; no new key is made");
    } else {
        // The new key goes into `document` too, and is kept for this run only if the write below
        // succeeds.
        settings.prefsKey = RandomKey();
        if (settings.prefsKey.empty()) {
            Log::Error("settings: the system would not give random bytes for a preferences key");
        } else {
            document["prefsKey"] = settings.prefsKey;
            changed = true;
            generatedKey = true;
        }
    }

    // A missing field is added to the file, while a wrong one is only reported. With -5 in the
    // file the setting stays at 10 and the file keeps its -5 for a person to correct.
    if (const auto timeout = root.Find("httpTimeoutSeconds"); !timeout) {
        document["httpTimeoutSeconds"] = kDefaultHttpTimeoutSeconds;
        changed = true;
    } else if (const auto seconds = timeout->Number(); seconds && *seconds > 0) {
        settings.httpTimeoutSeconds = *seconds;
    } else {
        Log::Warn("settings: " + name + ": \"httpTimeoutSeconds\" must be a positive number; using " +
                  std::to_string(kDefaultHttpTimeoutSeconds));
    }

    if (const auto cap = root.Find("httpMaxBodyBytes"); !cap) {
        document["httpMaxBodyBytes"] = kDefaultHttpMaxBodyBytes;
        changed = true;
    } else if (const auto bytes = cap->Integer(); bytes && *bytes > 0) {
        // The cast comes after the test for a positive number; a negative one would turn into a
        // huge limit.
        settings.httpMaxBodyBytes = static_cast<std::size_t>(*bytes);
    } else {
        Log::Warn("settings: " + name + ": \"httpMaxBodyBytes\" must be a positive whole number; using " +
                  std::to_string(kDefaultHttpMaxBodyBytes));
    }

    if (const auto url = root.Find("configUrl"); !url) {
        document["configUrl"] = "";
        changed = true;
    } else if (const std::string* text = url->String()) {
        settings.configUrl = *text;
    } else {
        Log::Warn("settings: " + name + ": \"configUrl\" must be a string; no remote configuration");
    }

    if (changed && mayWrite) {
        // When the write fails but the key came from the file, the key stays in use, since it is
        // still stored there.
        if (!WriteAtomically(settings.path, document.dump(2) + "\n") && generatedKey) {
            // A key that could not be stored would be lost at exit, and with it every value
            // written under it: keep this run's preferences in memory instead.
            settings.prefsKey.clear();
        }
    } else if (mayWrite) {
        struct stat info {};
        // 077 covers the rights of group and others: 0644 & 077 is 044, so the file is made
        // private, while 0600 gives 0. A file just written needs no such test, as WriteAtomically
        // creates it with 0600.
        if (::stat(settings.path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            Log::Warn("settings: " + name + " was readable by others; made private to the user");
            ::chmod(settings.path.c_str(), 0600);
        }
    }
    // This comes after the write, and also supplies a key where none could be read or stored.
    ApplyEnvironment(settings.prefsKey);
    return settings;
}

} // namespace vexa
