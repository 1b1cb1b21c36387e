#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace vexa {

// Settings at the root of every level template: the pause between enemy turns and the stars bar's
// thresholds.
class Level final : public Behaviour {
public:
    float delayMin = 0; // seconds; bounds of the pause after a turn of a single-shot enemy
    float delayMax = 0;
    // [0]: the most enemy shots that still keep the third star; [1]: the most that keep the second,
    // also the full length of the stars bar.
    // Level files give each mark in 0..kMaxStarsMark.
    std::vector<int> starsMarks;
    // The look of a physics level: the style folder LevelStyle<styleId> (0..4); -1 takes the
    // chapter's (chapter number modulo 5).
    int styleId = -1;
    static constexpr int kMaxStarsMark = 100000;
};

} // namespace vexa
