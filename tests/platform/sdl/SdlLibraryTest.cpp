#include "platform/sdl/SdlLibrary.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// Asking whether anything runs, or quitting what never ran, does not open SDL; the first real call
// does, and from then on every call reaches the library.
TEST(SdlLibraryTest, OpensAtTheFirstCallThatNeedsIt) {
    if (!sdl::IsOpen()) {
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        EXPECT_STREQ(SDL_GetError(), "");
        EXPECT_FALSE(sdl::IsOpen());
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_TRUE(sdl::IsOpen());
    EXPECT_EQ(sdl::OpenError(), "");
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    EXPECT_GT(SDL_GetPerformanceFrequency(), 1u);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
}

} // namespace
} // namespace vexa::test
