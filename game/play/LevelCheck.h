#pragma once

#include "platform/data/AssetError.h"

#include <string>
#include <vector>

namespace vexa {

class SceneObject;

// What the walking game relies on in its level files, beyond what loading a file checks: the stars
// bar's thresholds, enemies where the character can meet them, a finish line, and the templates the
// game loads by name. `vexa check-assets` runs it; each rule is a function of its own.
class LevelCheck {
public:
    LevelCheck() = delete;

    // Level1, Level2, ... up to the first number without a file, and LevelBase. Broken files are
    // left to the loader's own errors; physics levels (blocks, placeholders, joints, chains) have
    // rules of their own and are skipped here.
    static std::vector<AssetError> CheckLevels();
    // One walking level's template (`file` names it in the errors). `generated` marks LevelBase,
    // whose enemies are placed at run time.
    static std::vector<AssetError> CheckWalkingLevel(const SceneObject& root, const std::string& file, bool generated);
    // The templates the walking game loads by path, each present and loading, in a folder that
    // holds the game's main scene "GamePlay".
    static std::vector<AssetError> CheckGameTemplates();
    // Each level style's walking look ("LevelStyle<N>/Walking"): present, with a WalkingLook at its
    // root, scenery only (nothing that collides or moves), and every material it swaps present in
    // both its plain and its styled form.
    static std::vector<AssetError> CheckWalkingLooks();

    static bool IsPhysicsLevel(const SceneObject& root);
};

} // namespace vexa
