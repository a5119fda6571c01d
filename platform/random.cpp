// The random half of crypto.h, apart from SHA-256 so that a program needing only random
// identifiers (an extension's bypass id) does not load OpenSSL: the kernel's source is the
// one OpenSSL seeds from.
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "platform/crypto.h"

namespace platform {

std::string randomBytes(size_t n) {
  std::string out(n, '\0');
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::getrandom(out.data() + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("The random source failed");
    }
    done += size_t(got);
  }
  return out;
}

std::string uuidV4() {
  auto b = randomBytes(16);
  b[6] = char((uint8_t(b[6]) & 0x0F) | 0x40);  // version 4
  b[8] = char((uint8_t(b[8]) & 0x3F) | 0x80);  // variant 1 (RFC 4122)
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kDigits[uint8_t(b[i]) >> 4];
    out += kDigits[uint8_t(b[i]) & 15];
  }
  return out;
}

}  // namespace platform
