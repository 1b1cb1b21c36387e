/*
 * Owns the scene's objects and takes their components from attaching through start and the update
 * passes to destruction. Attaching enters a component in the pass lists and, if its object is
 * active, wakes and enables it; RunStarts then starts it, and the passes call only started ones.
 * Destroy marks and queues; FlushDestroyed runs the OnDisable and OnDestroy callbacks and frees
 * the memory. Until then the lists still point at marked components, so a flush must not happen
 * while a pass walks them. Copying a tree holds the lifecycle back until references inside it
 * point at the copies.
 */
#include "platform/scene/Scene.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/CloneContext.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handles.h"

#include <algorithm>

namespace vexa {

Scene::Scene(Engine& owner) : engine(&owner) {
    components.reserve(1024);
    fixedUpdaters.reserve(1024);
    updaters.reserve(1024);
    lateUpdaters.reserve(1024);
    pendingStart.reserve(256);
    startScratch.reserve(256);
    // A frame's deaths (a figure's pointer and capsule, spent shots) are queued and flushed in
    // these, and each list swaps with its spare, so both halves get the room.
    constexpr std::size_t kDestroyRoom = 256;
    for (auto* list : {&pendingDestroy, &spares.objects, &spares.tree}) list->reserve(kDestroyRoom);
    pendingComponentDestroy.reserve(kDestroyRoom);
    spares.components.reserve(kDestroyRoom);
    graveyard.reserve(kDestroyRoom);
    spares.graveyard.reserve(kDestroyRoom);
    componentGraveyard.reserve(kDestroyRoom);
    spares.componentGraveyard.reserve(kDestroyRoom);
}

// Destroy reaches into the engine's routines and tweens, so those must still exist when a scene
// that holds objects is destroyed.
Scene::~Scene() { DestroyAll(); }

SceneObject* Scene::NewObject(std::string name, SceneObject* parent, bool asTemplate) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* object = owned.get();
    // The object's own position in `objects`, taken before the push: with 7 objects stored, the
    // new one gets 7. FlushDestroyed relies on it to remove an object without searching.
    object->storageIndex = objects.size();
    objects.push_back(std::move(owned));
    ++liveObjects;
    // Being a template is inherited, so an object created below a template is one too, whatever
    // the caller asked for.
    object->isTemplate = asTemplate || (parent && parent->isTemplate);
    if (parent) {
        object->transform.parent = &parent->transform;
        parent->transform.children.push_back(&object->transform);
        parent->StructureChanged();
    } else if (!object->isTemplate) {
        roots.push_back(object);
    }
    // Takes only the parent's state into account, as a new object counts as active itself;
    // CloneTree sets the value again from the source's own flag.
    object->activeInHierarchy = !object->isTemplate && (!parent || parent->activeInHierarchy);
    return object;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    if (parent && !VEXA_ASSERT(!parent->destroyed, "created an object under a destroyed parent")) parent = nullptr;
    return NewObject(std::move(name), parent, false);
}

SceneObject* Scene::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, true); }

// Leaves the object in neither a parent's child list nor the roots; a caller that keeps it alive
// has to put it back in one of them. The order of the remaining siblings or roots is preserved.
void Scene::Unlink(SceneObject& object) {
    Transform& t = object.transform;
    if (t.parent) {
        auto& siblings = t.parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent->object->StructureChanged();
        t.parent = nullptr;
        // Without a parent the world pose follows from the local one alone, so what was derived
        // through the old parent no longer holds.
        t.WorldChanged();
    } else {
        roots.erase(std::remove(roots.begin(), roots.end(), &object), roots.end());
    }
}

void Scene::AddRoot(SceneObject& object) {
    if (!object.isTemplate) roots.push_back(&object);
}

