#pragma once

#include "platform/scene/EngineSystem.h"
#include "platform/services/Advertising.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/Purchases.h"

#include <filesystem>
#include <optional>

namespace vexa {

class Engine;

struct ServicesOptions {
    bool headless = true;             // headless: no devices, advertisements take one frame
    std::filesystem::path dataFolder; // analytics.jsonl goes here; empty = memory only
    AdsMode adsMode = AdsMode::Complete;
    PurchasesMode purchasesMode = PurchasesMode::Complete;
    std::optional<AdTiming> adTiming; // unset: no time headless, Advertising::WindowTiming() in a window
};

// The small services the game calls (analytics, haptics, advertising, purchases), as one engine
// system so the advertising count-down and the store's answers run in the frame loop. Game code
// reaches it with Find(engine).
class Services final : public EngineSystem {
public:
    // After input and the interface, before HTTP.
    static constexpr int kSystemOrder = -800;

    explicit Services(const ServicesOptions& options);

    // The engine's services, added at kSystemOrder when it has none yet.
    static Services& Install(Engine& engine, const ServicesOptions& options);
    // The engine's services; null when it has none.
    static Services* Find(const Engine& engine);

    Analytics& GetAnalytics() { return analytics; }
    Haptics& GetHaptics() { return haptics; }
    Advertising& GetAdvertising() { return advertising; }
    Purchases& GetPurchases() { return purchases; }

    // Start of the frame, before "before the first frame": advertisement and purchase handlers run here.
    void PollInput() override;

private:
    Analytics analytics;
    Haptics haptics;
    Advertising advertising;
    Purchases purchases;
};

} // namespace vexa
