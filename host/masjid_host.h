#pragma once
// The mosque-times service as the host plays the maker's: ours (masjid_service/), run on
// 127.0.0.1 for the life of a command over the data directory's identity (its secret and CA,
// <data>/masjid-service/), unless the settings already name a service. The app is given the
// address, the secret and the CA through its settings; the secret is never printed.
//
// The host's remote-configuration answers: the mosque flags on (`mosquePlatform`, `labs`,
// `nearbyMosqueSearch`, `masjidReports`), changed by `--flag KEY=on|off`;
// any value by `--remote KEY=VALUE`, and live by `--step remote KEY=VALUE`.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace masjid_service {
class MasjidService;
}

namespace host {

class LocalMasjidTimes {
 public:
  // Starts the service and points the settings at it, unless ZANDREL_MASJID_TIMES_URL is set
  // (then nothing runs and the settings stay). Throws std::runtime_error when it cannot start.
  static std::unique_ptr<LocalMasjidTimes> startUnlessConfigured();
  // Starts it whatever the settings say, on `port` (default: a free one).
  static std::unique_ptr<LocalMasjidTimes> start(std::optional<int> port = std::nullopt);
  ~LocalMasjidTimes();

  masjid_service::MasjidService& service() { return *service_; }
  std::string url() const;
  const std::string& caFile() const { return caFile_; }
  const std::string& stateDirectory() const { return stateDirectory_; }

 private:
  LocalMasjidTimes() = default;
  std::unique_ptr<masjid_service::MasjidService> service_;
  std::string caFile_, stateDirectory_;
};

// The state directory of the data directory's service ("" without a data directory).
std::string masjidServiceDirectory();

// "KEY=on" / "KEY=off" into `flags`; the reason when it is not that.
std::optional<std::string> readFlagOption(std::optional<std::string_view> text, std::map<std::string, bool>& flags);
// "KEY=VALUE" appended to `values`; the reason when it is not that.
std::optional<std::string> readRemoteValue(std::optional<std::string_view> text,
                                           std::vector<std::pair<std::string, std::string>>& values);
// Installs the host's remote configuration with the mosque flags on, `flags` over them and the
// values of `remote` (in order, a later one winning) over those.
void installHostFlagAnswers(const std::map<std::string, bool>& flags,
                            const std::vector<std::pair<std::string, std::string>>& remote = {});
// A live update of the installed configuration's server: `key` now answers `value`, and the app's
// listeners hear of it. False when the host installed none.
bool pushHostRemoteUpdate(const std::string& key, const std::string& value);

}  // namespace host
