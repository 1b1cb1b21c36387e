/*
 * Keeps lists of the enabled cameras, lights and drawables, so that a frame need not search the
 * scene, and turns them into sorted draw items for a camera. Components enter through Join and go
 * through Leave; each one's QueuePlace records its list and index, and must match the list
 * whenever entries move. Leaving makes a hole, which Compact closes. Ordered puts a list in scene
 * order when its members or the hierarchy have changed, and Cameras, Sun and Gather read the lists
 * through it. Gather refills the opaque and transparent items on each call.
 */
#include "platform/render/RenderQueue.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderView.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>

namespace vexa {
namespace {

// False when the box (in the object's space) lies wholly outside one side of the view: all eight
// corners beyond the same clip plane. Boxes crossing the camera plane are kept.
bool MayBeSeen(const glm::mat4& objectToClip, const Bounds& box) {
    const Vector3 lo = box.Min(), hi = box.Max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The low three bits of `i` pick the corner: 5 takes the high x, low y and high z.
        const glm::vec4 c =
            objectToClip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        // Comparing with w instead of dividing by it also works for corners behind the camera,
        // where w is negative.
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    // The corners must all fail the same plane. A box near a corner of the view may be outside and
    // still pass, which costs a draw but never loses a visible object.
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

// What a walk over the scene finds: enabled, on an active object, not being destroyed.
bool Present(const Component& c) {
    // Checked again at each gathering, since a listed component may fail this test without having
    // left its list.
    return c.IsEnabled() && !c.LifecycleState().destroyed && c.Object().IsActiveInHierarchy();
}

// Listed: enabled (OnEnable ran without an OnDisable since) and not being destroyed.
bool Listed(const Component& c) { return c.LifecycleState().enabledCalled && !c.LifecycleState().destroyed; }

RenderQueue* QueueOf(const Component& c) { return RenderQueue::Find(c.GetEngine()); }

} // namespace

// Picks up what was enabled before the queue existed; later components come in through Join.
RenderQueue::RenderQueue(Engine& e) : engine(&e) {
    const Scene& scene = e.GetScene();
    for (Camera* c : scene.FindAll<Camera>(true))
        if (Listed(*c)) Add(kCameras, *c, *c->queued);
    for (Light* l : scene.FindAll<Light>(true))
        if (Listed(*l)) Add(kLights, *l, *l->queued);
    for (Drawable* d : scene.FindAll<Drawable>(true))
        if (Listed(*d)) Add(*d);
}

// Places live in the components, which may outlast the queue. Resetting them keeps a later Leave
// from following a dead pointer and lets the component join another queue.
RenderQueue::~RenderQueue() {
    for (List& list : lists) {
        for (QueuePlace* place : list.places)
            if (place) *place = {};
    }
}

RenderQueue& RenderQueue::Install(Engine& e) { return e.InstallSystem<RenderQueue>(e); }

RenderQueue* RenderQueue::Find(const Engine& e) { return e.FindSystem<RenderQueue>(); }

// Without a queue this does nothing, and the constructor lists the drawable if a queue is
// installed later. The test of the place keeps a drawable from being listed twice.
void RenderQueue::Join(Drawable& d) {
    if (RenderQueue* queue = QueueOf(d); queue && !d.queued->queue) queue->Add(d);
}

void RenderQueue::Join(Camera& c) {
    if (RenderQueue* queue = QueueOf(c); queue && !c.queued->queue) queue->Add(kCameras, c, *c.queued);
}

void RenderQueue::Join(Light& l) {
    if (RenderQueue* queue = QueueOf(l); queue && !l.queued->queue) queue->Add(kLights, l, *l.queued);
}

// A place that was never listed, or has already left, has no queue and is ignored.
void RenderQueue::Leave(QueuePlace& place) {
    if (place.queue) place.queue->Remove(place);
}

// The casts done here are what let Gather use static_cast on each list. A skinned renderer goes
// with the meshes; a drawable of no kind named here stays unlisted.
void RenderQueue::Add(Drawable& d) {
    if (auto* mesh = dynamic_cast<MeshRenderer*>(&d)) Add(kMeshes, *mesh, *d.queued);
    else if (auto* sprite = dynamic_cast<SpriteRenderer*>(&d)) Add(kSprites, *sprite, *d.queued);
    else if (auto* effect = dynamic_cast<ParticleSystem*>(&d)) Add(kParticles, *effect, *d.queued);
    else if (auto* trail = dynamic_cast<TrailRenderer*>(&d)) Add(kTrails, *trail, *d.queued);
}

void RenderQueue::Add(ListId id, Component& component, QueuePlace& place) {
    List& list = lists[id];
    // The index is the size before the push, hence the slot the component is about to take. The
    // list keeps the address of the place, so the place must not move while listed.
    place = {this, id, static_cast<std::uint32_t>(list.members.size())};
    list.members.push_back(&component);
    list.places.push_back(&place);
    list.ordered = false;
}

// Takes constant time apart from the occasional Compact. In a list of five, the third hole
// triggers it, as 3 * 2 > 5.
void RenderQueue::Remove(QueuePlace& place) {
    List& list = lists[place.list];
    list.members[place.index] = nullptr;
    list.places[place.index] = nullptr;
    place = {};
    // Leaving keeps the others' order; the holes go when they are half the list.
    if (++list.holes * 2 > list.members.size()) Compact(list);
}

// Keeps the order of the remaining entries, so an ordered list stays ordered.
void RenderQueue::Compact(List& list) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.members.size(); ++i) {
        if (!list.members[i]) continue;
        list.members[kept] = list.members[i];
        list.places[kept] = list.places[i];
        // Without the new index, a later Remove would empty another component's slot.
        list.places[kept]->index = static_cast<std::uint32_t>(kept);
        ++kept;
    }
    list.members.resize(kept);
    list.places.resize(kept);
    list.holes = 0;
}

