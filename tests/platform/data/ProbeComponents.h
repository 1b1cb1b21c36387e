#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/FieldInfo.h"

#include <memory>
#include <string>
#include <vector>

// Small components with one field of every kind, for the scene-file and resource-store tests.
namespace vexa::test {

enum class ProbeMood { Calm = 0, Angry = 5 };

struct ProbeWave {
    int count = 0;
    float delay = 0;
};

struct ProbeClip {
    std::string text;
};

class ProbeGun : public Behaviour {
public:
    float spread = 0;
};

class ProbeHuman : public Behaviour {
public:
    Ref<SceneObject> body;
};

class ProbeGuard : public ProbeHuman {
public:
    void Awake() override;

    ProbeMood mood = ProbeMood::Calm;
    ProbeMood calmMood = ProbeMood::Angry;
    float shotTime = 0;
    int ammo = 0;
    std::uint8_t small = 0;
    bool alert = false;
    std::string label;
    Vector3 offset{0, 0, 0};
    Quaternion aim{1, 0, 0, 0};
    Color tint;
    Color glow;
    std::vector<float> path;
    std::vector<int> marks; // each 0..100
    Ref<ProbeGun> gun;
    std::vector<Ref<ProbeGun>> spareGuns;
    Ref<SceneObject> target;
    Ref<SceneObject> bullet;
    std::vector<ProbeWave> waves;
    std::shared_ptr<ProbeClip> clip;

    // What Awake saw: the fields are set before any component code runs.
    std::string labelAtAwake;
    float gunSpreadAtAwake = -1;
    static int awakeCount;
};

} // namespace vexa::test
