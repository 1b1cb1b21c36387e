/*
 * Sells the "no ads" product through the store service and mirrors the outcome on the shop row. A
 * tap installs the handlers, starts the purchase and locks the button; the store's answer, which
 * the confirm box may supply, later runs a handler that saves the grant or leaves it unsaved.
 * Refresh then rebuilds the row from the saved flag, so the panel holds no purchase state of its
 * own.
 */
#include "game/ui/UIShopPanel.h"

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"

namespace vexa {

namespace {
// Null when the engine has no services; callers then treat the shop as having no store.
Purchases* Store(const Engine& engine) {
    Services* services = Services::Find(engine);
    return services ? &services->GetPurchases() : nullptr;
}
} // namespace

void UIShopPanel::OnEnable() { Refresh(); }

void UIShopPanel::Refresh() {
    const Purchases* store = Store(GetEngine());
    if (confirm) confirm->SetActive(store && store->AwaitsAnswer());
    const bool bought = Prefs::GetBool("noads");
    if (Text* price = noAdsPrice.Get()) price->SetText(bought ? boughtCaption : priceCaption);
    if (Button* b = buttonNoAds ? buttonNoAds->GetComponent<Button>() : nullptr) b->SetInteractable(!bought);
}

void UIShopPanel::OnBuyNoAds() {
    if (Prefs::GetBool("noads")) return;
    Purchases* found = Store(GetEngine());
    if (!found) return;
    Purchases& store = *found;
    // The answer comes on a later frame; the grant must land even if the shop has closed by then.
    Ref<UIShopPanel> self = this;
    PurchaseHandlers handlers;
    // The grant is saved before the panel is looked up, and Refresh must follow it because it
    // reads the saved flag.
    handlers.completed = [self](std::string_view product) {
        if (product == kNoAdsProduct) {
            Prefs::SetBool("noads", true);
            Log::Info("shop: no ads bought, interstitials stop");
        }
        if (UIShopPanel* shop = self.Get()) shop->Refresh();
    };
    // Nothing is saved here, so Refresh finds "noads" still unset and makes the button tappable
    // again.
    handlers.cancelled = [self](std::string_view product) {
        Log::Info("shop: purchase of \"" + std::string(product) + "\" cancelled");
        if (UIShopPanel* shop = self.Get()) shop->Refresh();
    };
    // Installed before Buy, so the purchase cannot begin without someone to receive its outcome.
    store.SetHandlers(std::move(handlers));
    // A refused purchase leaves here before the button is locked, so the player can tap again.
    if (!store.Buy(kNoAdsProduct)) return;
    // No second tap while the store is answering.
    if (Button* b = buttonNoAds ? buttonNoAds->GetComponent<Button>() : nullptr) b->SetInteractable(false);
    if (confirm && store.AwaitsAnswer()) confirm->SetActive(true);
}

void UIShopPanel::OnConfirmBuy() {
    if (Purchases* store = Store(GetEngine())) store->Answer(true);
    if (confirm) confirm->SetActive(false);
}

void UIShopPanel::OnConfirmCancel() {
    if (Purchases* store = Store(GetEngine())) store->Answer(false);
    if (confirm) confirm->SetActive(false);
}

namespace {
[[maybe_unused]] const bool handlers = [] {
    UIHandlers::Register<UIShopPanel>("OnBuyNoAds", &UIShopPanel::OnBuyNoAds);
    UIHandlers::Register<UIShopPanel>("OnConfirmBuy", &UIShopPanel::OnConfirmBuy);
    UIHandlers::Register<UIShopPanel>("OnConfirmCancel", &UIShopPanel::OnConfirmCancel);
    return true;
}();
} // namespace

VEXA_REGISTER_COMPONENT(UIShopPanel, VEXA_FIELD(buttonNoAds), VEXA_FIELD(noAdsPrice), VEXA_FIELD(confirm),
                        VEXA_FIELD(priceCaption), VEXA_FIELD(boughtCaption));

} // namespace vexa
