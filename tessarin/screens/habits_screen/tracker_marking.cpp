/*
 * Handles a tap, a late mark or an untick on a prayer: it stores the status, announces it, then
 * refreshes what is shown. The three handlers share storeAndAnnounce, which sends the event, watch
 * message and widget update only after the store accepts the value. App blocking, the displayed
 * status and the completion figures follow in that order. The screen may go away during any wait,
 * so gone() is asked again before later steps touch it.
 */
#include "tessarin/screens/habits_screen/tracker_marking.h"

#include <array>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/screens/habits_screen/prayer_status_channel.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/utils/zandrel_logger.h"
#include "platform/haptics.h"

namespace tessarin {

namespace {

constexpr std::array<std::string_view, 5> kPrayerNames{"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

// The prayer's name is what follows the last comma; a key without a comma is returned whole.
std::string lastField(const std::string& key) {
  size_t comma = key.rfind(',');
  return comma == std::string::npos ? key : key.substr(comma + 1);
}

core::DateTime dayOf(const core::DateTime& t) {
  core::DateTime l = t.toLocal();
  return core::DateTime::local(l.year(), l.month(), l.day());
}

// On time (1) and excused (3) keep a day complete; late (2) does not, although it counts as prayed
// elsewhere.
bool completesDay(int64_t status) { return status == 1 || status == 3; }

}  // namespace

bool TrackerMarking::isFutureDay() const { return shownPage > AdditionalPrayersService::calendarStartIndex(); }

core::DateTime TrackerMarking::getCurrentViewDate() const {
  return dayOf(calendarDateForPage(shownPage, core::DateTime::now(), AdditionalPrayersService::calendarStartIndex()));
}

// Letter case matters here: "fajr" gives -1, which callers treat as no prayer.
int TrackerMarking::prayerIndexFromKey(const std::string& key) {
  std::string last = lastField(key);
  for (int i = 0; i < 5; ++i) {
    if (kPrayerNames[i] == last) return i;
  }
  return -1;
}

// A key that does not parse is dated by the page on view, so an event always carries a date.
std::string TrackerMarking::eventDate(const std::string& key) const {
  auto parsed = parsePrayerStatusKey(key);
  return (parsed ? dayOf(parsed->date) : getCurrentViewDate()).toIso8601String();
}

void TrackerMarking::trackPrayerEvent(AnalyticsEvent event, const std::string& key,
                                      std::optional<InteractionType> interaction, const core::Json& extra) {
  core::Json props = core::Json::object();
  props["prayer_name"] = lastField(key);
  // Extra values may replace the name set above, but the interaction, when given, and the date are
  // written afterwards and win.
  for (auto it = extra.begin(); it != extra.end(); ++it) props[it.key()] = it.value();
  if (interaction) props["interaction"] = std::string(interactionName(*interaction));
  props["date"] = eventDate(key);
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(props)), "tracker event");
}

void TrackerMarking::updateDisplayedPrayerStatus(const std::string& key, int64_t value, bool resetProgress) {
  auto parsed = parsePrayerStatusKey(key);
  if (gone() || !parsed) return;
  // The statuses in memory belong to one day. If they are not the viewed day's, or the key names
  // another day, writing by index would mark the wrong day's prayer.
  if (!shownStatusesDate || *shownStatusesDate != getCurrentViewDate()) return;
  if (dayOf(parsed->date) != *shownStatusesDate) return;
  int i = prayerIndexFromKey(key);
  if (i < 0 || i >= int(prayersCompleted.size())) return;
  ++loadGeneration;
  prayersCompleted[i] = value;
  if (resetProgress) lastShownProgress = 0.0;
  rebuild();
}

