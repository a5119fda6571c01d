/*
 * Switches the stored mode and turns the store's excused prayers into habit keys. A toggle takes
 * the prayer index and day from the view, inverts the stored flag, and lets the coverage sync and
 * the period writes run in an order that depends on the direction. The listing calls all go
 * through one range read; the key lists add a one-entry memo on top, valid for one store, stamp,
 * day and range. The widget refresh is shared by all managers of the process, while the memo
 * belongs to a single manager.
 */
#include "tessarin/backend/managers/menstruation_manager.h"

#include <algorithm>
#include <exception>

#include "core/civil.h"
#include "core/errors.h"
#include "tessarin/backend/managers/menstruation_coverage_sync.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

MenstruationManager::WidgetRefresh& widgetRefresh() {
  static MenstruationManager::WidgetRefresh refresh;
  return refresh;
}

// (current year − 2021) × 365: the default window's length in days.
int64_t defaultWindowDays() { return (core::DateTime::now().year() - 2021) * 365; }

}  // namespace

// The order of the tests matters: the context pointer is followed only once the state's lifetime
// is known to be running, since a view that went away would leave it dangling.
bool MenstruationCaller::shown() const { return context && !alive.expired() && context->mounted(); }

MenstruationManager::MenstruationManager(TrackerRepository* repository) : repository_(repository) {}

TrackerRepository& MenstruationManager::repo() const {
  return repository_ ? *repository_ : TrackerRepositoryProvider::instance();
}

void MenstruationManager::setWidgetRefresh(WidgetRefresh refresh) { widgetRefresh() = std::move(refresh); }

runtime::Future<bool> MenstruationManager::toggleMenstruation(MenstruationCaller caller) {
  // Becomes true only after the last step of the switch, so a failure halfway, with some writes
  // already made, still takes the failure path below.
  bool stored = false;
  try {
    // Caught a few lines down like a store failure: it is logged and answered with false, and no
    // snack bar appears because the caller is not shown.
    if (!caller.shown()) throw core::StateError("the calling view is no longer shown");
    // The context and the prayer manager are used only up to the first wait; the index and day are
    // taken as values because the view may be gone afterwards.
    const auto& prayers = ui::read<PrayerTimeManager>(*caller.context);
    int index = prayers.getCurrentPrayerIndexForTrackerManager();
    const core::DateTime day = prayers.getCurrentPrayerDayForTrackerManager();
    auto reading = repo().getIsMenstruating();
    bool on = !co_await reading;
    auto switching = setMenstruating(index, day, on);
    co_await switching;
    stored = true;
  } catch (...) {
    ZandrelLogger::error("Failed to toggle menstruation: " + describeError(std::current_exception()));
  }
  if (!stored) {
    // Asked again because the view can disappear while the store works.
    if (caller.shown()) {
      auto* messenger = ui::ScaffoldMessenger::maybeOf(*caller.context);
      auto* texts = AppLocalizations::of(*caller.context);
      if (messenger && texts) {
        messenger->showSnackBar(ui::SnackBar({.content = ui::Text(texts->menstruationUpdateFailed())}));
      }
    }
    co_return false;
  }
  // Started but not waited for, so a slow or failing refresh does not change the answer.
  if (auto& refresh = widgetRefresh()) runtime::unawaited(refresh(), "widgets after the menstruation switch");
  co_return true;
}

runtime::Future<void> MenstruationManager::setMenstruating(int prayerIndex, core::DateTime now, bool on) {
  auto& store = repo();
  if (on) {
    // The flag has to be stored before the sync: a run that finds the mode off returns at once,
    // and no period would be opened.
    auto flag = store.setIsMenstruating(true);
    co_await flag;
    co_await MenstruationCoverageSync::sync(prayerIndex, now);
    co_return;
  }
  // The sync comes first because it needs the flag on and the period open. After the flag was
  // cleared it would mark nothing, and with its only open period closed it would add a new one.
  co_await MenstruationCoverageSync::sync(prayerIndex, now);
  // The current prayer ends the period; it is not excused.
  auto closing = store.closeLatestOpenMenstruationPeriod(localMidnightOf(now),
                                                         prayerNameFromInt(std::clamp(prayerIndex, 0, 4)));
  co_await closing;
  // Cleared last: if the sync's wait or the close throws, the stored mode is still on, and the
  // next toggle tries to switch off again.
  auto flag = store.setIsMenstruating(false);
  co_await flag;
}

runtime::Future<std::optional<std::vector<PrayerIdentifier>>> MenstruationManager::readExcused(
    std::optional<core::DateTime> startDate, std::optional<core::DateTime> endDate) {
  std::vector<PrayerIdentifier> out;
  try {
    core::DateTime end = endDate.value_or(core::DateTime::now());
    // In 2026 the default start lies (2026 - 2021) × 365 = 1825 days before the end; in 2021 the
    // length is 0 and the window is the end day alone.
    core::DateTime start = startDate ? *startDate : subtractCalendarDays(end, defaultWindowDays());
    // Only the excused rows (the SQL store asks for them alone), in day order, Fajr to Isha.
    auto reading = repo().getExcusedPrayers(localMidnightOf(start), localMidnightOf(end));
    auto excused = co_await reading;
    for (const auto& [day, prayers] : excused) {
      for (PrayerName p : kAllPrayerNames) {
        if (prayers.count(p)) out.push_back({day, p});
      }
    }
  } catch (...) {
    ZandrelLogger::error("Failed to get menstruation prayer identifiers: " + describeError(std::current_exception()));
    // None, rather than an empty list, lets excusedKeys tell a failed read from a window without
    // excused prayers, so a failure is not remembered as an answer.
    co_return std::nullopt;
  }
  co_return out;
}

