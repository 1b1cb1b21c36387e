/*
 * Builds a small level selection by hand, lets the engine's frames turn saved results into pages,
 * and checks the pages, the buttons and the effect of a tap. A test first saves a string of result
 * digits, then calls Build, which sets the last level and runs two frames; after that LevelButton
 * finds a button by page and place. Preferences, the last level, the level manager and the start
 * condition are shared static state, so SetUp and TearDown attach, save and reset them around each
 * test.
 */
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIButtonLevel.h"
#include "game/ui/UIGridLayout.h"
#include "game/ui/UILevelChunk.h"
#include "game/ui/UILevelsPanel.h"
#include "game/ui/UIManager.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa::test {
namespace {

// Red and blue alone tell the three apart: 0 and 0 for complete, 0 and 1 for available, 0.5 and
// 0.5 for locked. The digit test therefore compares just those two channels.
const Color kComplete{0, 1, 0, 1}, kAvailable{0, 0, 1, 1}, kLocked{0.5f, 0.5f, 0.5f, 1};

// The level selection as the scene has it: a page view whose only page is the chapter template,
// holding one level button template with its number, three star objects and a lock; the game's
// own style backgrounds. A level controller and a panel controller wait, switched off, on one
// object, so that a chosen level can be seen in the saved "level".
class LevelSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Attach(prefs.get());
        savedLastLevel = GlobalManager::lastLevel;
        Scene& scene = engine.GetScene();
        SceneObject* game = scene.CreateObject("GameManager");
        // Switched off before the controllers are added, so that neither runs a level or panels of
        // its own during the frames.
        game->SetActive(false);
        GlobalManager::levelManager = game->AddComponent<LevelManager>();
        game->AddComponent<UIManager>();

        SceneObject* root = scene.CreateObject("LevelSelection");
        root->AddComponent<RectTransform>();
        panel = root->AddComponent<UILevelsPanel>();
        levelsPanel = Make("LevelsPanel", root);
        SceneObject* viewObject = Make("Pages", levelsPanel);
        view = viewObject->AddComponent<PageView>();
        SceneObject* content = Make("Content", viewObject);
        view->content = content->GetComponent<RectTransform>();
        // Goes over the addresses of the two fields, so that each is filled in place and its
        // address also picks the object's name. The image is what the fade check reads.
        for (auto* field : {&view->previousButton, &view->nextButton}) {
            SceneObject* b = Make(field == &view->nextButton ? "Next" : "Previous", root);
            b->AddComponent<Image>();
            *field = b->AddComponent<Button>();
        }
        panel->scrollView = view;

        SceneObject* page = Make("Chapter", content);
        auto* chunk = page->AddComponent<UILevelChunk>();
        chunk->bg = Make("Background", page)->AddComponent<Image>();
        chunk->title = Make("Title", page)->AddComponent<Text>();
        SceneObject* grid = Make("Grid", page);
        grid->AddComponent<UIGridLayout>()->columns = 4;
        SceneObject* level = Make("Level", grid);
        level->AddComponent<Image>();
        level->AddComponent<Button>();
        auto* button = level->AddComponent<UIButtonLevel>();
        button->colorComplete = kComplete;
        button->colorAvailable = kAvailable;
        button->colorLocked = kLocked;
        button->levelText = Make("Number", level)->AddComponent<Text>();
        // The height of 20 is the template's own. A completed level keeps it, while the digit test
        // expects 3 for the other states.
        button->levelText->GetComponent<RectTransform>()->SetAnchoredPosition({0, 20});
        // The three objects are alternatives, not a row to fill: a completed level switches on
        // just one of them.
        for (int i = 0; i < 3; ++i) {
            SceneObject* stars = Make("Stars" + std::to_string(i + 1), level);
            stars->SetActive(false);
            button->stars.emplace_back(stars);
        }
        button->lockIcon = Make("Lock", level);
        button->lockIcon->SetActive(false);
    }
    // Static values outlive the fixture, so they are put back for the next test. Preferences are
    // detached here because the store they point to is destroyed with the fixture.
    void TearDown() override {
        GlobalManager::lastLevel = savedLastLevel;
        GlobalManager::levelManager = {};
        UIManager::startCondition = StartCondition::Level;
        engine.GetTweens().CancelAll();
        Prefs::Attach(nullptr);
    }
    // Gives each object a RectTransform at once, so the tests and SetUp can fetch it without a
    // null check.
    SceneObject* Make(const std::string& name, SceneObject* parent) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    // The saved results with `digits` from level 1 on, every later level locked.
    void SaveResults(const std::string& digits) { Prefs::SetString("levels", "0" + digits + std::string(200, '0')); }
    // Results must be saved before this call, because the panel keeps the state they had when the
    // scene started. The last level is likewise set before the first frame.
    void Build(int lastLevel) {
        GlobalManager::lastLevel = lastLevel;
        engine.Frame(Engine::kHeadlessFrameTime);
        engine.Frame(Engine::kHeadlessFrameTime);
    }
    // Pages count from 0 but levels from 1 within their page, so levelIndex must be at least 1.
    // Returns null for a missing page or a level past its last button. Inactive buttons are
    // included, so a hidden page can be searched too.
    UIButtonLevel* LevelButton(int page, int levelIndex) {
        SceneObject* p = view->GetPage(page);
        if (!p) return nullptr;
        auto buttons = p->GetComponentsInChildren<UIButtonLevel>(true);
        return levelIndex - 1 < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(levelIndex - 1)]
                                                                 : nullptr;
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    UILevelsPanel* panel = nullptr;
    SceneObject* levelsPanel = nullptr;
    PageView* view = nullptr;
    int savedLastLevel = 0;
};