// Compares whether today is complete before and after the tap. From {1, 1, 3, 1, 0}, setting the
// last to 1 gives 1; setting it from 1 to 2 then gives -1. It reads the displayed statuses, so it
// must run before they are updated.
int64_t TrackerMarking::streakDeltaForTap(const std::string& key, int64_t newStatus) const {
  auto parsed = parsePrayerStatusKey(key);
  if (!parsed) return 0;
  core::DateTime today = dayOf(core::DateTime::now());
  if (dayOf(parsed->date) != today || !shownStatusesDate || *shownStatusesDate != today) return 0;
  int i = prayerIndexFromKey(key);
  if (i < 0 || i >= int(prayersCompleted.size())) return 0;
  bool was = true, will = true;
  for (size_t j = 0; j < prayersCompleted.size(); ++j) {
    was = was && completesDay(prayersCompleted[j]);
    will = will && completesDay(int(j) == i ? newStatus : prayersCompleted[j]);
  }
  if (was == will) return 0;
  return will ? 1 : -1;
}

runtime::Future<int64_t> TrackerMarking::getCompletedPrayersCountForDate(core::DateTime date) {
  std::vector<runtime::Future<int64_t>> reads;
  for (int p = 0; p < 5; ++p) reads.push_back(hooks_.prayerStatus(dayOf(date), p));
  int64_t count = 0;
  // Late and excused prayers count as well, since any status above 0 does.
  for (auto& r : reads) count += (co_await std::move(r)) > 0 ? 1 : 0;
  co_return count;
}

runtime::Future<bool> TrackerMarking::storeAndAnnounce(std::string key, int64_t status, std::optional<AnalyticsEvent> event,
                                                      InteractionType interaction, core::Json extra) {
  bool stored = co_await hooks_.updatePrayerStatusFromKey(key, status);
  if (!stored) {
    // Nothing went in: no event, no watch message, no widget or app-blocking change.
    if (!gone()) co_await hooks_.setPrayerCompletionInts();
    co_return false;
  }
  rebuild();
  if (event) trackPrayerEvent(*event, key, interaction, extra);
  PrayerStatusChannel::sendUpdateToWatch(key, status);
  if (hooks_.saveWidgets) hooks_.saveWidgets();
  co_return true;
}

runtime::Future<void> TrackerMarking::onPrayerClicked(std::string key, int64_t currentStatus, InteractionType interaction,
                                                      std::optional<int64_t> newStatus) {
  // Holds a reference to this object across the waits, as the screen may drop its own meanwhile.
  // The object must already be owned by a shared_ptr.
  auto self = shared_from_this();
  if (isFutureDay()) co_return;
  // The first tap is spent on the explanation and changes no prayer; with the flag cleared, the
  // next one marks.
  if (noRecentTracking) {
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::prayerTrackerTutorialShownLegacy), "tutorial event");
    if (hooks_.showTrackerInfoModal) hooks_.showTrackerInfoModal();
    noRecentTracking = false;
    co_return;
  }
  // In this mode a tap does not cycle: it stores 3 whatever the status was, and afterMark gets no
  // previous streak.
  if (hooks_.menstruationMode && hooks_.menstruationMode()) {
    if (hooks_.vibrateEnabled && hooks_.vibrateEnabled()) platform::Haptics::instance().heavyImpact();
    bool stored = co_await hooks_.markPrayerExcusedFromKey(key);
    if (!stored) {
      if (!gone()) co_await hooks_.setPrayerCompletionInts();
      co_return;
    }
    PrayerStatusChannel::sendUpdateToWatch(key, 3);
    updateDisplayedPrayerStatus(key, 3);
    co_await hooks_.setPrayerCompletionInts();
    if (gone()) co_return;
    if (hooks_.runLoad) hooks_.runLoad();
    trackPrayerEvent(AnalyticsEvent::menstruationPrayerMarked, key, std::nullopt, core::Json{{"action", "marked"}});
    if (hooks_.afterMark) {
      int64_t count = co_await getCompletedPrayersCountForDate(getCurrentViewDate());
      if (gone()) co_return;
      hooks_.afterMark(3, interaction, count, double(count) / 5.0, std::nullopt);
    }
    co_return;
  }
  // Taps cycle 0, 1, 2 and back to 0, and an excused 3 goes to 1. Adding 3 before the second
  // remainder keeps a negative status in range: -2 gives -1, then 2.
  int64_t b = newStatus ? *newStatus : (((currentStatus + 1) % 3) + 3) % 3;
  // Taken before the first wait, while the displayed statuses still hold the old value.
  int64_t delta = streakDeltaForTap(key, b);
  std::optional<AnalyticsEvent> event;
  core::Json extra = core::Json::object();
  if (b == 1) {
    event = AnalyticsEvent::prayerCompleted;
    extra["is_on_time"] = true;
  } else if (b == 2) {
    event = AnalyticsEvent::prayerMarkedLate;
  } else if (b == 0 && currentStatus > 0) {
    event = AnalyticsEvent::prayerUnmarked;
  }
  if (!co_await storeAndAnnounce(key, b, event, interaction, std::move(extra))) co_return;
  co_await hooks_.syncOrvessaStatus(key, b);
  if (gone()) co_return;
  updateDisplayedPrayerStatus(key, b);
  // Read before the refresh and the nudge, so afterMark receives the streak as it stood before
  // them.
  std::optional<int64_t> previousStreak = hooks_.currentStreak ? hooks_.currentStreak() : std::nullopt;
  co_await hooks_.setPrayerCompletionInts();
  if (gone()) co_return;
  if (delta != 0 && hooks_.nudgeStreak) hooks_.nudgeStreak(delta);
  if (hooks_.runLoad) hooks_.runLoad();
  int64_t count = co_await getCompletedPrayersCountForDate(getCurrentViewDate());
  if (gone()) co_return;
  // The share is out of five prayers, so a count of 3 passes 0.6.
  if (hooks_.afterMark) hooks_.afterMark(b, interaction, count, double(count) / 5.0, previousStreak);
}

