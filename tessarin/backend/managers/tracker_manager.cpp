/*
 * Turns the stored prayer statuses of a TrackerRepository into streaks, percentages, badge unlocks
 * and the widget's JSON, and writes status changes back. The figures walk backwards over
 * local-midnight days, since those are the keys looked up in the repository's results. Both
 * streaks first ask excusedPrayers, pass that set to the completed-days read, and let openDays
 * decide whether an incomplete day may be skipped. Badges build on the longest streak. The manager
 * holds no figures itself: beyond the process-wide day limit, its state is the repository pointer,
 * and app-wide input arrives through the TrackerContext callbacks.
 */
#include "tessarin/backend/managers/tracker_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/errors.h"
#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/migrations/tracker_habit_keys.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

const std::vector<PrayerName>& fivePrayers() {
  static const std::vector<PrayerName> all(std::begin(kAllPrayerNames), std::end(kAllPrayerNames));
  return all;
}

bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

// The two days that may still be completed: today, and yesterday while today's Fajr is ahead.
struct OpenDays {
  core::DateTime today, yesterday;
  bool beforeFajr = false;
  bool mayStillComplete(const core::DateTime& day) const {
    return sameDay(day, today) || (beforeFajr && sameDay(day, yesterday));
  }
};

// Reads the clock once, so a streak that awaits several reads keeps the same open days even if
// midnight passes meanwhile. With Fajr at 05:10, a call at 03:00 leaves today and yesterday open,
// and a call at 06:00 leaves only today. A missing callback or an empty answer keeps beforeFajr
// false.
OpenDays openDays(const TrackerContext& context) {
  auto now = core::DateTime::now();
  OpenDays d;
  d.today = localMidnightOf(now);
  d.yesterday = subtractCalendarDays(d.today, 1);
  if (context.todayFajr) {
    if (auto fajr = context.todayFajr()) d.beforeFajr = now < *fajr;
  }
  return d;
}

// Call it only inside a catch block, because the message text comes from the exception being
// handled at that moment.
void logFailure(const std::string& what) {
  ZandrelLogger::error(what + ": " + describeError(std::current_exception()), ZandrelLogger::kErrorCategory,
                       std::string());
}

// Status 2 is not done, yet its prayer still takes up a slot in the percentages: a day of 1, 1, 3,
// 2, 0 is 3 of 5.
bool countsAsDone(int64_t status) { return status == 1 || status == 3; }

// A missing day and a missing prayer both read 0, the same as a cleared one. The lookup needs the
// exact key, so pass a local midnight, not a time within the day.
int64_t statusIn(const DayPrayerStatuses& statuses, const core::DateTime& day, PrayerName prayer) {
  auto d = statuses.find(day);
  if (d == statuses.end()) return 0;
  auto p = d->second.find(prayer);
  return p == d->second.end() ? 0 : p->second;
}

}  // namespace

// Both callbacks hold the manager by reference, so it must outlive the context and every copy of
// it, including those kept by running coroutines.
TrackerContext TrackerContext::of(PrayerTimeManager& manager) {
  TrackerContext c;
  c.todayFajr = [&manager]() -> std::optional<core::DateTime> {
    return manager.getPrayerTime(PrayerTime::fajr);
  };
  c.refreshWidget = [&manager] { return manager.refreshWidget(); };
  return c;
}

TrackerManager::TrackerManager(TrackerRepository* repository) : repository_(repository) {}

// The provider is looked up on each call and only when no repository was given, so constructing a
// TrackerManager does not touch it. A given repository is borrowed and must outlive this object.
TrackerRepository& TrackerManager::repo() const {
  return repository_ ? *repository_ : static_cast<TrackerRepository&>(TrackerRepositoryProvider::instance());
}

// Bounds how far back both streaks look. Should the clock stand before 2021 at first use, the
// value is zero or negative, the streak loops do not run, and both streaks are 0.
int64_t TrackerManager::maxDaysToCheck() {
  static const int64_t days = [] {
    auto origin = core::DateTime::local(2021, 1, 1);
    return (core::DateTime::now().microsecondsSinceEpoch() - origin.microsecondsSinceEpoch()) /
           86'400'000'000LL;
  }();
  return days;
}

// The default of 0 is reached by every streak. A seventh badge therefore needs its own case here
// before the loops in checkAndUpdateBadgeStatus are extended beyond 6.
int64_t TrackerManager::getStreakThreshold(int64_t badge) {
  switch (badge) {
    case 1:
      return 1;
    case 2:
      return 5;
    case 3:
      return 14;
    case 4:
      return 30;
    case 5:
      return 100;
    case 6:
      return 180;
    default:
      return 0;
  }
}

