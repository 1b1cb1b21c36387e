// `vexa prefs [--data-dir DIR] show [--json] | get KEY | set KEY VALUE --type T | reset [--yes]`:
// looks at and changes the saved preferences of a data folder.
#include "app/Tool.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PrefsDatabase.h"
#include "platform/prefs/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace vexa::app {

namespace {

namespace fs = std::filesystem;

// One set of arguments serves all four subcommands. Since exactly one of them runs per process,
// get and set can share key without mixing their values.
struct PrefsArguments {
    std::string dataDir;
    bool json = false;
    std::string key;
    std::string value;
    std::string type;
    bool yes = false;
};

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    // The longest shortest-form float, such as -1.17549435e-38, takes 15 characters, so 32 always
    // suffice and the error code needs no look. to_chars writes no terminating zero, hence the
    // string is built from the two pointers.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The plain form that get prints: strings come out as they are, without quotes or escapes. The
// type tests are exact, so a bool prints as true or false and not as 1 or 0.
std::string ValueText(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) return std::to_string(v);
            else if constexpr (std::is_same_v<T, float>) return FloatText(v);
            else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
            else return v;
        },
        value);
}

nlohmann::json ValueJson(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
                if (!std::isfinite(v)) return FloatText(v); // JSON has no infinities
                // Goes through the short text because widening the float directly would show its
                // rounding: 0.1f would come out as 0.10000000149011612 instead of 0.1.
                return std::strtod(FloatText(v).c_str(), nullptr);
            } else {
                return v;
            }
        },
        value);
}

