/*
 * Turns an object's kind into its name and registers the kinds and the base component's fields.
 * The kinds are spelled out twice, in the switch and in the registration, so a new one has to be
 * added to both.
 */
#include "game/objects/LevelObject.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

std::string_view ObjTypeName(ObjType type) {
    switch (type) {
    case ObjType::DynamicSphere: return "DynamicSphere";
    case ObjType::DynamicBox: return "DynamicBox";
    case ObjType::Bomb: return "Bomb";
    case ObjType::ElectricBall: return "ElectricBall";
    case ObjType::Saw: return "Saw";
    case ObjType::Character: return "Character";
    case ObjType::Teleport: return "Teleport";
    case ObjType::Enemy: return "Enemy";
    case ObjType::EnemyShield: return "EnemyShield";
    }
    // Reached by a number cast to ObjType that matches no kind.
    return {};
}

VEXA_REGISTER_ENUM(ObjType, DynamicSphere, DynamicBox, Bomb, ElectricBall, Saw, Character, Teleport, Enemy,
                   EnemyShield);

VEXA_REGISTER_COMPONENT(LevelObject, VEXA_FIELD(objType), VEXA_FIELD(derivedObject), VEXA_FIELD(connectedObject));

} // namespace vexa
