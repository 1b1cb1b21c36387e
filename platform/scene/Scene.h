#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class Engine;

// The objects of the running game, their lifecycle and the per-frame passes over their
// components. Also holds templates: object trees kept outside the play, copied by Instantiate.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return *engine; }

    // A new empty object at the root (or under `parent`), active.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A new empty template root (inactive in play, never updated); fill it, then Instantiate it.
    SceneObject* CreateTemplate(std::string name);
    // Copies `source` and everything below it (components included) under `parent`, redirecting
    // references that point inside the copied tree to the copies. Runs "when created" and "when
    // enabled" of the new active components before it returns.
    SceneObject* Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& source, Vector3 position, Quaternion rotation,
                             SceneObject* parent = nullptr);

    // Marks the object and its children for destruction at the end of the frame; they read as
    // gone to lookups at once and their routines end now.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its children) across scene loads.
    void KeepAcrossLoads(SceneObject* object);
    bool IsKeptAcrossLoads(const SceneObject* object) const;

    // Lookups skip destroyed objects and templates.
    const std::vector<SceneObject*>& Roots() const { return roots; }
    // The first object at a slash-separated path from the roots, active or not.
    SceneObject* FindByPath(std::string_view path) const;
    SceneObject* FindByName(std::string_view name) const;
    template <typename T>
    T* FindFirst(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    // The same into `out` (cleared first), whose storage a caller can reuse every frame.
    template <typename T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const;
    // What FindAll finds (active, not destroyed), from a list of the T components kept as they are
    // attached instead of a walk over the scene: the cost follows the number of T, not the size of
    // the scene. The order is that of attaching, not the scene's. The first call starts the list.
    template <typename T>
    void FindAllListed(std::vector<T*>& out);
    std::size_t ObjectCount() const { return liveObjects; }
    // Changes whenever objects change places in the hierarchy (a new parent, a new sibling index),
    // not when objects come (they go last among their siblings) or go: lists kept in hierarchy
    // order need sorting again only when it changes.
    std::uint64_t HierarchyVersion() const { return hierarchyVersion; }

    // Frame-loop passes (the engine calls them in order).
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    // Destroys everything but the kept objects (and templates, which belong to the resource store).
    void Clear();
    // Destroys everything, templates included, at once (engine shutdown).
    void DestroyAll();

private:
    // Hierarchy and lifecycle bookkeeping, told by the objects, their transforms and components.
    friend class SceneObject;
    friend class Transform;
    friend class Component;
    void OnAttached(Component& component);
    void Unlink(SceneObject& object);
    void AddRoot(SceneObject& object);
    void Awaken(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void Reordered() { ++hierarchyVersion; }

    SceneObject* NewObject(std::string name, SceneObject* parent, bool asTemplate);
    SceneObject* CloneTree(const SceneObject& source, SceneObject* parent,
                           std::vector<std::pair<ObjectId, ObjectId>>& map);
    // Copies the tree and redirects references into it; no lifecycle calls yet.
    SceneObject* CopyTree(const SceneObject& source, SceneObject* parent);
    void RunCreateLifecycle(SceneObject& object);
    void MarkDestroyed(SceneObject& object);
    void MarkDestroyed(Component& component);
    template <typename Hook>
    void RunPass(std::vector<Component*>& list, bool Component::*wants, std::uint8_t bit, Hook hook);
    void ForgetDestroyedComponents();
    // The components of one type (and its subtypes) outside templates, in order of attaching.
    struct Roster {
        std::size_t typeIndex;
        bool (*isKind)(Component*);
        std::vector<Component*> members;
    };
    Roster& RosterOf(std::size_t typeIndex, bool (*isKind)(Component*));

    Engine* engine;
    std::vector<std::unique_ptr<SceneObject>> objects; // every object, in creation order
    std::vector<SceneObject*> roots;                   // scene roots, templates excluded
    std::vector<Component*> components;                // every live component, creation order
    // The same, less those that have shown they have no hook for that pass: the passes then skip
    // the many components (colliders, renderers, transforms of a ragdoll) that never take part.
    std::vector<Component*> fixedUpdaters;
    std::vector<Component*> updaters;
    std::vector<Component*> lateUpdaters;
    std::vector<Component*> pendingStart;
    std::vector<Component*> startScratch;
    // Counts the events that can make a waiting component ready to start (awoken, or enabled while
    // active); the start pass has nothing to do while it equals the count its last full pass saw.
    std::uint64_t startEvents = 1;
    std::uint64_t startEventsSeen = 0;
    std::vector<SceneObject*> pendingDestroy;
    std::vector<Component*> pendingComponentDestroy;
    std::vector<ObjectId> kept;
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    // Storage of FlushDestroyed's working lists, kept so that a frame that destroys something
    // need not allocate them again.
    struct Spares {
        std::vector<SceneObject*> tree, objects;
        std::vector<Component*> components;
        std::vector<std::unique_ptr<SceneObject>> graveyard;
        std::vector<std::unique_ptr<Component>> componentGraveyard;
    } spares;
    std::vector<Roster> rosters;
    std::size_t liveObjects = 0;
    std::uint64_t hierarchyVersion = 0;
    int suppressLifecycle = 0; // > 0 while a tree is being copied
    bool componentsDirty = false;
};

template <typename T>
T* Scene::FindFirst(bool includeInactive) const {
    for (SceneObject* root : roots) {
        if (root->IsDestroyed()) continue;
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Scene::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    FindAll(out, includeInactive);
    return out;
}

template <typename T>
void Scene::FindAll(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    for (SceneObject* root : roots) {
        if (!root->IsDestroyed()) root->GetComponentsInChildren(out, includeInactive);
    }
}

template <typename T>
void Scene::FindAllListed(std::vector<T*>& out) {
    static const std::size_t typeIndex = TypeOf<T>().index;
    Roster& roster = RosterOf(typeIndex, [](Component* c) { return ComponentAs<T>(c) != nullptr; });
    out.clear();
    for (Component* c : roster.members) {
        const SceneObject& owner = c->Object();
        if (c->LifecycleState().destroyed || owner.IsDestroyed() || !owner.IsActiveInHierarchy()) continue;
        out.push_back(static_cast<T*>(c));
    }
}

} // namespace vexa