runtime::Future<std::vector<PrayerIdentifier>> MenstruationManager::getMenstruationPrayerIdentifiersInternal(
    std::optional<core::DateTime> startDate, std::optional<core::DateTime> endDate) {
  auto reading = readExcused(startDate, endDate);
  co_return (co_await reading).value_or(std::vector<PrayerIdentifier>{});
}

runtime::Future<std::vector<std::string>> MenstruationManager::getMenstruationPrayers() {
  return excusedKeys(std::nullopt, std::nullopt);
}

runtime::Future<std::vector<std::string>> MenstruationManager::getMenstruationPrayersBetween(core::DateTime first,
                                                                                             core::DateTime last) {
  // The default window, cut to the two days: outside it nothing counts as excused.
  core::DateTime today = localMidnightOf(core::DateTime::now());
  core::DateTime windowStart = localMidnightOf(subtractCalendarDays(core::DateTime::now(), defaultWindowDays()));
  // The later start and the earlier end win, so the range can only shrink.
  core::DateTime from = std::max(localMidnightOf(first), windowStart);
  core::DateTime to = std::min(localMidnightOf(last), today);
  // Reached when the two days are reversed or lie outside the window: for tomorrow to next week,
  // `to` becomes today and `from` stays tomorrow. The store is not read and the memo stays as it
  // was.
  if (to < from) return runtime::Future<std::vector<std::string>>::value({});
  return excusedKeys(from, to);
}

runtime::Future<std::vector<std::string>> MenstruationManager::excusedKeys(std::optional<core::DateTime> first,
                                                                           std::optional<core::DateTime> last) {
  // The manager may go while the read runs: what the rest needs is held here.
  std::shared_ptr<std::optional<KeysMemo>> memo = keysMemo_;
  // A plain pointer, so a store given to the constructor has to outlive the read even if the
  // manager does not.
  TrackerRepository* given = repository_;
  // Resolved anew on each call, so the comparison after the read notices when the provider has
  // changed its instance meanwhile.
  auto current = [given]() -> TrackerRepository* { return given ? given : &TrackerRepositoryProvider::instance(); };
  TrackerRepository* store = current();
  // Part of the memo's identity because the default window moves with the date: yesterday's list
  // does not serve today even if the store did not change.
  core::DateTime today = localMidnightOf(core::DateTime::now());
  // Taken before the read: a change while it runs leaves a stamp that the next call does not match.
  std::optional<uint64_t> stamp = store->readStamp();
  // The bounds are compared as given, so absent bounds match only absent bounds. There is a single
  // entry: calls that alternate between two ranges replace each other's answer and read each time.
  if (stamp && *memo && (*memo)->store == store && (*memo)->stamp == *stamp && (*memo)->today == today &&
      (*memo)->first == first && (*memo)->last == last) {
    co_return (*memo)->keys;
  }
  auto reading = readExcused(first, last);
  auto read = co_await reading;
  std::vector<std::string> keys;
  if (!read) {
    // After a failed read the caller gets an empty list, and with the memo cleared the next call
    // goes to the store again.
    memo->reset();
    co_return keys;
  }
  const auto& ids = *read;
  keys.reserve(ids.size());
  // The identifiers come day by day: one calendar reading a day rather than one a prayer
  // (the default window of five years holds thousands of excused prayers).
  std::optional<core::DateTime> day;
  core::WallFields f{};
  for (const auto& id : ids) {
    if (!day || !(*day == id.date)) {
      day = id.date;
      f = id.date.fields();
    }
    keys.push_back(habitKey(f.year, f.month, f.day, toKeyString(id.prayerName)));
  }
  // Kept only when the same store answered and nothing changed meanwhile.
  if (stamp && current() == store && store->readStamp() == stamp) {
    *memo = KeysMemo{.store = store, .stamp = *stamp, .today = today, .first = first, .last = last, .keys = keys};
  } else {
    // The keys just read are still returned; they are only not kept, as they may already be out of
    // date or the store gives no stamp.
    memo->reset();
  }
  co_return keys;
}

runtime::Future<std::vector<std::string>> MenstruationManager::getMenstruationPrayersWithoutContext() {
  return getMenstruationPrayers();
}

runtime::Future<bool> MenstruationManager::markPrayerExcusedFromKey(std::string key, TrackerRepository* repository) {
  try {
    // A key that does not parse ends here, before a store is chosen or written to.
    auto slot = readHabitKeySlot(key);
    if (!slot) {
      ZandrelLogger::error("Invalid prayer string format: " + key);
      co_return false;
    }
    auto& store = repository ? *repository : TrackerRepositoryProvider::instance();
    auto marking = store.setPrayerExcusedForMenstruation(slot->date, slot->prayer);
    co_await marking;
    co_return true;
  } catch (...) {
    ZandrelLogger::error("Failed to mark prayer excused for " + key + ": " + describeError(std::current_exception()));
  }
  co_return false;
}

}  // namespace tessarin
