/*
 * Shows v4 onboarding story pages as phone views, some of them also in their v5 look. addStoryView
 * wraps each page builder in a closure that reads the flow, installs an empty in-memory store,
 * runs the optional prepare step and then builds the page on navy inside the preview app. Prepare
 * runs between the other two because it writes through the shared instance: any earlier and its
 * answer would land in the old store, any later and the page would already be built.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_story_views.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_global_users_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_goals_story_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_salaam_page_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

using Build = std::function<ui::WidgetPtr(OnboardingPageFlow)>;

// Adds the background and safe area but not the app; the closure in addStoryView puts previewApp
// around the result.
ui::WidgetPtr onNavy(ui::WidgetPtr page) {
  return ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = std::move(page)})});
}

// Writes to whichever store is current, so call it after the view's own store has been installed,
// as a prepare function does. The write is started and not awaited.
void store(OnboardingQuestionKey key, const char* value) {
  runtime::unawaited(platform::SharedPrefs::instance().setString(fullStorageKey(key), value), "preview store");
}

// A page in the v4 look, or with `withFlow` also its v5 one (--flow v5); `prepare` fills the
// view's own store for the flow before the page is built.
void addStoryView(ui::raster::RenderRegistry& registry, std::string name, std::string description, bool withFlow, Build build,
         core::Duration advance = core::Duration::milliseconds(100), std::function<void(OnboardingPageFlow)> prepare = {}) {
  // Two complete texts instead of one assembled from parts; --flow is listed just for views that
  // accept it.
  std::string usage = withFlow ? "      --flow v4|v5  --rtl  --lang CODE\n" : "      --rtl  --lang CODE  (the host's --at-ms N)\n";
  addPhoneView(
      registry, std::move(name), std::move(description), std::move(usage),
      [withFlow, build, prepare](const std::vector<std::string>& args) {
        // Views without --flow keep this value, so their builders and prepare functions receive
        // v4.
        auto flow = OnboardingPageFlow::v4;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // Returning false marks the option as not handled, so --flow is refused for a page that
          // has a single look and is not silently ignored.
          if (!withFlow || o != "--flow") return false;
          const std::string v = value();
          // Values other than the two names raise an error, so a typing mistake does not quietly
          // show the v4 page.
          if (v != "v4" && v != "v5") throw core::ArgumentError("--flow wants v4 or v5");
          flow = v == "v5" ? OnboardingPageFlow::v5 : OnboardingPageFlow::v4;
          return true;
        });
        platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
        // Prepare is optional and empty by default; the test is needed because calling an empty
        // std::function throws.
        if (prepare) prepare(flow);
        return previewApp(onNavy(build(flow)), previewAppOptions(lang));
      },
      advance);
}

}  // namespace

// Builders that take an unnamed flow belong to views registered with withFlow false; the others
// pass the flow on to the page. The Next callbacks do nothing, so a view stays on its page.
void registerOnboardingV4StoryViews(ui::raster::RenderRegistry& registry) {
  addStoryView(registry, "onboarding-v4.salaam",
      "the v4 salaam page: the timelapse, the greeting revealed from 88 % of it (default: 4 s, the final state; --at-ms N"
      " picks the moment)",
      false, [](OnboardingPageFlow) { return OnboardingSalaamPageV4({.onNext = [] {}}); }, core::Duration::seconds(4));
  addStoryView(registry, "onboarding-v4.rating", "the v4 reviews page (--flow v5: the newer user count)", true,
      [](OnboardingPageFlow flow) { return OnboardingRatingPageV4({.onNext = [] {}, .flow = flow}); });
  addStoryView(registry, "onboarding-v4.goals-start", "the v4 goals section's opening", false,
      [](OnboardingPageFlow) { return OnboardingGoalsStartPageV4({.onNext = [] {}}); });
  addStoryView(registry, "onboarding-v4.purpose", "the v4 verse on life's purpose, its emphasis in full white", false,
      [](OnboardingPageFlow) { return OnboardingPurposePageV4({.onNext = [] {}}); });
  addStoryView(registry, "onboarding-v4.prayer-verse", "the v4 prayer verse opening the prayer section (--flow v5: with its caption)", true,
      [](OnboardingPageFlow flow) { return OnboardingPrayerVersePageV4({.onNext = [] {}, .flow = flow}); });
  addStoryView(
      registry, "onboarding-v4.testimonials",
      "the v4 testimonials under the brand title (--flow v5: the eyebrow of a user who feels sad when not praying)", true,
      [](OnboardingPageFlow flow) { return OnboardingTestimonialsPageV4({.onNext = [] {}, .flow = flow}); },
      core::Duration::milliseconds(100), [](OnboardingPageFlow flow) {
        // The v5 look depends on an earlier answer, so one is stored for it. With v4 the store
        // stays empty.
        if (flow == OnboardingPageFlow::v5) store(OnboardingQuestionKey::notPrayingFeelingQuestion, "Sad|||Other");
      });
  addStoryView(
      registry, "onboarding-v4.allah-priority",
      "the v4 call to make Allah the first priority (--flow v5: a consistent routine's texts over the animation, at its end)",
      true, [](OnboardingPageFlow flow) { return OnboardingAllahPriorityPageV4({.onNext = [] {}, .flow = flow}); },
      core::Duration::seconds(3), [](OnboardingPageFlow flow) {
        // Stores the routine answer that selects the consistent routine's texts, again for v5
        // alone. The three seconds given above let the animation reach its end before the picture.
        if (flow == OnboardingPageFlow::v5) store(OnboardingQuestionKey::prayerRoutineQuestion, "I pray 5x a day on time, every day");
      });
  // There is no pager around the page here to mark it as the current step, so isActive is set by
  // hand.
  addStoryView(registry, "onboarding-v4.global-users",
      "the v4 global users page as the current step, its counter looping (default: at rest, the first loop's end with every"
      " pin down and the count at its top; --at-ms N picks the moment)",
      false, [](OnboardingPageFlow) { return OnboardingGlobalUsersPageV4({.onNext = [] {}, .isActive = true}); });
}

}  // namespace tessarin
