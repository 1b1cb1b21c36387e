#include "platform/physics3d/SphereCollider.h"

// Fields only: Physics3D builds the collision shape from them at the next physics step.