void Scene::OnAttached(Component& component) {
    components.push_back(&component);
    SceneObject& object = component.Object();
    // A template's components never run (their copies do): the update passes need not visit the
    // thousands that the resource store holds.
    if (!object.isTemplate) {
        // RunPass sets these bits once a type has shown that a hook is the empty default, so later
        // components of that type stay out of the list from the start.
        const std::uint8_t lacks = component.Type().lacksHooks;
        if (!(lacks & Component::kFixedUpdateHook)) fixedUpdaters.push_back(&component);
        if (!(lacks & Component::kUpdateHook)) updaters.push_back(&component);
        if (!(lacks & Component::kLateUpdateHook)) lateUpdaters.push_back(&component);
        for (Roster& roster : rosters) {
            if (roster.isKind(&component)) roster.members.push_back(&component);
        }
    }
    // During a copy the component is registered in the lists above but not woken;
    // RunCreateLifecycle does that once the whole tree stands.
    if (suppressLifecycle > 0) return;
    if (object.isTemplate || !object.activeInHierarchy) return;
    Awaken(component);
    if (component.IsEnabled()) Enable(component);
}

void Scene::Awaken(Component& component) {
    if (component.lifecycle.awoken || component.lifecycle.destroyed) return;
    // The flag and the queue entry come before the call: Awake cannot be entered twice, and
    // components that Awake itself attaches line up for their start behind this one.
    component.lifecycle.awoken = true;
    pendingStart.push_back(&component);
    ++startEvents;
    component.Awake();
}

void Scene::Enable(Component& component) {
    // Counted ahead of the checks, so even a call that changes nothing here makes the next
    // RunStarts look at the waiting components again.
    ++startEvents;
    if (component.lifecycle.enabledCalled || component.lifecycle.destroyed || !component.lifecycle.awoken) return;
    component.lifecycle.enabledCalled = true;
    component.OnEnable();
}

// Does nothing unless OnEnable was called and not yet undone, which keeps the two callbacks
// paired. FlushDestroyed can therefore call it on components that were never enabled.
void Scene::Disable(Component& component) {
    if (!component.lifecycle.enabledCalled) return;
    component.lifecycle.enabledCalled = false;
    component.OnDisable();
}

void Scene::RunCreateLifecycle(SceneObject& object) {
    if (!object.activeInHierarchy || object.destroyed) return;
    // Awake and OnEnable may attach components or add children, so both loops go by index and read
    // the size afresh. A component attached meanwhile has usually been woken by OnAttached
    // already, and the lifecycle flags turn the second call into nothing.
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        Component& c = *object.components[i];
        Awaken(c);
        // The object's state is read again for each component, because an earlier callback may
        // have switched the object off.
        if (c.IsEnabled() && object.activeInHierarchy) Enable(c);
    }
    for (std::size_t i = 0; i < object.transform.children.size(); ++i) {
        RunCreateLifecycle(object.transform.children[i]->Object());
    }
}

SceneObject* Scene::CloneTree(const SceneObject& source, SceneObject* parent,
                              std::vector<std::pair<ObjectId, ObjectId>>& map) {
    SceneObject* copy = NewObject(source.name, parent, false);
    // Old and new handles are paired for objects here and for components below, since a reference
    // can point at either.
    map.emplace_back(source.handle, copy->handle);
    copy->layer = source.layer;
    copy->activeSelf = source.activeSelf;
    // An active source under an inactive parent gives a copy with activeSelf true but
    // activeInHierarchy false, and the same holds for everything cloned below it.
    copy->activeInHierarchy = source.activeSelf && (!parent || parent->activeInHierarchy);
    copy->transform.localPosition = source.transform.localPosition;
    copy->transform.localRotation = source.transform.localRotation;
    copy->transform.localScale = source.transform.localScale;
    for (const auto& component : source.components) {
        if (component->lifecycle.destroyed) continue;
        const ComponentType& type = component->Type();
        // A type without a clone function costs the copy that one component; the rest of the tree
        // is still copied.
        if (!type.clone) {
            Log::Error("cannot copy a component of type " + type.name + " on \"" + source.name + "\"");
            continue;
        }
        Component* c = copy->Attach(type.clone(*component), type);
        map.emplace_back(component->componentHandle, c->componentHandle);
    }
    for (const Transform* child : source.transform.children) {
        if (!child->object->destroyed) CloneTree(*child->object, copy, map);
    }
    return copy;
}

