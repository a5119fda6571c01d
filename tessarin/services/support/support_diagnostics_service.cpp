/*
 * Turns a report's source into the address of the support form. It reads the device's query
 * parameters, runs the diagnostics adapters one after another into a JSON report, files that
 * report as a debug event and merges the device values and ids into the address. A failing section
 * or submission is logged and the address is still built, while a failing device query or a
 * malformed form address fails the future. The event store is made from the settings on first use
 * and kept in a static slot; without both settings there is no store and no event id.
 */
#include "tessarin/services/support/support_diagnostics_service.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/json.h"
#include "core/utf8.h"
#include "platform/crypto.h"
#include "platform/hosted_database.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr const char* kCategory = "[SUPPORT]";
constexpr const char* kFormUrlSetting = "ZANDREL_SUPPORT_FORM_URL";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses encodeComponent: "+" is a blank and "%" with two hex digits is one byte. UTF-8 is
// checked only on the finished text, because one character can span several escapes: "%C3%A9" is
// valid as a pair, though neither byte is on its own.
std::string decodeComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // The bound asks for both digits at once, so a text ending in "%4" is refused without
      // reading past its end. The second digit is read only after the first proved valid, which
      // carries the same bound over to it.
      int hi = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
      int lo = hi >= 0 ? hexValue(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) throw core::FormatError("Illegal percent encoding in URI", i);
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  if (!core::isValidUtf8(out)) throw core::FormatError("Invalid UTF-8 in a percent-encoded URI component");
  return out;
}

// Keeps each name unique. A repeated name takes the new value but stays in its first place: a=1,
// b=2 and then a=3 leaves a=3, b=2.
void putParameter(DeviceParameters& into, std::string key, std::string value) {
  auto it = std::find_if(into.begin(), into.end(), [&](const auto& p) { return p.first == key; });
  if (it != into.end()) {
    it->second = std::move(value);
  } else {
    into.emplace_back(std::move(key), std::move(value));
  }
}

std::string encodeComponent(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so a character of two UTF-8 bytes becomes two escapes. The bytes must be
  // unsigned: a negative char shifted right by four would index outside the hex digits.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string jsonTypeName(const core::Json& v) {
  switch (v.type()) {
    case core::Json::value_t::null: return "Null";
    case core::Json::value_t::boolean: return "bool";
    case core::Json::value_t::string: return "String";
    case core::Json::value_t::number_integer:
    case core::Json::value_t::number_unsigned: return "int";
    case core::Json::value_t::number_float: return "double";
    case core::Json::value_t::array: return "List<dynamic>";
    case core::Json::value_t::object: return "Map<String, dynamic>";
    default: return "Object";
  }
}

