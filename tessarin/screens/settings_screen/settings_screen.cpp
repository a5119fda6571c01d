#include "tessarin/screens/settings_screen/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/components/prayer_settings/prayer_times_bottom_sheet.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/components/settings/language_bottom_sheet.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/components/settings/notifications_bottom_sheet.h"
#include "tessarin/components/settings/other_bottom_sheet.h"
#include "tessarin/components/settings/privacy_centre_bottom_sheet.h"
#include "tessarin/components/settings/theme_bottom_sheet.h"
#include "tessarin/components/stripe_iframe.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/components/support/support_report_launcher.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/habits_screen/share_app_modal.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/qibla_screen/qibla_app_bindings.h"
#include "tessarin/screens/qibla_screen/qibla_header.h"
#include "tessarin/screens/settings_screen/about_cards.h"
#include "tessarin/screens/settings_screen/maker_links.h"
#include "tessarin/screens/settings_screen/sources_credits.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/services/mushaf_reader/mushaf_reader_service.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/foreground_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/navigation_layout.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr const char* kCat = "tessarin";
const ui::Color kWhite{0xFFFFFFFF};

double d(double v) { return Dimensions::dynamicSizeOf(v); }

ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// Read at every build; the manager answers its fallback when a read fails.
bool flag(FeatureFlag f) { return FeatureFlagManager::isEnabled(f); }

// `absent` answers both for a key that was never stored and for preferences that are not set up
// yet, where instance() would throw in the middle of a build. Each caller picks the default that
// suits it: false keeps the background location row hidden, true shows the widget warning until a
// false is stored.
bool prefBool(const char* key, bool absent) {
  if (!platform::SharedPrefs::isInitialized()) return absent;
  return platform::SharedPrefs::instance().getBool(key).value_or(absent);
}

// The card look of the support, privacy, newsletter and FAQs boxes: a leading mark (16) and the
// title, the body at 36 % white, then the card's actions.
ui::WidgetPtr infoCard(ui::WidgetPtr mark, const std::string& title, const std::string& body, ui::WidgetPtr actions,
                       const std::string& identifier) {
  // The mark is decoration and is kept out of semantics; the title alone is announced, as a
  // header. Flexible lets a long title wrap beside the mark instead of overflowing the row.
  ui::WidgetPtr heading = ui::Row(
      {.children = {ui::ExcludeSemantics({.child = ui::SizedBox({.width = d(16), .height = d(16), .child = ui::Center({.child = mark})})}),
                    ui::SizedBox({.width = d(10)}),
                    ui::Flexible({.child = ui::Semantics({.header = true,
                                                          .child = ui::Text(title, {.style = poppins(Dimensions::fontSize15(), kWhite,
                                                                                                     ui::FontWeight::w500)})})})}});
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(d(24), 0),
       .child = ui::Semantics(
           {.identifier = identifier,
            .container = true,
            .child = ui::Container(
                {.padding = ui::EdgeInsets::only(d(16), d(16), d(16), d(18)),
                 .decoration = AppTheme().navyCardDecoration,
                 .child = ui::Column({.children = {heading, ui::SizedBox({.height = d(8)}),
                                                   ui::Text(body, {.style = poppins(Dimensions::fontSize12(), kWhite.withOpacity(0.36))}),
                                                   ui::SizedBox({.height = d(14)}), actions},
                                      .crossAxisAlignment = ui::CrossAxisAlignment::start})})})});
}

ui::WidgetPtr glyphMark(ZandrelIcon icon) { return ZandrelIconView(icon, d(16), kWhite); }

// A chip of the FAQs card: a rounded outline around its text (or the spinner while its action
// runs).
ui::WidgetPtr chip(const std::string& label, std::function<void()> onTap, ui::WidgetPtr content = nullptr) {
  // `content` changes only what is drawn. The semantics below exclude the child, so a chip showing
  // a spinner is still announced by its label.
  if (!content) content = ui::Text(label, {.style = poppins(Dimensions::fontSize12(), ZandrelColor::coral, ui::FontWeight::w500)});
  // An empty `onTap` is how a caller disables the chip: the button node is then marked as not
  // enabled and the gesture detector has nothing to call.
  return ui::Semantics(
      {.label = label,
       .button = true,
       .enabled = bool(onTap),
       .onTap = onTap,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container({.padding = ui::EdgeInsets::symmetric(d(14), d(7)),
                                    .decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::coral, 1),
                                                                    .borderRadius = ui::BorderRadius::circular(d(16))},
                                    .child = content})})});
}

// A placeholder sheet that shows just its name as a heading, used where a hook supplies no view.
// It draws its own background and rounded top, since showSettingsSheet opens sheets on a
// transparent one.
class StandInSheet : public ui::StatelessWidget {
 public:
  explicit StandInSheet(std::string name) : name(std::move(name)) {}
  std::string name;
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // The height is a share of the room between the safe areas: on a screen 800 high with insets
    // of 50 and 30 it is 0.4 * 720 = 288.
    const auto& media = ui::MediaQuery::of(context);
    return ui::Container(
        {.alignment = ui::Alignment::center(),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(15), ui::Radius())},
         .height = 0.4 * (media.size.height - media.padding.top - media.padding.bottom),
         .child = ui::Semantics({.label = name,
                                 .header = true,
                                 .identifier = "settings.standIn",
                                 .excludeSemantics = true,
                                 .child = MediumTextWidget({.text = name, .isBold = true})})});
  }
};

// The full-page counterpart of StandInSheet, pushed by pushNamed when a hook has no page. It fills
// the route with the scaffold's colour itself, as nothing else on that route paints a background.
class StandInPage : public ui::StatelessWidget {
 public:
  explicit StandInPage(std::string name) : name(std::move(name)) {}
  std::string name;
  ui::WidgetPtr build(ui::BuildContext&) const override {
    return ui::ColoredBox({.color = MainScaffold::kBackground,
                           .child = ui::Center({.child = ui::Semantics({.label = name,
                                                                        .header = true,
                                                                        .excludeSemantics = true,
                                                                        .child = MediumTextWidget({.text = name, .isBold = true})})})});
  }
};

