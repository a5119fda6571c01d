#pragma once
// Frames and tickers. The FrameScheduler (the binding) runs a frame in phases: transient
// callbacks (tickers) with the frame's time stamp, then build, layout and paint, then the
// post-frame callbacks. A Ticker calls its callback once per frame with the time elapsed
// since it started; time comes from the runtime loop's clock, so a test loop moves it.

#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "core/duration.h"
#include "runtime/lifetime.h"

namespace ui {

enum class SchedulerPhase { idle, transientCallbacks, midFrameMicrotasks, persistentCallbacks, postFrameCallbacks };

class FrameScheduler {
 public:
  virtual ~FrameScheduler() = default;
  // Runs `cb` at the start of the next frame with that frame's time stamp.
  virtual int scheduleFrameCallback(std::function<void(core::Duration)> cb) = 0;
  virtual void cancelFrameCallback(int id) = 0;
  // Runs `cb` once, after the next frame, in registration order. Does not itself ask for a frame.
  virtual void addPostFrameCallback(std::function<void(core::Duration)> cb) = 0;
  virtual void scheduleFrame() = 0;
  virtual SchedulerPhase schedulerPhase() const = 0;
  virtual core::Duration currentFrameTimeStamp() const = 0;

  // The scheduler of the current thread (its binding); throws core::StateError without one.
  static FrameScheduler& instance();
  static FrameScheduler* maybeInstance();

 protected:
  static void setInstance(FrameScheduler* s);
};

class Ticker {
 public:
  explicit Ticker(std::function<void(core::Duration elapsed)> onTick);
  virtual ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // Starts counting from the current frame's time stamp when called during a frame, else from
  // the next frame's. Throws core::StateError when already active.
  void start();
  void stop();
  bool isActive() const { return active_; }
  bool isTicking() const { return active_ && !muted_; }
  bool muted() const { return muted_; }
  // A muted ticker asks for no frames; time still passes for it.
  void setMuted(bool m);
  bool scheduled() const { return callbackId_ != 0; }
  // A loop (a repeat) runs for ever: it counts as settled once it has run one `cycle`. Zero, the
  // default, is a run that ends by itself. With a `period`, only at `cycle` and each `period`
  // after it (a loop whose drawing is whole only at the end of each round).
  void setCycle(core::Duration cycle, core::Duration period = core::Duration::zero()) {
    cycle_ = cycle;
    period_ = period;
  }
  core::Duration cycle() const { return cycle_; }
  core::Duration period() const { return period_; }
  // Whether a picture taken now would catch the ticker mid-run: active, not muted, and not a loop
  // past its first cycle (or, with a period, not at one of its rests).
  bool inFlight() const;
  // Whether any ticker of this thread is in flight (a picture of a settled screen waits for none).
  static bool anyInFlight();
  // How long until the next rest of a loop of this thread that rests only at instants (the
  // settle steps there exactly); none when no such loop is in flight.
  static std::optional<core::Duration> nextRestIn();

 private:
  void scheduleTick();
  void unscheduleTick();
  void tick(core::Duration timeStamp);
  std::function<void(core::Duration)> onTick_;
  bool active_ = false;
  bool muted_ = false;
  bool hasStart_ = false;
  core::Duration start_;
  core::Duration elapsed_;
  core::Duration cycle_;
  core::Duration period_;
  int callbackId_ = 0;
  runtime::Lifetime lifetime_;
};

class TickerProvider {
 public:
  virtual ~TickerProvider() = default;
  virtual std::unique_ptr<Ticker> createTicker(std::function<void(core::Duration)> onTick) = 0;
};

// Tickers that are never muted.
class UnmutedTickerProvider final : public TickerProvider {
 public:
  std::unique_ptr<Ticker> createTicker(std::function<void(core::Duration)> onTick) override {
    return std::make_unique<Ticker>(std::move(onTick));
  }
};

}  // namespace ui
