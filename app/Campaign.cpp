/*
 * Steps a run of consecutive levels through a small state machine, polled once after each frame. A
 * change in the engine's scene-load count starts a level; a loss, an active win panel or the time
 * limit closes it with a record, and the code then waits for the next scene load. Nothing here
 * loads a scene itself: it presses buttons or calls the game's own step and watches for the
 * result. Records gather until AddTo writes them out. Once AfterFrame finds the stage Over it
 * keeps returning true, and a non-empty error tells a failure from a normal end.
 */
#include "app/Campaign.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWinPanel.h"
#include "game/ui/WheelOfFortune.h"
#include "platform/automation/Summary.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace vexa::app {

namespace {
// A person looks at the result for a moment before pressing next.
constexpr double kResultLookSeconds = 1.0;
// The next level must be on screen this long after the campaign moved on (the game's own delays
// are 3.5 s after a loss and 0.1 s after next).
constexpr double kMoveOnSeconds = 10.0;

// Steady clock, so a change of the system time cannot distort a span. Only the difference of two
// readings means anything.
double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The whole text must be consumed: "12x" stops at the x, and an empty text or a number too large
// for int fails too.
bool ParseLevel(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && !text.empty();
}
} // namespace

bool Campaign::ParseRange(const std::string& text, int largest, int& firstLevel, int& lastLevel, std::string& why) {
    // Splits at the first dash, so "-3-5" fails on its empty first half. "1--5" does parse, as 1
    // and -5, and is refused by the order check below.
    const auto dash = text.find('-');
    int a = 0, b = 0;
    if (dash == std::string::npos || !ParseLevel(std::string_view(text).substr(0, dash), a) ||
        !ParseLevel(std::string_view(text).substr(dash + 1), b)) {
        why = "--levels takes A-B, two level numbers such as 1-20, not \"" + text + "\"";
        return false;
    }
    if (a < 1 || b > largest || a > b) {
        why = "--levels " + text + ": levels run from 1 to " + std::to_string(largest) +
              " and the first may not come after the last";
        return false;
    }
    // Written only on success; a refused text leaves the caller's two numbers as they were.
    firstLevel = a;
    lastLevel = b;
    return true;
}

Campaign::Campaign(int firstLevel, int lastLevel, double seconds)
    : first(firstLevel), last(lastLevel), secondsPerLevel(seconds), expectedLevel(firstLevel) {}

long long Campaign::ResidentKb() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    if (read != 2) return 0;
    // The second field of statm counts pages, not bytes: with 4096-byte pages, 2500 pages give
    // 2500 * 4 = 10000 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Campaign::StartLevel(Engine& engine) {
    // Noted before the level check, so this load is not taken for a new one after the next frame.
    scenesSeen = engine.SceneLoadCount();
    level = GlobalManager::GetCurrentLevel();
    if (level != expectedLevel) {
        Fail("the game loaded level " + std::to_string(level) + " where the campaign expected level " +
             std::to_string(expectedLevel));
        return;
    }
    stage = Stage::Playing;
    // Two clocks are kept: the game clock measures the recorded seconds, while the unscaled one
    // enforces the time limit.
    levelStartTime = engine.Clock().time;
    levelStartUnscaled = engine.Clock().unscaledTime;
    levelStartFrame = engine.Clock().frameCount;
    levelStartWallMs = WallMs();
    stageSince = levelStartUnscaled;
}

// Only records the outcome and leaves the stage alone. MoveOn has to follow in the same call, or
// the next frame would record the level again.
void Campaign::Finish(Engine& engine, const char* outcome, int stars) {
    LevelRecord record;
    record.level = level;
    record.outcome = outcome;
    record.stars = stars;
    // Without a controller the record keeps its defaults: not generated and no enemies.
    if (LevelManager* controller = LevelManager::Instance()) {
        record.generated = controller->IsGenerated();
        for (const auto& [type, count] : controller->EnemyCounts()) record.enemies += count;
        record.enemiesKilled = controller->EnemiesKilled();
    }
    record.seconds = engine.Clock().time - levelStartTime;
    record.frames = engine.Clock().frameCount - levelStartFrame;
    record.wallMs = WallMs() - levelStartWallMs;
    record.residentKb = ResidentKb();
    records.push_back(record);
    Log::Info("campaign: level " + std::to_string(level) + " " + outcome + " after " + std::to_string(record.seconds) +
              " s");
}

bool Campaign::MoveOn(Engine& engine) {
    if (level >= last) {
        stage = Stage::Over;
        return true;
    }
    // With levels 1-5, finishing 3 makes 4 the only level StartLevel will accept. After 5 the
    // branch above ends the campaign instead.
    expectedLevel = level + 1;
    stage = Stage::Moving;
    stageSince = engine.Clock().unscaledTime;
    return false;
}

// Only sets the state; callers must return straight after it so that no later step overwrites
// Over.
void Campaign::Fail(const std::string& reason) {
    error = "campaign: " + reason;
    Log::Error(error);
    stage = Stage::Over;
}

// Sends only the pointer down. After a true result the caller sets releasePending, which makes the
// next AfterFrame send the up.
bool Campaign::Press(SceneObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    if (!rect) return false;
    // Laid out as the frame left it (an unwatched run skips the layout of the render pass).
    if (auto* ui = UISystem::Find(rect->GetEngine())) ui->Layout();
    Input::InjectPointerDown(rect->ScreenRect().Center());
    return true;
}

