#pragma once
// The flag image service of the new-country welcome, ours, on this machine's loopback: HTTPS on
// 127.0.0.1 (cpp-httplib over OpenSSL) answering "GET /32x24/<code>.png" with the country's
// 32 x 24 PNG for a code of two letters a-z it has, 404 for anything else (no other path is
// read). The pictures and the service's self-signed certificate are made at set-up time
// (scripts/fetch_flags: build/data/flag-icons, from the npm package flag-icons, MIT). The host
// runs one for the app and points the settings at it; the app trusts that certificate only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace host {

class FlagImageService {
 public:
  // The settings the app reads: the address and the certificate file it pins.
  static constexpr const char* kUrlSetting = "ZANDREL_FLAG_IMAGES_URL";
  static constexpr const char* kCertificateSetting = "ZANDREL_FLAG_IMAGES_CA";

  struct Options {
    std::filesystem::path directory;  // holds 32x24/<code>.png and tls/cert.pem, tls/key.pem
    int port = 0;                     // 0: a free port
  };

  // The set-up's directory: ZANDREL_FLAG_DATA_DIR, else the checkout's build/data/flag-icons.
  static std::filesystem::path setUpDirectory();

  // Listening on 127.0.0.1 when it returns; throws std::runtime_error when the certificate or
  // its key cannot be read or it cannot listen.
  explicit FlagImageService(Options options);
  ~FlagImageService();
  FlagImageService(const FlagImageService&) = delete;
  FlagImageService& operator=(const FlagImageService&) = delete;

  int port() const;
  std::string url() const;  // "https://127.0.0.1:<port>"
  std::filesystem::path certificateFile() const;

  // Starts one over the set-up's directory and points the settings at it, unless the address
  // setting is already set (then none). Throws as the constructor does.
  static std::unique_ptr<FlagImageService> startUnlessConfigured();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
