/*
 * Checks that a level object's kind comes from the scene file only where its component class
 * doesn't set one itself, and that components can be looked up through their base class.
 */
#include "game/objects/LevelObject.h"
#include "game/objects/Breakable.h"
#include "game/objects/Electric.h"
#include "game/objects/Spikes.h"
#include "game/objects/Target.h"
#include "platform/data/SceneFile.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

using LevelObjectTest = TestScene;

// Kinds as a level file writes them; the marker classes force their own.
TEST_F(LevelObjectTest, KindsFromTheFileUnlessTheClassFixesIt) {
    std::vector<AssetError> errors;
    SceneObject* source = SceneFile::ParseTemplate(scene, R"({"name": "Props", "children": [
        {"name": "Ball", "components": [{"type": "Electric", "fields": {"objType": "Bomb"}}]},
        {"name": "Spawn", "components": [{"type": "Target", "fields": {"objType": 7}}]},
        {"name": "Portal", "components": [{"type": "LevelObject", "fields": {"objType": "Teleport"}}]}
    ]})",
                                                   "Props.json", errors);
    ASSERT_NE(source, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    SceneObject* props = scene.Instantiate(*source);
    // Looks each child up by its name in the JSON and asks for the base type LevelObject, so one
    // lookup serves Electric, Target and plain LevelObject alike.
    const auto kind = [&](const char* child) {
        return props->GetTransform().Find(child)->Object().GetComponent<LevelObject>()->objType;
    };
    // The file gives Ball the name "Bomb" and Spawn the number 7, yet both end with their class's
    // kind; Portal, a plain LevelObject, keeps "Teleport".
    EXPECT_EQ(kind("Ball"), ObjType::ElectricBall);
    EXPECT_EQ(kind("Spawn"), ObjType::Character);
    EXPECT_EQ(kind("Portal"), ObjType::Teleport);

    // No file fields are applied here, so the kind has to be right as soon as AddComponent
    // returns.
    EXPECT_EQ(Make("Ball")->AddComponent<Electric>()->objType, ObjType::ElectricBall);
    EXPECT_EQ(Make("Spawn")->AddComponent<Target>()->objType, ObjType::Character);
    EXPECT_EQ(ObjTypeName(ObjType::EnemyShield), "EnemyShield");
}

TEST_F(LevelObjectTest, SpikesAreBreakable) {
    SceneObject* spikes = Make("Spikes");
    Spikes* marker = spikes->AddComponent<Spikes>();
    // Comparing pointers shows that the base-type lookup finds this same component, not a separate
    // Breakable.
    EXPECT_EQ(spikes->GetComponent<Breakable>(), marker);
}

} // namespace
} // namespace vexa::test
