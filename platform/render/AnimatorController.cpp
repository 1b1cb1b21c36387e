#include "platform/render/AnimatorController.h"

namespace vexa {

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) return -1;
    const int named = defaultState.empty() ? -1 : FindState(defaultState);
    return named >= 0 ? named : 0;
}

} // namespace vexa
