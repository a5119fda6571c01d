#pragma once
// One-shot and periodic timers on the current loop. The Timer handle owns its timer: dropping
// the handle (or assigning another timer to it) cancels it, so a callback never outlives the
// object that holds the handle. detach() lets a timer run on without a handle, for the rare
// fire-and-forget. A timer's callback runs as an event of its own.
//
// A handle that outlives its loop stays safe: once the loop has ended, cancel() and the
// destructor do nothing (the loop dropped the timer when it ended).

#include <memory>

#include "runtime/loop.h"

namespace runtime {

class [[nodiscard]] Timer {
 public:
  Timer() = default;
  Timer(Timer&& o) noexcept : loop_(std::move(o.loop_)), record_(std::move(o.record_)) {}
  Timer& operator=(Timer&& o) noexcept {
    if (this != &o) {
      cancel();
      loop_ = std::move(o.loop_);
      record_ = std::move(o.record_);
    }
    return *this;
  }
  ~Timer() { cancel(); }

  // Runs `callback` once after `delay` (a negative delay counts as zero).
  static Timer run(core::Duration delay, Task callback);
  // Runs `callback(timer)` every `period`, first after one period; the cadence stays fixed
  // to the first due time. A period below one microsecond counts as one. The handle the
  // callback gets may cancel the timer; it does not own it.
  static Timer periodic(core::Duration period, UniqueFunction<void(Timer&)> callback);

  void cancel();
  // Lets the timer run on; this handle no longer refers to it.
  void detach() {
    loop_ = LoopHandle();
    record_.reset();
  }
  bool isActive() const { return record_ && record_->active && !loop_.ended(); }
  // Completed periods of a periodic timer; 1 after a one-shot timer fired.
  int64_t tick() const { return record_ ? record_->tick : 0; }

 private:
  Timer(LoopHandle loop, std::shared_ptr<Loop::TimerRecord> r) : loop_(std::move(loop)), record_(std::move(r)) {}
  LoopHandle loop_;
  std::shared_ptr<Loop::TimerRecord> record_;
};

}  // namespace runtime
