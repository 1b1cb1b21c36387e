/*
 * Checks the walking levels, the templates and materials the game loads by name, and the walking
 * looks, and collects each problem as an AssetError with the file, a JSON path where there is one,
 * and a message. For a level, the box colliders are first reduced to a Corridor of floors and side
 * walls in world space, and the enemy and spawn-area checks then test points against it. The
 * checks append to one list and mostly carry on after a problem, stopping early only where the
 * next step would have nothing to work on.
 */
#include "game/play/LevelCheck.h"

#include "game/combat/Enemy.h"
#include "game/construction/Chains.h"
#include "game/construction/LevelBuilder.h"
#include "game/construction/MyJoint.h"
#include "game/construction/PolygonMesh.h"
#include "game/objects/LevelObject.h"
#include "game/play/Level.h"
#include "game/play/LevelManager.h"
#include "game/play/WalkingLook.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <typeindex>

namespace vexa {

namespace {

// How far above or below a floor's top an enemy's feet may stand and still count as on it.
constexpr float kFloorTolerance = 0.3f;
// Where the level controller scatters a generated level's enemies (x, then z).
constexpr float kGeneratedHalfWidth = 6.0f;
constexpr float kGeneratedNear = 35.0f;
constexpr float kGeneratedFar = 130.0f;
// Within kFloorTolerance of a floor whose top lies between about -0.19 and 0.41, so the spawn
// height need not match the floor exactly.
constexpr float kGeneratedHeight = 0.11f;

// The templates the walking game and its props load by name, and the machine gunners' material.
constexpr const char* kGameTemplates[] = {
    "GlobalManager", "LevelBase", "Enemy",     "Bullet", "ParticlesDie",      "Debris",
    "ElectricBolt",  "coins",     "Explosion", "Blink",  "ParticlesTeleport", "Hinge"};
constexpr const char* kGameMaterials[] = {"AdvancedCharsMat"};

// An axis-aligned box that starts inside out, min at the largest float and max at the lowest, so
// the first point folded in replaces both. It has to be lowest(): numeric_limits<float>::min() is
// the smallest positive normal value and would spoil boxes on the negative side.
struct Box {
    Vector3 min{std::numeric_limits<float>::max()};
    Vector3 max{std::numeric_limits<float>::lowest()};
};

// Takes the collider's eight corners to world space and keeps their extremes. For a turned
// collider this is the enclosing box, larger than the collider itself: a 2 by 2 m square turned 45
// degrees about y spans about 2.83 m in x and z.
Box WorldBox(const BoxCollider& collider) {
    const glm::mat4 toWorld = collider.GetTransform().LocalToWorldMatrix();
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner pick the side on x, y and z: corner 5 (binary 101) gives (+0.5,
        // -0.5, +0.5), which the full size then scales to half extents.
        const Vector3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
        const Vector3 local = collider.center + sign * collider.size;
        const Vector3 world{toWorld * glm::vec4(local, 1.0f)};
        box.min = glm::min(box.min, world);
        box.max = glm::max(box.max, world);
    }
    return box;
}

// The JSON path of `object` in its level's file: the children indices from the root down.
std::string PathOf(const SceneObject& object, const SceneObject& root) {
    std::string path;
    // Climbs from the object to the root and puts each step in front, so the path reads from the
    // root down: sibling index 2 under sibling index 0 gives "/children/0/children/2". The root
    // itself gives an empty path.
    for (const Transform* t = &object.GetTransform(); t && &t->Object() != &root; t = t->Parent()) {
        path = "/children/" + std::to_string(t->SiblingIndex()) + path;
    }
    return path;
}

// Two decimals for the messages. snprintf cuts a text that does not fit, so a huge coordinate
// loses its last digits instead of overrunning the buffer.
std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// The level's walking surface and side walls, from its box colliders: walls are those on the
// layer "walls", floors the other solid boxes.
struct Corridor {
    std::vector<Box> floors;
    // Each stays empty until a wall on its side is seen, which is how a missing wall is told from
    // one at x 0.
    std::optional<float> leftInside, rightInside; // the walls' inner faces, left and right of x = 0

