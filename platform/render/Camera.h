#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/core/Transient.h"
#include "platform/render/QueuePlace.h"
#include "platform/scene/Component.h"

#include <glm/mat4x4.hpp>

#include <cstdint>

namespace vexa {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

// Looks along its object's forward (+z) axis, x to the right, y up, and renders the scene into the
// game's picture. Screen points are pixels with the origin at the bottom left and z = the distance
// in front of the camera (along its forward axis); viewport points are the same in 0..1.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0; // cameras render in rising depth order
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Sky gradient (CameraClear::Sky): overhead, at the horizon and below it.
    Color skyTop{0.36f, 0.58f, 0.86f, 1};
    Color skyHorizon{0.80f, 0.88f, 0.95f, 1};
    Color skyGround{0.62f, 0.66f, 0.70f, 1};
    std::uint32_t cullingMask = 0xffffffffu; // layers drawn
    // Camera::Main() prefers cameras with this set.
    bool isMain = true;

    // The main camera: the first active, enabled camera with isMain (lowest depth), else any
    // active camera; null when there is none.
    static Camera* Main();

    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;
    glm::mat4 ViewMatrix() const;       // world → camera (x right, y up, z forward)
    glm::mat4 ProjectionMatrix() const; // camera → GL clip space
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point (z ignored); unit direction.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    ~Camera() override;
    // Enabled cameras are listed in the renderer's queue.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderQueue;
    Transient<QueuePlace> queued;
};

} // namespace vexa
