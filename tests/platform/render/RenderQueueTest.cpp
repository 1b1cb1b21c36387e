// The render queue lists cameras, lights and drawables as they are enabled instead of walking the
// scene each frame; what it hands the renderer must still be what a walk finds, in the walk's
// order, since that order breaks every tie of the sorts (sprites side by side at one depth).
#include "platform/render/RenderQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderView.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace vexa {
namespace {

class RenderQueueTest : public test::TestScene {
protected:
    RenderQueue& Queue() { return RenderQueue::Install(engine); }

    // A sprite where the object is (all of them at one depth in these tests).
    SpriteRenderer* AddSprite(SceneObject* object) {
        auto* r = object->AddComponent<SpriteRenderer>();
        r->sprite = std::make_shared<Sprite>();
        r->sprite->rect = {0, 0, 100, 100};
        return r;
    }

    // The names of the objects whose sprites the camera draws, in drawing order.
    std::vector<std::string> Drawn() {
        const Camera& camera = *Queue().Cameras().at(0);
        Queue().Gather(camera, RenderView::Of(camera), {material.get(), material.get(), material.get()});
        std::vector<std::string> names;
        for (const RenderItem& item : Queue().Transparent()) names.push_back(item.source->Object().Name());
        return names;
    }

    std::shared_ptr<Material> material = Material::Create("Vexa/Sprite");
};

using Names = std::vector<std::string>;

TEST_F(RenderQueueTest, DrawablesComeInSceneOrderWhateverOrderTheyWereEnabledIn) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B");
    a->GetTransform().SetPosition({0, 0, 5});
    b->GetTransform().SetPosition({0, 0, 5});
    SceneObject* b1 = Make("B1", b);
    SceneObject* b2 = Make("B2", b);
    AddSprite(b2);
    Make("Eye")->AddComponent<Camera>()->orthographic = true;
    // Listed before the queue exists (the renderer joins a scene already built) and after.
    Queue();
    SpriteRenderer* spriteB1 = AddSprite(b1);
    AddSprite(b);
    SpriteRenderer* spriteA = AddSprite(a);
    EXPECT_EQ(Drawn(), (Names{"A", "B", "B1", "B2"}));

    spriteA->SetEnabled(false);
    EXPECT_EQ(Drawn(), (Names{"B", "B1", "B2"}));
    spriteA->SetEnabled(true); // back in its place, not at the end
    EXPECT_EQ(Drawn(), (Names{"A", "B", "B1", "B2"}));

    b2->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(Drawn(), (Names{"A", "B", "B2", "B1"}));
    a->GetTransform().SetParent(&b1->GetTransform());
    EXPECT_EQ(Drawn(), (Names{"B", "B2", "B1", "A"}));

    b1->SetActive(false); // A goes with its parent
    EXPECT_EQ(Drawn(), (Names{"B", "B2"}));
    b1->SetActive(true);
    scene.Destroy(b2); // gone at once, though destroyed at the end of the frame
    EXPECT_EQ(Drawn(), (Names{"B", "B1", "A"}));
    StepFrames(1);
    scene.Destroy(spriteB1);
    EXPECT_EQ(Drawn(), (Names{"B", "A"}));
    StepFrames(1);
    EXPECT_EQ(Drawn(), (Names{"B", "A"}));
}

// Opaque items of different materials go by the order the materials were made, not by where
// they sit in memory: the later one is placed lower here. Items of one material keep scene order.
TEST_F(RenderQueueTest, OpaqueItemsGoByTheOrderTheirMaterialsWereMade) {
    alignas(Material) static unsigned char storage[2][sizeof(Material)]; // outlives the scene's objects
    const auto made = [](void* at) {
        auto m = std::shared_ptr<Material>(new (at) Material(*Material::Create("Vexa/Sprite")),
                                           [](Material* p) { p->~Material(); });
        m->renderQueue = 2000;
        return m;
    };
    const auto first = made(storage[1]);
    const auto second = made(storage[0]);
    ASSERT_LT(static_cast<const void*>(second.get()), static_cast<const void*>(first.get()));
    Make("Eye")->AddComponent<Camera>()->orthographic = true;
    Queue();
    const std::pair<const char*, std::shared_ptr<Material>> sprites[] = {{"S1", second},
                                                                         {"F1", first},
                                                                         {"S2", second},
                                                                         {"F2", first}};
    for (const auto& [name, m] : sprites) {
        SceneObject* object = Make(name);
        object->GetTransform().SetPosition({0, 0, 5});
        AddSprite(object)->SetSharedMaterial(m);
    }
    const Camera& camera = *Queue().Cameras().at(0);
    Queue().Gather(camera, RenderView::Of(camera), {material.get(), material.get(), material.get()});
    Names drawn;
    for (const RenderItem& item : Queue().Opaque()) drawn.push_back(item.source->Object().Name());
    EXPECT_EQ(drawn, (Names{"F1", "F2", "S1", "S2"}));
}

TEST_F(RenderQueueTest, CamerasGoByDepthAndTheBrightestLightWinsTiesInSceneOrder) {
    auto camera = [&](const std::string& name, float depth) {
        auto* c = Make(name)->AddComponent<Camera>();
        c->depth = depth;
        return c;
    };
    auto light = [&](const std::string& name, float intensity) {
        auto* l = Make(name)->AddComponent<Light>();
        l->intensity = intensity;
        return l;
    };
    Camera* late = camera("Late", 1);
    camera("Early", 0);
    Camera* off = camera("Off", -1);
    camera("AlsoLate", 1);
    off->SetEnabled(false);
    light("Dim", 0.5f);
    Light* bright = light("Bright", 0.9f);
    light("AsBright", 0.9f);

    Names order;
    for (const Camera* c : Queue().Cameras()) order.push_back(c->Object().Name());
    EXPECT_EQ(order, (Names{"Early", "Late", "AlsoLate"}));
    EXPECT_EQ(Queue().Sun(), bright);

    bright->SetEnabled(false);
    EXPECT_EQ(Queue().Sun()->Object().Name(), "AsBright");
    late->GetTransform().SetParent(&bright->GetTransform()); // now after "AlsoLate" in the scene
    order.clear();
    for (const Camera* c : Queue().Cameras()) order.push_back(c->Object().Name());
    EXPECT_EQ(order, (Names{"Early", "AlsoLate", "Late"}));
}

} // namespace
} // namespace vexa