SceneObject* Scene::CopyTree(const SceneObject& source, SceneObject* parent) {
    std::vector<std::pair<ObjectId, ObjectId>> map;
    std::vector<RefBase*> copiedRefs;
    SceneObject* copy;
    {
        // The context covers only the cloning, so just the references copied with the tree are
        // collected, not those that callbacks copy later.
        CloneContext context(copiedRefs);
        // A counter rather than a flag. It keeps Awake and OnEnable from running while references
        // still point into the source tree.
        ++suppressLifecycle;
        copy = CloneTree(source, parent, map);
        --suppressLifecycle;
    }
    // Point references into the source tree at the copies.
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
    for (RefBase* ref : copiedRefs) {
        const ObjectId target = ref->HandleId();
        auto it = std::lower_bound(map.begin(), map.end(), target,
                                   [](const auto& entry, ObjectId id) { return entry.first.index < id.index; });
        // The search goes by index alone and stops at the first one that is not smaller, so the
        // whole id is compared before redirecting. With sources 5 and 8 in the map, a reference to
        // 6 lands on the entry for 8, fails the test and keeps pointing outside the tree.
        if (it != map.end() && it->first == target) ref->SetHandleId(it->second);
    }
    return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& source, SceneObject* parent) {
    if (!VEXA_ASSERT(!source.destroyed, "instantiated a destroyed object")) return nullptr;
    // A destroyed parent or one inside a template is dropped, and the copy becomes a scene root
    // instead. Under a template it would turn into a template itself and not run.
    if (parent && (parent->destroyed || parent->isTemplate)) parent = nullptr;
    SceneObject* copy = CopyTree(source, parent);
    RunCreateLifecycle(*copy);
    return copy;
}

SceneObject* Scene::Instantiate(const SceneObject& source, Vector3 position, Quaternion rotation, SceneObject* parent) {
    if (!VEXA_ASSERT(!source.destroyed, "instantiated a destroyed object")) return nullptr;
    if (parent && (parent->destroyed || parent->isTemplate)) parent = nullptr;
    SceneObject* copy = CopyTree(source, parent);
    // The pose is set before "when created" runs, so the new components see where they are.
    copy->transform.SetPosition(position);
    copy->transform.SetRotation(rotation);
    RunCreateLifecycle(*copy);
    return copy;
}

// Only marks: references read as empty and routines stop at once, while the component stays in its
// object and in the lists until the flush. The early return makes repeated calls harmless.
void Scene::MarkDestroyed(Component& component) {
    if (component.lifecycle.destroyed) return;
    component.lifecycle.destroyed = true;
    if (component.ownerObject) component.ownerObject->StructureChanged();
    Handles::Retire(component.componentHandle);
    engine->Routines().StopAll(&component);
    componentsDirty = true;
}

void Scene::MarkDestroyed(SceneObject& object) {
    if (object.destroyed) return;
    object.destroyed = true;
    object.StructureChanged();
    Handles::Retire(object.handle);
    engine->GetTweens().CancelBoundTo(object.handle);
    for (auto& c : object.components) MarkDestroyed(*c);
    // A child destroyed earlier returns at once here. It then has its own entry in pendingDestroy,
    // which the flush sorts out.
    for (Transform* child : object.transform.children) MarkDestroyed(*child->object);
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed) return;
    // Callbacks must still see the object as it was: OnDisable/OnDestroy run at the end of the frame.
    const bool wasActive = object->activeInHierarchy;
    MarkDestroyed(*object);
    object->activeInHierarchy = wasActive;
    // Only the top object is queued; the flush collects its descendants from the hierarchy.
    pendingDestroy.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->lifecycle.destroyed) return;
    MarkDestroyed(*component);
    pendingComponentDestroy.push_back(component);
}