// With 20 levels to a chapter, 137 levels make six full pages and a seventh with 17.
TEST_F(LevelSelectionTest, OnePagePerChapterWithItsTitleStyleAndLevels) {
    SaveResults(std::string(137, '9'));
    Build(137);
    ASSERT_EQ(view->PageCount(), 7) << "the template's page is gone";
    EXPECT_TRUE(view->Object().IsActiveSelf());
    for (int c = 0; c < 7; ++c) {
        SceneObject* page = view->GetPage(c);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsActiveSelf());
        auto* chunk = page->GetComponent<UILevelChunk>();
        EXPECT_EQ(chunk->title->GetText(), LevelData::GetTitle(c));
        // Five styles repeat over the chapters, so page 5 wears style 0 again and page 6 style 1.
        SceneObject* style = Resources::LoadTemplate("LevelStyle" + std::to_string(c % 5) + "/Background");
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(chunk->bg->sprite, style->GetComponentInChildren<SpriteRenderer>(true)->sprite) << "page " << c;
        int buttons = 0;
        for (UIButtonLevel* b : page->GetComponentsInChildren<UIButtonLevel>(true)) {
            // Counts only buttons that remain, leaving out one already destroyed but still found
            // in the tree.
            if (!b->Object().IsDestroyed()) ++buttons;
        }
        EXPECT_EQ(buttons, c < 6 ? 20 : 17) << "page " << c;
    }
    // Two neighbouring pages must differ, or the comparison above would also pass if all styles
    // shared one sprite.
    EXPECT_NE(view->GetPage(0)->GetComponent<UILevelChunk>()->bg->sprite,
              view->GetPage(1)->GetComponent<UILevelChunk>()->bg->sprite);
    EXPECT_EQ(LevelButton(6, 17)->levelText->GetText(), "17") << "level 137 is the 17th of its chapter";
    EXPECT_LT(view->previousButton->GetComponent<Image>()->Alpha(), 0.1f) << "page buttons fade in";
    // Half a second of frames, enough for the fade to reach full alpha.
    for (int i = 0; i < 30; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_FLOAT_EQ(view->nextButton->GetComponent<Image>()->Alpha(), 1);
}