    explicit Corridor(const SceneObject& root) {
        const int wallsLayer = Layers::NameToLayer("walls");
        for (const BoxCollider* collider : root.GetComponentsInChildren<BoxCollider>(true)) {
            if (collider->isTrigger) continue;
            const Box box = WorldBox(*collider);
            if (collider->Object().Layer() != wallsLayer) {
                // The sum of min.x and max.x is twice the box's centre, so its sign gives the
                // side; a wall centred exactly on 0 counts as right. A wall from -8 to -7 sums to
                // -15 and is a left wall with its inner face at -7.
                floors.push_back(box);
            } else if (box.min.x + box.max.x < 0) {
                // With several walls on one side the innermost face counts: left faces at -7 and
                // -5 leave -5.
                leftInside = std::max(leftInside.value_or(box.max.x), box.max.x);
            } else {
                rightInside = std::min(rightInside.value_or(box.min.x), box.min.x);
            }
        }
    }
    bool HasWalls() const { return leftInside && rightInside; }
    // False as well when a wall is missing, so callers ask HasWalls first; otherwise a level
    // without walls would have every enemy reported as outside them. Standing exactly on a wall's
    // face is not between.
    bool IsBetweenWalls(float x) const { return HasWalls() && x > *leftInside && x < *rightInside; }
    bool IsOnFloor(Vector3 feet) const {
        // One floor must hold the point by itself, edges included, and only its highest y is
        // compared. With a top at 0, feet at 0.25 are on it and feet at 0.35 are not.
        return std::any_of(floors.begin(), floors.end(), [feet](const Box& b) {
            return feet.x >= b.min.x && feet.x <= b.max.x && feet.z >= b.min.z && feet.z <= b.max.z &&
                   std::abs(b.max.y - feet.y) <= kFloorTolerance;
        });
    }
};

// Finds the component by address, not by type, to get its place in the list. The level must belong
// to root; if it did not, the index would be the list's size and the path would point at nothing.
std::string LevelFieldPath(const SceneObject& root, const Level& level, const char* field) {
    const auto& components = root.Components();
    std::size_t index = 0;
    while (index < components.size() && components[index].get() != &level) ++index;
    return "/components/" + std::to_string(index) + "/fields/" + field;
}

void CheckStarsMarks(const SceneObject& root, const Level& level, const std::string& file,
                     std::vector<AssetError>& errors) {
    const std::string where = LevelFieldPath(root, level, "starsMarks");
    const std::vector<int>& marks = level.starsMarks;
    // The marks are indexed below, so a shorter list ends the check here.
    if (marks.size() < 2) {
        errors.push_back({file, where, "needs two thresholds: the most shots for three stars, then for two"});
        return;
    }
    // The order is compared only once both marks are in range, so a bad pair gives one error, not
    // two. {0, 1} is the smallest pair accepted; {3, 3} fails the order test.
    if (marks[0] < 0 || marks[1] < 1) {
        errors.push_back({file, where, "thresholds count enemy shots: the first at least 0, the second at least 1"});
    } else if (marks[0] >= marks[1]) {
        errors.push_back({file, where,
                          "thresholds must ascend: the three-star mark (" + std::to_string(marks[0]) +
                              ") below the two-star mark (" + std::to_string(marks[1]) + ")"});
    }
}

void CheckDelays(const SceneObject& root, const Level& level, const std::string& file,
                 std::vector<AssetError>& errors) {
    // Written as a negated comparison so that a NaN, for which every ordering test is false, is
    // reported too. Equal bounds, such as 2 and 2, pass the second test and mean a fixed pause.
    if (!(level.delayMin >= 0)) {
        errors.push_back({file, LevelFieldPath(root, level, "delayMin"), "the pause between turns cannot be negative"});
    }
    if (!(level.delayMax >= level.delayMin)) {
        errors.push_back({file, LevelFieldPath(root, level, "delayMax"), "must not be less than delayMin"});
    }
}

// The tests are independent, so one enemy can give several errors, all under its own path.
// Positions are world positions, the same space as the corridor's boxes.
void CheckEnemies(const SceneObject& root, const Corridor& corridor, const std::string& file,
                  std::vector<AssetError>& errors) {
    for (const Enemy* enemy : root.GetComponentsInChildren<Enemy>(true)) {
        const std::string where = PathOf(enemy->Object(), root);
        const Vector3 p = enemy->GetTransform().Position();
        if (!(p.z > LevelManager::kAheadMargin)) {
            errors.push_back({file, where,
                              "the enemy stands at z " + Metres(p.z) + ": it must stand more than " +
                                  Metres(LevelManager::kAheadMargin) +
                                  " m ahead of the start (z 0) to be given turns"});
        }
        // Skipped without both walls: CheckWalkingLevel reports that once for the level, and
        // repeating it for each enemy would bury the cause.
        if (corridor.HasWalls() && !corridor.IsBetweenWalls(p.x)) {
            errors.push_back({file, where,
                              "the enemy stands at x " + Metres(p.x) + ", outside the walls (" +
                                  Metres(*corridor.leftInside) + " to " + Metres(*corridor.rightInside) + ")"});
        }
        if (!corridor.IsOnFloor(p)) {
            errors.push_back(
                {file, where,
                 "the enemy at (" + Metres(p.x) + ", " + Metres(p.y) + ", " + Metres(p.z) + ") stands on no floor"});
        }
        if (enemy->type == EnemyType::Machinegun && !(enemy->shotTime > 0)) {
            errors.push_back({file, where, "a machine gunner's shotTime (the burst's seconds) must be above 0"});
        }
    }
}

// LevelBase: the corridor must hold every spot the controller may draw for an enemy.
void CheckGeneratedArea(const Corridor& corridor, const std::string& file, std::vector<AssetError>& errors) {
    // Tests the four corners of the spawn rectangle. Floor boxes are axis-aligned, so one floor
    // that holds all four also holds every spot between them.
    for (const float x : {-kGeneratedHalfWidth, kGeneratedHalfWidth}) {
        for (const float z : {kGeneratedNear, kGeneratedFar}) {
            const Vector3 spot{x, kGeneratedHeight, z};
            if (!corridor.IsOnFloor(spot) || (corridor.HasWalls() && !corridor.IsBetweenWalls(x))) {
                errors.push_back({file, "",
                                  "generated enemies stand anywhere in x -6..6, z 35..130: (" + Metres(x) + ", " +
                                      Metres(z) + ") is not on the floor between the walls"});
            }
        }
    }
}

// Searches depth first, the root included, and returns the first match in child order, so with two
// objects of the same name the earlier branch wins. Null when there is none.
const SceneObject* FindNamed(const SceneObject& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (const Transform* child : root.GetTransform().Children()) {
        if (const SceneObject* found = FindNamed(child->Object(), name)) return found;
    }
    return nullptr;
}

void CheckFinish(const SceneObject& root, const std::string& file, std::vector<AssetError>& errors) {
    const SceneObject* finish = FindNamed(root, "Finish");
    if (!finish) {
        errors.push_back({file, "/children", "no finish line: an object named \"Finish\" past the last enemy"});
        return;
    }
    const float finishZ = finish->GetTransform().Position().z;
    for (const Enemy* enemy : root.GetComponentsInChildren<Enemy>(true)) {
        // An enemy exactly on the line counts as past it: with the finish at 120, z 120 is
        // reported and 119.9 passes.
        if (enemy->GetTransform().Position().z >= finishZ) {
            errors.push_back({file, PathOf(enemy->Object(), root),
                              "the enemy stands past the finish line (z " + Metres(finishZ) + ")"});
        }
    }
}

// Falls back to the resource path when no file resolves, so that an error about a missing template
// still names what was looked for.
std::string FileOf(const std::string& path) {
    const auto file = Resources::Resolve("Resources", path, ".json");
    return file ? file->string() : path;
}

} // namespace

// One construction component on a direct child of the root is enough. The root's own components
// and deeper objects are not looked at, so a piece nested under a plain group does not make a
// physics level.
bool LevelCheck::IsPhysicsLevel(const SceneObject& root) {
    for (const Transform* child : root.GetTransform().Children()) {
        const SceneObject& o = child->Object();
        if (o.GetComponent<PolygonMesh>() || o.GetComponent<LevelObject>() || o.GetComponent<MyJoint>() ||
            o.GetComponent<Chains>()) {
            return true;
        }
    }
    return false;
}

// Without a Level component the check ends at once. Otherwise the corridor is built once and
// shared by the checks that follow; a generated level has its spawn area tested in place of its
// finish line.
std::vector<AssetError> LevelCheck::CheckWalkingLevel(const SceneObject& root, const std::string& file,
                                                      bool generated) {
    std::vector<AssetError> errors;
    const Level* level = root.GetComponent<Level>();
    if (!level) {
        errors.push_back({file, "/components", "a level needs a Level component at its root"});
        return errors;
    }
    CheckStarsMarks(root, *level, file, errors);
    CheckDelays(root, *level, file, errors);
    const Corridor corridor(root);
    if (!corridor.HasWalls()) {
        errors.push_back({file, "/children", "no side walls: box colliders on the layer \"walls\" left and right"});
    }
    CheckEnemies(root, corridor, file, errors);
    if (generated) {
        CheckGeneratedArea(corridor, file, errors);
    } else {
        CheckFinish(root, file, errors);
    }
    return errors;
}

std::vector<AssetError> LevelCheck::CheckLevels() {
    std::vector<AssetError> errors;
    auto check = [&errors](const std::string& path, bool generated) {
        const SceneObject* root = Resources::LoadTemplate(path);
        // A null root, missing or broken, is passed over here. For LevelBase that is still
        // covered, since CheckGameTemplates has it in its list.
        if (!root || IsPhysicsLevel(*root)) return;
        std::vector<AssetError> found = CheckWalkingLevel(*root, FileOf(path), generated);
        errors.insert(errors.end(), found.begin(), found.end());
    };
    // Levels count up from 1 without gaps: the first missing number ends the search, so with
    // Level1 to Level12 and Level14 present, Level14 is not checked.
    for (int n = 1;; ++n) {
        const std::string path = "Level" + std::to_string(n);
        if (!Resources::Resolve("Resources", path, ".json")) break;
        check(path, false);
    }
    check("LevelBase", true);
    return errors;
}

std::vector<AssetError> LevelCheck::CheckGameTemplates() {
    std::vector<AssetError> errors;
    // Only a folder that holds the game (its main scene) must hold what the game loads.
    if (!Resources::Resolve("Scenes", "GamePlay", ".json")) return errors;
    for (const char* path : kGameTemplates) {
        if (Resources::LoadTemplate(path)) continue;
        // No recorded errors after a failed load means the template is absent rather than broken,
        // and only absence is reported here.
        if (Resources::TemplateErrors(path).empty()) {
            errors.push_back(
                {FileOf(path), "", "the game loads the template \"" + std::string(path) + "\", and there is none"});
        }
        // A template that is there but broken is listed by the loader's own check.
    }
    // Materials are checked only where their loader is in place (the render module registers it).
    if (!Resources::FindLoader(std::type_index(typeid(Material)))) return errors;
    for (const char* path : kGameMaterials) {
        std::string problem;
        if (!Resources::LoadAny(std::type_index(typeid(Material)), path, &problem)) {
            errors.push_back({path, "", "the game loads the material \"" + std::string(path) + "\": " + problem});
        }
    }
    return errors;
}

std::vector<AssetError> LevelCheck::CheckWalkingLooks() {
    std::vector<AssetError> errors;
    if (!Resources::Resolve("Scenes", "GamePlay", ".json")) return errors;
    // Without a material loader only the material test is left out; the templates and their
    // scenery are still checked.
    const bool materialsLoad = Resources::FindLoader(std::type_index(typeid(Material))) != nullptr;
    for (int style = 0; style < LevelBuilder::kStyleCount; ++style) {
        const std::string folder = std::string(LevelBuilder::kStyleFolder) + std::to_string(style);
        const std::string path = folder + "/" + std::string(WalkingLook::kTemplateName);
        const SceneObject* root = Resources::LoadTemplate(path);
        if (!root) {
            if (Resources::TemplateErrors(path).empty()) {
                errors.push_back(
                    {FileOf(path), "", "every level style needs a walking look, the template \"" + path + "\""});
            }
            // Reached for a missing and for a broken look alike, as neither has a root to examine;
            // the remaining styles are still checked.
            continue;
        }
        const auto* look = root->GetComponent<WalkingLook>();
        if (!look) {
            errors.push_back(
                {FileOf(path), "/components", "the walking look needs a WalkingLook component at its root"});
            continue;
        }
        // Scenery only: anything that collides or moves would change how the level plays.
        std::vector<const SceneObject*> solid;
        for (const Collider* c : root->GetComponentsInChildren<Collider>(true)) solid.push_back(&c->Object());
        for (const Rigidbody* b : root->GetComponentsInChildren<Rigidbody>(true)) solid.push_back(&b->Object());
        for (const Collider2D* c : root->GetComponentsInChildren<Collider2D>(true)) solid.push_back(&c->Object());
        // An object with both a collider and a rigid body is in the list twice and gives two
        // errors with the same path.
        for (const SceneObject* o : solid) {
            errors.push_back(
                {FileOf(path), PathOf(*o, *root), "a walking look is scenery: nothing in it may collide or move"});
        }
        if (!materialsLoad) continue;
        for (std::size_t i = 0; i < look->materials.size(); ++i) {
            const std::string& name = look->materials[i];
            std::string plain(WalkingLook::kPlainFolder);
            plain += name;
            std::string styled = folder;
            styled += "/";
            styled += name;
            // The look names materials without a folder, and each name must load from both the
            // plain folder and this style's folder. A name missing from both gives two errors at
            // the same index.
            for (const std::string& material : {plain, styled}) {
                std::string problem;
                if (Resources::LoadAny(std::type_index(typeid(Material)), material, &problem)) continue;
                std::string message = "the walking look swaps the material \"";
                message += material;
                message += "\": ";
                message += problem;
                errors.push_back({FileOf(path), "/components/0/fields/materials/" + std::to_string(i), message});
            }
        }
    }
    return errors;
}

} // namespace vexa