// Keeping works on whole trees: for an object further down, its root is the one noted. A handle is
// stored instead of a pointer, so Clear can tell when the object has gone.
void Scene::KeepAcrossLoads(SceneObject* object) {
    if (!object || object->destroyed) return;
    SceneObject* root = &object->transform.Root().Object();
    if (!IsKeptAcrossLoads(root)) kept.push_back(root->handle);
}

bool Scene::IsKeptAcrossLoads(const SceneObject* object) const {
    return object && std::find(kept.begin(), kept.end(), object->handle) != kept.end();
}

// Splits off the first name and leaves the rest to the root's transform: "a/b/c" looks for a root
// "a" and then for "b/c" below it. When several roots share the name, each is tried until one has
// the rest of the path.
SceneObject* Scene::FindByPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (SceneObject* root : roots) {
        if (root->destroyed || root->name != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* found = root->transform.Find(path.substr(slash + 1))) return &found->Object();
    }
    return nullptr;
}

namespace {
// Depth first, with an object tested before its children, so a match deep under an early root wins
// over a later root. A destroyed object hides its whole subtree.
SceneObject* FindNamed(SceneObject& object, std::string_view name) {
    if (object.IsDestroyed()) return nullptr;
    if (object.Name() == name) return &object;
    for (Transform* child : object.GetTransform().Children()) {
        if (SceneObject* found = FindNamed(child->Object(), name)) return found;
    }
    return nullptr;
}
} // namespace

SceneObject* Scene::FindByName(std::string_view name) const {
    for (SceneObject* root : roots) {
        if (SceneObject* found = FindNamed(*root, name)) return found;
    }
    return nullptr;
}

void Scene::RunStarts() {
    // Everything still waiting was inactive or disabled at the end of the last pass, and nothing has
    // been awoken or enabled since: a pass would only put the same components back in the same order.
    if (startEvents == startEventsSeen) return;
    // Starts can create objects whose components must start before their first update too.
    bool settled = pendingStart.empty();
    // The limit ends a chain of starts that keep creating new objects. If it is reached, `settled`
    // stays false, the event count is not taken over, and the next call carries on.
    for (int round = 0; round < 64 && !pendingStart.empty(); ++round) {
        startScratch.clear();
        // The swap leaves pendingStart empty with its storage, so whatever Start queues goes into
        // the next round and not into the list being walked.
        std::swap(startScratch, pendingStart);
        for (std::size_t i = 0; i < startScratch.size(); ++i) {
            Component* c = startScratch[i];
            if (c->lifecycle.destroyed || c->lifecycle.started) continue;
            if (c->IsActiveAndEnabled()) {
                c->lifecycle.started = true;
                c->Start();
            } else {
                pendingStart.push_back(c); // starts once it is active and enabled
            }
        }
        // Stops when none of the remaining components could start. If two of three start and the
        // third is inactive, one is left, one is no more than three, and the loop ends; had a
        // Start created an active component, another round would follow.
        const bool onlyWaiting = pendingStart.size() <= startScratch.size() &&
                                 std::all_of(pendingStart.begin(), pendingStart.end(),
                                             [](Component* c) { return !c->IsActiveAndEnabled(); });
        if (onlyWaiting) {
            settled = true;
            break;
        }
        settled = pendingStart.empty();
    }
    startScratch.clear();
    if (settled) startEventsSeen = startEvents;
}

