/*
 * Simulates advertisements with two count-downs, one for loading a rewarded video and one for the
 * advertisement on show. A rewarded video goes from NotLoaded through Loading to Ready, and
 * showing it uses it up; interstitials need no loading. Only one advertisement shows at a time.
 * Update drives both count-downs, and Finish ends a showing, starts the next load and calls the
 * handlers. The constructor loads nothing, so LoadRewarded has to come before the first
 * ShowRewarded.
 */
#include "platform/services/Advertising.h"

#include "platform/core/Log.h"

namespace vexa {

bool ParseAdsMode(std::string_view text, AdsMode& mode) {
    for (AdsMode m : {AdsMode::Complete, AdsMode::Skip, AdsMode::Never}) {
        if (text == AdsModeName(m)) {
            mode = m;
            return true;
        }
    }
    // `mode` is left untouched when no name matches.
    return false;
}

const char* AdsModeName(AdsMode mode) {
    switch (mode) {
    case AdsMode::Complete: return "complete";
    case AdsMode::Skip: return "skip";
    case AdsMode::Never: return "never";
    }
    return "?";
}

Advertising::Advertising(AdsMode chosen, AdTiming times) : mode(chosen), timing(times) {}

void Advertising::SetHandlers(AdvertisingHandlers chosen) { handlers = std::move(chosen); }

void Advertising::Call(const std::function<void(std::string_view)>& handler, const std::string& unit) {
    // A copy: the handler may replace the handlers while it runs.
    if (auto call = handler) call(unit);
}

void Advertising::LoadRewarded() {
    if (mode == AdsMode::Never) {
        Log::Debug("ads: no rewarded video will load (--ads never)");
        return;
    }
    // A repeated request neither restarts a running load nor discards a video that is ready.
    if (rewarded != RewardedState::NotLoaded) return;
    rewarded = RewardedState::Loading;
    loadLeft = timing.loadSeconds;
}

bool Advertising::ShowRewarded(std::string_view adUnitId) {
    if (showing || rewarded != RewardedState::Ready) {
        Log::Info("ads: no rewarded video ready");
        return false;
    }
    // The video is spent as soon as it shows; Finish asks for the next one.
    rewarded = RewardedState::NotLoaded;
    ++rewardedShown;
    BeginShowing(AdKind::Rewarded, adUnitId, timing.rewardedSeconds);
    Log::Info("ads: rewarded video " + showingUnit + " shows");
    return true;
}

bool Advertising::ShowInterstitial(std::string_view adUnitId) {
    if (showing || mode == AdsMode::Never) return false;
    ++interstitialsShown;
    BeginShowing(AdKind::Interstitial, adUnitId, timing.interstitialSeconds);
    Log::Info("ads: interstitial " + showingUnit + " shows");
    return true;
}

void Advertising::BeginShowing(AdKind kind, std::string_view adUnitId, double seconds) {
    showing = true;
    showingKind = kind;
    showingUnit = adUnitId;
    secondsLeft = duration = seconds;
}

void Advertising::Close() {
    if (showing) Finish(true);
}

void Advertising::Finish(bool closedEarly) {
    // State first: a handler may show the next advertisement at once.
    showing = false;
    // The name moves to a local because a handler that shows another advertisement overwrites
    // `showingUnit`.
    const std::string unit = std::move(showingUnit);
    showingUnit.clear();
    if (showingKind == AdKind::Interstitial) {
        Log::Info("ads: interstitial " + unit + " closed");
        Call(handlers.interstitialClosed, unit);
        return;
    }
    // In Skip mode a video counts as closed early even when its count-down ran out.
    const bool completed = !closedEarly && mode == AdsMode::Complete;
    Log::Info("ads: rewarded video " + unit + (completed ? " watched to the end" : " closed early"));
    // Loading starts before the handlers run, so a handler that calls LoadRewarded itself finds a
    // load under way and changes nothing.
    LoadRewarded();
    if (completed) {
        ++rewardedCompleted;
        Call(handlers.rewardedCompleted, unit);
    }
    Call(handlers.rewardedClosed, unit);
}

void Advertising::Update(double realSeconds) {
    if (showing) {
        secondsLeft -= realSeconds;
        if (secondsLeft <= 0) Finish(false);
    } else if (rewarded == RewardedState::Loading) {
        // Loading advances only while nothing is showing, so an interstitial holds it up. The
        // Update that ends an advertisement does not advance the load either.
        loadLeft -= realSeconds;
        if (loadLeft <= 0) {
            rewarded = RewardedState::Ready;
            Log::Debug("ads: rewarded video ready");
            Call(handlers.rewardedLoaded, loadingUnit);
        }
    }
}

AdPanelState Advertising::Panel() const {
    AdPanelState panel;
    panel.visible = showing;
    panel.kind = showingKind;
    // The last step can overshoot below zero, which the panel must not display.
    panel.secondsLeft = secondsLeft > 0 ? secondsLeft : 0;
    panel.duration = duration;
    return panel;
}

} // namespace vexa
