#pragma once
// For the mosque modules' tests: the mosque-times service of ours on loopback (its own CA and
// secret), the settings that point the app's client at it, and a client made from them.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "masjid_service/masjid_service.h"
#include "platform/http.h"
#include "platform/settings.h"
#include "platform/tls_certificates.h"
#include "tessarin/services/masjid/masjid_times_client.h"

namespace tessarin::testing {

class LocalMasjidService {
 public:
  static inline const std::string kSecret = std::string(40, 'a') + "0123beef";

  // `stateDirectory`: where the service keeps its reports and faults (none: memory).
  explicit LocalMasjidService(std::filesystem::path stateDirectory = {})
      : authority_(platform::TlsAuthority::make("mosque tests", 1)),
        service_(masjid_service::MasjidService::Options{
            .secret = kSecret,
            .certificate = platform::issueLoopbackCertificate(authority_, 1),
            .stateDirectory = std::move(stateDirectory)}) {}

  masjid_service::MasjidService& service() { return service_; }
  const std::string& caPem() const { return authority_.certPem; }

  // A client of the service (install id "device-1" unless given another).
  std::shared_ptr<MasjidTimesClient> client(std::optional<std::string> installId = std::string("device-1")) const {
    return std::make_shared<MasjidTimesClient>(
        service_.url(), kSecret, std::move(installId),
        std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{authority_.certPem}));
  }

  // The app's settings for both services, the CA as a file in `dir`.
  void configure(const std::filesystem::path& dir) const {
    std::filesystem::path ca = dir / "masjid-ca.pem";
    std::ofstream(ca) << authority_.certPem;
    for (const char* k : {MasjidTimesClient::kUrlSetting, MasjidTimesClient::kStagingUrlSetting})
      setenv(k, service_.url().c_str(), 1);
    for (const char* k : {MasjidTimesClient::kSecretSetting, MasjidTimesClient::kStagingSecretSetting})
      setenv(k, kSecret.c_str(), 1);
    setenv(MasjidTimesClient::kCaSetting, ca.c_str(), 1);
    platform::Settings::reload();
  }
  static void unconfigure() {
    for (const char* k : {MasjidTimesClient::kUrlSetting, MasjidTimesClient::kStagingUrlSetting,
                          MasjidTimesClient::kSecretSetting, MasjidTimesClient::kStagingSecretSetting,
                          MasjidTimesClient::kCaSetting})
      unsetenv(k);
    platform::Settings::reload();
  }

 private:
  platform::TlsAuthority authority_;
  masjid_service::MasjidService service_;
};

}  // namespace tessarin::testing
