#include "runtime/timer.h"

namespace runtime {

Timer Timer::run(core::Duration delay, Task callback) {
  Loop& loop = Loop::current();
  return Timer(&loop, loop.addTimer(delay, core::Duration(), std::move(callback)));
}

Timer Timer::periodic(core::Duration period, UniqueFunction<void(Timer&)> callback) {
  Loop& loop = Loop::current();
  if (period < core::Duration::microseconds(1)) period = core::Duration::microseconds(1);
  auto record = loop.addTimer(period, period, nullptr);
  // The callback gets a handle of its own timer; it holds the record weakly so that the
  // record does not own itself.
  std::weak_ptr<Loop::TimerRecord> weak = record;
  record->callback = [&loop, weak, cb = std::move(callback)]() mutable {
    if (auto r = weak.lock()) {
      Timer self(&loop, std::move(r));
      cb(self);
    }
  };
  return Timer(&loop, std::move(record));
}

void Timer::cancel() {
  if (loop_ && record_) loop_->cancelTimer(record_);
}

}  // namespace runtime
