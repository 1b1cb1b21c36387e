#pragma once

#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vexa {

class AudioClip;
class AudioSource;

// Plays short sound effects by name on the progress store's object, which lives for the whole run.
// Each sound gets a free audio source of that object; a new source is added only when all are busy,
// so there are never more sources than the most sounds heard at once.
class SfxModule final : public Behaviour {
public:
    // Sound name -> clip; filled when the module is created. A clip that was not found leaves an
    // empty entry.
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> sfxList;

    // Loads the clips.
    void Awake() override;

    // Plays on the first source that is not playing (adding one when there is none) and returns it;
    // nullptr when no sound has that name.
    AudioSource* PlaySound(std::string_view clipName);
    // Plays on `aSource` from the start, cutting off what it played, and returns it; nullptr when no
    // sound has that name (then nothing changes).
    AudioSource* PlaySound(std::string_view clipName, AudioSource* aSource);
};

} // namespace vexa