// A component's place in scene order as a list of numbers compared element by element: for each
// object from the root down, its index among the roots or its siblings plus one, then a zero and
// the component's index on its object. The zero puts an object's components before everything
// below it, as a walk visits them.
void RenderQueue::AppendKey(const Component& component) {
    // For the third component on the second child of the first root, the climb pushes 2 then 1,
    // the reversal makes it 1 2, and the tail makes it 1 2 0 2.
    const SceneObject& object = component.Object();
    const std::size_t start = keys.size();
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        std::uint32_t index = 0;
        if (const Transform* parent = t->Parent()) {
            auto found = childIndex.find(t);
            // All siblings are numbered at the first miss, so each parent's children are walked
            // once per sort, not once per component.
            if (found == childIndex.end()) {
                std::uint32_t i = 0;
                for (const Transform* sibling : parent->Children()) childIndex[sibling] = i++;
                found = childIndex.find(t);
            }
            index = found->second;
        } else {
            if (rootIndex.empty()) {
                std::uint32_t i = 0;
                for (const SceneObject* root : engine->GetScene().Roots()) rootIndex[root] = i++;
            }
            const auto found = rootIndex.find(&t->Object());
            index = found == rootIndex.end() ? 0 : found->second;
        }
        // Adding one keeps zero free to mark the end of the path.
        keys.push_back(index + 1);
    }
    // Only this component's part is turned round; the keys of earlier ones lie before `start` in
    // the same array.
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
    keys.push_back(0);
    std::uint32_t slot = 0;
    for (const auto& c : object.Components()) {
        if (c.get() == &component) break;
        ++slot;
    }
    keys.push_back(slot);
}