// Does nothing when there is no Navigator above `context`. The route keeps its own copy of `page`
// and calls it at each build of the route, so whatever `page` captures has to stay valid while the
// route is open.
void pushPage(ui::BuildContext& context, std::function<ui::WidgetPtr()> page, std::string name) {
  auto* nav = ui::Navigator::maybeOf(context);
  if (!nav) return;
  runtime::unawaited(nav->push(std::make_unique<ui::MaterialPageRoute>(
                         [page](ui::BuildContext&) -> ui::WidgetPtr { return page(); }, ui::RouteSettings{.name = name})),
                     "settings page");
}

// The screen's state. build() writes rtl_ and revision_ before it calls the helpers that make the
// header, banners and items, so those helpers are meant to run from within build(). Callbacks that
// can fire later take a weak token from lifetime() and test it before mounted(), because mounted()
// itself reads the object.
class SettingsStateImpl final : public ui::State<Settings> {
 public:
  void initState() override {
    scroll_ = std::make_unique<ui::ScrollController>();
    // The jump waits for the first frame, since the controller has no attached view and no extent
    // before layout. The offset is capped at the end of the content: 900 with an extent of 640
    // lands on 640. Zero or a negative offset registers nothing.
    if (double offset = widget().args.initialScrollOffset; offset > 0) {
      auto alive = lifetime();
      ui::Binding::instance().addPostFrameCallback([this, alive, offset](core::Duration) {
        if (alive.expired() || !mounted() || !scroll_->hasClients()) return;
        scroll_->jumpTo(std::min(offset, scroll_->position().maxScrollExtent()));
      });
    }
    // The pointer returned here is a temporary; the reference relies on the shared slot still
    // holding the hooks for the rest of this method.
    auto& hooks = *this->hooks();
    std::string env(environmentName(EnvironmentManager::instance().environment()));
    ZandrelLogger::debug("EnvironmentManager.instance.environment: " + env, kCat);
    // An answer that is available at once wins. The asynchronous decision is asked for only when
    // there is none, and until it arrives the variant stays unset, which bannerItems treats as no
    // carousel.
    if (hooks.carouselVariant) carouselVariant_ = hooks.carouselVariant();
    if (!carouselVariant_ && hooks.decideCarouselVariant) {
      auto alive = lifetime();
      // The lambda captures nothing and takes everything as parameters on purpose. A coroutine's
      // parameters are copied into its frame, but captures live in the lambda object, a temporary
      // that is destroyed at the end of this statement, long before the await resumes.
      runtime::unawaited(
          [](SettingsStateImpl* self, std::weak_ptr<void> alive,
             runtime::Future<std::optional<SettingsSetupCarouselVariant>> decision) -> runtime::Future<void> {
            auto variant = co_await std::move(decision);
            if (alive.expired() || !self->mounted()) co_return;
            // The rebuild makes bannerItems choose again between the carousel and the separate
            // setup banners.
            self->setState([&] { self->carouselVariant_ = variant; });
          }(this, alive, hooks.decideCarouselVariant()),
          "settings carousel decision");
    }
    // These callbacks hold a plain `this` without a lifetime token, so they depend on dispose()
    // taking the handler off the binding.
    lifecycle_ = std::make_unique<LifecycleEventHandler>([this] { runtime::unawaited(onResume(), "settings resume"); },
                                                         [this] { runtime::unawaited(onSuspend(), "settings suspend"); });
    ui::Binding::instance().addObserver(lifecycle_.get());
    {
      auto alive = lifetime();
      runtime::unawaited(
          [](SettingsStateImpl* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
            // The view is tracked only once the gate reports the foreground. A screen that was
            // disposed while waiting is not counted.
            co_await ForegroundGate::whenForeground();
            if (alive.expired() || !self->mounted()) co_return;
            co_await AnalyticsService::instance().track(AnalyticsEvent::settingsScreenViewed);
          }(this, alive),
          "settings viewed");
    }
    // The request may have been raised before this screen existed, so its present value is checked
    // once and later changes come through the listener.
    auto& request = NavigationState::of(context()).openSettingsOtherBottomSheet;
    request_ = &request;
    if (request.value()) openOtherAfterFrame();
    // Testing the value keeps the reset to false in openOtherAfterFrame from opening a second
    // sheet.
    listener_ = request.addListener([this] {
      if (request_ && request_->value()) openOtherAfterFrame();
    });
  }

