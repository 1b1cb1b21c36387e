#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// A loose body of a built level whose mass follows its size: a box is taken as a unit square
// scaled by the object, a ball as its circle. A ball wins when both colliders are present.
class Dynamic final : public LevelObject {
public:
    static constexpr float kMassPerArea = 50.0f; // kg per square metre

    void Awake() override { ApplyMassAndKind(); }
    void Start() override { ApplyMassAndKind(); }

private:
    void ApplyMassAndKind();
};

} // namespace vexa
