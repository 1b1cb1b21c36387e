#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vexa {

// How the stand-in service answers (--ads): rewarded videos play to the end, are closed early, or
// never load. Interstitials play and close in the first two modes and are never shown in the last.
enum class AdsMode { Complete, Skip, Never };
bool ParseAdsMode(std::string_view text, AdsMode& mode);
const char* AdsModeName(AdsMode mode);

enum class AdKind { Rewarded, Interstitial };

// The game's entry points; each may be empty. They run on the main thread, inside Update().
struct AdvertisingHandlers {
    std::function<void(std::string_view adUnitId)> rewardedCompleted; // watched to the end: grant it
    std::function<void(std::string_view adUnitId)> rewardedLoaded;
    std::function<void(std::string_view adUnitId)> rewardedClosed;
    std::function<void(std::string_view adUnitId)> interstitialClosed;
};

// What the window build draws while an advertisement "plays": a panel with a count-down.
struct AdPanelState {
    bool visible = false;
    AdKind kind = AdKind::Rewarded;
    double secondsLeft = 0;
    double duration = 0;
};

// Seconds each stand-in advertisement takes; all 0 headless.
struct AdTiming {
    double rewardedSeconds = 0;
    double interstitialSeconds = 0;
    double loadSeconds = 0; // from the end of one rewarded video until the next is ready
};

// A stand-in advertising service: rewarded videos and interstitials are a count-down (a panel in the
// window build, zero seconds headless), after which the game's handlers are called as a real
// service would: completed then closed for a watched rewarded video, closed alone for one closed
// early, loaded when the next one is ready. A zero-second advertisement ends in the next Update,
// i.e. one frame after it was shown.
class Advertising {
public:
    static AdTiming WindowTiming() { return {5.0, 3.0, 1.0}; }

    explicit Advertising(AdsMode mode = AdsMode::Complete, AdTiming timing = {});

    void SetHandlers(AdvertisingHandlers handlers);
    AdsMode Mode() const { return mode; }

    // Asks for a rewarded video; `rewardedLoaded` follows when it is ready (never in Never mode).
    void LoadRewarded();
    bool IsRewardedReady() const { return rewarded == RewardedState::Ready; }
    // False (nothing shown) when no rewarded video is ready or another advertisement is showing.
    bool ShowRewarded(std::string_view adUnitId = "rewarded");
    bool ShowInterstitial(std::string_view adUnitId = "interstitial");
    bool IsShowing() const { return showing; }
    // The panel's close button: a rewarded video closed early grants nothing.
    void Close();

    // Advances the count-downs by `realSeconds` (unscaled: advertisements play while the game is paused).
    void Update(double realSeconds);
    AdPanelState Panel() const;

    std::size_t RewardedShown() const { return rewardedShown; }
    std::size_t RewardedCompleted() const { return rewardedCompleted; }
    std::size_t InterstitialsShown() const { return interstitialsShown; }

private:
    enum class RewardedState { NotLoaded, Loading, Ready };
    void Finish(bool closedEarly);
    void BeginShowing(AdKind kind, std::string_view adUnitId, double seconds);
    static void Call(const std::function<void(std::string_view)>& handler, const std::string& unit);

    AdsMode mode;
    AdTiming timing;
    AdvertisingHandlers handlers;
    RewardedState rewarded = RewardedState::NotLoaded;
    double loadLeft = 0;
    bool showing = false;
    AdKind showingKind = AdKind::Rewarded;
    std::string showingUnit;
    std::string loadingUnit = "rewarded";
    double secondsLeft = 0;
    double duration = 0;
    std::size_t rewardedShown = 0;
    std::size_t rewardedCompleted = 0;
    std::size_t interstitialsShown = 0;
};

} // namespace vexa
