/*
 * Puts v4 onboarding feature pages on show as named phone views. Each registration goes through
 * add, which pairs a page builder with the options that view accepts and leaves the actual work to
 * a closure run when the view is asked for. That closure parses the arguments into a
 * FeatureOptions, swaps in an empty in-memory preference store, seeds it if an answer was given,
 * and then builds the page inside onNavy. The order matters, because the page must find the new
 * store and its stored answer in place when it is built.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_feature_views.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_dua_tahajjud_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_feature_previews_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_outcomes_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_phone_usage_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

namespace {

using Flow = OnboardingAnimationOutcomeTracker::Flow;
using Build = std::function<ui::WidgetPtr(Flow)>;

// What a view reads besides the language: --flow, --answer TEXT, --reduced-motion, --inactive, --back.
struct FeatureOptions {
  Flow flow = Flow::v4;
  // Unset and empty differ: without --answer nothing is written and the key stays absent, while an
  // empty argument is stored as an empty string.
  std::optional<std::string> answer;
  bool reducedMotion = false, inactive = false, back = false;
};

// Wraps a page in navy, safe area and preview app. Reduced motion is applied here for every view,
// so page builders need not look at that option themselves.
ui::WidgetPtr onNavy(ui::WidgetPtr page, const PreviewLanguage& lang, bool reducedMotion) {
  if (reducedMotion) {
    // MediaQuery::of needs a context below the app that previewApp creates, so the lookup waits
    // inside a Builder. The data is copied and one field changed, which keeps the size, insets and
    // other settings the app supplied.
    page = ui::Builder([page](ui::BuildContext& context) -> ui::WidgetPtr {
      auto data = ui::MediaQuery::of(context);
      data.disableAnimations = true;
      return ui::MediaQuery({.data = data, .child = page});
    });
  }
  return previewApp(ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = std::move(page)})}),
                    previewAppOptions(lang));
}

// `usage` lists the options the view takes beyond --rtl and --lang.
void add(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage,
         std::function<ui::WidgetPtr(const FeatureOptions&)> build, core::Duration advance = core::Duration::milliseconds(100)) {
  // An empty usage yields just "--rtl  --lang CODE" after the indent, while "--back" yields
  // "--back  --rtl  --lang CODE"; the conditional avoids two stray spaces in the first case.
  addPhoneView(
      registry, std::move(name), std::move(description), "      " + usage + (usage.empty() ? "" : "  ") + "--rtl  --lang CODE\n",
      [build, usage](const std::vector<std::string>& args) {
        // Created inside the closure, so every run of the view starts from the defaults and no
        // option carries over from the run before.
        FeatureOptions o;
        auto lang = readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
          // The usage text doubles as the list of accepted options: a view whose usage is
          // "--answer TEXT" turns down --flow. An option must therefore appear in the usage string
          // as well as in the chain below to have an effect.
          if (usage.find(option) == std::string::npos) return false;
          if (option == "--flow") {
            // value() is called just in the branches whose option takes an argument; the plain
            // flags leave the next argument alone.
            const auto v = value();
            if (v != "v4" && v != "v5") throw core::ArgumentError("--flow wants v4|v5");
            o.flow = v == "v5" ? Flow::v5 : Flow::v4;
          } else if (option == "--answer") {
            o.answer = value();
          } else if (option == "--reduced-motion") {
            o.reducedMotion = true;
          } else if (option == "--inactive") {
            o.inactive = true;
          } else if (option == "--back") {
            o.back = true;
          } else {
            // Reached when the text occurs in the usage but names no option, such as "--a" within
            // "--answer TEXT".
            return false;
          }
          return true;
        });
        // Preferences are shared through one instance, so replacing it keeps values stored by an
        // earlier view out of this one.
        platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
        // The figures in the language's own number format, as the app's language sets it.
        if (!lang.lang.empty()) FormattingLocale::setDefaultLocale(lang.lang);
        // Runs after parsing because the storage key depends on the flow. The builder returns a
        // widget, not a future, so the write is started without being awaited.
        if (o.answer) {
          runtime::unawaited(platform::SharedPrefs::instance().setString(onboarding_v4::phoneUsageKey(o.flow), *o.answer),
                             "preview store");
        }
        return onNavy(build(o), lang, o.reducedMotion);
      },
      advance);
}

}  // namespace

// The callbacks handed to the pages are empty, so pressing Next in a view leads nowhere. The
// closing duration is how far into the view the picture is taken; pages without one use 100 ms.
void registerOnboardingV4FeatureViews(ui::raster::RenderRegistry& registry) {
  add(registry, "onboarding-v4.widget-preview", "the widgets at a glance (v5: the looping widget animation)", "--flow v4|v5",
      [](const FeatureOptions& o) { return OnboardingWidgetPreviewPageV4({.onNext = [] {}, .flow = o.flow}); },
      core::Duration::seconds(1));
  // The option is phrased the opposite way round from the page's field: with no option isActive is
  // true, and --inactive makes it false.
  add(registry, "onboarding-v4.watch-preview",
      "the Apple Watch demo at 1.5 times its speed (--at-ms N a moment of it; --inactive: waiting; v5: its title, no scrolling)",
      "--flow v4|v5  --inactive  --reduced-motion",
      [](const FeatureOptions& o) {
        return OnboardingAppleWatchPreviewPageV4({.onNext = [] {}, .isActive = !o.inactive, .flow = o.flow});
      },
      core::Duration::seconds(1));
  add(registry, "onboarding-v4.tracker-intro", "the tracker's overview cards", "",
      [](const FeatureOptions&) { return OnboardingTrackerIntroPageV4([] {}); });
  add(registry, "onboarding-v4.tracker-streak", "the lock-screen streak, looping", "",
      [](const FeatureOptions&) { return OnboardingTrackerStreakWidgetPageV4({.onNext = [] {}}); }, core::Duration::seconds(1));
  // The builder ignores its options although the usage offers --reduced-motion, since onNavy
  // applies that setting around the page.
  add(registry, "onboarding-v4.la-nudge", "the prayer Live Activity, looping (--reduced-motion: its still)", "--reduced-motion",
      [](const FeatureOptions&) { return OnboardingLaNudgePreviewPageV4([] {}); }, core::Duration::seconds(1));
  // --flow is missing from this usage, so o.flow stays v4, and the page and the key the answer is
  // stored under agree on that flow.
  add(registry, "onboarding-v4.phone-usage", "the phone-usage question (--answer TEXT: stored before it opens)",
      "--answer TEXT",
      [](const FeatureOptions& o) { return OnboardingPhoneUsageQuestionPageV4({.onNext = [] {}, .flow = o.flow}); });
  // The page types its text out over time, hence the eight seconds before the picture instead of
  // the default 100 ms.
  add(registry, "onboarding-v4.phone-usage-hours", "the phone-usage figures typed out (--answer TEXT: the stored answer)",
      "--answer TEXT",
      [](const FeatureOptions& o) { return OnboardingPhoneUsageResultHoursPageV4({.onNext = [] {}, .flow = o.flow}); },
      core::Duration::seconds(8));
  add(registry, "onboarding-v4.phone-usage-break-cycle", "breaking the cycle, typed out", "",
      [](const FeatureOptions&) { return OnboardingPhoneUsageResultBreakCyclePageV4([] {}); }, core::Duration::seconds(8));
  add(registry, "onboarding-v4.habit-outcome",
      "the habit graph played forward from the question (--at-ms N mid-graph; --back: its last frame and the button)", "--back",
      [](const FeatureOptions& o) {
        // --back switches off the graph's playback but leaves the page active, so the two cases
        // differ in playGraph alone.
        return OnboardingPrayerHabitOutcomePageV4({.onNext = [] {}, .isActive = true, .playGraph = !o.back});
      },
      core::Duration::seconds(4));
  add(registry, "onboarding-v4.supporter-intro", "the supporter block's opening", "",
      [](const FeatureOptions&) { return OnboardingSupporterIntroPageV4([] {}); });
  add(registry, "onboarding-v4.dua-section-start", "the power of dua (v5: the accent label and one sentence)", "--flow v4|v5",
      [](const FeatureOptions& o) { return OnboardingDuaSectionStartPageV4({.onNext = [] {}, .flow = o.flow}); });
  add(registry, "onboarding-v4.tahajjud-intro", "the Tahajjud hadith (scrolls on a short screen)", "",
      [](const FeatureOptions&) { return OnboardingTahajjudIntroPageV4([] {}); });
  add(registry, "onboarding-v4.tahajjud-time", "the Tahajjud time picture", "",
      [](const FeatureOptions&) { return OnboardingTahajjudTimePageV4([] {}); });
}

}  // namespace tessarin
