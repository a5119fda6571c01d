#include "tessarin/widgets/bottom_nav_bar.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/bottom_nav_bar_notifiers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/controls.h"
#include "ui/controls/theme.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

double scaled(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kSelected = ZandrelColor::coral;
constexpr ui::Color kUnselected = ZandrelColor::silver;

// The standard holder: a top padding of 5 and a box 24 high with the image centred, unclipped.
ui::WidgetPtr holder(ui::WidgetPtr image) {
  return ui::Padding({.padding = ui::EdgeInsets::only(0, scaled(5), 0, 0),
                      .child = ui::SizedBox({.height = scaled(24), .child = ui::Center({.child = image})})});
}

ui::WidgetPtr image(const std::string& name, double w, double h, std::optional<ui::Color> tint, bool svg) {
  if (svg) return SVGImage({.assetName = name, .color = tint, .height = scaled(h), .width = scaled(w)});
  return ImageAssetWidget({.assetName = name, .height = scaled(h), .width = scaled(w), .color = tint});
}

}  // namespace

int& previousTabIndex() {
  static int v = 0;
  return v;
}
double& bottomNavBarHeight() {
  static double v = 0;
  return v;
}
std::vector<std::string>& prayersCompleted() {
  static std::vector<std::string> v;
  return v;
}
runtime::ValueNotifier<int64_t>& prayerTabRetapped() {
  static auto* v = new runtime::ValueNotifier<int64_t>(0);
  return *v;
}

core::Json NavigationProperties::toMap() const { return core::Json{{"screen", screen}, {"from_screen", fromScreen}}; }

std::vector<BottomNavBarItem> bottomNavBarItems(const AppLocalizations& l10n, bool hasCompass, bool ramadanTab,
                                                std::optional<ui::Color> tint, bool) {
  std::vector<BottomNavBarItem> items;
  items.push_back({holder(image("prayer_navbar_unselected.svg", 12, 20, tint, true)),
                   holder(image("prayer_navbar_selected.svg", 13, 21, tint, true)), l10n.prayer(), "prayer"});
  if (hasCompass)
    items.push_back({holder(image("qibla_navbar_unselected.png", 20, 20, tint, false)),
                     holder(image("qibla_navbar_selected.svg", 23, 23, tint, true)), l10n.qibla(), "qibla"});
  if (ramadanTab)
    items.push_back({holder(image("lantern.png", 25, 25, tint, false)),
                     holder(image("lantern_selected.png", 28, 28, tint, false)), l10n.ramadan(), "ramadan"});
  items.push_back({holder(image("tracker_navbar_unselected.svg", 18.5, 13.21, tint, true)),
                   holder(image("tracker_navbar_selected.png", 18.5, 13.21, tint, false)), l10n.tracker(), "tracker"});
  // The settings icons sit one box deeper than the others.
  auto settingsBox = [](ui::WidgetPtr child) {
    return ui::Padding({.padding = ui::EdgeInsets::only(0, scaled(5), 0, 0),
                        .child = ui::SizedBox({.height = scaled(24), .child = ui::Center({.child = child})})});
  };
  items.push_back({settingsBox(holder(image("settings_navbar_unselected.png", 18, 18, tint, false))),
                   settingsBox(image("settings_navbar_selected.png", 20, 20, tint, false)), l10n.settings(),
                   "settings"});
  return items;
}

double navigationLabelScale(const std::vector<std::string>& labels, double slotWidth, ui::TextDirection direction) {
  ui::TextStyle style{.fontSize = Dimensions::fontSize14(), .fontWeight = ui::FontWeight::w500};
  double available = std::floor(slotWidth) - 0.5;
  double s = 1;
  for (const auto& label : labels) {
    double w = ui::singleLineTextWidth(label, style, direction, ui::TextScaler::linear(1));
    if (w <= available) continue;
    ui::TextStyle flat = style;
    flat.letterSpacing = 0;
    double w0 = ui::singleLineTextWidth(label, flat, direction, ui::TextScaler::linear(1));
    if (w0 > 0) s = std::min(s, (available - (w - w0)) / w0);
  }
  return std::min(1.0, s);
}

std::string BottomNavBar::screenName(int index, bool hasCompass, bool ramadanTab) {
  std::vector<std::string> names{"prayer"};
  if (hasCompass) names.push_back("qibla");
  if (ramadanTab) names.push_back("ramadan");
  names.push_back("tracker");
  names.push_back("settings");
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : "unknown";
}

