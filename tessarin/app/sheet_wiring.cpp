/*
 * Plugs concrete sheets, modals and widgets into hook objects that the screens call, so that the
 * screens need not know them. Nearly all the hooks live in process-wide slots, which the install
 * functions create when empty; the Qibla hooks are passed in by their maker. A hook is filled only
 * while it is empty, so an earlier choice wins and a repeated call changes nothing. The three
 * install functions fill different hooks, so they can run in any order.
 */
#include "tessarin/app/sheet_wiring.h"

#include <memory>

#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/hijri_explainer/hijri_calendar_explainer.h"
#include "tessarin/components/notification_modal/notification_modal.h"
#include "tessarin/components/prayer_settings/auto_pilot.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"
#include "tessarin/components/premium_onboarding/premium_setup_banner.h"
#include "tessarin/components/prayer_settings/malaysia_zone_sheet.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/components/settings/live_activity_sheets.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/components/settings/notifications_bottom_sheet.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_orvessa_setup_question_page_v4.h"
#include "tessarin/screens/prayers_screen/prayer_screen_services.h"
#include "tessarin/screens/qibla_screen/qibla_screen.h"
#include "tessarin/widgets/calendar_sheet/calendar_sheet.h"
#include "ui/widgets/provider.h"

namespace tessarin {

void installSettingsSheets() {
  auto& services = PrayerScreenServices::shared();
  // services refers to the shared slot itself, so this assignment publishes the new object to the
  // whole process; through a copy of the pointer the slot would stay empty.
  if (!services) services = std::make_shared<PrayerScreenServices>();
  if (!services->openNoPermissionSheet) services->openNoPermissionSheet = openNoPermissionBottomSheet;
  // Until the preferences are open the answer is no, and the && then keeps the BannerStateManager
  // from being built at all. Afterwards each question builds a new one.
  if (!services->setupBannerDue)
    services->setupBannerDue = [] {
      // Read fresh from the store: the screen asks while it lays out, outside any context.
      return platform::SharedPrefs::isInitialized() && PremiumSetupBannerPolicy::shouldShow(BannerStateManager());
    };
  if (!services->setupBanner)
    services->setupBanner = [](ui::BuildContext&, bool isNight, std::function<void()> recheck) -> ui::WidgetPtr {
      // The recheck callback is moved on into the slot, which becomes its holder; the context is
      // not used.
      return PremiumSetupBannerSlot({.isNight = isNight, .recheck = std::move(recheck)});
    };

  auto& hooks = MainScaffoldHooks::shared();
  if (!hooks) hooks = std::make_shared<MainScaffoldHooks>();
  if (!hooks->waitForReveal) hooks->waitForReveal = PostOnboardingRevealHost::waitForReveal;
  if (!hooks->presentFeatureTourIfDue) hooks->presentFeatureTourIfDue = PremiumPostOnboardingFlow::presentAutomatically;
  if (!hooks->showMalaysiaZoneSuccessorIfDue) hooks->showMalaysiaZoneSuccessorIfDue = MalaysiaZoneSuccessorDialog::showIfDue;
  if (!hooks->openLiveActivitiesOffSheet) hooks->openLiveActivitiesOffSheet = showLiveActivitiesOffSheet;
  if (!hooks->openRamadanLiveActivitySheet) hooks->openRamadanLiveActivitySheet = showRamadanLiveActivityBottomSheet;

  // Used as a plain object, not through a pointer as the other hooks are, so there is nothing to
  // create first.
  auto& tour = PremiumTourSheetHooks::shared();
  if (!tour.openOrvessaSetup)
    tour.openOrvessaSetup = [](ui::BuildContext& context) -> runtime::Future<void> {
      // Awaiting the sheet here drops any result it gives, so the hook's future ends with the
      // sheet and carries nothing. The lambda captures nothing, so the coroutine does not depend
      // on the lambda object living on; context is held by reference and is the caller's to keep
      // valid.
      co_await showOrvessaSetupBottomSheet(context, "premium_onboarding_tour", "premium_tour_orvessa");
    };

  auto& modal = NotificationModalHooks::shared();
  if (!modal) modal = std::make_shared<NotificationModalHooks>();
  if (!modal->openNotificationSettingsSheet) modal->openNotificationSettingsSheet = showNotificationsBottomSheet;
  if (!modal->fajrSmartAlarmBody)
    modal->fajrSmartAlarmBody = [](ui::BuildContext&, const std::string& source) -> ui::WidgetPtr {
      return FajrSmartAlarmBody({.source = source});
    };
  // Builds a new scaffold on each call, with the page passed straight through: 2 gives an
  // initialIndex of 2.
  if (!modal->mainScaffold) modal->mainScaffold = [](int page) -> ui::WidgetPtr { return MainScaffold({.initialIndex = page}); };
}

// Works on the object it is given and not on a shared one, so it must be called for each set of
// Qibla hooks that is to have these sheets. Hooks its maker has already filled are kept.
void addSettingsSheets(QiblaScreenHooks& hooks) {
  if (!hooks.showNoPermissionSheet) hooks.showNoPermissionSheet = openNoPermissionBottomSheet;
  if (!hooks.showAutoPilotSheet) hooks.showAutoPilotSheet = showAutoPilotBottomSheet;
  if (!hooks.showAlwaysOnLocationInfo) hooks.showAlwaysOnLocationInfo = showAlwaysOnLocationInfoModal;
}

void installCalendarSheet() {
  auto& services = PrayerScreenServices::shared();
  if (!services) services = std::make_shared<PrayerScreenServices>();
  // Done before the early return below, so the zone read is filled even when someone else has
  // supplied the calendar sheet.
  if (!services->readCalendarTimeZoneId) services->readCalendarTimeZoneId = readCalendarTimeZoneId;
  if (services->openCalendarSheet) return;
  services->openCalendarSheet = [](ui::BuildContext& context, CalendarSheetRequest request) -> runtime::Future<void> {
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    // With no PrayerTimeManager to be found from this context there is nothing to make events
    // from: no sheet opens, and the caller gets a completed future, the same as after a normal
    // close.
    if (!prayers) return runtime::Future<void>::done();
    // Hands back the sheet's own future, so the caller waits as long as the sheet does. Only the
    // opening time is turned to local time here; the initial, first and last dates go on as
    // requested. The events are asked for once, at this call.
    return showCalendarSheet(context, {.initialDate = request.initial,
                                       .firstDate = request.first,
                                       .lastDate = request.last,
                                       .openedAt = request.opening.toLocal(),
                                       .clock = request.clock,
                                       .timeZoneId = request.timeZoneId,
                                       .onDateSelected = [pick = request.onDaySelected](const core::DateTime& d) {
                                         // pick is the closure's own copy, because request is gone
                                         // once the hook returns while the sheet may still report
                                         // a day. The test allows a request that came without a
                                         // callback.
                                         if (pick) pick(d);
                                       },
                                       .events = calendarEventsFrom(*prayers)});
  };
}

void installHijriExplainer() {
  auto& hooks = MainScaffoldHooks::shared();
  if (!hooks) hooks = std::make_shared<MainScaffoldHooks>();
  // This hook and the due and mark hooks below ask the manager at each call, so the answer is the
  // current one and not that of install time.
  if (!hooks->hijriExplainerShown) hooks->hijriExplainerShown = [] { return HijriCalendarExplainerManager::hasBeenShown(); };
  if (!hooks->hijriExplainerDue) {
    hooks->hijriExplainerDue = [](int prayer, bool hijriDayAhead) {
      return HijriCalendarExplainerManager::shouldShowModal(prayer, hijriDayAhead);
    };
  }
  if (!hooks->openHijriExplainer) hooks->openHijriExplainer = showHijriCalendarExplainerModal;
  if (!hooks->markHijriExplainerShown) hooks->markHijriExplainerShown = [] { return HijriCalendarExplainerManager::markAsShown(); };
  auto& services = PrayerScreenServices::shared();
  if (!services) services = std::make_shared<PrayerScreenServices>();
  // The same modal as in the main tabs, but the prayers screen gets only the opener: the due and
  // already-shown questions are wired to the main-tab hooks alone.
  if (!services->openHijriExplainer) services->openHijriExplainer = showHijriCalendarExplainerModal;
}

}  // namespace tessarin
