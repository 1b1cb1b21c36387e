/*
 * Gives the preferences store another try at its pending saves at the end of each frame; with none
 * pending, a frame costs only the count.
 */
#include "platform/prefs/PrefsSystem.h"

#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"

namespace vexa {

PrefsSystem& PrefsSystem::Install(Engine& engine) { return engine.InstallSystem<PrefsSystem>(); }

PrefsSystem* PrefsSystem::Find(const Engine& engine) { return engine.FindSystem<PrefsSystem>(); }

void PrefsSystem::EndFrame() {
    Preferences& store = Prefs::Store();
    if (store.PendingSaves() > 0) store.RetryPending();
}

} // namespace vexa
