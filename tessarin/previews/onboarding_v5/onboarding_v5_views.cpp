/*
 * Registers two views of the v5 flow: the whole pager opened on a step, and a single page taken
 * from the step registry. Both go through readStepOptions, which installs a new in-memory store,
 * lets --pref fill it and checks the step id before any widget is made. pagerView then builds the
 * coordinator with harmless answers for its outside work, and MoveOnce can ask it for the next
 * page. pageView builds the registry's steps over a context of empty callbacks and draws the one
 * asked for.
 */
#include "tessarin/previews/onboarding_v5/onboarding_v5_views.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

// The pager's view is drawn 400 ms after it opens; a moving one asks for next at 160 ms, so the
// picture falls in the fade-in, 90 ms after the jump.
constexpr auto kPagerAdvance = core::Duration::milliseconds(400);
// Tied to kPagerAdvance: the picture comes 400 - 160 = 240 ms after the request, which is 150 ms
// up to the jump and 90 ms of fade-in. Change one and the other must follow.
constexpr auto kMoveAt = core::Duration::milliseconds(160);

// "K=V" into the view's store: true/false a bool, an integer an int, a decimal a double, else the text.
void storePref(const std::string& entry) {
  // Splits at the first "=", so "a=b=c" stores "b=c" under "a". "a=" is allowed and stores an
  // empty text, while "=x" has no key and is refused.
  const auto eq = entry.find('=');
  if (eq == std::string::npos || eq == 0) throw core::ArgumentError("--pref wants KEY=VALUE");
  const std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
  auto& prefs = platform::SharedPrefs::instance();
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // The whole value must be used up: "30 mins" stops strtod at the space and stays a text. The
  // test for empty is needed because strtod then stops at the start, which is also the end.
  const bool numeric = !value.empty() && end == value.c_str() + value.size();
  if (value == "true" || value == "false") {
    runtime::unawaited(prefs.setBool(key, value == "true"), "view store");
  } else if (numeric && value.find_first_of(".eE") == std::string::npos) {
    runtime::unawaited(prefs.setInt(key, std::stoll(value)), "view store");
  } else if (numeric) {
    runtime::unawaited(prefs.setDouble(key, number), "view store");
  } else {
    runtime::unawaited(prefs.setString(key, value), "view store");
  }
}

// --step ID (a v5 step id), --pref K=V into a fresh store, and the view's one flag.
struct StepOptions {
  // pagerView and pageView unpack this struct by position, so the order step, flag, lang must not
  // change.
  std::string step{};
  bool flag = false;
  PreviewLanguage lang{};
};

void requireStep(const std::string& step);

// `step` is the view's default and `flag` the name of its one switch, "--moving" or
// "--reduced-motion".
StepOptions readStepOptions(const std::vector<std::string>& args, std::string step, const std::string& flag) {
  StepOptions o{.step = std::move(step)};
  // Must come before the options are read, because storePref writes to the shared instance while
  // they are being parsed. Done afterwards, it would throw those values away.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  o.lang = readPreviewOptions(args, [&](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--step") {
      o.step = value();
    } else if (option == flag) {
      o.flag = true;
    } else if (option == "--pref") {
      storePref(value());
    } else {
      // Left to readPreviewOptions, as is the other view's flag.
      return false;
    }
    return true;
  });
  // Checked once after parsing, so the default id is tested too, and with several --step options
  // the last one counts.
  requireStep(o.step);
  return o;
}

// Accepts an id found in either order, with the smart-alarm treatment or without, since each may
// hold steps the other lacks.
void requireStep(const std::string& step) {
  const auto ids = OnboardingV5FlowConfig::stepOrderWithFajrSmartAlarmTreatment();
  const auto& plain = OnboardingV5FlowConfig::defaultStepIds();
  if (std::find(ids.begin(), ids.end(), step) == ids.end() && std::find(plain.begin(), plain.end(), step) == plain.end()) {
    throw core::ArgumentError("--step wants a v5 step id, e.g. madhab");
  }
}

