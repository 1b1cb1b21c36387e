/*
 * Builds a small skins panel by hand over an in-memory preference store and checks what it shows
 * against what it saves. Tests that open the panel first store the coins, the owned skins or the
 * selected skin, since the panel takes its first state from them. They then call handlers such as
 * OnSelect directly, or step frames so that the timed refresh and the roulette can run. Ownership
 * is a string with one digit per skin index, which panel and tests share through the static Prefs.
 */
#include "game/ui/UISkinsPanel.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <set>
#include <string>

namespace vexa::test {
namespace {

const Color kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kDark{0.2f, 0.2f, 0.2f, 1};

// The skins panel with its nine skin buttons (each with a "frame" and an "image"), the unlock
// button with its price caption, the back and coins buttons and the coin balance. The panel's
// object stays inactive until Open(), as in the scene.
class UISkinsPanelTest : public TestScene {
protected:
    void SetUp() override {
        // The store has to be attached before the panel exists, because both the panel and the
        // static skin functions reach it through Prefs.
        Prefs::Attach(prefs.get());
        root = Make("SkinsPanel");
        // Switched off before the component is added, so the panel does not come alive until its
        // texts, buttons and grid are set.
        root->SetActive(false);
        panel = root->AddComponent<UISkinsPanel>();
        panel->coinsText = Make("Coins", root)->AddComponent<Text>();
        panel->buttonBack = MakeButton("ButtonBack");
        panel->buttonCoins = MakeButton("ButtonCoins");
        panel->buttonRandom = MakeButton("ButtonUnlockRandom");
        price = Make("Price", &panel->buttonRandom->Object())->AddComponent<Text>();
        SceneObject* grid = Make("Grid", root);
        panel->grid = grid;
        for (int i = 0; i < UISkinsPanel::totalSkins; ++i) {
            SceneObject* skin = Make("Skin" + std::to_string(i), grid);
            skin->AddComponent<Image>();
            skin->AddComponent<Button>();
            // The order of these two children matters: FrameShown() and ExpectOwned() find them by
            // position, the image as child 0 and the frame as child 1.
            Make("image", skin)->AddComponent<Image>();
            Make("frame", skin)->SetActive(false);
        }
    }
    // The fixture owns the store and destroys it after this call, so the static Prefs must let go
    // of it here.
    void TearDown() override { Prefs::Attach(nullptr); }

