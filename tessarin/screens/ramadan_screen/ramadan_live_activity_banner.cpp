/*
 * Shows a row with a switch that starts and ends the Ramadan Live Activity, and takes no space
 * while support is not confirmed. RamadanLiveActivityService holds the on or off state; the widget
 * keeps only whether the feature is supported and whether a toggle is running. Support is checked
 * at creation, and the service is synced with the system after the first frame and whenever
 * dependencies change. These coroutines can outlive the widget, so each takes its lifetime before
 * the first await and tests it before touching the state again.
 */
#include "tessarin/screens/ramadan_screen/ramadan_live_activity_banner.h"

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

class RamadanLiveActivityBannerState final : public ui::State<RamadanLiveActivityBanner> {
 public:
  void initState() override {
    runtime::unawaited(checkSupport(), "Live Activity support");
    // The callback runs later and holds a plain this, so it carries the weak pointer along and
    // tests it first; a banner removed before the frame ends is left alone.
    std::weak_ptr<void> alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired() && mounted()) runtime::unawaited(syncWithSystemState(), "Live Activity sync");
    });
  }

  void didChangeDependencies() override { runtime::unawaited(syncWithSystemState(), "Live Activity sync"); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // isSupported_ starts as false, so the row stays hidden until checkSupport has answered yes.
    if (!isSupported_) return ui::SizedBox({.width = 0, .height = 0});
    const auto& l10n = *AppLocalizations::of(context);
    auto& service = RamadanLiveActivityService::instance();
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(14), 0, 0),
         .child = ui::Row(
             {.children = {
                  SVGImage({.assetName = "live_widget_icon.svg",
                            .height = Dimensions::dynamicSizeOf(28),
                            .width = Dimensions::dynamicSizeOf(28)}),
                  ui::SizedBox({.width = Dimensions::dynamicSizeOf(12)}),
                  ui::Expanded({.child = ui::Column(
                                    {.children = {ui::Text(l10n.ramadanLiveActivityTitle(),
                                                           {.style = ZandrelTextStyle::subHeading()}),
                                                  ui::Text(l10n.ramadanLiveActivityBody(),
                                                           {.style = ZandrelTextStyle::labelMediumWithColor(
                                                                ui::Color(0xB3FFFFFF)),
                                                            .overflow = ui::TextOverflow::ellipsis,
                                                            .maxLines = 1})},
                                     .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                  ui::Opacity({.opacity = isBusy_ ? 0.5 : 1.0,
                               .child = ZandrelSwitch({.value = service.isActive(), .onChanged = [this](bool) {
                                                         // The value the switch hands over is ignored:
                                                         // toggleLiveActivity decides the direction from the
                                                         // service's own state.
                                                         runtime::unawaited(toggleLiveActivity(), "Live Activity toggle");
                                                       }})}),
              }})});
  }

 private:
  runtime::Future<void> checkSupport() {
    auto alive = lifetime();
    bool supported = co_await RamadanLiveActivityService::instance().isSupported();
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isSupported_ = supported; });
  }

  // Lets the service compare itself with the system and rebuilds only if the answer differs from
  // what it held before the check. An empty setState is enough, since build reads isActive from
  // the service. Without support the activity counts as inactive and the system is not asked.
  runtime::Future<void> syncWithSystemState() {
    auto alive = lifetime();
    auto& service = RamadanLiveActivityService::instance();
    co_await service.initialize();
    bool wasActive = service.isActive();
    bool supported = co_await service.isSupported();
    bool active = supported ? co_await service.checkSystemActivityState() : false;
    if (alive.expired() || !mounted()) co_return;
    if (wasActive != active) setState();
  }

  runtime::Future<void> toggleLiveActivity() {
    // A tap during a running start or end is dropped, so two toggles from this banner cannot
    // overlap.
    if (!isSupported_ || isBusy_) co_return;
    auto alive = lifetime();
    setState([&] { isBusy_ = true; });
    // What a started or ended activity leaves must not leave the switch dimmed, even when it fails.
    std::exception_ptr failure;
    try {
      auto& service = RamadanLiveActivityService::instance();
      if (!service.isActive()) {
        co_await service.startLiveActivity(widget().args.prayerTimeManager);
      } else {
        co_await service.endLiveActivity();
      }
      // The user may have left during the await, so onToggle is called only while the banner is
      // still there. The tracking and the launch setting below do not depend on the widget and run
      // either way; an exception above skips all three.
      if (!alive.expired() && mounted() && widget().args.onToggle) widget().args.onToggle();
      // Asked again after the call instead of flipping the old value, so what is tracked and
      // remembered is the state the service really ended in.
      bool enabled = service.isActive();
      runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::ramadanLiveActivityToggled,
                                                                   core::Json{{"is_enabled", enabled}}));
      service.setShouldActivateLiveActivityOnLaunch(enabled);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!alive.expired() && mounted()) setState([&] { isBusy_ = false; });
    // Passes the error on to the caller, whose unawaited call carries the "Live Activity toggle"
    // label.
    if (failure) std::rethrow_exception(failure);
  }

  bool isSupported_ = false;
  // True from the start of a toggle to its end; it dims the switch to half opacity and blocks
  // further taps.
  bool isBusy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> RamadanLiveActivityBanner::createState() const {
  return std::make_unique<RamadanLiveActivityBannerState>();
}

}  // namespace tessarin