// One pass over `list` in creation order. Components added during the pass wait for the next one;
// a component whose hook turned out to be the empty default leaves the list, keeping the others'
// order.
template <typename Hook>
void Scene::RunPass(std::vector<Component*>& list, bool Component::*wants, std::uint8_t bit, Hook hook) {
    // Hooks may append to the list while it is walked, which is why entries are reached by index
    // and the end is fixed here. Nothing may be erased from it during the pass.
    const std::size_t count = list.size();
    std::size_t staying = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Another component of the same type has shown the hook is the empty default.
        if (c->Type().lacksHooks & bit) c->*wants = false;
        if (c->*wants && c->lifecycle.started && c->IsActiveAndEnabled()) {
            hook(*c);
            // The flag was true before the call, so the hook itself cleared it; noting that on the
            // type lets its other components leave the list without being called.
            if (!(c->*wants)) c->Type().lacksHooks |= bit;
        }
        // Entries that stay move down over those that left. A component that is inactive or not
        // yet started stays too, as its turn may still come.
        if (c->*wants) list[staying++] = c;
    }
    // Removes only the gap between the kept entries and those added meanwhile. With 5 entries, one
    // dropped and 2 appended, index 4 is erased and the new ones move to 4 and 5.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(staying), list.begin() + static_cast<std::ptrdiff_t>(count));
}

