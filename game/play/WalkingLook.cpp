/*
 * Gives a walking level the materials, light, sky and fog of a style. Dress places a copy of the
 * style's template under the level root, and that copy swaps the materials and then sets the
 * lighting. The render settings are shared beyond the level, so the copy saves them before its
 * first change and puts them back when it is destroyed.
 */
#include "game/play/WalkingLook.h"

#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <memory>
#include <utility>

namespace vexa {

// Returns null, with the level untouched, when the template or its WalkingLook is missing. The sun
// and camera may be null; their part is then skipped.
WalkingLook* WalkingLook::Dress(SceneObject& levelRoot, const std::string& styleFolder, class Light* sun,
                                Camera* camera) {
    const std::string path = styleFolder + "/" + std::string(kTemplateName);
    SceneObject* source = Resources::LoadTemplate(path);
    WalkingLook* look = source ? source->GetComponent<WalkingLook>() : nullptr;
    if (!look) {
        Log::Error("walking look: no template \"" + path + "\" with a WalkingLook; the level keeps the plain look");
        return nullptr;
    }
    SceneObject* placed = levelRoot.GetScene().Instantiate(*source, &levelRoot);
    // From here on the pointer means the placed copy, not the template: the saved settings must
    // live on the object that goes away with the level.
    look = placed->GetComponent<WalkingLook>();
    look->Restyle(levelRoot, styleFolder);
    look->Illuminate(sun, camera);
    return look;
}

// Pairs each plain material with the style's version and swaps every slot under the level root
// that wears the plain one (materials are shared, so a pointer names the file it came from).
void WalkingLook::Restyle(SceneObject& levelRoot, const std::string& styleFolder) {
    // Holding shared pointers keeps both materials of a pair loaded, so the comparison by pointer
    // below stays valid.
    std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Material>>> swaps;
    for (const std::string& name : materials) {
        std::string styledPath = styleFolder;
        styledPath += "/";
        styledPath += name;
        auto plain = Resources::Load<Material>(std::string(kPlainFolder).append(name));
        auto styled = Resources::Load<Material>(styledPath);
        if (!plain || !styled) {
            Log::Error("walking look: the material \"" + styledPath + "\" or its plain version is missing");
            // A missing material costs just its own pair; the remaining names are still swapped.
            continue;
        }
        swaps.emplace_back(std::move(plain), std::move(styled));
    }
    // Counts slots, not renderers: one renderer with two plain slots adds 2. It restarts at zero
    // with each call.
    restyled = 0;
    for (Drawable* renderer : levelRoot.GetComponentsInChildren<Drawable>(true)) {
        std::vector<std::shared_ptr<Material>> list = renderer->SharedMaterials();
        bool changed = false;
        for (auto& slot : list) {
            for (const auto& [plain, styled] : swaps) {
                if (slot != plain) continue;
                slot = styled;
                changed = true;
                ++restyled;
            }
        }
        // The list is a copy, so the swaps reach the renderer through this call; renderers without
        // a match are left alone.
        if (changed) renderer->SetSharedMaterials(std::move(list));
    }
}

void WalkingLook::Illuminate(class Light* sun, Camera* camera) {
    // Saved once: a second call would otherwise store the style's own values as the old ones, and
    // OnDestroy would bring those back.
    if (!applied) {
        savedAmbientSky = RenderSettings::ambientSky;
        savedAmbientGround = RenderSettings::ambientGround;
        savedFogColor = RenderSettings::fogColor;
        savedFogStart = RenderSettings::fogStart;
        savedFogEnd = RenderSettings::fogEnd;
        applied = true;
    }
    RenderSettings::ambientSky = ambientSky;
    RenderSettings::ambientGround = ambientGround;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStart = fogStart;
    RenderSettings::fogEnd = fogEnd;
    if (sun) {
        sun->color = sunColor;
        sun->intensity = sunIntensity;
        sun->GetTransform().SetEulerAngles(sunAngles);
    }
    if (camera) {
        camera->clearFlags = CameraClear::Sky;
        camera->skyTop = skyTop;
        camera->skyHorizon = skyHorizon;
        camera->skyGround = skyGround;
    }
}

void WalkingLook::OnDestroy() {
    // Without a call to Illuminate nothing was saved, and restoring would overwrite the shared
    // settings with values that were never theirs.
    if (!applied) return;
    RenderSettings::ambientSky = savedAmbientSky;
    RenderSettings::ambientGround = savedAmbientGround;
    RenderSettings::fogColor = savedFogColor;
    RenderSettings::fogStart = savedFogStart;
    RenderSettings::fogEnd = savedFogEnd;
    applied = false;
}

VEXA_REGISTER_COMPONENT(WalkingLook, VEXA_FIELD(materials), VEXA_FIELD(sunColor), VEXA_FIELD(sunIntensity),
                        VEXA_FIELD(sunAngles), VEXA_FIELD(ambientSky), VEXA_FIELD(ambientGround), VEXA_FIELD(skyTop),
                        VEXA_FIELD(skyHorizon), VEXA_FIELD(skyGround), VEXA_FIELD(fogColor), VEXA_FIELD(fogStart),
                        VEXA_FIELD(fogEnd));

} // namespace vexa
