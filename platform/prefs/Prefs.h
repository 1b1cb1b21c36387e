#pragma once

#include <string>
#include <string_view>

namespace vexa {

class Preferences;

// The game's short way to its saved preferences: `Prefs::GetInt("level")`. The app attaches the
// data folder's store at start-up; until then (and in tests that attach nothing) a store in memory
// answers, so game code never has to check.
class Prefs {
public:
    // `store` must outlive its attachment; nullptr goes back to the in-memory store.
    static void Attach(Preferences* store);
    static Preferences& Store();

    static int GetInt(std::string_view key);
    static float GetFloat(std::string_view key);
    static bool GetBool(std::string_view key);
    static std::string GetString(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetBool(std::string_view key, bool value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // The sets and deletes made while one lives reach the file together when it goes, in one
    // transaction (Preferences::BeginBatch): a crash leaves all of them or none.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& store; // the store it began on, even if another is attached meanwhile
    };
};

} // namespace vexa
