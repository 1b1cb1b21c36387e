#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Text;

// The start panel's coin display, refreshed every time the panel comes up.
class UIStartPanel : public Behaviour {
public:
    Ref<Text> coinsText;

    void OnEnable() override;
};

} // namespace vexa
