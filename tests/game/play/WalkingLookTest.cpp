/*
 * Dresses real level instances in the material and light sets of WalkingLook and checks what
 * changes and what must not. Solids takes a snapshot of the colliders and Worn finds the material
 * on a named part, so a level can be compared before and after Dress. Light, sky and fog live
 * outside the level, in the sun, the camera and the static RenderSettings; the fixture therefore
 * saves some of those settings first and compares them again once the level is destroyed.
 */
#include "game/play/WalkingLook.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test {
namespace {

// What play depends on in a level: every box collider's object, pose, size and layer.
struct Solid {
    std::string name;
    Vector3 position, scale, size, center;
    int layer;
    // Compares field by field with exact floats, so even a tiny shift of a collider counts as a
    // change. It also lets two whole snapshots be compared with ==, which needs the colliders in
    // the same order.
    bool operator==(const Solid&) const = default;
};

std::vector<Solid> Solids(const SceneObject& root) {
    std::vector<Solid> out;
    for (const BoxCollider* box : root.GetComponentsInChildren<BoxCollider>(true)) {
        const Transform& t = box->GetTransform();
        out.push_back(
            {box->Object().Name(), t.Position(), t.LossyScale(), box->size, box->center, box->Object().Layer()});
    }
    return out;
}

// A wrong path fails the test but returns null instead of crashing, so the remaining checks still
// run. A part without a Drawable gives null with no failure of its own.
std::shared_ptr<Material> Worn(const SceneObject& root, std::string_view path) {
    const Transform* t = root.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    const auto* renderer = t ? t->Object().GetComponent<Drawable>() : nullptr;
    return renderer ? renderer->SharedMaterial() : nullptr;
}

// The game's own levels dressed in the game's own looks: level 9 has a crate, spikes and the
// corridor, so it wears every kind of material a look swaps.
class WalkingLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        sun = engine.GetScene().CreateObject("Sun")->AddComponent<Light>();
        camera = engine.GetScene().CreateObject("Camera")->AddComponent<Camera>();
        // Read before a look is applied, so these are the plain values that must come back.
        saved = {RenderSettings::ambientSky, RenderSettings::fogStart, RenderSettings::fogEnd};
    }
    // Makes a new instance for each call, so a style never starts from materials left by the
    // previous one.
    SceneObject* PlaceLevel() {
        SceneObject* source = Resources::LoadTemplate("Level9");
        EXPECT_NE(source, nullptr);
        return source ? Instantiate(*source) : nullptr;
    }
    void ExpectSettingsAsSaved() const {
        EXPECT_EQ(RenderSettings::ambientSky, saved.ambient);
        EXPECT_EQ(RenderSettings::fogStart, saved.fogStart);
        EXPECT_EQ(RenderSettings::fogEnd, saved.fogEnd);
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    Light* sun = nullptr;
    Camera* camera = nullptr;
    struct {
        Color ambient;
        float fogStart, fogEnd;
    } saved{};
};

TEST_F(WalkingLookTest, EachStyleSwapsTheLevelsMaterialsAndLightWithoutTouchingWhatCollides) {
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::string folder = "LevelStyle" + std::to_string(style);
        SceneObject* level = PlaceLevel();
        ASSERT_NE(level, nullptr);
        // Has to be taken before Dress, which works on this same level object.
        const std::vector<Solid> before = Solids(*level);
        WalkingLook* look = WalkingLook::Dress(*level, folder, sun, camera);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(Solids(*level), before) << "no collider added, moved or resized";
        // Materials are compared by pointer, so this relies on Load giving out the same shared
        // object that the look put on the part.
        EXPECT_EQ(Worn(*level, "Corridor/Floor"), Resources::Load<Material>(folder + "/Ground"));
        EXPECT_EQ(Worn(*level, "Crate"), Resources::Load<Material>(folder + "/Crate"));
        EXPECT_EQ(Worn(*level, "Spikes/Teeth"), Resources::Load<Material>(folder + "/Spike"));
        // The look names the materials it replaces. No renderer in the level may keep the plain
        // one in any of its slots, which also covers parts the three checks above do not name.
        for (const std::string& name : look->materials) {
            const auto plain = Resources::Load<Material>("Materials/" + name);
            for (const Drawable* renderer : level->GetComponentsInChildren<Drawable>(true)) {
                for (const auto& worn : renderer->SharedMaterials()) {
                    EXPECT_NE(worn, plain) << renderer->Object().Name() << " still wears the plain " << name;
                }
            }
        }
        EXPECT_EQ(sun->color, look->sunColor);
        EXPECT_EQ(camera->skyHorizon, look->skyHorizon);
        EXPECT_EQ(RenderSettings::fogEnd, look->fogEnd);
        EXPECT_GT(RenderSettings::fogEnd, RenderSettings::fogStart) << "every look has its fog";
        // The level's end takes the look's light settings with it.
        engine.GetScene().Destroy(level);
        // The settings are checked after a full frame has followed the Destroy. They must be back
        // by then, since the next style begins from them.
        engine.Frame(Engine::kHeadlessFrameTime);
        ExpectSettingsAsSaved();
    }
}

// The loop above covers styles 0 to 4. For a folder with no look, Dress returns null and must not
// leave a half-applied one behind.
TEST_F(WalkingLookTest, AStyleWithoutAWalkingLookLeavesTheLevelPlain) {
    SceneObject* level = PlaceLevel();
    ASSERT_NE(level, nullptr);
    const auto floor = Worn(*level, "Corridor/Floor");
    const Color sky = camera->skyTop;
    EXPECT_EQ(WalkingLook::Dress(*level, "LevelStyle9", sun, camera), nullptr);
    EXPECT_EQ(Worn(*level, "Corridor/Floor"), floor);
    EXPECT_EQ(camera->skyTop, sky);
    ExpectSettingsAsSaved();
}

} // namespace
} // namespace vexa::test
