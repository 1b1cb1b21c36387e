// `vexa prefs [--data-dir DIR] show [--json] | get KEY | set KEY VALUE --type T | reset [--yes]`:
// looks at and changes the saved preferences of a data folder.
#include "app/Tool.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Preferences.h"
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

// The option targets for all the prefs subcommands. The callbacks hold it through a shared_ptr, so
// it outlives DefinePrefs. `get` and `set` can share `key` because exactly one subcommand is
// accepted per run.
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
    // 32 characters are ample for the shortest form of a float, such as -1.1754944e-38. to_chars
    // adds no terminating zero, so the string is built from the end pointer it returns.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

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
                // Goes through text because widening 0.1f directly would print as
                // 0.10000000149011612, while its shortest text read as a double prints as 0.1.
                return std::strtod(FloatText(v).c_str(), nullptr);
            } else {
                return v;
            }
        },
        value);
}

std::string Dump(const nlohmann::json& json) {
    // An indent of -1 keeps the output on one line. The replace handler substitutes invalid UTF-8
    // in a stored string, where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Returns nullopt unless the whole text is a value of the type.
std::optional<PrefValue> ParseValue(PrefType type, const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    switch (type) {
    case PrefType::Int: {
        int v = 0;
        const auto [at, ec] = std::from_chars(begin, end, v);
        // The end test rejects "12abc", where parsing stops at the a. The error code covers text
        // without digits and values too large for an int, such as 2147483648. from_chars accepts
        // no leading plus, so "+5" fails too.
        if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
        return PrefValue{v};
    }
    case PrefType::Float: {
        float v = 0;
        // Accepts exponents such as 1e3 and also "inf" and "nan", which is why ValueJson has a
        // branch for values that are not finite.
        const auto [at, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
        return PrefValue{v};
    }
    case PrefType::Bool:
        // Matching is exact, so "True" and "yes" are refused.
        if (text == "true" || text == "1") return PrefValue{true};
        if (text == "false" || text == "0") return PrefValue{false};
        return std::nullopt;
    case PrefType::String: return PrefValue{text};
    }
    return std::nullopt;
}

// The folder named on `prefs`, else on the root command, else the default.
fs::path FolderOf(const PrefsArguments& args, CLI::App& root) {
    if (!args.dataDir.empty()) return args.dataDir;
    // The count test matters because an option that was declared but not given must fall through
    // to the default folder.
    if (const CLI::Option* option = root.get_option_no_throw("--data-dir"); option && option->count() > 0)
        return option->as<std::string>();
    return DataFolder::Default();
}

// Opens the folder's store; reading commands do not create anything.
std::unique_ptr<Preferences> OpenStore(const fs::path& folder, bool create) {
    if (!create) {
        std::error_code ec;
        // With no file yet, a reader gets an in-memory store, so `show` and `get` work on a folder
        // that does not exist and leave it uncreated.
        if (!fs::exists(folder / DataFolder::kPrefsFile, ec)) return Preferences::InMemory();
    } else if (!DataFolder::Ensure(folder)) {
        // Null arises here only when create is true, so the caller that passes true has to test
        // the result.
        return nullptr;
    }
    return Preferences::OpenInFolder(folder, SettingsFile::Load(folder));
}

int Show(const Preferences& prefs, bool json) {
    const auto entries = prefs.Entries();
    if (json) {
        nlohmann::json out = nlohmann::json::object();
        for (const PrefEntry& e : entries) out[e.key] = {{"type", PrefTypeName(e.type)}, {"value", ValueJson(e.value)}};
        std::printf("%s\n", Dump(out).c_str());
        return 0;
    }
    std::size_t width = 0;
    // A first pass finds the longest key, so the second can pad every key to one column width.
    for (const PrefEntry& e : entries) width = std::max(width, e.key.size());
    for (const PrefEntry& e : entries) {
        // Strings quoted, so empty ones and spaces show.
        const std::string value = e.type == PrefType::String ? Dump(ValueText(e.value)) : ValueText(e.value);
        std::printf("%-*s  %-6s  %s\n", static_cast<int>(width), e.key.c_str(), PrefTypeName(e.type), value.c_str());
    }
    return 0;
}

// The callbacks capture root and exitCode by reference and run later, during parsing, so both must
// still exist then.
void DefinePrefs(CLI::App& root, int& exitCode) {
    CLI::App* prefs = root.add_subcommand("prefs", "Look at and change the saved preferences");
    prefs->require_subcommand(1);
    auto args = std::make_shared<PrefsArguments>();
    prefs->add_option("--data-dir", args->dataDir,
                      "The data folder (default $XDG_DATA_HOME/vexa, else ~/.local/share/vexa)");

    CLI::App* show = prefs->add_subcommand("show", "Every key the game has stored, with its type");
    show->add_flag("--json", args->json, "One JSON object: key -> {\"type\": ..., \"value\": ...}");
    show->callback([args, &root, &exitCode] {
        auto store = OpenStore(FolderOf(*args, root), false);
        exitCode = Show(*store, args->json);
    });

    CLI::App* get = prefs->add_subcommand("get", "Print one value (nothing and exit status 1 when never written)");
    get->add_option("KEY", args->key, "The preference key")->required();
    get->callback([args, &root, &exitCode] {
        auto store = OpenStore(FolderOf(*args, root), false);
        const auto entries = store->Entries();
        // Searching the entries tells a key that was never written (status 1, no output) from one
        // stored with an empty or zero value.
        for (const PrefEntry& e : entries) {
            if (e.key != args->key) continue;
            std::printf("%s\n", ValueText(e.value).c_str());
            exitCode = 0;
            return;
        }
        exitCode = 1;
    });

    CLI::App* set = prefs->add_subcommand("set", "Save one value");
    set->add_option("KEY", args->key, "The preference key")->required();
    set->add_option("VALUE", args->value, "The value")->required();
    set->add_option("--type", args->type, "int, float, bool (true/false/1/0) or string")
        ->required()
        ->check(CLI::IsMember({"int", "float", "bool", "string"}));
    set->callback([args, &root, &exitCode] {
        PrefType type = PrefType::String;
        // The IsMember check on --type has already limited the text to the four names.
        ParsePrefType(args->type, type);
        // Parsed before the store is opened, so an invalid value creates no folder.
        const std::optional<PrefValue> value = ParseValue(type, args->value);
        if (!value) {
            std::fprintf(stderr, "prefs set: %s is not a valid %s\n", Dump(args->value).c_str(), args->type.c_str());
            exitCode = 2;
            return;
        }
        auto store = OpenStore(FolderOf(*args, root), true);
        // Evaluated left to right: a null store stops first, and a store that is not persistent
        // counts as failure, since a value kept in memory would be gone when the process ends.
        exitCode = store && store->IsPersistent() && store->Set(args->key, *value) ? 0 : 1;
    });

    CLI::App* reset = prefs->add_subcommand("reset", "Forget every saved preference (asks unless --yes)");
    reset->add_flag("--yes", args->yes, "Do not ask");
    reset->callback([args, &root, &exitCode] {
        const fs::path folder = FolderOf(*args, root);
        if (!args->yes) {
            std::printf("Forget every saved preference in %s? [y/N] ", folder.c_str());
            // The prompt has no newline, so it is flushed to appear before the program waits for
            // input.
            std::fflush(stdout);
            std::string answer;
            // End of input counts as a refusal, so a run with closed standard input changes
            // nothing unless --yes is given.
            if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes")) {
                std::printf("nothing changed\n");
                exitCode = 1;
                return;
            }
        }
        // Opened without create, so resetting a folder that has no preferences file does not make
        // one.
        auto store = OpenStore(folder, false);
        exitCode = store->DeleteAll() ? 0 : 1;
    });
}

} // namespace

// Registers the tool at start-up, so main reaches it through DefineTools without naming it.
VEXA_REGISTER_TOOL(DefinePrefs);

} // namespace vexa::app
