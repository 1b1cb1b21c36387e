#pragma once

#include "platform/core/Math.h"

#include <optional>
#include <string_view>

namespace vexa {

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case; alpha 1 when left out) as a colour; empty
// for any other text, so "#fff", "#-1-1-1" and "#12345g" are all refused.
std::optional<Color> ParseHexColor(std::string_view text);

} // namespace vexa
