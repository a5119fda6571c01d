#include "platform/crypto.h"

#include <nettle/sha2.h>

#include <fstream>
#include <vector>

namespace platform {

// Nettle rather than OpenSSL's EVP layer: the same digest, and a process that hashes (an
// extension reading a timetable) loads a library a fifteenth of the size.
struct Sha256::Impl {
  sha256_ctx ctx{};
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) { sha256_init(&impl_->ctx); }

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
  sha256_update(&impl_->ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

Sha256Digest Sha256::finish() {
  Sha256Digest out{};
  sha256_digest(&impl_->ctx, out.size(), out.data());
  return out;
}

Sha256Digest sha256(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.finish();
}

std::string toHex(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (uint8_t b : digest) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) { return toHex(sha256(bytes)); }

bool constantTimeEquals(std::string_view secret, std::string_view typed) {
  // Every byte typed is compared (against the secret over again when it is longer), and the
  // differences are gathered without a branch the optimiser could cut short.
  volatile unsigned diff = secret.size() == typed.size() ? 0u : 1u;
  const size_t n = secret.size();
  for (size_t i = 0; i < typed.size(); ++i) {
    const unsigned char s = n ? static_cast<unsigned char>(secret[i % n]) : 0;
    diff = diff | (s ^ static_cast<unsigned char>(typed[i]));
  }
  return diff == 0;
}

std::optional<std::string> sha256HexOfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 h;
  std::vector<char> buf(64 * 1024);
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    if (in.gcount() > 0) h.update(std::string_view(buf.data(), size_t(in.gcount())));
  }
  if (in.bad()) return std::nullopt;
  return toHex(h.finish());
}

}  // namespace platform
