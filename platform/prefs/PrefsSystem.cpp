#include "platform/prefs/PrefsSystem.h"

#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"

namespace vexa {

void PrefsSystem::EndFrame() {
    Preferences& store = Prefs::Store();
    if (store.PendingSaves() > 0) store.RetryPending();
}

} // namespace vexa
