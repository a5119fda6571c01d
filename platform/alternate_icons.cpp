/*
 * Plays the system's icon switch: the chosen name is held in process memory and each change is
 * also appended to a journal. The journal is not read back here, so a new process starts with the
 * standard icon.
 */
#include "platform/alternate_icons.h"

#include <cstdlib>
#include <string_view>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/json_lines_log.h"

namespace platform {
namespace {

std::optional<std::string>& current() {
  static std::optional<std::string> name;
  return name;
}

bool supported() {
  const char* v = std::getenv("ZANDREL_ALTERNATE_ICONS");
  // Only the exact value "unsupported" turns support off; an unset variable or other text leaves
  // it on.
  return !(v && std::string_view(v) == "unsupported");
}

}  // namespace

runtime::Future<bool> AlternateIcons::supportsAlternateIcons() { return runtime::Future<bool>::value(supported()); }

runtime::Future<void> AlternateIcons::setAlternateIconName(std::optional<std::string> name) {
  if (!supported()) throw core::StateError("Alternate icons are not supported on this device");
  JsonLinesLog::append("system", "app-icon",
                       {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"icon", name ? core::Json(*name) : core::Json()}});
  // Comes after the journal entry because the move empties `name`.
  current() = std::move(name);
  co_return;
}

std::optional<std::string> AlternateIcons::alternateIconName() { return current(); }

void AlternateIcons::resetForTesting() { current().reset(); }

}  // namespace platform
