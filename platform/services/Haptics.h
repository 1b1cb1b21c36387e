#pragma once

#include <cstddef>

namespace vexa {

enum class HapticImpact { Light, Heavy };

// Impact pulses. Each one is counted (for the run summary) and logged at debug level; where a
// game controller or haptic device offers rumble, it rumbles too.
class Haptics {
public:
    // `useDevices` false (headless runs): no device is opened, pulses are only counted.
    explicit Haptics(bool useDevices);
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    void Impact(HapticImpact impact);
    void Light() { Impact(HapticImpact::Light); }
    void Heavy() { Impact(HapticImpact::Heavy); }

    std::size_t LightCount() const { return lightCount; }
    std::size_t HeavyCount() const { return heavyCount; }
    bool HasDevice() const { return controller || haptic; }

private:
    void OpenDevice();

    void* controller = nullptr; // SDL_GameController
    void* haptic = nullptr;     // SDL_Haptic
    unsigned subsystems = 0;    // SDL subsystems this object started
    std::size_t lightCount = 0;
    std::size_t heavyCount = 0;
};

} // namespace vexa
