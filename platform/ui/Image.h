#pragma once

#include "platform/ui/Graphic.h"

#include <memory>

namespace vexa {

struct Sprite;

enum class ImageType {
    Simple, // the picture stretched over the rectangle
    Sliced, // nine-slice: the sprite's borders keep their size, the middle stretches
    Filled, // only a part shows, from the fill origin up to fillAmount
};
enum class FillMethod { Horizontal, Vertical };

// A picture (or a plain colour without a sprite) over the element's rectangle, tinted by colour.
class Image final : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;          // 0 fills from the left (bottom), 1 from the right (top)
    float fillAmount = 1;        // 0..1
    bool preserveAspect = false; // Simple: fit the picture inside the rectangle keeping its shape

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
    // Shown instead of sprite while set (a button's state pictures); cleared with nullptr.
    void SetOverrideSprite(std::shared_ptr<Sprite> value) { overrideSprite = std::move(value); }
    const Sprite* ActiveSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

    void Populate(UiBatch& batch) const override;

private:
    std::shared_ptr<Sprite> overrideSprite;
};

} // namespace vexa
