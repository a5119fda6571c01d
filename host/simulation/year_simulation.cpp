/*
 * Plays a phone's life in virtual time and compares what it does with a separate reading of the
 * prayer times. simulate() sets up a private data directory and the device zone, then run() sets
 * up the app, plans the user's events, builds the expected alerts and steps from one due instant
 * to the next. The steps share the virtual clock, a copy of the pending requests and the report,
 * in which fail() records each disagreement. The plan needs the stored settings, and the
 * expectations need both the plan and the first scheduling run, so that order is fixed. Afterwards
 * the process-wide services are reset for the next run.
 */
#include "host/simulation/year_simulation.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "core/errors.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "host/watch_host.h"
#include "ios/Shared/Providers/current_prayer_widget_provider.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ios/Shared/app_group.h"
#include "ios/Zandrel widget/Providers/zandrel_widget_provider.h"
#include "ios/ZandrelWatchWidget/watch_entries.h"
#include "mirvex/src/prayer_times.h"
#include "platform/alarm_centre.h"
#include "platform/atomic_file.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/defaults_value.h"
#include "platform/local_notifications.h"
#include "platform/notification_centre.h"
#include "platform/paths.h"
#include "platform/permissions.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "platform/vendors.h"
#include "platform/widget_center.h"
#include "runtime/change_notifier.h"
#include "runtime/loop.h"
#include "tessarin/app/headless/finished_onboarding.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/headless/notifications.h"
#include "tessarin/app/headless/today.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/utils/notifications/notification_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host::simulation {
namespace {

// Instants and spans here are whole microseconds, so these units add and compare directly with the
// clock's values.
constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
// Marks something that will not happen. Being the largest value it loses every std::min against a
// real instant; nothing may be added to it, as that would overflow.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
constexpr size_t kFailuresKept = 20;
constexpr int64_t kPassedReloadDelay = 5 * kMinute;
// The moments of each day drawn from the seed for every face (SimulationReport::moments).
constexpr int kDrawnMomentsPerDay = 4;

// The six times a day the alerts and the widgets follow, in order.
constexpr std::array<mirvex::Prayer, 6> kDayPrayers = {mirvex::Prayer::fajr,    mirvex::Prayer::sunrise,
                                                       mirvex::Prayer::dhuhr,   mirvex::Prayer::asr,
                                                       mirvex::Prayer::maghrib, mirvex::Prayer::isha};

// Folds a place name for comparison: spaces, underscores and dashes drop out, ASCII letters become
// lower case and the two UTF-8 bytes of the accented i become a plain one. "New York", "new-york"
// and "NEWYORK" all give "newyork"; other non-ASCII bytes are not folded to a plain letter.
std::string lowerAscii(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0xC3 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xAD) {  // í
      out += 'i';
      ++i;
    } else if (c == ' ' || c == '_' || c == '-') {
      continue;
    } else {
      out += char(std::tolower(c));
    }
  }
  return out;
}

// Rounds down for instants before 1970 too, where the remainder is negative: for -1 the inner sum
// is 59,999,999, so the result is -60,000,000, the minute before zero, and not zero.
int64_t floorMinute(int64_t micros) { return micros - ((micros % kMinute) + kMinute) % kMinute; }

// Lets the wall-clock arithmetic carry the day over: 28 February 2026 plus 1 asks for day 29 and
// comes back as 1 March. No time zone takes part, so a clock change cannot shift the result.
mirvex::DateComponents addDays(const mirvex::DateComponents& d, int n) {
  core::WallFields f = core::wallFieldsOf(core::wallMicrosOf(d.year, d.month, d.day + n, 12, 0, 0, 0, 0));
  return {int(f.year), f.month, f.day};
}

// Counts calendar days, negative when b comes before a. Both noons are wall values without a zone,
// so the difference is a whole number of 24-hour days even across a clock change.
int64_t daysBetween(const mirvex::DateComponents& a, const mirvex::DateComponents& b) {
  return (core::wallMicrosOf(b.year, b.month, b.day, 12, 0, 0, 0, 0) -
          core::wallMicrosOf(a.year, a.month, a.day, 12, 0, 0, 0, 0)) / kDay;
}

std::string dayText(const mirvex::DateComponents& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
  return b;
}

// The played phone and the checks over its life.
class Simulation {
 public:
  // The checked range runs from the first day's local midnight up to, but not including, the
  // midnight after the last: 60 days from 2026-02-10 end at 2026-04-11 00:00. Both ends are local
  // instants, so a day of 23 or 25 hours counts as one day.
  Simulation(const SimulationOptions& options, const core::TimeZone& zone)
      : options_(options),
        zone_(zone),
        rng_(options.seed),
        // The clock only moves forward, so it starts at the set-up, whatever the year.
        loop_(core::DateTime::fromMicrosecondsSinceEpoch(setUpMoment(), true)) {
    report_.place = options.place.name;
    report_.timeZone = zone.name();
    report_.from = options.from;
    report_.days = options.days;
    report_.seed = options.seed;
    rangeStart_ = localInstant(options.from, 0, 0);
    rangeEnd_ = localInstant(addDays(options.from, options.days), 0, 0);
  }

  SimulationReport run();

 private:
  // One alert the phone ought to give if its switch is on at that moment. Entries outside the
  // checked days are kept as well, so an alert near the edges finds its own entry and is not taken
  // for a stray one.
  struct Expected {
    int64_t at = 0;
    std::string kind;  // "prayer" or "reminder"
    std::string name;  // the payload's prayer name
    std::string switchKey;
    int matched = 0;
    bool counted = false;  // inside the checked days and after the first run
  };
  // Something the user or the system does at a moment; the key is filled for the two switch events
  // and empty otherwise.
  struct AppEvent {
    enum class Kind { open, fetch, restart, switchOff, switchOn } kind;
    int64_t at = 0;
    std::string key;
  };
  // A widget's last timeline with the moment it is next asked for. `made` stays false until the
  // first timeline is kept, and the checks pass over a widget that has none.
  template <class Entry>
  struct KeptTimeline {
    ios::Timeline<Entry> timeline;
    int64_t reloadAt = kNever;
    bool made = false;
    // The entry in force, as the system shows a timeline: the latest whose date has come; before
    // the first, the first (a program's first entry is dated the moment it ran, a little after
    // the system asked).
    // The latest date wins whatever the list's order (the watch's upcoming entries come as the
    // day's order gives them).
    const Entry* shownAt(int64_t at) const {
      // The pointer leads into the kept timeline and holds until the next keep(). With entries
      // dated 12:00 and 15:00, 14:59 gives the first, 15:00 the second and 11:00 the first again;
      // an empty timeline gives null.
      const Entry* shown = timeline.entries.empty() ? nullptr : &timeline.entries.front();
      int64_t latest = std::numeric_limits<int64_t>::min();
      for (const auto& e : timeline.entries) {
        const int64_t date = e.date.microsecondsSinceEpoch();
        // With two entries of the same date the later one in the list wins.
        if (date <= at && date >= latest) {
          shown = &e;
          latest = date;
        }
      }
      return shown;
    }
    // False when the timeline asks for its next one at a moment already passed: the system
    // would ask again at once, and again; played as a reload a few minutes on.
    bool keep(ios::Timeline<Entry> t, int64_t now) {
      timeline = std::move(t);
      made = true;
      using K = ios::TimelineReloadPolicy::Kind;
      const auto& policy = timeline.policy;
      // A policy of another kind, or an end policy on an empty timeline, leaves this at kNever:
      // the widget then waits until the app asks for a reload.
      int64_t asked = kNever;
      if (policy.kind == K::after) {
        asked = policy.date.microsecondsSinceEpoch();
      } else if (policy.kind == K::atEnd && !timeline.entries.empty()) {
        asked = timeline.entries.back().date.microsecondsSinceEpoch();
      }
      // The reload lies at least one microsecond ahead. Were it due at this same instant, run()
      // would find it due again on its next turn and never move on.
      reloadAt = std::max(asked, now + 1);
      if (asked >= now) return true;
      reloadAt = now + kPassedReloadDelay;
      return false;
    }
  };

