#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

class Drawable;
class Material;
class Scene;

// Dresses the player character in the selected skin (the saved "skin"). Every renderer below the
// character that wears one of the template's dressable materials (`dressable`, resource paths) gets
// that skin's version of it: `folder` + the material's file name + the skin index, e.g.
// "Materials/Skins/PlayerSuit3". A skin without its own version of a material leaves the
// template's. The level, the menus over it and the hint replay all show the same character, so
// dressing it once it wakes covers them; the skins panel re-dresses it when the choice changes.
class CharacterSkin : public Behaviour {
public:
    static constexpr int kSkins = 9;

    std::vector<std::string> dressable{"Materials/PlayerSuit", "Materials/PlayerDark", "Materials/Marker"};
    std::string folder = "Materials/Skins/";

    void Awake() override;
    // Wears skin `skin`; an index outside 0..8 wears skin 0.
    void Wear(int skin);
    int Worn() const { return worn; }
    // Every character of `scene` wears the saved "skin".
    static void WearSelected(const Scene& scene);

private:
    // One material slot of one renderer that wears a dressable material, with the template's
    // material, so that changing skins always starts from the template's look.
    struct Slot {
        Ref<Drawable> renderer;
        std::size_t index;
        std::size_t dressable;
        std::shared_ptr<Material> original;
    };
    void FindSlots();

    std::vector<Slot> slots;
    bool found = false;
    int worn = 0;
};

} // namespace vexa