  // Undoes what initState registered. The observer leaves the binding before the handler is freed,
  // because the binding was given a raw pointer to it. The notifier belongs to NavigationState and
  // outlives the screen, so a listener left on it would call into a destroyed state.
  void dispose() override {
    if (lifecycle_) ui::Binding::instance().removeObserver(lifecycle_.get());
    lifecycle_.reset();
    if (request_ && listener_) request_->removeListener(listener_);
    request_ = nullptr;
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Watching subscribes this build to the three managers, so a change in one of them rebuilds
    // the column; `language` is fetched for that effect alone. A manager that is not provided
    // comes back null, and the code below has to allow for it.
    auto* language = ui::maybeWatch<LanguageManager>(context);
    auto* prayers = ui::maybeWatch<PrayerTimeManager>(context);
    auto* banners = ui::maybeWatch<BannerStateManager>(context);
    revision_ = banners ? banners->revision() : 0;
    // The app's direction follows the language manager's language; the ambient one is that.
    (void)language;
    rtl_ = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
    const auto& l10n = *AppLocalizations::of(context);
    // The navigation's place decides where the space at the bottom goes. With the bar at the side,
    // the inset plus 30 is padding inside the scroll view, so content scrolls through it: an inset
    // of 34 gives 64.
    bool sideRail = NavigationLayoutScope::of(context).edge != NavigationEdge::bottom;
    double bottomInset = ui::MediaQuery::of(context).padding.bottom;

    ui::WidgetList column{header(l10n)};
    for (auto& b : bannerItems(context, l10n, prayers)) column.push_back(std::move(b));
    column.push_back(ui::SizedBox({.height = d(20)}));
    // Gaps go between items only, so three items get two gaps and a hidden row leaves no double
    // space. The gap before the first item is the fixed one above, which is there even without
    // banners.
    bool first = true;
    for (auto& item : settingsItems(context, l10n)) {
      if (!first) column.push_back(ui::SizedBox({.height = d(20)}));
      first = false;
      column.push_back(std::move(item));
    }
    column.push_back(ui::SizedBox({.height = d(19)}));
    // The version line receives both views and decides by itself which one a short tap or a long
    // press leads to.
    column.push_back(VersionText({.whatsNew = hooks()->whatsNewModal, .debugMenu = hooks()->debugMenu}));
    column.push_back(ui::SizedBox({.height = d(42)}));

    ui::WidgetPtr scroll = ui::SingleChildScrollView(
        {.padding = sideRail ? std::optional<ui::EdgeInsetsGeometry>(ui::EdgeInsets::only(0, 0, 0, bottomInset + 30))
                             : std::nullopt,
         .controller = scroll_.get(),
         .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
         .key = ui::Key("settings.scroll")});
    ui::WidgetPtr page = PageWidget({.child = scroll,
                                     .locationHeader = true,
                                     .bottom = sideRail,
                                     .header = NoLocationPermissionHeaderWidget({.isNight = true})});
    // With the bar at the bottom the 30 lies outside the page instead, so the scrolling area
    // itself ends above it.
    if (!sideRail) page = ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 30), .child = page});
    return ScreenshotScope({.labels = {{"screen", "settings"}},
                            .active = true,
                            .child = page});
  }

  // --- sheets ---

  void showBottomSheet(std::function<ui::WidgetPtr()> view, std::string name = {}) {
    // Sheets open from the screen's own context, and nobody waits for them: the future ends when
    // the sheet closes.
    runtime::unawaited(showSettingsSheet(context(), std::move(view), std::move(name)), "settings sheet");
  }
  // Both branches use the same route name, so a sheet is found under that name whether the hook
  // supplied a view or not.
  void showNamed(const SettingsScreenHooks::View& view, const std::string& name) {
    if (view) {
      // The view gets the screen's context and not the sheet's, so its lookups resolve from the
      // settings tab.
      ui::BuildContext* c = &context();
      showBottomSheet([view, c] { return view(*c); }, name);
    } else {
      showBottomSheet([name] { return settingsStandInSheet(name); }, name);
    }
  }
  void pushNamed(const SettingsScreenHooks::View& view, const std::string& name) {
    ui::BuildContext* c = &context();
    pushPage(context(), [view, c, name] { return view ? view(*c) : ui::WidgetPtr(StandInPage(name)); }, name);
  }

 private:
  // Returns an owning copy, so a row callback that captures it keeps using the hooks of the build
  // that made the row, even if the shared slot is replaced meanwhile. A slot that was emptied is
  // refilled with default hooks, so the result is never null.
  std::shared_ptr<SettingsScreenHooks> hooks() const {
    auto h = SettingsScreenHooks::shared();
    if (!h) h = SettingsScreenHooks::shared() = std::make_shared<SettingsScreenHooks>();
    return h;
  }
  // With revision 3, "warning_banner" becomes "warning_banner_3". When the revision moves to 4 the
  // key no longer matches, so the banner's old state is dropped and the banner starts afresh.
  std::string keyed(const std::string& name) const { return name + "_" + std::to_string(revision_); }

  // Opening waits for the end of a frame because this can be called from initState, while the tree
  // is still being built and no route can be pushed.
  void openOtherAfterFrame() {
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      // The request is cleared only when the sheet really opens. If the screen went away first,
      // the early return above leaves it set, and the next settings screen finds it in initState.
      if (request_) request_->setValue(false);
      showBottomSheet([] { return ui::WidgetPtr(OtherBottomSheet()); }, "OtherBottomSheet");
    });
    ui::Binding::instance().scheduleFrame();  // a request while nothing else draws still opens it
  }

  // Brings location handling up to date after a return to the foreground. Manual mode is settled
  // first and awaited, because its answer decides whether the other two checks run at all.
  runtime::Future<void> onResume() {
    if (!mounted()) co_return;
    auto alive = lifetime();
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
    // The predicate lets the location manager ask, between its own steps, whether the screen is
    // still there. `prayers` may be null here.
    LocationContext where{prayers, [this, alive] { return !alive.expired() && mounted(); }};
    bool denied = co_await location_.toggleManualMode(where);
    if (alive.expired() || !mounted()) co_return;
    if (!denied) {
      // The auto-pilot check is not awaited, so the setState at the end of onResume can run before
      // it finishes. It therefore redraws by itself when done; the setState body only logs, and
      // the rebuild is what adds or removes the auto-pilot card.
      runtime::unawaited(
          [](SettingsStateImpl* self, std::weak_ptr<void> alive, LocationContext where) -> runtime::Future<void> {
            co_await self->location_.toggleAutoPilot(where);
            if (alive.expired() || !self->mounted()) co_return;
            self->setState([] { ZandrelLogger::debug("Check autopilot", kCat); });
          }(this, alive, where),
          "settings auto-pilot");
      // Runs alongside the auto-pilot check and triggers no rebuild from here.
      runtime::unawaited(location_.toggleAutomaticLocationPermission(where), "settings automatic location");
    }
    // Redraws in the denied case too, so the header's spacing and the rows follow preferences that
    // changed while the app was away.
    setState();
  }

  // On leaving the foreground this clears the just-updated location mark and, on a device with a
  // compass, the stored deviation, so neither carries over into the next resume.
  runtime::Future<void> onSuspend() {
    if (!mounted()) co_return;
    locationJustUpdated() = false;
    if (NavigationState::app().deviceHasCompass) CompassManager().clearDeviation();
    setState();
  }

  // --- header ---

  ui::WidgetPtr header(const AppLocalizations& l10n) {
    // Manual location mode lowers the header from d(14) to d(35). The preference is read here and
    // not watched, so a change shows at the next rebuild.
    bool manual = prefBool(ZandrelLocationManager::kManualModeKey, false);
    std::string label = l10n.shareTheReward();
    const ui::TextStyle labelStyle = poppins(Dimensions::fontSize12(), ZandrelColor::peach, ui::FontWeight::w500);
    // EdgeInsets are physical (left, top, right, bottom), hence the two variants: the wider d(12)
    // stays on the icon's side in both reading directions.
    const ui::EdgeInsets pillPadding = rtl_ ? ui::EdgeInsets::only(d(10), d(6), d(12), d(6))
                                            : ui::EdgeInsets::only(d(12), d(6), d(10), d(6));
    // The Builder supplies a context that belongs to the pill, so shareApp can take the share
    // sheet's origin from the pill and not from the whole screen.
    ui::WidgetPtr pill = ui::Builder([this, label, labelStyle, pillPadding](ui::BuildContext& c) -> ui::WidgetPtr {
      ui::BuildContext* at = &c;
      auto tap = [this, at] { runtime::unawaited(shareApp(*at), "settings share"); };
      auto longPress = [this] {
        showBottomSheet([] { return ui::WidgetPtr(ShareAppModal({.entryPoint = "settings_long_press"})); }, "ShareAppModal");
      };
      ui::WidgetList inside{ZandrelIconView(ZandrelIcon::share, d(14), ZandrelColor::peach),
                            ui::SizedBox({.width = d(6)}),
                            // One line that shrinks: a long language's label would wrap and lose its end.
                            ui::Flexible({.child = ui::FittedBox(
                                              {.fit = ui::BoxFit::scaleDown,
                                               .child = ui::Text(label, {.style = labelStyle, .softWrap = false, .maxLines = 1})})})};
      // The handlers are given twice because excludeSemantics drops the child's own nodes. Without
      // the pair on this node a screen reader would find a button it cannot press or long-press.
      return ui::Semantics(
          {.label = label,
           .button = true,
           .onTap = tap,
           .onLongPress = longPress,
           .identifier = "settings.sharePill",
           .excludeSemantics = true,
           .child = ui::GestureDetector(
               {.onTap = tap,
                .onLongPress = longPress,
                .behavior = ui::HitTestBehavior::opaque,
                .child = ui::Container({.padding = pillPadding,
                                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                        .borderRadius = ui::BorderRadius::circular(d(20))},
                                        .child = ui::Row({.children = std::move(inside), .mainAxisSize = ui::MainAxisSize::min})})})});
    });
    // The title and the pill each take a share of the row as wide as they want: where the two
    // do not fit (long languages), both shrink alike on their one line, and no word breaks.
    const std::string title = l10n.settings();
    const ui::TextStyle titleStyle = poppins(Dimensions::fontSize28(), kWhite, ui::FontWeight::w700);
    const ui::TextDirection direction = rtl_ ? ui::TextDirection::rtl : ui::TextDirection::ltr;
    const ui::TextScaler scaler = ui::MediaQuery::textScalerOf(context());
    // Both widths are measured with the style, direction and text scaler the texts are drawn with;
    // a mismatch would give one side a share that does not fit it.
    const double titleWidth = ui::singleLineTextWidth(title, titleStyle, direction, scaler);
    // The pill is more than its label. If d() left sizes unchanged, a label 100 wide would make
    // 100 + 14 + 6 + 12 + 10 = 142.
    const double pillWidth = ui::singleLineTextWidth(label, labelStyle, direction, scaler) + d(14) + d(6) +
                             pillPadding.left + pillPadding.right;
    // Flex factors are whole numbers, so widths are counted in tenths: 142 gives 1420 and 120.04
    // gives 1200. The floor of 1 keeps an empty text from getting a factor of zero.
    auto share = [](double width) { return std::max(1, int(std::lround(width * 10))); };
    ui::WidgetPtr heading = ui::Semantics(
        {.header = true,
         .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                 .alignment = ui::AlignmentDirectional::centerStart(),
                                 .child = ui::Text(title, {.style = titleStyle, .softWrap = false, .maxLines = 1})})});
    // A title of 120 and a pill of 142 get shares of 1200 and 1420. With 262 to divide, each
    // receives just what it wants; with 131 they receive 60 and 71, so both scale to half. With
    // more room neither grows, and the two Aligns hold them at opposite edges.
    return ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(d(27), d(manual ? 35 : 14), d(24), 0),
         .child = ui::Row(
             {.children = {ui::Flexible({.flex = share(titleWidth),
                                         .child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(), .child = heading})}),
                           ui::SizedBox({.width = d(8)}),
                           ui::Flexible({.flex = share(pillWidth),
                                         .child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(), .child = pill})})}})});
  }

  // Tracking is started but not awaited, so the share sheet does not wait for analytics. The texts
  // and the origin are taken from `at` before the await, and the context is not touched
  // afterwards.
  runtime::Future<void> shareApp(ui::BuildContext& at) {
    runtime::unawaited(AnalyticsService::instance().trackShareTapped("app_referral", "settings_header", std::nullopt, "settings"));
    const auto& l10n = *AppLocalizations::of(at);
    // The rectangle tells the platform where to anchor the sheet, which matters where sharing
    // appears as a popover.
    ui::Rect origin = shareOrigin(at);
    co_await platform::ShareSheet::instance().share({.text = l10n.settingsShareMessage(),
                                                     .subject = l10n.shareSubject(),
                                                     .x = origin.left,
                                                     .y = origin.top,
                                                     .width = origin.width(),
                                                     .height = origin.height()});
  }

  // --- banners ---

  ui::WidgetList bannerItems(ui::BuildContext& context, const AppLocalizations& l10n, PrayerTimeManager* prayers) {
    auto h = hooks();
    ui::WidgetList out;
    // Shared by the carousel and the watch banner. It looks the context up when tapped, not when
    // built.
    auto watchTap = [this] { didTapWatchSettingsRow(this->context()); };
    // The carousel needs both the flag and the test variant. It then takes the place of the watch
    // and shortcuts banners further down; with another variant, or none yet, those two are
    // considered instead.
    bool carousel = flag(FeatureFlag::settingsSetupCarousel) && carouselVariant_ == SettingsSetupCarouselVariant::test;
    // A hook may return null to show nothing, and the banner is then skipped. The others are
    // wrapped in a key that carries the revision.
    auto add = [&](ui::WidgetPtr w, const std::string& key) {
      if (w) out.push_back(ui::KeyedSubtree(std::move(w), ui::Key(keyed(key))));
    };
    if (carousel && h->setupCarousel) add(h->setupCarousel(context, watchTap), "setup_carousel");
    if (h->remoteConfigBanner) add(h->remoteConfigBanner(context), "remote_config_banner");
    if (h->partnerBanners) {
      // Added without a revision key, so a new revision does not by itself reset the partner
      // banners.
      if (auto w = h->partnerBanners(context)) out.push_back(std::move(w));
    }
    // A missing preference counts as true, so the banner shows until a false is stored. It is
    // handed the same key as its prefsKey, which ties dismissing it to this test; the two strings
    // have to stay equal.
    if (flag(FeatureFlag::widgetIssueWarningBanner) && prefBool("showWidgetIssueWarningBanner", true)) {
      add(WarningBanner({.helpText = l10n.settingsWidgetHelpBody(),
                         .title = l10n.settingsWidgetHelpTitle(),
                         .isDismissible = true,
                         .prefsKey = std::string("showWidgetIssueWarningBanner")}),
          "warning_banner");
    }
    // The card is an invitation to turn auto-pilot on, so it disappears once auto-pilot is on.
    // Without a prayer time manager it is shown too, with a switch that does nothing.
    if (!(prayers && prayers->autoPilot())) {
      out.push_back(ui::SizedBox({.height = d(20)}));
      out.push_back(autoPilotCard(l10n, prayers));
    }
    if (!carousel) {
      if (flag(FeatureFlag::appleWatchSetupBanner) && h->watchSetupBanner) add(h->watchSetupBanner(context, watchTap), "watch_banner");
      if (flag(FeatureFlag::shortcuts) && h->shortcutsSetupBanner) add(h->shortcutsSetupBanner(context), "shortcuts_banner");
    }
    return out;
  }

  ui::WidgetPtr autoPilotCard(const AppLocalizations& l10n, PrayerTimeManager* prayers) {
    auto alive = lifetime();
    auto onChanged = [this, alive, prayers](bool value) {
      // `prayers` is tested first, then the token, then mounted(): each test relies on the one
      // before it, and the context is fetched only after all three pass.
      if (!prayers || alive.expired() || !mounted()) return;
      ui::BuildContext* c = &context();
      auto mountedNow = [this, alive] { return !alive.expired() && mounted(); };
      // The sheets are passed as callbacks, because only onAutoPilotClicked learns whether one is
      // needed, possibly after waiting for a permission. Each one checks again that the screen is
      // there before it uses `c`, and otherwise returns a finished future so that the caller can
      // go on.
      AutoPilotSheets sheets;
      sheets.noPermission = [c, mountedNow]() -> runtime::Future<void> {
        if (mountedNow()) return openNoPermissionBottomSheet(*c);
        return runtime::Future<void>::done();
      };
      sheets.alwaysOnLocationInfo = [c, mountedNow]() -> runtime::Future<void> {
        if (mountedNow()) return showAlwaysOnLocationInfoModal(*c);
        return runtime::Future<void>::done();
      };
      runtime::unawaited(onAutoPilotClicked(*prayers, value, mountedNow, std::move(sheets)), "settings auto-pilot switch");
    };
    // The switch shows the manager's value and keeps none here. Since the card is drawn only while
    // auto-pilot is off, the switch stands at off until the manager changes and the rebuild
    // removes the card.
    ui::WidgetPtr card = ui::Container(
        {.padding = ui::EdgeInsets::only(d(16), d(14), d(16), d(16)),
         .decoration = AppTheme().navyCardDecoration,
         .child = ui::Column(
             {.children = {ui::Row({.children = {ui::Expanded({.child = ui::Text(l10n.enableAutopilot(),
                                                                                {.style = poppins(Dimensions::fontSize15(), kWhite,
                                                                                                  ui::FontWeight::w500)})}),
                                                 AutoPilotSwitch({.name = "autopilot",
                                                                  .value = prayers && prayers->autoPilot(),
                                                                  .onChanged = onChanged,
                                                                  .label = l10n.enableAutopilot()})}}),
                           ui::SizedBox({.height = d(6)}),
                           ui::Text(l10n.settingsAutopilotBody(), {.style = poppins(Dimensions::fontSize12(), kWhite.withOpacity(0.36))})},
              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // The card starts d(8) below the top of the stack and the badge at 0, so the badge overlaps
    // the card's upper edge. It is placed by `end`, which moves it to the left side in a
    // right-to-left language.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(d(24), 0),
         .child = ui::Stack({.children = {ui::Padding({.padding = ui::EdgeInsets::only(0, d(8), 0, 0), .child = card}),
                                          ui::Positioned::directional({.textDirection = rtl_ ? ui::TextDirection::rtl : ui::TextDirection::ltr,
                                                                       .top = 0.0,
                                                                       .end = d(8),
                                                                     .child = ImageAssetWidget({.assetName = "New_feature_icon.png",
                                                                                                .height = d(20)})})}})});
  }

  // --- the rows and cards ---

  ui::WidgetPtr row(const std::string& title, std::optional<ZandrelIcon> icon, std::optional<std::string> image, bool svg,
                    std::vector<SettingsTag> tags, std::function<void()> onTap) {
    // An image wins over an icon: when `image` is set, `icon` is ignored. `svg` says how the image
    // is drawn, and a bitmap additionally needs useImageAsset.
    SettingsItemWidget::Args a{.onTap = std::move(onTap), .isSvg = svg, .title = title};
    if (image) {
      a.imageName = image;
      if (!svg) a.useImageAsset = true;
    } else {
      a.icon = icon;
    }
    // With no tags the argument stays unset, which is not the same as passing an empty list.
    if (!tags.empty()) a.tags = std::move(tags);
    // The key contains the translated title. Two rows with the same title would collide, and a
    // change of language gives the rows new keys.
    a.key = ui::Key("settings.row." + title);
    return SettingsItemWidget(std::move(a));
  }

  // Collects the rows and cards from top to bottom; the order of the pushes is the order on
  // screen. Flags are asked once per build, so a flag that changes afterwards does not touch the
  // rows already shown.
  ui::WidgetList settingsItems(ui::BuildContext& context, const AppLocalizations& l10n) {
    auto h = hooks();
    ui::WidgetList items;
    // 1. the Laylatul Qadr banner
    if (flag(FeatureFlag::mtnBannerSettings) && h->mtnBannerLaylatulQadr) {
      // A null from the hook adds no item, and so no gap either.
      if (auto w = h->mtnBannerLaylatulQadr(context)) items.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(d(24), 0), .child = w}));
    }
    // 2. background location
    if (prefBool("backgroundLocationMode", false)) {
      // The row exists only while the stored background location mode is true, and the page behind
      // it comes from a hook.
      items.push_back(row(l10n.settingsBackgroundLocation(), ZandrelIcon::locationPin, std::nullopt, false, {},
                          [this, h] { pushNamed(h->backgroundLocationPage, "BackgroundLocationSettingsPage"); }));
    }
    // 3. the smart speaker
    if (flag(FeatureFlag::smartSpeakerBox)) items.push_back(SmartSpeakerCard({.isRightToLeft = rtl_}));
    // 4-6.
    items.push_back(row(l10n.prayerTimes(), std::nullopt, "prayer_rug.svg", true, {},
                        [this] { showBottomSheet([] { return ui::WidgetPtr(PrayerTimesBottomSheet()); }, "PrayerTimesBottomSheet"); }));
    items.push_back(row(l10n.notifications(), ZandrelIcon::notifications, std::nullopt, false, {}, [this] {
      showBottomSheet([] { return ui::WidgetPtr(NotificationsBottomSheet()); }, "NotificationsBottomSheet");
    }));
    // This row depends on no flag, unlike the watch banner above, so the watch settings stay
    // reachable when the banner is off.
    items.push_back(row(l10n.settingsAppleWatch(), std::nullopt, "applewatch_icon.png", false, {SettingsTag::newlyAdded},
                        [this] { didTapWatchSettingsRow(this->context()); }));
    // 7, 8: the labs and shortcuts sheets.
    if (flag(FeatureFlag::labs)) {
      items.push_back(row(l10n.settingsZandrelLabs(), ZandrelIcon::science, std::nullopt, false, {},
                          [this, h] { showNamed(h->labsSheet, "LabsBottomSheet"); }));
    }
    if (flag(FeatureFlag::shortcuts)) {
      items.push_back(row(l10n.onboardingShortcuts(), std::nullopt, "white_shortcut_icon.png", false, {SettingsTag::newlyAdded},
                          [this, h] {
                            // Read, not watched, because a tap handler runs outside build().
                            // Without the manager the mark is skipped and the sheet opens all the
                            // same.
                            if (auto* banners = ui::maybeRead<BannerStateManager>(this->context()))
                              runtime::unawaited(banners->markShortcutsModalOpened(), "shortcuts opened");
                            showNamed(h->shortcutsSheet, "ShortcutsBottomSheet");
                          }));
    }
    // 9-11.
    if (flag(FeatureFlag::orvessa)) {
      items.push_back(row(l10n.settingsOrvessa(), std::nullopt, "orvessa/orvessa_active_icon.png", false, {SettingsTag::labs},
                          [this] { showBottomSheet([] { return ui::WidgetPtr(OrvessaBottomSheet()); }, "OrvessaBottomSheet"); }));
    }
    // The access policy decides by itself which flags matter; it is handed this screen's flag
    // reader to ask them with.
    if (FajrSmartAlarmAccessPolicy::canShow(std::nullopt, [](FeatureFlag f) { return flag(f); })) {
      items.push_back(row(l10n.fajrSmartAlarm(), std::nullopt, "smart_alarm_icon.png", false, {SettingsTag::labs}, [this] {
        showBottomSheet([] { return ui::WidgetPtr(FajrSmartAlarmBottomSheet()); }, "FajrSmartAlarmBottomSheet");
      }));
    }
    if (flag(FeatureFlag::quranMushaf)) {
      // The row appears wherever the flag is on, even if the reader cannot run there; openQuran
      // explains that after the tap.
      items.push_back(row(l10n.settingsQuran(), ZandrelIcon::openBook, std::nullopt, false, {SettingsTag::labs},
                          [this] { runtime::unawaited(openQuran(), "Quran reader"); }));
    }
    // 12-15.
    items.push_back(row(l10n.themes(), ZandrelIcon::brush, std::nullopt, false, {},
                        [this] { showBottomSheet([] { return ui::WidgetPtr(ThemeBottomSheet()); }, "ThemeBottomSheet"); }));
    items.push_back(row(l10n.languages(), ZandrelIcon::languages, std::nullopt, false, {},
                        [this] { showBottomSheet([] { return ui::WidgetPtr(LanguageBottomSheet()); }, "LanguageBottomSheet"); }));
    if (flag(FeatureFlag::mosqueSignUpPage)) {
      // The lambda captures nothing, since the form needs neither the screen nor its context and
      // can still open after the screen is gone.
      items.push_back(row(l10n.settingsMosquePilot(), std::nullopt, "mosque_icon.png", false, {},
                          [] { runtime::unawaited(openMosquePilotForm(), "mosque pilot form"); }));
    }
    items.push_back(row(l10n.other(), ZandrelIcon::threeDots, std::nullopt, false, {},
                        [this] { showBottomSheet([] { return ui::WidgetPtr(OtherBottomSheet()); }, "OtherBottomSheet"); }));
    // 16-19: the cards.
    if (flag(FeatureFlag::supportBox)) items.push_back(supportCard(l10n));
    items.push_back(infoCard(glyphMark(ZandrelIcon::verifiedUser), l10n.privacyCentre(), l10n.settingsPrivacyBody(),
                             SettingsButton({.label = l10n.settingsPrivacyChange(),
                                             .onTap = [this] {
                                               showBottomSheet([] { return ui::WidgetPtr(PrivacyCentreBottomSheet()); },
                                                               "PrivacyCentreBottomSheet");
                                             }}),
                             "settings.privacyCard"));
    items.push_back(infoCard(glyphMark(ZandrelIcon::email), l10n.newsletter(), l10n.newsletterText(),
                             SettingsButton({.label = l10n.subscribe(),
                                             .onTap = [] {
                                               ZandrelLogger::debug("SUB", kCat);
                                               // makerAddress drops a trailing slash from the
                                               // website setting, so the path must bring its own.
                                               // An unset address is logged there and nothing
                                               // happens here.
                                               runtime::unawaited(openMakerAddress(MakerAddress::website, "/#subscribe"), "subscribe");
                                             }}),
                             "settings.newsletterCard"));
    items.push_back(faqsCard(l10n));
    // 20, 21: the developer pages.
    if (TrackerStorageFeatureFlag().showInSettings()) {
      items.push_back(row(l10n.settingsTrackerMigration(), ZandrelIcon::storage, std::nullopt, false, {}, [this, h] {
        // Opened directly, not through the screen's sheet opener.
        ui::BuildContext* c = &this->context();
        // The view is copied out, so the sheet's builder holds the function itself and not the
        // hooks object.
        auto view = h->trackerMigrationModal;
        runtime::unawaited(ui::showModalBottomSheet(this->context(),
                                                    {.builder = [view, c](ui::BuildContext&) -> ui::WidgetPtr {
                                                       return view ? view(*c) : settingsStandInSheet("TrackerMigrationModal");
                                                     },
                                                     .backgroundColor = ui::Color(0x00000000),
                                                     .isScrollControlled = true,
                                                     .routeSettings = {.name = "TrackerMigrationModal"}}),
                           "tracker migration");
      }));
    }
    Environment env = EnvironmentManager::instance().environment();
    // Production never shows this row, whatever the flag says. Elsewhere the flag still has to be
    // on.
    if (env != Environment::production && flag(FeatureFlag::testFlightDataTools)) {
      items.push_back(row(l10n.settingsTestFlightDataTools(), ZandrelIcon::bug, std::nullopt, false, {},
                          [this, h] { pushNamed(h->testFlightDataToolsPage, "TestFlightDataToolsPage"); }));
    }
    // 22-25.
    items.push_back(OurMission(ui::Key("settings.ourMission")));
    items.push_back(PrivacyPolicy(ui::Key("settings.privacyPolicy")));
    items.push_back(SourcesCreditsLink());
    items.push_back(SocialMediaLinks());
    return items;
  }

  ui::WidgetPtr supportCard(const AppLocalizations& l10n) {
    // Used by both donation buttons, each with its own address. An unset address is logged and no
    // sheet appears, so the page is never built with an empty link.
    auto open = [this](MakerAddress which) {
      auto url = makerAddress(which);
      if (!url) {
        ZandrelLogger::warning("Settings: " + std::string(settingNameOf(which)) + " is not set; nothing opens", kCat);
        return;
      }
      // The builder keeps its own copy of the link, because it runs after this function has
      // returned.
      std::string link = *url;
      runtime::unawaited(ui::showModalBottomSheet(context(), {.builder = [link](ui::BuildContext&) -> ui::WidgetPtr {
                                                                return StripeWebViewPage(link);
                                                              },
                                                              .backgroundColor = ui::Color(0x00000000),
                                                              .isScrollControlled = true}),
                         "donation page");
    };
    return infoCard(ImageAssetWidget({.assetName = "support_icon.png", .height = d(16), .width = d(16)}),
                    l10n.onboardingSupportTitle(), l10n.settingsSupportBody(),
                    ui::Row({.children = {SettingsButton({.label = l10n.settingsSupportRecurring(),
                                                          .onTap = [open] { open(MakerAddress::donateRecurring); }}),
                                          SettingsButton({.label = l10n.settingsSupportOneOff(),
                                                          .onTap = [open] { open(MakerAddress::donateOneOff); },
                                                          .outlined = true})}}),
                    "settings.supportCard");
  }

  ui::WidgetPtr faqsCard(const AppLocalizations& l10n) {
    // Copied for the same reason: the builder below is called again whenever the action starts or
    // stops.
    std::string report = l10n.settingsReportIssue();
    // The action widget tracks whether the report is being prepared and passes that to the builder
    // together with `press`, so this card keeps no running state of its own.
    auto reportChip = SupportDiagnosticsAction(
        {.action = [this]() -> runtime::Future<void> { return openReportIssueForm(); },
         .builder = [report](ui::BuildContext&, bool running, SupportDiagnosticsAction::Press press) -> ui::WidgetPtr {
           // `tap` stays empty when there is no `press`, and chip() then draws a disabled button.
           // Always wrapping `press` in a lambda would make the chip look enabled.
           std::function<void()> tap;
           if (press) tap = [press] { runtime::unawaited(press(), "report issue"); };
           // While the report runs the spinner takes the place of the text; a null content brings
           // the label back.
           return chip(report, tap, running ? ui::WidgetPtr(SupportDiagnosticsIndicator({.size = 14, .color = ZandrelColor::coral}))
                                            : nullptr);
         }});
    ui::WidgetPtr chips = ui::Padding(
        {.padding = rtl_ ? ui::EdgeInsets::only(0, 0, d(0), 0) : ui::EdgeInsets::only(0, 0, 0, 0),
         .child = ui::Wrap({.children = {chip(l10n.faqs(), [] { runtime::unawaited(openMakerAddress(MakerAddress::website, "/faqs"), "faqs"); }),
                                         reportChip,
                                         chip(l10n.featureRequest(),
                                              [] {
                                                runtime::unawaited(openMakerAddress(MakerAddress::featureBoard, "/feature-requests"),
                                                                   "feature requests");
                                              })},
                            .spacing = d(10),
                            .runSpacing = 12})});
    return infoCard(glyphMark(ZandrelIcon::questionAnswer), l10n.faqsAndFeedback(), l10n.communityNeedsFirst(), chips,
                    "settings.faqsCard");
  }

  // The report form: the full report with the entry point "settings", opened outside the app;
  // the snack bar when it does not open (the launcher's own, while the screen is there).
  runtime::Future<void> openReportIssueForm() {
    // The manager may be null; the report is opened with whatever is there.
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
    co_await openSupportReport(context(), "settings", prayers);
  }

  // Tries the reader first and shows a dialog only when it reports that it did not appear. If the
  // screen went away during the attempt, there is nowhere to put the dialog and the method simply
  // ends.
  runtime::Future<void> openQuran() {
    auto alive = lifetime();
    bool shown = co_await MushafReaderService::present();
    if (shown || alive.expired() || !mounted()) co_return;
    const auto& l10n = *AppLocalizations::of(context());
    // The texts are copied out now, so the dialog's builder does not depend on the localizations
    // object when it runs.
    std::string title = l10n.settingsQuran(), text = l10n.settingsQuranRequiresIos17(), ok = l10n.smartAlarmOk();
    co_await ui::showDialog(context(), {.builder = [title, text, ok](ui::BuildContext& c) -> ui::WidgetPtr {
                                          // The button pops from the dialog's own context, so the
                                          // dialog is what closes.
                                          ui::BuildContext* at = &c;
                                          return ui::AlertDialog(
                                              {.title = ui::Text(title),
                                               .content = ui::Text(text),
                                               .actions = {ui::TextButton({.onPressed = [at] { ui::Navigator::pop(*at); },
                                                                           .child = ui::Text(ok)})}});
                                        },
                                        .routeSettings = {.name = "QuranUnavailable"}});
  }

  static runtime::Future<void> openMosquePilotForm() {
    // Reads the address directly and not through openMakerAddress, because the URL has to be
    // extended between reading the setting and launching it.
    auto form = makerAddress(MakerAddress::mosquePilotForm);
    if (!form) {
      ZandrelLogger::warning("Settings: ZANDREL_MOSQUE_PILOT_FORM_URL is not set; nothing opens", kCat);
      co_return;
    }
    // Awaited before the launch, so the form opens with its parameters already in the URL.
    std::string url = co_await DeviceManager::getUriWithTallyFormParameters(*form);
    (void)co_await openExternalInApp(url);
  }
  // Like openExternal, but inside the app's web view. The await sits within the try, so a launch
  // that fails later also ends as false.
  static runtime::Future<bool> openExternalInApp(std::string url) {
    try {
      co_return co_await platform::UrlLauncher::instance().launch(std::move(url), platform::LaunchMode::inAppWebView);
    } catch (const std::exception&) {
      co_return false;
    }
  }

  std::unique_ptr<ui::ScrollController> scroll_;
  // Unset until decided; only the test variant brings up the carousel.
  std::optional<SettingsSetupCarouselVariant> carouselVariant_;
  std::unique_ptr<LifecycleEventHandler> lifecycle_;
  // Borrowed from NavigationState, not owned; null before initState and after dispose().
  runtime::ValueNotifier<bool>* request_ = nullptr;
  // 0 means that no listener is registered, and dispose() then has nothing to remove.
  runtime::ChangeNotifier::ListenerId listener_ = 0;
  ZandrelLocationManager location_;
  // Copied from the banner manager at each build, or 0 without one, and used only in banner keys.
  int64_t revision_ = 0;
  bool rtl_ = false;
};

}  // namespace