  int64_t localInstant(const mirvex::DateComponents& d, int hour, int minute, int second = 0) const {
    return zone_.instantOfWall(core::wallMicrosOf(d.year, d.month, d.day, hour, minute, second, 0, 0));
  }
  // The phone is set up the evening before the first day checked.
  int64_t setUpMoment() const { return localInstant(addDays(options_.from, -1), 20, 0); }
  mirvex::DateComponents localDay(int64_t micros) const {
    core::WallFields f = core::ZonedDateTime(micros, zone_).fields();
    return {int(f.year), f.month, f.day};
  }
  std::string momentText(int64_t micros) const { return core::ZonedDateTime(micros, zone_).toIso8601String(); }
  int64_t now() const { return loop_.nowMicros(); }
  // Moves forward only. Waiting inside a step can carry the clock past the next planned instant,
  // and that instant is then handled late, at the clock's present time.
  void moveTo(int64_t at) {
    if (at > now()) loop_.setWallClock(core::DateTime::fromMicrosecondsSinceEpoch(at, true));
  }
  // The count grows with every failure while only the first 20 are kept with their text, so a run
  // that goes wrong each day still gives a short report.
  void fail(int64_t at, std::string what) {
    ++report_.failureCount;
    if (report_.failures.size() < kFailuresKept) report_.failures.push_back({momentText(at), std::move(what)});
  }
  template <class T>
  T await(runtime::Future<T> f) {
    // Work that is ready runs first without moving the clock. What is still open then gets up to
    // 600 steps of 100 ms, one virtual minute in all, before the step counts as stuck.
    loop_.runUntilIdle();
    // Work waiting on a timer (a time-out) gets its virtual time.
    for (int i = 0; !f.isDone() && i < 600; ++i) loop_.advance(core::Duration::milliseconds(100));
    if (!f.isDone()) throw core::StateError("a step of the app never finished");
    return f.get();
  }
  void await(runtime::Future<void> f) {
    loop_.runUntilIdle();
    for (int i = 0; !f.isDone() && i < 600; ++i) loop_.advance(core::Duration::milliseconds(100));
    if (!f.isDone()) throw core::StateError("a step of the app never finished");
    f.get();
  }

  // --- the independent reading ---
  const std::array<std::optional<int64_t>, 6>& dayTimes(const mirvex::DateComponents& d);
  // What every face must show at a moment: the current prayer and its start, the next and its
  // start (none where the lists do not give it).
  struct Shown {
    mirvex::Prayer current;
    int64_t currentAt = 0;
    mirvex::Prayer next;
    std::optional<int64_t> nextAt;
  };
  Shown currentAndNext(int64_t at);
  // What a face names: the current prayer and its start where the face shows them.
  struct Named {
    std::optional<mirvex::Prayer> current;
    std::optional<int64_t> currentAt;
    std::optional<mirvex::Prayer> next;
    std::optional<int64_t> nextAt;
    bool showsCurrent = true;
  };
  // Empty where the face agrees with the reference (prayers by name, times by the minute).
  std::string disagreement(const Named& shown, const Shown& expected) const;
  void buildExpected();
  bool switchOnAt(const std::string& key, int64_t at) const;

  // --- the phone ---
  void setUp();
  void answerOfficialFlags();
  void installSystem();
  void planEvents();
  void runApp(bool opened);
  void restart();
  void deliverDue();
  void answer(const platform::NotificationCentre::Request& request);
  void checkPending(const char* after);
  void dailyCheck(int64_t at);
  void reloadPhoneWidget();
  void reloadCurrentPrayerWidgets();
  void reloadWatch();
  void checkBoundary(int64_t at);
  void checkMoment(int64_t at);
  void settle();

  // The order of declaration matters: the constructor works out the loop's start with
  // setUpMoment(), which reads the options and the zone, so both must be initialised before the
  // loop.
  SimulationOptions options_;
  const core::TimeZone& zone_;
  std::mt19937_64 rng_;
  runtime::TestLoop loop_;
  SimulationReport report_;
  // firstRun_ stays kNever until the app has run once; alerts up to that moment are not counted,
  // as nothing could have scheduled them. lastRun_ is the latest run or settings change, from
  // which dailyCheck() judges how stale the schedule may be.
  int64_t rangeStart_ = 0, rangeEnd_ = 0, firstRun_ = kNever, lastRun_ = 0;

  std::optional<platform::NotificationCentre> centre_;
  std::optional<platform::AlarmCentre> alarms_;
  // A copy of the centre's list, from which run() takes the next alert. It must be read again
  // after each step that may schedule or cancel, or the loop would wait for requests that are
  // gone.
  std::vector<platform::NotificationCentre::Request> pending_;
  int64_t widgetReloadsSeen_ = 0;

  // Declared before the manager that is made with it, so it is destroyed after that manager.
  runtime::ValueNotifier<int64_t> revision_{0};
  std::unique_ptr<tessarin::PrayerTimeManager> oracle_;
  // Times by day, worked out once. dayTimes() hands out references into this map and
  // buildExpected() holds two at a time, which works because a std::map does not move its entries
  // when another is added.
  std::map<int64_t, std::array<std::optional<int64_t>, 6>> days_;
  std::vector<Expected> expected_;
  // Holds indices into expected_ rather than pointers, since that vector grows while this index is
  // being built.
  std::map<std::pair<std::string, std::string>, std::vector<size_t>> expectedByKey_;
  // Switch changes in time order: (moment, key, on).
  std::vector<std::tuple<int64_t, std::string, bool>> switchChanges_;
  std::vector<AppEvent> events_;
  std::vector<int64_t> boundaries_;
  std::vector<int64_t> moments_;
  std::vector<int64_t> dailyChecks_;

  KeptTimeline<ios::PrayerTimeEntry> phone_;
  ios::ZandrelWidgetProvider phoneProvider_;
  KeptTimeline<ios::CurrentPrayerCountdownEntry> currentPrayer_;
  ios::CurrentPrayerWidgetProvider currentPrayerProvider_{ios::ComplicationKind::currentPrayerCountdown};
  KeptTimeline<ios::watch::NextPrayerTimeEntry> watch_;
};

// The switches the simulated user keeps: every prayer but sunrise, the Dhuhr and Asr reminders
// (Asr 10 minutes ahead), the Isha reminder at the middle of the night.
const std::vector<std::pair<std::string, bool>>& simulatedSwitches() {
  static const std::vector<std::pair<std::string, bool>> s = {
      {"fajrNotifications", true},     {"sunriseNotifications", false}, {"dhuhrNotifications", true},
      {"asrNotifications", true},      {"maghribNotifications", true},  {"ishaNotifications", true},
      {"dhuhrReminder", true},         {"asrReminder", true},           {"maghribReminder", false},
      {"ishaReminderOn", true},        {"fajrAdhan", true},             {"istijabahNotifications", false},
      {"whiteDaysNotifications", false}, {"allNotifications", true}};
  return s;
}
// Minutes before Dhuhr, before Asr and before the middle of the night. The first two are also
// written to the preferences in setUp(), so the app and the expectations use the same numbers.
constexpr int64_t kDhuhrLead = 15, kAsrLead = 10, kIshaReminderLead = 30;
constexpr int64_t kMaghribAdjustment = 2;

const std::array<std::optional<int64_t>, 6>& Simulation::dayTimes(const mirvex::DateComponents& d) {
  // The entry is made before it is filled, and the checks below run only on that first request, so
  // a bad day is reported once however often it is read.
  auto [it, fresh] = days_.try_emplace(d.dayKey());
  if (fresh) {
    mirvex::PrayerTimes times = oracle_->prayerTimesOn(d);
    const int64_t n = daysBetween(options_.from, d);
    // Counted for the checked days alone; the days around them are read too, for the nights and
    // midnights at the edges.
    if (times.origin() == mirvex::PrayerTimes::Origin::fromRow && n >= 0 && n < options_.days) ++report_.officialDays;
    for (size_t i = 0; i < kDayPrayers.size(); ++i) {
      // A prayer without a time on that day stays empty in its slot, so an index keeps meaning the
      // same prayer.
      if (auto t = times.timeForPrayer(kDayPrayers[i])) it->second[i] = t->microsecondsSinceEpoch();
    }
    // A date's times are that local date's: its noon lies on it (beyond the date line the
    // library's day is another one).
    if (const auto& dhuhr = it->second[2]; dhuhr && localDay(*dhuhr) != d) {
      fail(*dhuhr, "the times of " + dayText(d) + " lie on " + dayText(localDay(*dhuhr)));
    }
    // And they ascend, Fajr to Isha.
    const auto& t = it->second;
    // Compares neighbours that both have a time, and equal times count as out of order. The first
    // such pair ends the loop, so a day adds at most one to the count.
    for (size_t i = 0; i + 1 < t.size() && n >= 0 && n < options_.days; ++i) {
      if (t[i] && t[i + 1] && !(*t[i] < *t[i + 1])) {
        ++report_.daysOutOfOrder;
        fail(*t[i], "the times of " + dayText(d) + " do not ascend: " + std::string(mirvex::name(kDayPrayers[i])) +
                        " at " + momentText(*t[i]) + ", " + std::string(mirvex::name(kDayPrayers[i + 1])) + " at " +
                        momentText(*t[i + 1]));
        break;
      }
    }
  }
  return it->second;
}