void Scene::RunFixedUpdate() {
    RunPass(fixedUpdaters, &Component::wantsFixedUpdate, Component::kFixedUpdateHook,
            [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunPass(updaters, &Component::wantsUpdate, Component::kUpdateHook, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    RunPass(lateUpdaters, &Component::wantsLateUpdate, Component::kLateUpdateHook,
            [](Component& c) { c.LateUpdate(); });
}

void Scene::ForgetDestroyedComponents() {
    auto destroyed = [](Component* c) { return c->lifecycle.destroyed; };
    std::erase_if(components, destroyed);
    std::erase_if(fixedUpdaters, destroyed);
    std::erase_if(updaters, destroyed);
    std::erase_if(lateUpdaters, destroyed);
    for (Roster& roster : rosters) std::erase_if(roster.members, destroyed);
}

// The first request for a type scans the existing components; from then on OnAttached adds to the
// roster. The returned reference holds only until another roster is created, since that can move
// the vector's storage.
Scene::Roster& Scene::RosterOf(std::size_t typeIndex, bool (*isKind)(Component*)) {
    for (Roster& roster : rosters) {
        if (roster.typeIndex == typeIndex) return roster;
    }
    Roster& roster = rosters.emplace_back(Roster{typeIndex, isKind, {}});
    for (Component* c : components) {
        if (!c->Object().isTemplate && !c->lifecycle.destroyed && isKind(c)) roster.members.push_back(c);
    }
    return roster;
}

namespace {
void CollectTree(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectTree(child->Object(), out);
}
} // namespace

namespace {
// A scratch list that keeps its storage from one frame to the next; a nested use (a destructor
// that flushes again) simply gets a fresh one.
template <typename T>
std::vector<T> TakeSpare(std::vector<T>& spare) {
    std::vector<T> list = std::move(spare);
    list.clear();
    return list;
}
} // namespace

void Scene::FlushDestroyed() {
    std::vector<SceneObject*> tree = TakeSpare(spares.tree);
    // Callbacks and destructors can destroy more, so the rounds go on until both queues are empty.
    while (!pendingDestroy.empty() || !pendingComponentDestroy.empty()) {
        std::vector<Component*> doomedComponents = TakeSpare(spares.components);
        std::swap(doomedComponents, pendingComponentDestroy);
        for (Component* c : doomedComponents) {
            SceneObject& owner = c->Object();
            if (owner.destroyed) continue; // goes with its object
            Disable(*c);
            // A component that was never woken gets no OnDestroy.
            if (c->lifecycle.awoken) c->OnDestroy();
            auto& list = owner.components;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                // Moved aside instead of freed, because the update lists and pendingStart still
                // point at it until they are cleaned further down.
                componentGraveyard.push_back(std::move(*it));
                list.erase(it);
                owner.StructureChanged();
            }
        }
        spares.components = std::move(doomedComponents);
        std::vector<SceneObject*> doomed = TakeSpare(spares.objects);
        std::swap(doomed, pendingDestroy);
        // A destroyed child of a destroyed parent goes with the parent's tree.
        std::erase_if(doomed,
                      [](SceneObject* o) { return o->transform.parent && o->transform.parent->object->destroyed; });
        for (SceneObject* root : doomed) {
            tree.clear();
            CollectTree(*root, tree);
            // The whole tree is disabled before the first OnDestroy runs, so an OnDestroy finds
            // the other components of its tree already disabled.
            for (SceneObject* object : tree) {
                for (auto& c : object->components) Disable(*c);
            }
            for (SceneObject* object : tree) {
                for (auto& c : object->components) {
                    if (c->lifecycle.awoken) c->OnDestroy();
                }
                object->activeInHierarchy = false;
            }
            // Only the top needs detaching from what survives; the links inside the tree go with
            // it.
            Unlink(*root);
            tree.clear();
            // Collected again because the callbacks may have added or moved children since the
            // first time.
            CollectTree(*root, tree);
            for (SceneObject* object : tree) {
                const std::size_t index = object->storageIndex;
                // Passes over an object that no longer sits in its slot, such as one already moved
                // to the graveyard.
                if (index >= objects.size() || objects[index].get() != object) continue;
                graveyard.push_back(std::move(objects[index]));
                // The last object fills the gap, so removal needs no shifting. Taking index 3 out
                // of 10 moves the object at 9 into slot 3 and updates its storageIndex; the last
                // object itself is simply popped.
                if (index + 1 != objects.size()) {
                    objects[index] = std::move(objects.back());
                    objects[index]->storageIndex = index;
                }
                objects.pop_back();
                --liveObjects;
            }
        }
        spares.objects = std::move(doomed);
        // Components of dead objects leave the update lists before anything is freed.
        ForgetDestroyedComponents();
        // This list also holds raw pointers and is not covered by ForgetDestroyedComponents.
        std::erase_if(pendingStart, [](Component* c) { return c->lifecycle.destroyed; });
        componentsDirty = false;
        // Destructors may create or destroy more: run them after the bookkeeping is consistent.
        auto deadObjects = TakeSpare(spares.graveyard);
        auto deadComponents = TakeSpare(spares.componentGraveyard);
        // Emptying the members first lets a destructor that flushes again work on lists of its
        // own.
        std::swap(deadObjects, graveyard);
        std::swap(deadComponents, componentGraveyard);
        for (auto& object : deadObjects) {
            // The objects are freed one after another, so links between them would point at freed
            // memory during the later destructors.
            object->transform.children.clear();
            object->transform.parent = nullptr;
        }
        deadObjects.clear();
        deadComponents.clear();
        spares.graveyard = std::move(deadObjects);
        spares.componentGraveyard = std::move(deadComponents);
    }
    spares.tree = std::move(tree);
    if (componentsDirty) {
        ForgetDestroyedComponents();
        componentsDirty = false;
    }
}

void Scene::Clear() {
    // A copy, so that changes to the roots do not disturb the loop. Templates are not among the
    // roots and therefore survive.
    const std::vector<SceneObject*> current = roots;
    for (SceneObject* root : current) {
        if (!IsKeptAcrossLoads(root)) Destroy(root);
    }
    FlushDestroyed();
    // Done after the flush: kept objects that were destroyed in the meantime no longer resolve and
    // drop out.
    std::erase_if(kept, [](ObjectId id) { return Handles::Resolve(id) == nullptr; });
}

void Scene::DestroyAll() {
    const std::vector<SceneObject*> current = roots;
    for (SceneObject* root : current) Destroy(root);
    for (auto& object : objects) {
        // Templates are found through `objects`, as the roots leave them out. Only their top
        // objects are destroyed here, since marking passes down to the children.
        if (object->isTemplate && !object->transform.parent) Destroy(object.get());
    }
    FlushDestroyed();
    kept.clear();
}

} // namespace vexa
