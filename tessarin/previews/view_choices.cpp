/*
 * Tells the render registry which options, and which values of them, each named view offers. One
 * table maps view names to lists of choices; a few helpers build the lists that several rows
 * share, and a loop at the end hands each row to the registry. The table describes options and
 * does not parse them: the views read their own arguments, so a value has to be changed in both
 * places. The views must be registered before the table is applied, since a name the registry
 * doesn't know ends the program.
 */
#include "tessarin/previews/view_choices.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "ui/raster/render_registry.h"

namespace tessarin {

namespace {

using Choices = std::vector<ui::raster::ViewChoice>;
using ui::raster::ViewChoice;

// These two short names keep the table's rows readable. A flag is an option that stands alone,
// with no value after it.
ViewChoice flag(const char* option) { return ViewChoice::flag(option); }
// Both ends count: 1 to 6 for "--badge" offers six badges, and 0 to 8 for "--pins" offers nine
// settings, no pins among them.
ViewChoice range(const char* option, int first, int last) { return ViewChoice::range(option, first, last); }

// The choices several views share: the prayer settings' places, the Qibla tab's states, the
// prayers tab's looks and the notification sheet's switches.
Choices prayerSettings() {
  // An entry in braces is an option followed by the values it takes; a flag() entry stands beside
  // it in the same list. Rows as different as "madhab", "prayer-times" and "no-permission" call
  // this helper, so a place added here is offered for all of them and each of those views has to
  // accept it.
  return {{"--place", {"makkah", "london", "kuala-lumpur", "istanbul", "diyanet-north"}}, flag("--auto"), flag("--jakim")};
}
Choices qibla() {
  // The states resemble the dotted view names in the table but are a separate list. "compass" is a
  // state with no row of its own, while "qibla.facing" is a view with no state of that name.
  // Adding one does not add the other.
  return {{"--state", {"compass", "near-makkah", "update-prompt", "banner", "debug-strip", "manual-location"}}, flag("--autopilot")};
}
Choices prayers() {
  // These are the looks shared by "prayers" and its dotted variants. The onboarding prayer screen
  // has a longer weather list of its own in the table, so a weather added here does not appear
  // there.
  return {{"--weather", {"rain", "partlyCloudy"}}, flag("--animated-clouds"), {"--from", {"day", "night", "fajr"}}};
}
// Three separate switches rather than one option with three values, so they can be offered in
// combination, such as "--system-off" with "--alarms". The sunrise sheet gets the same three as
// the five prayers.
Choices notificationModal() { return {flag("--system-off"), flag("--in-app-off"), flag("--alarms")}; }
// Base is taken by value, so the extra choice goes into this list alone. For "prayers" it turns
// the three shared choices into four by adding "--mosque", while "prayers.dnd" and the other
// variants stay at three.
Choices with(Choices base, ViewChoice more) {
  base.push_back(std::move(more));
  return base;
}

}  // namespace

// Call this once all the views named below are registered; called earlier, it stops the program at
// the first name still unknown. Renaming or removing a view means changing its row here as well.
// The opposite case raises no error: a registered view without a row, such as "tracker.cards", is
// simply not touched by this function. Options common to many views, such as --lang and --rtl, are
// not listed in any row.
void addViewChoices(ui::raster::RenderRegistry& registry) {
  // In each row the outer braces hold the list of choices, the next ones a single choice and the
  // innermost its values. Values are plain strings and a comma does not split them:
  // "fajr,dhuhr,asr,maghrib,isha" is one value of "--logged". A list stands in for range() where
  // numbers have holes, as with "--mosques", which offers 0, 1 and 3 but not 2. Keep rows in step
  // with the code that reads the options: "tracker-info" lists pages 1 to 4 and its parser rejects
  // a 5, and "tracker.analytics" lists the two page names its parser knows.
  const std::pair<const char*, Choices> table[] = {
      {"activity-centre", {{"--tab", {"prayers", "friends", "fasting"}}}},
      {"always-location-info", prayerSettings()},
      {"auto-pilot", prayerSettings()},
      {"background-location", {{"--tab", {"data", "logs", "toggles"}}}},
      {"badge-unlock", {range("--badge", 1, 6)}},
      {"calculation-method", prayerSettings()},
      {"calendar-month", {{"--system", {"gregorian", "hijri"}}}},
      {"calendar-sheet", {{"--tab", {"gregorian", "hijri", "events"}}, {"--zoom", {"days", "months", "years"}}}},
      {"custom-adjustments", prayerSettings()},
      {"custom-angles", prayerSettings()},
      {"data-credits", {{"--flags", {"all", "none"}}}},
      {"duah-detail", {range("--index", 1, 9)}},
      {"event-cards", {flag("--muted")}},
      {"fajr-smart-alarm", {{"--state", {"unset", "scheduled", "denied", "unsupported"}}}},
      {"fasting-tracker-info", {range("--page", 1, 4)}},
      {"feature-tour", {{"--page", {"welcome", "apple_watch", "orvessa", "smart_alarm", "widgets", "streaks", "reminders", "app_icon", "weather_themes"}}, flag("--set-up")}},
      {"high-latitude", prayerSettings()},
      {"languages", {{"--flags", {"all", "none"}}}},
      {"live-activities-off", {flag("--debug")}},
      {"madhab", prayerSettings()},
      {"main-scaffold", {{"--rail", {"left", "right"}}, flag("--no-compass"), flag("--ramadan"), flag("--dnd")}},
      {"malaysia-zone", prayerSettings()},
      {"malaysia-zone-successor", prayerSettings()},
      {"menstruation-info", {range("--page", 1, 4)}},
      {"mock-notification", {{"--layout", {"card", "banner"}}}},
      {"mock-notification-face", {{"--layout", {"card", "banner"}}}},
      {"moon-sighting", {{"--state", {"question", "no", "yes"}}}},
      {"mosque-actions", {range("--held", 1, 5), flag("--narrow"), flag("--reports-off")}},
      {"mosque-map", {range("--pins", 0, 8), flag("--night")}},
      {"mosque-report", {{"--page", {"grid", "router", "time", "access", "status", "place", "facilities", "note", "thanks"}}, {"--target", {"asr", "jumuah:1"}}, {"--mode", {"two", "unsure"}}, flag("--receipt"), flag("--answers")}},
      {"nearby-mosque", {{"--state", {"intro", "searching", "found", "failed"}}, {"--failure", {"no-location", "none-nearby", "lookup-failed"}}}},
      {"no-permission", prayerSettings()},
      {"notification-modal.asr", notificationModal()},
      {"notification-modal.dhuhr", notificationModal()},
      {"notification-modal.fajr", notificationModal()},
      {"notification-modal.isha", notificationModal()},
      {"notification-modal.maghrib", notificationModal()},
      {"notification-modal.sunrise", notificationModal()},
      {"notifications", {flag("--debug")}},
      {"onboarding-demo", {{"--demo", {"watch", "live-activity", "fajr", "orvessa", "touch"}}, flag("--still")}},
      {"onboarding-feature", {{"--feature", {"watch", "live-activity", "fajr", "orvessa"}}, {"--page", {"showcase", "ask"}}, {"--answer", {"yes", "no"}}}},
      {"onboarding-loading", {flag("--v9")}},
      {"onboarding-prayer-screen", {{"--weather", {"clear", "partlyCloudy", "cloudy", "rain", "thunderstorms", "snow"}}, flag("--reveal"), flag("--12h")}},
      {"onboarding-system-alert", {{"--style", {"classic", "glass26", "glass27"}}, flag("--stacked"), range("--buttons", 1, 3)}},
      {"onboarding-v1", {range("--page", 0, 5)}},
      {"onboarding-v2", {range("--page", 0, 5)}},
      {"onboarding-v2.madhab", {{"--state", {"earlier", "later"}}}},
      {"onboarding-v3", {{"--step", {"salaam", "quiz_factors", "gender_question", "answered_dua_notification", "getting_setup"}}, flag("--watch")}},
      {"onboarding-v3.feature", {flag("--animated")}},
      {"onboarding-v3.final", {flag("--unlocated"), flag("--foldable")}},
      {"onboarding-v3.location", {{"--state", {"coordinates", "default", "found"}}}},
      {"onboarding-v3.madhab", {{"--state", {"earlier", "later"}}}},
      {"onboarding-v3.notifications", {{"--state", {"ask", "granted"}}}},
      {"onboarding-v3.pick-notification", {{"--state", {"chosen", "none"}}}},
      {"onboarding-v3.pick-reminder", {{"--state", {"chosen", "none"}}}},
      {"onboarding-v4-pager", {{"--step", {"madhab", "gender_question"}}, flag("--moving")}},
      {"onboarding-v4.allah-priority", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v4.athan-picker", {{"--state", {"fresh", "saved"}}}},
      {"onboarding-v4.athan-upsell", {{"--state", {"stopped", "playing", "failed"}}}},
      {"onboarding-v4.choice", {{"--question", {"gender", "age", "where-heard"}}, flag("--chosen")}},
      {"onboarding-v4.dua-section-start", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v4.fajr-alarm-sheet", {{"--flow", {"v4", "v9"}}, {"--step", {"permission", "setup"}}, flag("--busy")}},
      {"onboarding-v4.fajr-benefits", {{"--state", {"scale", "globe"}}}},
      {"onboarding-v4.fajr-demo", {{"--state", {"story", "waiting"}}}},
      {"onboarding-v4.fajr-easier", {{"--state", {"ask", "yes"}}}},
      {"onboarding-v4.feelings", {flag("--chosen")}},
      {"onboarding-v4.habit-outcome", {flag("--back")}},
      {"onboarding-v4.la-nudge", {flag("--reduced-motion")}},
      {"onboarding-v4.location", {{"--state", {"ask", "default", "coordinates"}}}},
      {"onboarding-v4.madhab", {{"--state", {"earlier", "later"}}}},
      {"onboarding-v4.motivation-question", {{"--state", {"unanswered", "yes"}}}},
      {"onboarding-v4.notifications", {{"--state", {"ask", "allowed"}}}},
      {"onboarding-v4.orvessa-app-picker", {{"--state", {"picker", "launched"}}}},
      {"onboarding-v4.orvessa-question", {{"--state", {"ask", "yes"}}}},
      {"onboarding-v4.orvessa-setup", {{"--step", {"permission", "app-selection"}}, flag("--busy")}},
      {"onboarding-v4.prayer-verse", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v4.quiz-factors", {flag("--chosen")}},
      {"onboarding-v4.rating", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v4.reminder", {{"--state", {"15", "30", "none"}}}},
      {"onboarding-v4.single", {{"--step", {"motivation_question", "answered_dua_notification", "tracker_menstruation_mode"}}, flag("--chosen")}},
      {"onboarding-v4.testimonials", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v4.watch-preview", {{"--flow", {"v4", "v5"}}, flag("--inactive"), flag("--reduced-motion")}},
      {"onboarding-v4.widget-preview", {{"--flow", {"v4", "v5"}}}},
      {"onboarding-v5", {{"--step", {"madhab", "final"}}, flag("--moving")}},
      {"onboarding-v5-page", {{"--step", {"privacy_upsell", "prayer_barriers_question", "answered_dua_notification"}}, flag("--reduced-motion")}},
      {"onboarding-v5.getting-setup", {{"--state", {"two", "all"}}, flag("--reduced-motion")}},
      {"onboarding-v5.location", {{"--state", {"ask", "default", "granted"}}}},
      {"onboarding-v5.motivation", {{"--state", {"purpose", "jannah"}}}},
      {"onboarding-v5.pick-notification", {{"--state", {"none", "randomise"}}}},
      {"onboarding-v5.reminder", {{"--state", {"none", "20"}}}},
      {"onboarding-v9.final", {flag("--unlocated")}},
      {"onboarding-v9.full-athan-setup", {{"--step", {"prayers", "permission"}}, flag("--playing"), flag("--busy")}},
      {"onboarding-v9.gender", {{"--chosen", {"sister", "brother"}}}},
      {"onboarding-v9.location", {{"--state", {"find", "found", "off"}}}},
      {"onboarding-v9.madhab", {{"--state", {"earlier", "later"}}}},
      {"onboarding-v9.mosque-radar-question", {{"--answer", {"yes", "no"}}}},
      {"onboarding-v9.mosque-radar-try", {flag("--opened")}},
      {"onboarding-v9.more-than", {range("--item", 0, 17)}},
      {"onboarding-v9.mosque-times", {{"--theme", {"night", "fajr", "day"}}}},
      {"onboarding-v9.notification-permission", {{"--state", {"ask", "granted", "refused"}}}},
      {"onboarding-v9.orvessa-app-picker-demo", {flag("--launched")}},
      {"onboarding-v9.orvessa-setup", {{"--step", {"permission", "app-selection"}}, flag("--busy")}},
      {"onboarding-v9.reminder-type", {{"--state", {"banner", "full-athan", "notification", "partial-athan"}}}},
      {"onboarding-v9.reveal", {{"--mosques", {"0", "1", "3"}}}},
      {"onboarding-v9.routine-reply", {{"--routine", {"onTime", "late", "mostDays", "occasionally", "starting"}}}},
      {"onboarding-v9.tracker", {flag("--female"), flag("--period"), {"--logged", {"asr", "fajr,dhuhr,asr,maghrib,isha"}}}},
      {"onboarding-v9.why-zandrel", {range("--slide", 2, 3)}},
      {"orvessa", {{"--state", {"unauthorized", "off", "on", "paused"}}}},
      {"other-settings", {{"--flags", {"all", "none"}}}},
      {"period-picker", {{"--system", {"gregorian", "hijri"}}, {"--zoom", {"months", "years"}}}},
      {"post-onboarding-splash", {flag("--night")}},
      {"prayer-sources", {flag("--search"), flag("--empty")}},
      {"prayer-times", prayerSettings()},
      {"prayers", with(prayers(), {"--mosque", {"lon-al-furqan", "lon-tawhid-brixton"}})},
      {"prayers.both-asr", prayers()},
      {"prayers.dnd", prayers()},
      {"prayers.expanded", prayers()},
      {"prayers.manual-location", prayers()},
      {"prayers.tomorrow", prayers()},
      {"premium-setup-banner", {flag("--night")}},
      {"privacy-centre", {{"--flags", {"all", "none"}}}},
      {"qibla", qibla()},
      {"qibla.banner", qibla()},
      {"qibla.debug-strip", qibla()},
      {"qibla.facing", qibla()},
      {"qibla.manual-location", qibla()},
      {"qibla.near-makkah", qibla()},
      {"qibla.update-prompt", qibla()},
      {"radar", {{"--phase", {"startup", "searching", "found", "done", "still"}}, flag("--navy")}},
      {"ramadan-live-activity", {flag("--debug")}},
      {"settings", {flag("--manual-mode"), {"--flags", {"all", "none"}}, flag("--scroll-end")}},
      {"sources-credits", {{"--flags", {"all", "none"}}}},
      {"testflight-data-tools", {flag("--production")}},
      {"themes", {{"--flags", {"all", "none"}}}},
      {"tracker-info", {range("--page", 1, 4)}},
      {"tracker-tutorial", {range("--page", 1, 5)}},
      {"tracker.analytics", {{"--page", {"prayers", "fasting"}}}},
      {"welcome-new-country", {flag("--autopilot")}},
  };
  // Each row is looked up by its own name, so the order of the rows has no effect on the result
  // and a new one can go anywhere. Dotted names are complete names too: the row for "qibla" does
  // nothing for "qibla.banner", which is why both are listed.
  for (const auto& [name, choices] : table) {
    // Choices for a view no longer registered are a table gone stale: said at once.
    if (!registry.setChoices(name, choices)) {
      // The name is printed before the program stops, because abort() itself gives no hint of
      // which row was at fault. It goes to stderr, which is not fully buffered, so the message is
      // not left behind in a buffer that abort() need not flush.
      std::fprintf(stderr, "the choices name a view that is not registered: %s\n", name);
      // Ends the program at the first unknown name, without running destructors and without trying
      // the rows after it. If two names are stale, the second is reported on the next run, once
      // the first has been put right.
      std::abort();
    }
  }
}

}  // namespace tessarin
