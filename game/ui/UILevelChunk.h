#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>

namespace vexa {

class Image;
class Text;

// One chapter page of the level selection: its title, its style's background and one button per
// level, copied from the button template the page holds.
class UILevelChunk : public Behaviour {
public:
    Ref<Image> bg;
    Ref<Text> title;

    // Buttons for levels startIndex + 1 to startIndex + length in the state their digits in
    // `results` give them (GlobalManager::ReadLevelResults), arranged in their grid at once; the
    // template goes away.
    void Init(int startIndex, int length, const std::string& results);
};

} // namespace vexa
