/*
 * Dresses a character by swapping materials in renderer slots. The first wear searches the
 * renderers once and keeps the matching slots; every wear then writes to those slots alone, so a
 * renderer added later is not dressed. Waking and WearSelected both take the skin number from the
 * saved "skin".
 */
#include "game/play/CharacterSkin.h"

#include "platform/data/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void CharacterSkin::Awake() { Wear(Prefs::GetInt("skin")); }

void CharacterSkin::FindSlots() {
    found = true;
    std::vector<std::shared_ptr<Material>> wanted;
    for (const auto& path : dressable) wanted.push_back(Resources::Load<Material>(path));
    std::vector<Drawable*> renderers;
    Object().GetComponentsInChildren(renderers, true);
    for (Drawable* renderer : renderers) {
        const auto& materials = renderer->SharedMaterials();
        for (std::size_t i = 0; i < materials.size(); ++i) {
            for (std::size_t d = 0; d < wanted.size(); ++d) {
                // The slot keeps d, an index into dressable, so that list must keep its order
                // after the search. A path that loaded nothing is skipped, or its null would match
                // empty slots.
                if (wanted[d] && materials[i] == wanted[d]) slots.push_back({renderer, i, d, materials[i]});
            }
        }
    }
}

void CharacterSkin::Wear(int skin) {
    if (skin < 0 || skin >= kSkins) skin = 0;
    if (!found) FindSlots();
    worn = skin;
    // The skin's versions of the dressable materials, looked up once per wear.
    std::vector<std::shared_ptr<Material>> versions;
    for (const auto& path : dressable) {
        // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
        // the name.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        versions.push_back(Resources::Load<Material>(folder + name + std::to_string(skin)));
    }
    for (const Slot& slot : slots) {
        Drawable* renderer = slot.renderer.Get();
        if (!renderer) continue;
        auto materials = renderer->SharedMaterials();
        if (slot.index >= materials.size()) continue;
        materials[slot.index] = versions[slot.dressable] ? versions[slot.dressable] : slot.original;
        renderer->SetSharedMaterials(std::move(materials));
    }
}

void CharacterSkin::WearSelected(const Scene& scene) {
    const int skin = Prefs::GetInt("skin");
    for (CharacterSkin* dresser : scene.FindAll<CharacterSkin>(true)) dresser->Wear(skin);
}

VEXA_REGISTER_COMPONENT(CharacterSkin, VEXA_FIELD(dressable), VEXA_FIELD(folder));

} // namespace vexa
