/*
 * Spawns the character template and checks which materials its parts wear for a given saved skin.
 * The skin number is stored in in-memory preferences before the spawn, and the materials are
 * compared straight afterwards with no frame stepped, so dressing has to happen during
 * instantiation. Choosing a skin in the panel must both redress a living character and save the
 * choice.
 */
#include "game/play/CharacterSkin.h"
#include "game/ui/UISkinsPanel.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa::test {
namespace {

// The game's own character template, dressed from the saved "skin".
class CharacterSkinTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Attach(prefs.get()); }
    // Detached here, before the fixture's members are destroyed, so the global preferences do not
    // keep a dangling pointer.
    void TearDown() override { Prefs::Attach(nullptr); }

    // A fatal assertion cannot be used in a function that returns a value, so a missing template
    // is reported here and returned as null, and the callers assert on the result.
    SceneObject* SpawnCharacter() {
        SceneObject* source = Resources::Load<SceneObject>("Character");
        EXPECT_NE(source, nullptr);
        return source ? Instantiate(*source) : nullptr;
    }
    // Looks at the first material slot. A missing part, a missing renderer and an empty material
    // list all give null.
    static std::shared_ptr<Material> Worn(SceneObject& character, std::string_view part) {
        Transform* t = character.GetTransform().Find(part);
        EXPECT_NE(t, nullptr) << part;
        auto* renderer = t ? t->Object().GetComponent<Drawable>() : nullptr;
        return renderer && !renderer->SharedMaterials().empty() ? renderer->SharedMaterials()[0] : nullptr;
    }
    static std::shared_ptr<Material> SkinMaterial(const std::string& name, int skin) {
        return Resources::Load<Material>("Materials/Skins/" + name + std::to_string(skin));
    }
    // The suit, the trousers and the marker under the feet all wear skin `skin`.
    static void ExpectDressedIn(SceneObject& character, int skin) {
        const struct {
            const char* part;
            const char* material;
        } parts[] = {{"Pelvis/Body/Trunk", "PlayerSuit"},
                     {"Pelvis/LegLeft/Thigh", "PlayerDark"},
                     {"Pelvis/LegLeft/ShinLeft/Shin", "PlayerDark"},
                     {"Pointer", "Marker"}};
        for (const auto& p : parts) {
            auto expected = SkinMaterial(p.material, skin);
            // Without this check a missing asset could pass, since a null expectation equals the
            // null that Worn returns for a bare part.
            ASSERT_NE(expected, nullptr) << "no " << p.material << skin << " in the assets";
            // Compares shared pointers, not contents, so it relies on repeated loads of one path
            // handing out the same material object.
            EXPECT_EQ(Worn(character, p.part), expected) << p.part << " with skin " << skin;
        }
    }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
};

TEST_F(CharacterSkinTest, TheSavedSkinDressesTheCharacterAndAnUnknownOneFallsBackToTheFirst) {
    // 0, 3 and 8 are worn as saved; 9 and -1 lie just outside that range on either side and fall
    // back to 0.
    const struct {
        int saved;
        int worn;
    } cases[] = {{0, 0}, {3, 3}, {8, 8}, {9, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("saved skin " + std::to_string(c.saved));
        Prefs::SetInt("skin", c.saved);
        SceneObject* character = SpawnCharacter();
        ASSERT_NE(character, nullptr);
        ExpectDressedIn(*character, c.worn);
        EXPECT_EQ(character->GetComponent<CharacterSkin>()->Worn(), c.worn);
        Destroy(character);
    }
}

TEST_F(CharacterSkinTest, EveryPartInTheTemplatesDressableMaterialsChangesAndNothingElse) {
    Prefs::SetInt("skin", 4);
    SceneObject* character = SpawnCharacter();
    ASSERT_NE(character, nullptr);
    const auto suit = Resources::Load<Material>("Materials/PlayerSuit");
    const auto dark = Resources::Load<Material>("Materials/PlayerDark");
    const auto face = Resources::Load<Material>("Materials/Skin");
    int faces = 0;
    for (Drawable* renderer : character->GetComponentsInChildren<Drawable>(true)) {
        for (const auto& m : renderer->SharedMaterials()) {
            EXPECT_NE(m, suit) << renderer->Object().Name() << " still wears the template's suit";
            EXPECT_NE(m, dark) << renderer->Object().Name() << " still wears the template's trousers";
            // Counts material slots, not renderers: the comparison adds 1 for a match and 0
            // otherwise.
            faces += m == face;
        }
    }
    EXPECT_GE(faces, 3) << "the head and the fists keep their own material";
}

TEST_F(CharacterSkinTest, ChoosingASkinInThePanelRedressesTheCharacterBehindIt) {
    SceneObject* character = SpawnCharacter();
    ASSERT_NE(character, nullptr);
    ExpectDressedIn(*character, 0);
    auto* panel = engine.GetScene().CreateObject("SkinsPanel")->AddComponent<UISkinsPanel>();
    panel->OnSelect(6);
    ExpectDressedIn(*character, 6);
    // The second choice starts from a figure already in skin 6, so redressing cannot depend on
    // finding the template's original materials.
    panel->OnSelect(2);
    ExpectDressedIn(*character, 2);
    EXPECT_EQ(Prefs::GetInt("skin"), 2);
}

} // namespace
} // namespace vexa::test