// Catches its own failure so that the streaks can go on with an empty set instead of ending at 0.
// A day that needs an excused prayer to be complete may then break the streak until a later read
// succeeds.
runtime::Future<ExcusedPrayersByDay> TrackerManager::excusedPrayers(core::DateTime start,
                                                                    core::DateTime end) {
  ExcusedPrayersByDay out;
  try {
    auto reading = repo().getExcusedPrayers(localMidnightOf(start), localMidnightOf(end));
    out = co_await reading;
  } catch (...) {
    logFailure("Failed to get menstruation prayer identifiers");
    out.clear();
  }
  co_return out;
}

// Walks back from the given date in chunks of 30, 60, 120 days and so on, and stops at the first
// incomplete day that is no longer open. A 45-day streak thus takes two range reads instead of one
// over all the years.
runtime::Future<int64_t> TrackerManager::calculateCurrentPrayerStreak(core::DateTime date,
                                                                      TrackerContext context) {
  try {
    OpenDays open = openDays(context);
    const int64_t maxDays = maxDaysToCheck();
    core::DateTime end = localMidnightOf(date);
    int64_t streak = 0, walked = 0, chunk = 30;
    while (walked < maxDays) {
      // The last chunk is cut to what remains: with a limit of 100 days the sizes are 30, 60 and
      // 10.
      int64_t size = std::min(chunk, maxDays - walked);
      core::DateTime chunkEnd = subtractCalendarDays(end, walked);
      // Both ends belong to the chunk, hence size - 1. A first chunk of 30 covers the end day and
      // the 29 before it, and the next one starts at day 30, with no overlap or gap.
      core::DateTime chunkStart = subtractCalendarDays(chunkEnd, size - 1);
      auto excusing = excusedPrayers(chunkStart, chunkEnd);
      auto excused = co_await excusing;
      auto reading = repo().getCompletedDaysForRange(chunkStart, chunkEnd, excused, fivePrayers());
      auto completed = co_await reading;
      for (int64_t j = 0; j < size; ++j) {
        core::DateTime day = subtractCalendarDays(chunkEnd, j);
        if (completed.count(day)) {
          // An open day that is incomplete is passed over: it adds nothing and does not end the
          // streak. With today unfinished and the four days before complete, the result is 4.
          ++streak;
        } else if (!open.mayStillComplete(day)) {
          co_return streak;
        }
      }
      chunk *= 2;
      walked += size;
    }
    co_return streak;
  } catch (...) {
    logFailure("Failed to calculate current prayer streak");
  }
  co_return 0;
}

// Reads the whole span at once, because the longest run may lie anywhere in it and the walk cannot
// stop at the first gap.
runtime::Future<int64_t> TrackerManager::calculateAllTimeLongestPrayerStreak(core::DateTime date,
                                                                             TrackerContext context) {
  try {
    OpenDays open = openDays(context);
    const int64_t maxDays = maxDaysToCheck();
    core::DateTime end = localMidnightOf(date);
    core::DateTime start = subtractCalendarDays(end, maxDays);
    auto excusing = excusedPrayers(start, end);
    auto excused = co_await excusing;
    auto reading = repo().getCompletedDaysForRange(start, end, excused, fivePrayers());
    auto completed = co_await reading;
    int64_t run = 0, best = 0;
    for (int64_t i = 0; i < maxDays; ++i) {
      core::DateTime day = subtractCalendarDays(end, i);
      bool done = completed.count(day) > 0;
      // An incomplete open day leaves the run as it is, neither adding to it nor closing it, so
      // the days before it still join those after it.
      if (open.mayStillComplete(day)) {
        if (done) ++run;
      } else if (done) {
        ++run;
      } else {
        best = std::max(best, run);
        run = 0;
      }
    }
    // The run that reaches the oldest day has no gap after it to record it in best, so it is
    // compared once more here.
    co_return std::max(best, run);
  } catch (...) {
    logFailure("Failed to calculate all time longest prayer streak");
  }
  co_return 0;
}

