/*
 * Chooses the data folder, explains why a path can't serve as one, and creates it on demand.
 * Resolve takes the caller's choice or else Default, which tries XDG_DATA_HOME and then the home
 * folder. An empty path means none was found, and Ensure logs that and returns false.
 */
#include "platform/prefs/DataFolder.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vexa {

namespace fs = std::filesystem;

namespace {
// A relative or unset HOME falls through to the user database; an empty path means neither gave a
// folder.
fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}
} // namespace

fs::path DataFolder::Default() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "vexa";
    const fs::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / "vexa";
}

fs::path DataFolder::Resolve(const fs::path& chosen) { return chosen.empty() ? Default() : chosen; }

// Empty text means no problem was found. A folder that doesn't exist yet passes, because Ensure
// can create it.
std::string DataFolder::Problem(const fs::path& folder) {
    if (folder.empty()) return "the data folder is empty text; give the name of a folder";
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status))
        return "the data folder " + folder.string() + " is a file, not a folder";
    return {};
}

bool DataFolder::Ensure(const fs::path& folder) {
    if (folder.empty()) {
        Log::Error("data folder: no folder given and no home folder found");
        return false;
    }
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    if (const std::string problem = Problem(folder); !problem.empty()) {
        Log::Error("data folder: " + problem);
        return false;
    }
    // Parents are made with the usual permissions; only our own folder is private.
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
    // A failure to make the parents isn't checked above; it shows up here as a failed mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0) {
        // Saved at once, since the is_directory check may overwrite errno before the message is
        // built.
        const int cause = errno;
        if (fs::is_directory(folder, error)) return true; // made by someone else meanwhile
        Log::Error("data folder: cannot create " + folder.string() + ": " +
                   std::error_code(cause, std::generic_category()).message());
        return false;
    }
    return true;
}

} // namespace vexa
