#pragma once

#include "platform/core/Id.h"
#include "platform/core/Math.h"

#include <vector>

namespace vexa {

class Scene;
class SceneObject;

// Reuses instances of templates: Spawn activates a kept instance (its "when enabled" callbacks
// reset it) or instantiates a new one; Despawn deactivates and keeps it. A scene load empties it.
class ObjectPool {
public:
    explicit ObjectPool(Scene& owner) : scene(&owner) {}

    SceneObject* Spawn(const SceneObject& source, Vector3 position, Quaternion rotation = {1, 0, 0, 0},
                       SceneObject* parent = nullptr);
    // Deactivates now, or after `delaySeconds` of game clock. An object the pool did not make is
    // destroyed instead.
    void Despawn(SceneObject* object, float delaySeconds = 0);
    bool IsSpawned(const SceneObject* object) const;
    std::size_t KeptCount() const;
    void Clear();

private:
    struct Instance {
        ObjectId object;
        ObjectId source;
        bool spawned;
    };
    Instance* FindInstance(ObjectId object);
    const Instance* FindInstance(ObjectId object) const;
    Scene* scene;
    std::vector<Instance> instances;
};

} // namespace vexa
