#include "game/ui/InterfaceInk.h"
#include "game/ui/UIInk.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vexa::test {
namespace {

constexpr Color kAuthoredInk{0.1f, 0.14f, 0.25f, 1};
constexpr Color kAuthoredShadow{1, 1, 1, 0.6f};

// A caption over the level on a panel that is switched off while a look comes and goes, as the
// start panel is while a level is placed.
class InterfaceInkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* panel = engine.GetScene().CreateObject("Panel");
        SceneObject* title = engine.GetScene().CreateObject("Title", panel);
        caption = title->AddComponent<Text>();
        caption->SetColor(kAuthoredInk);
        caption->shadowColor = kAuthoredShadow;
        title->AddComponent<UIInk>();
        panel->SetActive(false);
    }
    // Places `path` as a level would, and whether its look asks for light letters.
    SceneObject* Place(const std::string& path, bool& light) {
        SceneObject* source = Resources::LoadTemplate(path);
        EXPECT_NE(source, nullptr) << path;
        if (!source) return nullptr;
        const auto* ink = source->GetComponent<InterfaceInk>();
        light = ink && ink->light;
        return Instantiate(*source);
    }
    void ExpectAuthored() const {
        EXPECT_EQ(caption->GetColor(), kAuthoredInk);
        EXPECT_EQ(caption->shadowColor, kAuthoredShadow);
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    Text* caption = nullptr;
};

// Both families of levels wear a style's look: a walking level its "Walking" template, a physics
// level its "Background"; the captions over either read the same way, and the authored ink comes
// back when the level goes.
TEST_F(InterfaceInkTest, EachStyleInksTheCaptionsAlikeInBothFamiliesAndTheLevelsEndUndoesIt) {
    int lightStyles = 0;
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::string folder = "LevelStyle" + std::to_string(style);
        bool walkingLight = false, physicsLight = false;
        const std::pair<const char*, bool*> parts[] = {{"/Walking", &walkingLight}, {"/Background", &physicsLight}};
        for (const auto& [part, light] : parts) {
            SceneObject* look = Place(folder + part, *light);
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(caption->GetColor(), *light ? UIInk::kLightInk : kAuthoredInk) << part;
            EXPECT_EQ(caption->shadowColor, *light ? UIInk::kLightInkShadow : kAuthoredShadow) << part;
            engine.GetScene().Destroy(look);
            engine.Frame(Engine::kHeadlessFrameTime);
            ExpectAuthored();
        }
        EXPECT_EQ(walkingLight, physicsLight) << "a style's two looks ask for the same ink";
        lightStyles += walkingLight;
    }
    EXPECT_GT(lightStyles, 0) << "the dark looks ask for light letters";
}

TEST_F(InterfaceInkTest, AFadingCaptionKeepsItsAlpha) {
    caption->SetAlpha(0.25f);
    bool light = false;
    ASSERT_NE(Place("LevelStyle2/Walking", light), nullptr);
    ASSERT_TRUE(light);
    EXPECT_EQ(caption->Alpha(), 0.25f);
    EXPECT_EQ(caption->GetColor().r, 1.0f);
}

} // namespace
} // namespace vexa::test
