/*
 * Builds two modal sheets whose buttons start coroutines on their State objects and let them run
 * unawaited. In LiveActivitiesOffSheetState the stop action and in
 * RamadanLiveActivityBottomSheetState both switches set busy_, wait for a service, then pop the
 * route and report a failure last. Since a sheet can be gone before the service answers, those
 * coroutines take a weak lifetime token before suspending and test it before touching the state
 * again. The button helpers at the top turn busy_ into a dimmed control with no tap handler, and
 * the show functions at the end only open the routes.
 */
#include "tessarin/components/settings/live_activity_sheets.h"

#include "platform/permissions.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Sizes written as plain numbers below go through this, so they follow Dimensions' scaling. Values
// passed without it, such as the close button's 36, stay as written.
double liveSheetSize(double v) { return Dimensions::dynamicSizeOf(v); }
constexpr ui::Color kGrey{0xFF828E9C};

// The coroutines here are started unawaited, so no caller is there to catch for them; a stored
// exception is handed to the current loop instead. With no current loop the error is dropped
// without a report.
void passOn(std::exception_ptr error, const char* context) {
  if (auto* loop = runtime::Loop::currentOrNull()) loop->reportError(error, context);
}

// A coral link-style button; dimmed and inert while busy.
ui::WidgetPtr textButton(std::string label, std::function<void()> onTap, bool busy, double busyOpacity) {
  // excludeSemantics hides the subtree from accessibility, so label and tap handler are given
  // twice: to Semantics for assistive technology and to GestureDetector for touch. Both handlers
  // must become null together when busy, or one route would still start the action. The opaque hit
  // test lets the padding around the text take taps too.
  return ui::Semantics({.label = label,
                        .button = true,
                        .enabled = !busy,
                        .onTap = busy ? nullptr : onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector(
                            {.onTap = busy ? nullptr : onTap,
                             .behavior = ui::HitTestBehavior::opaque,
                             .child = ui::Opacity(
                                 {.opacity = busy ? busyOpacity : 1.0,
                                  .child = ui::Padding({.padding = ui::EdgeInsets::all(liveSheetSize(12)),
                                                        .child = ui::Text(label, {.style = ui::TextStyle{
                                                                                      .color = ZandrelColor::coral,
                                                                                      .fontSize = Dimensions::fontSize15(),
                                                                                      .fontWeight = ui::FontWeight::w600},
                                                                                  .textAlign = ui::TextAlign::center})})})})});
}

// Unlike textButton, the subtree keeps its own semantics here and the wrapper adds only the
// enabled state. onTap is moved just when it is used; while busy the button receives null.
ui::WidgetPtr coralButton(std::string label, std::function<void()> onTap, bool busy, double busyOpacity) {
  return ui::Opacity({.opacity = busy ? busyOpacity : 1.0,
                      .child = ui::Semantics({.enabled = !busy,
                                              .child = ZandrelModalButton(std::move(label), busy ? nullptr : std::move(onTap))})});
}

// --- Live Activities off ---

