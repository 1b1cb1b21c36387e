/*
 * Supplies the table of SDL_mixer functions that the sound backend calls. In Emscripten builds it
 * holds the linked functions; elsewhere the first Get opens the shared library and binds the
 * functions by name, and later calls return that same outcome, failure included.
 */
#include "platform/audio/MixerLibrary.h"

#include "platform/core/SharedLibrary.h"

#include <string>

namespace vexa {

const MixerLibrary* MixerLibrary::Get(const char** why) {
#ifdef __EMSCRIPTEN__
    static const MixerLibrary linked{&Mix_OpenAudio,        &Mix_CloseAudio,    &Mix_QuerySpec,
                                     &Mix_AllocateChannels, &Mix_QuickLoad_RAW, &Mix_FreeChunk,
                                     &Mix_PlayChannelTimed, &Mix_HaltChannel,   &Mix_Volume};
    if (why) *why = "";
    return &linked;
#else
    struct Loaded {
        SharedLibrary library{"libSDL2_mixer-2.0.so.0"};
        MixerLibrary api;
        // Members are initialised in declaration order, so library and api must stay above ok.
        // Binding stops at the first Bind that returns false.
        bool ok = library.Bind(api.OpenAudio, "Mix_OpenAudio") && library.Bind(api.CloseAudio, "Mix_CloseAudio") &&
                  library.Bind(api.QuerySpec, "Mix_QuerySpec") &&
                  library.Bind(api.AllocateChannels, "Mix_AllocateChannels") &&
                  library.Bind(api.QuickLoad_RAW, "Mix_QuickLoad_RAW") &&
                  library.Bind(api.FreeChunk, "Mix_FreeChunk") &&
                  library.Bind(api.PlayChannelTimed, "Mix_PlayChannelTimed") &&
                  library.Bind(api.HaltChannel, "Mix_HaltChannel") && library.Bind(api.Volume, "Mix_Volume");
    };
    static const Loaded loaded;
    if (why) *why = loaded.library.Error().c_str();
    return loaded.ok ? &loaded.api : nullptr;
#endif
}

} // namespace vexa