TEST_F(LevelSelectionTest, EachResultsDigitShowsItsState) {
    struct Case {
        char digit;
        bool complete, available;
    };
    // Digits 1 to 3 are completed levels and 9 is an open one. 0 is locked, and so are 4 and 8,
    // which stand for values outside those.
    const Case cases[] = {{'0', false, false}, {'1', true, false},  {'2', true, false}, {'3', true, false},
                          {'4', false, false}, {'8', false, false}, {'9', false, true}};
    std::string digits;
    for (const Case& c : cases) digits += c.digit;
    SaveResults(digits);
    Build(20);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("digit ") + c.digit);
        // The digit at index i belongs to level i + 1, since SaveResults puts a filler digit at
        // place 0.
        UIButtonLevel* b = LevelButton(0, static_cast<int>(i) + 1);
        ASSERT_NE(b, nullptr);
        const bool locked = !c.complete && !c.available;
        EXPECT_EQ(b->levelText->GetText(), locked ? "" : std::to_string(i + 1));
        const Color colour = b->GetComponent<Image>()->GetColor();
        const Color expected = c.complete ? kComplete : c.available ? kAvailable : kLocked;
        EXPECT_EQ(colour.r, expected.r);
        EXPECT_EQ(colour.b, expected.b);
        EXPECT_EQ(b->levelText->GetComponent<RectTransform>()->AnchoredPosition().y, c.complete ? 20.0f : 3.0f);
        for (int k = 0; k < 3; ++k) {
            // Digit 2 gives '2' - '1' = 1, so only the second star object is on; for a level not
            // completed all three stay off.
            EXPECT_EQ(b->stars[static_cast<std::size_t>(k)]->IsActiveSelf(), c.complete && c.digit - '1' == k);
        }
        EXPECT_EQ(b->lockIcon->IsActiveSelf(), locked);
        EXPECT_EQ(b->GetComponent<Button>()->interactable, !locked);
    }
}

TEST_F(LevelSelectionTest, TappingALevelChoosesItsNumber) {
    SaveResults(std::string(60, '9'));
    Build(60);
    // Two full chapters of 20 come before the third page, so its fifth button is level 2 * 20 + 5
    // = 45.
    UIButtonLevel* fifthOfThird = LevelButton(2, 5);
    ASSERT_NE(fifthOfThird, nullptr);
    fifthOfThird->GetComponent<Button>()->Click();
    EXPECT_EQ(Prefs::GetInt("level"), 45);
    EXPECT_EQ(UIManager::startCondition, StartCondition::ChooseLevel);
}

// A scene in which the panel stays closed makes no level buttons; opened, it shows in that very
// frame the pages it would have had from the start: laid out in their grids, in the state the
// results had when the scene started.
TEST_F(LevelSelectionTest, PagesAreBuiltWhenFirstShownAsTheyWereAtTheStart) {
    SaveResults(std::string(40, '9'));
    // Closed before the first frame, so the panel starts without ever having been shown.
    levelsPanel->SetActive(false);
    Build(40);
    for (int i = 0; i < 10; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_FALSE(panel->PagesBuilt());
    EXPECT_EQ(engine.GetScene().FindAll<UIButtonLevel>(true).size(), 1u) << "only the template";

    // The results change from open to completed between the start and the opening. A button that
    // is still blue afterwards shows that the pages use the earlier results.
    SaveResults(std::string(40, '1'));
    levelsPanel->SetActive(true);
    engine.Frame(Engine::kHeadlessFrameTime);
    ASSERT_EQ(view->PageCount(), 2);
    EXPECT_EQ(LevelButton(1, 20)->levelText->GetText(), "20");
    EXPECT_EQ(LevelButton(0, 1)->GetComponent<Image>()->GetColor().b, kAvailable.b) << "the results at the start";
    std::vector<Vector2> placed;
    for (int i = 1; i <= 20; ++i)
        placed.push_back(LevelButton(0, i)->GetComponent<RectTransform>()->AnchoredPosition());
    // Two different positions show that the grid has already run. Buttons all left at one point
    // could otherwise pass the comparison below if they never moved.
    EXPECT_NE(placed[0], placed[1]);
    // A further frame must move nothing, which proves the first frame already showed the final
    // layout.
    engine.Frame(Engine::kHeadlessFrameTime);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(LevelButton(0, i)->GetComponent<RectTransform>()->AnchoredPosition(),
                  placed[static_cast<std::size_t>(i - 1)])
            << "level " << i << " was not where its grid puts it";
    }
}

TEST(LevelSelectionFit, ScaleFollowsTheScreensAspect) {
    // 1080 by 1920 and 1440 by 2560 are both 9:16 and must give the same scale, so only the shape
    // counts, not the size. The narrower 1000 by 2165 is the shape at which the scale is 1.
    EXPECT_NEAR(UILevelsPanel::FitScale(1080, 1920), 1.1936f, 1e-3f);
    EXPECT_FLOAT_EQ(UILevelsPanel::FitScale(1000, 2165), 1.0f);
    EXPECT_NEAR(UILevelsPanel::FitScale(1440, 2560), 1.1936f, 1e-3f);
}

} // namespace
} // namespace vexa::test