class LiveActivitiesOffSheetState : public ui::State<LiveActivitiesOffSheet> {
 public:
  void initState() override {
    // Recorded in initState and not in build, because setState on busy_ builds the sheet again and
    // would count the same showing twice.
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::liveActivitiesOffPromptShown), "analytics");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& media = ui::MediaQuery::of(context);
    const auto* toolkit = ui::Localizations::of<ui::MaterialLocalizations>(context);
    std::string closeLabel = toolkit ? toolkit->closeButtonTooltip : "Close";
    // Captures only this and asks the state for its context at tap time, so the lambda doesn't
    // hold on to build's context reference. The mounted check covers a tap that arrives once the
    // state has left the tree.
    auto close = [this] {
      if (mounted()) ui::Navigator::maybePop(this->context());
    };
    ui::WidgetPtr closeButton = ui::Align(
        {.alignment = ui::AlignmentDirectional::topEnd(),
         .child = ui::Semantics({.label = closeLabel,
                                 .button = true,
                                 .onTap = close,
                                 .excludeSemantics = true,
                                 .child = ui::GestureDetector(
                                     {.onTap = close,
                                      .behavior = ui::HitTestBehavior::opaque,
                                      .child = ui::Container({.alignment = ui::Alignment::center(),
                                                              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                                              .shape = ui::BoxShape::circle},
                                                              .width = 36.0,
                                                              .height = 36.0,
                                                              .child = ui::Text("✕", {.style = ui::TextStyle{
                                                                                          .color = ui::Colors::white, .fontSize = 16.0}})})})})});
    // The picture is decorative and hidden from accessibility; the title and body texts carry the
    // message. MainAxisSize::min makes the card as tall as its content, where the Ramadan sheet
    // takes a fixed share of the screen. Both actions share busy_, so stopping the reminders also
    // disables the settings button.
    ui::WidgetPtr content = ui::Column(
        {.children = {closeButton,
                      ui::ExcludeSemantics({.child = ImageAssetWidget({.assetName = "feature_comparison_table_icons/tracker.png",
                                                                        .height = liveSheetSize(85)})}),
                      ui::SizedBox({.height = liveSheetSize(16)}),
                      ui::Text(l10n.liveActivityOffTitle(),
                               {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize20(),
                                                       .fontWeight = ui::FontWeight::w600},
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = liveSheetSize(10)}),
                      ui::Text(l10n.liveActivityOffBody(), {.style = ui::TextStyle{.color = kGrey, .fontSize = Dimensions::fontSize14()},
                                                            .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = liveSheetSize(22)}),
                      coralButton(l10n.liveActivityOffOpenSettings(), [this] { runtime::unawaited(openSettings(), "open settings"); },
                                  busy_, 0.6),
                      textButton(l10n.liveActivityOffStopReminders(), [this] { runtime::unawaited(turnOff(), "stop reminders"); },
                                 busy_, 0.5)},
         .mainAxisSize = ui::MainAxisSize::min});
    // The card floats above the screen edge, so the bottom system inset is added to the margin: an
    // inset of 34 with a scaled margin of 12 leaves 46 below the card.
    return ScreenshotScope(
        {.labels = {{"sheet", "live_activities_off"}},
         .active = true,
         .child = ui::Padding(
             {.padding = ui::EdgeInsets::only(liveSheetSize(12), 0, liveSheetSize(12), media.padding.bottom + liveSheetSize(12)),
              .child = ui::Container({.padding = ui::EdgeInsets::all(liveSheetSize(20)),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                                      .borderRadius = ui::BorderRadius::circular(liveSheetSize(20))},
                                      .child = content})})});
  }

 private:
  runtime::Future<void> openSettings() {
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::liveActivitiesOffPromptOpenSettingsTapped), "analytics");
    // The pop comes before the wait, while the state is still known to be alive. Nothing after the
    // co_await uses the state, which is why this coroutine needs no lifetime token.
    if (mounted()) ui::Navigator::maybePop(context());
    (void)co_await platform::Permissions::openAppSettings();
  }

  runtime::Future<void> turnOff() {
    if (busy_) co_return;
    // Must be taken before the first suspension. The coroutine frame holds only a raw this, which
    // does not keep the state alive while applyOptIn runs.
    std::weak_ptr<void> alive = lifetime();
    setState([this] { busy_ = true; });
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::liveActivitiesOffPromptTurnOffTapped), "analytics");
    std::exception_ptr failure;
    try {
      (void)co_await PrayerLaNudgeService::instance().applyOptIn(false, nullptr, PrayerLaNudgeOptInSource::liveActivitiesOffSheet);
    } catch (...) {
      // The exception is kept, not handled on the spot, so that the sheet closes on failure as
      // well as on success and the report follows afterwards.
      failure = std::current_exception();
    }
    // The order of the tests matters: mounted() is a member call and may run only once the token
    // shows that the state still exists. busy_ is left set, so the buttons stay inert while the
    // sheet goes away.
    if (!alive.expired() && mounted()) ui::Navigator::maybePop(context());
    if (failure) passOn(failure, "stop Live Activity reminders");
  }

  bool busy_ = false;
};

// --- the Ramadan Live Activity ---

