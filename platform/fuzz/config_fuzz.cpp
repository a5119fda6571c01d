// The settings reader on any text: it never fails, and what it keeps is exactly the members of
// a JSON object whose values are texts, as the JSON library reads them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json.h"
#include "platform/log.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto settings = platform::Settings::parseConfig(text);
  const auto json = core::Json::parse(text, nullptr, false);
  size_t texts = 0;
  if (!json.is_discarded() && json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (!value.is_string()) continue;
      ++texts;
      auto it = settings.find(key);
      if (it == settings.end() || it->second != value.get<std::string>()) std::abort();
    }
  }
  if (settings.size() != texts) std::abort();
  return 0;
}
