#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <vector>

namespace vexa {

class AudioSource;
class Engine;

// The sound of the game: the mixer in windowed runs (silent, with a log line, when there is no
// sound device), silence headless. Once a frame, in the render step just before the picture is
// drawn, it ends the voices of sources whose clips have run their length and follows volume
// changes (the master volume too).
// Audio clips load through Resources (".wav" under assets/Resources).
class AudioSystem final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 800;

    // `silent` forces the silent backend; otherwise headless engines are silent and windowed ones
    // try the sound device.
    explicit AudioSystem(Engine& engine, bool silent = false);
    ~AudioSystem() override;
    // The engine's audio system, added at kSystemOrder when it has none yet.
    static AudioSystem& Install(Engine& engine, bool silent = false);
    // The engine's audio system; null when it has none.
    static AudioSystem* Find(const Engine& engine);
    // Registers the audio clip loader with Resources (done by the constructor; safe to repeat).
    static void RegisterLoaders();

    AudioBackend& Backend() { return *backend; }
    bool IsSilent() const { return backend->IsSilent(); }

    // A source that started playing; the system follows it until it ends.
    void Track(AudioSource& source);
    std::size_t TrackedCount() const { return tracked.size(); }

    void Render() override;

private:
    Engine* engine;
    std::unique_ptr<AudioBackend> backend;
    std::vector<Ref<AudioSource>> tracked;
};

} // namespace vexa
