// The update passes learn, per component type, which hooks it leaves empty, and then pass by every
// component of that type. Each hook must still reach every component whose type has it: those
// active from the start, those activated after the type was learnt, and those made later.
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>
#include <tuple>

namespace vexa {
namespace {

struct Calls {
    int fixed = 0, update = 0, late = 0;
};

class OnlyFixed : public Behaviour {
public:
    Calls* calls = nullptr;
    void FixedUpdate() override { ++calls->fixed; }
};
class OnlyUpdate : public Behaviour {
public:
    Calls* calls = nullptr;
    void Update() override { ++calls->update; }
};
class OnlyLate : public Behaviour {
public:
    Calls* calls = nullptr;
    void LateUpdate() override { ++calls->late; }
};
class NoHooks : public Behaviour {};

class UpdatePassTest : public test::TestScene {
protected:
    template <typename T>
    T* Add(SceneObject* object, Calls& calls) {
        T* c = object->AddComponent<T>();
        c->calls = &calls;
        return c;
    }
};

TEST_F(UpdatePassTest, EveryComponentWhoseTypeHasTheHookKeepsGettingIt) {
    Calls early, late, made;
    SceneObject* awake = Make("awake");
    SceneObject* asleep = Make("asleep");
    asleep->SetActive(false);
    for (SceneObject* o : {awake, asleep}) {
        Calls& calls = o == awake ? early : late;
        Add<OnlyFixed>(o, calls);
        Add<OnlyUpdate>(o, calls);
        Add<OnlyLate>(o, calls);
        o->AddComponent<NoHooks>();
    }
    StepSeconds(0.1); // the types are learnt from the awake object's components
    asleep->SetActive(true);
    SceneObject* fresh = Make("fresh");
    Add<OnlyFixed>(fresh, made);
    Add<OnlyUpdate>(fresh, made);
    Add<OnlyLate>(fresh, made);
    fresh->AddComponent<NoHooks>();
    const Calls before = early;
    StepFrames(30); // half a second: 25 physics steps
    for (const auto& [what, calls, base] :
         {std::tuple{"active from the start", early, before}, std::tuple{"activated later", late, Calls{}},
          std::tuple{"made later", made, Calls{}}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(calls.update - base.update, 30);
        EXPECT_EQ(calls.late - base.late, 30);
        EXPECT_EQ(calls.fixed - base.fixed, 25);
    }
}

} // namespace
} // namespace vexa
