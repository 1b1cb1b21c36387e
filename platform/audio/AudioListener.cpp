#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
float masterVolume = 1;
}

float AudioListener::Volume() { return masterVolume; }

void AudioListener::SetVolume(float volume) {
    masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

} // namespace vexa
