#pragma once

namespace vexa {

class Human;
class SceneObject;

// The living person (enemy or character) a touched collider belongs to; null when there is none or
// when the collider belongs to that person's shield.
Human* FindLivingHuman(const SceneObject& touched);

// Kills a person that a prop of a physics level got: through the level controller, so that the
// kill counts towards the win or the loss, or directly when no controller runs (the sandbox).
void KillByProp(Human& human);

} // namespace vexa
