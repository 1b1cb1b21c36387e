#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Image;
class Text;

// One chapter page of the level selection: its title, its style's background and one button per
// level, copied from the button template the page holds.
class UILevelChunk : public Behaviour {
public:
    Ref<Image> bg;
    Ref<Text> title;

    // Buttons for levels startIndex + 1 to startIndex + length; the template goes away.
    void Init(int startIndex, int length);
};

} // namespace vexa
