/*
 * Runs a mosque-times service inside the host process and supplies the remote configuration the
 * app sees. LocalMasjidTimes starts the service, then publishes its address, secret and authority
 * file through environment variables. The two option readers turn command-line text into flags and
 * values, which installHostFlagAnswers merges into one HostRemoteConfig and registers.
 * pushHostRemoteUpdate later reaches that same object through a weak pointer shared within the
 * process.
 */
#include "host/masjid_host.h"

#include <stdlib.h>

#include <set>

#include "host/cli_args.h"
#include "masjid_service/masjid_service.h"
#include "masjid_service/service_identity.h"
#include "platform/paths.h"
#include "platform/remote_config.h"
#include "platform/settings.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/services/masjid/masjid_times_client.h"

namespace host {
namespace {

using tessarin::MasjidTimesClient;

// A remote configuration whose server answers the host's flags and values.
class HostRemoteConfig : public platform::LocalRemoteConfig {
 public:
  explicit HostRemoteConfig(std::map<std::string, std::string> values) : values_(std::move(values)) {}

  // The server's values change and the client is told, as its live updates are: the new values are
  // fetched already, so the listener's activate() takes them.
  void pushUpdate(const std::string& key, const std::string& value) {
    // Kept in values_ as well, so a later fetchFromServer still answers with the pushed value.
    values_[key] = value;
    fetched_ = values_;
    hasFetched_ = true;
    onConfigUpdated();  // makes the stream if nobody listens yet
    // Only the changed key is announced, although fetched_ now holds the whole map. This must
    // follow onConfigUpdated(), which makes sure updates_ exists.
    updates_->add(std::set<std::string>{key});
  }

 protected:
  runtime::Future<std::map<std::string, std::string>> fetchFromServer() override {
    return runtime::Future<std::map<std::string, std::string>>::value(values_);
  }

 private:
  std::map<std::string, std::string> values_;
};

// Weak, so this record does not keep a replaced configuration alive.
std::weak_ptr<HostRemoteConfig>& installedConfig() {
  static std::weak_ptr<HostRemoteConfig> config;
  return config;
}

}  // namespace

std::string masjidServiceDirectory() {
  auto data = platform::Paths::dataDirectory();
  return data.empty() ? std::string() : (data / "masjid-service").string();
}

std::unique_ptr<LocalMasjidTimes> LocalMasjidTimes::startUnlessConfigured() {
  // Only the main address setting counts; a staging address alone does not prevent the start. A
  // null result means the configured service is to be used.
  if (platform::Settings::isSet(MasjidTimesClient::kUrlSetting)) return nullptr;
  return start();
}

// Throws when there is no data directory, since the service's identity and state live there.
// Without a port it passes 0, by convention a request for any free one, so the address is read
// back from the service.
std::unique_ptr<LocalMasjidTimes> LocalMasjidTimes::start(std::optional<int> port) {
  auto data = platform::Paths::dataDirectory();
  if (data.empty()) throw std::runtime_error("no data directory for the mosque-times service");
  auto identity = masjid_service::ServiceIdentity::ofDataDirectory(data);
  std::unique_ptr<LocalMasjidTimes> out(new LocalMasjidTimes());
  out->stateDirectory_ = identity.directory.string();
  out->caFile_ = identity.authorityFile.string();
  out->service_ = std::make_unique<masjid_service::MasjidService>(masjid_service::MasjidService::Options{
      .secret = identity.secret,
      .certificate = identity.certificate,
      .stateDirectory = identity.directory,
      .port = port.value_or(0)});
  std::string url = out->service_->url();
  // The main and staging settings get the same address and secret, so either choice reaches this
  // service. The final 1 makes setenv overwrite values already present.
  for (const char* k : {MasjidTimesClient::kUrlSetting, MasjidTimesClient::kStagingUrlSetting}) setenv(k, url.c_str(), 1);
  for (const char* k : {MasjidTimesClient::kSecretSetting, MasjidTimesClient::kStagingSecretSetting})
    setenv(k, identity.secret.c_str(), 1);
  setenv(MasjidTimesClient::kCaSetting, out->caFile_.c_str(), 1);
  // Comes after all five variables are set, so the reload sees them together.
  platform::Settings::reload();
  return out;
}

// Defined here, where MasjidService is a complete type, as destroying service_ requires.
LocalMasjidTimes::~LocalMasjidTimes() = default;

std::string LocalMasjidTimes::url() const { return service_->url(); }

// Returns nothing on success and the message to show on failure, in which case flags is left
// untouched. A repeated key takes its last value.
std::optional<std::string> readFlagOption(std::optional<std::string_view> text, std::map<std::string, bool>& flags) {
  if (!text) return std::string("--flag needs KEY=on or KEY=off");
  size_t eq = text->find('=');
  // Without '=' the key is cut to zero characters, so the next check rejects it: "labs=on" gives
  // "labs" and "on", while "labs" gives an empty key.
  std::string key(text->substr(0, eq == std::string_view::npos ? 0 : eq));
  std::string_view value = eq == std::string_view::npos ? std::string_view() : text->substr(eq + 1);
  if (key.empty() || (value != "on" && value != "off")) return "--flag needs KEY=on or KEY=off, not " + quotedValue(*text);
  if (!tessarin::FeatureFlagManager::featureFlagFromString(key)) return "no feature flag " + quotedValue(key);
  flags[key] = value == "on";
  return std::nullopt;
}

std::optional<std::string> readRemoteValue(std::optional<std::string_view> text,
                                           std::vector<std::pair<std::string, std::string>>& values) {
  // Splits at the first '=', so "shortcuts=[a=b]" gives the value "[a=b]". An empty value is
  // accepted, an empty key is not, and the key is not checked against the known flags.
  size_t eq = text ? text->find('=') : std::string_view::npos;
  if (!text || eq == std::string_view::npos || eq == 0)
    return std::string("--remote needs KEY=VALUE (shortcuts=[...])");
  values.emplace_back(std::string(text->substr(0, eq)), std::string(text->substr(eq + 1)));
  return std::nullopt;
}

void installHostFlagAnswers(const std::map<std::string, bool>& flags,
                            const std::vector<std::pair<std::string, std::string>>& remote) {
  // Later layers win: these defaults, then flags, then remote values in their given order. With
  // labs=off as a flag and labs=true as a remote value, the result is "true".
  std::map<std::string, std::string> values = {
      {"mosquePlatform", "true"}, {"labs", "true"}, {"nearbyMosqueSearch", "true"}, {"masjidReports", "true"}};
  for (const auto& [k, on] : flags) values[k] = on ? "true" : "false";
  for (const auto& [k, v] : remote) values[k] = v;
  auto config = std::make_shared<HostRemoteConfig>(std::move(values));
  // Recorded before the move below, which leaves config empty.
  installedConfig() = config;
  platform::Vendors::setRemoteConfig(std::move(config));
}

bool pushHostRemoteUpdate(const std::string& key, const std::string& value) {
  // Fails when nothing was installed or the configuration is already destroyed; otherwise the lock
  // keeps it alive during the push.
  auto config = installedConfig().lock();
  if (!config) return false;
  config->pushUpdate(key, value);
  return true;
}

}  // namespace host
