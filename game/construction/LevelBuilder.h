#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexa {

class LevelObject;
class SceneObject;
class Teleport;
class Transform;

// Turns the root of a freshly placed physics level into a playable level: scenery gets the style's
// materials, the style's background goes behind the camera, every placeholder is replaced by a
// fresh object of its kind (keeping pose, scale, joints and portal pairs), joint markers become
// joints and the chains are laid. Sits beside the level controller and serves the level style to
// the blocks' mesh builders.
class LevelBuilder final : public Behaviour {
public:
    static constexpr std::string_view kStyleFolder = "LevelStyle";
    static constexpr int kStyleCount = 5;

    int debugLevelID = 0;             // authoring only
    std::string levelStyleFolderName; // "LevelStyle", whatever the template held
    // A style every level takes while it is 0 or more (the sandbox's --style); -1 lets each level
    // choose (Level::styleId), else its chapter.
    int levelStyleID = -1;

    void Awake() override;

    // The builder of the running level controller, else any builder in the scene.
    static LevelBuilder* Find();

    // The look of the level that `inLevel` belongs to (an object under a level root, or the root):
    // the builder's levelStyleID when set, else the level's own styleId, else its chapter's number
    // modulo the five styles.
    int GetLevelStyleID(const SceneObject* inLevel = nullptr) const;

    // The whole conversion of a physics level's root (see the class comment).
    void ProcessLevel(SceneObject& level);

    // What the last ProcessLevel did, for the sandbox and tests.
    int PlaceholdersReplaced() const { return placeholdersReplaced; }
    SceneObject* Background() const { return background.Get(); }

private:
    void SetMaterials(Transform& tr, int levelLookID);
    void SetBackground(int levelLookID);
    void PairPortals(Teleport& tp, Teleport* newTp);
    void ReplacePlaceholder(SceneObject& level, LevelObject& lo, std::vector<SceneObject*>& removal);
    std::string StylePath(int levelLookID, std::string_view name) const;

    int currentLevel = 0;
    int placeholdersReplaced = 0;
    Ref<SceneObject> background;
};

} // namespace vexa