// The reference is to the list itself, so nothing may join or leave while a caller walks it.
const std::vector<Component*>& RenderQueue::Ordered(List& list) {
    const std::uint64_t hierarchy = engine->GetScene().HierarchyVersion();
    // Done even when the order still holds, because callers dereference every entry and must meet
    // no holes.
    if (list.holes > 0) Compact(list);
    if (list.ordered && list.hierarchy == hierarchy) return list.members;
    const std::size_t n = list.members.size();
    keys.clear();
    keyStart.clear();
    // Both index maps describe the hierarchy as it is now, so none of it may survive into the next
    // sort.
    childIndex.clear();
    rootIndex.clear();
    for (Component* c : list.members) {
        keyStart.push_back(static_cast<std::uint32_t>(keys.size()));
        AppendKey(*c);
    }
    // One extra start marks the end of the last key, so that key `a` always runs from keyStart[a]
    // to keyStart[a + 1].
    keyStart.push_back(static_cast<std::uint32_t>(keys.size()));
    order.resize(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    // Sorts indices, so members and places can then be rearranged alike. A root's first component,
    // 1 0 0, comes before that of its first child, 1 1 0 0.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::lexicographical_compare(keys.begin() + keyStart[a], keys.begin() + keyStart[a + 1],
                                            keys.begin() + keyStart[b], keys.begin() + keyStart[b + 1]);
    });
    sortedMembers.clear();
    sortedPlaces.clear();
    for (std::uint32_t i : order) {
        sortedMembers.push_back(list.members[i]);
        sortedPlaces.push_back(list.places[i]);
    }
    // Swapping leaves the old storage in the scratch lists for the next sort.
    list.members.swap(sortedMembers);
    list.places.swap(sortedPlaces);
    for (std::size_t i = 0; i < n; ++i) list.places[i]->index = static_cast<std::uint32_t>(i);
    list.ordered = true;
    list.hierarchy = hierarchy;
    return list.members;
}