namespace {

class SideTabBar : public ui::StatelessWidget {
 public:
  std::vector<BottomNavBarItem> items;
  int currentIndex = 0;
  std::function<void(int)> onTap;
  ui::Color selected, unselected;
  double selectedSize = 14, unselectedSize = 12;

  ui::WidgetPtr build(ui::BuildContext&) const override {
    ui::WidgetList tabs;
    for (size_t i = 0; i < items.size(); ++i) {
      bool on = int(i) == currentIndex;
      ui::Color c = on ? selected : unselected;
      auto tap = onTap;
      int index = int(i);
      tabs.push_back(ui::Semantics(
          {.label = items[i].label,
           .button = true,
           .selected = on,
           .onTap = [tap, index] { if (tap) tap(index); },  // the detector's own node is excluded
           .excludeSemantics = true,
           .child = ui::GestureDetector(
               {.onTap = [tap, index] { if (tap) tap(index); },
                .behavior = ui::HitTestBehavior::opaque,
                .child = ui::ConstrainedBox(
                    {.constraints = ui::BoxConstraints(48, ui::kInfinity, 48, ui::kInfinity),
                     .child = ui::Padding(
                         {.padding = ui::EdgeInsets::symmetric(4, 6),
                          .child = ui::Column(
                              {.children = {on ? items[i].activeIcon : items[i].icon,
                                            // A long label ("Einstellungen") shrinks to the rail's
                                            // width, as the bottom bar's labels do, instead of losing its end.
                                            ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                           .child = ui::Text(items[i].label,
                                                                             {.style = ui::TextStyle{.color = c,
                                                                                                     .fontSize = on ? selectedSize
                                                                                                                    : unselectedSize},
                                                                              .softWrap = false,
                                                                              .maxLines = 1})})},
                               .mainAxisSize = ui::MainAxisSize::min})})})})}));
    }
    return ui::LayoutBuilder([tabs](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      double minHeight = std::isfinite(c.maxHeight) ? std::max(0.0, c.maxHeight - 24) : 0.0;
      return ui::SingleChildScrollView(
          {.padding = ui::EdgeInsets::symmetric(0, 12),
           .child = ui::ConstrainedBox(
               {.constraints = ui::BoxConstraints(0, ui::kInfinity, minHeight, ui::kInfinity),
                .child = ui::Column({.children = tabs,
                                     .mainAxisAlignment = ui::MainAxisAlignment::end,
                                     .mainAxisSize = ui::MainAxisSize::max})})});
    });
  }
};

class BottomNavBarState : public ui::State<BottomNavBar> {
 public:
  int current = 0;

  void initState() override { current = widget().args.currentIndex; }
  void didUpdateWidget(const BottomNavBar&) override { current = widget().args.currentIndex; }

  void onTabTapped(int index) {
    if (!mounted()) return;
    const auto& a = widget().args;
    if (index != current) {
      ZandrelHaptics::light(context());
    } else if (current == 0) {
      prayerTabRetapped().setValue(prayerTabRetapped().value() + 1);
    }
    std::optional<int> qibla = a.hasCompass ? std::optional<int>(1) : std::nullopt;
    bool onQibla = qibla && current == *qibla;
    if (onQibla && index != *qibla && a.qiblaDisposeResources) a.qiblaDisposeResources();
    bool becameVisible = !onQibla && qibla && index == *qibla;
    setState([&] {
      previousTabIndex() = current;
      current = index;
      if (a.controller) a.controller->jumpToPage(index);
      prayersCompleted().clear();
      if (platform::SharedPrefs::isInitialized())
        runtime::unawaited(platform::SharedPrefs::instance().reload(), "reloading the preferences");
    });
    if (becameVisible && a.qiblaBecameVisible) a.qiblaBecameVisible();
    auto& analytics = AnalyticsService::instance();
    runtime::unawaited(analytics.trackWithProperties(
        AnalyticsEvent::navigationTap,
        std::make_shared<NavigationProperties>(BottomNavBar::screenName(index, a.hasCompass, a.ramadanTab),
                                               BottomNavBar::screenName(previousTabIndex(), a.hasCompass,
                                                                        a.ramadanTab))));
    runtime::unawaited(analytics.flush());
  }

