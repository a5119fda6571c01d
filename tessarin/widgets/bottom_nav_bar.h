#pragma once
// The main scaffold's tab bar: a fixed bar along the bottom, or a rail at a side when the
// navigation layout reports one. A tap switches the page of mainPageController, plays a light
// haptic (not on a retap), tells the Qibla tab it is shown or hidden, and reports
// "navigation_tap". On the prayers tab the bar takes the colours the prayers screen gives
// BottomNavBarAnimationNotifier; while do-not-disturb is on it shows nothing.

#include <functional>
#include <string>
#include <vector>

#include "runtime/change_notifier.h"
#include "tessarin/analytics/analytics_properties.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/flex.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class AppLocalizations;

// The tab before the last tap, the bar's measured height (0 for the rail), the prayers the
// tracker just completed (emptied by every tap) and the count of retaps of the shown prayers tab.
int& previousTabIndex();
double& bottomNavBarHeight();
std::vector<std::string>& prayersCompleted();
runtime::ValueNotifier<int64_t>& prayerTabRetapped();

class NavigationProperties : public AnalyticsProperties {
 public:
  NavigationProperties(std::string screen, std::string fromScreen)
      : screen(std::move(screen)), fromScreen(std::move(fromScreen)) {}
  std::string screen, fromScreen;
  core::Json toMap() const override;
};

struct BottomNavBarItem {
  ui::WidgetPtr icon, activeIcon;
  std::string label;
  // The analytics name: "prayer", "qibla", "ramadan", "tracker", "settings".
  std::string name;
};

// The items for the tabs present, with their catalogue labels.
std::vector<BottomNavBarItem> bottomNavBarItems(const AppLocalizations& l10n, bool hasCompass, bool ramadanTab,
                                                std::optional<ui::Color> tint = std::nullopt, bool active = false);

// One factor for every label: the widest label that does not fit `slotWidth` at fontSize14
// shrinks them all; never above 1.
double navigationLabelScale(const std::vector<std::string>& labels, double slotWidth, ui::TextDirection direction);

class BottomNavBar : public ui::StatefulWidget {
 public:
  struct Args {
    int currentIndex = 0;
    ui::PageController* controller = nullptr;
    bool hasCompass = true;
    bool ramadanTab = false;
    ui::Axis axis = ui::Axis::horizontal;
    // The Qibla tab's view model: its resources freed when the tab is left, its sensors
    // started when the tab is shown.
    std::function<void()> qiblaDisposeResources{};
    std::function<void()> qiblaBecameVisible{};
    ui::Key key{};
  };
  explicit BottomNavBar(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The analytics name of the tab at the index among the present ones; "unknown" outside.
  static std::string screenName(int index, bool hasCompass, bool ramadanTab);
};

}  // namespace tessarin