const std::vector<Camera*>& RenderQueue::Cameras() {
    cameras.clear();
    for (Component* c : Ordered(lists[kCameras]))
        if (Present(*c)) cameras.push_back(static_cast<Camera*>(c));
    // Lower depth comes first; the stable sort keeps cameras of equal depth in scene order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

const Light* RenderQueue::Sun() {
    const Light* sun = nullptr;
    float brightest = -1;
    for (Component* c : Ordered(lists[kLights])) {
        const auto* l = static_cast<const Light*>(c);
        // The strict comparison gives a tie to the first light in scene order. Starting from -1
        // lets a light of intensity 0 be chosen when there is none brighter; without a candidate
        // the result is null.
        if (!Present(*l) || l->intensity <= brightest) continue;
        brightest = l->intensity;
        sun = l;
    }
    return sun;
}

// Returns the number of meshes culled; sprites, particles and trails are not tested against the
// view. Items hold plain pointers to materials, meshes and drawables, so they must be used while
// those are still alive.
int RenderQueue::Gather(const Camera& camera, const RenderView& view, const Defaults& defaults) {
    opaque.clear();
    transparent.clear();
    int culled = 0;
    auto visible = [&](const Component& c) {
        // Bit n of the mask stands for layer n: a mask of 8 shows layer 3 only.
        return Present(c) && ((camera.cullingMask >> c.Object().Layer()) & 1u) != 0;
    };
    // Column 3 of the matrix is the object's position. The result is depth along the view
    // direction, not straight-line distance.
    auto distanceOf = [&](const glm::mat4& m) { return glm::dot(Vector3(m[3]) - view.cameraPos, view.cameraForward); };
    // One item of a drawable: opaque below queue 2500, else transparent.
    auto add = [&](RenderItem::Kind kind, const Drawable& d, const Material& m, const glm::mat4& model, int queue) {
        RenderItem item;
        item.kind = kind;
        item.material = &m;
        item.shader = m.shader.get();
        item.source = &d;
        item.model = model;
        item.queue = queue;
        item.sortingOrder = d.sortingOrder;
        item.distance = distanceOf(model);
        return item;
    };
    for (Component* c : Ordered(lists[kMeshes])) {
        const auto& r = static_cast<const MeshRenderer&>(*c);
        if (!visible(r)) continue;
        const Mesh* mesh = r.DrawnMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const glm::mat4 model = r.GetTransform().LocalToWorldMatrix();
        if (!MayBeSeen(view.viewProj * model, mesh->GetBounds())) {
            ++culled;
            continue;
        }
        for (const auto& m : r.SharedMaterials()) {
            // Each material with a shader gives an item of its own; empty slots are skipped.
            if (!m || !m->shader) continue;
            RenderItem item = add(RenderItem::Kind::Mesh, r, *m, model, m->RenderQueue());
            item.mesh = mesh;
            // Grows in scene order among opaque items and serves as their last tie-break.
            item.order = static_cast<std::uint32_t>(opaque.size());
            (item.queue < 2500 ? opaque : transparent).push_back(item);
        }
    }
    for (Component* c : Ordered(lists[kSprites])) {
        const auto& r = static_cast<const SpriteRenderer&>(*c);
        if (!visible(r) || !r.sprite || r.color.a <= 0) continue;
        const Material& m = r.SharedMaterial() ? *r.SharedMaterial() : *defaults.sprite;
        RenderItem item = add(RenderItem::Kind::Sprite, r, m, r.GetTransform().LocalToWorldMatrix(), m.RenderQueue());
        item.order = static_cast<std::uint32_t>(opaque.size());
        (item.queue < 2500 ? opaque : transparent).push_back(item);
    }
    for (Component* c : Ordered(lists[kParticles])) {
        const auto& p = static_cast<const ParticleSystem&>(*c);
        if (!visible(p) || p.ParticleCount() == 0) continue;
        const Material& m = p.SharedMaterial() ? *p.SharedMaterial() : *defaults.particles;
        // A material queue of 2000 is raised to 2500, so that particles stay in the transparent
        // range.
        transparent.push_back(add(RenderItem::Kind::Particles, p, m, p.GetTransform().LocalToWorldMatrix(),
                                  std::max(m.RenderQueue(), 2500)));
    }
    for (Component* c : Ordered(lists[kTrails])) {
        const auto& t = static_cast<const TrailRenderer&>(*c);
        // A trail needs two points; while it is emitting, one stored position is enough.
        if (!visible(t) || t.PositionCount() + (t.emitting ? 1 : 0) < 2) continue;
        const Material& m = t.SharedMaterial() ? *t.SharedMaterial() : *defaults.trail;
        transparent.push_back(
            add(RenderItem::Kind::Trail, t, m, t.GetTransform().LocalToWorldMatrix(), std::max(m.RenderQueue(), 2500)));
    }

    // Opaque: grouped so that each mesh + material look is one instanced call.
    const auto serial = [](const auto* made) { return made ? made->Serial() : 0; };
    // Creation serials decide instead of addresses, which differ from run to run. The last
    // comparison, by `order`, settles full ties, as std::sort does not keep them in place.
    std::sort(opaque.begin(), opaque.end(), [&serial](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.shader != b.shader) return serial(a.shader) < serial(b.shader);
        if (a.mesh != b.mesh) return serial(a.mesh) < serial(b.mesh);
        // Compared before the material, so different materials that share a texture end up side by
        // side.
        if (a.material->mainTexture != b.material->mainTexture)
            return serial(a.material->mainTexture.get()) < serial(b.material->mainTexture.get());
        if (a.material != b.material) return a.material->Serial() < b.material->Serial();
        return a.order < b.order;
    });
    // Transparent: by queue, sorting order, then far to near.
    std::stable_sort(transparent.begin(), transparent.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Items at equal distance stay as gathered: meshes, sprites, particles, then trails.
        return a.distance > b.distance;
    });
    return culled;
}

} // namespace vexa
