#pragma once
// The crash test's writer. Write number n goes to one slot of a 61-slot cycle (13 days from
// 1 January 2026, five prayers a day) with status n mod 4, so a slot sees changing statuses and a
// write in flight can be told from the one before it. The writer runs in a forked child with a
// loop of its own, opens both stores of $ZANDREL_HOME (the database with the app's own opening)
// and writes "open" to `ackFd`, then writes through both stores one number after another and
// writes each number (a line) once both stores have it. It never returns.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/date_time.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"

namespace tessarin::testing {

inline constexpr int64_t kWriterSlots = 61;

struct WriterSlot {
  core::DateTime date;
  PrayerName prayer;
};

inline WriterSlot writerSlot(int64_t n) {
  int64_t i = n % kWriterSlots;
  return {core::DateTime::local(2026, 1, 1 + i / 5), prayerNameFromInt(i % 5)};
}

inline int64_t writerStatus(int64_t n) { return n % 4; }

inline runtime::Future<void> writeForever(int64_t first, int ackFd) {
  auto ack = [ackFd](const std::string& text) {
    std::string line = text + "\n";
    if (::write(ackFd, line.data(), line.size()) != ssize_t(line.size())) _exit(5);
  };
  try {
    auto opening = platform::SharedPreferences::open();
    platform::SharedPrefs::setInstance(co_await opening);
    auto counting = TrackerDatabase::instance()->getPrayerHabitsCount();
    co_await counting;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "opening failed: %s\n", e.what());
    _exit(4);
  }
  ack("open");
  SharedPrefsTrackerRepository prefsStore;
  SqliteTrackerRepository sqlStore;
  for (int64_t n = first;; ++n) {
    auto slot = writerSlot(n);
    int64_t status = writerStatus(n);
    try {
      // Both stores together, as the dual write does.
      auto toPrefs = prefsStore.setPrayerStatus(slot.date, slot.prayer, status);
      auto toSql = sqlStore.setPrayerStatus(slot.date, slot.prayer, status, PrayerSource::ui);
      co_await toPrefs;
      co_await toSql;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "write %lld failed: %s\n", static_cast<long long>(n), e.what());
      _exit(3);
    }
    ack(std::to_string(n));
  }
}

// In the child right after fork: the process has one thread, and this loop is its own.
[[noreturn]] inline void runWriter(int64_t first, int ackFd) {
  auto* loop = new runtime::Loop();  // never destroyed: the child ends by being killed
  runtime::unawaited(writeForever(first, ackFd), "tracker writer");
  loop->run();
  _exit(0);
}

}  // namespace tessarin::testing
