#pragma once
// The log button's intent on the prayer-reminder Live Activity. One run, for one prayer of one
// day: queues the log for the app (the pending intent log), records the prayer as done where
// the Screen Time extensions look (lifting its shield), reports "prayer_completed" once when
// analytics is allowed, and ends every matching reminder with the logged state.
//
// The button hands over the activity's pushed texts unchecked: only the five prayers (in any
// case) and a real day "YYYY-MM-DD" are logged, recorded or reported; with anything else the
// run writes and sends nothing, but still ends the matching activities.
//
// The analytics request goes to the batch endpoint of the host in the setting
// ZANDREL_POSTHOG_HOST with the project key of ZANDREL_POSTHOG_API_KEY (both unset: nothing is
// sent); each decision is one line of <data>/vendor-calls/analytics-batch.jsonl, the key and
// host written as "set" or "unset".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/http.h"

namespace ios {

// Intent metadata the system can list; nothing uses them.
enum class PrayerStatus { incomplete = 0, complete = 1, late = 2 };
struct PrayerStatusCase {
  PrayerStatus value;
  std::string_view title, image;
  std::vector<std::string_view> synonyms;
};
inline constexpr std::string_view kPrayerStatusTypeName = "Prayer Status";
const std::vector<PrayerStatusCase>& prayerStatusCases();
std::optional<PrayerStatus> prayerStatusFromRawValue(int raw);

enum class RelativeDay { today, tomorrow, yesterday };
struct RelativeDayCase {
  RelativeDay value;
  std::string_view rawValue, title;
};
inline constexpr std::string_view kRelativeDayTypeName = "Relative Day";
const std::vector<RelativeDayCase>& relativeDayCases();
std::optional<RelativeDay> relativeDayFromRawValue(std::string_view raw);

// The first character upper-cased, the rest unchanged ("fajr" → "Fajr", "FAJR" stays).
std::string capitalisedPrayerName(std::string_view text);
// The lower-case name when the text is one of the five prayers in any case; else nothing.
std::optional<std::string> loggablePrayer(std::string_view text);

// "$app_build": a JSON integer when the text is an optional sign and decimal digits within 64
// bits, else the text.
core::Json appBuildValue(std::string_view text);

struct LogPrayerIntent {
  static constexpr std::string_view kTitle = "Log Prayer";
  static constexpr const char* kSuiteName = "group.com.zandrel";
  static constexpr const char* kAnalyticsService = "analytics-batch";

  std::optional<std::string> prayer;  // "Prayer"
  std::optional<std::string> day;     // "Day"

  LogPrayerIntent() = default;
  LogPrayerIntent(std::string prayer, std::string day) : prayer(std::move(prayer)), day(std::move(day)) {}

  struct Dependencies {
    // Sends the analytics request and ignores the answer; the default is the HTTP client
    // with the system's trust store.
    std::function<void(const platform::HttpRequest&)> send;
  };

  // What a run did (the host prints it; the system gets the empty result).
  struct Outcome {
    bool accepted = false;       // a prayer and a day that can be logged
    bool alreadyLogged = false;  // a matching activity showed logged
    bool newPair = false;        // no entry of the prayer and day was replaced
    bool completionRecorded = false;
    bool reported = false;       // the analytics task ran
    int ended = 0;               // activities ended
  };

  // Never throws.
  Outcome perform(const Dependencies& dependencies = {}) const;
};

// The steps on their own.
// Whether the pair was new; false when the suite cannot be opened or written.
bool appendPendingIntentLog(std::string_view prayer, std::string_view day);
// Runs one at a time on the completion queue; returns when the record is made.
void recordCompletion(std::string_view prayerName, int64_t status, const core::DateTime& prayerDate,
                      std::optional<std::string> defaultsSuiteName, std::optional<std::string> standardDefaultsSuiteName);
// The analytics request or nothing; the HTTP answer is ignored.
void postPrayerCompletedEvent(std::string_view prayer, std::string_view day,
                              const std::function<void(const platform::HttpRequest&)>& send);
// The batch body for a send time (the key given; tests and the request).
core::Json prayerCompletedBody(std::string_view apiKey, std::string_view distinctId, std::string_view prayer,
                               std::string_view day, const core::DateTime& sentAt);
// "https://<host>/batch/" from the host setting ("host[:port]", with or without "https://");
// nothing when no address can be formed from it.
std::optional<std::string> batchEndpoint(std::string_view hostSetting);

}  // namespace ios
