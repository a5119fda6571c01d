/*
 * Fills the callback slots of the scaffold, the tracker metrics, the menstruation manager and the
 * prayers screen with calls into the moon-sighting and coverage code. The Hijri offset and the
 * widget refresh look the navigator up at each call, so they can be installed before a view
 * exists. The banner's callbacks instead hold the context and the values they were built with, and
 * ask for a redraw when their work is done.
 */
#include "tessarin/app/app_fasting_wiring.h"

#include "tessarin/app/app_wiring.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/menstruation_coverage_sync.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/backend/managers/tracker_metrics_notifier.h"
#include "tessarin/components/moon_sighting/ramadan_moon_sighting_modal.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"

namespace tessarin {

void installFastingScaffoldHooks(MainScaffoldHooks& h) {
  h.hijriOffset = [] {
    // Without a mounted navigator, or a DateTimeManager above it, the answer is 0 instead of a
    // failure.
    if (auto* nav = appNavigator(); nav && nav->mounted()) {
      if (auto* dates = ui::maybeRead<DateTimeManager>(nav->context())) return int(dates->hijriOffset());
    }
    return 0;
  };
  h.moonSightingDue = [](int offset, bool evening) {
    // The check answers at once; it is wrapped in a finished future because the hook is
    // asynchronous.
    return runtime::Future<bool>::value(RamadanMoonSightingService::shouldShowModal(offset, evening));
  };
  h.openMoonSighting = [](ui::BuildContext& c) { return showRamadanMoonSightingModal(c); };
  h.markMoonSightingDismissed = [](int offset, bool evening) {
    return RamadanMoonSightingService::markDismissedToday(offset, evening);
  };
}

void installMenstruationCollaborators() {
  TrackerMetricsNotifier::setCoverageSync([](int slot, core::DateTime now) { return MenstruationCoverageSync::sync(slot, now); });
  // A switch of the mode redraws the widgets from the app's navigator, as the scaffold's own save.
  MenstruationManager::setWidgetRefresh([]() -> runtime::Future<void> {
    // Looked up at the switch, not at installation, so hooks set later are found. With no hook or
    // no view the refresh ends quietly.
    auto hooks = MainScaffoldHooks::shared();
    auto* nav = appNavigator();
    if (!hooks || !hooks->saveWidgets || !nav || !nav->mounted()) co_return;
    co_await hooks->saveWidgets(nav->context());
  });
}

namespace {

// Free coroutines: their arguments live in the frame while the sheet or the write waits.
runtime::Future<void> openMoonSightingFromBanner(ui::BuildContext* context, std::function<void()> redraw) {
  if (!context->mounted()) co_return;
  co_await showRamadanMoonSightingModal(*context, redraw);
  // Runs once the sheet's future completes, whatever the sheet did with its own copy of the
  // callback.
  redraw();
}

runtime::Future<void> closeMoonSightingBanner(int64_t offset, bool evening, std::function<void()> redraw) {
  // The dismissal is awaited first, so a redraw that asks moonBannerDue again comes after it. In
  // the other order the banner could be drawn once more.
  co_await RamadanMoonSightingService::dismissBanner(offset, evening);
  redraw();
}

}  // namespace

void installMoonSightingBanner(PrayerScreenServices& s) {
  s.moonBannerDue = [](int64_t offset, bool evening) { return RamadanMoonSightingService::shouldShowBanner(offset, evening); };
  s.moonBanner = [](ui::BuildContext& context, int64_t offset, bool evening, std::function<void()> redraw) -> ui::WidgetPtr {
    ui::BuildContext* c = &context;
    // The close captures offset and evening by value: it dismisses the banner that was shown, even
    // if the screen's values have changed since.
    auto banner = RamadanMoonSightingBanner(
        {.onTap = [c, redraw] { runtime::unawaited(openMoonSightingFromBanner(c, redraw), "moon-sighting sheet"); },
         .onClose = [offset, evening, redraw] {
           runtime::unawaited(closeMoonSightingBanner(offset, evening, redraw), "moon-sighting banner close");
         }});
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(20), Dimensions::dynamicSizeOf(10)),
                        .child = banner});
  };
}

}  // namespace tessarin