// Counts done prayers against slots, five per day, going back from the date. With today at 3 of 5,
// yesterday at 5, the day before at 4 and a blank day before that, today is left out and the
// result is 9 of 10 slots: {90, 2}.
runtime::Future<std::vector<int64_t>> TrackerManager::getAllTimeMetricPercentage(core::DateTime date) {
  try {
    auto reading =
        repo().getPrayerStatusesWithMenstruationInfo(subtractCalendarDays(date, 29), date, fivePrayers());
    auto statuses = co_await reading;
    core::DateTime today = localMidnightOf(core::DateTime::now());
    int64_t done = 0, slots = 0, days = 0;
    double pct = 0.0;
    for (int64_t k = 0; k < 30; ++k) {
      core::DateTime day = subtractCalendarDays(localMidnightOf(date), k);
      int64_t unmarked = 0, dayDone = 0;
      for (PrayerName p : fivePrayers()) {
        ++slots;
        int64_t s = statusIn(statuses, day, p);
        if (countsAsDone(s)) {
          ++done;
          ++dayDone;
        }
        if (s == 0) ++unmarked;
      }
      // The blank day's five slots are already added, so they come off again. A done count above 0
      // means an earlier day was kept, so slots - 5 is at least 5 and the division is never by
      // zero. The given date itself may be blank without ending the walk.
      if (unmarked == 5 && k > 0) {
        if (done == 0) co_return std::vector<int64_t>{0, 0};
        co_return std::vector<int64_t>{int64_t(std::round(double(done) / double(slots - 5) * 100.0)), days};
      }
      if (k == 0 && sameDay(day, today) && dayDone < 5) {
        // Today still open and incomplete: left out.
        days = -1;
        done = 0;
        slots = 0;
      }
      ++days;
      // Skipped while slots is 0, which is the case just after today was left out.
      if (slots >= 1) pct = double(done) / double(slots) * 100.0;
    }
    co_return std::vector<int64_t>{int64_t(std::round(pct)), days};
  } catch (...) {
    logFailure("Failed to get all time metric percentage");
  }
  co_return std::vector<int64_t>{0, 0};
}

runtime::Future<double> TrackerManager::getDayMetricPercentage(core::DateTime date) {
  try {
    // A prayer of the excused set (the default window's status-3 prayers) is one whose stored
    // status is 3, which counts as done anyway: the day's own five statuses decide, with no
    // read of the years around it.
    double share = 0.0;
    for (PrayerName p : fivePrayers()) {
      // The five reads run one after another. If one throws, the share added so far is dropped and
      // the result is 0.0.
      auto reading = repo().getPrayerStatus(date, p);
      if (countsAsDone(co_await reading)) share += 0.2;
    }
    co_return share;
  } catch (...) {
    logFailure("Failed to get day metric percentage");
  }
  co_return 0.0;
}

runtime::Future<bool> TrackerManager::hasTrackedLastNinetyDays() {
  try {
    auto now = core::DateTime::now();
    auto reading =
        repo().getPrayerStatusesWithMenstruationInfo(subtractCalendarDays(now, 90), now, fivePrayers());
    auto statuses = co_await reading;
    for (const auto& [day, prayers] : statuses) {
      for (const auto& [prayer, status] : prayers) {
        if (status >= 1 && status <= 3) co_return true;
      }
    }
    co_return false;
  } catch (...) {
    logFailure("Failed to check tracked last ninety days");
  }
  co_return false;
}

// Asks for the longest streak only if the caller did not supply it, then unlocks in ascending
// order. With the default thresholds and a longest streak of 14, badges 1, 2 and 3 end up unlocked
// and the result is 3.
runtime::Future<int64_t> TrackerManager::checkAndUpdateBadgeStatus(core::DateTime date,
                                                                   TrackerContext context,
                                                                   std::function<int64_t(int64_t)> threshold,
                                                                   std::optional<int64_t> longestStreak) {
  std::vector<runtime::Future<bool>> reads;
  for (int64_t n = 1; n <= 6; ++n) reads.push_back(getBadgeUnlockStatus(n));
  auto all = runtime::waitAll(std::move(reads));
  std::vector<bool> flags = co_await all;
  int64_t longest = 0;
  if (longestStreak) {
    longest = *longestStreak;
  } else {
    auto computing = calculateAllTimeLongestPrayerStreak(date, context);
    longest = co_await computing;
  }
  int64_t highest = 0;
  for (int64_t n = 1; n <= 6; ++n) {
    // A stored unlock stands whatever the streak is now, so a badge is not lost when the longest
    // streak shrinks after statuses are edited.
    if (flags[size_t(n - 1)]) {
      highest = n;
    } else if (longest >= threshold(n)) {
      auto saving = saveBadgeUnlockStatus(n);
      co_await saving;
      highest = n;
    }
  }
  co_return highest;
}

