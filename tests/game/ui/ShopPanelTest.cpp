#include "game/ui/UIShopPanel.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// The shop's "No ads" row with its price text, and a headless store that answers in the next frame.
class ShopPanelTest : public TestScene {
protected:
    void Open(PurchasesMode mode) {
        Prefs::Attach(prefs.get());
        ServicesOptions options;
        options.purchasesMode = mode;
        Services::Install(engine, options);
        SceneObject* panel = Make("ShopPanel");
        panel->SetActive(false);
        shop = panel->AddComponent<UIShopPanel>();
        SceneObject* row = Make("NoAds", panel);
        row->AddComponent<Image>();
        button = row->AddComponent<Button>();
        shop->buttonNoAds = row;
        price = Make("Price", row)->AddComponent<Text>();
        shop->noAdsPrice = price;
        confirm = Make("Confirm", panel);
        confirm->SetActive(false);
        shop->confirm = confirm;
        panel->SetActive(true);
    }
    void TearDown() override { Prefs::Attach(nullptr); }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    UIShopPanel* shop = nullptr;
    Button* button = nullptr;
    Text* price = nullptr;
    SceneObject* confirm = nullptr;
};

TEST_F(ShopPanelTest, ACompletedPurchaseSavesNoAdsAndTheRowSaysSo) {
    Open(PurchasesMode::Complete);
    EXPECT_EQ(price->GetText(), "$1.99");
    shop->OnBuyNoAds();
    EXPECT_FALSE(button->interactable) << "no second tap while the store answers";
    EXPECT_FALSE(Prefs::GetBool("noads"));
    StepFrames(1);
    EXPECT_TRUE(Prefs::GetBool("noads"));
    EXPECT_EQ(price->GetText(), "BOUGHT");
    EXPECT_FALSE(button->interactable);
    // Opened again in a later scene, the row still says so.
    price->SetText("");
    shop->Object().SetActive(false);
    shop->Object().SetActive(true);
    EXPECT_EQ(price->GetText(), "BOUGHT");
}

TEST_F(ShopPanelTest, ACancelledPurchaseLeavesTheRowForSale) {
    Open(PurchasesMode::Cancel);
    shop->OnBuyNoAds();
    StepFrames(2);
    EXPECT_FALSE(Prefs::GetBool("noads"));
    EXPECT_EQ(price->GetText(), "$1.99");
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(Services::Find(engine)->GetPurchases().CancelledCount(), 1u);
}

// The window's store asks the player: the shop's confirm box shows and the store waits for as long
// as the player takes; the choice is answered in the next frame. Cancelled first, then bought.
TEST_F(ShopPanelTest, AStoreThatAsksWaitsForThePlayersChoiceInTheConfirmBox) {
    Open(PurchasesMode::Ask);
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy);
        EXPECT_FALSE(confirm->IsActiveSelf());
        shop->OnBuyNoAds();
        EXPECT_TRUE(confirm->IsActiveSelf());
        StepFrames(30);
        EXPECT_FALSE(Prefs::GetBool("noads")) << "no answer yet";
        // Closed and opened again while it waits: the question is still there.
        shop->Object().SetActive(false);
        shop->Object().SetActive(true);
        EXPECT_TRUE(confirm->IsActiveSelf());
        if (buy) {
            shop->OnConfirmBuy();
        } else {
            shop->OnConfirmCancel();
        }
        EXPECT_FALSE(confirm->IsActiveSelf());
        StepFrames(1);
        EXPECT_EQ(Prefs::GetBool("noads"), buy);
        EXPECT_EQ(price->GetText(), buy ? "BOUGHT" : "$1.99");
        EXPECT_EQ(button->interactable, !buy);
        EXPECT_FALSE(Services::Find(engine)->GetPurchases().IsPending());
    }
}

} // namespace
} // namespace vexa::test
