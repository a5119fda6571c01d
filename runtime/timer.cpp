#include "runtime/timer.h"

namespace runtime {

Timer Timer::run(core::Duration delay, Task callback) {
  Loop& loop = Loop::current();
  return Timer(loop.handle(), loop.addTimer(delay, core::Duration(), std::move(callback)));
}

Timer Timer::periodic(core::Duration period, UniqueFunction<void(Timer&)> callback) {
  Loop& loop = Loop::current();
  if (period < core::Duration::microseconds(1)) period = core::Duration::microseconds(1);
  auto record = loop.addTimer(period, period, nullptr);
  // The callback gets a handle of its own timer; it holds the record weakly so that the
  // record does not own itself. The loop owns the record's callback, so it runs only while
  // the loop lives.
  std::weak_ptr<Loop::TimerRecord> weak = record;
  record->callback = [&loop, weak, cb = std::move(callback)]() mutable {
    if (auto r = weak.lock()) {
      Timer self(loop.handle(), std::move(r));
      cb(self);
      self.detach();  // the callback's handle does not own the timer
    }
  };
  return Timer(loop.handle(), std::move(record));
}

void Timer::cancel() {
  if (Loop* loop = loop_.get(); loop && record_) loop->cancelTimer(record_);
}

}  // namespace runtime
