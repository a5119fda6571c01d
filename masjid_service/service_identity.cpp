#include "masjid_service/service_identity.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/crypto.h"
#include "platform/locked_change.h"
#include "platform/tls_certificates.h"

namespace masjid_service {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogTag = "masjid_service";

// Files the service makes again from nothing: what cannot be read is set aside too.
constexpr platform::StoreKind kIdentityFile{kLogTag, "mosque-service file", true, "made again"};

// The file's text, or why it cannot serve: missing (""), or unreadable (a directory, no
// permission).
struct Read {
  std::optional<std::string> text;
  std::string problem;
};
Read readIdentityFile(const fs::path& file) {
  try {
    auto read = platform::readWholeFile(file);
    if (!read) return {};
    return {std::move(read->text), ""};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
}

// Under the identity's lock: the file's text; what cannot be read is set aside (named) and
// reads as missing.
std::optional<std::string> readLockedIdentityFile(
    const fs::path& file,
    const std::function<std::optional<std::string>(const std::string&)>& check = nullptr) {
  std::optional<std::string> text;
  platform::readLocked(file, kIdentityFile,
                       [&](const std::optional<platform::FileText>& whole) -> std::optional<std::string> {
                         text.reset();
                         if (!whole) return std::nullopt;
                         if (check) {
                           if (auto problem = check(whole->text)) return problem;
                         }
                         text = whole->text;
                         return std::nullopt;
                       });
  return text;
}

void setAsideIfThere(const fs::path& file, const std::string& problem) {
  std::error_code ec;
  if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return;
  platform::setAsideUnreadable(file, problem, kIdentityFile.logTag, kIdentityFile.what, kIdentityFile.then);
}

std::string withoutLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool isSecret(const std::string& s) {
  return s.size() == 48 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string newSecret() {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : platform::randomBytes(24)) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// The identity kept whole in the directory; none when a part is missing or damaged. Reads only.
std::optional<ServiceIdentity> keptIdentity(const fs::path& directory) {
  Read secret = readIdentityFile(directory / "secret");
  Read cert = readIdentityFile(directory / "ca.pem"), key = readIdentityFile(directory / "ca-key.pem");
  if (!secret.text || !cert.text || !key.text) return std::nullopt;
  ServiceIdentity id;
  id.directory = directory;
  id.secret = withoutLineEnd(*secret.text);
  if (!isSecret(id.secret) || !platform::isCertificatePem(*cert.text) || !platform::isPrivateKeyPem(*key.text))
    return std::nullopt;
  try {
    id.certificate = platform::issueLoopbackCertificate({*cert.text, *key.text}, 30);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  id.authorityFile = directory / "ca.pem";
  return id;
}

}  // namespace

ServiceIdentity ServiceIdentity::ofDataDirectory(const fs::path& dataDirectory) {
  // An identity already made is only read: a command on a home it may not write (read-only)
  // takes no lock for it.
  if (auto kept = keptIdentity(dataDirectory / "masjid-service")) return std::move(*kept);
  ServiceIdentity id;
  id.directory = dataDirectory / "masjid-service";
  fs::create_directories(id.directory);
  const fs::path secretFile = id.directory / "secret";
  const fs::path caFile = id.directory / "ca.pem", caKeyFile = id.directory / "ca-key.pem";
  // Two commands starting at once settle on one identity: whoever comes second reads what the
  // first made.
  platform::FileLock lock(id.directory / "identity");

  id.secret = withoutLineEnd(
      readLockedIdentityFile(secretFile, [](const std::string& text) -> std::optional<std::string> {
        if (isSecret(withoutLineEnd(text))) return std::nullopt;
        return "not a 48-digit secret";
      }).value_or(""));
  if (id.secret.empty()) {
    id.secret = newSecret();
    platform::writeFileAtomically(secretFile, id.secret + "\n", 0600);
  }

  // A damaged authority (unreadable, not PEM, a key that is not the certificate's) is set aside
  // and made again, as the host's other state is: the app is given the new one at every start.
  // Each file is set aside with what is wrong with it (or with its partner).
  const auto cert = readLockedIdentityFile(caFile), key = readLockedIdentityFile(caKeyFile);
  std::string certProblem, keyProblem;
  if (cert && !platform::isCertificatePem(*cert)) certProblem = "not a PEM certificate";
  if (key && !platform::isPrivateKeyPem(*key)) keyProblem = "not a PEM private key";
  if (cert && key && certProblem.empty() && keyProblem.empty()) {
    try {
      id.certificate = platform::issueLoopbackCertificate({*cert, *key}, 30);
    } catch (const std::exception& e) {
      keyProblem = e.what();
    }
  }
  std::string problem;
  if (!certProblem.empty()) problem = caFile.filename().string() + ": " + certProblem;
  if (!keyProblem.empty())
    problem += (problem.empty() ? "" : "; ") + caKeyFile.filename().string() + ": " + keyProblem;
  if (id.certificate.certPem.empty()) {
    if (problem.empty()) problem = "the authority is incomplete";
    setAsideIfThere(caFile, problem);
    setAsideIfThere(caKeyFile, problem);
    auto ca = platform::TlsAuthority::make("Zandrel local mosque-times service", 3650);
    platform::writeFileAtomically(caKeyFile, ca.keyPem, 0600);
    platform::writeFileAtomically(caFile, ca.certPem, 0600);
    id.certificate = platform::issueLoopbackCertificate(ca, 30);
  }
  id.authorityFile = caFile;
  return id;
}

}  // namespace masjid_service
