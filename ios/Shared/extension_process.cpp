#include "ios/Shared/extension_process.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/fixed_clock.h"

namespace ios {

std::optional<core::DateTime> systemTimeFromEnvironment() {
  const char* text = std::getenv(kSystemTimeVariable);
  if (!text || !*text) return std::nullopt;
  return core::DateTime::tryParse(text);
}

int runExtensionCallback(const std::function<int()>& callback) {
  static std::optional<core::FixedClock> clock;
  if (auto at = systemTimeFromEnvironment()) {
    clock.emplace(at->microsecondsSinceEpoch());
    core::setClock(&*clock);
  }
  int code = 0;
  try {
    code = callback();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "extension: %s\n", e.what());
  } catch (...) {
    std::fputs("extension: failed\n", stderr);
  }
  if (clock) core::setClock(nullptr);
  return code;
}

}  // namespace ios
