#pragma once

#include "platform/core/Callback.h"
#include "platform/core/Id.h"
#include "platform/core/Math.h"
#include "platform/core/SlotTable.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Tweens;

// What a tween or delayed call runs: held in place for captures of up to 48 bytes.
using TweenCall = Callback<void()>;
template <typename T>
using TweenValueCall = Callback<void(T)>;
// A tween's own step holds the caller's function and the ends it runs between.
using TweenApply = Callback<void(float), 96>;

using TweenId = Handle;

// A handle to one tween or delayed call, for setting it up right after it is made and for
// cancelling it later. Setting up a tween that has already ended does nothing.
class Tween {
public:
    Tween() = default;
    Tween(Tweens* owner, TweenId tweenId) : tweens(owner), id(tweenId) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Ties the tween to a scene object: cancelling that object's tweens cancels this one.
    Tween& BindTo(ObjectId object);
    // Runs on real time: goes on while the time scale is 0.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    Tween& OnComplete(TweenCall callback);
    // Called after every value update with the eased progress in [0, 1].
    Tween& OnUpdate(TweenValueCall<float> callback);
    void Cancel();
    bool IsActive() const;
    TweenId Id() const { return id; }

private:
    Tweens* tweens = nullptr;
    TweenId id;
};

// The tweening facility: tweens drive a value from a start to an end over a duration on an ease
// curve; delayed calls run a function after a number of seconds. A completion may start, cancel
// or destroy anything, itself included. Chained tweens started from a completion begin at the
// finished tween's end time, so a chain of tweens does not drift by a frame per link.
class Tweens {
public:
    Tweens();

    // `apply` receives the eased progress (0..1); `begin`, when given, runs once as the delay
    // ends (it captures the start value then, so a tween starts from where its target is).
    Tween Create(float duration, TweenApply apply, TweenCall begin = {});
    Tween Value(float from, float to, float duration, TweenValueCall<float> onValue);
    Tween Value(Vector3 from, Vector3 to, float duration, TweenValueCall<Vector3> onValue);
    Tween Value(Color from, Color to, float duration, TweenValueCall<Color> onValue);
    Tween DelayedCall(float seconds, TweenCall call);

    void Cancel(TweenId id);
    // Cancels the tweens and delayed calls tied to `object` (not those of its children).
    void CancelBoundTo(ObjectId object);
    void CancelAll();
    bool IsActive(TweenId id) const;
    std::size_t ActiveCount() const;
    std::size_t CountBoundTo(ObjectId object) const;

    // The frame's clock, set as the frame begins: tweens made during the frame (from an update, a
    // routine) start at this frame's time, not at the previous frame's tween pass.
    void SetClock(double gameTime, double realTime);
    // One pass of the frame loop: game time (scaled) and real time, in seconds since start.
    void Update(double gameTime, double realTime);

private:
    friend class Tween;
    struct Record {
        bool cancelled = false;
        bool begun = false;
        bool ignoreTimeScale = false;
        Ease ease = Ease::Linear;
        ObjectId boundTo;
        double created = 0; // clock reading when made (or the chain's end time)
        double delay = 0;
        double duration = 0;
        TweenApply apply;
        TweenCall begin;
        TweenValueCall<float> onUpdate;
        TweenCall onComplete;
    };

    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;
    void Release(std::uint32_t index);
    // Steps one tween; true when it has ended.
    bool Step(std::uint32_t index);

    SlotTable<Record> records;
    std::vector<std::uint32_t> active, pending, survivors;
    double gameNow = 0, realNow = 0;
    bool completing = false;             // inside a completion callback
    double chainGame = 0, chainReal = 0; // end time of the tween that is completing
};

} // namespace vexa