bool Campaign::AfterFrame(Engine& engine) {
    // The release comes one frame after the press, so the game runs a frame with the pointer down.
    // It stands before the early returns so that none of them can skip it.
    if (releasePending) {
        Input::InjectPointerUp();
        releasePending = false;
    }
    if (stage == Stage::Over) return true;
    if (engine.SceneLoadCount() != scenesSeen) {
        StartLevel(engine);
        if (stage == Stage::Over) return true;
    }
    const double now = engine.Clock().unscaledTime;
    LevelManager* controller = LevelManager::Instance();
    UIManager* ui = controller ? controller->GetComponent<UIManager>() : nullptr;
    switch (stage) {
    case Stage::Playing:
        // Checked only while playing; in the Moving stage a missing controller is tolerated until
        // the wait runs out.
        if (!controller || !ui) {
            Fail("level " + std::to_string(level) + " has no level controller");
            return true;
        }
        // Loss is tested first, then the win panel, then time, so a level decided on its last
        // frame keeps its real outcome.
        if (controller->IsLost()) {
            Finish(engine, "lost", 0);
            if (MoveOn(engine)) return true;
            // The game reloads after its loss; that reload brings the level a player would choose.
            Prefs::SetInt("level", expectedLevel);
        } else if (ui->winPanel && ui->winPanel->IsActiveInHierarchy()) {
            Finish(engine, "won", controller->Stars());
            if (MoveOn(engine)) return true;
            // Replaces the Moving stage that MoveOn just set, but keeps its stageSince, so the
            // look at the result is timed from the win.
            stage = Stage::Result;
        } else if (now - levelStartUnscaled >= secondsPerLevel - 1e-9) {
            // The 1e-9 in the test absorbs rounding in summed frame times: a 60 s limit also
            // counts as reached at 59.9999999999.
            Finish(engine, "none", 0);
            if (MoveOn(engine)) return true;
            ui->OnNextLevel();
        }
        break;
    case Stage::Result: {
        if (now - stageSince < kResultLookSeconds) break;
        auto* result = ui && ui->winPanel ? ui->winPanel->GetComponent<UIWinPanel>() : nullptr;
        // Next waits for the prize wheel to close: decline it first, as a player would.
        SceneObject* wheel = result ? result->wheelOfFortune.Get() : nullptr;
        auto* wheelUi = wheel && wheel->IsActiveInHierarchy() ? wheel->GetComponentInChildren<WheelOfFortune>()
                                                              : nullptr;
        SceneObject* noThanks = wheelUi ? wheelUi->buttonNoThanks.Get() : nullptr;
        if (noThanks && noThanks->IsActiveInHierarchy() && Press(*noThanks)) {
            releasePending = true;
            // Back-dates the stage so the next look comes 0.2 s later, not a full second: pressed
            // at 50.0, stageSince becomes 49.2 and the wait ends at 50.2.
            stageSince = now - kResultLookSeconds + 0.2;
            break;
        }
        SceneObject* next = result ? result->buttonNext.Get() : nullptr;
        if (!next || !next->IsActiveInHierarchy() || !Press(*next)) {
            Fail("level " + std::to_string(level) + ": the result panel shows no next button");
            return true;
        }
        releasePending = true;
        // expectedLevel was already raised when the win was recorded. Restarting stageSince gives
        // the next level its full 10 s from this press.
        stage = Stage::Moving;
        stageSince = now;
        break;
    }
    case Stage::Moving:
        // Success is not seen here: the scene-count check above switches back to Playing before
        // this wait is tested.
        if (now - stageSince > kMoveOnSeconds) {
            Fail("level " + std::to_string(expectedLevel) + " did not start " + std::to_string(kMoveOnSeconds) +
                 " s after level " + std::to_string(level) + " ended");
            return true;
        }
        break;
    case Stage::Over: return true;
    }
    return false;
}

void Campaign::AddTo(Summary& summary) const {
    int won = 0, lost = 0, none = 0;
    for (const LevelRecord& r : records) {
        Summary item;
        item.Set("level", r.level);
        item.Set("generated", r.generated);
        item.Set("outcome", r.outcome);
        // Stars are null for a level that was not won, so a reader cannot take the record's
        // default 0 for a rating.
        if (r.outcome == "won") {
            item.Set("stars", r.stars);
        } else {
            item.SetNull("stars");
        }
        item.Set("enemies", r.enemies);
        item.Set("enemiesKilled", r.enemiesKilled);
        item.Set("seconds", r.seconds);
        item.Set("frames", static_cast<long long>(r.frames));
        item.Set("wallMs", r.wallMs);
        item.Set("residentKb", r.residentKb);
        summary.Append("levels", item);
        won += r.outcome == "won";
        lost += r.outcome == "lost";
        none += r.outcome == "none";
    }
    // "played" counts finished levels, so after a failure it can be smaller than the range from
    // first to last.
    std::map<std::string, int> totals{{"first", first}, {"last", last}, {"played", static_cast<int>(records.size())},
                                      {"won", won},     {"lost", lost}, {"none", none}};
    summary.Set("campaign", totals);
}

} // namespace vexa::app