class RamadanLiveActivityBottomSheetState : public ui::State<RamadanLiveActivityBottomSheet> {
 public:
  RamadanLiveActivityBottomSheetState() : service_(&RamadanLiveActivityService::instance()) {}

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& media = ui::MediaQuery::of(context);
    // Height between the system insets. A screen of 852 with insets of 59 and 34 gives 759, and
    // the sheet below takes 0.83 of it, about 630.
    double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
    ui::WidgetPtr preview = ui::Semantics(
        {.label = l10n.ramadanActivityPreview(),
         .image = true,
         .excludeSemantics = true,
         .child = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(liveSheetSize(16)),
                                 .child = ImageAssetWidget({.assetName = "live_activity.webp", .height = liveSheetSize(259), .width = liveSheetSize(320)})})});
    ui::WidgetPtr content = ui::Column(
        {.children = {preview, ui::SizedBox({.height = liveSheetSize(20)}),
                      ui::Text(l10n.ramadanActivityWidgetTitle(),
                               {.style = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = Dimensions::fontSize12(),
                                                       .fontWeight = ui::FontWeight::w600}}),
                      ui::SizedBox({.height = liveSheetSize(8)}),
                      ui::Text(l10n.liveActivityRamadanBody(),
                               {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize22(),
                                                       .fontWeight = ui::FontWeight::w600},
                                .textAlign = ui::TextAlign::center}),
                      ui::SizedBox({.height = liveSheetSize(24)}),
                      coralButton(l10n.ramadanActivityTurnOn(), [this] { runtime::unawaited(turnOn(), "turn on"); }, busy_, 0.6),
                      textButton(l10n.ramadanActivityTurnOff(), [this] { runtime::unawaited(turnOff(), "turn off"); }, busy_, 0.5)},
         .crossAxisAlignment = ui::CrossAxisAlignment::center});
    // The sheet's height is fixed, so the content scrolls when large text or a small screen makes
    // it taller. The bottom padding is the larger of the margin and the system inset, not their
    // sum: with a scaled margin of 24, an inset of 34 gives 34 and an inset of 0 gives 24.
    return ScreenshotScope(
        {.labels = {{"sheet", "ramadan_live_activity"}},
         .active = true,
         .child = ui::SizedBox(
             {.width = media.size.width,
              .height = safeHeight * 0.83,
              .child = ui::DecoratedBox(
                  {.decoration = {.color = ZandrelColor::sheetNavy,
                                  .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(liveSheetSize(15)), {})},
                   .child = ui::SingleChildScrollView(
                       {.padding = ui::EdgeInsets::only(liveSheetSize(24), liveSheetSize(24), liveSheetSize(24), std::max(liveSheetSize(24), media.padding.bottom)),
                        .child = content})})})});
  }

 private:
  // Last step of a switch that still has its state. busy_ is cleared before the pop, so the
  // buttons work again if the route stays open. The failure is reported even when the state is no
  // longer mounted.
  void finish(const std::weak_ptr<void>& alive, std::exception_ptr failure, const char* what) {
    if (!alive.expired() && mounted()) {
      setState([this] { busy_ = false; });
      ui::Navigator::maybePop(context());
    }
    if (failure) passOn(failure, what);
  }

  runtime::Future<void> turnOn() { return switchTo(true); }
  runtime::Future<void> turnOff() { return switchTo(false); }

  runtime::Future<void> switchTo(bool on) {
    if (busy_) co_return;
    std::weak_ptr<void> alive = lifetime();
    setState([this] { busy_ = true; });
    // The manager is looked up and the service pointer copied to a local before any wait, because
    // both context() and service_ belong to a state that may be destroyed meanwhile.
    auto* manager = ui::maybeRead<PrayerTimeManager>(context());
    auto* service = service_;
    std::exception_ptr failure;
    try {
      // Support is asked about only when turning on, as && stops at a false on. When turning on
      // without support neither branch runs: the launch setting keeps its value and the sheet
      // still closes.
      if (on && co_await service->isSupported()) {
        if (!service->isActive()) (void)co_await service->startLiveActivity(manager);
        // Stores what the service reports after the attempt, not the wish. If the start returns
        // but isActive() is still false, false is saved for the next launch. If the start throws,
        // this line is skipped and the earlier setting stays.
        service->setShouldActivateLiveActivityOnLaunch(service->isActive());
      } else if (!on) {
        // An activity that isn't running needs no ending, but the launch setting is still written,
        // so turning off also clears a wish saved earlier.
        if (service->isActive()) (void)co_await service->endLiveActivity();
        service->setShouldActivateLiveActivityOnLaunch(service->isActive());
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // finish is a member function and reads this, so it can't be called once the state is gone.
    // The error is then reported from here, using only locals.
    if (alive.expired()) {
      if (failure) passOn(failure, "Ramadan Live Activity");
      co_return;
    }
    finish(alive, failure, "Ramadan Live Activity");
  }

  // Not owned: it points to the service's shared instance, taken in the constructor.
  RamadanLiveActivityService* service_;
  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> LiveActivitiesOffSheet::createState() const { return std::make_unique<LiveActivitiesOffSheetState>(); }
std::unique_ptr<ui::StateBase> RamadanLiveActivityBottomSheet::createState() const {
  return std::make_unique<RamadanLiveActivityBottomSheetState>();
}

runtime::Future<void> showLiveActivitiesOffSheet(ui::BuildContext& context) {
  // The route's own background is transparent and without elevation because the sheet paints its
  // own rounded card; otherwise a second surface would show behind the corners.
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(LiveActivitiesOffSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "live_activities_off"}});
}

runtime::Future<void> showRamadanLiveActivityBottomSheet(ui::BuildContext& context) {
  // Same transparent route as above; here the sheet paints a full-width panel with only its top
  // corners rounded.
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(RamadanLiveActivityBottomSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "ramadan_live_activity"}});
}

}  // namespace tessarin
