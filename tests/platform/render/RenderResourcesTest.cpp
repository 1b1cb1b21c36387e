/*
 * Loads materials, pictures, templates and animator controllers from a folder of test assets
 * through Resources, and checks both the objects that come out and the messages logged when a file
 * is bad. Each test gets its own engine, set to that folder, and a string that collects the log.
 * Failure tests expect a null result together with a message naming the file or the reason. Where
 * several cases share a test, the string is cleared between them so that an earlier message cannot
 * satisfy a later check.
 */
#include "platform/core/Log.h"
#include "platform/data/AssetCheck.h"
#include "platform/data/Resources.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vexa::test {
namespace {

EngineOptions RenderAssets() {
    EngineOptions options;
    options.assetsDir = std::filesystem::path(VEXA_TEST_FIXTURES) / "render" / "assets";
    return options;
}

class RenderResourcesTest : public ::testing::Test {
protected:
    // Capture starts once the engine and the string are constructed, so messages from the engine's
    // construction are not in the log.
    RenderResourcesTest() { Log::SetCapture(&log); }
    // The destructor's body runs before the members are destroyed, so the log stops writing to the
    // string while it still exists. The engine goes after the string, and anything it logs on the
    // way out must not land there.
    ~RenderResourcesTest() override { Log::SetCapture(nullptr); }
    Engine engine{RenderAssets()};
    std::string log;
};

TEST_F(RenderResourcesTest, MaterialFilesGiveShaderColourTextureAndProperties) {
    auto stat = Resources::Load<Material>("Materials/Static");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->name, "Static");
    EXPECT_EQ(stat->shader, Shader::Find("Vexa/Lit"));
    // The comparison is exact, so the loaded green must be precisely 128 / 255, about 0.502, and
    // not a rounded 0.5.
    EXPECT_EQ(stat->color, (Color{1, 128 / 255.0f, 0, 1}));

    auto glow = Resources::Load<Material>("Materials/Glow");
    ASSERT_TRUE(glow);
    ASSERT_TRUE(glow->mainTexture);
    EXPECT_EQ(glow->mainTexture->Width(), 2);
    EXPECT_FLOAT_EQ(glow->color.a, 0.5f);
    EXPECT_EQ(glow->mainTextureScale, Vector2(2, 2));
    EXPECT_FLOAT_EQ(glow->GetFloat("_Strength"), 0.25f);
    // Calls the method, not the renderQueue field, so this checks the queue number the material
    // finally reports.
    EXPECT_EQ(glow->RenderQueue(), 3100);
    // The same path gives the same shared material.
    EXPECT_EQ(Resources::Load<Material>("Materials/Glow"), glow);
}

