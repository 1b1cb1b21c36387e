/*
 * Checks the small widgets of the interface one at a time: the level caption, the start panel's
 * coins, the picture switcher of toggles and the progress bar. Each test builds just the objects
 * its widget needs, sets the widget's public fields by hand, makes it act through a call, a frame
 * or a switch off and on, and reads the result from the text, image or transform. Saved values
 * come from an in-memory store that is attached for the length of a test.
 */
#include "game/ui/ButtonAvailSwitcher.h"
#include "game/ui/UIInGamePanel.h"
#include "game/ui/UIProgressBar.h"
#include "game/ui/UIStartPanel.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

// A chapter holds 20 levels and both numbers start at 1. For 137, 136 / 20 gives 6 and so chapter
// 7, and the remainder 16 gives place 17. Levels 20 and 40 guard the last place of a chapter, 21
// the first of the next.
TEST(LevelCaption, ChapterAndPlaceCountFromOne) {
    const std::pair<int, const char*> cases[] = {
        {1, "Level 1 | 1"}, {20, "Level 1 | 20"}, {21, "Level 2 | 1"}, {40, "Level 2 | 20"}, {137, "Level 7 | 17"}};
    for (const auto& [level, caption] : cases) EXPECT_EQ(UIInGamePanel::Caption(level), caption) << level;
}

class SmallPanelsTest : public TestScene {
protected:
    void SetUp() override { Prefs::Attach(prefs.get()); }
    // Detached before the fixture's store is destroyed, as the static has only a bare pointer to
    // it.
    void TearDown() override { Prefs::Attach(nullptr); }
    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
};

TEST_F(SmallPanelsTest, InGameCaptionShowsTheSavedLevel) {
    Prefs::SetInt("level", 45);
    auto* panel = Make("InGamePanel")->AddComponent<UIInGamePanel>();
    panel->textLevel = Make("Caption", &panel->Object())->AddComponent<Text>();
    // The panel writes its caption during the frame, so the text has to be assigned before it. For
    // level 45, 44 / 20 gives chapter 3 and the remainder 4 gives place 5.
    StepFrames(1);
    EXPECT_EQ(panel->textLevel->GetText(), "Level 3 | 5");
}

TEST_F(SmallPanelsTest, StartPanelCoinsAreReadEveryTimeItComesUp) {
    Prefs::SetInt("coins", 15);
    SceneObject* object = Make("StartPanel");
    auto* panel = object->AddComponent<UIStartPanel>();
    Text* coins = Make("Coins", object)->AddComponent<Text>();
    panel->coinsText = coins;
    // The object was active before it had its text, so it is switched off and on to come up again
    // with the field set.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(coins->GetText(), "15");
    Prefs::SetInt("coins", 75);
    // A saved change alone does not reach a panel that is already up.
    EXPECT_EQ(coins->GetText(), "15");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(coins->GetText(), "75");
}

TEST_F(SmallPanelsTest, SwitcherChangesThePictureAndOnlyThePressedStateOfAButton) {
    auto sprite = [] { return std::make_shared<Sprite>(); };
    // The sprites are empty but separate objects; the checks compare pointers, so each must be its
    // own.
    const auto on = sprite(), off = sprite(), onHover = sprite(), offHover = sprite();
    const auto highlighted = sprite(), selected = sprite(), disabled = sprite();
    auto make = [&](const char* name, bool withButton) {
        SceneObject* object = Make(name);
        object->AddComponent<Image>();
        // The pressed picture is left null, so that whatever is found there later was put there by
        // the switcher.
        if (withButton) object->AddComponent<Button>()->SetSpriteState({highlighted, nullptr, selected, disabled});
        auto* switcher = object->AddComponent<ButtonAvailSwitcher>();
        switcher->activeSprite = on;
        switcher->passiveSprite = off;
        switcher->activeSpriteHover = onHover;
        switcher->passiveSpriteHover = offHover;
        return switcher;
    };
    ButtonAvailSwitcher* toggle = make("Toggle", true);
    toggle->Activate(true);
    EXPECT_EQ(toggle->GetComponent<Image>()->GetSprite(), on);
    // A reference, not a copy: the checks after Activate(false) see the new pressed picture
    // through it.
    const SpriteState& pictures = toggle->GetComponent<Button>()->GetSpriteState();
    EXPECT_EQ(pictures.pressedSprite, onHover);
    toggle->Activate(false);
    EXPECT_EQ(toggle->GetComponent<Image>()->GetSprite(), off);
    EXPECT_EQ(pictures.pressedSprite, offHover);
    EXPECT_EQ(pictures.highlightedSprite, highlighted);
    EXPECT_EQ(pictures.selectedSprite, selected);
    EXPECT_EQ(pictures.disabledSprite, disabled);

    // Without a button there is no pressed picture to set, and the switcher must manage with the
    // image alone.
    ButtonAvailSwitcher* plain = make("Icon", false);
    plain->Activate(false);
    EXPECT_EQ(plain->GetComponent<Image>()->GetSprite(), off);
}

// The bar is 400 wide, so progress 0.25 makes the fill 100. Marks are placed from the bar's
// centre: 0.5 lands at 0 and 1 at (1 - 0.5) * 400 = 200.
TEST_F(SmallPanelsTest, ProgressBarFillsAndPlacesMarksAlongItsWidth) {
    SceneObject* object = Make("Bar");
    object->AddComponent<RectTransform>()->sizeDelta = {400, 40};
    auto* bar = object->AddComponent<UIProgressBar>();
    auto* fill = Make("Fill", object)->AddComponent<RectTransform>();
    // Both anchors are the same point, the middle of the left edge, so the fill's size is its
    // sizeDelta alone and does not stretch with the bar.
    fill->SetAnchors({0, 0.5f}, {0, 0.5f});
    fill->sizeDelta = {0, 30};
    bar->bar = fill;
    for (const char* name : {"Mark0", "Mark1"}) {
        auto* mark = Make(name, object)->AddComponent<RectTransform>();
        // A height other than 0, to show that SetMarks moves a mark only sideways.
        mark->SetAnchoredPosition({0, 12});
        bar->marks.emplace_back(mark);
    }
    bar->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(bar->progress, 0.25f);
    EXPECT_FLOAT_EQ(fill->Size().x, 100);
    EXPECT_FLOAT_EQ(fill->Size().y, 30) << "the height stays";
    bar->SetMarks(0.5f, 1);
    EXPECT_FLOAT_EQ(bar->marks[0]->GetTransform().LocalPosition().x, 0) << "the middle";
    EXPECT_FLOAT_EQ(bar->marks[1]->GetTransform().LocalPosition().x, 200) << "the right end";
    EXPECT_FLOAT_EQ(bar->marks[1]->GetTransform().LocalPosition().y, 12);
}

} // namespace
} // namespace vexa::test