// Compact, on one line. By default dump throws on a string that is not valid UTF-8; with replace,
// the bad bytes become the replacement character and the rest still prints.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The whole text must be a value of the type, or the result is empty. from_chars skips no spaces
// and takes no leading plus, so both " 5" and "+5" are refused, as is 12abc, where it stops before
// the end.
std::optional<PrefValue> ParseValue(PrefType type, const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    switch (type) {
    case PrefType::Int: {
        int v = 0;
        const auto [at, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
        return PrefValue{v};
    }
    case PrefType::Float: {
        // from_chars also accepts inf and nan, so these can be saved; ValueJson then writes them
        // as strings.
        float v = 0;
        const auto [at, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
        return PrefValue{v};
    }
    case PrefType::Bool:
        if (text == "true" || text == "1") return PrefValue{true};
        if (text == "false" || text == "0") return PrefValue{false};
        return std::nullopt;
    // Any text will do for a string, the empty one included.
    case PrefType::String: return PrefValue{text};
    }
    return std::nullopt;
}

// Why ParseValue refused `text`: a number too large for the type says its range.
std::string WhyNot(PrefType type, const std::string& text) {
    // Reads the text again in a wider type to tell a number that is too large from text that is no
    // number. 3000000000 fits a long long; twenty nines overflow even that, but from_chars still
    // moves past all the digits, so at reaches the end and both get the range message. 12x stops
    // early and is called invalid.
    const char* end = text.data() + text.size();
    if (type == PrefType::Int) {
        long long wide = 0;
        const auto [at, ec] = std::from_chars(text.data(), end, wide);
        if (at == end && !text.empty() && (ec == std::errc::result_out_of_range || ec == std::errc())) {
            return "is out of range: an int is a whole number from -2147483648 to 2147483647";
        }
    } else if (type == PrefType::Float) {
        // The same test with a double: 1e39 fits one, 1e999 does not, yet both are read to their
        // end and so count as out of range.
        double wide = 0;
        const auto [at, ec] = std::from_chars(text.data(), end, wide);
        if (at == end && !text.empty() && (ec == std::errc::result_out_of_range || ec == std::errc())) {
            return "is out of range of a float (about 3.4e38 either way)";
        }
    }
    return std::string("is not a valid ") + PrefTypeName(type);
}

// The folder named on `prefs`, else on the root command, else the default; empty with a message on
// stderr when that is not a folder name.
fs::path FolderOf(const PrefsArguments& args, CLI::App& root) {
    fs::path folder;
    if (!args.dataDir.empty()) {
        // The option exists on both commands, so vexa --data-dir X prefs show works as well as
        // vexa prefs --data-dir X show. When both are given, the one on prefs wins.
        folder = args.dataDir;
    } else if (const CLI::Option* option = root.get_option_no_throw("--data-dir"); option && option->count() > 0) {
        folder = option->as<std::string>();
    } else {
        folder = DataFolder::Default();
    }
    // The options have been checked while parsing, but the default folder has not, so the result
    // is checked whichever way it was found. The empty path returned on a problem is the sign the
    // callbacks turn into status 2.
    if (const std::string problem = DataFolder::Problem(folder); !problem.empty()) {
        std::fprintf(stderr, "vexa prefs: %s\n", problem.c_str());
        return {};
    }
    return folder;
}

// The folder's store for looking only: nothing is created, moved or re-keyed. Nullptr with the
// reason on stderr when the saved values cannot be read.
std::unique_ptr<Preferences> Inspect(const fs::path& folder) {
    const fs::path file = folder / DataFolder::kPrefsFile;
    const SettingsFile settings = SettingsFile::Read(folder);
    std::string error;
    std::unique_ptr<Preferences> store;
    // Without a key, saved rows are reported with their number instead of being opened, since they
    // could not be read. A count of 0, or no count at all, falls through to the last case.
    if (settings.HasPrefsKey()) {
        store = Preferences::Inspect(file, settings.PrefsKey(), error);
    } else if (const auto rows = PrefsDatabase::CountRows(file); rows && *rows > 0) {
        error = (folder / DataFolder::kSettingsFile).string() + " holds no \"prefsKey\", so the " +
                std::to_string(*rows) + " values saved in " + file.string() +
                " cannot be read; put back the settings.json that saved them";
    } else {
        // Nothing readable is saved; a file that is there but unreadable still says why.
        store = Preferences::Inspect(file, "no key", error);
    }
    if (!store) std::fprintf(stderr, "vexa prefs: %s\n", error.c_str());
    return store;
}

// An empty store is no failure: it prints {} as JSON or no lines at all as a table, with status 0.
int Show(const Preferences& prefs, bool json) {
    const auto entries = prefs.Entries();
    if (json) {
        nlohmann::json out = nlohmann::json::object();
        for (const PrefEntry& e : entries) out[e.key] = {{"type", PrefTypeName(e.type)}, {"value", ValueJson(e.value)}};
        std::printf("%s\n", Dump(out).c_str());
        return 0;
    }
    // A first pass finds the longest key, so that the type column lines up: with keys of 5 and 12
    // bytes, both are padded to 12. The width counts bytes, not characters.
    std::size_t width = 0;
    for (const PrefEntry& e : entries) width = std::max(width, e.key.size());
    for (const PrefEntry& e : entries) {
        // Strings quoted, so empty ones and spaces show.
        const std::string value = e.type == PrefType::String ? Dump(ValueText(e.value)) : ValueText(e.value);
        std::printf("%-*s  %-6s  %s\n", static_cast<int>(width), e.key.c_str(), PrefTypeName(e.type), value.c_str());
    }
    return 0;
}

// A tool may wait a while for another program's lock; the game never does.
constexpr int kToolLockWaitMs = 5000;

int SetValue(const fs::path& folder, const std::string& key, const PrefValue& value) {
    // The folder must exist before the store is opened in it. This is the one subcommand that
    // creates it; show and get only look.
    if (!DataFolder::Ensure(folder)) return 1;
    auto store = Preferences::OpenInFolder(folder, SettingsFile::Load(folder));
    // Checked before Set, so that success is not reported for a value that would be gone when the
    // process ends.
    if (!store->IsPersistent()) {
        std::fprintf(stderr,
                     "vexa prefs set: the saved preferences in %s cannot be written (the log lines above say "
                     "why); nothing saved\n",
                     folder.c_str());
        return 1;
    }
    // Flush runs only when Set returns false, and may then wait up to five seconds for the lock.
    // Either one succeeding counts as saved; status 1 needs both to fail.
    if (store->Set(key, value) || store->Flush(kToolLockWaitMs)) return 0;
    std::fprintf(stderr, "vexa prefs set: %s was not saved (the log lines above say why)\n", Dump(key).c_str());
    return 1;
}

int Reset(const fs::path& folder) {
    std::size_t removed = 0;
    std::string error;
    // Works on the file directly, without opening a store or looking up the key, so preferences
    // that Inspect cannot read for want of a key can still be cleared.
    if (!Preferences::Clear(folder / DataFolder::kPrefsFile, kToolLockWaitMs, removed, error)) {
        std::fprintf(stderr, "vexa prefs reset: %s; nothing was forgotten\n", error.c_str());
        return 1;
    }
    std::printf("forgot %zu saved values in %s\n", removed, folder.c_str());
    return 0;
}

void DefinePrefs(CLI::App& root, int& exitCode) {
    CLI::App* prefs = root.add_subcommand("prefs", "Look at and change the saved preferences");
    // Plain vexa prefs is thus a parse error, which main reports with status 2.
    prefs->require_subcommand(1);
    // The callbacks run during cli.parse, after this function has returned, so each holds a share
    // of the arguments. root and exitCode belong to main and outlive the parse, so references are
    // enough for them.
    auto args = std::make_shared<PrefsArguments>();
    prefs
        ->add_option("--data-dir", args->dataDir,
                     "The data folder (default $XDG_DATA_HOME/vexa, else ~/.local/share/vexa)")
        ->check(DataFolderCheck());

    CLI::App* show = prefs->add_subcommand("show", "Every key the game has stored, with its type");
    show->add_flag("--json", args->json, "One JSON object: key -> {\"type\": ..., \"value\": ...}");
    show->callback([args, &root, &exitCode] {
        const fs::path folder = FolderOf(*args, root);
        if (folder.empty()) {
            exitCode = 2;
            return;
        }
        auto store = Inspect(folder);
        // Status 1 means the store could not be read; Inspect has already printed why.
        exitCode = store ? Show(*store, args->json) : 1;
    });

    CLI::App* get = prefs->add_subcommand("get", "Print one value (nothing and exit status 1 when never written)");
    get->add_option("KEY", args->key, "The preference key")->required();
    get->callback([args, &root, &exitCode] {
        const fs::path folder = FolderOf(*args, root);
        // Set to failure first: an unreadable store and a key that is not found both leave 1
        // standing, and only a match below turns it into 0.
        exitCode = folder.empty() ? 2 : 1;
        auto store = folder.empty() ? nullptr : Inspect(folder);
        if (!store) return;
        for (const PrefEntry& e : store->Entries()) {
            if (e.key != args->key) continue;
            std::printf("%s\n", ValueText(e.value).c_str());
            exitCode = 0;
            return;
        }
        // The message goes to standard error, so a script reading the output can tell a missing
        // key (no output, status 1) from a saved empty string (an empty line, status 0).
        std::fprintf(stderr, "vexa prefs get: %s is not saved\n", Dump(args->key).c_str());
    });

    CLI::App* set = prefs->add_subcommand("set", "Save one value");
    set->add_option("KEY", args->key, "The preference key")->required();
    set->add_option("VALUE", args->value, "The value")->required();
    set->add_option("--type", args->type, "int, float, bool (true/false/1/0) or string")
        ->required()
        ->check(CLI::IsMember({"int", "float", "bool", "string"}));
    set->callback([args, &root, &exitCode] {
        PrefType type = PrefType::String;
        ParsePrefType(args->type, type);
        // The value is parsed before the folder is looked up, so a mistyped one ends with status 2
        // before SetValue can create anything on disk.
        const std::optional<PrefValue> value = ParseValue(type, args->value);
        if (!value) {
            std::fprintf(stderr, "prefs set: %s %s\n", Dump(args->value).c_str(), WhyNot(type, args->value).c_str());
            exitCode = 2;
            return;
        }
        const fs::path folder = FolderOf(*args, root);
        exitCode = folder.empty() ? 2 : SetValue(folder, args->key, *value);
    });

    CLI::App* reset = prefs->add_subcommand("reset", "Forget every saved preference (asks unless --yes)");
    reset->add_flag("--yes", args->yes, "Do not ask");
    reset->callback([args, &root, &exitCode] {
        const fs::path folder = FolderOf(*args, root);
        if (folder.empty()) {
            exitCode = 2;
            return;
        }
        if (!args->yes) {
            std::printf("Forget every saved preference in %s? [y/N] ", folder.c_str());
            // The question has no line end, so without the flush it could sit in the buffer while
            // getline already waits for the answer.
            std::fflush(stdout);
            std::string answer;
            // Anything but these three exact answers means no, and so does the end of input: a
            // script that forgets --yes and has no input changes nothing and gets status 1.
            if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
                std::printf("nothing changed\n");
                exitCode = 1;
                return;
            }
        }
        exitCode = Reset(folder);
    });
}

} // namespace

// Expands to a static constant whose initializer calls RegisterTool, which puts DefinePrefs on the
// list before main asks for the tools.
VEXA_REGISTER_TOOL(DefinePrefs);

} // namespace vexa::app
