/*
 * Reuses scene objects by switching them off on Despawn and on again in Spawn, instead of
 * destroying and copying them. Each record ties an object's id to its source's id and a spawned
 * flag; the scene holds the objects themselves. Since records keep ids rather than pointers, an
 * object destroyed elsewhere simply stops resolving and its record is skipped until a later Spawn
 * removes it.
 */
#include "platform/scene/ObjectPool.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace vexa {

ObjectPool::Instance* ObjectPool::FindInstance(ObjectId object) {
    for (Instance& instance : instances) {
        if (instance.object == object) return &instance;
    }
    return nullptr;
}

const ObjectPool::Instance* ObjectPool::FindInstance(ObjectId object) const {
    return const_cast<ObjectPool*>(this)->FindInstance(object);
}

SceneObject* ObjectPool::Spawn(const SceneObject& source, Vector3 position, Quaternion rotation, SceneObject* parent) {
    for (Instance& instance : instances) {
        if (instance.spawned || instance.source != source.Id()) continue;
        auto* object = static_cast<SceneObject*>(Handles::Resolve(instance.object));
        if (!object) continue;
        Transform& t = object->GetTransform();
        if (parent != (t.Parent() ? &t.Parent()->Object() : nullptr)) {
            t.SetParent(parent ? &parent->GetTransform() : nullptr, false);
        }
        t.SetPosition(position);
        t.SetRotation(rotation);
        // Flagged before activation, so a nested Spawn cannot pick the same object; it could also
        // change the list, so the record is not touched afterwards.
        instance.spawned = true;
        object->SetActive(true);
        return object;
    }
    // Forget instances that died with their parents before making a new one.
    std::erase_if(instances, [](const Instance& i) { return Handles::Resolve(i.object) == nullptr; });
    SceneObject* object = scene->Instantiate(source, position, rotation, parent);
    if (!object) return nullptr;
    object->SetActive(true);
    instances.push_back({object->Id(), source.Id(), true});
    return object;
}

void ObjectPool::Despawn(SceneObject* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    if (delaySeconds > 0) {
        // The delayed call keeps the id, not the pointer: if the object is destroyed meanwhile,
        // Resolve gives null and Despawn returns at once.
        const ObjectId id = object->Id();
        scene->GetEngine().GetTweens().DelayedCall(delaySeconds, [this, id] {
            Despawn(static_cast<SceneObject*>(Handles::Resolve(id)), 0);
        });
        return;
    }
    Instance* instance = FindInstance(object->Id());
    // Objects without a record did not come from this pool, or predate Clear, and are destroyed
    // instead of kept.
    if (!instance) {
        scene->Destroy(object);
        return;
    }
    instance->spawned = false;
    object->SetActive(false);
}

bool ObjectPool::IsSpawned(const SceneObject* object) const {
    const Instance* instance = object ? FindInstance(object->Id()) : nullptr;
    return instance && instance->spawned;
}

std::size_t ObjectPool::KeptCount() const {
    return static_cast<std::size_t>(std::count_if(instances.begin(), instances.end(), [](const Instance& i) {
        // Records of dead objects can linger until Spawn next finds nothing to reuse, so they are
        // filtered out here.
        return !i.spawned && Handles::Resolve(i.object) != nullptr;
    }));
}

void ObjectPool::Clear() { instances.clear(); }

} // namespace vexa
