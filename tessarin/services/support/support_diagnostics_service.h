#pragma once
// The support report and its submission: the report of the app's state (one section per
// adapter), the debug event that carries it to the hosted database (which answers an event
// id), and the support form's address with the device parameters, the event id and the device
// id in its query. Support code logs under "[SUPPORT]".
//
// The hosted database's project address and publishable key are the settings
// ZANDREL_SUPPORT_DB_URL and ZANDREL_SUPPORT_DB_KEY (never logged); without both there is no
// store, the report is still built and the form opens without "log_id". The form's host is the
// setting ZANDREL_SUPPORT_FORM_URL (supportFormUrl()).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "platform/url_launcher.h"
#include "runtime/future.h"
#include "tessarin/services/support/support_diagnostics.h"

namespace platform {
class HostedDatabaseClient;
class HttpClient;
}  // namespace platform

namespace tessarin {

using SupportDiagnosticsAdapters = std::vector<std::shared_ptr<SupportDiagnosticsAdapter>>;

// The entry points of the report, as their callers pass them.
namespace support_sources {
inline const SupportReportSource kSettings{"settings", "general"};
inline const SupportReportSource kAppleWatchSettings{"apple_watch_settings", "apple_watch"};
inline const SupportReportSource kLabs{"labs", "general"};
inline const SupportReportSource kOrvessa{"orvessa", "orvessa"};
inline const SupportReportSource kQibla{"qibla", "qibla"};
inline const SupportReportSource kMasjidTimetables{"masjid_timetables", "masjid_times"};
inline const SupportReportSource kMasjidPreview{"masjid_preview", "masjid_times"};
inline const SupportReportSource kHabitsFeedback{"habits_feedback", "habits"};
inline const SupportReportSource kHabitsFeedbackScreen{"habits_feedback_screen", "habits"};
inline const SupportReportSource kAppDeletionQuickAction{"app_deletion_quick_action", "general"};
}  // namespace support_sources

// The form paths of the table of callers.
inline constexpr std::string_view kSupportReportPath = "/report";
inline constexpr std::string_view kSupportHomePath = "/";
inline constexpr std::string_view kLastMinuteFeedbackPath = "/last-minute-feedback";

// One caller of the report: its source, the form's path, whether it sends the standard set of
// sections (else none) and where the form opens (the app's web page sheet is the in-app view).
struct SupportReportEntry {
  SupportReportSource source;
  std::string_view formPath;
  bool fullSet = true;
  platform::LaunchMode mode = platform::LaunchMode::externalApplication;
};
// Every caller, in the order of the settings tab, watch, labs, Orvessa, Qibla, mosques, the
// streak feedback sheet and screen, and the icon's quick action.
const std::vector<SupportReportEntry>& supportReportEntries();
std::optional<SupportReportEntry> supportReportEntry(std::string_view entryPoint);
// The form's address: the setting's host and `path`; none when the setting is empty.
std::optional<std::string> supportFormUrl(std::string_view path);

// A query text ("?a=1&b=x+y") as the device parameter map: one leading "?" dropped, "+" a
// blank, percent escapes UTF-8 (a malformed one throws core::FormatError), a piece without "="
// the empty text, a piece starting with "=" skipped, a repeated key its last value (at its
// first place).
DeviceParameters decodeQueryParameters(std::string_view query);
// The pairs as a standard URL query (no "?"): unreserved characters kept, blanks as "+", the
// rest percent-encoded.
std::string encodeQueryParameters(const DeviceParameters& parameters);

// The event id in the hosted database's answer: a non-empty text; an object's "id" text (even
// empty); an object's "create_debug_event" text; else core::FormatError("Unexpected debug
// event RPC response: <type>").
std::string parseDebugEventRpcResponse(const core::Json& answer);

class SupabaseDebugEventStore {
 public:
  static constexpr const char* kProjectUrlSetting = "ZANDREL_SUPPORT_DB_URL";
  static constexpr const char* kKeySetting = "ZANDREL_SUPPORT_DB_KEY";
  static constexpr const char* kProcedure = "create_debug_event";
  static constexpr const char* kEventName = "support_report";