    Button* MakeButton(const char* name) {
        SceneObject* o = Make(name, root);
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    // Switching the object on starts the panel, and the one frame after it lets its first
    // per-frame work run before a test looks at the result.
    void Open() {
        root->SetActive(true);
        StepFrames(1);
    }
    // Every skin owned except `locked`.
    static std::string SkinsWithLocked(std::set<int> locked) {
        std::string skins(35, '1');
        for (int i : locked) skins[static_cast<std::size_t>(i)] = '0';
        return skins;
    }
    SceneObject* Skin(int i) const { return panel->SkinButton(i); }
    bool FrameShown(int i) const { return Skin(i)->GetTransform().GetChild(1)->Object().IsActiveSelf(); }
    // Returns all framed skins rather than the first one, so comparing with a single-element
    // vector also proves that the previous frame was taken away.
    std::vector<int> Framed() const {
        std::vector<int> framed;
        for (int i = 0; i < UISkinsPanel::totalSkins; ++i) {
            if (FrameShown(i)) framed.push_back(i);
        }
        return framed;
    }
    // Ownership shows in three places that must agree: an owned skin has a blue button, a white
    // image and can be pressed; a locked one has a white button, a dark image and cannot.
    void ExpectOwned(int i, bool owned) {
        SCOPED_TRACE("skin " + std::to_string(i));
        EXPECT_EQ(Skin(i)->GetComponent<Image>()->GetColor(), owned ? kBlue : kWhite);
        EXPECT_EQ(Skin(i)->GetTransform().GetChild(0)->Object().GetComponent<Image>()->GetColor(),
                  owned ? kWhite : kDark);
        EXPECT_EQ(Skin(i)->GetComponent<Button>()->interactable, owned);
    }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    SceneObject* root = nullptr;
    UISkinsPanel* panel = nullptr;
    Text* price = nullptr;
};

TEST_F(UISkinsPanelTest, FreshInstallOwnsAndSelectsSkinZeroAtPriceForty) {
    // One coin short of the first price of 40, so the unlock button must be visible but disabled.
    Prefs::SetInt("coins", 39);
    Open();
    EXPECT_EQ(Framed(), std::vector<int>{0});
    for (int i = 0; i < UISkinsPanel::totalSkins; ++i) ExpectOwned(i, i == 0);
    EXPECT_EQ(price->GetText(), "40");
    EXPECT_EQ(panel->coinsText->GetText(), "39");
    EXPECT_FALSE(panel->buttonRandom->interactable);
    EXPECT_TRUE(panel->buttonRandom->Object().IsActiveSelf());
    Prefs::SetInt("coins", 40);
    StepSeconds(1.0);
    EXPECT_EQ(panel->coinsText->GetText(), "40");
    EXPECT_TRUE(panel->buttonRandom->interactable) << "the refresh follows the balance";
    EXPECT_EQ(Prefs::GetString("skins"), "") << "reading never stores the default";

    // The refresh stops when the panel is first closed and does not come back with it.
    root->SetActive(false);
    // The drop to 0 makes a running refresh visible: if it had come back with the panel, the text
    // would leave "40" within the 1.5 s.
    Prefs::SetInt("coins", 0);
    Open();
    StepSeconds(1.5);
    EXPECT_EQ(panel->coinsText->GetText(), "40");
}

TEST_F(UISkinsPanelTest, OwnershipReadsDigitsAboveZeroAndShortStringsAsTheDefault) {
    struct Case {
        const char* stored;
        int index;
        bool owned;
    };
    // A string of one digit or none counts as the default, in which skin 0 is owned, so "0" still
    // owns skin 0. From two digits on the string is taken literally: "01" locks skin 0. Any digit
    // above zero owns, a letter does not, and an index past the end, such as 8 in "0100", is
    // locked.
    for (const Case& c : {Case{"", 0, true}, Case{"0", 0, true}, Case{"0", 1, false}, Case{"01", 0, false},
                          Case{"0200", 1, true}, Case{"0a00", 1, false}, Case{"0100", 8, false}}) {
        Prefs::SetString("skins", c.stored);
        EXPECT_EQ(UISkinsPanel::IsSkinAvailable(c.index), c.owned) << '"' << c.stored << "\" index " << c.index;
    }
    Prefs::SetString("skins", "");
    // Unlocking starts from the default, not from an empty list, so skin 0 stays owned beside skin
    // 5.
    UISkinsPanel::MakeSkinAvailable(5);
    EXPECT_EQ(Prefs::GetString("skins"), "10000100000000000000000000000000000") << "the first unlock stores it all";
}

TEST_F(UISkinsPanelTest, SelectingMovesTheFrameAndSavesTheSkin) {
    Prefs::SetString("skins", SkinsWithLocked({}));
    Prefs::SetInt("skin", 4);
    Open();
    EXPECT_EQ(Framed(), std::vector<int>{4});
    panel->OnSelect(7);
    EXPECT_EQ(Framed(), std::vector<int>{7});
    EXPECT_EQ(Prefs::GetInt("skin"), 7);
    StepFrames(1);
    EXPECT_FALSE(panel->buttonRandom->Object().IsActiveSelf()) << "nothing left to unlock";
}

// Seven owned: the price is 160; the roulette alternates between the two locked skins for 30
// steps (4.35 s), then unlocks and selects where it stopped. The panel cannot be left meanwhile,
// and the coins button stays off afterwards.
TEST_F(UISkinsPanelTest, BuyingRunsTheRouletteBetweenTheLockedSkins) {
    Prefs::SetString("skins", SkinsWithLocked({4, 7}));
    Prefs::SetInt("coins", 200);
    Open();
    EXPECT_EQ(panel->SkinPrice(), 160);
    ASSERT_TRUE(panel->buttonRandom->interactable);
    panel->OnUnlockRandom();
    // The price is taken when the roulette starts, not when it ends: 200 - 160 = 40.
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
    EXPECT_FALSE(panel->buttonBack->interactable);
    EXPECT_FALSE(panel->buttonCoins->interactable);
    // Read after the purchase, so this entry is already a roulette step. The alternation check at
    // i = 2 compares with it, which would fail if it still held the skin selected before.
    std::vector<int> seen{Prefs::GetInt("skin")};
    double doneAt = -1;
    const double start = engine.Clock().time;
    // The limit of 6 s lies above the expected 4.35 s. A roulette that never ends leaves doneAt at
    // -1 and fails below instead of hanging the test.
    while (engine.Clock().time - start < 6 && doneAt < 0) {
        StepFrames(1);
        if (Prefs::GetInt("skin") != seen.back()) seen.push_back(Prefs::GetInt("skin"));
        if (panel->buttonBack->interactable) doneAt = engine.Clock().time - start;
    }
    // 4.35 s of waits, to the frame: each starts when the one before was due, so the frames that
    // the short first steps take are won back by the long last ones.
    EXPECT_NEAR(doneAt, 4.35, 1e-6);
    // Fewer than the 30 steps are required because the skin is sampled once a frame: two jumps
    // within one frame would lead back to the same skin and go unseen.
    ASSERT_GE(seen.size(), 25u) << "the frame jumps at almost every frame step";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == 4 || seen[i] == 7) << seen[i];
        if (i >= 2) {
            EXPECT_EQ(seen[i], seen[i - 2]) << "two locked skins alternate";
        }
    }
    const int winner = seen.back();
    EXPECT_EQ(Framed(), std::vector<int>{winner});
    EXPECT_TRUE(UISkinsPanel::IsSkinAvailable(winner));
    EXPECT_FALSE(UISkinsPanel::IsSkinAvailable(winner == 4 ? 7 : 4));
    ExpectOwned(winner, true);
    // The price rises by 20 with each owned skin: 40 with one, 160 with seven and now 180 with
    // eight.
    EXPECT_EQ(price->GetText(), "180");
    EXPECT_FALSE(panel->buttonRandom->interactable) << "40 coins do not reach 180";
    EXPECT_FALSE(panel->buttonCoins->interactable);
}

TEST_F(UISkinsPanelTest, AGiftWithOneOrNoLockedSkinEndsAtOnce) {
    Prefs::SetString("skins", SkinsWithLocked({6}));
    Prefs::SetInt("coins", 10);
    Open();
    // Starting the routine directly skips OnUnlockRandom and its payment, which is how 10 coins
    // are enough. No frame is stepped before the checks, so the routine must finish within this
    // call.
    panel->StartRoutine("Roulette", panel->Roulette());
    EXPECT_TRUE(UISkinsPanel::IsSkinAvailable(6)) << "the last locked skin is unlocked at once";
    EXPECT_EQ(Prefs::GetInt("skin"), 6);
    EXPECT_EQ(Prefs::GetInt("coins"), 10) << "a gift costs nothing";
    EXPECT_TRUE(panel->buttonBack->interactable);
    EXPECT_FALSE(panel->buttonRandom->Object().IsActiveSelf());

    // The second run has no locked skin to pick from, so it must leave the string and the
    // selection untouched and still give the back button back.
    const std::string before = Prefs::GetString("skins");
    panel->StartRoutine("Roulette", panel->Roulette());
    EXPECT_EQ(Prefs::GetString("skins"), before) << "with every skin owned there is nothing to win";
    EXPECT_EQ(Prefs::GetInt("skin"), 6);
    EXPECT_TRUE(panel->buttonBack->interactable) << "the panel can be left";
}

} // namespace
} // namespace vexa::test
