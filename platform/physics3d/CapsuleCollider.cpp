#include "platform/physics3d/CapsuleCollider.h"

// Fields only: Physics3D builds the collision shape from them at the next physics step.
