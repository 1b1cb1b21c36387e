#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

class Text;

// One level button of a chapter page: the level's number within its chapter and its state from
// the results digit (locked, available, or completed with one to three stars).
class UIButtonLevel : public Behaviour {
public:
    Color colorComplete{0.2f, 0.78f, 0.44f, 1};
    Color colorAvailable{0.23f, 0.65f, 0.94f, 1};
    Color colorLocked{0.17f, 0.23f, 0.37f, 1};
    Ref<Text> levelText;
    std::vector<Ref<SceneObject>> stars; // entry k: completed with k + 1 stars
    Ref<SceneObject> lockIcon;

    // `score` is the level's results digit: 1 to 3 completed, 9 available, anything else locked.
    void Init(int levelIndex, int score);
};

} // namespace vexa
