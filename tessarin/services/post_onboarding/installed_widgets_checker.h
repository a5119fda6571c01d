#pragma once
// Which of the app's widgets the user has placed, as the host answers "getInstalledWidgets" on
// the widget-reload channel. Any failure (no answer within 3 s, no handler, a wrong type) is
// logged at debug level and gives none: callers treat none as unknown. Loop-bound.

#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

struct InstalledWidgetInfo {
  static constexpr const char* kStreakKind = "Prayer_Tracker_Streaks_Widget";
  std::string kind, family;
  bool isHomeScreenFamily() const { return family.starts_with("system"); }
  bool isLockScreenFamily() const { return family.starts_with("accessory"); }
  bool operator==(const InstalledWidgetInfo&) const = default;
};

struct InstalledWidgetsSnapshot {
  std::vector<InstalledWidgetInfo> widgets{};  // in the host's order
  std::optional<int> iosMajorVersion{};

  bool hasStreakWidget() const;
  bool hasHomeScreenWidget() const;
  bool hasLockScreenWidget() const;
  // A placed streak widget, else a system of 17 or later (unknown counts as 17).
  bool supportsStreakWidget() const;
};

class InstalledWidgetsChecker {
 public:
  virtual ~InstalledWidgetsChecker() = default;
  virtual runtime::Future<std::optional<InstalledWidgetsSnapshot>> fetch() = 0;
};

class ProductionInstalledWidgetsChecker final : public InstalledWidgetsChecker {
 public:
  static constexpr const char* kChannel = "com.zandrel.widget_reload_tracker";
  static constexpr const char* kMethod = "getInstalledWidgets";
  static constexpr core::Duration kTimeout = core::Duration::seconds(3);
  runtime::Future<std::optional<InstalledWidgetsSnapshot>> fetch() override;
};


// The snapshot of a reply (null: none); throws on a value of the wrong type.
std::optional<InstalledWidgetsSnapshot> parseInstalledWidgets(const core::Json& reply);

}  // namespace tessarin
