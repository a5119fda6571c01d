#include "masjid_service/service_identity.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/crypto.h"

namespace masjid_service {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Written whole under another name, made private, then moved into place.
void writePrivate(const fs::path& file, const std::string& text) {
  fs::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, file);
}

bool isSecret(const std::string& s) {
  return s.size() == 48 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

ServiceIdentity ServiceIdentity::ofDataDirectory(const fs::path& dataDirectory) {
  ServiceIdentity id;
  id.directory = dataDirectory / "masjid-service";
  fs::create_directories(id.directory);
  const fs::path secretFile = id.directory / "secret";
  const fs::path caFile = id.directory / "ca.pem", caKeyFile = id.directory / "ca-key.pem";
  std::error_code ec;
  if (fs::exists(secretFile, ec)) {
    id.secret = readFile(secretFile);
    while (!id.secret.empty() && (id.secret.back() == '\n' || id.secret.back() == '\r')) id.secret.pop_back();
  }
  if (!isSecret(id.secret)) {
    std::string bytes = platform::randomBytes(24);
    static const char* hex = "0123456789abcdef";
    id.secret.clear();
    for (unsigned char c : bytes) {
      id.secret += hex[c >> 4];
      id.secret += hex[c & 15];
    }
    writePrivate(secretFile, id.secret + "\n");
  }
  platform::TlsAuthority ca;
  if (fs::exists(caFile, ec) && fs::exists(caKeyFile, ec)) {
    ca = {readFile(caFile), readFile(caKeyFile)};
  } else {
    ca = platform::TlsAuthority::make("Zandrel local mosque-times service", 3650);
    writePrivate(caKeyFile, ca.keyPem);
    writePrivate(caFile, ca.certPem);
  }
  id.authorityFile = caFile;
  id.certificate = platform::issueLoopbackCertificate(ca, 30);
  return id;
}

}  // namespace masjid_service
