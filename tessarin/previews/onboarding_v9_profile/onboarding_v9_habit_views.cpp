/*
 * Registers the gender, outcome, nav-bar, streak, tracker and widget pages as phone views, each
 * with an advance that brings its animation to the moment described. A builder reads its options,
 * clears or fills the preview store where the page depends on it, and builds the page last. The
 * pages share one answer store, made on first use and kept until the program ends. The widget page
 * also gets a prayer-time manager with default settings.
 */
#include "tessarin/previews/onboarding_v9_profile/onboarding_v9_habit_views.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_gender_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_nav_bar_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_streak_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_widget_page_v9.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// The page of `step` in the stage's frame, over an answer store that tracks nothing.
ui::WidgetPtr onStage(onboarding_v9::StepId step, ui::WidgetPtr page) {
  // Being static, the store is created at the first call and then reused, so an answer given in
  // one view is still there in the next one drawn by the same process.
  static const auto answers =
      std::make_shared<OnboardingProviderV3>("v4", previewOnboardingServices(), [](AnalyticsEvent, auto) {});
  // The provider sits inside the stage and around the page, so the page finds the answers while
  // the frame does not.
  return inV9Stage(step, ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, std::move(page)));
}

// Only turns the milliseconds into a duration and passes the rest on, which keeps the calls below
// short.
void addHabitView(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage, int advanceMs,
         std::function<ui::WidgetPtr(const std::vector<std::string>&)> build) {
  addPhoneView(registry, std::move(name), std::move(description), std::move(usage), std::move(build),
               core::Duration::milliseconds(advanceMs));
}

// The app's prayer-time manager with the user's default settings and no place stored: the
// sample day is London's.
std::shared_ptr<PrayerTimeManager> sampleManager() {
  // Flags read as off, and the reload and sync calls complete at once, so the manager acts on
  // nothing outside the preview.
  PrayerTimeManagerDependencies d;
  d.isFeatureEnabled = [](FeatureFlag) { return false; };
  d.encodedFeatureFlags = [] { return std::string("{}"); };
  d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
  d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
  // The settings are left at their defaults, with no coordinates filled in, and that is what makes
  // the widget page fall back on its sample day.
  return std::make_shared<PrayerTimeManager>(PrayerTimeManagerSettings{}, d);
}

}  // namespace