runtime::Future<void> TrackerMarking::onPrayerMarkedLate(std::string key, InteractionType interaction) {
  auto self = shared_from_this();
  if (isFutureDay()) co_return;
  // The tracking date is written before the mode check, so it is saved even when the mark itself
  // is then ignored.
  if (platform::SharedPrefs::isInitialized()) {
    runtime::unawaited(platform::SharedPrefs::instance().setString("lastPrayerTrackedDate",
                                                                   core::DateTime::now().toLocal().toIso8601String()),
                       "lastPrayerTrackedDate");
  }
  if (hooks_.menstruationMode && hooks_.menstruationMode()) co_return;
  co_await HapticExperimentManager::instance().cancel();
  int64_t delta = streakDeltaForTap(key, 2);
  if (!co_await storeAndAnnounce(key, 2, AnalyticsEvent::prayerMarkedLate, interaction, core::Json::object())) co_return;
  co_await hooks_.syncOrvessaStatus(key, 2);
  updateDisplayedPrayerStatus(key, 2);
  if (gone()) co_return;
  co_await hooks_.setPrayerCompletionInts();
  if (gone()) co_return;
  if (delta != 0 && hooks_.nudgeStreak) hooks_.nudgeStreak(delta);
  if (hooks_.runLoad) hooks_.runLoad();
}

runtime::Future<void> TrackerMarking::onPrayerUnticked(std::string key, InteractionType interaction) {
  auto self = shared_from_this();
  if (isFutureDay()) co_return;
  if (noRecentTracking) {
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::prayerTrackerTutorialShownLegacy), "tutorial event");
    if (hooks_.showTrackerInfoModal) hooks_.showTrackerInfoModal();
    noRecentTracking = false;
    co_return;
  }
  if (hooks_.menstruationMode && hooks_.menstruationMode()) co_return;
  co_await HapticExperimentManager::instance().cancel();
  if (!co_await storeAndAnnounce(key, 0, AnalyticsEvent::prayerUnmarked, interaction, core::Json::object())) co_return;
  co_await hooks_.syncOrvessaStatus(key, 0);
  // Unlike the other handlers, this also sets the last shown progress back to 0.
  updateDisplayedPrayerStatus(key, 0, true);
  if (gone()) co_return;
  co_await hooks_.setPrayerCompletionInts();
  if (gone()) co_return;
  if (hooks_.runLoad) hooks_.runLoad();
}

}  // namespace tessarin
