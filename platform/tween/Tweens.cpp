/*
 * Runs timed callbacks on two clocks, game time and real time. Create puts a record in a slot and
 * queues its index in `pending`; Update moves the queue to `active`, steps each tween and releases
 * the slots of those that ended or were cancelled. A Tween is a handle whose setters look the
 * record up by id and do nothing when it is no longer active. While a completion callback runs,
 * `chainGame` and `chainReal` replace the current times as the start of new tweens, so a chain
 * does not lose part of a frame at each link.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/ClockTolerance.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <utility>

namespace vexa {

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) r->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::BindTo(ObjectId object) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) r->boundTo = object;
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) {
        if (r->ignoreTimeScale != ignore) {
            // Re-base the start on the clock the tween now follows.
            r->created = ignore ? tweens->realNow : tweens->gameNow;
            // Inside a completion the start is the finished tween's end, expressed on the newly
            // chosen clock, not the time of this frame.
            if (tweens->completing) r->created = ignore ? tweens->chainReal : tweens->chainGame;
        }
        r->ignoreTimeScale = ignore;
    }
    return *this;
}
Tween& Tween::OnComplete(TweenCall callback) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) r->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(TweenValueCall<float> callback) {
    if (auto* r = tweens ? tweens->Find(id) : nullptr) r->onUpdate = std::move(callback);
    return *this;
}
void Tween::Cancel() {
    if (tweens) tweens->Cancel(id);
}
bool Tween::IsActive() const { return tweens && tweens->IsActive(id); }

Tweens::Tweens() {
    records.Reserve(128);
    active.reserve(128);
    pending.reserve(64);
    survivors.reserve(128);
}

Tween Tweens::Create(float duration, TweenApply apply, TweenCall begin) {
    const TweenId id = records.Emplace();
    Record& r = records[id.index];
    // If a tween ended at 1.00 and the frame is at 1.02, one created in its completion starts at
    // 1.00 and has 0.02 behind it already.
    r.created = completing ? chainGame : gameNow;
    r.duration = std::max(0.0f, duration);
    r.apply = std::move(apply);
    r.begin = std::move(begin);
    // Only queued here, so setters chained onto the returned handle take effect before the first
    // step.
    pending.push_back(id.index);
    return Tween(this, id);
}

Tween Tweens::Value(float from, float to, float duration, TweenValueCall<float> onValue) {
    return Create(duration, [from, to, onValue = std::move(onValue)](float t) { onValue(from + (to - from) * t); });
}

Tween Tweens::Value(Vector3 from, Vector3 to, float duration, TweenValueCall<Vector3> onValue) {
    return Create(duration, [from, to, onValue = std::move(onValue)](float t) { onValue(from + (to - from) * t); });
}

Tween Tweens::Value(Color from, Color to, float duration, TweenValueCall<Color> onValue) {
    return Create(duration, [from, to, onValue = std::move(onValue)](float t) { onValue(Lerp(from, to, t)); });
}

Tween Tweens::DelayedCall(float seconds, TweenCall call) {
    // With no duration and no apply function, the first step after the delay goes straight to the
    // completion.
    Tween tween = Create(0, {});
    tween.SetDelay(seconds).OnComplete(std::move(call));
    return tween;
}

Tweens::Record* Tweens::Find(TweenId id) {
    Record* r = records.Find(id);
    // A cancelled record keeps its slot until Update releases it, but counts as gone for handles.
    return r && !r->cancelled ? r : nullptr;
}

const Tweens::Record* Tweens::Find(TweenId id) const { return const_cast<Tweens*>(this)->Find(id); }

void Tweens::Cancel(TweenId id) {
    // Only marks the record, because Step may be running one of its callbacks right now. Step
    // checks the mark after each callback, and Update frees the slot.
    if (Record* r = Find(id)) r->cancelled = true;
}

void Tweens::CancelBoundTo(ObjectId object) {
    // A null id would match every record whose `boundTo` is null.
    if (!object) return;
    for (Record& r : records) {
        if (r.boundTo == object) r.cancelled = true;
    }
}

void Tweens::CancelAll() {
    for (Record& r : records) r.cancelled = true;
}

bool Tweens::IsActive(TweenId id) const { return Find(id) != nullptr; }

std::size_t Tweens::ActiveCount() const {
    std::size_t count = 0;
    // Tweens still queued in `pending` count too; ended ones do not, since Step marks them
    // cancelled.
    for (const Record& r : records) count += !r.cancelled;
    return count;
}

std::size_t Tweens::CountBoundTo(ObjectId object) const {
    std::size_t count = 0;
    for (const Record& r : records) count += !r.cancelled && r.boundTo == object;
    return count;
}

void Tweens::Release(std::uint32_t index) {
    // The callbacks go now (their captures may own things), once the slot is free again.
    records.EraseAt(index);
}

// Returns true when the slot can be released. The record is indexed afresh each time instead of
// held by reference, because a callback that creates tweens may move the records.
bool Tweens::Step(std::uint32_t index) {
    if (records[index].cancelled) return true;
    const double now = records[index].ignoreTimeScale ? realNow : gameNow;
    const double start = records[index].created + records[index].delay;
    if (now + kClockTolerance < start) return false;
    if (!records[index].begun) {
        records[index].begun = true;
        if (records[index].begin) {
            // Moved out (it runs once): the callback may create tweens and move the records.
            auto begin = std::move(records[index].begin);
            begin();
            if (records[index].cancelled) return true;
        }
    }
    const double duration = records[index].duration;
    // Within the clock's tolerance of its end a tween has ended (its last frame shows the end value).
    const bool ended = now + kClockTolerance >= start + duration;
    // Testing `ended` first also avoids dividing by zero: with a duration of 0, having passed the
    // start test above means the tween has ended.
    const double linear = ended ? 1.0 : std::clamp((now - start) / duration, 0.0, 1.0);
    const float eased = Evaluate(records[index].ease, static_cast<float>(linear));
    if (records[index].apply) {
        // Calls go through a moved-out function so a tween created inside cannot move it.
        auto apply = std::move(records[index].apply);
        apply(eased);
        // Put back for the next frame, unless the slot is no longer live or has been given another
        // function meanwhile.
        if (records.IsLive(index) && !records[index].apply) records[index].apply = std::move(apply);
        if (records[index].cancelled) return true;
    }
    if (records[index].onUpdate) {
        auto onUpdate = std::move(records[index].onUpdate);
        onUpdate(eased);
        // A function set through the handle during the call is kept; otherwise the old one
        // returns.
        if (!records[index].onUpdate) records[index].onUpdate = std::move(onUpdate);
        if (records[index].cancelled) return true;
    }
    if (linear < 1.0) return false;
    auto onComplete = std::move(records[index].onComplete);
    records[index].cancelled = true; // ended: a cancel from inside the completion is harmless
    if (onComplete) {
        // Saved so that a completion running inside another leaves the outer one's chain times as
        // they were.
        const bool wasCompleting = completing;
        const double prevGame = chainGame, prevReal = chainReal;
        completing = true;
        const double end = start + duration;
        // A chained tween follows the finished one's clock.
        chainGame = records[index].ignoreTimeScale ? gameNow - (now - end) : end;
        chainReal = records[index].ignoreTimeScale ? end : realNow - (now - end);
        onComplete();
        completing = wasCompleting;
        chainGame = prevGame;
        chainReal = prevReal;
    }
    return true;
}

void Tweens::SetClock(double gameTime, double realTime) {
    // Sets the times without stepping anything, so tweens created next start from them.
    gameNow = gameTime;
    realNow = realTime;
}

void Tweens::Update(double gameTime, double realTime) {
    gameNow = gameTime;
    realNow = realTime;
    // Tweens made since the last pass join now; those made during this pass wait for the next.
    active.insert(active.end(), pending.begin(), pending.end());
    pending.clear();
    survivors.clear();
    // Create adds to `pending` only, so callbacks that make tweens do not change `active` during
    // this loop.
    for (std::size_t i = 0; i < active.size(); ++i) {
        const std::uint32_t index = active[i];
        if (Step(index)) {
            Release(index);
        } else {
            survivors.push_back(index);
        }
    }
    // Survivors keep their order, and swapping lets both lists reuse their storage in later
    // frames.
    std::swap(active, survivors);
    survivors.clear();
}

} // namespace vexa
