/*
 * Fills the render registry with the app's named views by passing one registry to a registration
 * function for each preview area. The registry is all that the calls share, and nothing comes back
 * to the caller. The functions for the settings sheets, the settings screen and the shell hand
 * over closures that make the widgets, so no screen is built while registering. One order matters:
 * addViewChoices works on views that are already in the registry, so a new area needs its include
 * here and its call somewhere above that last step.
 */
#include "tessarin/previews/register_all_views.h"

#include "tessarin/previews/calendar/calendar_views.h"
#include "tessarin/previews/calendar_events/calendar_events_views.h"
#include "tessarin/previews/calendar_picker/calendar_picker_views.h"
#include "tessarin/previews/calendar_sheet/calendar_sheet_views.h"
#include "tessarin/previews/debug_menu/debug_menu_views.h"
#include "tessarin/previews/campaign_overlay/campaign_overlay_views.h"
#include "tessarin/previews/campaigns/campaign_views.h"
#include "tessarin/previews/city_search/city_search_views.h"
#include "tessarin/previews/components/component_views.h"
#include "tessarin/previews/developer_tools/developer_tools_views.h"
#include "tessarin/previews/fajr_smart_alarm/fajr_smart_alarm_views.h"
#include "tessarin/previews/feature_sheets/feature_sheet_views.h"
#include "tessarin/previews/hijri_explainer/hijri_explainer_views.h"
#include "tessarin/previews/log_viewer/log_viewer_views.h"
#include "tessarin/previews/masjid/masjid_report_views.h"
#include "tessarin/previews/masjid/masjid_views.h"
#include "tessarin/previews/onboarding/onboarding_views.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_pager_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_feature_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_story_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_v5_option_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_notification_views.h"
#include "tessarin/previews/onboarding_v4/onboarding_v4_views.h"
#include "tessarin/previews/onboarding_v5/onboarding_v5_views.h"
#include "tessarin/previews/onboarding_v3/onboarding_v3_views.h"
#include "tessarin/previews/onboarding_v9/onboarding_v9_views.h"
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_mosque_views.h"
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_pages_views.h"
#include "tessarin/previews/onboarding_v9_features/onboarding_v9_feature_views.h"
#include "tessarin/previews/onboarding_v9_features/onboarding_v9_setup_sheet_views.h"
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_welcome_views.h"
#include "tessarin/previews/onboarding_v9_profile/onboarding_v9_habit_views.h"
#include "tessarin/previews/onboarding_v9_profile/onboarding_v9_profile_views.h"
#include "tessarin/previews/onboarding_v9_visuals/onboarding_v9_visuals_views.h"
#include "tessarin/previews/post_onboarding/post_onboarding_views.h"
#include "tessarin/previews/orvessa/orvessa_views.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/previews/qibla/qibla_screen_views.h"
#include "tessarin/previews/qibla_diagnostics/qibla_diagnostics_render.h"
#include "tessarin/previews/ramadan/ramadan_screen_views.h"
#include "tessarin/previews/settings/settings_sheet_views.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/previews/support/support_views.h"
#include "tessarin/previews/tracker/habits_screen_views.h"
#include "tessarin/previews/tracker/streak_views.h"
#include "tessarin/previews/tracker/trend_views.h"
#include "tessarin/previews/tracker_info/tracker_info_views.h"
#include "tessarin/previews/tracker_old/habits_old_render.h"
#include "tessarin/previews/view_choices.h"

namespace tessarin {

// A registration function that is not called here still compiles, but its views cannot be drawn by
// name. Nothing is caught between the calls, so an exception from one of them ends the list there
// and the choices at the end are not added either.
void registerAllViews(ui::raster::RenderRegistry& registry) {
  registerCalendarViews(registry);
  registerCalendarEventsViews(registry);
  registerCalendarPickerViews(registry);
  registerCalendarSheetViews(registry);
  registerDebugMenuViews(registry);
  registerCampaignOverlayViews(registry);
  registerCampaignViews(registry);
  registerCitySearchViews(registry);
  registerComponentViews(registry);
  registerDeveloperToolsViews(registry);
  registerFajrSmartAlarmRenderableViews(registry);
  registerHijriExplainerViews(registry);
  registerLogViewerViews(registry);
  registerMasjidReportViews(registry);
  registerMasjidViews(registry);
  registerOnboardingViews(registry);
  registerOnboardingFlowViews(registry);
  // The onboarding_v4 folder has six headers and six calls, from here to the notification views. A
  // folder is therefore not covered by one line: a new header in it needs a call of its own.
  registerOnboardingV4Views(registry);
  registerOnboardingV4PagerViews(registry);
  registerOnboardingV4FeatureViews(registry);
  registerOnboardingV4StoryViews(registry);
  registerOnboardingV5OptionViews(registry);
  registerOnboardingV4NotificationViews(registry);
  // Not a repeat of registerOnboardingV5OptionViews two lines up: the two are separate functions,
  // and both calls are needed.
  registerOnboardingV5Views(registry);
  registerOnboardingV3Views(registry);
  registerOnboardingV9Views(registry);
  registerOnboardingV9PagesViews(registry);
  registerOnboardingV9MosqueViews(registry);
  registerOnboardingV9FeatureViews(registry);
  registerOnboardingV9SetupSheetViews(registry);
  registerOnboardingV9WelcomeViews(registry);
  registerOnboardingV9ProfileViews(registry);
  registerOnboardingV9HabitViews(registry);
  registerOnboardingV9VisualsViews(registry);
  registerPostOnboardingViews(registry);
  registerOrvessaRenderableViews(registry);
  registerPrayerSettingsRenderableViews(registry);
  registerPrayerScreenRenderableViews(registry);
  registerQiblaRenderableViews(registry);
  registerQiblaDiagnosticsViews(registry);
  // Adds the views that its header lists, from "ramadan" to "fasting-tracker-whats-new". The Live
  // Activity sheet named "ramadan-live-activity" is not among them; it comes with the settings
  // sheets in the next call.
  registerRamadanRenderableViews(registry);
  registerSettingsSheetRenderableViews(registry);
  registerFeatureSheetViews(registry);
  // Adds "settings" and six sheets and pages around it, such as "languages" and "themes". The
  // notification sheet belongs to registerSettingsSheetRenderableViews, so look there when
  // changing it.
  registerSettingsScreenViews(registry);
  // The views named "main-scaffold", "components" and "bottom-sheet" come from here. "components"
  // is thus a shell view, not one from registerComponentViews.
  registerShellRenderableViews(registry);
  registerSupportViews(registry);
  registerTrackerRenderableViews(registry);
  registerStreakRenderableViews(registry);
  registerTrackerTrendRenderableViews(registry);
  registerTrackerInfoRenderableViews(registry);
  registerOldTrackerRenderableViews(registry);
  // Last: the choices of the views above.
  addViewChoices(registry);
}

}  // namespace tessarin
