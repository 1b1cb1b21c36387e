#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Camera;
class Light;
class SceneObject;

// The look a walking level wears: one per level style, the template "LevelStyle<N>/Walking" with
// this component on its root and the scenery beyond the corridor's walls as its children (shapes
// only, nothing that collides). Dressing a level places that template under the level's root,
// gives the corridor and the obstacles the style's own materials and sets the sun, the ambient
// light, the sky and the fog. Only what is seen changes: no collider, body or layer is touched.
class WalkingLook final : public Component {
public:
    static constexpr std::string_view kTemplateName = "Walking";
    static constexpr std::string_view kPlainFolder = "Materials/";

    // The plain materials (file names under Materials/) that this look replaces with the file of
    // the same name in its style folder.
    std::vector<std::string> materials;
    Color sunColor{1.0f, 0.96f, 0.88f, 1};
    float sunIntensity = 0.85f;
    Vector3 sunAngles{50, -30, 0}; // degrees; the light shines along the rotated forward axis
    Color ambientSky{0.42f, 0.45f, 0.52f, 1};
    Color ambientGround{0.24f, 0.22f, 0.21f, 1};
    Color skyTop{0.37f, 0.66f, 0.83f, 1};
    Color skyHorizon{0.79f, 0.91f, 1.0f, 1};
    Color skyGround{0.62f, 0.66f, 0.70f, 1};
    Color fogColor{0.79f, 0.91f, 1.0f, 1};
    float fogStart = 0; // metres from the camera; no fog unless fogEnd is beyond it
    float fogEnd = 0;

    // Dresses the walking level under `levelRoot` in the look of style folder `styleFolder` (e.g.
    // "LevelStyle2"). `sun` and `camera` may be null (their part is skipped). Null when the folder
    // has no walking look: the level keeps the plain one and a log line says so.
    static WalkingLook* Dress(SceneObject& levelRoot, const std::string& styleFolder, Light* sun, Camera* camera);

    // How many material slots the last dressing changed (for the asset check and tests).
    int RestyledSlots() const { return restyled; }

    // The scene-wide light settings go back to what they were before the dressing, so a physics
    // level or a menu that follows does not inherit this look's ambient light or fog.
    void OnDestroy() override;

private:
    void Restyle(SceneObject& levelRoot, const std::string& styleFolder);
    void Illuminate(class Light* sun, Camera* camera);

    int restyled = 0;
    bool applied = false;
    Color savedAmbientSky, savedAmbientGround, savedFogColor;
    float savedFogStart = 0, savedFogEnd = 0;
};

} // namespace vexa