// The reference every face is checked against, written apart from them: the app's lists of the
// day before, the moment's day and the day after in time order (each day's times ascend and its
// Isha comes before the next day's Fajr, or the run fails: dayTimes, buildExpected), the current
// prayer the last of them begun and the next the one after it, whichever day either belongs to.
Simulation::Shown Simulation::currentAndNext(int64_t at) {
  struct Slot {
    int64_t at;
    size_t index;
    int64_t day;  // days from the moment's
  };
  std::vector<Slot> all;
  const mirvex::DateComponents day = localDay(at);
  // Three days are needed because a day's prayers can spill over midnight. If the 10th's Isha
  // falls at 00:05 on the 11th, then at 00:00 on the 11th the list of the day before supplies both
  // the current Maghrib and the coming Isha.
  for (int n = -1; n <= 1; ++n) {
    const auto& t = dayTimes(addDays(day, n));
    for (size_t i = 0; i < kDayPrayers.size(); ++i) {
      if (t[i]) all.push_back({*t[i], i, n});
    }
  }
  std::optional<size_t> begun;
  for (size_t i = 0; i < all.size(); ++i) {
    // The comparison includes the instant itself, so a prayer is current from its very first
    // microsecond. Taking the last match relies on the list being in time order.
    if (all[i].at <= at) begun = i;
  }
  // Nothing begun (a day before without times): the night's Isha, its start unknown.
  if (!begun) return {mirvex::Prayer::isha, at, all.empty() ? mirvex::Prayer::fajr : kDayPrayers[all[0].index],
                      all.empty() ? std::nullopt : std::optional<int64_t>(all[0].at)};
  const Slot& c = all[*begun];
  // The next prayer is named by its place in the day, with Isha followed by the next day's Fajr.
  // Its time is given only when the following slot is exactly that prayer of that day; if the day
  // lacks it, the name stands without a time.
  const size_t following = (c.index + 1) % kDayPrayers.size();
  const int64_t followingDay = c.day + (following == 0 ? 1 : 0);
  Shown shown{kDayPrayers[c.index], c.at, kDayPrayers[following], std::nullopt};
  if (*begun + 1 < all.size() && all[*begun + 1].index == following && all[*begun + 1].day == followingDay) {
    shown.nextAt = all[*begun + 1].at;
  }
  return shown;
}

// Two times agree when they fall in the same minute: 12:10:05 matches 12:10:50, while 12:10:59
// does not match 12:11:00. Two missing times agree, and one missing against one present does not.
// A face that shows no current prayer is judged on the next alone.
std::string Simulation::disagreement(const Named& shown, const Shown& expected) const {
  auto minute = [](const std::optional<int64_t>& t) { return t ? std::optional<int64_t>(floorMinute(*t)) : std::nullopt; };
  auto named = [&](const std::optional<mirvex::Prayer>& p, const std::optional<int64_t>& t) {
    return std::string(p ? mirvex::name(*p) : "another") + " at " + (t ? momentText(*t) : "none");
  };
  std::string wrong;
  if (shown.showsCurrent &&
      (shown.current != expected.current || minute(shown.currentAt) != minute(expected.currentAt))) {
    wrong = "names " + named(shown.current, shown.currentAt) + " current, expected " +
            named(expected.current, expected.currentAt);
  }
  if (shown.next != expected.next || minute(shown.nextAt) != minute(expected.nextAt)) {
    wrong += (wrong.empty() ? "" : "; ") + std::string("names ") + named(shown.next, shown.nextAt) +
             " next, expected " + named(expected.next, expected.nextAt);
  }
  return wrong;
}

// Starts from the switch as it was set up and applies the changes made up to that moment, in time
// order, so the last one decides. A change at the very instant already holds, and an unknown key
// counts as off.
bool Simulation::switchOnAt(const std::string& key, int64_t at) const {
  bool on = false;
  for (const auto& [k, v] : simulatedSwitches()) {
    if (k == key) on = v;
  }
  for (const auto& [when, k, v] : switchChanges_) {
    if (when <= at && k == key) on = v;
  }
  return on;
}

// Fills the list of expected alerts from the reference times. It reads firstRun_ and
// switchChanges_, so the first run and planEvents() must both have come before.
void Simulation::buildExpected() {
  auto add = [&](int64_t at, std::string kind, std::string name, std::string key) {
    Expected e{at, std::move(kind), std::move(name), std::move(key)};
    e.counted = at >= rangeStart_ && at < rangeEnd_ && at > firstRun_;
    expectedByKey_[{e.kind, e.name}].push_back(expected_.size());
    expected_.push_back(std::move(e));
  };
  // Goes one day beyond the checked range on both sides. An Isha that falls after midnight belongs
  // to the day before the date it sounds on, so the flag inside add() goes by the instant and not
  // by the day.
  for (int n = -1; n <= options_.days; ++n) {
    const auto day = addDays(options_.from, n);
    const auto& t = dayTimes(day);
    for (size_t i = 0; i < kDayPrayers.size(); ++i) {
      if (!t[i]) continue;
      std::string name(mirvex::name(kDayPrayers[i]));
      add(*t[i], "prayer", name, name + "Notifications");
    }
    if (t[2]) add(*t[2] - kDhuhrLead * kMinute, "reminder", "dhuhr", "dhuhrReminder");
    if (t[3]) add(*t[3] - kAsrLead * kMinute, "reminder", "asr", "asrReminder");
    // The night, from Maghrib to the next day's Fajr: Isha before that Fajr, and the middle as
    // the prayers screen shows it (half-way, floored to the minute, less a minute) and the last
    // third (two thirds of the way, floored, plus a minute) within it.
    const auto& next = dayTimes(addDays(day, 1));
    if (t[4] && next[0]) {
      // With Maghrib at 18:00 and the next Fajr at 06:00, half-way is 00:00, so the middle is
      // 23:59; two thirds of the way is 02:00, so the last third is 02:01. The Isha reminder then
      // belongs at 23:29.
      const int64_t middle = floorMinute(*t[4] + (*next[0] - *t[4]) / 2) - kMinute;
      const int64_t lastThird = floorMinute(*t[4] + (*next[0] - *t[4]) * 2 / 3) + kMinute;
      // A very short night fails here: from 23:00 to 23:02 half-way is 23:01, less a minute is
      // 23:00, which no longer lies after Maghrib.
      if (n >= 0 && n < options_.days &&
          (!(middle > *t[4] && lastThird < *next[0]) || (t[5] && !(*t[5] < *next[0])))) {
        ++report_.nightsWrong;
        fail(middle, "the night of " + dayText(day) + " is not whole: Maghrib at " + momentText(*t[4]) +
                         (t[5] ? ", Isha at " + momentText(*t[5]) : "") + ", its middle at " + momentText(middle) +
                         " and last third at " + momentText(lastThird) + ", the next Fajr at " + momentText(*next[0]));
      }
      add(middle - kIshaReminderLead * kMinute, "reminder", "middleOfTheNight", "ishaReminderOn");
    }
  }
  for (auto& e : expected_) {
    // Entries that are switched off stay in the list, so that deliverDue() can recognise an alert
    // that sounds although its switch is off; they just do not count as expected.
    if (e.counted && switchOnAt(e.switchKey, e.at)) ++report_.alertsExpected;
  }
}

// Creates the system side anew and puts its handlers in the channel registry. It runs at the
// set-up and again after each restart, and both times before the app makes its next call.
void Simulation::installSystem() {
  centre_.emplace();
  centre_->install();
  alarms_.emplace();
  alarms_->install();
  platform::ChannelRegistry::instance().setMethodHandler(
      platform::Permissions::kChannel, platform::syncHandler([](const platform::MethodCall& call) {
        const core::Json& a = call.arguments();
        // Notifications are the one permission granted; a request for another, or arguments that
        // are not an object, is denied.
        const bool notification = a.is_object() && a.value("permission", "") == "notification";
        return core::Json(notification ? "granted" : "denied");
      }));
}

