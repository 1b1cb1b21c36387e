#pragma once

#include <SDL_mixer.h>

namespace vexa {

// The SDL_mixer functions the sound backend calls. On the desktop the library is opened the first
// time sound is opened, so a headless run (which never opens sound) does not load it and its long
// list of decoders; the browser build links it and points at its functions directly.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;

    // The functions, or null when the library or one of them cannot be found (`why` says which).
    static const MixerLibrary* Get(const char** why = nullptr);
};

} // namespace vexa
