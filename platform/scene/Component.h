#pragma once

#include "platform/core/Id.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineScheduler.h"

#include <cstdint>
#include <string_view>

// In the body of a component whose file fields (see VEXA_REGISTER_COMPONENT) are private: lets its
// registration read them.
#define VEXA_REGISTRATION_FRIEND(T) friend bool VexaRegisterFields(T*)

namespace vexa {

class SceneObject;
class Transform;
class Engine;
struct ComponentType;
struct Collision;
struct Collision2D;
class Collider;
class Collider2D;
class RenderTexture;

// A part of a scene object. The engine calls the hooks a component overrides at the moments of
// the frame loop (see Engine); every hook has an empty default. A component belongs to one object
// for its whole life; the object owns it.
class Component {
public:
    Component();
    // A copy (instantiating a template) takes the fields, not the identity.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    // Lifecycle hooks, in the order the engine calls them.
    virtual void Awake() {}    // when created (during Instantiate/AddComponent, if active)
    virtual void OnEnable() {} // when enabled (also right after Awake)
    virtual void Start() {}    // before the first physics step or frame update
    virtual void FixedUpdate() { wantsFixedUpdate = false; }
    virtual void Update() { wantsUpdate = false; }
    virtual void LateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Callbacks from the engine's systems.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    // A camera's finished image: draw `source` into `destination` (a full-screen pass).
    // The renderer copies the image itself for components that do not override this.
    virtual void OnRenderImage(RenderTexture& /*source*/, RenderTexture& /*destination*/) { wantsRenderImage = false; }
    virtual void OnParticleSystemStopped() {}

    SceneObject& Object() const { return *ownerObject; }
    Transform& GetTransform() const;
    ObjectId Id() const { return componentHandle; }
    const ComponentType& Type() const { return *componentType; }
    Engine& GetEngine() const;

    bool IsEnabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Finding components, relative to this component's object.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Routines owned by this component.
    RoutineId StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Engine bookkeeping; the scene sets these.
    struct State {
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false; // OnEnable ran without an OnDisable since
        bool destroyed = false;
    };
    const State& LifecycleState() const { return lifecycle; }

    bool WantsRenderImage() const { return wantsRenderImage; }

    // The per-frame hooks, as bits of ComponentType::lacksHooks.
    enum Hook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

protected:
    // Cleared by the empty default hooks, so the frame loop skips components that do not use them.
    bool wantsFixedUpdate = true;
    bool wantsUpdate = true;
    bool wantsLateUpdate = true;
    bool wantsRenderImage = true;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* ownerObject = nullptr;
    const ComponentType* componentType = nullptr;
    ObjectId componentHandle{};
    bool enabledFlag = true;
    State lifecycle;
};

// The usual base of game components (named for readability in game code).
class Behaviour : public Component {};

} // namespace vexa
