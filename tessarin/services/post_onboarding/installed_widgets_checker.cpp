/*
 * Asks the host which widgets are placed and turns its reply into a snapshot that can be queried
 * by kind and family. The fetch hands the reply to a parser that throws on wrong types, and its
 * handler turns every such exception into a logged none. A valid reply without widgets still gives
 * a snapshot, an empty one, so callers can tell "nothing placed" from "unknown".
 */
#include "tessarin/services/post_onboarding/installed_widgets_checker.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channels.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

// Compares the kind alone, so a streak widget counts on the lock screen as well as on the home
// screen.
bool InstalledWidgetsSnapshot::hasStreakWidget() const {
  return std::any_of(widgets.begin(), widgets.end(),
                     [](const InstalledWidgetInfo& w) { return w.kind == InstalledWidgetInfo::kStreakKind; });
}
bool InstalledWidgetsSnapshot::hasHomeScreenWidget() const {
  return std::any_of(widgets.begin(), widgets.end(), [](const InstalledWidgetInfo& w) { return w.isHomeScreenFamily(); });
}
bool InstalledWidgetsSnapshot::hasLockScreenWidget() const {
  return std::any_of(widgets.begin(), widgets.end(), [](const InstalledWidgetInfo& w) { return w.isLockScreenFamily(); });
}
// Version 16 without a streak widget gives false; 16 with one placed gives true, since the placed
// widget settles it.
bool InstalledWidgetsSnapshot::supportsStreakWidget() const { return hasStreakWidget() || iosMajorVersion.value_or(17) >= 17; }

std::optional<InstalledWidgetsSnapshot> parseInstalledWidgets(const core::Json& reply) {
  if (reply.is_null()) return std::nullopt;
  if (!reply.is_object()) throw core::FormatError("getInstalledWidgets: the reply is not a map");
  InstalledWidgetsSnapshot snapshot;
  if (auto it = reply.find("widgets"); it != reply.end() && !it->is_null()) {
    if (!it->is_array()) throw core::FormatError("getInstalledWidgets: \"widgets\" is not a list");
    for (const auto& w : *it) {
      // An entry that is no map is skipped, while a wrong type inside a map rejects the whole
      // reply.
      if (!w.is_object()) continue;
      InstalledWidgetInfo info;
      // Pairs each key with the field it fills, so both get the same checks. An absent or null key
      // leaves the text empty and the widget is still counted; an empty family matches neither
      // screen.
      for (auto [key, out] : {std::pair{"kind", &info.kind}, std::pair{"family", &info.family}}) {
        auto f = w.find(key);
        if (f == w.end() || f->is_null()) continue;
        if (!f->is_string()) throw core::FormatError(std::string("getInstalledWidgets: \"") + key + "\" is not a text");
        *out = f->get<std::string>();
      }
      snapshot.widgets.push_back(std::move(info));
    }
  }
  if (auto it = reply.find("iosMajorVersion"); it != reply.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw core::FormatError("getInstalledWidgets: \"iosMajorVersion\" is not an integer");
    snapshot.iosMajorVersion = it->get<int>();
  }
  return snapshot;
}

runtime::Future<std::optional<InstalledWidgetsSnapshot>> ProductionInstalledWidgetsChecker::fetch() {
  try {
    // Awaiting inside the try brings a failed call, the timeout and a parse error to the same
    // handler.
    auto call = runtime::withTimeout(platform::MethodChannel(kChannel).invokeMethod(kMethod), kTimeout);
    core::Json reply = co_await call;
    co_return parseInstalledWidgets(reply);
  } catch (...) {
    ZandrelLogger::debug("Installed widgets check failed: " + describeError(std::current_exception()));
  }
  co_return std::nullopt;
}

}  // namespace tessarin
