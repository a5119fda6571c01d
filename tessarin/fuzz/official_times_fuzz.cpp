// The official-times manifest and policy readers on any text. The manifest reader never throws,
// and what it takes it writes back to a text that reads the same; the policy reader never fails,
// always holds "jakim" as the two flags say, and switches on nothing but a boolean true.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tessarin/backend/official_times/manifest.h"
#include "tessarin/backend/official_times/policy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto manifest = tessarin::Manifest::parse(text)) {
    auto again = tessarin::Manifest::parse(manifest->encode());
    if (!again || !(*again == *manifest)) std::abort();
  }
  for (int flags = 0; flags < 4; ++flags) {
    const bool enabled = flags & 1, kill = flags & 2;
    auto policy = tessarin::OfficialTimesPolicy::parse(text, enabled, kill);
    auto jakim = policy["jakim"];
    if (jakim.enabled != enabled || jakim.kill != kill) std::abort();
    for (const auto& [id, p] : policy.authorities) {
      if (p.experiment && p.experiment->empty()) std::abort();
      (void)id;
    }
  }
  return 0;
}