  ui::WidgetPtr tabBar(ui::BuildContext& context, ui::Color background, ui::Color selected, ui::Color unselected) {
    const auto& a = widget().args;
    auto* l10n = AppLocalizations::of(context);
    auto tap = [this](int i) { onTabTapped(i); };
    if (a.axis == ui::Axis::vertical) {
      SideTabBar rail;
      auto plain = bottomNavBarItems(*l10n, a.hasCompass, a.ramadanTab, unselected);
      auto lit = bottomNavBarItems(*l10n, a.hasCompass, a.ramadanTab, selected);
      for (size_t i = 0; i < plain.size(); ++i) plain[i].activeIcon = lit[i].activeIcon;
      rail.items = std::move(plain);
      rail.currentIndex = current;
      rail.onTap = tap;
      rail.selected = selected;
      rail.unselected = unselected;
      rail.selectedSize = Dimensions::fontSize14();
      rail.unselectedSize = Dimensions::fontSize12();
      return rail;
    }
    auto items = bottomNavBarItems(*l10n, a.hasCompass, a.ramadanTab);
    auto padding = ui::MediaQuery::paddingOf(context);
    double width = ui::MediaQuery::sizeOf(context).width - padding.left - padding.right;
    std::vector<std::string> labels;
    std::vector<ui::BottomNavigationBarItem> barItems;
    for (const auto& item : items) {
      labels.push_back(item.label);
      barItems.push_back({.icon = item.icon, .activeIcon = item.activeIcon, .label = item.label});
    }
    double s = navigationLabelScale(labels, width / double(items.size()), ui::Directionality::of(context));
    return ui::Container({.padding = ui::EdgeInsets::only(padding.left, 0, padding.right, 0),
                          .color = background,
                          .child = ui::BottomNavigationBar({.items = std::move(barItems),
                                                            .currentIndex = current,
                                                            .onTap = tap,
                                                            .type = ui::BottomNavigationBarType::fixed,
                                                            .backgroundColor = ui::Color(0x00000000),
                                                            .elevation = 0,
                                                            .selectedItemColor = selected,
                                                            .unselectedItemColor = unselected,
                                                            .selectedFontSize = Dimensions::fontSize14() * s,
                                                            .unselectedFontSize = Dimensions::fontSize12() * s})});
  }

  ui::WidgetPtr standard(ui::BuildContext& context, ui::Color canvas, ui::Color background, ui::Color selected,
                         ui::Color unselected) {
    return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                      .child = ui::ColoredBox({.color = widget().args.axis == ui::Axis::vertical
                                                            ? ui::Color(0x00000000)
                                                            : canvas,
                                               .child = tabBar(context, background, selected, unselected)})});
  }

  ui::WidgetPtr bar(ui::BuildContext& context) {
    if (current != 0) return standard(context, ZandrelColor::deepNavy, ZandrelColor::deepNavy, kSelected, kUnselected);
    auto& colours = BottomNavBarAnimationNotifier::instance();
    return ui::ListenableBuilder({.listenable = colours, .builder = [this](ui::BuildContext& c, const ui::WidgetPtr&) {
      auto& n = BottomNavBarAnimationNotifier::instance();
      if (n.backgroundColor() && n.canvasColor())
        return standard(c, *n.canvasColor(), *n.backgroundColor(), n.selectedItemColor().value_or(kSelected),
                        n.unselectedItemColor().value_or(kUnselected));
      return standard(c, ZandrelColor::deepNavy, ZandrelColor::deepNavy, kSelected, kUnselected);
    }});
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    bool vertical = widget().args.axis == ui::Axis::vertical;
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive, vertical](core::Duration) {
      if (alive.expired() || !mounted()) return;
      if (vertical) {
        bottomNavBarHeight() = 0;
      } else if (auto size = this->context().size()) {
        bottomNavBarHeight() = size->height;
      }
    });
    auto* theme = ui::maybeRead<ThemeManager>(context);
    if (!theme) return bar(context);
    return ui::ListenableBuilder({.listenable = *theme, .builder = [this, theme](ui::BuildContext& c, const ui::WidgetPtr&) {
      if (theme->doNotDisturb()) return ui::WidgetPtr(ui::SizedBox::shrink());
      return bar(c);
    }});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> BottomNavBar::createState() const { return std::make_unique<BottomNavBarState>(); }

}  // namespace tessarin
