/*
 * Registers the probe components, their enum and their struct by field name, and a loader that
 * turns text files into clips. ProbeGuard::Awake copies some of the fields it finds, so a test can
 * compare what was set before the component ran with what it holds later.
 */
#include "tests/platform/data/ProbeComponents.h"

#include "platform/data/Resources.h"

#include <fstream>
#include <sstream>

namespace vexa::test {

int ProbeGuard::awakeCount = 0;

// gunSpreadAtAwake keeps its initial -1 when no gun is set, which a test can tell from a gun whose
// spread is 0.
void ProbeGuard::Awake() {
    ++awakeCount;
    labelAtAwake = label;
    if (gun) gunSpreadAtAwake = gun->spread;
}

VEXA_REGISTER_ENUM(ProbeMood, Calm, Angry);
VEXA_REGISTER_STRUCT(ProbeWave, VEXA_FIELD(count), VEXA_FIELD_RANGE(delay, 0, 60));
VEXA_REGISTER_COMPONENT(ProbeGun, VEXA_FIELD(spread));
VEXA_REGISTER_COMPONENT(ProbeHuman, VEXA_FIELD(body));
// labelAtAwake and gunSpreadAtAwake are left out of the list, as Awake fills them and not a file.
VEXA_REGISTER_COMPONENT(ProbeGuard, VEXA_BASE(ProbeHuman), VEXA_FIELD(mood), VEXA_FIELD(calmMood), VEXA_FIELD(shotTime),
                        VEXA_FIELD(ammo), VEXA_FIELD(small), VEXA_FIELD(alert), VEXA_FIELD(label), VEXA_FIELD(offset),
                        VEXA_FIELD(aim), VEXA_FIELD(tint), VEXA_FIELD(glow), VEXA_FIELD(path),
                        VEXA_FIELD_RANGE(marks, 0, 100), VEXA_FIELD(gun), VEXA_FIELD(spareGuns), VEXA_FIELD(target),
                        VEXA_FIELD(bullet), VEXA_FIELD(waves), VEXA_FIELD(clip));

namespace {
// Clips are text files under Clips/ for these tests; an empty file is a broken clip.
const bool clipLoaderRegistered = [] {
    // Runs while the constant is initialised, ahead of the tests that load clips.
    Resources::RegisterLoader<ProbeClip>(
        "probe clip", {".clip"},
        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<ProbeClip> {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            // A file that can't be opened also ends up here, because nothing is read from it.
            if (text.str().empty()) {
                error = "empty clip";
                return nullptr;
            }
            return std::make_shared<ProbeClip>(ProbeClip{text.str()});
        },
        "Clips");
    return true;
}();
} // namespace

} // namespace vexa::test
