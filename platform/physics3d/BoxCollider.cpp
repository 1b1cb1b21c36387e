#include "platform/physics3d/BoxCollider.h"

// Fields only: Physics3D builds the collision shape from them at the next physics step.
