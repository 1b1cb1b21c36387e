#pragma once

#include "platform/data/AssetError.h"

#include <string>
#include <vector>

namespace vexa {

class Canvas;

// What a designer sees when an authored level file is broken: a panel over the whole screen that
// names the file and the JSON path of every error, instead of a level played in its place.
class LevelErrorNotice {
public:
    LevelErrorNotice() = delete;

    // The notice's text: the level, then one line per error.
    static std::string Describe(const std::string& levelName, const std::vector<AssetError>& errors);
    // Puts the notice on top of everything on `canvas`.
    static void Show(Canvas& canvas, const std::string& text);
};

} // namespace vexa
