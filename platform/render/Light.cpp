/*
 * Holds the default scene lighting and keeps the renderer's queue in step with the enabled lights.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderQueue.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

Color RenderSettings::ambientSky{0.42f, 0.45f, 0.52f, 1};
Color RenderSettings::ambientGround{0.24f, 0.22f, 0.21f, 1};
Color RenderSettings::fogColor{0.8f, 0.88f, 0.95f, 1};
float RenderSettings::fogStart = 0;
float RenderSettings::fogEnd = 0;

// Leaving here too keeps the queue from listing a light that no longer exists.
Light::~Light() { RenderQueue::Leave(*queued); }

void Light::OnEnable() { RenderQueue::Join(*this); }

void Light::OnDisable() { RenderQueue::Leave(*queued); }

VEXA_REGISTER_COMPONENT(Light, VEXA_FIELD(color), VEXA_FIELD(intensity));

} // namespace vexa
