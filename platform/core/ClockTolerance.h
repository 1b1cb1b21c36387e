#pragma once

namespace vexa {

// The game clock adds up frame times in floating point, and the waits and tweens measured on it
// come in 32-bit floats, so after exactly the time asked for the clock can read a hair short of
// the deadline (sixty steps of 1/60 s make 0.99999999999999989 s). A deadline this close counts
// as reached. A tenth of a millisecond covers a float's rounding of any wait up to about half an
// hour and is far below a frame's length, so nothing ends a frame early because of it.
inline constexpr double kClockTolerance = 1e-4;

} // namespace vexa
