/*
 * Checks the bar that shows how many stars a level still grants as its counter rises. The fixture
 * builds the bar's parts by hand, wires them into StarsBar and calls InitLevel with a level. The
 * tests then call UpdateProgress and step time, because the stars change at once while the fill
 * slides to its new width. The fill is read from the right anchor of its RectTransform.
 */
#include "game/play/StarsBar.h"
#include "game/play/Level.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

// A bar with its fill, the third-star mark with a label under it, three stars, and a level whose
// marks are 3 (third star) and 6 (second star, full bar).
class StarsBarTest : public TestScene {
protected:
    void SetUp() override {
        SceneObject* root = Make("StarsBar");
        root->AddComponent<RectTransform>();
        starsBar = root->AddComponent<StarsBar>();
        fill = Make("Fill", root)->AddComponent<RectTransform>();
        fill->SetAnchors({0, 0}, {1, 1});
        mark = Make("Mark", root)->AddComponent<RectTransform>();
        mark->SetAnchors({0.9f, 0.2f}, {0.9f, 0.8f});
        // The label sits two levels below the mark, so InitLevel has to search deeper than direct
        // children to set its text.
        label = Make("Label", Make("Icon", &mark->Object()))->AddComponent<Text>();
        starsBar->bar = fill;
        starsBar->marks = {mark};
        for (const char* name : {"Star1", "Star2", "Star3"}) starsBar->stars.emplace_back(Make(name, root));
        level = Make("Level1")->AddComponent<Level>();
        level->starsMarks = {3, 6};
        starsBar->InitLevel(level);
    }
    bool Shown(std::size_t star) const { return starsBar->stars[star]->IsActiveSelf(); }

    StarsBar* starsBar = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* mark = nullptr;
    Text* label = nullptr;
    Level* level = nullptr;
};

// A mark of 3 on a full bar of 6 lies at 0.5, where the fill's edge also stands when the counter
// is 3.
TEST_F(StarsBarTest, InitLevelPlacesTheThirdStarMark) {
    EXPECT_EQ(label->GetText(), "3");
    EXPECT_FLOAT_EQ(mark->anchorMin.x, 0.5f);
    EXPECT_FLOAT_EQ(mark->anchorMax.x, 0.5f);
    EXPECT_FLOAT_EQ(mark->anchorMin.y, 0.2f) << "vertical anchors stay";
    EXPECT_FLOAT_EQ(mark->anchorMax.y, 0.8f);
}

struct ProgressCase {
    int counter;
    bool second, third;
    float fill;
};

// The fill is (6 - counter) / 6, held at 0 beyond 6. A star survives its own mark and goes one
// count later: the third shows at 3 and is gone at 4. The last case steps back from 7 to 2, and
// stars and fill return.
TEST_F(StarsBarTest, StarsGoAsTheMarksArePassed) {
    const ProgressCase cases[] = {{1, true, true, 5 / 6.0f}, {3, true, true, 3 / 6.0f}, {4, true, false, 2 / 6.0f},
                                  {6, true, false, 0},       {7, false, false, 0},      {2, true, true, 4 / 6.0f}};
    for (const ProgressCase& c : cases) {
        starsBar->UpdateProgress(c.counter);
        EXPECT_TRUE(Shown(0)) << c.counter;
        EXPECT_EQ(Shown(1), c.second) << c.counter;
        EXPECT_EQ(Shown(2), c.third) << c.counter;
        StepSeconds(StarsBar::kProgressSeconds + 0.05);
        EXPECT_NEAR(fill->anchorMax.x, c.fill, 1e-5f) << c.counter;
        EXPECT_FLOAT_EQ(fill->anchorMax.y, 1.0f);
    }
}

TEST_F(StarsBarTest, FillShrinksByOneCountOverASecond) {
    starsBar->UpdateProgress(2);
    StepFrames(1);
    // The upper bound is the fill for a counter of 1, the count just before this one.
    EXPECT_GT(fill->anchorMax.x, 4 / 6.0f);
    EXPECT_LE(fill->anchorMax.x, 5 / 6.0f);
    StepSeconds(0.5);
    EXPECT_GT(fill->anchorMax.x, 4 / 6.0f) << "still under way";
    StepSeconds(0.55);
    EXPECT_NEAR(fill->anchorMax.x, 4 / 6.0f, 1e-5f);
}

} // namespace
} // namespace vexa::test