TEST_F(RenderResourcesTest, BrokenMaterialsAreRefusedWithTheirFileAndReason) {
    struct Case {
        const char* path;
        const char* reason;
    };
    for (const Case& c :
         {Case{"Materials/Broken", "no shader named \"Nope/Missing\""}, Case{"Materials/BadColor", "\"color\" must be"},
          Case{"Materials/SignedColor", "\"color\" must be"}}) {
        log.clear();
        EXPECT_FALSE(Resources::Load<Material>(c.path)) << c.path;
        // The log must name the file with its full ending, not only the path that was asked for.
        EXPECT_NE(log.find(std::string(c.path) + ".mat.json"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
    EXPECT_FALSE(Resources::Load<Material>("Materials/Absent"));
}

TEST_F(RenderResourcesTest, PicturesLoadTopRowFirstAsTexturesAndSprites) {
    auto texture = Resources::Load<Texture>("Pics/Dot");
    ASSERT_TRUE(texture);
    // Two by two pixels of four bytes each. The last pixel starts at byte 12, so byte 13 is its
    // green and byte 15 its alpha.
    ASSERT_EQ(texture->Pixels().size(), 16u);
    EXPECT_EQ(texture->Pixels()[0], 255);  // top-left red
    EXPECT_EQ(texture->Pixels()[13], 255); // bottom-right white, half clear
    EXPECT_EQ(texture->Pixels()[15], 128);
    auto sprite = Resources::Load<Sprite>("Pics/Dot");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect.width, 2.0f);
}

// A picture's size comes from its header at load; its body is decoded at the first use of the
// pixels, so a body that does not decode is reported then, with the file.
TEST_F(RenderResourcesTest, APictureWithABadBodyLoadsAtItsSizeAndSaysSoAtFirstUse) {
    auto torn = Resources::Load<Texture>("Pics/Torn");
    ASSERT_TRUE(torn) << log;
    EXPECT_EQ(torn->Width(), 2);
    EXPECT_EQ(torn->Height(), 2);
    // Asking for the width and height must not start the decoding, so nothing about the file is
    // logged yet.
    EXPECT_EQ(log.find("Torn.png"), std::string::npos) << log;
    // A failed decode still gives a buffer of the promised size, 2 × 2 × 4 = 16 zero bytes, so
    // code that indexes by width and height stays within it.
    EXPECT_EQ(torn->Pixels(), std::vector<std::uint8_t>(16, 0));
    EXPECT_NE(log.find("cannot decode"), std::string::npos) << log;
    EXPECT_NE(log.find("Torn.png"), std::string::npos) << log;

    // Pixels set before the first use replace the file's: it is never decoded.
    log.clear();
    auto sprite = Resources::Load<Sprite>("Pics/Torn");
    ASSERT_TRUE(sprite);
    sprite->texture->SetPixels(1, 1, {1, 2, 3, 4});
    EXPECT_EQ(sprite->texture->Pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(log.find("cannot decode"), std::string::npos) << log;

    // A file that is no PNG at all is refused at load, as a texture and as a sprite.
    for (bool asSprite : {false, true}) {
        log.clear();
        EXPECT_FALSE(asSprite ? static_cast<bool>(Resources::Load<Sprite>("Pics/NotPicture"))
                              : static_cast<bool>(Resources::Load<Texture>("Pics/NotPicture")));
        EXPECT_NE(log.find("NotPicture.png"), std::string::npos) << log;
        EXPECT_NE(log.find("is not a PNG picture"), std::string::npos) << log;
    }

    // The asset check decodes every picture through, so it finds both.
    std::vector<std::string> refused;
    // The check reports the torn body with the same message as a file that is no PNG, unlike the
    // "cannot decode" logged at first use. Filtering by that message leaves out the other broken
    // assets in the folder.
    for (const AssetError& e : AssetCheck::Run(engine).errors) {
        if (e.message == "is not a PNG picture") refused.push_back(std::filesystem::path(e.file).filename().string());
    }
    // Sorted so that the test does not depend on the order in which the check visits the files.
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{"NotPicture.png", "Torn.png"}));
}

TEST_F(RenderResourcesTest, TemplatesSetRenderComponentsAndTheAnimatorRuns) {
    SceneObject* figure = Instantiate(*Resources::LoadTemplate("Figure"));
    ASSERT_NE(figure, nullptr) << log;
    const Mesh* mesh = figure->GetComponent<MeshRenderer>()->DrawnMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "Capsule");
    const auto& materials = figure->GetComponent<MeshRenderer>()->SharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0]->name, "Static");
    // Asking for the renderer's own material gives one marked as an instance, so the shared name
    // is checked before this call.
    EXPECT_EQ(figure->GetComponent<MeshRenderer>()->GetMaterial()->name, "Static (Instance)");
    auto* particles = figure->GetComponent<ParticleSystem>();
    EXPECT_EQ(particles->startColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(particles->stopAction, ParticleStopAction::Callback);
    ASSERT_EQ(particles->bursts.size(), 1u);

    auto* animator = figure->GetComponent<Animator>();
    ASSERT_TRUE(animator->controller);
    // Two steps of 0.25 bring the animation to half a second, where the leg is expected at a
    // height of 1 and turned by 45 degrees.
    engine.Frame(0.25);
    engine.Frame(0.25);
    Transform* leg = figure->GetTransform().Find("Leg");
    EXPECT_NEAR(leg->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(leg->LocalEulerAngles().y, 45.0f, 1e-2f);
    animator->SetTrigger("kick");
    // The trigger is acted on when a frame runs. A step of 0.1 is shorter than the 0.4 clip, so
    // the animator is still in the kicked state when it is asked.
    engine.Frame(0.1);
    EXPECT_EQ(animator->CurrentStateName(), "kick");
    EXPECT_FLOAT_EQ(animator->CurrentClipLength(0), 0.4f);
}

TEST_F(RenderResourcesTest, ControllerWithAMissingClipNamesIt) {
    EXPECT_FALSE(Resources::Load<AnimatorController>("Anim/Lost"));
    // The message has to name the clip that could not be found, not just the controller that
    // refers to it.
    EXPECT_NE(log.find("Anim/Nowhere"), std::string::npos) << log;
}

} // namespace
} // namespace vexa::test
