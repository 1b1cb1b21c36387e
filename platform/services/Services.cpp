/*
 * Builds the four services from one set of options and drives the two that need the frame loop.
 * Each PollInput updates advertising before purchases, so advertisement handlers run first within
 * a frame.
 */
#include "platform/services/Services.h"

#include "platform/prefs/DataFolder.h"
#include "platform/scene/Engine.h"

namespace vexa {

namespace {
std::filesystem::path EventsFile(const ServicesOptions& options) {
    // Joining an empty folder with the file name would give a relative path, and events would land
    // in the working directory.
    if (options.dataFolder.empty()) return {};
    return options.dataFolder / DataFolder::kAnalyticsFile;
}
} // namespace

Services::Services(const ServicesOptions& options)
    : analytics(EventsFile(options)), haptics(!options.headless),
      advertising(options.adsMode,
                  options.adTiming.value_or(options.headless ? AdTiming{} : Advertising::WindowTiming())),
      purchases(options.purchasesMode) {}

Services& Services::Install(Engine& engine, const ServicesOptions& options) {
    return engine.InstallSystem<Services>(options);
}

Services* Services::Find(const Engine& engine) { return engine.FindSystem<Services>(); }

void Services::PollInput() {
    advertising.Update(Engine::Exists() ? Engine::Get().Clock().unscaledDeltaTime : 0.0);
    purchases.Update();
}

} // namespace vexa
