#include "platform/render/Light.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

Color RenderSettings::ambientSky{0.55f, 0.60f, 0.68f, 1};
Color RenderSettings::ambientGround{0.30f, 0.28f, 0.27f, 1};

VEXA_REGISTER_COMPONENT(Light, VEXA_FIELD(color), VEXA_FIELD(intensity));

} // namespace vexa
