#pragma once

#include "platform/core/Transient.h"
#include "platform/render/QueuePlace.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace vexa {

class Material;

// What every visible component shares: its materials and its draw order among transparent things.
// The materials are shared with other renderers until GetMaterial/GetMaterials is called, which
// gives this renderer its own copies (named "<name> (Instance)"), so changing them changes only it.
class Drawable : public Component {
public:
    ~Drawable() override;
    // Slot 0 (empty when there is none).
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);

    // This renderer's own copy of slot 0 (made on first call; null when the slot is empty).
    Material* GetMaterial();
    // Sets slot 0 as it is (no copy).
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // Own copies of every slot (empty slots stay empty).
    std::vector<std::shared_ptr<Material>> GetMaterials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> list) { SetSharedMaterials(std::move(list)); }

    // Transparent draws: lower first, then back to front.
    int sortingOrder = 0;
    // The shared materials as scene files set them (prefer the calls above in code).
    std::vector<std::shared_ptr<Material>> materials;

    // Enabled drawables are listed in the renderer's queue (subclasses call these from theirs).
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderQueue;
    Transient<QueuePlace> queued;
    std::shared_ptr<Material> Instance(std::size_t slot);
    Transient<std::vector<bool>> owned; // slots holding this renderer's own copies
};

} // namespace vexa
