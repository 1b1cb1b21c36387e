#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Text;

// The shop's purchase row for "no ads": asks the store for it, and once it is bought (the saved
// "noads", which stops the interstitials) says so and takes no more taps. A store that wants the
// player's word (the window build's) gets it from the shop's own confirm box.
class UIShopPanel : public Behaviour {
public:
    static constexpr const char* kNoAdsProduct = "noads";

    Ref<SceneObject> buttonNoAds;
    Ref<Text> noAdsPrice;
    Ref<SceneObject> confirm; // the box asking "buy?"; shown while the store waits for the answer
    std::string priceCaption = "$1.99";
    std::string boughtCaption = "BOUGHT";

    void OnEnable() override;
    // The row's tap.
    void OnBuyNoAds();
    // The confirm box's buttons.
    void OnConfirmBuy();
    void OnConfirmCancel();
    // Shows the row as bought or for sale from the saved "noads".
    void Refresh();
};

} // namespace vexa
