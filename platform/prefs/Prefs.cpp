/*
 * Forwards static calls to whichever store is attached, or to a fallback in memory, looking it up
 * anew on each call. The setters drop the result that tells whether a change is durable; code that
 * needs it must call the store itself.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/Preferences.h"

#include <memory>

namespace vexa {

namespace {
Preferences*& Attached() {
    static Preferences* attached = nullptr;
    return attached;
}
} // namespace

void Prefs::Attach(Preferences* store) { Attached() = store; }

// The fallback is created at the first call with nothing attached and then kept. Values set in it
// are not carried over to a store attached later, but show again after Attach(nullptr).
Preferences& Prefs::Store() {
    if (Preferences* store = Attached()) return *store;
    static const std::unique_ptr<Preferences> memory = Preferences::InMemory();
    return *memory;
}

int Prefs::GetInt(std::string_view key) { return Store().GetInt(key); }
float Prefs::GetFloat(std::string_view key) { return Store().GetFloat(key); }
bool Prefs::GetBool(std::string_view key) { return Store().GetBool(key); }
std::string Prefs::GetString(std::string_view key) { return Store().GetString(key); }
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetBool(std::string_view key, bool value) { Store().SetBool(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }

Prefs::Batch::Batch() : store(Store()) { store.BeginBatch(); }
// The result is dropped; changes that met a lock stay queued in the store.
Prefs::Batch::~Batch() { store.EndBatch(); }

} // namespace vexa
