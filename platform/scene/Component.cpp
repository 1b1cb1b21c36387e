/*
 * Ties a component to its object, scene and engine: enabling goes through the scene, and routines
 * go to the engine's scheduler with the component's address as owner. Most calls depend on
 * `ownerObject`, which is null until the component is attached.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

Component::Component() = default;

// Owner, type, handle and lifecycle state keep their defaults, so the copy starts unattached and
// not awoken.
Component::Component(const Component& other) : enabledFlag(other.enabledFlag) {}

Component::~Component() { Handles::Release(componentHandle); }

Transform& Component::GetTransform() const { return ownerObject->GetTransform(); }

Engine& Component::GetEngine() const { return ownerObject->GetScene().GetEngine(); }

void Component::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    // Comes before the early return, so templates report the change too.
    if (ownerObject) ownerObject->StructureChanged();
    if (!ownerObject || lifecycle.destroyed || ownerObject->IsTemplate()) return;
    Scene& scene = ownerObject->GetScene();
    if (value) {
        // Under an inactive object only the flag changes.
        if (ownerObject->IsActiveInHierarchy()) scene.Enable(*this);
    } else {
        scene.Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabledFlag && ownerObject && ownerObject->IsActiveInHierarchy() && !lifecycle.destroyed;
}

RoutineId Component::StartRoutine(std::string_view name, Routine routine) {
    // The enabled flag is not tested, so a disabled component on an active object can start
    // routines. On refusal the unstarted frame is destroyed with the `routine` parameter, none of
    // its body having run.
    if (!ownerObject || lifecycle.destroyed || !ownerObject->IsActiveInHierarchy()) {
        Log::Debug("routine \"" + std::string(name) + "\" not started: its ownerObject \"" +
                   (ownerObject ? ownerObject->Name() : std::string("?")) + "\" is inactive or destroyed");
        return {};
    }
    return GetEngine().Routines().Start(this, name, std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    if (ownerObject) GetEngine().Routines().Stop(this, name);
}

void Component::StopAllRoutines() {
    if (ownerObject) GetEngine().Routines().StopAll(this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    // A routine told to stop while executing no longer counts.
    return ownerObject && GetEngine().Routines().RunningCount(this, name) > 0;
}

} // namespace vexa
