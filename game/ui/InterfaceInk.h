#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// On a level's look (a walking level's look, a physics level's backdrop): while the look is in
// the scene, the captions written straight over the level (UIInk) wear light letters if `light`,
// for the dark looks, and their authored dark letters otherwise.
class InterfaceInk final : public Component {
public:
    bool light = false;

    void OnEnable() override;
    void OnDestroy() override;

private:
    void Ink(bool lightLetters) const;
};

} // namespace vexa
