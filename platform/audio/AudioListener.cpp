/*
 * Keeps one process-wide master volume and registers the listener as a component.
 */
#include "platform/audio/AudioListener.h"

#include "platform/scene/FieldInfo.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
float masterVolume = 1;
}

float AudioListener::Volume() { return masterVolume; }

void AudioListener::SetVolume(float volume) {
    // NaN and infinity become 0; 1.5 becomes 1.
    masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

VEXA_REGISTER_COMPONENT(AudioListener);

} // namespace vexa
