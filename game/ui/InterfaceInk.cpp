#include "game/ui/InterfaceInk.h"

#include "game/ui/UIInk.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void InterfaceInk::OnEnable() { Ink(light); }

// The level going (the next one, or a reload that takes the whole scene, when no caption is
// left to find) gives the captions their authored ink back.
void InterfaceInk::OnDestroy() { Ink(false); }

void InterfaceInk::Ink(bool lightLetters) const {
    // Switched-off panels too: the start panel is often hidden while a level is placed.
    for (UIInk* caption : Object().GetScene().FindAll<UIInk>(true)) caption->Lighten(lightLetters);
}

VEXA_REGISTER_COMPONENT(InterfaceInk, VEXA_FIELD(light));

} // namespace vexa
