/*
 * Turns light and heavy impacts into rumble on one device and counts them. The constructor looks
 * for that device once, preferring a game controller and falling back to an SDL haptic device, so
 * at most one of `controller` and `haptic` is set. Impact sends its pulse to whichever was found,
 * and the destructor releases the device and the subsystems that were started.
 */
#include "platform/services/Haptics.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <string>

namespace vexa {

namespace {
// Strength 0..1 and length in milliseconds of each pulse.
struct Pulse {
    float strength;
    Uint32 milliseconds;
};
constexpr Pulse kLight{0.35f, 20};
constexpr Pulse kHeavy{1.0f, 60};
} // namespace

Haptics::Haptics(bool useDevices) {
    if (useDevices) OpenDevice();
}

void Haptics::OpenDevice() {
    // Each subsystem on its own: a machine without haptic support may still have controllers.
    for (Uint32 flag : {static_cast<Uint32>(SDL_INIT_GAMECONTROLLER), static_cast<Uint32>(SDL_INIT_HAPTIC)}) {
        // Only subsystems that did start are remembered, so the destructor gives back exactly
        // those.
        if (SDL_InitSubSystem(flag) == 0) subsystems |= flag;
        else Log::Debug(std::string("haptics: SDL subsystem unavailable: ") + SDL_GetError());
    }
    if (subsystems & SDL_INIT_GAMECONTROLLER) {
        // The search ends at the first controller that can rumble. Those opened on the way that
        // cannot are closed again.
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* pad = SDL_GameControllerOpen(i);
            if (pad && SDL_GameControllerHasRumble(pad)) {
                controller = pad;
                Log::Info(std::string("haptics: rumble through ") + SDL_GameControllerName(pad));
            } else if (pad) {
                SDL_GameControllerClose(pad);
            }
        }
    }
    // Haptic devices are tried only when no controller was found, so a pulse never plays on two
    // devices.
    if (!controller && (subsystems & SDL_INIT_HAPTIC)) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic; ++i) {
            SDL_Haptic* device = SDL_HapticOpen(i);
            // SDL needs SDL_HapticRumbleInit to succeed before SDL_HapticRumblePlay can be used,
            // so a device that fails it is closed and the next one is tried.
            if (device && SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
                haptic = device;
                Log::Info(std::string("haptics: rumble through ") + SDL_HapticName(i));
            } else if (device) {
                SDL_HapticClose(device);
            }
        }
    }
    if (!HasDevice()) Log::Debug("haptics: no device with rumble; pulses are counted only");
}

Haptics::~Haptics() {
    // Devices are closed before the subsystems they belong to shut down.
    if (controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    if (haptic) SDL_HapticClose(static_cast<SDL_Haptic*>(haptic));
    if (subsystems) SDL_QuitSubSystem(subsystems);
}

void Haptics::Impact(HapticImpact impact) {
    const bool heavy = impact == HapticImpact::Heavy;
    // Counted before a device is looked at, so the totals are the same with and without rumble.
    ++(heavy ? heavyCount : lightCount);
    Log::Debug(heavy ? "haptics: heavy impact" : "haptics: light impact");
    const Pulse& pulse = heavy ? kHeavy : kLight;
    if (controller) {
        // SDL takes motor strength as 0 to 65535: 0.35 becomes 22937 and 1.0 becomes 65535. Both
        // motors get the same level.
        const auto level = static_cast<Uint16>(pulse.strength * 0xffff);
        SDL_GameControllerRumble(static_cast<SDL_GameController*>(controller), level, level, pulse.milliseconds);
    } else if (haptic) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic), pulse.strength, pulse.milliseconds);
    }
}

} // namespace vexa