void Simulation::setUp() {
  // The system has to answer the channels before the app's first call. After that the finished
  // onboarding and the user's switches are stored, so the app's start below already finds them.
  installSystem();
  const SimulatedPlace& place = options_.place;
  tessarin::FinishedOnboardingPlace onboarding{place.latitude, place.longitude, place.name, place.countryName,
                                               place.countryCode};
  await(tessarin::writeFinishedOnboarding(onboarding));
  await(platform::SharedPrefs::init());
  auto& prefs = platform::SharedPrefs::instance();
  for (const auto& [key, on] : simulatedSwitches()) await(prefs.setBool(key, on));
  await(prefs.setInt("dhuhrReminderTimeOption", kDhuhrLead));
  await(prefs.setInt("asrReminderTimeOption", kAsrLead));
  // The flag must be on before the manager is asked for the official timetable; otherwise the gate
  // below would have nothing to grant it by.
  if (place.officialAuthority) answerOfficialFlags();
  {
    // A first manager serves only to change settings as a user would, and is disposed of before
    // the reference manager is made, so the two do not live side by side.
    tessarin::AppData record = await(tessarin::initializeAppData(tessarin::AppDataStartupSteps{}));
    auto manager = tessarin::makeHeadlessPrayerTimeManager(record, revision_);
    if (place.method) manager->setParamInt(*place.method);
    if (place.officialAuthority) {
      if (!tessarin::AuthorityId::isBundled(*place.officialAuthority)) {
        throw core::ArgumentError("no published official timetable is served on the host: " + *place.officialAuthority);
      }
      manager->selectCalculationMethod(tessarin::OfficialMethod{tessarin::AuthorityEntry(tessarin::BundledAuthority{})});
      // The choice may leave work waiting on the loop, so the loop runs until idle before the
      // gate's answer is read. A refusal stops the run instead of letting it check the wrong
      // times.
      settle();
      if (!std::holds_alternative<tessarin::OfficialGranted>(*manager->gate())) {
        throw core::StateError("the official timetable was not granted for " + place.name);
      }
    }
    // Adds to whatever the chosen method already gives, so the stored settings differ from the
    // method's own and a reader that ignored the adjustment would show other Maghrib times.
    manager->setMaghribAdjustment(manager->maghribAdjustment() + kMaghribAdjustment);
    settle();
    manager->dispose();
  }
  // The settings are written out before they are read back: the reference is built from the stored
  // record and not from what the first manager held in memory.
  await(prefs.flush());
  // The reading the checks come from: the manager as the stored settings make it.
  tessarin::AppData record = await(tessarin::initializeAppData(tessarin::AppDataStartupSteps{}));
  oracle_ = tessarin::makeHeadlessPrayerTimeManager(record, revision_);
}

void Simulation::settle() { loop_.runUntilIdle(); }

// The remote configuration's server (the data directory's file, which the played phone's client
// fetches) answers the JAKIM timetable's flag on, and the app's flags take it, as at a start.
void Simulation::answerOfficialFlags() {
  const auto file = platform::Paths::dataDirectory() / "vendors" / "remote-config.json";
  std::filesystem::create_directories(file.parent_path());
  platform::writeFileAtomically(file, core::Json{{"malaysia_official_timetable", true}}.dump());
  await(platform::Vendors::startRemoteServices());
  await(tessarin::FeatureFlagManager::init());
  // Stops at once when the flag did not take, since the run would otherwise go on with calculated
  // times and say nothing about the timetable.
  if (!tessarin::FeatureFlagManager::isEnabled(tessarin::FeatureFlag::malaysiaOfficialTimetable)) {
    throw core::StateError("the remote configuration did not turn the JAKIM timetable on");
  }
}

// Draws the phone's life from the seed. Each decision takes the next number of the same generator,
// so an added, dropped or moved draw changes everything after it for the same seed.
void Simulation::planEvents() {
  std::uniform_real_distribution<double> unit(0, 1);
  // Gives a random local time between two hours: 13.75 becomes 825 minutes, thus 13:45, with
  // random seconds on top. The draw stays below one, so an upper bound of 24 ends at 23:59:59.
  auto at = [&](const mirvex::DateComponents& d, double fromHour, double toHour) {
    const double h = fromHour + unit(rng_) * (toHour - fromHour);
    const int minutes = int(h * 60);
    return localInstant(d, minutes / 60, minutes % 60, int(unit(rng_) * 60));
  };
  int gapLeft = 0;
  // The extra day starts at the end of the checked range, where run() stops, so its events are
  // drawn but not played.
  for (int n = 0; n <= options_.days; ++n) {
    const auto day = addDays(options_.from, n);
    if (gapLeft > 0) {
      --gapLeft;
    } else {
      // One or two opens by day and one or two background fetches at any hour. On the days of a
      // gap both are left out, but a restart can still happen.
      const int opens = 1 + int(unit(rng_) * 2);
      for (int i = 0; i < opens; ++i) events_.push_back({AppEvent::Kind::open, at(day, 6.5, 23.5), {}});
      const int fetches = 1 + int(unit(rng_) * 2);
      for (int i = 0; i < fetches; ++i) events_.push_back({AppEvent::Kind::fetch, at(day, 0, 24), {}});
      // Now and then the phone lies unopened for up to three days.
      if (unit(rng_) < 0.08) gapLeft = 1 + int(unit(rng_) * 3);
    }
    if (unit(rng_) < 1.0 / 14) events_.push_back({AppEvent::Kind::restart, at(day, 0, 24), {}});
  }
  // The user switches Asr off for a week a third of the way in.
  if (options_.days >= 21) {
    // In a run of 60 days the switch goes off on the 20th day after the first and on again on the
    // 27th. With at least 21 days both changes lie inside the range, at the latest a third of it
    // plus a week in.
    const auto off = addDays(options_.from, options_.days / 3);
    const int64_t offAt = at(off, 9, 21);
    const int64_t onAt = at(addDays(off, 7), 9, 21);
    events_.push_back({AppEvent::Kind::switchOff, offAt, "asrNotifications"});
    events_.push_back({AppEvent::Kind::switchOn, onAt, "asrNotifications"});
    // The same moments go into the list that switchOnAt() reads, so the expectations change
    // together with the setting.
    switchChanges_.emplace_back(offAt, "asrNotifications", false);
    switchChanges_.emplace_back(onAt, "asrNotifications", true);
  }
  // Around each clock change: an open just before and just after the change.
  for (int n = 0; n < options_.days; ++n) {
    const auto day = addDays(options_.from, n);
    const int64_t a = localInstant(day, 0, 0), b = localInstant(addDays(day, 1), 0, 0);
    // A day whose two midnights have the same offset has no change to look for.
    if (zone_.offsetSecondsAt(a) == zone_.offsetSecondsAt(b)) continue;
    // Looks for the first quarter of an hour with the new offset. In London on 29 March 2026 that
    // is 01:00 UTC, so the app opens at 00:40 and, with the clock already an hour on, at 02:20
    // local time.
    for (int64_t t = a; t < b; t += 15 * kMinute) {
      if (zone_.offsetSecondsAt(t) != zone_.offsetSecondsAt(a)) {
        events_.push_back({AppEvent::Kind::open, t - 20 * kMinute, {}});
        events_.push_back({AppEvent::Kind::open, t + 20 * kMinute, {}});
        break;
      }
    }
  }
  // run() walks this list by index and so needs it in time order. The stable sort keeps events of
  // the same instant in the order they were planned, which keeps a seed repeatable.
  std::stable_sort(events_.begin(), events_.end(), [](const auto& x, const auto& y) { return x.at < y.at; });
  for (int n = 0; n < options_.days; ++n) {
    const auto day = addDays(options_.from, n);
    dailyChecks_.push_back(localInstant(day, 0, 0));
    const auto& t = dayTimes(day);
    for (const auto& time : t) {
      if (!time) continue;
      // A second before the time the earlier prayer must still be in force; at the time and a
      // second after it, the new one.
      for (int64_t d : {-kSecond, int64_t{0}, kSecond}) boundaries_.push_back(*time + d);
    }
  }
  // Sorting by day is not enough: an Isha after midnight can fall in among the next day's
  // instants.
  std::sort(boundaries_.begin(), boundaries_.end());
  // The moments every face is checked at, their draws apart from the phone's life (which stays
  // as the seed gave it).
  std::mt19937_64 draws(options_.seed ^ 0x9e3779b97f4a7c15ull);
  for (int n = 0; n < options_.days; ++n) {
    const auto day = addDays(options_.from, n);
    const int64_t midnight = localInstant(day, 0, 0), nextMidnight = localInstant(addDays(day, 1), 0, 0);
    for (int64_t d : {int64_t{0}, 30 * kSecond, kMinute}) moments_.push_back(midnight + d);
    const auto& t = dayTimes(day);
    for (size_t i = 0; i < t.size(); ++i) {
      // Every Fajr gets its three instants, another prayer only when it falls on a date other than
      // its own, such as an Isha at 00:05 the next day. A common day therefore has 3 around
      // midnight, 3 around Fajr and 4 drawn, ten in all.
      if (!t[i] || (i != 0 && localDay(*t[i]) == day)) continue;
      for (int64_t d : {-kSecond, int64_t{0}, kSecond}) moments_.push_back(*t[i] + d);
    }
    // The range takes in both its ends, hence the one microsecond less. It spans the real distance
    // between the midnights, so a day of 23 or 25 hours is covered evenly.
    std::uniform_int_distribution<int64_t> ofDay(midnight, nextMidnight - 1);
    for (int k = 0; k < kDrawnMomentsPerDay; ++k) moments_.push_back(ofDay(draws));
  }
  std::sort(moments_.begin(), moments_.end());
}

