#pragma once
// Who the local mosque-times service is in one data directory: its app secret (48 hexadecimal
// digits) and its certificate authority, made on first use and kept in
// <data>/masjid-service/ (files readable by the user only), and a server certificate for
// 127.0.0.1 issued by that authority at every start. The app is given the secret and the
// authority's certificate file as settings; the secret is never printed.

#include <filesystem>
#include <string>

#include "platform/tls_certificates.h"

namespace masjid_service {

struct ServiceIdentity {
  std::filesystem::path directory;  // <data>/masjid-service
  std::string secret;
  std::filesystem::path authorityFile;  // the authority's certificate (PEM)
  platform::TlsServerCertificate certificate;

  // The identity kept under `dataDirectory`; throws std::runtime_error when it cannot be read
  // or made.
  static ServiceIdentity ofDataDirectory(const std::filesystem::path& dataDirectory);
};

}  // namespace masjid_service
