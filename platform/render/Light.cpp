#include "platform/render/Light.h"

namespace vexa {

Color RenderSettings::ambientSky{0.55f, 0.60f, 0.68f, 1};
Color RenderSettings::ambientGround{0.30f, 0.28f, 0.27f, 1};

} // namespace vexa
