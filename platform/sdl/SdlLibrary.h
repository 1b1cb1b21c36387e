#pragma once

#include <string>

namespace vexa::sdl {

// SDL is opened the first time game code calls one of its functions (the program does not link
// it), so that a run with no window, no sound and no controllers never loads it. A machine without
// SDL then fails those calls as SDL itself fails them (-1, null, false), with the reason in
// SDL_GetError().

// Whether SDL has been opened so far.
bool IsOpen();
// Why SDL could not be opened or a function of it was missing ("" when all went well).
const std::string& OpenError();

} // namespace vexa::sdl
