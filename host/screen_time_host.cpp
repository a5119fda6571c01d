/*
 * Plays the phone's Screen Time for the app: it answers the app's channel calls, keeps the prayer
 * windows as dated schedules, and runs the extension programs when a window starts or ends or a
 * shield is tapped. The app group's defaults hold the flags, the selection and the bypasses, while
 * the shield and the schedules have system stores of their own, so separate runs of the command
 * share one state. The command at the end either drives the host directly (status, tick, tap,
 * shield) or installs it on the channel and lets the app's state manager call back into it. For
 * the second way the handler must be installed before the manager is used and removed before the
 * host object goes.
 */
#include "host/screen_time_host.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/fixed_clock.h"
#include "core/json.h"
#include "host/cli_args.h"
#include "host/extension_runner.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/Shared/host_data.h"
#include "ios/Shared/prayer_time_manager.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"

namespace host {

namespace {

using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

constexpr const char* kChannel = "com.zandrel.zandrel.screen_time";

// Null when the app group cannot be opened, so callers test the pointer before they use it.
std::shared_ptr<platform::UserDefaults> suite() { return OrvessaKeys::sharedDefaults(); }
std::string key(std::string_view k) { return std::string(k); }

// Nothing comes back without a suite or without stored data; otherwise the result is whatever
// decoding gives. A selection that decodes but names no token is still a value, so callers that
// care about its content check size() as well.
std::optional<platform::FamilyActivitySelection> storedSelection() {
  auto s = suite();
  if (!s) return std::nullopt;
  auto data = s->getData(key(OrvessaKeys::selectedAppsData));
  if (!data) return std::nullopt;
  return platform::FamilyActivitySelection::decode(std::string(data->begin(), data->end()));
}

// Replaces all three parts of the shield, so a kind missing from the selection loses the tokens it
// had. With apps {a} and no categories or domains, applications becomes {a} and the other two
// become nullopt. The lock spans the three writes, so no other holder of it sees a half-written
// shield. clearBypass calls this with a ScreenTimeLock already held, so the lock has to allow
// nesting.
void applySelection(const platform::FamilyActivitySelection& selection) {
  platform::ScreenTimeLock lock;
  platform::ManagedSettingsStore store;
  auto noneIfEmpty = [](const std::set<std::string>& t) -> platform::ShieldTokens {
    if (t.empty()) return std::nullopt;
    return t;
  };
  store.setApplications(noneIfEmpty(selection.applicationTokens));
  store.setApplicationCategories(selection.categoryTokens.empty()
                                     ? std::nullopt
                                     : std::optional(platform::ShieldCategoryPolicy::specific(selection.categoryTokens)));
  store.setWebDomains(noneIfEmpty(selection.webDomainTokens));
}

// Does nothing when the suite cannot be opened; the caller gets no sign of it.
void setFlag(std::string_view k, bool v) {
  if (auto s = suite()) {
    s->set(key(k), platform::DefaultsValue(v));
    s->synchronize();
  }
}

// A missing suite and a key never written both read as false, so every feature starts as off,
// unauthorized and not blocking.
bool flag(std::string_view k) {
  auto s = suite();
  return s && s->getBool(key(k)).value_or(false);
}

std::string program(const char* name, const char* built) { return extensionProgram(name, built); }

std::string monitorProgram() { return program("MONITOR_PROGRAM", ZANDREL_MONITOR_PROGRAM); }
std::string shieldActionProgram() { return program("SHIELD_ACTION_PROGRAM", ZANDREL_SHIELD_ACTION_PROGRAM); }
std::string shieldConfigurationProgram() {
  return program("SHIELD_CONFIGURATION_PROGRAM", ZANDREL_SHIELD_CONFIGURATION_PROGRAM);
}

// The instant of a dated schedule time in the device zone.
std::optional<core::DateTime> instantOf(const platform::ScheduleTime& t) {
  // A time with only hour, minute and second has no instant and gives nothing, which is why tick
  // passes over such schedules. The fields are wall-clock time, so the result depends on the
  // device zone at the moment of the call.
  if (!t.hasDate()) return std::nullopt;
  return core::ZonedDateTime::of(core::TimeZone::device(), *t.year, *t.month, *t.day, t.hour, t.minute, t.second)
      .toLocal();
}

// The way back from instantOf. Fractions of a second are dropped: 05:12:30.400 is kept as
// 05:12:30, and instantOf then returns 05:12:30.000.
platform::ScheduleTime componentsOf(const core::DateTime& t) {
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  return {f.hour, f.minute, f.second, int(f.year), f.month, f.day};
}

// The system's own record of what it delivered, beside the Screen Time state.
std::shared_ptr<platform::UserDefaults> deliveries() {
  // The file holds one dictionary per activity name: the schedule's stamp and a true value for
  // each of "started", "warned" and "ended" already delivered. tick is its reader and writer; it
  // is what keeps a second tick from running the same callback again.
  auto container = platform::AppGroup::containerPath();
  if (!container) return nullptr;
  return std::make_shared<platform::UserDefaults>(*container / "Library" / "ScreenTime" / "system_events.json");
}

// Identifies a schedule by its two instants in microseconds, an undated one counting as 0. A
// window from 1000 s to 2000 s after the epoch gives "1000000000-2000000000". Registering a window
// again with the same times keeps the stamp, so its start is not delivered twice; moved times
// change it, and the old deliveries no longer count.
std::string scheduleStamp(const platform::DeviceActivitySchedule& s) {
  auto a = instantOf(s.intervalStart), b = instantOf(s.intervalEnd);
  return std::to_string(a ? a->microsecondsSinceEpoch() : 0) + "-" + std::to_string(b ? b->microsecondsSinceEpoch() : 0);
}

// Null means that no shield of that kind is set, while a list, even an empty one, means that one
// is. The status verb prints the two differently, so they must not be merged here.
core::Json shieldJson(const platform::Shield& s) {
  auto list = [](const platform::ShieldTokens& t) -> core::Json {
    if (!t) return nullptr;
    return core::Json(std::vector<std::string>(t->begin(), t->end()));
  };
  core::Json categories = nullptr;
  if (s.applicationCategories) {
    const auto& p = *s.applicationCategories;
    categories = {{"policy", p.kind == platform::ShieldCategoryPolicy::Kind::all ? "all" : "specific"},
                  {"categories", std::vector<std::string>(p.categories.begin(), p.categories.end())},
                  {"except", std::vector<std::string>(p.exceptApplications.begin(), p.exceptApplications.end())}};
  }
  return {{"applications", list(s.applications)}, {"applicationCategories", categories}, {"webDomains", list(s.webDomains)}};
}

}  // namespace

// --- the native side of the channel ---

void ScreenTimeHost::install() {
  // The handler keeps a bare `this`, so the host has to stay alive until uninstall. The work is
  // done before the future is made: the future is already complete, and an exception from answer
  // leaves the handler directly instead of travelling inside the future.
  platform::ChannelRegistry::instance().setMethodHandler(kChannel, [this](const platform::MethodCall& call) {
    return runtime::Future<core::Json>::value(answer(call.method(), call.arguments()));
  });
}

void ScreenTimeHost::uninstall() { platform::ChannelRegistry::instance().setMethodHandler(kChannel, nullptr); }

// Compares the method name branch by branch and works synchronously. The suite is tested before
// the name, so without an app group even an unknown method ends in "unavailable"; with one, a name
// that matches no branch ends in MissingPluginException. The single `now` serves the whole call.
core::Json ScreenTimeHost::answer(const std::string& method, const core::Json& args) {
  const auto now = core::DateTime::now();
  auto s = suite();
  if (!s) throw platform::PlatformException("unavailable", std::string("The app group cannot be opened"));
  if (method == "isAuthorized") return flag(OrvessaKeys::hasBeenAuthorized);
  if (method == "requestAuthorization") {
    // grantAuthorization plays the user's reply to the system's question. A refusal is stored too,
    // so it overwrites an earlier permission with false.
    setFlag(OrvessaKeys::hasBeenAuthorized, grantAuthorization);
    return grantAuthorization;
  }
  if (method == "revokeAuthorization") {
    setFlag(OrvessaKeys::hasBeenAuthorized, false);
    return true;
  }
  if (method == "isFeatureEnabled") return flag(OrvessaKeys::isFeatureEnabled);
  if (method == "setFeatureEnabled") {
    // Checked before the flag is written, so a bad call changes nothing.
    if (!args.is_object() || !args.contains("enabled") || !args["enabled"].is_boolean()) {
      throw platform::PlatformException("bad_arguments", std::string("enabled must be a boolean"));
    }
    const bool on = args["enabled"].get<bool>();
    setFlag(OrvessaKeys::isFeatureEnabled, on);
    // Switching on writes the flag and nothing more; the windows come from a separate
    // schedulePrayerActivities call. Switching off first stops the windows, so that no later start
    // raises the shield again, and then goes through the stopBlocking branch, which clears the
    // shield and the isBlocking flag together.
    if (!on) {
      stopPrayerWindows();
      answer("stopBlocking", nullptr);
    }
    return nullptr;
  }
  if (method == "selectAppsToBlock") {
    // No choice plays a picker closed without one: the answer is false and the stored selection
    // stays as it was.
    if (!pickerChoice) return false;
    const auto text = pickerChoice->encode();
    s->set(key(OrvessaKeys::selectedAppsData), platform::DefaultsValue(platform::DefaultsValue::Data(text.begin(), text.end())));
    s->synchronize();
    return true;
  }
  if (method == "cancelAppSelection") return nullptr;
  if (method == "hasSelectedApps") {
    auto sel = storedSelection();
    return sel && sel->size() > 0;
  }
  if (method == "getSelectedAppsCount") {
    auto sel = storedSelection();
    return int64_t(sel ? sel->size() : 0);
  }
  if (method == "clearSelectedApps") {
    s->remove(key(OrvessaKeys::selectedAppsData));
    s->synchronize();
    return nullptr;
  }
  if (method == "startBlocking") {
    // The prayer's name comes from the first source that has one: the call's argument, the
    // override that setCurrentPrayer left in the standard defaults, the last current prayer in the
    // suite, then the word "Prayer". With no argument, an override "Asr" and "Dhuhr" in the suite,
    // the name is "Asr", and it replaces "Dhuhr" below.
    std::string prayer;
    if (args.is_object() && args.contains("prayerName") && args["prayerName"].is_string()) {
      prayer = args["prayerName"].get<std::string>();
    } else if (auto o = platform::UserDefaults::standard()->getString(kOverrideKey)) {
      prayer = *o;
    } else {
      prayer = s->getString(key(OrvessaKeys::currentPrayerKey)).value_or("Prayer");
    }
    auto sel = storedSelection();
    // Without a stored selection there is nothing to shield, so neither the prayer nor isBlocking
    // is written. Otherwise the shield goes up first and the flag follows, so isBlocking is not
    // set for a shield that was never applied.
    if (!sel) return nullptr;
    applySelection(*sel);
    s->set(key(OrvessaKeys::currentPrayerKey), platform::DefaultsValue(prayer));
    s->set(key(OrvessaKeys::isBlocking), platform::DefaultsValue(true));
    s->synchronize();
    return nullptr;
  }
  if (method == "stopBlocking") {
    {
      // The inner block lets go of the lock before the flag is written; only the change of the
      // shield needs it.
      platform::ScreenTimeLock lock;
      platform::ManagedSettingsStore().clearAllSettings();
    }
    setFlag(OrvessaKeys::isBlocking, false);
    return nullptr;
  }
  if (method == "isBlocking") return flag(OrvessaKeys::isBlocking);
  if (method == "isBypassActive") {
    // Expired bypasses may still lie in the store, so each one is judged by its own end and not by
    // its mere presence. One that is still running is enough.
    for (const auto& [id, p] : OrvessaBypassStore::load(s.get())) {
      if (!p.isExpired(now)) return true;
    }
    return false;
  }
  if (method == "clearBypass") {
    // One lock covers reading the bypasses, stopping their end activities, removing them and
    // raising the shield again, so another holder of the lock cannot add or end a bypass halfway.
    // The names are built from the stored ids, so they must be collected before the key is
    // removed.
    platform::ScreenTimeLock lock;
    auto profiles = OrvessaBypassStore::load(s.get());
    std::vector<std::string> names;
    for (const auto& [id, p] : profiles) names.push_back(OrvessaKeys::bypassEndActivityName(id));
    platform::DeviceActivityCenter().stopMonitoring(names);
    s->remove(key(OrvessaKeys::bypassedAppsKey));
    s->synchronize();
    // The bypassed tokens are shielded again while the window blocks.
    if (flag(OrvessaKeys::isBlocking)) {
      if (auto sel = storedSelection()) applySelection(*sel);
    }
    return nullptr;
  }
  if (method == "schedulePrayerActivities") {
    registerPrayerWindows(now);
    return nullptr;
  }
  if (method == "stopAllSchedules") {
    stopPrayerWindows();
    return nullptr;
  }
  if (method == "setCurrentPrayer") {
    // A missing name, one that is not a string and an empty one all mean the same: remove the
    // override, after which startBlocking falls back to the suite's current prayer.
    std::string name = args.is_object() && args.contains("prayerName") && args["prayerName"].is_string()
                           ? args["prayerName"].get<std::string>()
                           : "";
    auto standard = platform::UserDefaults::standard();
    if (name.empty()) {
      standard->remove(kOverrideKey);
    } else {
      standard->set(kOverrideKey, platform::DefaultsValue(name));
    }
    return nullptr;
  }
  if (method == "syncPrayerCompletion") {
    // The types are tested as well as the presence, because the reads below would otherwise throw
    // a JSON error instead of "bad_arguments". A status sent as 2.0 is a floating-point number in
    // JSON and is refused; 2 is accepted.
    if (!args.is_object() || !args.contains("prayerName") || !args["prayerName"].is_string() ||
        !args.contains("status") || !args["status"].is_number_integer() || !args.contains("prayerDateEpochMs") ||
        !args["prayerDateEpochMs"].is_number_integer()) {
      throw platform::PlatformException("bad_arguments", std::string("prayerName, status and prayerDateEpochMs"));
    }
    auto standard = platform::UserDefaults::standard();
    orvessa::OrvessaCompletionSync::recordCompletion(
        args["prayerName"].get<std::string>(), args["status"].get<int64_t>(),
        core::DateTime::fromMillisecondsSinceEpoch(args["prayerDateEpochMs"].get<int64_t>()), s.get(), standard.get(),
        now, core::TimeZone::device());
    return nullptr;
  }
  if (method == "getShieldActionDebug") {
    auto log = s->getString(key(OrvessaKeys::shieldActionDebugLog));
    return log ? core::Json(*log) : core::Json(nullptr);
  }
  if (method == "getOrvessaDiagnostics") {
    auto out = status();
    core::Json completions = core::Json::object();
    // Only keys with this prefix whose value reads as an integer are copied; other entries are
    // left out without an error.
    for (const auto& k : s->keys()) {
      if (k.rfind("prayer_status_", 0) == 0) {
        if (auto v = s->getInt(k)) completions[k] = *v;
      }
    }
    out["completion_sync_keys"] = completions;
    return out;
  }
  throw platform::MissingPluginException(method, kChannel);
}

// Starts from a clean slate, so windows worked out from older data do not remain beside the new
// ones. If the host data cannot be loaded, the old windows are therefore gone, none replaces them,
// and the result is 0. Otherwise it is the number of windows the center accepted.
int ScreenTimeHost::registerPrayerWindows(const core::DateTime& now) {
  stopPrayerWindows();
  auto loaded = ios::loadHostData();
  const auto* data = std::get_if<ios::HostData>(&loaded);
  if (!data) return 0;
  const auto manager = ios::makePrayerTimeManager(*data);
  platform::DeviceActivityCenter center;
  int registered = 0;
  // Yesterday's Isha may still run after midnight; tomorrow's windows follow today's.
  for (int offset = -1; offset <= 1; ++offset) {
    // Noon stands for the day because a clock change of an hour moves it to 11:00 or 13:00 at
    // most, still on the same date. Midnight could slip into the neighbouring day.
    const auto day = ios::addingDays(ios::startOfDay(now), offset) + core::Duration::hours(12);
    auto times = manager.getPrayerTimes(day);
    // The following day's times are needed for Isha alone, which runs until the next Fajr. If they
    // cannot be worked out, Isha has no end and is skipped below, while the day's other four
    // windows are still registered.
    auto next = manager.getPrayerTimes(ios::addingDays(day, 1));
    if (!times) continue;
    const auto f = core::ZonedDateTime(day, core::TimeZone::device()).fields();
    char stamp[16];
    // The date is part of the name so that the same prayer on three days gives three activities:
    // Fajr on 14 March 2025 ends in "fajr_day20250314". It is the day the window belongs to, even
    // for an Isha that ends on the next date.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", int(f.year), f.month, f.day);
    const std::pair<const char*, std::pair<double, std::optional<double>>> windows[] = {
        {"fajr", {times->fajr(), times->sunrise()}},
        {"dhuhr", {times->dhuhr(), times->asr()}},
        {"asr", {times->asr(), times->maghrib()}},
        {"maghrib", {times->maghrib(), times->isha()}},
        {"isha", {times->isha(), next ? std::optional(next->fajr()) : std::nullopt}},
    };
    for (const auto& [prayer, span] : windows) {
      if (!span.second) continue;
      const auto start = ios::dateTimeOf(span.first), end = ios::dateTimeOf(*span.second);
      // Windows already over are left out; one now running is kept, with its start in the past, so
      // the next tick delivers that start. At 14:00, between Dhuhr and Asr, yesterday gives none,
      // today four and tomorrow five. At 01:00, before Fajr, yesterday's Isha is kept along with
      // all ten of today and tomorrow.
      if (!end.isAfter(now)) continue;
      const std::string name = std::string(kPrayerPrefix) + prayer + "_day" + stamp;
      // Registered as a one-off without a warning, so tick delivers a start and an end and then
      // takes the schedule away. A refused registration is not counted.
      if (center.startMonitoring(name, {componentsOf(start), componentsOf(end), false, std::nullopt})) ++registered;
    }
  }
  return registered;
}

// Picks by name prefix, so activities under other names keep running. The names are gathered first
// and stopped in one call, which keeps the list from changing while it is walked.
void ScreenTimeHost::stopPrayerWindows() {
  platform::DeviceActivityCenter center;
  std::vector<std::string> names;
  for (const auto& n : center.activities()) {
    if (n.rfind(kPrayerPrefix, 0) == 0) names.push_back(n);
  }
  center.stopMonitoring(names);
}

// --- the system ---

std::vector<std::string> ScreenTimeHost::tick(const core::DateTime& at) {
  struct Event {
    core::DateTime when;
    int order;  // starts before ends at one moment, the order that tests a window's end hardest
    std::string callback, activity, stamp;
  };
  // The whole list of due events is built and sorted before the first callback runs. A schedule
  // that a callback registers is therefore not looked at until the next tick, even if its start is
  // already past.
  std::vector<Event> due;
  platform::DeviceActivityCenter center;
  auto delivered = deliveries();
  if (!delivered) return {};
  for (const auto& name : center.activities()) {
    auto schedule = center.schedule(name);
    if (!schedule) continue;
    auto start = instantOf(schedule->intervalStart), end = instantOf(schedule->intervalEnd);
    if (!start || !end) continue;  // the host registers dated schedules only
    const auto stamp = scheduleStamp(*schedule);
    auto record = delivered->getDictionary(name).value_or(platform::DefaultsValue::Dictionary{});
    // A delivery counts only if it was recorded for the schedule as it stands now. If a window
    // moved from 12:30 to 12:31 under the same name, the stamps differ, every event reads as not
    // yet seen, and the start is delivered again.
    auto seen = [&](const char* what) {
      auto it = record.find("stamp");
      if (it == record.end() || !it->second.asString() || *it->second.asString() != stamp) return false;
      auto w = record.find(what);
      return w != record.end() && w->second.asBool().value_or(false);
    };
    // An event at exactly `at` is due: a tick at 05:00 delivers a start or an end at 05:00:00.
    if (!seen("started") && !start->isAfter(at)) due.push_back({*start, 0, "intervalDidStart", name, stamp});
    if (schedule->warningSeconds && !seen("warned")) {
      // The warning is counted back from the end: with an end at 13:00 and 300 warning seconds it
      // falls due at 12:55.
      auto warn = *end - core::Duration::seconds(*schedule->warningSeconds);
      if (!warn.isAfter(at)) due.push_back({warn, 1, "intervalWillEndWarning", name, stamp});
    }
    if (!seen("ended") && !end->isAfter(at)) due.push_back({*end, 2, "intervalDidEnd", name, stamp});
  }
  // Where Dhuhr ends and Asr starts at 15:30, Asr's start (order 0) runs before Dhuhr's end (order
  // 2), so the monitor must not take down the new window's shield when the old one ends. Events
  // equal in both keep the order in which they were found.
  std::stable_sort(due.begin(), due.end(), [](const Event& a, const Event& b) {
    if (a.when != b.when) return a.when < b.when;
    return a.order < b.order;
  });
  std::vector<std::string> lines;
  for (const auto& e : due) {
    // A callback may have stopped the schedule (a bypass end handled early).
    if (e.callback != "intervalDidStart" && !center.schedule(e.activity)) continue;
    // The program runs with the event's own moment and not with `at`. A tick at 18:00 that catches
    // up on a start at 12:30 shows the monitor 12:30.
    auto r = runExtension(monitorProgram(), {e.callback, e.activity}, e.when);
    // Read anew for each event, because an earlier one in this same loop may have written to the
    // record. Marks left by a schedule with another stamp are cleared first, or its "ended" would
    // count for the new one.
    auto record = delivered->getDictionary(e.activity).value_or(platform::DefaultsValue::Dictionary{});
    if (auto it = record.find("stamp"); it == record.end() || !it->second.asString() || *it->second.asString() != e.stamp) {
      record.clear();
    }
    record.insert_or_assign("stamp", platform::DefaultsValue(e.stamp));
    // Marked as delivered whatever the exit code, so a callback that fails is not run again by the
    // next tick; its code appears in the returned line instead.
    record.insert_or_assign(e.order == 0 ? "started" : e.order == 1 ? "warned" : "ended", platform::DefaultsValue(true));
    delivered->set(e.activity, platform::DefaultsValue(record));
    lines.push_back(e.when.toIso8601String() + " " + e.callback + " " + e.activity +
                    (r.code == 0 ? "" : " (exit " + std::to_string(r.code) + ")"));
    // A one-off schedule is over at its end.
    if (e.order == 2) {
      // Looked up again because the callback itself may have stopped the activity. The record goes
      // as well, so finished windows do not pile up in the file.
      if (auto s = center.schedule(e.activity); s && !s->repeats) center.stopMonitoring({e.activity});
      delivered->remove(e.activity);
    }
  }
  return lines;
}

// The selection counts as well as the shield, so a chosen app is known while nothing blocks, or
// while a bypass has taken it off the shield.
bool ScreenTimeHost::knowsToken(const std::string& token) {
  const auto shield = platform::ManagedSettingsStore().shield();
  if ((shield.webDomains && shield.webDomains->count(token)) || (shield.applications && shield.applications->count(token)) ||
      (shield.applicationCategories && shield.applicationCategories->categories.count(token)))
    return true;
  auto sel = storedSelection();
  return sel && (sel->applicationTokens.count(token) || sel->categoryTokens.count(token) || sel->webDomainTokens.count(token));
}

std::string ScreenTimeHost::tap(bool secondary, const std::string& token, const core::DateTime& at) {
  const auto shield = platform::ManagedSettingsStore().shield();
  // Works out which kind of token the shield action is told about, the shield in force deciding
  // before the stored selection. "application" stands when the shield lists the token as an app
  // and also when neither place gives another kind.
  std::string kind = "application";
  if (shield.webDomains && shield.webDomains->count(token)) {
    kind = "webDomain";
  } else if (shield.applicationCategories && shield.applicationCategories->categories.count(token)) {
    kind = "category";
  } else if (!(shield.applications && shield.applications->count(token))) {
    // Not shielded now: the kind the selection gives it.
    if (auto sel = storedSelection()) {
      if (sel->webDomainTokens.count(token)) kind = "webDomain";
      if (sel->categoryTokens.count(token)) kind = "category";
    }
  }
  auto r = runExtension(shieldActionProgram(), {secondary ? "secondary" : "primary", kind, token}, at);
  // Only the line ends at the back are cut, since the caller prints its own; line breaks inside
  // the answer stay.
  auto out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::optional<core::Json> ScreenTimeHost::shieldConfiguration(bool website, const core::DateTime& at) {
  auto r = runExtension(shieldConfigurationProgram(), {website ? "webDomain" : "application"}, at);
  // Parsing with exceptions turned off marks bad text as discarded instead of throwing. A failing
  // program and an answer that is not JSON thus end the same way, with no value.
  auto j = core::Json::parse(r.out, nullptr, false);
  if (r.code != 0 || j.is_discarded()) return std::nullopt;
  return j;
}

core::Json ScreenTimeHost::status() {
  auto s = suite();
  core::Json out = core::Json::object();
  if (!s) return out;
  s->synchronize();
  out["authorized"] = flag(OrvessaKeys::hasBeenAuthorized);
  out["featureEnabled"] = flag(OrvessaKeys::isFeatureEnabled);
  out["blocking"] = flag(OrvessaKeys::isBlocking);
  auto current = s->getString(key(OrvessaKeys::currentPrayerKey));
  out["currentPrayer"] = current ? core::Json(*current) : core::Json(nullptr);
  auto sel = storedSelection();
  out["selectedCount"] = sel ? int64_t(sel->size()) : 0;
  out["shield"] = shieldJson(platform::ManagedSettingsStore().shield());
  core::Json schedules = core::Json::array();
  platform::DeviceActivityCenter center;
  for (const auto& name : center.activities()) {
    auto sc = center.schedule(name);
    if (!sc) continue;
    // With the device's offset, as --at takes them back.
    auto zoned = [](const std::optional<core::DateTime>& t) {
      return t ? core::Json(core::ZonedDateTime(*t, core::TimeZone::device()).toIso8601String()) : core::Json(nullptr);
    };
    schedules.push_back({{"name", name},
                         {"start", zoned(instantOf(sc->intervalStart))},
                         {"end", zoned(instantOf(sc->intervalEnd))}});
  }
  out["schedules"] = schedules;
  core::Json bypasses = core::Json::array();
  for (const auto& [id, p] : OrvessaBypassStore::load(s.get())) {
    // Every stored bypass is listed, expired ones too. A token that cannot be decoded shows as an
    // empty string. The expiration is held in seconds with fractions and turned into microseconds:
    // 1.5 becomes 1500000.
    bypasses.push_back({{"id", id},
                        {"kind", std::string(orvessa::rawValue(p.kind))},
                        {"token", platform::decodeToken(std::string(p.tokenData.begin(), p.tokenData.end())).value_or("")},
                        {"expires", core::DateTime::fromMicrosecondsSinceEpoch(int64_t(p.expirationTimestamp * 1e6)).toIso8601String()}});
  }
  out["bypasses"] = bypasses;
  return out;
}

}  // namespace host

// --- zandrel screentime ---

#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

constexpr const char* kScreenTimeUsage =
    "usage: zandrel screentime <verb> [options]   (the host plays the phone's Screen Time)\n"
    "\n"
    "verbs:\n"
    "  status [--json]                 the feature, the shield, the schedules and the bypasses\n"
    "  enable --apps A,B [--categories C,D] [--domains E,F] [--deny]\n"
    "                                  the app's set-up: permission, the picker's choice, switch on\n"
    "                                  (which registers the prayer windows of the widget-data record)\n"
    "  select --apps A,B [...]         pick apps without switching on\n"
    "  disable                         switch off (the windows and the shield go)\n"
    "  schedule                        register the prayer windows again\n"
    "  tick --at TIME                  the system: run the monitor for every window start and end\n"
    "                                  due by TIME\n"
    "  tap primary|secondary TOKEN     a tap on the shield over TOKEN: the shield action's answer\n"
    "  log PRAYER [--status N] [--date YYYY-MM-DD]\n"
    "                                  the tracker marks a prayer (1 on time, default; 2 late; 3\n"
    "                                  excused; 0 unmarked) of the day (default: the tracker's day,\n"
    "                                  the prayer day now) and the app syncs it to the host\n"
    "  shield [--web]                  the shield configuration's answer, as JSON\n"
    "\n"
    "every verb: --at TIME, the moment the phone's clock reads (ISO 8601 with its\n"
    "offset; default: now)\n";

// A token as the system's picker names an app, a category or a website: letters, digits and
// ".-_", not starting with a dot (no path, no blank, no control character).
bool isToken(std::string_view t) {
  // The letters are written out, so the test does not depend on the locale, and any byte outside
  // ASCII is refused. "com.example.app" passes; ".app", "a b" and "a/b" do not.
  if (t.empty() || t.size() > 255 || t[0] == '.') return false;
  return t.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_") == std::string_view::npos;
}

// Empty pieces are dropped and duplicates fall together: "a,,b,a," gives {a, b}, and "," gives an
// empty set, which the command refuses. After a trailing comma, start equals the length; taking
// the rest there is still legal and yields one last empty piece.
std::set<std::string> listOf(std::string_view text) {
  std::set<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    auto piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!piece.empty()) out.insert(std::string(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// Runs the app's work on a loop of its own until it ends.
template <class T>
T runApp(runtime::Loop& loop, runtime::Future<T> f) {
  // The completion stops the loop, so it must be attached before the loop runs. A future that is
  // already done skips run(), as no later completion would end it. Work queued behind the result
  // is then drained before the value is read.
  f.onComplete([&loop](const runtime::Future<T>&) { loop.stop(); });
  if (!f.isDone()) loop.run();
  loop.runUntilIdle();
  return f.get();
}

runtime::Future<void> openPreferences() { co_await platform::SharedPrefs::init(); }

}  // namespace

int screenTimeCommand(const std::vector<std::string_view>& all) {
  auto bad = [](const std::string& message) { return refuse("screentime", message); };
  // This must have dealt with an empty argument list, because all[0] is read on the next line.
  if (auto done = usageOrHelp("screentime", all, kScreenTimeUsage)) return *done;
  const std::string verb(all[0]);
  std::vector<std::string> positional;
  std::optional<core::DateTime> at;
  platform::FamilyActivitySelection choice;
  bool json = false, deny = false, web = false;
  int64_t status = 1;
  std::optional<std::string> date;
  for (size_t i = 1; i < all.size(); ++i) {
    std::string_view a = all[i];
    // Takes the next argument and moves the loop past it, whatever it looks like: "--at --json"
    // offers "--json" as the time.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < all.size()) return all[++i];
      return std::nullopt;
    };
    if (a == "--at") {
      auto v = value();
      core::DateTime t;
      // A missing value has to be refused here, because *v is read two lines below.
      if (auto why = readMoment(a, v, t)) return bad(*why);
      at = t;
      if (auto why = momentOutsideCalendar(*at, "--at " + std::string(*v))) return bad(*why);
    } else if (a == "--apps" || a == "--categories" || a == "--domains") {
      auto v = value();
      // A repeated option replaces its earlier list instead of adding to it: "--apps a --apps b"
      // leaves only b.
      if (!v || listOf(*v).empty()) return bad(std::string(a) + " needs a comma-separated list");
      for (const auto& t : listOf(*v)) {
        if (!isToken(t)) return bad(quotedValue(t) + " is not a token (letters, digits, '.', '-', '_')");
      }
      (a == "--apps" ? choice.applicationTokens : a == "--categories" ? choice.categoryTokens : choice.webDomainTokens) =
          listOf(*v);
    } else if (a == "--json") {
      json = true;
    } else if (a == "--deny") {
      deny = true;
    } else if (a == "--web") {
      web = true;
    } else if (a == "--status") {
      auto v = value();
      // Exactly one character is allowed, which rules out "10", "-1" and "02" and makes the
      // subtraction below enough to read the number: '2' - '0' is 2.
      if (!v || v->size() != 1 || (*v)[0] < '0' || (*v)[0] > '3') return bad("--status is 0, 1, 2 or 3");
      status = (*v)[0] - '0';
    } else if (a == "--date") {
      auto v = value();
      if (!v) return bad("--date needs a day, YYYY-MM-DD");
      date = std::string(*v);
    } else if (!a.empty() && a[0] == '-') {
      return bad("unknown option " + quotedValue(a) + " (zandrel screentime --help)");
    } else {
      positional.emplace_back(a);
    }
  }

  // Checked before anything is opened.
  const bool needsChoice = verb == "enable" || verb == "select";
  if (needsChoice && choice.size() == 0) return bad(verb + " needs --apps (or --categories, --domains)");
  if (verb == "tick" && !at) return bad("tick needs --at TIME");
  // The count is tested first, so positional[0] and positional[1] are read only when both exist;
  // the token check below relies on that.
  if (verb == "tap" && (positional.size() != 2 || (positional[0] != "primary" && positional[0] != "secondary")))
    return bad("tap primary|secondary TOKEN");
  if (verb == "tap" && !isToken(positional[1])) return bad(quotedValue(positional[1]) + " is not a token (letters, digits, '.', '-', '_')");
  if (verb == "log" && (positional.size() != 1 || !readPrayer(positional[0])))
    return bad("log needs a prayer: Fajr, Dhuhr, Asr, Maghrib or Isha");
  std::optional<core::DateTime> day;
  if (date) {
    auto parsed = parseDay(*date);
    if (!parsed) return bad(quotedValue(*date) + " is not a day of the calendar (YYYY-MM-DD)");
    if (auto why = dayOutsideCalendar(*parsed, "--date " + *date)) return bad(*why);
    day = core::DateTime::local(parsed->year, parsed->month, parsed->day);
  }
  static const char* kVerbs[] = {"status", "enable", "select", "disable", "schedule", "tick", "tap", "log", "shield"};
  if (std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const char* v) { return verb == v; }) == std::end(kVerbs))
    return bad("unknown verb " + quotedValue(verb) + " (zandrel screentime --help)");
  if (!platform::AppGroup::containerPath()) return bad("no data directory");

  std::optional<core::FixedClock> clock;
  if (at) {
    clock.emplace(at->microsecondsSinceEpoch());
    core::setClock(&*clock);
  }
  const core::DateTime now = core::DateTime::now();
  ScreenTimeHost host;

  if (verb == "status") {
    auto s = ScreenTimeHost::status();
    if (json) {
      std::printf("%s\n", s.dump(2).c_str());
      return 0;
    }
    // Null prints as "none", an empty list as "(empty)", and ["a","b"] as "a,b".
    auto list = [](const core::Json& j) {
      if (j.is_null()) return std::string("none");
      std::string out;
      for (const auto& t : j) out += (out.empty() ? "" : ",") + t.get<std::string>();
      return out.empty() ? std::string("(empty)") : out;
    };
    std::printf("feature %s, %s, %s%s\n", s["featureEnabled"].get<bool>() ? "on" : "off",
                s["authorized"].get<bool>() ? "authorized" : "not authorized",
                s["blocking"].get<bool>() ? "blocking " : "not blocking",
                s["currentPrayer"].is_null() ? "" : s["currentPrayer"].get<std::string>().c_str());
    const auto& sh = s["shield"];
    std::printf("shield: apps %s; categories %s; web %s\n", list(sh["applications"]).c_str(),
                sh["applicationCategories"].is_null() ? "none" : list(sh["applicationCategories"]["categories"]).c_str(),
                list(sh["webDomains"]).c_str());
    for (const auto& sc : s["schedules"]) {
      std::printf("schedule %s %s .. %s\n", sc["name"].get<std::string>().c_str(),
                  sc["start"].is_null() ? "-" : sc["start"].get<std::string>().c_str(),
                  sc["end"].is_null() ? "-" : sc["end"].get<std::string>().c_str());
    }
    for (const auto& b : s["bypasses"]) {
      std::printf("bypass %s %s %s until %s\n", b["id"].get<std::string>().c_str(), b["kind"].get<std::string>().c_str(),
                  b["token"].get<std::string>().c_str(), b["expires"].get<std::string>().c_str());
    }
    return 0;
  }
  if (verb == "tick") {
    for (const auto& line : host.tick(*at)) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (verb == "tap") {
    // Refused before any program runs, so a mistyped token does not reach the shield action as an
    // ordinary app.
    if (!ScreenTimeHost::knowsToken(positional[1])) return bad("no shield or chosen app has the token " + quotedValue(positional[1]));
    std::printf("%s\n", host.tap(positional[0] == "secondary", positional[1], now).c_str());
    return 0;
  }
  if (verb == "shield") {
    auto j = ScreenTimeHost::shieldConfiguration(web, now);
    if (!j) return bad("the shield configuration gave no answer");
    std::printf("%s\n", j->dump(2).c_str());
    return 0;
  }

  // The rest is the app, talking to the host over the channel.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  runtime::Loop loop;
  // The phone's clock reads --at for the app too; the loop's timers keep their own.
  if (clock) core::setClock(&*clock);
  int code = 0;
  try {
    runApp(loop, openPreferences());
    // For verbs without a choice the picker has nothing to give, and a selectApps call would count
    // as cancelled.
    host.pickerChoice = choice.size() ? std::optional(choice) : std::nullopt;
    host.grantAuthorization = !deny;
    host.install();
    tessarin::OrvessaStateManager manager;
    // The future is already done, so runApp only drains the loop: whatever the manager queued
    // while it was being built is finished before its state is read.
    runApp(loop, runtime::Future<void>::done());
    if (verb == "enable" || verb == "select") {
      // Permission is asked for only when it is missing, so --deny has no effect once it has been
      // granted. The test after the request reads the new answer.
      if (!manager.authorized()) runApp(loop, manager.requestAuthorization());
      if (!manager.authorized()) {
        std::fputs("zandrel screentime: Screen Time permission was refused\n", stderr);
        code = 1;
      } else {
        // The selection is stored before the feature is switched on, so a start of blocking finds
        // something to shield.
        runApp(loop, manager.selectApps());
        if (verb == "enable") runApp(loop, manager.setEnabled(true));
      }
    } else if (verb == "disable") {
      runApp(loop, manager.setEnabled(false));
      runApp(loop, manager.stopAllSchedules());
    } else if (verb == "schedule") {
      runApp(loop, manager.schedulePrayerActivities());
    } else if (verb == "log") {
      // Without a day, the tracker's day now: the prayer day (from tomorrow's Fajr begun before
      // midnight, tomorrow), the calendar's without a stored place.
      std::optional<core::DateTime> prayerDay = day;
      if (!prayerDay) {
        prayerDay = runApp(loop, tessarin::askStoredPrayerTimes([](const tessarin::PrayerTimeManager& m) {
                      return m.getCurrentPrayerDayForTrackerManager();
                    })).value_or(core::DateTime::local(now.year(), now.month(), now.day()));
      }
      // As every writer of the tracker: through the app's one store, both halves.
      runApp(loop, tessarin::TrackerRepositoryProvider::instance().setPrayerStatus(
                       *prayerDay, tessarin::prayerNameFromKeyString(positional[0]), status));
      // The tracker was written first; if that throws, the catch below is reached and the host is
      // never told of a mark the tracker does not have.
      if (!manager.enabled()) runApp(loop, manager.refreshState());
      runApp(loop, manager.syncPrayerCompletion(positional[0], status, *prayerDay));
    }
    // Printed after a refused permission too: the JSON goes to standard output, the refusal went
    // to standard error, and the exit code stays 1.
    std::printf("%s\n", ScreenTimeHost::status().dump().c_str());
  } catch (const std::exception& e) {
    code = fail("screentime", e.what());
  }
  // Reached after success and after a caught exception alike. The handler points at the local
  // `host`, so it has to be removed before this function returns.
  ScreenTimeHost::uninstall();
  platform::SharedPrefs::reset();
  if (clock) core::setClock(nullptr);
  return code;
}

}  // namespace host
