#pragma once
// SHA-256 (Nettle) and random identifiers from the system's cryptographic random source (the
// kernel's, random.cpp).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);
// 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
std::string toHex(const Sha256Digest& digest);
// The digest of a file's bytes, read in pieces; nothing when it cannot be read. Blocking.
std::optional<std::string> sha256HexOfFile(const std::filesystem::path& file);

// Incremental hashing, for content that arrives in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(std::string_view bytes);
  // The digest of everything given; the object is spent afterwards.
  Sha256Digest finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether `typed` equals `secret` byte for byte, in a time that depends on the length of
// `typed` only, never on how much of the secret it gets right (no guessing it piece by piece).
bool constantTimeEquals(std::string_view secret, std::string_view typed);

// `n` random bytes; throws std::runtime_error when the random source fails.
std::string randomBytes(size_t n);
// A random (version 4, variant 1) UUID, lower case: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string uuidV4();

}  // namespace platform
