#include "platform/services/Purchases.h"

#include "platform/core/Log.h"

#include <SDL.h>

namespace vexa {

bool ParsePurchasesMode(std::string_view text, PurchasesMode& mode) {
    for (PurchasesMode m : {PurchasesMode::Complete, PurchasesMode::Cancel, PurchasesMode::Ask}) {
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
    if (!pending.empty() || productId.empty()) {
        Log::Info("purchases: busy, \"" + std::string(productId) + "\" not asked");
        return false;
    }
    pending = productId;
    Log::Info("purchases: \"" + pending + "\" asked");
    return true;
}

bool Purchases::Confirm(const std::string& productId, bool& yes) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Buy"},
    };
    const std::string message = "Buy \"" + productId + "\"?\n(A stand-in store: nothing is charged.)";
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = "Vexa store";
    box.message = message.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        Log::Warn(std::string("purchases: no confirm dialog: ") + SDL_GetError());
        return false;
    }
    yes = chosen == 1;
    return true;
}

void Purchases::Update() {
    if (pending.empty()) return;
    // State first: a handler may ask for the next purchase at once.
    const std::string product = std::move(pending);
    pending.clear();
    bool completed = mode == PurchasesMode::Complete;
    if (mode == PurchasesMode::Ask && !Confirm(product, completed)) completed = false;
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
