#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string_view>

namespace vexa {

// The kinds of typed level objects. A kind's name is also the resource path of the template that
// replaces a placeholder of that kind when a level is built.
enum class ObjType {
    DynamicSphere = 0,
    DynamicBox = 1,
    Bomb = 2,
    ElectricBall = 3,
    Saw = 4,
    Character = 5,
    Teleport = 6,
    Enemy = 7,
    EnemyShield = 8,
};

// "DynamicSphere", "Bomb", ...; empty for a value outside the enumeration.
std::string_view ObjTypeName(ObjType type);

// Base of the typed objects of a level. On a placeholder, `derivedObject` is what the level builder
// put in its place and `connectedObject` the object whose joint must reach that replacement.
class LevelObject : public Behaviour {
public:
    ObjType objType = ObjType::DynamicSphere;
    Ref<LevelObject> derivedObject;
    Ref<LevelObject> connectedObject;
};

} // namespace vexa
