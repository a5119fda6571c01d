#pragma once
// One-shot and periodic timers on the current loop. Dropping a Timer does not cancel it
// (as on the platform); cancel() does. A timer's callback runs as an event of its own.

#include <memory>

#include "runtime/loop.h"

namespace runtime {

class Timer {
 public:
  Timer() = default;

  // Runs `callback` once after `delay` (a negative delay counts as zero).
  static Timer run(core::Duration delay, Task callback);
  // Runs `callback(timer)` every `period`, first after one period; the cadence stays fixed
  // to the first due time. A period below one microsecond counts as one.
  static Timer periodic(core::Duration period, UniqueFunction<void(Timer&)> callback);

  void cancel();
  bool isActive() const { return record_ && record_->active; }
  // Completed periods of a periodic timer; 1 after a one-shot timer fired.
  int64_t tick() const { return record_ ? record_->tick : 0; }

 private:
  Timer(Loop* loop, std::shared_ptr<Loop::TimerRecord> r) : loop_(loop), record_(std::move(r)) {}
  Loop* loop_ = nullptr;
  std::shared_ptr<Loop::TimerRecord> record_;
};

}  // namespace runtime
