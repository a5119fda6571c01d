/*
 * Builds one table that gives each known preference name, or family of names, a type and in places
 * a form, a range or a set of allowed words, and answers questions from it. The table is made
 * once, on the first call to all(), from a long literal list followed by one boolean row per
 * feature flag. find() scans that table to turn a stored name into its row, and hasType() then
 * checks a stored value against the row's type. A caller therefore looks up the row first, handles
 * a null result, and only then tests the value. The table does not change once built, so pointers
 * into it stay good for as long as it exists.
 */
#include "tessarin/backend/managers/preference_keys.h"

#include <algorithm>

#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"

namespace tessarin {

namespace {

using T = PreferenceType;
using M = PreferenceKey::Match;
using F = PreferenceKey::Form;

// The table's rows, written short.
struct Row : PreferenceKey {
  // Records the bounds as plain data: nothing is compared here, the two numbers are not swapped
  // when given in the wrong order, and hasType() does not look at them. A row that never calls
  // this keeps the bounds PreferenceKey starts with. For example, range(0, 3) on the "habit,"
  // family sets min to 0 and max to 3 for each name the family covers.
  Row range(int64_t from, int64_t to) && {
    min = from;
    max = to;
    // Inside a member function *this is an lvalue even when the function is marked &&, so without
    // std::move the name and the word list would be copied. The result is returned by value rather
    // than by reference, so a chained call never hands back a reference to a temporary that has
    // already ended.
    return std::move(*this);
  }
  // Like the other chained setters, this is marked && and so binds only to a temporary, such as
  // the result of key() or family(). A named Row would have to be passed through std::move first.
  // It replaces any form set earlier in the chain, so calling it after taking() would leave the
  // words filled in but the form no longer saying that they apply.
  Row in(Form f) && {
    form = f;
    return std::move(*this);
  }
  // Sets the form and the word list together, so a row with words is also marked as one. The form
  // is Form::words whatever was chosen before, which means in() and taking() are alternatives for
  // a row, not steps to combine.
  Row taking(std::vector<std::string_view> texts) && {
    form = Form::words;
    // The vector is moved, but its elements are views that own no characters. The texts behind
    // them must outlive the table, which string literals do. A word built at run time would need
    // storage of its own that lasts as long.
    words = std::move(texts);
    return std::move(*this);
  }
};
// Starts a row with just its name and type. The match, form, bounds and words keep PreferenceKey's
// defaults, so a change to those defaults in the header reaches every row here that does not set
// them itself.
Row key(std::string_view name, PreferenceType type) {
  Row r;
  r.name = name;
  r.type = type;
  return r;
}
// Makes a row that stands for many names sharing a beginning or an end. The part is stored in the
// same name field an exact row uses, and match is what tells find() how to read it. The separator
// belongs to the part: "badge_" covers "badge_x" but not "badgex".
Row family(std::string_view part, PreferenceType type, PreferenceKey::Match match) {
  Row r = key(part, type);
  r.match = match;
  return r;
}

// Assembles the full list by value; all() keeps the result, so this runs once. It calls
// allFeatureFlags() and featureAsString() while that static is still being initialised, so neither
// may lead back to PreferenceKeys::all() or find(): entering the initialisation of a local static
// again from within itself is undefined behaviour.
std::vector<PreferenceKey> table() {
  // Each Row is cut down to its PreferenceKey base as it enters the vector. That loses nothing
  // because Row adds only functions; a data field added to Row would be dropped silently. Exact
  // names come first and families after them, but find() gives exact names priority wherever they
  // stand. A name can appear both ways: "prayerReminderOn" is an exact row and also a prefix, so
  // longer names beginning with it are covered too. When adding a family, check which existing
  // names it would also catch, since any name without an exact row can fall to it.
  std::vector<PreferenceKey> keys = {
      key("activityType", T::integer),
      key("allNotifications", T::boolean),
      key("analyticsDroppedEvents", T::text),
      key("analyticsEventSamplingRates", T::text),
      key("analyticsGlobalSamplingRate", T::text),
      key("analyticsOncePerSessionEvents", T::text),
      key("analytics_identify_properties_cache_v1", T::text).in(F::json),
      key("anon_install_id", T::text),
      key("appleWatchSetupBannerDismissed", T::boolean),
      key("apple_watch_last_sync", T::text).in(F::dateTime),
      key("asrAdhan", T::boolean),
      key("asrAdjustment", T::integer),
      key("asrAlarm", T::boolean),
      key("asrNotifications", T::boolean),
      key("asrReminder", T::boolean),
      key("asrReminderTimeOption", T::integer),
      key("authorizationStatus", T::integer),
      key("autoAdjustmentSet", T::boolean),
      key("autoAngleSet", T::boolean),
      key("autoLatitudeSet", T::boolean),
      key("autoMethodChange", T::boolean),
      key("autoPilot", T::boolean),
      key("automaticLocationUpdateEnabled", T::boolean),
      key("backgroundLocationMode", T::boolean),
      key("cached_weather_data", T::text).in(F::json),
      key("chosenLanguage", T::integer),
      key("cityName", T::text),
      key("countryCode", T::text),
      key("countryName", T::text),
      key("currentAddress", T::text),
      key("currentOnBoardingPage", T::integer),
      key("customAdjustmentsOnCorrectedPreset", T::text),
      key("debugLocationOverride", T::boolean),
      key("debugMenuAuthenticated", T::boolean),
      key("debugMode", T::boolean),
      key("debugShowQiblaDiagnostics", T::boolean),
      key("debugSlowStartupSplash", T::boolean),
      key("debugSplashMinDurationOverrideMs", T::integer).range(0, 10000),
      key("debug_onboarding_version_override_choice", T::text),
      key("deselectedMenstruationPrayers", T::text),
      key("desiredAccuracy", T::integer),
      key("deviation", T::integer),
      key("deviceID", T::text),
      key("dhuhrAdhan", T::boolean),
      key("dhuhrAdjustment", T::integer),
      key("dhuhrAlarm", T::boolean),
      key("dhuhrNotifications", T::boolean),
      key("dhuhrReminder", T::boolean),
      key("dhuhrReminderTimeOption", T::integer),
      key("discoveryCalendarSheetSeen", T::boolean),
      key("dismissedBannerContent", T::text),
      key("dismissedPartnerBanners", T::text).in(F::json),
      key("distanceFilter", T::integer),
      key("earlierAsrTime", T::boolean),
      key("earlierAsrTimeSetBy", T::text).taking({"settings"}),
      key("elasticity", T::boolean),
      key("enableProductionLogging", T::boolean),
      key("enableTrackerDebugging", T::boolean),
      key("environment", T::text).taking({"development", "staging", "production"}),
      key("fajrAdhan", T::boolean),
      key("fajrAdjustment", T::integer),
      key("fajrAlarm", T::boolean),
      key("fajrAngle", T::real),
      key("fajrNotifications", T::boolean),
      key("fajrSmartAlarmDirection", T::text),
      key("fajrSmartAlarmDuration", T::integer),
      key("fajrSmartAlarmEnabled", T::boolean),
      key("fajrSmartAlarmReference", T::text),
      key("fajrSmartAlarmSetupCardDismissed", T::boolean),
      key("fajrSmartAlarmSound", T::text),
      key("fajrSmartAlarmTimestamp", T::integer),
      key("fajrThemeOverrideEnabled", T::boolean),
      key("fcm_pending_desired_country_topic_v2", T::text),
      key("fcm_pending_legacy_topic_unsubscribe_v2", T::boolean),
      key("fcm_pending_unsubscribe_country_topics_v2", T::textList),
      key("fcm_subscribed_country_topic_v2", T::text),
      key("feedbackModalShown", T::boolean),
      key("feedbackPrayerDayStreak", T::integer),
      key("foldable_device_held_out", T::boolean),
      key("gpsLocationEnabled", T::boolean),
      key("haptic_checkpoint_intensity_index", T::integer),
      key("haptic_continuous_pattern_index", T::integer),
      key("haptic_day_completion_checkpoint_style_index", T::integer),
      key("haptic_delay_progress_dialog", T::boolean),
      key("haptic_double_tap_at_end", T::boolean),
      key("haptic_intensity", T::integer),
      key("haptic_prayer_hold_pattern_index", T::integer),
      key("haptic_progress_mode_index", T::integer),
      key("haptic_sharpness_index", T::integer),
      key("haptic_tap_delay_index", T::integer),
      key("hasCompletedOnboardingV3", T::boolean),
      key("hasCompletedOnboardingV4", T::boolean),
      key("hasCompletedOnboardingV5", T::boolean),
      key("hasNotificationsPermission", T::boolean),
      key("has_seen_live_activity_modal", T::boolean),
      key("highLatitudeRule", T::integer),
      key("hijri_explainer_first_open_timestamp", T::integer),
      key("hijri_explainer_shown", T::boolean),
      key("hijri_offset", T::integer).range(-DateTimeManager::kMaxStoredOffset, DateTimeManager::kMaxStoredOffset),
      key("inAppAutomaticLocationPermission", T::boolean),
      key("install_classification_payload", T::text).in(F::json),
      key("install_classification_pending", T::boolean),
      key("install_classification_reported", T::boolean),
      key("install_marker_written", T::boolean),
      key("install_referrer_cached", T::text),
      key("isAnalyticsEnabled", T::boolean),
      key("isBannerDismissed", T::boolean),
      key("isHomeScreenPremiumWidgetSetup", T::boolean),
      key("isLockScreenPremiumWidgetSetup", T::boolean),
      key("isMenstruating", T::boolean),
      key("isStreakWidgetSetup", T::boolean),
      key("isWatchSetupComplete", T::boolean),
      key("ishaAdhan", T::boolean),
      key("ishaAdjustment", T::integer),
      key("ishaAlarm", T::boolean),
      key("ishaAngle", T::real),
      key("ishaNotifications", T::boolean),
      key("ishaReminderOn", T::boolean),
      key("istijabahNotifications", T::boolean),
      key("istijabahOn", T::boolean),
      key("lastAutomaticLocationRefreshMs", T::integer),
      key("lastCelebratedStreakDay", T::text),
      key("lastPrayerTrackedDate", T::text).in(F::dateTime),
      key("last_weather_api_call", T::text).in(F::dateTime),
      key("last_weather_availability_check", T::text).in(F::dateTime),
      key("last_weather_available", T::boolean),
      key("latitude", T::real),
      key("local_shortcuts_list", T::text).in(F::json),
      key("local_shortcuts_list_raw", T::text),
      key("locationFetchScheduleLogs", T::textList).in(F::json),
      key("locationUpdatedDate", T::text),
      key("locationUpdatedTime", T::text),
      key("longitude", T::real),
      key("maghribAdhan", T::boolean),
      key("maghribAdjustment", T::integer),
      key("maghribAlarm", T::boolean),
      key("maghribNotifications", T::boolean),
      key("maghribReminder", T::boolean),
      key("maghribReminderTimeOption", T::integer),
      key("malaysiaAccidentalCustomToAutomaticDone", T::boolean),
      key("malaysiaOfficialTimetableDecision", T::text),
      key("malaysiaZoneSelection", T::text),
      key("malaysiaZoneSuccessorPromptShownAt", T::text).in(F::dateTime),
      key("manualMode", T::boolean),
      key("masjidHomePage", T::text),
      key("masjidLastPageWasNearby", T::boolean),
      key("masjidTimetablesEnabled", T::boolean),
      key("masjid_discovery_bypass_gates", T::boolean),
      key("masjid_discovery_pending_events_v1", T::text).in(F::json),
      key("masjid_discovery_pending_tap_v1", T::text).in(F::json),
      key("masjid_last_source_id_v2", T::text),
      key("masjid_report_outbox_v1", T::text).in(F::json),
      key("masjid_report_receipts_v1", T::text).in(F::json),
      key("masjid_report_reporter_v1", T::text).in(F::json),
      key("masjid_saved_list_v1", T::textList).in(F::json),
      key("masjid_times_reliable_v1", T::text).in(F::json),
      key("menstruationDates", T::text),
      key("menstruation_dates", T::textList).in(F::json),
      key("migration_checkpoint", T::text),
      key("migration_state", T::integer),
      key("migration_time", T::text).in(F::dateTime),
      key("militaryTime", T::boolean),
      key("militaryTimeDebugOverride", T::boolean),
      key("missed_fasting_days", T::textList).in(F::json),
      key("mosqueDiscoveryListDotSeen", T::boolean),
      key("mosqueDiscoveryStackGlowSeen", T::boolean),
      key("motivationalNotifications", T::boolean),
      key("mushafTypefaceDebug", T::text),
      key("newFeatureAnalyticsSeen", T::boolean),
      key("newFeatureBadgesSeen", T::boolean),
      key("newFeatureFastingTallySeen", T::boolean),
      key("nextShareItem", T::integer),
      key("notif_message", T::text),
      key("notificationPriority", T::integer),
      key("notificationScheduleLogs", T::textList),
      key("notification_istijabah_count", T::integer),
      key("notification_keep_awake_count", T::integer),
      key("notification_last_scheduled_at", T::text).in(F::dateTime),
      key("notification_misc_count", T::integer),
      key("notification_prayer_count", T::integer),
      key("notification_reminder_count", T::integer),
      key("notification_white_days_count", T::integer),
      key("notificationsEnabled", T::boolean),
      key("officialLocalitySelection", T::text),
      key("officialTimesEnrollmentAwaitingSince", T::integer),
      key("official_times.manifest", T::text).in(F::json),
      key("official_times.manifest.environment", T::text),
      key("official_times.manifest.fetchedAt", T::integer),
      key("official_times.policy", T::text).in(F::json),
      key("onboardingComplete", T::boolean),
      key("onboardingCompletedAt", T::text).in(F::dateTime),
      key("onboardingV4CustomPagesAlarmAvailable", T::boolean),
      key("onboardingV4HeroFlowDecision", T::text),
      key("onboardingV4HeroFlowExposureTracked", T::boolean),
      key("onboardingV4LaNudgeAvailable", T::boolean),
      key("onboardingV4LaNudgeEnrollmentDecision", T::text),
      key("onboardingV4LaNudgeEnrollmentExposureTracked", T::boolean),
      key("onboardingV4LaNudgeOptIn", T::boolean),
      key("onboardingV4LastStepId", T::text),
      key("onboardingV5ExperimentAssignment", T::text),
      key("onboardingV5LastStepId", T::text),
      key("onboardingV8Decision", T::text),
      key("onboardingV8LastEngine", T::text).taking({"v4", "v8"}),
      key("onboardingV9AddedMosques", T::textList).in(F::json),
      key("onboardingV9Decision", T::text),
      key("onboardingV9LastStepId", T::text),
      key("onboardingV9MosqueRadarAnswer", T::text),
      key("onboardingV9NotificationPermissionAsked", T::boolean),
      key("onboardingV9ReminderType", T::text),
      key("onboardingV9SwipeCoachShown", T::boolean),
      key("onboardingV9TabBarShowLabels", T::boolean),
      key("onboardingV9TabBarTabs", T::textList),
      key("onboardingVersionDecision", T::text).taking({"v3", "v4", "v5"}),
      key("onboarding_v4_athan_permission_status", T::text),
      key("onboarding_v4_athan_preview_play_count", T::integer),
      key("onboarding_v4_athan_upsell", T::text),
      key("onboarding_v4_athan_upsell_prayers", T::textList),
      key("onboarding_v4_madhab", T::text),
      key("onboarding_v4_motivational_notifications", T::text),
      key("onboarding_v4_orvessa_setup", T::text),
      key("onboarding_v4_phone_usage", T::text),
      key("onboarding_v5_madhab", T::text),
      key("onboarding_v5_phone_usage", T::text),
      key("onboarding_v9_date_of_birth", T::text),
      key("orvessaConfiguredSnapshot", T::boolean),
      key("orvessaEnabledBeforeMenstruation", T::boolean),
      key("orvessaSetupCardDismissed", T::boolean),
      key("paramInt", T::integer).range(0, 24),
      key("partnerBanner", T::text),
      key("pending_local_notification_launch_payload_v1", T::text),
      key("pending_notification_deeplink", T::text),
      key("pending_notification_deeplink_queue", T::textList),
      key("pending_notification_external_url", T::text),
      key("pending_notification_external_url_queue", T::textList),
      key("persistMode", T::integer),
      key("post_onboarding_experience_app_launch_count", T::integer),
      key("post_onboarding_whats_new_defer_until_launch", T::integer),
      key("posthogFlagsLastRefreshMs", T::integer),
      key("prayerPageTheme", T::integer).range(0, 2),
      key("prayerReminderOn", T::boolean),
      key("prayerTimeSource", T::text),
      key("prayer_la_nudge_last_schedule_at", T::integer),
      key("prayer_la_nudge_last_schedule_payload", T::text).in(F::json),
      key("prayer_la_nudge_last_token", T::text),
      key("prayer_la_nudge_last_token_at", T::integer),
      key("prayer_la_nudge_last_token_environment", T::text),
      key("prayer_la_nudge_last_token_language", T::text),
      key("prayer_la_nudge_live_activities_off_prompt_shown", T::boolean),
      key("prayer_la_nudge_menstruation_suppressed", T::boolean),
      key("prayer_la_nudge_pending_logs", T::text).in(F::json),
      key("prayer_la_nudge_pending_token_deletion_device_id", T::text),
      key("prayer_la_nudge_supports_input_push_token", T::boolean),
      key("premiumSetupBannerDismissed", T::boolean),
      key("premiumWidgetSetupCardDismissed", T::boolean),
      key("premium_onboarding_cache_notifications_granted", T::boolean),
      key("premium_onboarding_cache_supports_alt_icons", T::boolean),
      key("premium_onboarding_cache_supports_streak_widget", T::boolean),
      key("premium_onboarding_cache_watch_paired", T::boolean),
      key("premium_onboarding_flow_armed", T::boolean),
      key("premium_onboarding_flow_dismissed_at", T::text).in(F::dateTime),
      key("premium_onboarding_flow_last_shown_at", T::text).in(F::dateTime),
      key("premium_onboarding_flow_outcome", T::text),
      key("premium_onboarding_flow_shown_count", T::integer),
      key("preview.view_state", T::text),
      key("push_registry_last_attempt", T::text).in(F::dateTime),
      key("push_registry_last_reported_status", T::text),
      key("push_registry_last_success_at", T::integer),
      key("push_registry_last_success_payload", T::text).in(F::json),
      key("qiblaLocationOverride", T::boolean),
      key("ramadanLiveActivityId", T::text),
      key("ramadan_moon_sighting_debug_force", T::boolean),
      key("rc_app_user_id", T::text),
      key("remoteBanner", T::text).in(F::json),
      key("selectedLanguageCode", T::text),
      key("selectedLanguageCodeMigrated", T::boolean),
      key("selectedMenstruationPrayers", T::text),
      key("session_replay_first_session_complete", T::boolean),
      key("session_replay_is_new_install", T::boolean),
      key("session_replay_launch_count", T::integer),
      key("settingsSetupCarouselDecision", T::text),
      key("shareBannerVisible", T::boolean),
      key("shawwal_fasting_days", T::textList).in(F::json),
      key("shortcutsModalOpened", T::boolean),
      key("shortcutsSetupBannerDismissed", T::boolean),
      key("shortcuts_last_fetched", T::text).in(F::dateTime),
      key("shortcuts_list", T::text).in(F::json),
      key("shouldActivateLiveActivityOnLaunch", T::boolean),
      key("showBothAsrMithl", T::boolean),
      key("showNextDialogDate", T::text).in(F::dateTime),
      key("showWidgetIssueWarningBanner", T::boolean),
      key("shownFastingTrackerInfoModalDate", T::text).in(F::dateTime),
      key("shownIntroducingBadges", T::boolean),
      key("shownMenstruationInfoModalDate", T::text).in(F::dateTime),
      key("shownPrayerTrackerTutorial", T::boolean),
      key("showsBackgroundLocationIndicator", T::boolean),
      key("splashMinDurationMs", T::integer).range(0, 10000),
      key("startOnBoot", T::boolean),
      key("stationaryRadius", T::integer),
      key("stopOnTerminate", T::boolean),
      key("sunriseAdjustment", T::integer),
      key("sunriseNotifications", T::boolean),
      key("supporter_icon_selected", T::boolean),
      key("themeLastIsNight", T::boolean),
      key("themeLastShowFajrTheme", T::boolean),
      key("themeTransitionsEnabled", T::boolean),
      key("timezone", T::text),
      key("tracker_debug_checkpoint_animation_enabled", T::boolean),
      key("tracker_debug_checkpoint_animation_speed_index", T::integer),
      key("tracker_debug_hold_duration_index", T::integer),
      key("tracker_show_in_settings", T::boolean),
      key("tracker_sqlite_validation_attempt_count_v1", T::integer),
      key("tracker_sqlite_validation_error_sources_v1", T::textList),
      key("tracker_sqlite_validation_failure_domains_v1", T::textList),
      key("tracker_sqlite_validation_last_attempt_at_ms_v1", T::integer),
      key("tracker_sqlite_validation_pending_events_v1", T::text).in(F::json),
      key("tracker_sqlite_validation_schema_version_v1", T::integer),
      key("tracker_sqlite_validation_state_v1", T::text),
      key("tracker_sqlite_validation_version_v1", T::integer),
      key("tracker_status_writes_in_flight", T::textList),
      key("trendsWidgetItemId", T::text),
      key("trendsWidgetPage", T::integer),
      key("useSignificantChangesOnly", T::boolean),
      key("verboseQiblaLogging", T::boolean),
      key("vibrateEnabled", T::boolean),
      key("weatherAnimationsEnabled", T::boolean),
      key("weatherOverrideEnabled", T::boolean),
      key("weatherServiceEnabled", T::boolean),
      key("weather_daily_call_count", T::integer),
      key("weather_daily_call_date", T::text),
      key("weather_total_api_calls", T::integer),
      key("whiteDaysNotifications", T::boolean),
      key("white_days_fasting_days", T::textList).in(F::json),
      family("habit,", T::integer, M::prefix).range(0, 3),
      family("-white_fasting_days", T::textList, M::suffix).in(F::json),
      family("feature_flag_override_", T::boolean, M::prefix),
      family("debug_section_", T::boolean, M::prefix),
      family("masjid_days_v1_", T::text, M::prefix).in(F::json),
      family("onboardingExperimentArm_", T::text, M::prefix),
      family("onboardingV9Muted_", T::boolean, M::prefix),
      family("onboarding_question_", T::text, M::prefix),
      family("bannerLastDismissed-", T::text, M::prefix).in(F::dateTime),
      family("bannerOnTap-", T::boolean, M::prefix),
      family("tracker_status_write_in_flight.", T::textList, M::prefix),
      family("badge_", T::boolean, M::prefix),
      family("badge_modal_shown_", T::boolean, M::prefix),
      family("prayerReminderOn", T::boolean, M::prefix),
      family("minsOption", T::text, M::prefix),
      family("official_times.pin.", T::text, M::prefix).in(F::json),
      family("officialTimesDecision.", T::text, M::prefix),
      family("ramadan_moon_sighted_", T::boolean, M::prefix),
      family("ramadan_moon_sighted_date_", T::text, M::prefix),
      family("ramadan_moon_sighting_dismissed_", T::text, M::prefix),
      family("ramadan_moon_sighting_no_answered_", T::text, M::prefix),
      family("ramadan_moon_sighting_banner_dismissed_", T::boolean, M::prefix),
      family("newFeature", T::boolean, M::prefix),
  };
  // The feature flags' mirrors of their remote values.
  for (FeatureFlag flag : allFeatureFlags()) keys.push_back(key(FeatureFlagManager::featureAsString(flag), T::boolean));
  // The flag rows come last, so where a flag has the same name as an exact row in the list above,
  // find() stops at the listed row and the flag's row is never reached. Flags need no edit here
  // when one is added, as long as allFeatureFlags() includes it.
  return keys;
}

}  // namespace

// Returns a reference to the one shared table, with no copy. Since find() hands out pointers to
// elements of this vector, it must stay const and never grow after it is built: a reallocation
// would leave those pointers dangling.
const std::vector<PreferenceKey>& PreferenceKeys::all() {
  // A local static is initialised the first time control reaches it, and C++ makes other threads
  // wait until that is finished. Building it here rather than at namespace scope also avoids
  // depending on the order in which globals of other source files are initialised.
  static const std::vector<PreferenceKey> keys = table();
  return keys;
}

// Finds the row for a full stored name. An exact row wins over any family, and among families the
// longest matching part wins. "ramadan_moon_sighted_date_x" begins with both
// "ramadan_moon_sighted_" (21 characters, boolean) and "ramadan_moon_sighted_date_" (26, text), so
// it gets the text row. Taking the first match instead would give it the boolean type, because the
// shorter part is listed earlier. Comparison is by character, so case matters.
const PreferenceKey* PreferenceKeys::find(std::string_view key) {
  // Holds the best family seen so far, null until one matches. Within this function the name hides
  // the family() helper, just as the parameter hides key().
  const PreferenceKey* family = nullptr;
  // The scan is linear and cannot stop at a family match, because a longer family or an exact row
  // may still follow. A name that has no exact row therefore costs a pass over the whole table.
  for (const auto& k : all()) {
    switch (k.match) {
      case PreferenceKey::Match::exact:
        // Returning at once is what puts exact rows ahead of families, even when a family has
        // already been noted. For "newFeatureBadgesSeen" the exact row is returned and the
        // "newFeature" prefix plays no part. If two exact rows share a name, the earlier one
        // answers.
        if (key == k.name) return &k;
        break;
      case PreferenceKey::Match::prefix:
        // The null test must come first, since family->name is read only once a family exists. A
        // name equal to the bare prefix also matches, with nothing after it: "habit," alone gets
        // the "habit," row unless an exact row claims it.
        if (key.starts_with(k.name) && (!family || k.name.size() > family->name.size())) family = &k;
        break;
      case PreferenceKey::Match::suffix:
        // Prefixes and suffixes compete by length in the same contest.
        // "habit,x-white_fasting_days" matches the prefix "habit," (6 characters) and the suffix
        // "-white_fasting_days" (19), so it is a text list and not an integer. On equal lengths
        // the strict comparison keeps the row listed first: "official_times.pin." is also 19 long,
        // so a name with that beginning and this ending stays with the suffix row, and reordering
        // the two would change its type.
        if (key.ends_with(k.name) && (!family || k.name.size() > family->name.size())) family = &k;
        break;
    }
  }
  // Reached only when no exact row matched. The result is null for a name the table does not know,
  // so a caller must test it before dereferencing it for hasType().
  return family;
}

// Checks only which kind of value is held. The row's range, form and words are not consulted, so
// the integer 99 passes for "prayerPageTheme" despite its range of 0 to 2, and a text that is not
// a date passes for a row in the dateTime form.
bool PreferenceKeys::hasType(const PreferenceKey& key, const platform::PrefValue& value) {
  // There is no default label, which lets a compiler with switch warnings on point out a
  // PreferenceType that has no case here. Each case names one alternative of the value's variant,
  // and std::holds_alternative compiles only if that type occurs in the variant exactly once.
  switch (key.type) {
    case T::boolean: return std::holds_alternative<bool>(value);
    // The match is on the stored alternative and nothing is converted, so an integer key needs an
    // int64_t. A double holding 3.0 is refused even though its value is whole.
    case T::integer: return std::holds_alternative<int64_t>(value);
    // The same strictness applies the other way round: a "latitude" stored as the int64_t 21 is
    // refused, because only a double counts as real.
    case T::real: return std::holds_alternative<double>(value);
    case T::text: return std::holds_alternative<std::string>(value);
    case T::textList: return std::holds_alternative<std::vector<std::string>>(value);
  }
  // Covers a type that matches none of the cases. Such a key refuses every value, so a new
  // PreferenceType needs its own case above before any of its values can pass.
  return false;
}

}  // namespace tessarin
