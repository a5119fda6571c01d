/*
 * Serves configuration values from maps held in memory, with a JSON file in the data directory
 * playing the server. A fetch fills fetched_, activate() copies that to active_, and getValue()
 * looks in active_ before defaults_, so fetched values stay unseen until they are activated.
 * Values are kept as text and turned into a bool or a number when read, where text that does not
 * fit gives false or 0 instead of an error.
 */
#include "platform/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/json.h"
#include "core/errors.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/vendor_log.h"

namespace platform {

namespace {

// A string is taken out as it is, because dump() would put it in quotes. Other values keep their
// JSON text, so the array [1,2] is stored as those five characters. Null becomes empty text, but
// its key still goes into the map.
std::string textOf(const core::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

std::string_view toString(RemoteValueSource s) {
  switch (s) {
    case RemoteValueSource::staticValue: return "static";
    case RemoteValueSource::defaultValue: return "default";
    case RemoteValueSource::remote: return "remote";
  }
  return "static";
}

std::string_view toString(RemoteFetchStatus s) {
  switch (s) {
    case RemoteFetchStatus::noFetchYet: return "noFetchYet";
    case RemoteFetchStatus::success: return "success";
    case RemoteFetchStatus::failure: return "failure";
    case RemoteFetchStatus::throttle: return "throttle";
  }
  return "noFetchYet";
}

bool RemoteConfigValue::asBool() const {
  std::string t = text;
  // tolower() is undefined for negative values, so bytes above 127 have to arrive as unsigned
  // char.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

int64_t RemoteConfigValue::asInt() const {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that does not fit, so the end is checked as well as
  // the error: "12" gives 12, while "12.0", "+12" and a number too big for 64 bits give 0.
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

double RemoteConfigValue::asDouble() const {
  if (text.empty()) return 0;
  try {
    size_t used = 0;
    // stod() throws when it finds no number or one out of range, and otherwise reports how much it
    // read: "1.5x" stops after 3 of 4 characters and so gives 0.
    double v = std::stod(text, &used);
    return used == text.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

LocalRemoteConfig::LocalRemoteConfig() = default;
LocalRemoteConfig::~LocalRemoteConfig() = default;

void LocalRemoteConfig::record(const std::string& call, core::Json args) {
  VendorCallLog::append("remote_config", call, std::move(args));
}

runtime::Future<std::map<std::string, std::string>> LocalRemoteConfig::fetchFromServer() {
  using Result = runtime::Future<std::map<std::string, std::string>>;
  const auto data = Paths::dataDirectory();
  // Without a data directory the path stays empty and nothing is read, which ends in the same
  // NotConfiguredError as an absent file.
  const auto file = data.empty() ? std::filesystem::path() : data / "vendors" / "remote-config.json";
  std::optional<FileText> text;
  try {
    if (!file.empty()) text = readWholeFile(file);
  } catch (...) {
    return Result::error(std::current_exception());
  }
  if (!text) return Result::error(std::make_exception_ptr(NotConfiguredError("remote configuration")));
  core::Json j = core::Json::parse(text->text, nullptr, false);
  // Parsing without exceptions turns bad JSON into a discarded value, which is no object either,
  // so this one test covers both cases.
  if (!j.is_object()) {
    return Result::error(std::make_exception_ptr(core::FormatError("vendors/remote-config.json is not a JSON object")));
  }
  std::map<std::string, std::string> values;
  for (const auto& [k, v] : j.items()) values[k] = textOf(v);
  return Result::value(std::move(values));
}

runtime::Future<void> LocalRemoteConfig::ensureInitialized() {
  record("ensureInitialized", core::Json::object());
  return runtime::Future<void>::done();
}

runtime::Future<void> LocalRemoteConfig::setCustomSignals(std::map<std::string, std::string> signals) {
  record("setCustomSignals", {{"signals", signals}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LocalRemoteConfig::setConfigSettings(RemoteConfigSettings s) {
  record("setConfigSettings", {{"fetchTimeoutMs", s.fetchTimeout.inMilliseconds()},
                               {"minimumFetchIntervalMs", s.minimumFetchInterval.inMilliseconds()}});
  return runtime::Future<void>::done();
}

runtime::Future<void> LocalRemoteConfig::setDefaults(std::map<std::string, core::Json> defaults) {
  record("setDefaults", {{"keys", defaults.size()}});
  // The new defaults replace the earlier set; a key left out of this call has no default
  // afterwards.
  defaults_.clear();
  for (const auto& [k, v] : defaults) defaults_[k] = textOf(v);
  return runtime::Future<void>::done();
}

runtime::Future<bool> LocalRemoteConfig::fetchAndActivate() {
  record("fetchAndActivate", core::Json::object());
  try {
    auto fetching = fetchFromServer();
    // A failed future throws here before the assignment, so the earlier fetched values,
    // hasFetched_ and the time of the last success survive a failed fetch.
    fetched_ = co_await fetching;
  } catch (...) {
    lastFetchStatus_ = RemoteFetchStatus::failure;
    throw;
  }
  hasFetched_ = true;
  lastFetchStatus_ = RemoteFetchStatus::success;
  lastFetchTime_ = core::DateTime::now();
  auto activating = activate();
  co_return co_await activating;
}

runtime::Future<bool> LocalRemoteConfig::activate() {
  record("activate", core::Json::object());
  if (!hasFetched_ || fetched_ == active_) return runtime::Future<bool>::value(false);
  // Copied, not moved: fetched_ must stay equal to active_ so that a second activate() without a
  // new fetch returns false. Emptied by a move, it would differ, and that second call would wipe
  // the active values.
  active_ = fetched_;
  return runtime::Future<bool>::value(true);
}

RemoteConfigValue LocalRemoteConfig::getValue(const std::string& key) const {
  // An activated key wins even when its text is empty; the default is used when the key itself is
  // absent.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteValueSource::remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteValueSource::defaultValue};
  return {};
}

runtime::Stream<std::set<std::string>> LocalRemoteConfig::onConfigUpdated() {
  // Made on first use, on the loop that listens.
  if (!updates_) updates_ = std::make_shared<runtime::StreamController<std::set<std::string>>>(true);
  return updates_->stream();
}

}  // namespace platform
