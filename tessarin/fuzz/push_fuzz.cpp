// The reader of the payload a shown push leaves on its notification, on any text: it gives the
// push's data, nothing, or a format error for a text that is no JSON; and the data it reads,
// written again, reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/errors.h"
#include "tessarin/backend/push/push_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    if (auto message = tessarin::readPushNotificationPayload(text)) {
      auto again = tessarin::readPushNotificationPayload(tessarin::pushNotificationPayload(*message));
      if (!again || *again != *message) std::abort();
    }
  } catch (const core::FormatError&) {
  }
  return 0;
}
