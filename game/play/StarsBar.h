#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>
#include <vector>

namespace vexa {

class Level;
class RectTransform;
class Text;

// The in-level progress bar: it shrinks with every count against the level's stars marks and hides
// the third, then the second star as the marks are passed. The level controller reads the stars
// shown at the win.
class StarsBar final : public Behaviour {
public:
    Ref<RectTransform> bar; // the fill; its horizontal anchor maximum is the fill fraction 0..1
    Ref<Text> text;
    std::vector<Ref<RectTransform>> marks; // [0] marks the third-star threshold
    std::vector<Ref<SceneObject>> stars;   // first, second, third star

    static constexpr float kProgressSeconds = 1.0f;

    // Takes the level's marks and places the third-star mark on the bar.
    void InitLevel(Level* lvl);
    // Shows the bar for `bodyCounter` counts so far (shots at the player, in a level).
    void UpdateProgress(int bodyCounter);
    void SetText(std::string txt);

private:
    // The thresholds in use; false (and a log line) before InitLevel or with marks missing.
    bool Marks(int& m0, int& m1) const;

    Ref<Level> level;
};

} // namespace vexa
