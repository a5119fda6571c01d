/*
 * Shows v5 notification pages as phone views, each with named states that stand for what the user
 * has stored so far. addNotificationPage turns the list of states into the usage text and a
 * closure; when run, the closure picks the state, installs an empty in-memory store, lets the
 * state's Setter fill it, and then builds the page. Filling has to come before building so that
 * the page starts from the chosen state. The registrations at the end supply the states, mostly
 * through the small helpers none and text.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_notification_views.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_getting_setup_page_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_notification_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_pick_notification_page_v5.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

namespace {

using Store = platform::SharedPreferences;
using Setter = std::function<void(Store&)>;

struct MotionOptions {
  bool reducedMotion = false;
};

// One view per page: its states by name (the first the default), each filling the view's own
// store before the page is built, on the page navy inside the safe area; `motion` adds
// --reduced-motion.
void addNotificationPage(ui::raster::RenderRegistry& registry, std::string name, std::string description,
         std::vector<std::pair<std::string, Setter>> states, std::function<ui::WidgetPtr()> build,
         core::Duration advance = core::Duration::milliseconds(100), bool motion = false) {
  // Joins the state names with a bar, so "none" and "20" become "none|20". The same string serves
  // the usage, the description and the error message, which keeps the three in step.
  std::string names;
  for (const auto& [n, _] : states) names += (names.empty() ? "" : "|") + n;
  // With two states and motion the finished text reads "--state two|all  --reduced-motion  --rtl
  // --lang CODE". A page with a single state does not mention --state.
  std::string usage = states.size() > 1 ? "      --state " + names : std::string("     ");
  if (motion) usage += "  --reduced-motion";
  usage += "  --rtl  --lang CODE\n";
  // The closure copies what it needs, because it runs after this function has returned and its
  // parameters are gone.
  addPhoneView(
      registry, std::move(name), std::move(description) + (states.size() > 1 ? " (--state " + names + ")" : ""), usage,
      [states, build, names, motion](const std::vector<std::string>& args) {
        // The list must hold at least one state, as front() on an empty vector is undefined.
        std::string state = states.front().first;
        bool reduced = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // The assignment is also the return value, so it sets the flag and reports the option as
          // handled. Without motion the option falls through to the next test and is refused.
          if (motion && o == "--reduced-motion") return reduced = true;
          if (o != "--state") return false;
          state = value();
          return true;
        });
        // Points into the closure's own copy of the states, so it stays valid for the whole run.
        // It remains null when no name matches; if two states shared a name, the later one would
        // win.
        const Setter* fill = nullptr;
        for (const auto& [n, s] : states) {
          if (n == state) fill = &s;
        }
        // Checked before the store is replaced, so a mistyped state leaves the current preferences
        // as they were.
        if (!fill) throw core::ArgumentError("--state wants " + names);
        platform::SharedPrefs::setInstance(Store::inMemory());
        (*fill)(platform::SharedPrefs::instance());
        ui::WidgetPtr page = ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = build()})});
        if (reduced) {
          // Sits inside previewApp, where a MediaQuery is available to copy. Everything below it,
          // the page included, then sees animations as disabled.
          page = ui::Builder([page](ui::BuildContext& context) -> ui::WidgetPtr {
            auto data = ui::MediaQuery::of(context);
            data.disableAnimations = true;
            return ui::MediaQuery({.data = data, .child = page});
          });
        }
        return previewApp(page, previewAppOptions(lang));
      },
      advance);
}

// The state of a user who has stored nothing: the new store is left empty.
void none(Store&) {}

// Makes a Setter that writes one string. Key and value are copied into it, since it runs later and
// may run once per build of the view.
Setter text(std::string key, std::string value) {
  return [key, value](Store& p) { runtime::unawaited(p.setString(key, value), "preview store"); };
}

}  // namespace

void registerOnboardingV4NotificationViews(ui::raster::RenderRegistry& registry) {
  addNotificationPage(registry, "onboarding-v5.reminder", "the v5 heads-up reminder page: nothing stored (no extra reminders), 20 minutes on",
      {{"none", none}, {"20", [](Store& p) {
          // The reminder takes two keys, a switch and its lead time, and the lead time is stored
          // as the text "20 mins" and not as a number.
          runtime::unawaited(p.setBool("prayerReminderOn1", true), "preview store");
          runtime::unawaited(p.setString("minsOption1", "20 mins"), "preview store");
        }}},
      [] { return OnboardingPrayerReminderPageV5([] {}); });
  addNotificationPage(registry, "onboarding-v5.motivation",
      "the v5 before/after page mid-loop: the purpose title (no answer), the Jannah one",
      {{"purpose", none}, {"jannah", text(fullStorageKey(OnboardingQuestionKey::motivationQuestion), "Dreams of Jannah")}},
      [] { return OnboardingMotivationalNotificationsPageV5([] {}); }, core::Duration::milliseconds(2500));
  // The stored value comes from the page's own constant, so a change to that wording there carries
  // over to this state.
  addNotificationPage(registry, "onboarding-v5.pick-notification",
      "the v5 notification wording picker: nothing chosen, \"Randomise\" stored",
      {{"none", none}, {"randomise", text("notif_message", OnboardingPickNotificationPageV5::kRandomise)}},
      [] { return OnboardingPickNotificationPageV5([] {}); });
  // By default past the two rows' run, its title changed (the titles cross-fade for half a
  // second before), and mid-run for every row (--at-ms N for another moment); without Screen
  // Time here, "all" has the eight rows that do not need it.
  addNotificationPage(
      registry, "onboarding-v5.getting-setup",
      "the v5 getting-set-up page at a moment of its run (--at-ms N, default 3500): the two rows of nothing "
      "set up, "
      "every row",
      {{"two", none},
       {"all",
        [](Store& p) {
          // These keys all hold booleans and can share a loop; the watch answer after it is a
          // string under a question's key and needs its own call.
          for (const char* key : {"hasNotificationsPermission", "prayerReminderOn1", "motivationalNotifications",
                                  "fajrSmartAlarmEnabled", "istijabahNotifications"})
            runtime::unawaited(p.setBool(key, true), "preview store");
          runtime::unawaited(p.setString(fullStorageKey(OnboardingQuestionKey::appleWatchQuestion), "Yes"),
                             "preview store");
        }}},
      [] { return OnboardingGettingSetupPageV5({.onNext = [] {}}); }, core::Duration::milliseconds(3500),
      true);
}

}  // namespace tessarin
