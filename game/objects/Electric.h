#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

// An electrified ball of a built level; a person it touches dies.
// Its kind is always ObjType::ElectricBall, whatever the scene data wrote.
class Electric final : public LevelObject {
public:
    Electric() { objType = ObjType::ElectricBall; }

    void Awake() override { objType = ObjType::ElectricBall; }
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

} // namespace vexa