// Plays one run of the app, an open or a background fetch. An open also rewrites the widget record
// and passes it to the watch; both then schedule the notifications. An exception becomes a failure
// in the report, and the phone's life goes on.
void Simulation::runApp(bool opened) {
  (opened ? report_.opens : report_.fetches) += 1;
  bool watchRecordChanged = false;
  try {
    if (opened) {
      // The start writes the widget record and asks the widgets to reload, as the app does.
      await(platform::SharedPrefs::init());
      tessarin::AppData record = await(tessarin::initializeAppData(tessarin::AppDataStartupSteps{}));
      auto manager = tessarin::makeHeadlessPrayerTimeManager(record, revision_);
      await(manager->refreshWidget());
      manager->dispose();
      // The watch app hears of the new record and keeps it, as `zandrel watch sync` does.
      if (options_.watch) {
        if (!host::syncWatchRecord()) throw core::StateError("the watch suite cannot be written");
        watchRecordChanged = true;
      }
    }
    tessarin::HeadlessNotificationOptions run;
    run.appRunning = true;  // the process as it stands; after a restart nothing is open
    run.place.timeZone = zone_.name();  // the device's zone, whatever the place's
    tessarin::HeadlessScheduleOutcome outcome = await(tessarin::scheduleNotificationsHeadless(run));
    if (!outcome.scheduled) fail(now(), "the scheduling run answered false");
  } catch (const std::exception& e) {
    fail(now(), std::string("the app failed: ") + e.what());
  }
  // Set after the scheduling has finished, so an alert that fell due while the first run was still
  // at work is not expected.
  if (firstRun_ == kNever) firstRun_ = now();
  lastRun_ = now();
  pending_ = centre_->pending();
  checkPending("a run");
  // The widgets reload only if the app asked for it during this run, which shows as a changed
  // count; several requests in one run lead to one reload.
  if (platform::WidgetCenter::reloadCount() != widgetReloadsSeen_) {
    widgetReloadsSeen_ = platform::WidgetCenter::reloadCount();
    reloadPhoneWidget();
    reloadCurrentPrayerWidgets();
  }
  // Comes last, when the watch already holds the new record. A background fetch does not sync it,
  // so the watch keeps its timeline then.
  if (watchRecordChanged) reloadWatch();
}

void Simulation::checkPending(const char* after) {
  report_.maxPending = std::max<int64_t>(report_.maxPending, int64_t(pending_.size()));
  bool over = pending_.size() > platform::NotificationCentre::kMaxPending;
  // The list may be short enough and still break the budget through a request whose id is 64 or
  // more, with 9990 as the one exception. However many offend, one check adds one to the count.
  for (const auto& r : pending_) {
    if (r.id >= 64 && r.id != 9990) over = true;
  }
  if (over) {
    ++report_.budgetOverflows;
    fail(now(), "after " + std::string(after) + ": " + std::to_string(pending_.size()) +
                    " pending requests or an id beyond the budget");
  }
}

// Plays the end of the process and its new start, and checks that the system still holds the same
// requests. The reference manager stays alive through it, since it belongs to the checks and not
// to the phone.
void Simulation::restart() {
  ++report_.restarts;
  auto key = [](const platform::NotificationCentre::Request& r) {
    return std::make_tuple(r.id, r.fireMicros, r.payload, r.title);
  };
  // Multisets leave the order out of the comparison but not the number: two equal requests before
  // and one after is a loss.
  std::multiset<std::tuple<int64_t, int64_t, std::string, std::string>> before, after;
  for (const auto& r : centre_->pending()) before.insert(key(r));
  // The process is gone: nothing of the app's memory survives, the system's records do.
  centre_.reset();
  alarms_.reset();
  platform::ChannelRegistry::instance().reset();
  platform::LocalNotifications::resetForTesting();
  tessarin::NotificationService::resetForTesting();
  platform::SharedPrefs::reset();
  installSystem();
  pending_ = centre_->pending();
  for (const auto& r : pending_) after.insert(key(r));
  if (before != after) {
    ++report_.restartLosses;
    fail(now(), "the restart changed the pending requests (" + std::to_string(before.size()) + " before, " +
                    std::to_string(after.size()) + " after)");
  }
}

void Simulation::deliverDue() {
  // The due requests are copied from the old list before the centre is read again, since its new
  // list no longer has them. A separate list is needed as well because answer() may run the app
  // and replace pending_ while this loop is going.
  std::vector<platform::NotificationCentre::Request> due;
  for (const auto& r : pending_) {
    if (r.fireMicros <= now()) due.push_back(r);
  }
  pending_ = centre_->pending();  // what has fallen due is delivered
  for (const auto& r : due) {
    const bool keepAwake = r.details.threadIdentifier == std::string("openZandrel");
    const size_t blank = r.payload.find(' ');
    // The payload begins with the prayer's name, up to the first blank; a request without a blank,
    // or one of the keep-awake thread, has no expected entry and is passed over.
    if (keepAwake || blank == std::string::npos) continue;
    const std::string name = r.payload.substr(0, blank);
    // Sunrise counts as a prayer alert by its name, since its category does not have to be the one
    // with the action buttons.
    const bool prayer = r.details.categoryIdentifier == std::string("actionNotification") || name == "sunrise";
    const std::string kind = prayer ? "prayer" : "reminder";
    if (name == "istijabah" || name == "whiteDays") continue;
    // The nearest expected alert of its kind and prayer.
    auto it = expectedByKey_.find({kind, name});
    Expected* nearest = nullptr;
    if (it != expectedByKey_.end()) {
      // Each kind and prayer has about one entry a day, so the nearest in time is the one meant,
      // even for an alert that comes some minutes off.
      for (size_t i : it->second) {
        Expected& e = expected_[i];
        if (!nearest || std::llabs(e.at - r.fireMicros) < std::llabs(nearest->at - r.fireMicros)) nearest = &e;
      }
    }
    const std::string label = kind + " " + name;
    // More than six hours from the nearest entry, or with its switch off at that entry's moment,
    // the alert matches nothing the user wanted.
    if (!nearest || std::llabs(nearest->at - r.fireMicros) > 6 * kHour || !switchOnAt(nearest->switchKey, nearest->at)) {
      ++report_.alertsUnexpected;
      fail(r.fireMicros, "an alert nobody asked for: " + label);
      continue;
    }
    // Alerts of the evening before the range are real but neither counted nor answered.
    if (!nearest->counted) continue;
    // The first alert takes the entry; a further one for the same entry is a double and goes no
    // further, so it is neither timed nor answered.
    if (nearest->matched++ > 0) {
      ++report_.alertsDoubled;
      fail(r.fireMicros, "a second alert for " + label + " of " + momentText(nearest->at));
      continue;
    }
    ++report_.alertsFired;
    // Only the minute matters: an alert at 12:10:00 for a time of 12:10:40 is punctual, and one at
    // 12:11:00 is late.
    if (floorMinute(r.fireMicros) < floorMinute(nearest->at)) {
      ++report_.alertsEarly;
      fail(r.fireMicros, label + " early: expected " + momentText(nearest->at));
    } else if (floorMinute(r.fireMicros) > floorMinute(nearest->at)) {
      ++report_.alertsLate;
      fail(r.fireMicros, label + " late: expected " + momentText(nearest->at));
    }
    if (prayer && name != "sunrise") answer(r);
  }
}

