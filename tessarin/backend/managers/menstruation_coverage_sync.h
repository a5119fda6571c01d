#pragma once
// MenstruationCoverageSync: while menstruation mode is on, makes sure an open period exists and
// marks excused (status 3) every unmarked slot of that period before the current prayer. The
// mode's switch runs it, and the tracker's figures before each load.
//
// Runs are chained process-wide: each starts when the one queued before it has finished, so two
// never both open a period or mark the same slots. A run never fails (a failure is logged and
// ends that run), so the chain never breaks. A run marks its slots in one batched write, all or
// nothing: after a failed write the next run marks them. Each slot is checked again as the
// batch marks it: a status written meanwhile by another part of the app is kept.

#include "core/date_time.h"
#include "runtime/future.h"

namespace tessarin {

class TrackerRepository;

class MenstruationCoverageSync {
 public:
  // Completes when this run, and so every run queued before it, has finished. `prayerIndex` is
  // the tracker slot of the current prayer (0-4); `now` the local time.
  static runtime::Future<void> sync(int prayerIndex, core::DateTime now);

  // Tests: the store the runs use (nullptr: TrackerRepositoryProvider::instance()).
  static void setRepositoryForTesting(TrackerRepository* repository);
};

}  // namespace tessarin
