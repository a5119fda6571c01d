/*
 * Keeps the app shield in step with prayer windows and bypasses. The program's entry turns its
 * arguments into one callback on a fresh monitor object; each callback that does work opens a
 * Callback scope, through which the helpers share one suite handle. A window's start checks the
 * feature flag and the prayer's completion, records the prayer as current and shields the
 * selection; its end compares that record before lifting the shield. Bypass activities take a
 * separate path that restores a single token. The blocking flag in the suite links the two paths:
 * it decides whether an ended bypass is shielded again.
 */
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"

#include <cstdio>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_callback.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/Shared/extension_process.h"
#include "platform/user_defaults.h"

namespace ios {

namespace {

using orvessa::BypassKind;
using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

const std::string kFeatureKey(OrvessaKeys::isFeatureEnabled);
const std::string kSelectionKey(OrvessaKeys::selectedAppsData);
// Holds the display name of the prayer whose window started last with blocking due, such as "Asr",
// not the activity name. intervalDidStart writes it and intervalDidEnd compares it.
const std::string kCurrentKey(OrvessaKeys::currentPrayerKey);
// Written by startBlocking and stopBlocking, read by reshieldBypass.
const std::string kBlockingKey(OrvessaKeys::isBlocking);
const std::string kWidgetKey(OrvessaKeys::widgetDataKey);

// substr stops at the end of a short string, so an s shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::set<std::string> orEmpty(const platform::ShieldTokens& t) { return t.value_or(std::set<std::string>{}); }
// Turns an empty set into nullopt, the counterpart of orEmpty, so a shield part without tokens is
// passed on as absent.
platform::ShieldTokens noneIfEmpty(std::set<std::string> t) {
  if (t.empty()) return std::nullopt;
  return t;
}

// Tells which layer failed, the outer record or the tracker map inside it, so that the caller can
// log the right one.
enum class Decoded { ok, notHostData, notTrackerData };

// The record's "trackerData" (HostDataMinimal), then its map of key -> {"status", optional
// "isMenstruated"}: all of it decodes or nothing does.
Decoded trackerStatus(const std::string& record, const std::string& key, std::optional<int64_t>& status) {
  // With the last argument false a syntax error gives a discarded value instead of an exception,
  // so broken text ends in a return code.
  auto j = core::Json::parse(record, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("trackerData") || !j["trackerData"].is_string()) {
    return Decoded::notHostData;
  }
  // The tracker map is JSON stored as a string inside the JSON record, so it needs a second parse.
  auto map = core::Json::parse(j["trackerData"].get<std::string>(), nullptr, false);
  if (map.is_discarded() || !map.is_object()) return Decoded::notTrackerData;
  for (auto it = map.begin(); it != map.end(); ++it) {
    const auto& v = it.value();
    // A status such as "1" or 1.5 is refused, and one bad entry fails the whole map even when it
    // belongs to another key.
    if (!v.is_object() || !v.contains("status") || !v["status"].is_number_integer()) return Decoded::notTrackerData;
    if (v.contains("isMenstruated") && !v["isMenstruated"].is_null() && !v["isMenstruated"].is_boolean()) {
      return Decoded::notTrackerData;
    }
    // The loop goes on after the match because the remaining entries still have to be checked. The
    // status therefore counts only when the result is ok; it stays unset if the key is absent.
    if (it.key() == key) status = v["status"].get<int64_t>();
  }
  return Decoded::ok;
}

}  // namespace

// The callbacks' scope in this object, for the helpers they call.
struct DeviceActivityMonitorExtension::Callback : orvessa::OrvessaCallbackScope {
  // The base scope is open before this body publishes the pointer, and the destructor clears the
  // pointer before the base closes. Helpers therefore never reach a scope that is half built or
  // already ending.
  explicit Callback(DeviceActivityMonitorExtension& m) : monitor(m) { monitor.callback_ = this; }
  ~Callback() { monitor.callback_ = nullptr; }
  DeviceActivityMonitorExtension& monitor;
};

DeviceActivityMonitorExtension::DeviceActivityMonitorExtension() = default;

// The helpers ask here each time, so the same code works both inside a callback and when called
// alone.
std::shared_ptr<platform::UserDefaults> DeviceActivityMonitorExtension::suite() {
  return callback_ ? callback_->suite() : OrvessaKeys::sharedDefaults();
}

std::string DeviceActivityMonitorExtension::prayerDisplayName(std::string_view activity) {
  // "com.zandrel.prayer.asr_day3" is cut to "com.zandrel.prayer.asr" and gives "Asr"; a name
  // without "_day" is compared whole.
  if (auto cut = activity.rfind("_day"); cut != std::string_view::npos) activity = activity.substr(0, cut);
  static constexpr std::pair<std::string_view, std::string_view> kPrayers[] = {
      {"com.zandrel.prayer.fajr", "Fajr"},
      {"com.zandrel.prayer.dhuhr", "Dhuhr"},
      {"com.zandrel.prayer.asr", "Asr"},
      {"com.zandrel.prayer.maghrib", "Maghrib"},
      {"com.zandrel.prayer.isha", "Isha"}};
  for (const auto& [name, display] : kPrayers) {
    if (activity == name) return std::string(display);
  }
  return "Prayer";
}

void DeviceActivityMonitorExtension::intervalDidStart(const std::string& activity) {
  // The start of a bypass-end schedule calls for nothing; only its warning and its end matter.
  if (startsWith(activity, OrvessaKeys::bypassEndActivityPrefix)) return;
  // Must precede the first suite() call, so that this function and its helpers work on one handle.
  Callback callback(*this);
  auto suite = this->suite();
  if (!suite || suite->getBool(kFeatureKey) != true) {
    appendMonitorLog("Feature is disabled, not starting block for " + activity);
    return;
  }
  const auto prayer = prayerDisplayName(activity);
  appendMonitorLog("Prayer time started: " + prayer);
  // A prayer that is already logged clears the shield instead of merely skipping the start, so a
  // shield left from an earlier window goes too.
  if (isPrayerCompleted(prayer)) {
    stopBlocking("prayer " + prayer + " already completed");
    return;
  }
  // Recorded before the shield goes up, so that an earlier window ending late can see that the
  // shield is no longer its own.
  suite->set(kCurrentKey, platform::DefaultsValue(prayer));
  cleanUpExpiredBypasses();
  startBlocking();
}

void DeviceActivityMonitorExtension::intervalDidEnd(const std::string& activity) {
  Callback callback(*this);
  if (startsWith(activity, OrvessaKeys::bypassEndActivityPrefix)) {
    // Usually the warning has already handled this bypass; reshieldBypass then finds no profile
    // and just stops the schedule again.
    reshieldBypass(activity);
    return;
  }
  const auto prayer = prayerDisplayName(activity);
  appendMonitorLog("Prayer interval ended: " + prayer);
  auto suite = this->suite();
  std::optional<std::string> current;
  if (suite) current = suite->getString(kCurrentKey);
  // A later window that has already started owns the shield (Dhuhr's end after Asr's start).
  if (current && *current != prayer) {
    appendMonitorLog("Kept the shield of " + *current + " - prayer window ended for " + prayer);
    return;
  }
  // Also reached when no current prayer is recorded: only the name of a different prayer keeps the
  // shield up.
  stopBlocking("prayer window ended for " + prayer);
  if (suite && current) suite->remove(kCurrentKey);
}

void DeviceActivityMonitorExtension::eventDidReachThreshold(const std::string&, const std::string&) {}
void DeviceActivityMonitorExtension::intervalWillStartWarning(const std::string&) {}
void DeviceActivityMonitorExtension::eventWillReachThresholdWarning(const std::string&, const std::string&) {}

void DeviceActivityMonitorExtension::intervalWillEndWarning(const std::string& activity) {
  // Warnings of prayer windows are ignored; for a bypass, the warning already puts the token back
  // without waiting for the end.
  if (!startsWith(activity, OrvessaKeys::bypassEndActivityPrefix)) return;
  Callback callback(*this);
  appendMonitorLog("Bypass warning reached for activity: " + activity);
  reshieldBypass(activity);
}

bool DeviceActivityMonitorExtension::isPrayerCompleted(const std::string& prayer) {
  auto suite = this->suite();
  if (!suite) return false;
  // Outside a callback the handle is refreshed first, to see what other processes have written;
  // inside one, the scope's single reading is used.
  if (!callback_) suite->synchronize();
  const auto& zone = core::TimeZone::device();
  const auto now = core::DateTime::now();
  // The same day and zone build both the completion key and the habit key, so the two lookups
  // concern the same prayer on the same block day.
  const auto day = orvessa::OrvessaCompletionSync::effectiveBlockDate(prayer, now, zone);
  const int64_t synced = suite->getInt(OrvessaKeys::completionKey(prayer, day, zone)).value_or(0);
  // A missing or zero value does not settle the matter: with 0 here and a status of 2 in the
  // widget record, the prayer still counts as completed.
  if (synced >= 1) {
    appendMonitorLog("Prayer " + prayer + " completed (synced status: " + std::to_string(synced) + ")");
    return true;
  }
  auto record = suite->getString(kWidgetKey);
  if (!record) return false;
  std::optional<int64_t> status;
  switch (trackerStatus(*record, orvessa::OrvessaTrackerDay::habitKey(prayer, day, zone), status)) {
    case Decoded::notHostData:
      appendMonitorLog("Failed to decode HostData");
      // Unreadable data counts as not completed, so the window goes on to block.
      return false;
    case Decoded::notTrackerData:
      appendMonitorLog("Failed to decode tracker data");
      return false;
    case Decoded::ok:
      break;
  }
  if (status && *status >= 1) {
    appendMonitorLog("Prayer " + prayer + " has status " + std::to_string(*status) + " - completed (widget data)");
    return true;
  }
  return false;
}

// Gives nullopt for a missing suite, missing data and data that does not decode; only the last is
// logged here, with the decoder's reason.
std::optional<platform::FamilyActivitySelection> DeviceActivityMonitorExtension::loadSelection() {
  auto suite = this->suite();
  if (!suite) return std::nullopt;
  auto data = suite->getData(kSelectionKey);
  if (!data) return std::nullopt;
  const std::string text(data->begin(), data->end());
  auto selection = platform::FamilyActivitySelection::decode(text);
  if (!selection) {
    appendMonitorLog("Failed to decode selection from shared defaults: " +
                     platform::FamilyActivitySelection::decodeError(text));
    return std::nullopt;
  }
  appendMonitorLog("Loaded selection from shared defaults: " + std::to_string(selection->applicationTokens.size()) +
                   " apps");
  return selection;
}

void DeviceActivityMonitorExtension::startBlocking() {
  auto selection = loadSelection();
  if (!selection) {
    appendMonitorLog("No apps selected, cannot start blocking");
    return;
  }
  {
    platform::ScreenTimeLock lock;
    // All three parts are set in one call from the current selection. An empty category set
    // becomes nullopt, not a specific policy without categories.
    store_.setShield({noneIfEmpty(selection->applicationTokens),
                      selection->categoryTokens.empty()
                          ? std::nullopt
                          : std::optional(platform::ShieldCategoryPolicy::specific(selection->categoryTokens)),
                      noneIfEmpty(selection->webDomainTokens)});
  }
  if (auto suite = this->suite()) suite->set(kBlockingKey, platform::DefaultsValue(true));
  appendMonitorLog("Started blocking " + std::to_string(selection->applicationTokens.size()) + " apps, " +
                   std::to_string(selection->categoryTokens.size()) + " categories");
}

// Clearing the flag along with the store matters to bypasses that are still running: when one ends
// later, reshieldBypass sees that blocking is off and leaves its token unshielded.
void DeviceActivityMonitorExtension::stopBlocking(const std::string& reason) {
  {
    platform::ScreenTimeLock lock;
    store_.clearAllSettings();
  }
  if (auto suite = this->suite()) suite->set(kBlockingKey, platform::DefaultsValue(false));
  appendMonitorLog("Stopped blocking - " + reason);
}

// Reads the shield, adds one token and writes that part back, so the caller must hold the Screen
// Time lock, as both callers do. A token that is already there changes nothing, because the parts
// are sets.
bool DeviceActivityMonitorExtension::putBack(BypassKind kind, const std::vector<uint8_t>& tokenData) {
  // The view points into tokenData without copying, so the profile that owns the bytes must
  // outlive this call; callers erase it afterwards.
  auto token = platform::decodeToken(std::string_view(reinterpret_cast<const char*>(tokenData.data()), tokenData.size()));
  if (!token) return false;
  auto shield = store_.shield();
  switch (kind) {
    case BypassKind::application: {
      auto apps = orEmpty(shield.applications);
      apps.insert(*token);
      store_.setApplications(apps);
      break;
    }
    case BypassKind::webDomain: {
      auto domains = orEmpty(shield.webDomains);
      domains.insert(*token);
      store_.setWebDomains(domains);
      break;
    }
    case BypassKind::category: {
      platform::ShieldCategoryPolicy policy;
      // An existing specific policy is extended, and its exempted applications are carried over in
      // the write below. Otherwise the new policy starts with just this token.
      if (shield.applicationCategories && shield.applicationCategories->kind == platform::ShieldCategoryPolicy::Kind::specific) {
        policy = *shield.applicationCategories;
      }
      policy.categories.insert(*token);
      store_.setApplicationCategories(platform::ShieldCategoryPolicy::specific(policy.categories, policy.exceptApplications));
      break;
    }
  }
  return true;
}

void DeviceActivityMonitorExtension::reshieldBypass(const std::string& activity) {
  // An activity that yields no bypass id is itself used as the id, so the lookup and the log still
  // have a name.
  const std::string id = OrvessaKeys::bypassId(activity).value_or(activity);
  appendMonitorLog("Bypass expired for id: " + id);
  auto suite = this->suite();
  if (!suite) return;
  platform::DeviceActivityCenter center;
  // Filled in under the lock and logged once the block is left.
  std::string message;
  {
    platform::ScreenTimeLock lock;
    if (!callback_) suite->synchronize();
    auto profiles = OrvessaBypassStore::load(suite.get());
    auto it = profiles.find(id);
    if (it == profiles.end()) {
      message = "No bypass profile found for id: " + id;
    } else {
      if (suite->getBool(kBlockingKey) == true) {
        if (putBack(it->second.kind, it->second.tokenData)) {
          // Indexed by the numeric value of BypassKind, so the names must stay in the order of its
          // enumerators.
          static constexpr const char* kWhat[] = {"application", "category", "web domain"};
          message = std::string("Re-shielded ") + kWhat[int(it->second.kind)] + " for bypass " + id;
        }
      } else {
        message = "Skipping re-shield for bypass " + id + " because blocking is inactive";
      }
      // Done whether or not blocking is on, so a second callback for the same bypass cannot shield
      // it twice. It follows putBack because it ends the life of the profile that the iterator
      // refers to.
      profiles.erase(it);
      OrvessaBypassStore::save(profiles, suite.get());
    }
  }
  if (!message.empty()) appendMonitorLog(message);
  // Runs even when no profile was found, so the schedule does not remain after its bypass.
  center.stopMonitoring({activity});
}

// Catches bypasses whose time has passed while their profile is still stored. With two expired out
// of three, both tokens are put back, both schedules stopped and one profile saved; with none
// expired, nothing is written or logged.
void DeviceActivityMonitorExtension::cleanUpExpiredBypasses() {
  auto suite = this->suite();
  if (!suite) return;
  std::vector<std::string> lines;
  std::vector<std::string> ended;
  {
    platform::ScreenTimeLock lock;
    if (!callback_) suite->synchronize();
    auto profiles = OrvessaBypassStore::load(suite.get());
    if (profiles.empty()) return;
    const auto now = core::DateTime::now();
    std::vector<std::string> schedules;
    for (const auto& [id, profile] : profiles) {
      if (!profile.isExpired(now)) continue;
      lines.push_back("Fallback: re-shielding expired bypass " + id);
      putBack(profile.kind, profile.tokenData);
      ended.push_back(id);
      schedules.push_back(OrvessaKeys::bypassEndActivityName(id));
    }
    if (ended.empty()) return;
    platform::DeviceActivityCenter().stopMonitoring(schedules);
    // Erased after the loop, because removing an entry while the range-for stands on it would
    // invalidate its iterator.
    for (const auto& id : ended) profiles.erase(id);
    OrvessaBypassStore::save(profiles, suite.get());
  }
  for (const auto& l : lines) appendMonitorLog(l);
  appendMonitorLog("Fallback: cleaned up " + std::to_string(ended.size()) + " expired bypass(es)");
}

void DeviceActivityMonitorExtension::appendMonitorLog(const std::string& message) {
  auto suite = this->suite();
  if (!suite) return;
  // Appending rewrites a log kept in the suite, so the lock covers both the refresh and the
  // append; otherwise lines from another process could be lost.
  platform::ScreenTimeLock lock;
  if (!callback_) suite->synchronize();
  orvessa::OrvessaTextLog::append(OrvessaKeys::deviceActivityMonitorLog, message, suite.get(), core::DateTime::now());
}

int runDeviceActivityMonitor(int argc, char** argv) {
  static constexpr const char* kUsage =
      "usage: ZandrelDeviceActivityMonitor <callback> <activity> [event]\n"
      "callbacks: intervalDidStart, intervalDidEnd, intervalWillStartWarning, intervalWillEndWarning,\n"
      "           eventDidReachThreshold, eventWillReachThresholdWarning (these two: <event> <activity>)\n";
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string callback = argv[1];
  const bool withEvent = callback == "eventDidReachThreshold" || callback == "eventWillReachThresholdWarning";
  // argc counts the program name, so an event callback needs 4 and the others 3. The second test
  // is needed for 5 or more: with intervalDidStart both sides of the first comparison are false,
  // and it alone would let the call through.
  if (withEvent != (argc == 4) || argc > 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return runExtensionCallback([&] {
    DeviceActivityMonitorExtension monitor;
    // For the two event callbacks this is the event and argv[3] the activity; for the others it is
    // the activity.
    const std::string a = argv[2];
    if (callback == "intervalDidStart") {
      monitor.intervalDidStart(a);
    } else if (callback == "intervalDidEnd") {
      monitor.intervalDidEnd(a);
    } else if (callback == "intervalWillStartWarning") {
      monitor.intervalWillStartWarning(a);
    } else if (callback == "intervalWillEndWarning") {
      monitor.intervalWillEndWarning(a);
    } else if (callback == "eventDidReachThreshold") {
      monitor.eventDidReachThreshold(a, argv[3]);
    } else if (callback == "eventWillReachThresholdWarning") {
      monitor.eventWillReachThresholdWarning(a, argv[3]);
    } else {
      // An unknown name with two arguments passes the count check above and is turned away only
      // here.
      std::fputs(kUsage, stderr);
      return 2;
    }
    return 0;
  });
}

}  // namespace ios