void Simulation::answer(const platform::NotificationCentre::Request& request) {
  std::uniform_real_distribution<double> unit(0, 1);
  // One draw decides: below 0.12 the action is pressed, from there to 0.2 the alert is tapped, and
  // the remaining four fifths of the alerts go unanswered.
  const double u = unit(rng_);
  try {
    if (u < 0.12) {
      // "Prayed on time" pressed on the lock screen: the background worker alone.
      ++report_.actions;
      platform::NotificationResponse response = centre_->responseFor(request.id, std::string("1"));
      await(tessarin::runBackgroundNotificationWorker(response));
    } else if (u < 0.2) {
      // A tap opens the app with the response.
      ++report_.taps;
      await(tessarin::startNotificationApp());
      await(centre_->respond(request.id, std::nullopt));
      runApp(true);
    }
  } catch (const std::exception& e) {
    fail(now(), std::string("answering an alert failed: ") + e.what());
  }
  // Either answer may have changed the schedule, so the list is read again, after a failed attempt
  // too.
  pending_ = centre_->pending();
}

void Simulation::dailyCheck(int64_t at) {
  // An app left alone for more than three days may run dry, so the check speaks only when it ran
  // more recently.
  if (firstRun_ == kNever || at - lastRun_ > 3 * kDay) return;
  for (const auto& r : pending_) {
    // One request within the next 24 hours, of whatever kind, is enough; one that fires at this
    // very instant does not count.
    if (r.fireMicros > at && r.fireMicros <= at + kDay) return;
  }
  ++report_.pendingGaps;
  fail(at, "nothing pending for the coming day though the app ran " +
               std::to_string((at - lastRun_) / kHour) + " h ago");
}

void Simulation::reloadPhoneWidget() {
  ++report_.widgetReloads;
  ios::TimelineContext context;
  context.family = ios::WidgetFamily::systemMedium;
  context.displaySize = ios::defaultDisplaySize(context.family);
  // The request's heartbeats go to the suite in one write, as the extension program's request
  // scope stores them.
  platform::UserDefaults::Batch batch(ios::sharedSuite());
  // The timeline is kept even when it asks for a moment already passed; that is reported, and
  // keep() has then set the next request five minutes on, so the loop still advances.
  if (!phone_.keep(phoneProvider_.getTimeline(context), now())) {
    fail(now(), "the main widget asks for its next timeline at " +
                    momentText(phone_.timeline.policy.date.microsecondsSinceEpoch()) + ", already passed");
  }
}

void Simulation::reloadCurrentPrayerWidgets() {
  ++report_.widgetReloads;
  ios::TimelineContext context;
  context.family = ios::WidgetFamily::accessoryCircular;
  context.displaySize = ios::defaultDisplaySize(context.family);
  // Handled as for the main widget, with a provider, timeline and reload moment of its own, so the
  // two can fall due at different times.
  if (!currentPrayer_.keep(currentPrayerProvider_.getTimeline(context), now())) {
    fail(now(), "the current-prayer widgets ask for their next timeline at " +
                    momentText(currentPrayer_.timeline.policy.date.microsecondsSinceEpoch()) + ", already passed");
  }
}

void Simulation::reloadWatch() {
  if (!options_.watch) return;
  ++report_.watchReloads;
  // Asked as the watch asks: its extension program started for the timeline at this moment.
  try {
    const auto run = host::runWatchExtension({"timeline", "NextPrayerTimeWidget", "accessoryCircular"},
                                             core::DateTime::fromMicrosecondsSinceEpoch(now(), true));
    const core::Json answer = core::Json::parse(run.out, nullptr, false);
    // The answer is parsed without exceptions, so broken output shows as a value that is no
    // object. A bad exit code, such a value and an answer with an error all end as one recorded
    // failure.
    if (run.code != 0 || !answer.is_object() || answer.contains("error")) {
      throw core::StateError(answer.is_object() ? answer.value("error", std::string("the program failed"))
                                                : "the program gave no answer (exit " + std::to_string(run.code) + ")");
    }
    ios::Timeline<ios::watch::NextPrayerTimeEntry> timeline;
    // The entries are rebuilt from the program's JSON, so what is checked has gone through the
    // same text form the program prints.
    for (const auto& e : answer.at("entries")) timeline.entries.push_back(ios::watch::NextPrayerTimeEntry::fromJson(e));
    if (timeline.entries.empty()) throw core::StateError("the timeline has no entry");
    timeline.policy = ios::TimelineReloadPolicy::fromJson(answer.at("policy"));
    if (!watch_.keep(std::move(timeline), now()))
      fail(now(), "the watch asks for its next timeline at a passed moment");
  } catch (const std::exception& e) {
    fail(now(), std::string("the watch's timeline failed: ") + e.what());
    // A failed request leaves its old moment in the past, and the loop would ask again without
    // end. The watch now waits for the next open; the timeline it had, if it had one, stays in
    // force.
    watch_.reloadAt = kNever;
  }
}

// The two sides have separate prayer types. A value outside the six daily times gives none, which
// disagreement() reports as "another" and which matches no expected prayer.
std::optional<mirvex::Prayer> mirvexPrayer(ios::Prayer p) {
  switch (p) {
    case ios::Prayer::fajr: return mirvex::Prayer::fajr;
    case ios::Prayer::sunrise: return mirvex::Prayer::sunrise;
    case ios::Prayer::dhuhr: return mirvex::Prayer::dhuhr;
    case ios::Prayer::asr: return mirvex::Prayer::asr;
    case ios::Prayer::maghrib: return mirvex::Prayer::maghrib;
    case ios::Prayer::isha: return mirvex::Prayer::isha;
    default: return std::nullopt;
  }
}

std::optional<int64_t> microsOf(const std::optional<core::DateTime>& t) {
  return t ? std::optional<int64_t>(t->microsecondsSinceEpoch()) : std::nullopt;
}

void Simulation::checkBoundary(int64_t at) {
  // The times of the checked days can lie outside the range, as when the last day's Isha comes
  // after midnight; those instants are left out.
  if (at < rangeStart_ || at >= rangeEnd_) return;
  const Shown expected = currentAndNext(at);
  if (phone_.made) {
    ++report_.boundariesChecked;
    std::string wrong;
    if (const ios::PrayerTimeEntry* shown = phone_.shownAt(at); !shown) {
      wrong = "no entry in force";
    } else if (!shown->hasData) {
      ++report_.boundariesEmpty;
      wrong = "shows the empty entry of a day without times";
    } else {
      wrong = disagreement({mirvexPrayer(shown->currentPrayer), microsOf(shown->currentPrayerTime),
                            mirvexPrayer(shown->nextPrayer), microsOf(shown->nextPrayerTime)},
                           expected);
    }
    if (!wrong.empty()) {
      ++report_.boundariesWrong;
      fail(at, "main widget " + wrong);
    }
  }
  if (watch_.made) {
    ++report_.boundariesChecked;
    std::string wrong;
    if (const ios::watch::NextPrayerTimeEntry* shown = watch_.shownAt(at); !shown) {
      wrong = "no entry in force";
    } else {
      // A missing time is counted as empty but is wrong only if the reference has one.
      if (!shown->nextPrayerTime) ++report_.boundariesEmpty;
      wrong = disagreement({std::nullopt, std::nullopt, mirvexPrayer(shown->nextPrayer), microsOf(shown->nextPrayerTime),
                            false},
                           expected);
    }
    if (!wrong.empty()) {
      ++report_.boundariesWrong;
      fail(at, "watch next prayer " + wrong);
    }
  }
}