// Asks the pager on screen for next once, after `at`.
class MoveOnce : public ui::StatefulWidget {
 public:
  explicit MoveOnce(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MoveOnceState : public ui::State<MoveOnce> {
 public:
  // initState runs once in a state's life, so a rebuild doesn't ask for a second move.
  void initState() override { runtime::unawaited(moveLater(), "view move"); }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }

 private:
  // A member coroutine, so bound to the state's scope: it stands down once the view is gone.
  runtime::Future<void> moveLater() {
    co_await runtime::delay(kMoveAt);
    // The pager is looked up after the wait, not before, so it is the one on screen at that
    // moment. If there is none, nothing happens.
    if (auto pager = currentOnboardingV5Pager()) pager->navigation.next();
  }
};

// Defined down here because make_unique needs the complete MoveOnceState.
std::unique_ptr<ui::StateBase> MoveOnce::createState() const { return std::make_unique<MoveOnceState>(); }

ui::WidgetPtr pagerView(const std::vector<std::string>& args) {
  const auto [step, moving, lang] = readStepOptions(args, "salaam", "--moving");
  // These three replace what the flow would do outside the picture: the paired check answers true,
  // early notifications give no future to wait for, and completing ends at once.
  OnboardingV5DefinitionOptions definition;
  definition.watchPaired = []() -> runtime::Future<bool> { co_return true; };
  definition.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
  definition.complete = [](OnboardingContextGetter) { return runtime::Future<void>::done(); };
  ui::WidgetPtr pager = OnboardingV5Coordinator({.initialStepId = step, .definition = definition});
  // Wrapped around the pager, so the wait starts when the view is first mounted.
  if (moving) pager = MoveOnce(pager);
  return previewApp(pager, previewAppOptions(lang));
}

ui::WidgetPtr pageView(const std::vector<std::string>& args) {
  const auto [step, reduced, lang] = readStepOptions(args, "quiz_factors", "--reduced-motion");
  OnboardingV5FlowContext context;
  context.continueOrCompleteOnboarding = [](const OnboardingNavigation&) {};
  context.trySchedulePrayerNotificationsEarly = [] { return runtime::Future<void>::done(); };
  // Just the step being drawn counts as current, so its page behaves as the one in view. The id is
  // captured by value because the callback may be called later.
  context.isCurrentStep = [step](const std::string& id) { return id == step; };
  context.lastNavigationDirection = [] { return OnboardingV5NavigationDirection::forward; };
  context.lastTransitionSourceStepId = [] { return std::optional<std::string>(); };
  context.services = previewOnboardingServices();
  auto steps = OnboardingV5StepRegistry::buildSteps(context);
  OnboardingNavigation nav;
  // Buttons do nothing here, and a jump answers false, meaning that no move was made.
  nav.next = nav.back = nav.skip = [] {};
  nav.jumpToStep = nav.animateToStep = [](const std::string&) { return false; };
  // The id has passed requireStep by now, so a mistyped one never gets as far as this lookup.
  ui::WidgetPtr page = steps.at(step).builder(nav);
  if (reduced) {
    // The Builder gives a context below the app, where the media data can be found. The data is
    // copied and one field changed, so size, padding and the rest stay as the frame set them.
    page = ui::Builder([page](ui::BuildContext& c) -> ui::WidgetPtr {
      auto data = ui::MediaQuery::of(c);
      data.disableAnimations = true;
      return ui::MediaQuery({.data = data, .child = page});
    });
  }
  auto answers = std::make_shared<OnboardingProviderV3>("v5", previewOnboardingServices());
  page = ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = page})});
  return previewApp(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, page), previewAppOptions(lang));
}

}  // namespace

// Each usage text names the flag that its view passes to readStepOptions, so the two have to be
// changed together.
void registerOnboardingV5Views(ui::raster::RenderRegistry& registry) {
  addPhoneView(registry, "onboarding-v5",
               "the v5 pager on a step under its bar and back button (--step ID, default salaam; --moving: mid-way "
               "through the masked move to the next page)",
               "      --step madhab|final  (any step id)  --moving  --pref KEY=VALUE  --rtl  --lang CODE\n", pagerView,
               kPagerAdvance);
  addPhoneView(registry, "onboarding-v5-page",
               "a page of the v5 registry by its step id (--step ID, default quiz_factors), current",
               "      --step privacy_upsell|prayer_barriers_question|answered_dua_notification  (any step id)\n"
               "      --reduced-motion  --pref KEY=VALUE  --rtl  --lang CODE\n",
               pageView, core::Duration::milliseconds(600));
}

}  // namespace tessarin
