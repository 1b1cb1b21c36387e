// Finding engine systems by their own class or a base class: the engine keeps each type's answer,
// which must follow every system that joins later.
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace vexa {
namespace {

class Stepper : public EngineSystem {};
class FastStepper final : public Stepper {};
class Drawer : public EngineSystem {};

TEST(SystemLookup, TheFirstSystemOfATypeInLoopOrderAsSystemsJoin) {
    Engine engine;
    EXPECT_EQ(engine.FindSystem<Stepper>(), nullptr);

    auto fastOwned = std::make_unique<FastStepper>();
    FastStepper* fast = fastOwned.get();
    engine.AddSystem(std::move(fastOwned), 50);
    EXPECT_EQ(engine.FindSystem<Stepper>(), fast) << "a null answer kept from before it joined";
    EXPECT_EQ(engine.FindSystem<FastStepper>(), fast);

    // A plain stepper earlier in the loop comes first for its base class, not for the derived one.
    auto plainOwned = std::make_unique<Stepper>();
    Stepper* plain = plainOwned.get();
    engine.AddSystem(std::move(plainOwned), 10);
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(engine.FindSystem<Stepper>(), plain);
        EXPECT_EQ(engine.FindSystem<FastStepper>(), fast);
        EXPECT_EQ(engine.FindSystem<Drawer>(), nullptr);
    }
}

} // namespace
} // namespace vexa