// Checks each face at one moment against the same reference. The clock must already stand there,
// since the `today` answer is taken from the clock and not from the argument.
void Simulation::checkMoment(int64_t at) {
  if (at < rangeStart_ || at >= rangeEnd_) return;
  ++report_.moments;
  const Shown expected = currentAndNext(at);
  // A missing answer means that the face has no entry to show and counts as wrong.
  auto check = [&](SimulationReport::FaceChecks& face, const char* name, const std::optional<Named>& shown) {
    ++face.checked;
    const std::string wrong = shown ? disagreement(*shown, expected) : "has no entry in force";
    if (wrong.empty()) return;
    ++face.wrong;
    fail(at, std::string(name) + " " + wrong);
  };
  auto countdown = [](const ios::CurrentPrayerCountdownEntry* e) -> std::optional<Named> {
    if (!e) return std::nullopt;
    return Named{mirvexPrayer(e->currentPrayer), microsOf(e->currentPrayerTime), mirvexPrayer(e->nextPrayer),
                 microsOf(e->nextPrayerTime)};
  };
  // `today`'s answer, the app's at the clock's moment.
  const tessarin::TodayPrayers today = tessarin::todayPrayers(*oracle_);
  check(report_.today, "today", Named{today.current, today.currentTime.microsecondsSinceEpoch(), today.next,
                                      today.nextTime.microsecondsSinceEpoch()});
  if (currentPrayer_.made) check(report_.currentPrayerWidgets, "current-prayer widgets", countdown(currentPrayer_.shownAt(at)));
  if (phone_.made) {
    std::optional<Named> named;
    if (const ios::PrayerTimeEntry* e = phone_.shownAt(at)) {
      // The empty entry names no times.
      named = e->hasData ? Named{mirvexPrayer(e->currentPrayer), microsOf(e->currentPrayerTime),
                                 mirvexPrayer(e->nextPrayer), microsOf(e->nextPrayerTime)}
                         : Named{};
    }
    check(report_.mainWidget, "main widget", named);
  }
  if (watch_.made) {
    std::optional<Named> named;
    if (const auto* e = watch_.shownAt(at)) {
      named = Named{std::nullopt, std::nullopt, mirvexPrayer(e->nextPrayer), microsOf(e->nextPrayerTime), false};
    }
    check(report_.watchNextPrayer, "watch next prayer", named);
  }
}

SimulationReport Simulation::run() {
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  platform::WidgetCenter::reloadAllTimelines();
  // The count belongs to the process and may already stand above zero after earlier runs, so this
  // run measures from here.
  widgetReloadsSeen_ = platform::WidgetCenter::reloadCount();
  // The set-up makes the reference manager that the plan reads its times from; the first run fixes
  // the moment from which alerts count, and the plan fixes the switch changes. The expected alerts
  // need all three.
  setUp();
  runApp(true);
  planEvents();
  buildExpected();

  size_t nextEvent = 0, nextBoundary = 0, nextMoment = 0, nextDaily = 0;
  // Each turn finds the earliest instant anything is due and does one thing there. Whatever else
  // is due at that instant is still due on the next turn, so the order of the branches below is
  // the order within an instant.
  while (true) {
    int64_t fire = kNever;
    for (const auto& r : pending_) fire = std::min(fire, r.fireMicros);
    const int64_t event = nextEvent < events_.size() ? events_[nextEvent].at : kNever;
    const int64_t boundary = nextBoundary < boundaries_.size() ? boundaries_[nextBoundary] : kNever;
    const int64_t moment = nextMoment < moments_.size() ? moments_[nextMoment] : kNever;
    const int64_t daily = nextDaily < dailyChecks_.size() ? dailyChecks_[nextDaily] : kNever;
    const int64_t at =
        std::min({fire, event, boundary, moment, daily, phone_.reloadAt, currentPrayer_.reloadAt, watch_.reloadAt});
    // The end of the range is not played. When nothing is left at all the minimum is kNever, which
    // ends the loop here too.
    if (at >= rangeEnd_) break;
    moveTo(at);
    // At one instant: what falls due is delivered, the widgets reload, the checks read, then
    // the user acts.
    if (fire <= at) {
      // Delivers every due request in one go and takes a new list, which has to be free of them or
      // this branch would be chosen again for ever.
      deliverDue();
    } else if (phone_.reloadAt <= at) {
      reloadPhoneWidget();
    } else if (currentPrayer_.reloadAt <= at) {
      reloadCurrentPrayerWidgets();
    } else if (watch_.reloadAt <= at) {
      reloadWatch();
    } else if (daily <= at) {
      // The check gets its planned instant, not the clock's, which may have run a little ahead
      // during an earlier step.
      dailyCheck(daily);
      ++nextDaily;
    } else if (boundary <= at) {
      checkBoundary(boundary);
      ++nextBoundary;
    } else if (moment <= at) {
      checkMoment(moment);
      ++nextMoment;
    } else {
      // The reference stays valid while the app runs, because the list of events does not grow
      // after the planning.
      const AppEvent& e = events_[nextEvent++];
      switch (e.kind) {
        case AppEvent::Kind::open: runApp(true); break;
        case AppEvent::Kind::fetch: runApp(false); break;
        case AppEvent::Kind::restart: restart(); break;
        case AppEvent::Kind::switchOff:
        case AppEvent::Kind::switchOn: {
          ++report_.settingsChanges;
          tessarin::HeadlessNotificationOptions change;
          change.appRunning = true;
          change.place.timeZone = zone_.name();
          // The scheduling run is handed the one switch that changes, and stores and schedules in
          // a single step. The moment then counts as a run of the app for dailyCheck().
          change.switches[e.key] = e.kind == AppEvent::Kind::switchOn;
          try {
            await(tessarin::scheduleNotificationsHeadless(change));
          } catch (const std::exception& ex) {
            fail(now(), std::string("the settings change failed: ") + ex.what());
          }
          lastRun_ = now();
          pending_ = centre_->pending();
          checkPending("a settings change");
          break;
        }
      }
    }
  }
  // Only now can an alert be called missing: it was counted, its switch was on at its moment and
  // no delivery matched it before the range ended.
  for (const auto& e : expected_) {
    if (e.counted && switchOnAt(e.switchKey, e.at) && e.matched == 0) {
      ++report_.alertsMissing;
      fail(e.at, "missing: " + e.kind + " " + e.name);
    }
  }
  // Work still waiting is finished while the manager and the centres exist; the second call then
  // runs whatever their end has left on the loop.
  settle();
  if (oracle_) oracle_->dispose();
  oracle_.reset();
  centre_.reset();
  alarms_.reset();
  settle();
  return report_;
}