  explicit SupabaseDebugEventStore(std::shared_ptr<platform::HostedDatabaseClient> client);

  // The process's store, made at its first use from the settings; none when the trimmed key or
  // the address is empty.
  static std::shared_ptr<SupabaseDebugEventStore> shared();
  // Tests: the next shared() reads the settings again (with `http` as the client's transport).
  static void resetForTesting(std::shared_ptr<platform::HttpClient> http = nullptr);

  // "create_debug_event" with "p_anon_install_id", "p_event_name" (always "support_report"),
  // "p_metadata", "p_app_version", "p_platform" (null when none), in that order.
  runtime::Future<std::string> createDebugEvent(std::string anonInstallId, std::optional<std::string> appVersion,
                                                std::string eventName, core::Json metadata,
                                                std::optional<std::string> platformName);

 private:
  std::shared_ptr<platform::HostedDatabaseClient> client_;
};

class DebugEventIntake {
 public:
  static constexpr const char* kAnonInstallIdKey = "anon_install_id";
  static constexpr core::Duration kTimeLimit = core::Duration::seconds(3);

  using IdGenerator = std::function<std::string()>;

  // The shared store, UUID v4 ids, 3 s.
  DebugEventIntake();
  DebugEventIntake(std::shared_ptr<SupabaseDebugEventStore> store, IdGenerator ids, core::Duration timeLimit = kTimeLimit);

  // The event id, or none: without a store (a warning), or on any failure (logged).
  runtime::Future<std::optional<std::string>> createEvent(std::optional<std::string> appVersion, core::Json report,
                                                          std::optional<std::string> platformName,
                                                          platform::SharedPreferences& prefs);
  // "anon_install_id" when stored and not empty; else a new id, stored (awaited) first.
  runtime::Future<std::string> getOrCreateAnonInstallId(platform::SharedPreferences& prefs);

 private:
  std::shared_ptr<SupabaseDebugEventStore> store_;
  IdGenerator ids_;
  core::Duration timeLimit_;
};

class SupportDiagnosticsService {
 public:
  using QuerySource = std::function<runtime::Future<std::string>()>;
  using Clock = std::function<core::DateTime()>;

  // DeviceManager's form parameters, a default intake, the system clock.
  SupportDiagnosticsService();
  SupportDiagnosticsService(QuerySource deviceQuery, std::shared_ptr<DebugEventIntake> intake, Clock clock);

  // Parameters, report, event, then the form address with them. Failures of the parameters or
  // of parsing `formUrl` reach the caller.
  runtime::Future<std::string> buildSupportUri(std::string formUrl, platform::SharedPreferences& prefs,
                                               SupportReportSource source,
                                               SupportDiagnosticsAdapters diagnosticAdapters = {});
  // The report: keys in order, the sections one after another in list order.
  runtime::Future<core::Json> buildSupportLog(SupportDiagnosticsAdapters adapters, platform::SharedPreferences& prefs,
                                              SupportReportSource source, DeviceParameters device);
  runtime::Future<DeviceParameters> getTallyParameters();

  // The form's own query, the device parameters replacing, then "log_id" and "device_id" when
  // not empty. Throws core::FormatError for an address without a scheme.
  static std::string buildUriWithLogId(std::string_view uri, std::optional<std::string> deviceId,
                                       std::optional<std::string> eventId, const DeviceParameters& device);
  static std::optional<std::string> debugEventAppVersion(const DeviceParameters& device);
  static std::optional<std::string> debugEventPlatform(const DeviceParameters& device);
  // True when the form was opened; false when the platform cannot open it or the launch fails.
  static runtime::Future<bool> launchSupportUri(std::string uri,
                                                platform::LaunchMode mode = platform::LaunchMode::externalApplication);

 private:
  QuerySource deviceQuery_;
  std::shared_ptr<DebugEventIntake> intake_;
  Clock clock_;
};

}  // namespace tessarin
