#include "platform/render/Camera.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/RenderQueue.h"
#include "platform/scene/Engine.h"
#include "platform/window/Screen.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace vexa {

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    Camera* best = nullptr;
    Camera* any = nullptr;
    // Kept from call to call: asked in the middle of play (a level's end), the search allocates nothing.
    static std::vector<Camera*> cameras;
    Engine::Get().GetScene().FindAll(cameras);
    for (Camera* c : cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (!any || c->depth < any->depth) any = c;
        if (c->isMain && (!best || c->depth < best->depth)) best = c;
    }
    return best ? best : any;
}

Camera::~Camera() { RenderQueue::Leave(*queued); }

void Camera::OnEnable() { RenderQueue::Join(*this); }

void Camera::OnDisable() { RenderQueue::Leave(*queued); }

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale does not change what a camera sees.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

// View space has z forward, so both projections are the left-handed kind, with depth mapped to
// GL's -1 to 1.
glm::mat4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * Aspect();
        return {(view.x / w + 1) * 0.5f, (view.y / h + 1) * 0.5f, view.z};
    }
    // tanHalf * z is half the view's height at distance z. At 90 degrees, aspect 2 and z = 10 the
    // half height is 10 and the half width 20, so view x = 5 gives 0.625.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float z = view.z;
    // In the camera's own plane the division has no answer, so the centre is returned. Behind the
    // camera z is negative and x and y come out mirrored, so callers must look at the sign of z.
    if (std::abs(z) < 1e-12f) return {0.5f, 0.5f, 0.0f};
    return {(view.x / (z * tanHalf * Aspect()) + 1) * 0.5f, (view.y / (z * tanHalf) + 1) * 0.5f, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // Undoes the mapping to 0..1: 0.625 becomes 0.25, and times tanHalf 1, aspect 2 and z 10 that
    // is 5 again.
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, z = viewport.z;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, z};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        view = {nx * tanHalf * Aspect() * z, ny * tanHalf * z, z};
    }
    const Transform& t = GetTransform();
    // Scale is left out as in ViewMatrix, or the two directions would not match.
    return t.Position() + t.Rotation() * view;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Two points one unit apart in depth give the direction: in perspective it fans out from the
    // camera, in orthographic it is the forward axis for every point.
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

VEXA_REGISTER_ENUM(CameraClear, Sky, SolidColor, DepthOnly, Nothing);
VEXA_REGISTER_COMPONENT(Camera, VEXA_FIELD(fieldOfView), VEXA_FIELD(orthographic), VEXA_FIELD(orthographicSize),
                        VEXA_FIELD(nearClipPlane), VEXA_FIELD(farClipPlane), VEXA_FIELD(depth), VEXA_FIELD(clearFlags),
                        VEXA_FIELD(backgroundColor), VEXA_FIELD(skyTop), VEXA_FIELD(skyHorizon), VEXA_FIELD(skyGround),
                        VEXA_FIELD(cullingMask), VEXA_FIELD(isMain));

} // namespace vexa