runtime::Future<void> TrackerManager::saveBadgeUnlockStatus(int64_t badge) {
  return repo().setBadgeStatus(badge, true);
}

runtime::Future<bool> TrackerManager::getBadgeUnlockStatus(int64_t badge) {
  return repo().getBadgeStatus(badge);
}

// The excused check comes first because it overrides the stored status: callers see 1 for such a
// prayer, not the stored value.
runtime::Future<int64_t> TrackerManager::prayerStatus(core::DateTime date, PrayerName prayer) {
  try {
    auto excused = repo().isPrayerExcusedForMenstruation(date, prayer);
    if (co_await excused) co_return 1;
    auto reading = repo().getPrayerStatus(date, prayer);
    co_return co_await reading;
  } catch (...) {
    logFailure("Failed to get prayer status");
  }
  co_return 0;
}

runtime::Future<int64_t> TrackerManager::getPrayerValue(int64_t index, core::DateTime date) {
  PrayerName prayer = index >= 0 && index <= 4 ? prayerNameFromInt(index) : PrayerName::fajr;
  return prayerStatus(date, prayer);
}

runtime::Future<std::string> TrackerManager::getPrayerValuesForWidget(core::DateTime date) {
  try {
    auto reading = repo().getPrayerStatusesForDateRange(subtractCalendarDays(date, 13), date);
    auto statuses = co_await reading;
    core::Json out = core::Json::object();
    for (int64_t i = 0; i < 14; ++i) {
      // The key is built from local midnight even if the date carries a time, since statusIn finds
      // nothing under any other moment of the day.
      core::DateTime day = subtractCalendarDays(localMidnightOf(date), i);
      for (PrayerName p : fivePrayers()) {
        int64_t status = statusIn(statuses, day, p);
        core::Json entry = core::Json::object();
        // The raw status goes out here, unlike getPrayerValue, which reports an excused prayer as
        // 1. The widget gets the flag beside it.
        entry["status"] = status;
        entry["isMenstruated"] = status == kStatusExcused;
        out[habitKey(day, p)] = std::move(entry);
      }
    }
    co_return out.dump();
  } catch (...) {
    logFailure("Failed to get prayer values for widget");
  }
  co_return std::string("{}");
}

// For "habit,2024,3,9,fajr" this writes Fajr of 9 March 2024. Parts after the fifth are ignored.
runtime::Future<void> TrackerManager::updatePrayerTrackerStatusForKey(TrackerContext context, std::string key,
                                                                      int64_t status) {
  auto parts = splitAt(key, ',');
  if (parts.size() < 5 || parts[0] != "habit") co_return;
  int64_t y, m, d;
  if (!parseInt64(parts[1], y) || !parseInt64(parts[2], m) || !parseInt64(parts[3], d)) {
    throw core::FormatError("Invalid habit key date: " + key);
  }
  auto writing =
      updatePrayerTrackerStatus(std::move(context), core::DateTime::local(y, m, d), parts[4], status);
  co_await writing;
}

runtime::Future<void> TrackerManager::updatePrayerTrackerStatus(TrackerContext context, core::DateTime date,
                                                                std::string prayerName, int64_t status) {
  if (!prayerName.empty()) {
    // Brings any casing to a capital followed by small letters before the lookup, so "fajr" and
    // "FAJR" both become "Fajr".
    prayerName[0] = char(std::toupper(static_cast<unsigned char>(prayerName[0])));
    for (size_t i = 1; i < prayerName.size(); ++i) {
      prayerName[i] = char(std::tolower(static_cast<unsigned char>(prayerName[i])));
    }
  }
  PrayerName prayer = prayerNameFromString(prayerName);
  auto writing = repo().setPrayerStatus(date, prayer, status, PrayerSource::ui);
  co_await writing;
  // The refresh starts only after the write has finished, so statuses read for the widget include
  // the change. A failed write skips it.
  if (context.refreshWidget) {
    auto refreshing = context.refreshWidget();
    co_await refreshing;
  }
}

// Makes 91 × 5 = 455 writes, one at a time. A failure stops the loop and leaves the newer days
// already cleared. The widget is not refreshed from here.
runtime::Future<void> TrackerManager::clearPrayerStatusesForLastDays() {
  core::DateTime today = localMidnightOf(core::DateTime::now());
  for (int64_t i = 0; i <= 90; ++i) {
    core::DateTime day = subtractCalendarDays(today, i);
    for (PrayerName p : fivePrayers()) {
      auto writing = repo().setPrayerStatus(day, p, 0);
      co_await writing;
    }
  }
}

}  // namespace tessarin