// A value that is present but blank counts as missing, which lets the callers go on to their
// second choice of name.
std::optional<std::string> trimmedParameter(const DeviceParameters& device, std::string_view name) {
  for (const auto& [k, v] : device) {
    if (k == name) {
      std::string t = trimmed(v);
      if (!t.empty()) return t;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool boolPref(platform::SharedPreferences& prefs, const char* key) { return prefs.getBool(key).value_or(false); }

struct StoreSlot {
  // Tells "not tried yet" from "tried, but not configured", since the store is null in both cases.
  // Without it, an unconfigured app would read the settings again on every call.
  bool made = false;
  std::shared_ptr<SupabaseDebugEventStore> store;
  std::shared_ptr<platform::HttpClient> http;
};

StoreSlot& storeSlot() {
  // Built on first use, so it does not depend on the order in which static objects of different
  // files are initialised.
  static StoreSlot slot;
  return slot;
}

}  // namespace

core::Json SupportReportSource::toJson() const {
  core::Json out = core::Json::object();
  out["entry_point"] = entryPoint;
  if (!selectedIssueArea.empty()) out["selected_issue_area"] = selectedIssueArea;
  return out;
}

platform::SharedPreferences& SupportDiagnosticsContext::prefs() const {
  if (!preferences) throw core::StateError("SharedPrefs not initialized");
  return *preferences;
}

const std::vector<SupportReportEntry>& supportReportEntries() {
  using platform::LaunchMode;
  namespace s = support_sources;
  // The lookup below returns the first row whose entry point matches, so each entry point needs
  // just one row; a second one would never be found.
  static const std::vector<SupportReportEntry> entries = {
      {s::kSettings, kSupportReportPath, true, LaunchMode::externalApplication},
      {s::kAppleWatchSettings, kSupportReportPath, true, LaunchMode::inAppWebView},
      {s::kLabs, kSupportReportPath, true, LaunchMode::externalApplication},
      {s::kOrvessa, kSupportReportPath, true, LaunchMode::inAppWebView},
      {s::kQibla, kSupportReportPath, true, LaunchMode::externalApplication},
      {s::kMasjidTimetables, kSupportReportPath, true, LaunchMode::inAppWebView},
      {s::kMasjidPreview, kSupportReportPath, true, LaunchMode::inAppWebView},
      {s::kHabitsFeedback, kSupportReportPath, true, LaunchMode::inAppWebView},
      {s::kHabitsFeedbackScreen, kSupportHomePath, true, LaunchMode::inAppWebView},
      {s::kAppDeletionQuickAction, kLastMinuteFeedbackPath, false, LaunchMode::externalApplication},
  };
  return entries;
}

std::optional<SupportReportEntry> supportReportEntry(std::string_view entryPoint) {
  for (const auto& e : supportReportEntries()) {
    if (e.source.entryPoint == entryPoint) return e;
  }
  return std::nullopt;
}

std::optional<std::string> supportFormUrl(std::string_view path) {
  std::string host = trimmed(platform::Settings::get(kFormUrlSetting));
  if (host.empty()) return std::nullopt;
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Trailing slashes were removed from the setting and none is added here, so the path has to
  // bring its own leading slash.
  return host + std::string(path);
}

// Takes a query with or without its leading "?". A name without "=" gets an empty value, a piece
// that starts with "=" is dropped, and a later repeat replaces the earlier value: "?a=1&b&=x&a=2"
// gives a=2 and an empty b.
DeviceParameters decodeQueryParameters(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  DeviceParameters out;
  if (query.empty()) return out;
  for (std::string_view piece : splitText(query, '&')) {
    auto eq = piece.find('=');
    if (eq == std::string_view::npos) {
      if (!piece.empty()) putParameter(out, decodeComponent(piece), "");
    } else if (eq != 0) {
      // Decoding comes after splitting, so an escaped "&" or "=" inside a value does not cut it.
      // Only the first "=" separates: "a=b=c" gives a the value "b=c".
      putParameter(out, decodeComponent(piece.substr(0, eq)), decodeComponent(piece.substr(eq + 1)));
    }
  }
  return out;
}

std::string encodeQueryParameters(const DeviceParameters& parameters) {
  std::string out;
  for (const auto& [k, v] : parameters) {
    if (!out.empty()) out += '&';
    out += encodeComponent(k) + "=" + encodeComponent(v);
  }
  return out;
}

std::string parseDebugEventRpcResponse(const core::Json& answer) {
  // Accepts a bare string or an object holding the id under one of two names. An empty bare string
  // is refused, while an empty string inside an object is passed on, and buildUriWithLogId then
  // leaves out "log_id".
  if (answer.is_string() && !answer.get_ref<const std::string&>().empty()) return answer.get<std::string>();
  if (answer.is_object()) {
    if (auto id = answer.find("id"); id != answer.end() && id->is_string()) return id->get<std::string>();
    if (auto id = answer.find("create_debug_event"); id != answer.end() && id->is_string()) return id->get<std::string>();
  }
  throw core::FormatError("Unexpected debug event RPC response: " + jsonTypeName(answer));
}

// --- the store ---

SupabaseDebugEventStore::SupabaseDebugEventStore(std::shared_ptr<platform::HostedDatabaseClient> client)
    : client_(std::move(client)) {}

// The settings are read on the first call only, so a later change has no effect until
// resetForTesting. A null result means that the URL or the key is blank, and createEvent handles
// it as "not configured".
std::shared_ptr<SupabaseDebugEventStore> SupabaseDebugEventStore::shared() {
  StoreSlot& slot = storeSlot();
  if (!slot.made) {
    slot.made = true;
    std::string url = trimmed(platform::Settings::get(kProjectUrlSetting));
    std::string key = trimmed(platform::Settings::get(kKeySetting));
    if (!key.empty() && !url.empty()) {
      auto http = slot.http ? slot.http : platform::defaultHttpClient();
      // The call's own bound sits above the intake's 3 s, which decides.
      slot.store = std::make_shared<SupabaseDebugEventStore>(std::make_shared<platform::HostedDatabaseClient>(
          std::move(url), std::move(key), std::move(http), DebugEventIntake::kTimeLimit + core::Duration::seconds(1)));
    }
  }
  return slot.store;
}

void SupabaseDebugEventStore::resetForTesting(std::shared_ptr<platform::HttpClient> http) {
  // Clearing the slot makes the next shared() read the settings again and use this client. An
  // intake built earlier keeps the store it was given.
  storeSlot() = StoreSlot{false, nullptr, std::move(http)};
}

runtime::Future<std::string> SupabaseDebugEventStore::createDebugEvent(std::string anonInstallId,
                                                                       std::optional<std::string> appVersion,
                                                                       std::string eventName, core::Json metadata,
                                                                       std::optional<std::string> platformName) {
  (void)eventName;  // the procedure files every event of this caller as a support report
  core::Json args = core::Json::object();
  args["p_anon_install_id"] = std::move(anonInstallId);
  args["p_event_name"] = kEventName;
  args["p_metadata"] = std::move(metadata);
  // Missing values are sent as null rather than left out, so every call carries the same five
  // argument names.
  args["p_app_version"] = appVersion ? core::Json(*appVersion) : core::Json(nullptr);
  args["p_platform"] = platformName ? core::Json(*platformName) : core::Json(nullptr);
  // The copy in the coroutine's frame keeps the client alive while the call is pending, even if
  // this store is destroyed meanwhile.
  auto client = client_;
  core::Json answer = co_await client->rpc(kProcedure, std::move(args));
  co_return parseDebugEventRpcResponse(answer);
}

// --- the intake ---

DebugEventIntake::DebugEventIntake()
    : DebugEventIntake(SupabaseDebugEventStore::shared(), [] { return platform::uuidV4(); }) {}

DebugEventIntake::DebugEventIntake(std::shared_ptr<SupabaseDebugEventStore> store, IdGenerator ids,
                                   core::Duration timeLimit)
    : store_(std::move(store)), ids_(std::move(ids)), timeLimit_(timeLimit) {}

// Returns the stored id, or makes one; an empty stored id counts as missing. The install keeps the
// first id that was written successfully, so later events carry the same one.
runtime::Future<std::string> DebugEventIntake::getOrCreateAnonInstallId(platform::SharedPreferences& prefs) {
  if (auto stored = prefs.getString(kAnonInstallIdKey); stored && !stored->empty()) co_return *stored;
  std::string id = ids_();
  bool written = co_await prefs.setString(kAnonInstallIdKey, id);
  // An id that could not be stored would differ next time, so it is not used: the exception makes
  // createEvent give up this event.
  if (!written) throw core::StateError("The anonymous install id could not be stored");
  co_return id;
}

// A missing store and any failure inside the try block both end in no id rather than a failed
// future, so that buildSupportUri can still return an address.
runtime::Future<std::optional<std::string>> DebugEventIntake::createEvent(std::optional<std::string> appVersion,
                                                                          core::Json report,
                                                                          std::optional<std::string> platformName,
                                                                          platform::SharedPreferences& prefs) {
  if (!store_) {
    ZandrelLogger::warning("Debug event store is not configured; continuing without debug event id", kCategory);
    co_return std::nullopt;
  }
  try {
    // Runs before the timed call, so the time limit covers only the store's request and not the
    // preference write.
    std::string anonId = co_await getOrCreateAnonInstallId(prefs);
    auto store = store_;
    std::string id = co_await runtime::withTimeout(
        store->createDebugEvent(std::move(anonId), std::move(appVersion), SupabaseDebugEventStore::kEventName,
                                std::move(report), std::move(platformName)),
        timeLimit_);
    co_return id;
  } catch (...) {
    auto failure = std::current_exception();
    ZandrelLogger::error(std::string("Failed to submit debug event \"") + SupabaseDebugEventStore::kEventName +
                             "\": " + describeError(failure),
                         kCategory, describeErrorType(failure));
  }
  co_return std::nullopt;
}

// --- the service ---

SupportDiagnosticsService::SupportDiagnosticsService()
    : SupportDiagnosticsService([] { return DeviceManager::getURLParametersForTallyForms(); },
                                std::make_shared<DebugEventIntake>(), [] { return core::DateTime::now(); }) {}

SupportDiagnosticsService::SupportDiagnosticsService(QuerySource deviceQuery, std::shared_ptr<DebugEventIntake> intake,
                                                     Clock clock)
    : deviceQuery_(std::move(deviceQuery)), intake_(std::move(intake)), clock_(std::move(clock)) {}

runtime::Future<DeviceParameters> SupportDiagnosticsService::getTallyParameters() {
  std::string query = co_await deviceQuery_();
  co_return decodeQueryParameters(query);
}

runtime::Future<core::Json> SupportDiagnosticsService::buildSupportLog(SupportDiagnosticsAdapters adapters,
                                                                       platform::SharedPreferences& prefs,
                                                                       SupportReportSource source,
                                                                       DeviceParameters device) {
  // One clock reading serves both the sections and the report's own "generated_at", so they agree
  // on the time.
  const core::DateTime generatedAt = clock_();
  SupportDiagnosticsContext context{generatedAt, source, device, &prefs};
  core::Json sourceJson = source.toJson();
  core::Json common = core::Json::object();
  // An unset flag reads as false. These reads lie outside the per-section catch, so one that
  // throws fails the whole report.
  common["debug_mode"] = boolPref(prefs, "debugMode");
  common["production_logging_enabled"] = boolPref(prefs, "enableProductionLogging");
  common["verbose_qibla_logging"] = boolPref(prefs, "verboseQiblaLogging");

  core::Json diagnostics = core::Json::object();
  for (const auto& adapter : adapters) {
    // Null adapters and, below, adapters whose key is blank are skipped before anything is
    // collected, and they leave no trace in the report.
    if (!adapter) continue;
    const std::string givenKey = adapter->key();
    const std::string key = trimmed(givenKey);
    if (key.empty()) continue;
    core::Json section;
    try {
      // Sections run one at a time, in the order of the list. The call and the wait are both
      // inside the try block, so an adapter that throws at once is treated like one whose future
      // fails.
      section = co_await adapter->collect(context);
    } catch (...) {
      auto failure = std::current_exception();
      std::string text = describeError(failure);
      ZandrelLogger::error("Failed to collect support diagnostics \"" + givenKey + "\": " + text, kCategory,
                           describeErrorType(failure));
      section = core::Json{{"error", text}};
    }
    diagnostics[key] = std::move(section);  // a repeated key keeps its first place
  }

  core::Json deviceJson = core::Json::object();
  for (const auto& [k, v] : device) deviceJson[k] = v;
  core::Json report = core::Json::object();
  report["schema_version"] = 2;
  report["event_name"] = "support_report";
  report["generated_at"] = generatedAt.toIso8601String();
  report["source"] = std::move(sourceJson);
  report["device"] = std::move(deviceJson);
  report["common"] = std::move(common);
  report["diagnostics"] = std::move(diagnostics);
  co_return report;
}

runtime::Future<std::string> SupportDiagnosticsService::buildSupportUri(std::string formUrl,
                                                                        platform::SharedPreferences& prefs,
                                                                        SupportReportSource source,
                                                                        SupportDiagnosticsAdapters diagnosticAdapters) {
  // Comes first because the device values are needed three times: in the report, for the event's
  // version and platform, and in the final address. They are passed on as copies for that reason.
  DeviceParameters device = co_await getTallyParameters();
  core::Json report = co_await buildSupportLog(std::move(diagnosticAdapters), prefs, source, device);
  auto intake = intake_;
  std::optional<std::string> eventId =
      co_await intake->createEvent(debugEventAppVersion(device), std::move(report), debugEventPlatform(device), prefs);
  // Without an event id the address is still returned, only without "log_id".
  co_return buildUriWithLogId(formUrl, prefs.getString("deviceID"), eventId, device);
}

// Later sources win over earlier ones: the address's own query, then the device values, then the
// two ids. With device value a=2 and event id 7, "form:x?a=1#top" becomes
// "form:x?a=2&log_id=7#top".
std::string SupportDiagnosticsService::buildUriWithLogId(std::string_view uri, std::optional<std::string> deviceId,
                                                         std::optional<std::string> eventId,
                                                         const DeviceParameters& device) {
  std::string_view fragment;
  // The fragment has to be cut off before the query is looked for, because a "?" after the "#"
  // belongs to the fragment and would otherwise start a false query.
  if (auto hash = uri.find('#'); hash != std::string_view::npos) {
    fragment = uri.substr(hash);
    uri = uri.substr(0, hash);
  }
  std::string_view query;
  if (auto q = uri.find('?'); q != std::string_view::npos) {
    query = uri.substr(q + 1);
    uri = uri.substr(0, q);
  }
  auto colon = uri.find(':');
  // A scheme must end in a colon that comes before any slash, so "/a:b" is refused. When there is
  // no slash, find_first_of returns npos, which is larger than any position, and the check passes.
  if (colon == std::string_view::npos || colon == 0 || uri.find_first_of("/?#") < colon) {
    throw core::FormatError("Not an absolute URI: " + std::string(uri));
  }
  DeviceParameters params = decodeQueryParameters(query);
  for (const auto& [k, v] : device) putParameter(params, k, v);
  if (eventId && !eventId->empty()) putParameter(params, "log_id", *eventId);
  if (deviceId) {
    std::string id = trimmed(*deviceId);
    if (!id.empty()) putParameter(params, "device_id", id);
  }
  std::string out(uri);
  // The whole query is encoded anew, so the address's own parameters may change their spelling but
  // not their value: "%20" comes back as "+".
  if (!params.empty()) out += "?" + encodeQueryParameters(params);
  // The fragment still has its "#", and an address without one adds nothing here.
  out += fragment;
  return out;
}

std::optional<std::string> SupportDiagnosticsService::debugEventAppVersion(const DeviceParameters& device) {
  if (auto v = trimmedParameter(device, "version")) return v;
  return trimmedParameter(device, "app_version");
}

std::optional<std::string> SupportDiagnosticsService::debugEventPlatform(const DeviceParameters& device) {
  if (auto p = trimmedParameter(device, "platform")) return p;
  if (auto os = trimmedParameter(device, "OS")) {
    // Keeps the first word only, so "iOS 17.2" gives "iOS". Without a blank the position is npos
    // and substr returns the whole text.
    auto blank = os->find_first_of(" \t\n\r\f\v");
    return os->substr(0, blank);
  }
  return std::nullopt;
}

// False covers three cases: the launcher cannot open the address, the launch itself reports false,
// or something throws. Only the last is logged here.
runtime::Future<bool> SupportDiagnosticsService::launchSupportUri(std::string uri, platform::LaunchMode mode) {
  try {
    auto& launcher = platform::UrlLauncher::instance();
    if (!co_await launcher.canLaunch(uri)) co_return false;
    co_return co_await launcher.launch(uri, mode);
  } catch (...) {
    auto failure = std::current_exception();
    ZandrelLogger::error("Failed to open support form: " + describeError(failure), kCategory, describeErrorType(failure));
  }
  co_return false;
}

}  // namespace tessarin
