#pragma once
// The mosque-times service as the host plays the maker's: ours (masjid_service/), run on
// 127.0.0.1 for the life of a command over the data directory's identity (its secret and CA,
// <data>/masjid-service/), unless the settings already name a service. The app is given the
// address, the secret and the CA through its settings; the secret is never printed.
//
// The host's remote-configuration answers: the mosque flags on (`mosquePlatform`, `labs`,
// `nearbyMosqueSearch`, `masjidReports`), changed by `--flag KEY=on|off`.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
// Installs the host's remote configuration with the mosque flags on and `flags` over them.
void installHostFlagAnswers(const std::map<std::string, bool>& flags);

}  // namespace host
