#pragma once
// The pieces around the top of the prayers screen: the frosted strip behind the status bar once
// the screen has scrolled (CollapsibleAppBar), the pull-to-refresh header (CustomRefreshHeader),
// the notice while the location is set by hand (NoLocationPermissionHeaderWidget) and the
// full-screen do-not-disturb notice (DoNotDisturb).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"
#include "ui/controls/pull_to_refresh.h"

namespace tessarin {

class CollapsibleAppBar : public ui::StatelessWidget {
 public:
  explicit CollapsibleAppBar(std::shared_ptr<runtime::ValueNotifier<double>> scrollOffset)
      : scrollOffset(std::move(scrollOffset)) {}
  std::shared_ptr<runtime::ValueNotifier<double>> scrollOffset;
  static constexpr double kThreshold = 40;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class CustomRefreshHeader : public ui::StatelessWidget {
 public:
  struct Args {
    bool isNight = false;
    std::optional<std::string> refreshingText{};
    bool isOnMosquePage = false;
    bool fajrTheme = false;
    ui::RefreshStatus status = ui::RefreshStatus::idle;
    ui::Key key{};
  };
  explicit CustomRefreshHeader(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The critically damped spring every pull-to-refresh of the app rebounds with.
  struct Spring {
    double mass, stiffness, damping;
  };
  static constexpr Spring reboundSpring{2.2, 850, 86.48699324175861};
  static constexpr int kCompletedMilliseconds = 600;
  // The header's height over the top inset.
  static constexpr double kHeight = 60;

  struct Look {
    ui::Color color;
    double opacity;
  };
  static Look lookOf(bool mosquePage, bool night, bool fajrTheme);
};

class NoLocationPermissionHeaderWidget : public ui::StatefulWidget {
 public:
  struct Args {
    bool isNight = false;
    // Opens the location-permission sheet (the screen's openPermissionSheet).
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit NoLocationPermissionHeaderWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // The stored city name marks the default location when it contains "default" (case-sensitive).
  static bool isDefaultLocation(const std::optional<std::string>& cityName);
  // How far the notice reaches below the safe area's top (its inset and its card, one or two
  // lines by language): the screen starts its content below it.
  static double footprint(ui::BuildContext& context);
};

class DoNotDisturb : public ui::StatelessWidget {
 public:
  DoNotDisturb() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The praying line cut at every "**": even pieces plain, odd pieces underlined.
  static std::vector<std::pair<std::string, bool>> pieces(const std::string& text);
};

}  // namespace tessarin
