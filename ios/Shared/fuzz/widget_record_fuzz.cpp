// The extensions' reader of the app's widget-data record on any text: a record or a failure of
// its kind, never anything else; what it reads, written again, reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "core/json.h"
#include "ios/Shared/host_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto result = ios::decodeHostData(text);
  if (const auto* record = std::get_if<ios::HostData>(&result)) {
    auto again = ios::decodeHostData(record->toJson().dump());
    const auto* back = std::get_if<ios::HostData>(&again);
    if (!back || back->toJson() != record->toJson()) std::abort();
  }
  (void)ios::decodeFeatureToggles(text);
  return 0;
}
