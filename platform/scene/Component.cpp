#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

Component::Component() = default;

Component::Component(const Component& other) : enabled(other.enabled) {}

Component::~Component() { Handles::Release(handle); }

Transform& Component::GetTransform() const { return object->GetTransform(); }

Engine& Component::GetEngine() const { return object->GetScene().GetEngine(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!object || state.destroyed || object->IsTemplate()) return;
    Scene& scene = object->GetScene();
    if (value) {
        if (object->IsActiveInHierarchy()) scene.Enable(*this);
    } else {
        scene.Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && object && object->IsActiveInHierarchy() && !state.destroyed;
}

RoutineId Component::StartRoutine(std::string_view name, Routine routine) {
    if (!object || state.destroyed || !object->IsActiveInHierarchy()) {
        Log::Debug("routine \"" + std::string(name) + "\" not started: its object \"" +
                   (object ? object->Name() : std::string("?")) + "\" is inactive or destroyed");
        return {};
    }
    return GetEngine().Routines().Start(this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    if (object) GetEngine().Routines().Stop(this, name);
}

void Component::StopAllRoutines() {
    if (object) GetEngine().Routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return object && GetEngine().Routines().RunningCount(this, name) > 0;
}

} // namespace vexa