// Returns the slot itself, so a caller can replace the hooks for the whole process. The pointer is
// allocated once, on first use, and never freed, which keeps it valid even while other static
// objects are being destroyed at exit.
std::shared_ptr<SettingsScreenHooks>& SettingsScreenHooks::shared() {
  static auto* hooks = new std::shared_ptr<SettingsScreenHooks>(std::make_shared<SettingsScreenHooks>());
  return *hooks;
}

std::unique_ptr<ui::StateBase> Settings::createState() const { return std::make_unique<SettingsStateImpl>(); }

// Completes when the sheet is closed. The sheet's own background is transparent and its elevation
// zero, so each view has to draw its own surface and corners. isScrollControlled lets a view be
// taller than the default limit for modal sheets. `builder` receives no context and must capture
// what it needs.
runtime::Future<void> showSettingsSheet(ui::BuildContext& context, std::function<ui::WidgetPtr()> builder, std::string name) {
  co_await ui::showModalBottomSheet(context, {.builder = [builder](ui::BuildContext&) { return builder(); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = std::move(name)}});
}

// Gives code outside this source access to StandInSheet, which is local to the unnamed namespace.
ui::WidgetPtr settingsStandInSheet(std::string name) { return StandInSheet(std::move(name)); }

}  // namespace tessarin
