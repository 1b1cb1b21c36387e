#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Text;

// The shop's purchase row for "no ads": asks the store for it, and once it is bought (the saved
// "noads", which stops the interstitials) says so and takes no more taps.
class UIShopPanel : public Behaviour {
public:
    static constexpr const char* kNoAdsProduct = "noads";

    Ref<SceneObject> buttonNoAds;
    Ref<Text> noAdsPrice;
    std::string priceCaption = "$1.99";
    std::string boughtCaption = "BOUGHT";

    void OnEnable() override;
    // The row's tap.
    void OnBuyNoAds();
    // Shows the row as bought or for sale from the saved "noads".
    void Refresh();
};

} // namespace vexa
