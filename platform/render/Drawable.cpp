#include "platform/render/Drawable.h"

#include "platform/render/Material.h"
#include "platform/render/RenderQueue.h"

namespace vexa {

Drawable::~Drawable() { RenderQueue::Leave(*queued); }

void Drawable::OnEnable() { RenderQueue::Join(*this); }

void Drawable::OnDisable() { RenderQueue::Leave(*queued); }

std::shared_ptr<Material> Drawable::SharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }

void Drawable::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(material);
    // The flags can still be empty here, because Instance grows them only on demand.
    if (!owned->empty()) (*owned)[0] = false;
}

void Drawable::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials = std::move(list);
    owned->assign(materials.size(), false);
}

std::shared_ptr<Material> Drawable::Instance(std::size_t slot) {
    if (slot >= materials.size() || !materials[slot]) return nullptr;
    // The materials vector is public and can grow without the setters, so the flags catch up here,
    // with new slots starting as shared.
    if (owned->size() < materials.size()) owned->resize(materials.size(), false);
    if (!(*owned)[slot]) {
        auto copy = std::make_shared<Material>(*materials[slot]);
        copy->name += " (Instance)";
        materials[slot] = std::move(copy);
        (*owned)[slot] = true;
    }
    return materials[slot];
}

Material* Drawable::GetMaterial() { return Instance(0).get(); }

std::vector<std::shared_ptr<Material>> Drawable::GetMaterials() {
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < materials.size(); ++i) out.push_back(Instance(i));
    return out;
}

} // namespace vexa
