/*
 * Feeds JSON object templates to the scene file parser and checks what reaches the physics world.
 * One test instantiates the parsed template, runs steps and reads the fields back from the live
 * components. The other passes bad fields and expects a null object with the mistakes listed in
 * the caller's vector.
 */
#include "World2DFixture.h"

#include "platform/data/SceneFile.h"
#include "platform/physics2d/HingeJoint2D.h"

namespace vexa::test {
namespace {

class SceneFile2D : public World2D {};

// Every field a level template writes reaches the world: the body, the outline, the motor.
TEST_F(SceneFile2D, TemplateFieldsReachTheWorld) {
    const char* text = R"({
      "name": "Spinner",
      "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "Dynamic", "mass": 4, "gravityScale": 0, "angularDrag": 0}},
        {"type": "PolygonCollider2D", "fields": {
          "friction": 0.1, "offset": [0, 0],
          "points": [[-1.5, -1], [1.5, -1], [1.5, 1], [0.5, 1], [0.5, 0], [-0.5, 0], [-0.5, 1], [-1.5, 1]]}},
        {"type": "HingeJoint2D", "fields": {
          "useMotor": true, "motor": {"motorSpeed": 45, "maxMotorTorque": 5000}, "breakForce": 1e6}}
      ]
    })";
    std::vector<AssetError> errors;
    SceneObject* spinner = SceneFile::ParseTemplate(engine.GetScene(), text, "Spinner.json", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_NE(spinner, nullptr);
    SceneObject* copy = engine.GetScene().Instantiate(*spinner, Vector3{3, 0, 0}, Quaternion{1, 0, 0, 0});
    Steps(20);
    auto* body = copy->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(body->Mass(), 4);
    // Gravity and angular drag are zero in the template, so the motor alone sets the spin. A
    // positive motorSpeed turns the body the negative way: 45 gives -45.
    EXPECT_NEAR(body->AngularVelocity(), -45, 0.01f);
    auto* outline = copy->GetComponent<PolygonCollider2D>();
    EXPECT_EQ(outline->Points(), UShape());
    EXPECT_FLOAT_EQ(outline->Friction(), 0.1f);
    EXPECT_FLOAT_EQ(copy->GetComponent<HingeJoint2D>()->BreakForce(), 1e6f);
    // The template and its copy both carry a hinge, but just the copy may put a joint in the
    // world.
    EXPECT_EQ(world->JointCount(), 1u);
}

TEST_F(SceneFile2D, MisnamedFieldsAreErrors) {
    const char* text = R"({"name": "Bad", "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "Floating"}},
        {"type": "BoxCollider2D", "fields": {"radius": 1}}]})";
    std::vector<AssetError> errors;
    EXPECT_EQ(SceneFile::ParseTemplate(engine.GetScene(), text, "Bad.json", errors), nullptr);
    // One error for the bodyType value and one for the field a box lacks, so parsing goes on past
    // the first mistake.
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
} // namespace vexa::test
