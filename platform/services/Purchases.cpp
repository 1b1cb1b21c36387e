/*
 * Holds at most one purchase at a time and settles it with one handler call. Buy stores the
 * product in `pending`, which doubles as the busy flag, and Update later clears it, counts the
 * outcome and calls the matching handler. In Ask mode Update leaves the purchase waiting, for any
 * number of frames, until Answer has been called.
 */
#include "platform/services/Purchases.h"

#include "platform/core/Log.h"

namespace vexa {

bool ParsePurchasesMode(std::string_view text, PurchasesMode& mode) {
    for (PurchasesMode m : {PurchasesMode::Complete, PurchasesMode::Cancel, PurchasesMode::Ask}) {
        // Matches the exact lower-case names from PurchasesModeName; on failure `mode` keeps its
        // old value.
        if (text == PurchasesModeName(m)) {
            mode = m;
            return true;
        }
    }
    return false;
}

const char* PurchasesModeName(PurchasesMode mode) {
    switch (mode) {
    case PurchasesMode::Complete: return "complete";
    case PurchasesMode::Cancel: return "cancel";
    case PurchasesMode::Ask: return "ask";
    }
    return "?";
}

Purchases::Purchases(PurchasesMode chosen) : mode(chosen) {}

void Purchases::SetHandlers(PurchaseHandlers chosen) { handlers = std::move(chosen); }

bool Purchases::Buy(std::string_view productId) {
    // An empty id is refused as well, since an empty `pending` means that no purchase is waiting.
    if (!pending.empty() || productId.empty()) {
        Log::Info("purchases: busy, \"" + std::string(productId) + "\" not asked");
        return false;
    }
    pending = productId;
    answered = answeredBuy = false;
    Log::Info("purchases: \"" + pending + "\" asked");
    return true;
}

bool Purchases::Answer(bool buy) {
    if (!AwaitsAnswer()) return false;
    answered = true;
    answeredBuy = buy;
    return true;
}

void Purchases::Update() {
    if (pending.empty() || AwaitsAnswer()) return;
    // State first: a handler may ask for the next purchase at once.
    const std::string product = std::move(pending);
    // A moved-from string has no guaranteed content, so it is cleared explicitly.
    pending.clear();
    // Must be read before the next line resets `answeredBuy`.
    const bool completed = mode == PurchasesMode::Ask ? answeredBuy : mode == PurchasesMode::Complete;
    answered = answeredBuy = false;
    Log::Info("purchases: \"" + product + (completed ? "\" completed" : "\" cancelled"));
    const auto& handler = completed ? handlers.completed : handlers.cancelled;
    if (completed) {
        ++completedCount;
    } else {
        ++cancelledCount;
    }
    // A copy: the handler may replace the handlers while it runs.
    if (auto call = handler) call(product);
}

} // namespace vexa
