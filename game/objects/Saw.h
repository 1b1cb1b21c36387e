#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// A spinning blade: it starts turning clockwise and physics alone drives it afterwards. A person
// it touches dies.
class Saw final : public LevelObject {
public:
    static constexpr float kAngularVelocity = -200.0f; // degrees per second, clockwise

    Saw() { objType = ObjType::Saw; }
    void Awake() override { objType = ObjType::Saw; }
    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

} // namespace vexa