// The process's one simulation directory: the extensions keep their suites' paths for the life
// of the process (as a program the system starts once), so every run of the process uses the
// same directory, emptied before and after. Removed when the process ends.
class SimulationDirectory {
 public:
  static const std::filesystem::path& path() {
    static SimulationDirectory directory;
    return directory.dir_;
  }
  // Removes what is inside and keeps the directory itself, since its path must stay the same for
  // the whole process. Errors go to the error code and are passed over.
  static void empty() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path(), ec)) std::filesystem::remove_all(entry, ec);
  }

 private:
  SimulationDirectory() {
    // In memory where the machine has it: the phone's files are many small rewrites.
    std::error_code ec;
    const std::filesystem::path shm("/dev/shm");
    // The memory file system is taken only if it is a directory the process can write to;
    // otherwise the usual temporary directory serves.
    const std::filesystem::path root = std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                                           ? shm
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (root / "zandrel-simulation-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, so it needs the string's
    // own buffer, and afterwards the string holds the real path.
    if (!mkdtemp(pattern.data())) throw core::StateError("cannot make the simulation's data directory");
    dir_ = pattern;
  }
  ~SimulationDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

// An environment variable set for the run and put back after.
class ScopedVariable {
 public:
  // The old value is copied before the change, as the pointer from getenv may not outlive it. The
  // name is kept as a pointer only, so it must outlive the object, as a string literal does.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    // A variable that was not set before is removed again, which differs from leaving it empty.
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Points $ZANDREL_HOME at the emptied simulation directory for the run and puts everything back
// after.
class ScopedHome {
 public:
  // The directory is emptied before the variable points to it, and the settings are read again
  // only after that, so they come from the new home. The destructor keeps the same order: first
  // the variable, then the settings, then the files.
  ScopedHome() {
    SimulationDirectory::empty();
    if (const char* old = std::getenv("ZANDREL_HOME")) saved_ = old;
    setenv("ZANDREL_HOME", SimulationDirectory::path().c_str(), 1);
    platform::Settings::reload();
  }
  ~ScopedHome() {
    if (saved_) setenv("ZANDREL_HOME", saved_->c_str(), 1);
    else unsetenv("ZANDREL_HOME");
    platform::Settings::reload();
    SimulationDirectory::empty();
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace

// The fourth value is the zone and the fifth the calculation method; where that is empty, setUp()
// leaves the method the onboarding gave. Only Kuala Lumpur names an official authority.
const std::vector<SimulatedPlace>& knownPlaces() {
  static const std::vector<SimulatedPlace> places = {
      {"London", 51.5072, -0.1276, "Europe/London", std::nullopt, "United Kingdom", "GB"},
      {"Makkah", 21.4225, 39.8262, "Asia/Riyadh", 3, "Saudi Arabia", "SA"},
      {"New York", 40.7128, -74.0060, "America/New_York", std::nullopt, "United States", "US"},
      {"Istanbul", 41.0082, 28.9784, "Europe/Istanbul", 23, "Türkiye", "TR"},
      {"Kuala Lumpur", 3.1390, 101.6869, "Asia/Kuala_Lumpur", 22, "Malaysia", "MY", "jakim"},
      {"Reykjavík", 64.1466, -21.9426, "Atlantic/Reykjavik", std::nullopt, "Iceland", "IS"},
      {"Sydney", -33.8688, 151.2093, "Australia/Sydney", std::nullopt, "Australia", "AU"},
  };
  return places;
}

std::optional<SimulatedPlace> placeNamed(std::string_view name) {
  const std::string wanted = lowerAscii(name);
  for (const auto& p : knownPlaces()) {
    // Both sides are folded in the same way, so "reykjavik" finds the entry with its accent. The
    // answer is a copy that the caller may change.
    if (lowerAscii(p.name) == wanted) return p;
  }
  return std::nullopt;
}

std::vector<mirvex::DateComponents> clockChangeDays(std::string_view zoneName, int fromYear, int toYear) {
  const core::TimeZone& zone = core::TimeZone::get(zoneName);
  std::vector<mirvex::DateComponents> out;
  mirvex::DateComponents d{fromYear, 1, 1};
  // Goes through every day of both years and those between, comparing the offset at its midnight
  // with that at the next. On 29 March 2026 London goes from 0 to 3600 seconds, so that day is
  // listed; a zone without changes gives an empty list.
  while (d.year <= toYear) {
    const auto next = addDays(d, 1);
    const int64_t a = zone.instantOfWall(core::wallMicrosOf(d.year, d.month, d.day, 0, 0, 0, 0, 0));
    const int64_t b = zone.instantOfWall(core::wallMicrosOf(next.year, next.month, next.day, 0, 0, 0, 0, 0));
    if (zone.offsetSecondsAt(a) != zone.offsetSecondsAt(b)) out.push_back(d);
    d = next;
  }
  return out;
}

// The last term covers troubles that have no count of their own, such as an exception in the app
// or a timeline asked for in the past.
bool SimulationReport::clean() const {
  return alertsMissing == 0 && alertsDoubled == 0 && alertsLate == 0 && alertsEarly == 0 && alertsUnexpected == 0 &&
         budgetOverflows == 0 && pendingGaps == 0 && restartLosses == 0 && daysOutOfOrder == 0 && nightsWrong == 0 &&
         boundariesWrong == 0 && today.wrong == 0 && currentPrayerWidgets.wrong == 0 && mainWidget.wrong == 0 &&
         watchNextPrayer.wrong == 0 && failureCount == 0;
}

namespace {
core::Json faceJson(const SimulationReport::FaceChecks& f) { return {{"checked", f.checked}, {"wrong", f.wrong}}; }
std::string faceText(const char* name, const SimulationReport::FaceChecks& f) {
  return std::string(name) + " " + std::to_string(f.checked) + " checked, " + std::to_string(f.wrong) + " wrong";
}
}  // namespace

core::Json SimulationReport::toJson() const {
  // The list holds the kept failures only, so with many of them it is shorter than "failureCount",
  // which gives the full number.
  core::Json failuresJson = core::Json::array();
  for (const auto& f : failures) failuresJson.push_back({{"moment", f.moment}, {"what", f.what}});
  return {{"place", place},
          {"timeZone", timeZone},
          {"from", dayText(from)},
          {"days", days},
          {"seed", seed},
          {"phone",
           {{"opens", opens},
            {"fetches", fetches},
            {"restarts", restarts},
            {"taps", taps},
            {"actions", actions},
            {"settingsChanges", settingsChanges},
            {"widgetReloads", widgetReloads},
            {"watchReloads", watchReloads}}},
          {"alerts",
           {{"expected", alertsExpected},
            {"fired", alertsFired},
            {"late", alertsLate},
            {"early", alertsEarly},
            {"missing", alertsMissing},
            {"doubled", alertsDoubled},
            {"unexpected", alertsUnexpected}}},
          {"budget",
           {{"overflows", budgetOverflows},
            {"gaps", pendingGaps},
            {"restartLosses", restartLosses},
            {"maxPending", maxPending}}},
          {"daysOutOfOrder", daysOutOfOrder},
          {"nightsWrong", nightsWrong},
          {"officialDays", officialDays},
          {"boundaries",
           {{"checked", boundariesChecked}, {"wrong", boundariesWrong}, {"empty", boundariesEmpty}}},
          {"moments",
           {{"count", moments},
            {"today", faceJson(today)},
            {"currentPrayerWidgets", faceJson(currentPrayerWidgets)},
            {"mainWidget", faceJson(mainWidget)},
            {"watchNextPrayer", faceJson(watchNextPrayer)}}},
          {"failureCount", failureCount},
          {"failures", failuresJson},
          {"clean", clean()}};
}

std::string SimulationReport::toText() const {
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\n"; };
  line(place + " (" + timeZone + "), " + std::to_string(days) + " days from " + dayText(from) + ", seed " +
       std::to_string(seed));
  line("  phone: " + std::to_string(opens) + " opens, " + std::to_string(fetches) + " background fetches, " +
       std::to_string(restarts) + " restarts, " + std::to_string(taps) + " taps, " + std::to_string(actions) +
       " actions, " + std::to_string(settingsChanges) + " settings changes, " + std::to_string(widgetReloads) +
       " widget and " + std::to_string(watchReloads) + " watch timelines");
  line("  alerts: " + std::to_string(alertsExpected) + " expected, " + std::to_string(alertsFired) + " fired, " +
       std::to_string(alertsLate) + " late, " + std::to_string(alertsEarly) + " early, " +
       std::to_string(alertsMissing) + " missing, " + std::to_string(alertsDoubled) + " doubled, " +
       std::to_string(alertsUnexpected) + " unexpected");
  line("  budget: " + std::to_string(budgetOverflows) + " overflows, " + std::to_string(pendingGaps) +
       " days without a pending alert, " + std::to_string(restartLosses) + " restarts that changed the pending, at most " +
       std::to_string(maxPending) + " pending; " + std::to_string(daysOutOfOrder) + " days out of order, " +
       std::to_string(nightsWrong) + " nights not whole");
  // Printed only if a checked day took its times from a published row, so a run on calculated
  // times does not show the line.
  if (officialDays > 0) line("  official timetable: " + std::to_string(officialDays) + " of the days");
  line("  boundaries: " + std::to_string(boundariesChecked) + " checked, " + std::to_string(boundariesWrong) +
       " wrong" +
       (boundariesEmpty > 0
            ? "; " + std::to_string(boundariesEmpty) + " of them the empty entry of a day without times"
            : ""));
  line("  every face at " + std::to_string(moments) + " moments: " + faceText("today", today) + "; " +
       faceText("current-prayer widgets", currentPrayerWidgets) + "; " + faceText("main widget", mainWidget) + "; " +
       faceText("watch next prayer", watchNextPrayer));
  for (const auto& f : failures) line("  ! " + f.moment + "  " + f.what);
  // The failures beyond those kept are given as a number: with 25 failures, 20 are listed and the
  // line says 5 more.
  if (failureCount > int64_t(failures.size())) {
    line("  ... and " + std::to_string(failureCount - int64_t(failures.size())) + " more");
  }
  line(clean() ? "  clean" : "  FAILED");
  return out;
}

// Runs one simulation from start to end. The home directory, the zone variable and the device zone
// are process-wide, so two simulations must not run at the same time in one process.
SimulationReport simulate(const SimulationOptions& options) {
  const core::TimeZone& zone = core::TimeZone::get(options.place.timeZone);
  const core::TimeZone& saved = core::TimeZone::device();
  ScopedHome home;
  // The watch's program runs in the device's zone too.
  ScopedVariable tz("TZ", options.place.timeZone);
  core::TimeZone::setDevice(zone);
  SimulationReport report;
  {
    // The inner block ends the phone, its loop and its centres before the process-wide services
    // below are reset, and while the simulation's home is still in place.
    Simulation simulation(options, zone);
    report = simulation.run();
  }
  platform::ChannelRegistry::instance().reset();
  platform::LocalNotifications::resetForTesting();
  tessarin::NotificationService::resetForTesting();
  // Only a run with an official authority has started the remote services and the flags, so only
  // such a run resets them; a later run then does not inherit the flag.
  if (options.place.officialAuthority) {
    tessarin::FeatureFlagManager::resetForTesting();
    platform::Vendors::reset();
  }
  platform::SharedPrefs::reset();
  core::TimeZone::setDevice(saved);
  return report;
}

}  // namespace host::simulation
