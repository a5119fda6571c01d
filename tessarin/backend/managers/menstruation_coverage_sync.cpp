/*
 * Queues coverage runs one behind another by linking every call to the future of the call before
 * it. A run reads the mode, picks the open period that starts latest or adds one at the current
 * prayer, expands it into slots and hands the store those without a status. Besides the test
 * override, the end of the chain is the only state kept between runs; the mode, periods and
 * statuses are read from the store anew.
 */
#include "tessarin/backend/managers/menstruation_coverage_sync.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "runtime/loop.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/menstruation_period_slots.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

TrackerRepository*& repositoryOverride() {
  static TrackerRepository* repository = nullptr;
  return repository;
}

TrackerRepository& repository() {
  auto* r = repositoryOverride();
  return r ? *r : TrackerRepositoryProvider::instance();
}

// The end of the chain, on the loop it was made on (a new loop starts a new chain).
struct Tail {
  runtime::LoopHandle loop;
  runtime::Future<void> done = runtime::Future<void>::done();
};

Tail& tail() {
  static Tail t;
  return t;
}

runtime::Future<void> run(int prayerIndex, core::DateTime now) {
  try {
    auto& repo = repository();
    auto readingMode = repo.getIsMenstruating();
    // Read inside the run, not when it was queued, so a run sees the mode as the writes before it
    // left it.
    if (!co_await readingMode) co_return;
    const core::DateTime today = localMidnightOf(now);
    // The limit for today goes up to 5, one more than the last prayer index: index 2 leaves two
    // prayers of today to cover, 5 the whole day.
    const int64_t endCount = std::clamp(prayerIndex, 0, 5);

    auto readingPeriods = repo.getMenstruationPeriods();
    auto periods = co_await readingPeriods;
    std::vector<MenstruationPeriodEntry> open;
    for (auto& p : periods) {
      if (!p.endDayKey) open.push_back(std::move(p));
    }
    // Of several open periods with the same start day, the last in store order counts.
    std::stable_sort(open.begin(), open.end(),
                     [](const auto& a, const auto& b) { return a.startDayKey < b.startDayKey; });

    core::DateTime startDay;
    PrayerName startPrayer;
    if (!open.empty()) {
      const auto& latest = open.back();
      startDay = DayKeyHelper::toDate(latest.startDayKey);
      // A stored start prayer outside 0-4, such as 7, falls back to Fajr, so the whole start day
      // is covered.
      startPrayer = latest.startPrayer >= 0 && latest.startPrayer <= 4 ? prayerNameFromInt(latest.startPrayer)
                                                                       : PrayerName::fajr;
    } else {
      startPrayer = prayerNameFromInt(std::clamp(prayerIndex, 0, 4));
      auto adding = repo.addMenstruationPeriod(today, startPrayer);
      co_await adding;
      startDay = today;
    }

    auto slots = expandMenstruationPeriodSlots(startDay, startPrayer, today, endCount);
    if (slots.empty()) co_return;
    auto readingRange = repo.getPrayerStatusesForDateRange(startDay, today);
    auto statuses = co_await readingRange;
    std::vector<PrayerIdentifier> unmarked;
    for (const auto& slot : slots) {
      // A day or prayer the store has no row for counts as 0, the same as a stored 0.
      int64_t status = 0;
      if (auto day = statuses.find(slot.date); day != statuses.end()) {
        if (auto s = day->second.find(slot.prayerName); s != day->second.end()) status = s->second;
      }
      if (status == 0) unmarked.push_back(slot);
    }
    if (unmarked.empty()) co_return;
    // One write for the run: the store checks each slot again as it marks it.
    auto marking = repo.markPrayersExcusedForMenstruationIfUnmarked(std::move(unmarked));
    (void)co_await marking;
  } catch (...) {
    ZandrelLogger::error("Menstruation coverage sync failed: " + describeError(std::current_exception()));
  }
}

runtime::Future<void> after(runtime::Future<void> previous, int prayerIndex, core::DateTime now) {
  co_await previous;  // never fails: every run catches its own
  co_await run(prayerIndex, now);
}

}  // namespace

runtime::Future<void> MenstruationCoverageSync::sync(int prayerIndex, core::DateTime now) {
  auto& t = tail();
  auto* loop = runtime::Loop::currentOrNull();
  // Another loop replaces the whole tail. Its fresh future is already complete, so the first run
  // there waits for nothing made on the former loop.
  if (t.loop.get() != loop) t = Tail{runtime::Loop::handleOf(loop)};
  // The old end is copied into the new link before the assignment replaces it; three calls in a
  // row therefore run first, second, third.
  t.done = after(t.done, prayerIndex, now);
  return t.done;
}

void MenstruationCoverageSync::setRepositoryForTesting(TrackerRepository* repository) {
  repositoryOverride() = repository;
}

}  // namespace tessarin
