#pragma once
// A clock that reads one instant: for a program told the system's time, and for benchmarks.

#include <cstdint>

#include "core/date_time.h"

namespace core {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(int64_t us) : us_(us) {}
  int64_t nowMicros() const override { return us_; }

 private:
  int64_t us_;
};

}  // namespace core
