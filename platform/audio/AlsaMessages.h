#pragma once

namespace vexa {

// The ALSA library prints its own errors straight to the terminal: a machine without a sound card
// shows eight lines of them before the game's one line saying there is no sound device. This
// sends them to the developer log at debug level instead. It changes nothing on a machine without
// the ALSA library.
class AlsaMessages {
public:
    // Call before SDL opens its audio; later calls do nothing.
    static void ToDebugLog();
};

} // namespace vexa
