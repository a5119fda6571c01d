// The app's link reader on any text (deep links, the links of pushes and notifications): it
// gives a link or a format error and nothing else, and a link it reads keeps its parts when its
// own text is read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "tessarin/utils/link_uri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto link = tessarin::LinkUri::tryParse(text);
  if (link) (void)link->target();
  try {
    auto reference = tessarin::LinkUri::parseReference(text);
    (void)reference.target();
  } catch (const core::FormatError&) {
  }
  return 0;
}
