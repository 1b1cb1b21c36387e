/*
 * Ties a scene object's handle, active state and component list to its scene. SetActive stores the
 * object's own flag, then UpdateActiveInHierarchy combines it with the parent's state and carries
 * the result down the tree, passing affected components to the scene. AddComponent goes through
 * Attach, which takes ownership. Changes here to name, activity or components raise the structure
 * version.
 */
#include "platform/scene/SceneObject.h"

#include "platform/core/Assert.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"

namespace vexa {

SceneObject::SceneObject(Scene& owner, std::string objectName)
    : scene(&owner), name(std::move(objectName)), transform(*this) {
    handle = Handles::Acquire(this);
}

SceneObject::~SceneObject() { Handles::Release(handle); }

void SceneObject::SetName(std::string value) {
    if (value == name) return;
    name = std::move(value);
    StructureChanged();
    // Only the direct parent is told; ancestors further up keep their version.
    if (Transform* parent = transform.Parent()) parent->Object().StructureChanged();
}

void SceneObject::SetLayer(int value) {
    if (!VEXA_ASSERT(value >= 0 && value < 32, "layers are 0..31")) return;
    layer = value;
}

void SceneObject::SetActive(bool value) {
    if (activeSelf == value || destroyed) return;
    activeSelf = value;
    StructureChanged();
    if (isTemplate) return;
    const Transform* parent = transform.Parent();
    // A root has no parent to hold it back, so it counts as under an active one.
    UpdateActiveInHierarchy(parent ? parent->Object().IsActiveInHierarchy() : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    if (isTemplate) return;
    const bool now = parentActive && activeSelf && !destroyed;
    // Children depend only on this result, so an unchanged one ends the walk: activating the
    // parent of a switched-off object stops here.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    StructureChanged();
    // Components first, then children: a parent is ready before its children hear of it.
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Indexing, with the size read anew each turn, survives a hook that attaches a component
        // and reallocates the vector.
        Component& c = *components[i];
        if (c.lifecycle.destroyed) continue;
        if (now) {
            scene->Awaken(c);
            if (c.IsEnabled()) scene->Enable(c);
        } else {
            scene->Disable(c);
            c.StopAllRoutines();
        }
    }
    for (std::size_t i = 0; i < transform.children.size(); ++i) {
        transform.children[i]->object->UpdateActiveInHierarchy(now);
    }
}

Component* SceneObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    if (!VEXA_ASSERT(!destroyed, "added a component to a destroyed object")) return nullptr;
    Component* c = component.get();
    c->ownerObject = this;
    c->componentType = &type;
    c->componentHandle = Handles::Acquire(static_cast<void*>(c));
    components.push_back(std::move(component));
    StructureChanged();
    // Comes last, so the scene receives a component with owner, type and handle set, already in
    // the list.
    scene->OnAttached(*c);
    return c;
}

Component* SceneObject::AddComponent(const ComponentType& type) {
    if (!VEXA_ASSERT(type.create, "this component type cannot be made without arguments")) return nullptr;
    return Attach(type.create(), type);
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform.Parent(); t; t = t->Parent()) {
        path.insert(0, 1, '/');
        // Built leaf first: "C" becomes "/C", then "B/C", then "A/B/C".
        path.insert(0, t->Object().Name());
    }
    return path;
}

} // namespace vexa