void registerOnboardingV9HabitViews(ui::raster::RenderRegistry& registry) {
  addHabitView(registry, "onboarding-v9.gender", "the v9 gender page, nothing chosen or a card chosen (--chosen sister|brother)",
      "      --chosen sister|brother  --rtl  --lang CODE\n", 1600, [](const std::vector<std::string>& args) {
        // Without --chosen this stays unset and nothing is stored, which is how the page appears
        // with no card chosen.
        std::optional<std::string> chosen;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--chosen") return false;
          const std::string v = value();
          // The option uses the words on the cards, but the store holds the answer's own text:
          // --chosen sister stores "Female".
          if (v == "sister") chosen = "Female";
          else if (v == "brother") chosen = "Male";
          else throw core::ArgumentError("--chosen wants sister or brother");
          return true;
        });
        // A fresh store comes first, so a choice from an earlier drawing cannot show up when
        // --chosen is absent.
        auto& prefs = freshPreviewStore();
        if (chosen) runtime::unawaited(prefs.setString("onboarding_question_gender", *chosen), "view");
        return previewApp(onStage(onboarding_v9::StepId::genderQuestion, OnboardingGenderPageV9([] {}, true)), previewAppOptions(lang));
      });
  addHabitView(registry, "onboarding-v9.habit-outcome", "the v9 prayer-habit outcome page, its graph played to the end",
      "      --rtl  --lang CODE  (the host's --at-ms N)\n", 3200, [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        return previewApp(onStage(onboarding_v9::StepId::prayerHabitOutcome, OnboardingPrayerHabitOutcomePageV9([] {}, true, true)), previewAppOptions(lang));
      });
  addHabitView(registry, "onboarding-v9.nav-bar", "the v9 nav-bar demo on the initial choice (Prayer, Qibla, Tracker, Settings)",
      "      --rtl  --lang CODE\n", 800, [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        // Emptied so that the demo starts from the initial choice and not from tabs stored by
        // another view.
        freshPreviewStore();
        return previewApp(onStage(onboarding_v9::StepId::navBar, OnboardingNavBarPageV9([] {}, true)), previewAppOptions(lang));
      });
  addHabitView(registry, "onboarding-v9.streak", "the v9 streak demo at its end state (the host's --at-ms N picks a moment of the motes' flight)",
      "      --rtl  --lang CODE  (the host's --at-ms N)\n", 6500, [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        return previewApp(onStage(onboarding_v9::StepId::streak, OnboardingStreakPageV9([] {}, true)), previewAppOptions(lang));
      });
  addHabitView(registry, "onboarding-v9.tracker",
      "the v9 tracker demo on the demo window (Asr): --female adds the period switch, --logged P,… logs prayers "
      "(fajr, dhuhr, asr, maghrib, isha), --period turns the switch on",
      "      --female  --period  --logged asr|fajr,dhuhr,asr,maghrib,isha (or any list)  --rtl  --lang CODE\n", 1800, [](const std::vector<std::string>& args) {
        bool female = false, period = false;
        std::vector<std::string> logged;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // The assignment yields true, so one statement both sets the flag and reports the option
          // as handled.
          if (o == "--female") return female = true;
          // The period switch exists only on the female version of the page, so --period turns
          // that on as well and need not be joined by --female.
          if (o == "--period") return female = period = true;
          if (o != "--logged") return false;
          std::string list = value();
          // Splits the list at its commas. For "asr,isha" the first pass takes "asr" and moves to
          // 4, the second takes "isha" and moves to 9, past the size of 8, and the loop ends. The
          // test is <= so that a trailing comma or an empty list yields an empty name, which is
          // then refused rather than ignored.
          for (size_t at = 0; at <= list.size();) {
            // When no comma is left, find returns npos; the minimum turns that into the end of the
            // list, and adding 1 below cannot wrap round to 0.
            const size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            static const std::vector<std::string> known{"fajr", "dhuhr", "asr", "maghrib", "isha"};
            if (std::find(known.begin(), known.end(), name) == known.end())
              throw core::ArgumentError("--logged wants prayers among fajr, dhuhr, asr, maghrib, isha");
            // Names are added in the order given and repeats are kept, and a second --logged adds
            // to the first.
            logged.push_back(name);
            at = comma + 1;
          }
          return true;
        });
        freshPreviewStore();
        // Called on every drawing, also with an empty list and false, so a view without options
        // states its marks instead of leaving those of an earlier one.
        onboarding_v9::setTrackerPreviewMarks(logged, period);
        return previewApp(onStage(onboarding_v9::StepId::tracker, OnboardingTrackerPageV9([] {}, true, female)), previewAppOptions(lang));
      });
  addHabitView(registry, "onboarding-v9.widget", "the v9 widget demo: London's sample day in the widget mock at the render time",
      "      --rtl  --lang CODE  (the host's --at TIME, --at-ms N)\n", 1000, [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        freshPreviewStore();
        // The day is reset before the page is built, so that it is worked out for this view's
        // manager and render time.
        OnboardingPrayerDayV9::resetForTesting();
        // The manager is provided outside the stage and the answers inside it, so the page, being
        // below both, can read either.
        return previewApp(ui::ChangeNotifierProvider<PrayerTimeManager>::value(sampleManager(), onStage(onboarding_v9::StepId::widget, OnboardingWidgetPageV9([] {}, true))),
                          previewAppOptions(lang));
      });
}

}  // namespace tessarin
