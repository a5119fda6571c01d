/*
 * Carries out the log button's run: it checks the prayer and day, queues the log in the shared
 * suite, records the completion, reports an analytics event on a second thread and ends the
 * matching activities. perform drives these steps, and their results steer one another: the event
 * goes out only for a pair new to the pending log that no running activity already shows as
 * logged. That state must be read before the activities are ended, because ending them writes a
 * logged state. The analytics switch and device id come from the same suite as the pending log.
 * The functions before perform also supply the names and the request body it relies on.
 */
#include "ios/Zandrel widget/LiveActivity/log_prayer_intent.h"

#include <cctype>
#include <cstdio>
#include <mutex>
#include <thread>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_completion_sync.h"
#include "ios/Shared/pending_intent_log.h"
#include "ios/Shared/text.h"
#include "ios/Zandrel widget/LiveActivity/live_activity_contracts.h"
#include "platform/device.h"
#include "platform/live_activities.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"
#include "platform/vendor_log.h"
#include "platform/vendors.h"

namespace ios {

namespace {

using core::Json;

constexpr const char* kSource = "widget.log_prayer_intent";

std::string lowerCased(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The running reminders of this prayer and day, as the system lists them (the texts as given).
struct Match {
  std::string id;
  PrayerReminderAttributes attributes;
  std::optional<PrayerReminderAttributes::ContentState> state;
};
std::vector<Match> matchingActivities(std::string_view prayer, std::string_view day) {
  std::vector<Match> out;
  for (const auto& r : platform::ActivityStore::activities(PrayerReminderAttributes::kTypeName)) {
    try {
      auto a = PrayerReminderAttributes::fromJson(Json::parse(r.attributesJson));
      // The comparison is of exact text: "Fajr" does not match an activity that says "fajr".
      // perform therefore has to pass the button's own text here, not the lower-cased form.
      if (a.prayer != prayer || a.day != day) continue;
      Match m{r.id, std::move(a), std::nullopt};
      // An activity whose content does not decode is kept with no state: it can still be ended,
      // but it does not count as already logged.
      try {
        m.state = PrayerReminderAttributes::ContentState::fromJson(Json::parse(r.contentJson));
      } catch (const std::exception&) {
      }
      out.push_back(std::move(m));
    } catch (const std::exception&) {
      // An activity the extension cannot decode is not one it presents.
    }
  }
  return out;
}

std::string isoMillisUtc(const core::DateTime& t) {
  const auto f = core::ZonedDateTime(t, core::TimeZone::utc()).fields();
  char buf[48];
  // Zero padding gives the fraction a fixed three digits, so 20 milliseconds is written ".020" and
  // not ".20".
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<long long>(f.year), f.month, f.day,
                f.hour, f.minute, f.second, f.millisecond);
  return buf;
}

// The running system's version as three numbers: "17.4" is "17.4.0".
std::string osVersionText(std::string_view version) {
  // Parts that are not read stay 0, and reading stops at the first character that fits neither a
  // number nor a dot: "17.x" gives "17.0.0" and an empty text "0.0.0". A fourth part is ignored.
  int parts[3] = {0, 0, 0};
  size_t i = 0;
  for (int p = 0; p < 3 && i < version.size(); ++p) {
    long long v = 0;
    bool any = false;
    while (i < version.size() && std::isdigit(static_cast<unsigned char>(version[i]))) {
      // Once v reaches 1,000,000, further digits are skipped over but not added. v thus stays
      // below 10,000,000 and fits the int it is cast to.
      if (v < 1'000'000) v = v * 10 + (version[i] - '0');
      ++i;
      any = true;
    }
    if (!any) break;
    parts[p] = int(v);
    if (i >= version.size() || version[i] != '.') break;
    ++i;
  }
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

// The analytics task is awaited whatever happens after it started.
struct JoinedThread {
  // Destroying a std::thread that is still joinable ends the process, so the destructor joins it
  // when an exception leaves perform's block before the explicit join.
  std::thread thread;
  ~JoinedThread() {
    if (thread.joinable()) thread.join();
  }
};

void defaultSend(const platform::HttpRequest& request) {
  try {
    platform::CurlHttpClient::perform(request, {});
  } catch (const std::exception&) {
    // Transport failures are not retried or reported.
  }
}

}  // namespace

// --- metadata ---

const std::vector<PrayerStatusCase>& prayerStatusCases() {
  static const std::vector<PrayerStatusCase> cases{
      {PrayerStatus::incomplete, "Incomplete", "circle", {"Not Done", "Not Finished"}},
      {PrayerStatus::complete, "Complete", "checkmark.circle", {"Done", "Finished"}},
      {PrayerStatus::late, "Late", "largecircle.fill.circle", {}},
  };
  return cases;
}

std::optional<PrayerStatus> prayerStatusFromRawValue(int raw) {
  // The cast relies on the statuses having the values 0 to 2; a further status needs this bound
  // raised as well.
  if (raw < 0 || raw > 2) return std::nullopt;
  return PrayerStatus(raw);
}

const std::vector<RelativeDayCase>& relativeDayCases() {
  static const std::vector<RelativeDayCase> cases{
      {RelativeDay::today, "today", "Today"},
      {RelativeDay::tomorrow, "tomorrow", "Tomorrow"},
      {RelativeDay::yesterday, "yesterday", "Yesterday"},
  };
  return cases;
}

std::optional<RelativeDay> relativeDayFromRawValue(std::string_view raw) {
  for (const auto& c : relativeDayCases()) {
    if (c.rawValue == raw) return c.value;
  }
  return std::nullopt;
}

// --- helpers ---

std::string capitalisedPrayerName(std::string_view text) {
  // Changes the first character alone: "fajr" becomes "Fajr", but "FAJR" stays as it is. perform
  // passes names already lower-cased, which yields one spelling for each prayer.
  std::string out(text);
  if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// Accepts any mix of case and returns the lower-case form: "Fajr" gives "fajr". Surrounding spaces
// are not trimmed, so " fajr" gives none.
std::optional<std::string> loggablePrayer(std::string_view text) {
  std::string lower = lowerCased(text);
  for (const char* p : {"fajr", "dhuhr", "asr", "maghrib", "isha"}) {
    if (lower == p) return lower;
  }
  return std::nullopt;
}

// A text that signedDecimalInteger can read goes out as a JSON number; any other is kept as text,
// so "1.2b" is not lost.
Json appBuildValue(std::string_view text) {
  if (auto v = signedDecimalInteger(text)) return Json(*v);
  return Json(std::string(text));
}

// Takes a host name with an optional https prefix, port and single trailing slash. Another scheme
// is refused by the same checks: the name would end at its colon, and what follows is not a port
// number. A path or a second trailing slash fails on the slash.
std::optional<std::string> batchEndpoint(std::string_view host) {
  if (host.starts_with("https://")) host.remove_prefix(8);
  if (!host.empty() && host.back() == '/') host.remove_suffix(1);
  if (host.empty() || host.size() > 253) return std::nullopt;
  const size_t colon = host.find(':');
  // Without a colon, find gives npos and substr takes the whole host.
  std::string_view name = host.substr(0, colon);
  if (name.empty()) return std::nullopt;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return std::nullopt;
  }
  if (colon != std::string_view::npos) {
    std::string_view port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
  }
  return "https://" + std::string(host) + "/batch/";
}

Json prayerCompletedBody(std::string_view apiKey, std::string_view distinctId, std::string_view prayer, std::string_view day,
                         const core::DateTime& sentAt) {
  const std::string stamp = isoMillisUtc(sentAt);
  // The offset is the one in force at the moment of sending, so daylight saving follows that
  // moment and not the day being logged.
  const int64_t offsetSeconds = core::TimeZone::device().offsetSecondsAt(sentAt.microsecondsSinceEpoch());
  const auto& device = platform::Device::info();
  Json properties = Json::object();
  properties["prayer_name"] = capitalisedPrayerName(prayer);
  properties["is_on_time"] = true;
  properties["interaction"] = "live_activity";
  // The day is joined on as it stands, so the caller has to have checked its form; perform does so
  // with isIsoDayText.
  properties["date"] = std::string(day) + "T00:00:00.000";
  properties["device_utc_offset_minutes"] = offsetSeconds / 60;  // truncated toward zero
  properties["event_occurred_at"] = stamp;
  properties["$lib"] = "zandrel-ios-live-activity";
  properties["$os"] = "iOS";
  properties["$os_version"] = osVersionText(device.systemVersion);
  if (!device.appVersion.empty()) properties["$app_version"] = device.appVersion;
  if (!device.buildNumber.empty()) properties["$app_build"] = appBuildValue(device.buildNumber);
  Json event{{"event", "prayer_completed"}, {"distinct_id", std::string(distinctId)}, {"timestamp", stamp},
             {"properties", std::move(properties)}};
  // Json::array states outright that the batch is a list, even with one event, instead of leaving
  // the library to infer from the braces whether an array or an object is meant.
  return Json{{"api_key", std::string(apiKey)}, {"batch", Json::array({std::move(event)})}};
}

// --- the steps ---

bool appendPendingIntentLog(std::string_view prayer, std::string_view day) {
  auto suite = platform::UserDefaults::suite(LogPrayerIntent::kSuiteName);
  if (!suite) return false;
  // False stands for a suite that did not open, an append without an answer, and one that answered
  // false alike. perform sends no event in any of these cases.
  return PendingIntentLog::append(*suite, prayer, day, core::DateTime::now()).value_or(false);
}

void recordCompletion(std::string_view prayerName, int64_t status, const core::DateTime& prayerDate,
                      std::optional<std::string> defaultsSuiteName, std::optional<std::string> standardDefaultsSuiteName) {
  // "com.zandrel.screen_time": one record at a time in this process.
  static std::mutex completionQueue;
  std::lock_guard lock(completionQueue);
  std::shared_ptr<platform::UserDefaults> shared;
  if (defaultsSuiteName) shared = platform::UserDefaults::suite(*defaultsSuiteName);
  std::shared_ptr<platform::UserDefaults> standard;
  if (standardDefaultsSuiteName) standard = platform::UserDefaults::suite(*standardDefaultsSuiteName);
  // The standard defaults step in both when no name was given and when the named suite did not
  // open. shared has no such replacement and may be passed on as null. The two local pointers keep
  // the stores alive during the call.
  if (!standard) standard = platform::UserDefaults::standard();
  orvessa::OrvessaCompletionSync::recordCompletion(prayerName, status, prayerDate, shared.get(), standard.get(),
                                                   core::DateTime::now(), core::TimeZone::device());
}

void postPrayerCompletedEvent(std::string_view prayer, std::string_view day,
                              const std::function<void(const platform::HttpRequest&)>& send) {
  auto suite = platform::UserDefaults::suite(LogPrayerIntent::kSuiteName);
  if (!suite) return;
  // A missing switch counts as off, so nothing is built, logged or sent until analytics has been
  // turned on in the suite.
  if (!suite->getBool("AnalyticsEnabled").value_or(false)) return;
  const auto deviceId = suite->getString("AnalyticsDeviceId");
  if (!deviceId || deviceId->empty()) return;
  const std::string key = platform::Settings::get(platform::VendorSettings::kPosthogApiKey);
  const std::string host = platform::Settings::get(platform::VendorSettings::kPosthogHost);
  const auto url = batchEndpoint(host);
  const auto now = core::DateTime::now();
  // Built even when nothing can be sent, because the log entry below quotes its properties
  // together with the reason: key or host unset, or host malformed.
  Json body = prayerCompletedBody(key, *deviceId, prayer, day, now);
  const bool sending = !key.empty() && url.has_value();
  // What was decided, without the key, the address or the device id.
  platform::VendorCallLog::append(LogPrayerIntent::kAnalyticsService, "batch",
                                  {{"api_key", key.empty() ? "unset" : "set"},
                                   {"host", host.empty() ? "unset" : url ? "set" : "malformed"},
                                   {"event", "prayer_completed"},
                                   {"properties", body["batch"][0]["properties"]},
                                   {"sent", sending}});
  if (!sending) return;
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *url;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body.dump();
  // perform waits for the thread that makes this request, so these limits also bound how long the
  // button's run can last when the sender honours them.
  request.headTimeout = request.idleTimeout = request.deadline = core::Duration::seconds(10);
  send(request);
}

LogPrayerIntent::Outcome LogPrayerIntent::perform(const Dependencies& dependencies) const {
  Outcome outcome;
  try {
    // A missing parameter becomes empty text, which loggablePrayer or isIsoDayText refuses, so it
    // takes the same path as a wrong one.
    const std::string givenPrayer = prayer.value_or(""), givenDay = day.value_or("");
    const auto lower = loggablePrayer(givenPrayer);
    outcome.accepted = lower && isIsoDayText(givenDay);
    // Declared outside the branch so that the report can run while the activities are being ended
    // further down.
    JoinedThread report;
    if (!outcome.accepted) {
      platform::log(platform::LogLevel::warning, kSource,
                    "The log button named no prayer and day the app keeps; nothing was logged");
    } else {
      for (const auto& m : matchingActivities(givenPrayer, givenDay)) {
        if (m.state && m.state->logged) outcome.alreadyLogged = true;
      }
      outcome.newPair = appendPendingIntentLog(*lower, givenDay);
      // The day was checked in UTC but is read here in the device's zone, so the result is tested
      // again. If there is none, the completion is not recorded and completionRecorded stays
      // false.
      if (auto date = orvessa::OrvessaTrackerDay::date(givenDay, core::TimeZone::device())) {
        recordCompletion(capitalisedPrayerName(*lower), 1, *date, std::string(kSuiteName), std::nullopt);
        outcome.completionRecorded = true;
      }
      if (outcome.newPair && !outcome.alreadyLogged) {
        auto send = dependencies.send ? dependencies.send : defaultSend;
        // Means that a report was started, not that a request went out: postPrayerCompletedEvent
        // can still return early, for example when analytics is off.
        outcome.reported = true;
        // The thread gets its own copies of the texts and the sender. It also catches its own
        // exceptions, because one leaving a thread's function would end the process and never
        // reach the catch in perform.
        report.thread = std::thread([lower = *lower, givenDay, send] {
          try {
            postPrayerCompletedEvent(lower, givenDay, send);
          } catch (const std::exception&) {
          }
        });
      }
    }
    for (const auto& m : matchingActivities(givenPrayer, givenDay)) {
      // The final state keeps the window's end from the attributes and sets logged, and the system
      // is asked to dismiss the activity 60 seconds later. outcome.ended counts those for which
      // the store's end call succeeds.
      const PrayerReminderAttributes::ContentState final{true, m.attributes.windowEndEpoch};
      const auto dismissAt = core::DateTime::now() + core::Duration::seconds(60);
      if (platform::ActivityStore::end(m.id, final.toJson(), dismissAt)) ++outcome.ended;
    }
    // The wait comes after the activities have been ended, so a slow network does not delay the
    // change on screen.
    if (report.thread.joinable()) report.thread.join();
  } catch (const std::exception& e) {
    // The failure is logged and not passed on. The outcome returned keeps whatever was set before
    // the exception, so it shows how far the run got.
    platform::log(platform::LogLevel::error, kSource, std::string("The log button's run failed: ") + e.what());
  }
  return outcome;
}

}  // namespace ios
