#pragma once
// Where the tab bar sits, as the native host reports it over
// "com.zandrel.zandrel/navigation_layout": at the bottom, or as a rail at the left or right edge
// with its rectangle and the view size it was measured for.
//
// NavigationLayout keeps one geometry current (a fetch on start, on resume and on every change
// of the view's size or padding; the host's pushes); the newest request or push wins.
// NavigationLayoutScope owns one and hands its geometry down. Loop-bound.

#include <optional>
#include <string>

#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace ui {
struct MediaQueryData;
}

namespace tessarin {

enum class NavigationEdge { bottom, left, right };
std::string toString(NavigationEdge edge);  // "NavigationEdge.left"

struct NavigationRegions {
  ui::Rect railRect;
  ui::EdgeInsets contentInsets;
  bool operator==(const NavigationRegions&) const = default;
};

struct NavigationGeometry {
  NavigationEdge edge = NavigationEdge::bottom;
  std::optional<ui::Rect> barRect;
  std::optional<ui::Size> viewSize;

  // A message that is not a map gives the default; a "barRect" whose members are not all
  // numbers throws core::FormatError.
  static NavigationGeometry fromMessage(const core::Json& message);
  // The rail and the insets left for the content, on a screen of these metrics. The host's
  // rectangle counts only when it was measured for this size (within 0.5).
  NavigationRegions resolve(const ui::MediaQueryData& metrics) const;
  bool operator==(const NavigationGeometry&) const = default;
};

class NavigationLayout : public runtime::ChangeNotifier, public ui::WidgetsBindingObserver {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/navigation_layout";

  NavigationLayout();
  ~NavigationLayout() override;

  const NavigationGeometry& value() const { return geometry_; }
  void start();
  void dispose() override;

  void didChangeMetrics() override;
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override;

  // How many layouts hear the host now (tests).
  static size_t listeningCount();

 protected:
  std::string debugName() const override { return "NavigationLayout"; }

 private:
  friend struct NavigationLayoutPushes;
  void refresh();
  runtime::Future<void> fetch(int64_t generation);
  void update(NavigationGeometry geometry);

  NavigationGeometry geometry_;
  bool started_ = false;
  bool disposed_ = false;
  int64_t requestCount_ = 0;
  struct Metrics {
    ui::Size physicalSize;
    ui::EdgeInsets viewPadding;
    bool operator==(const Metrics&) const = default;
  };
  std::optional<Metrics> lastMetrics_;
};

class NavigationLayoutScope : public ui::StatefulWidget {
 public:
  explicit NavigationLayoutScope(ui::WidgetPtr child, ui::Key key = {})
      : StatefulWidget(std::move(key)), child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The nearest scope's geometry, with a dependency; the default without a scope.
  static NavigationGeometry of(ui::BuildContext& context);
};

}  // namespace tessarin
