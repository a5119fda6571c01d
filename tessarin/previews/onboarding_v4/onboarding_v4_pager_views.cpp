/*
 * Shows the v4 onboarding pager on a chosen step, and separately a sample page made of the pieces
 * its pages share. pagerView checks the requested step against the same id list the pager is
 * configured with, then onboardingV4PagerPreview saves that step as the last one reached and
 * builds the coordinator, which resumes from it. For a picture taken mid-slide, the pager is
 * resumed one step earlier and wrapped in MovingPager, which sends it on to the wanted step after
 * a delay. kSettle ties that delay to the moment of the picture.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_pager_views.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_config.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// The picture is taken this long after the view starts; with --moving the pager, resumed on the
// step before, is sent to the step half a slide before that.
constexpr core::Duration kSettle = core::Duration::milliseconds(600);
// A slide of 400 ms, for example, would start at 600 - 200 = 400 ms and be halfway at 600 ms. The
// slide has to stay shorter than 1200 ms, or this delay would drop below zero.
constexpr core::Duration kMoveAt = kSettle - OnboardingV4Coordinator::kPageMove / 2;

// A phone with a paired watch on an alarm-capable install: every step of the v4 table is in it.
std::vector<std::string> previewStepIds() {
  // Used both to check --step and to configure the pager, so an id that passes the check is also
  // in the flow.
  return OnboardingV4FlowConfig::withSupporterAthanBlock(OnboardingV4FlowConfig::defaultStepIds());
}

// The step is taken by value on purpose: the coroutine keeps its own copy while it waits, whereas
// a reference could outlive the caller's string.
runtime::Future<void> moveLater(std::string step) {
  co_await runtime::delay(kMoveAt);
  jumpOnboardingV4PagerTo(step);
}

// A stateful wrapper is used so that the delay starts when the pager is mounted, not while the
// arguments are being read.
class MovingPager : public ui::StatefulWidget {
 public:
  MovingPager(std::string step, ui::WidgetPtr child) : step(std::move(step)), child(std::move(child)) {}
  std::string step;
  ui::WidgetPtr child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MovingPagerState final : public ui::State<MovingPager> {
 public:
  // initState runs once for a state, so a rebuild does not schedule a second jump. The future is
  // not awaited because mounting cannot wait for it.
  void initState() override { runtime::unawaited(moveLater(widget().step), "v4 pager view"); }
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().child; }
};

// Defined down here because make_unique needs the complete MovingPagerState, which in turn is
// declared in terms of MovingPager.
std::unique_ptr<ui::StateBase> MovingPager::createState() const { return std::make_unique<MovingPagerState>(); }

ui::WidgetPtr pagerView(const std::vector<std::string>& args) {
  std::string step = "quiz_factors";
  bool moving = false;
  auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
    if (o == "--step") {
      step = value();
    } else if (o == "--moving") {
      moving = true;
    } else {
      return false;
    }
    return true;
  });
  const auto ids = previewStepIds();
  const auto at = std::find(ids.begin(), ids.end(), step);
  // An unknown id stops here, before any store is replaced or pager built.
  if (at == ids.end()) throw core::ArgumentError("--step wants a v4 step id, e.g. quiz_factors");
  // The slide needs a step to come from, and the first has none; this check also keeps at - 1
  // below within the list.
  if (moving && at == ids.begin()) throw core::ArgumentError("--moving wants a step after the first");
  // With ids a, b, c and step b, the plain view resumes on b, while --moving resumes on a and
  // leaves the jump to b to MovingPager.
  ui::WidgetPtr pager = onboardingV4PagerPreview(moving ? *(at - 1) : step, lang);
  if (moving) pager = MovingPager(step, std::move(pager));
  return pager;
}

// A question page's frame built from the shared pieces: the back button, a list under its top
// fade with the room the footer needs, the footer with the note and the Next button.
ui::WidgetPtr componentsView(const std::vector<std::string>& args) {
  auto lang = readPreviewOptions(args);
  // The localized texts need a context below the app, so the page is put together inside a
  // Builder.
  ui::WidgetPtr page = ui::Builder([](ui::BuildContext& context) -> ui::WidgetPtr {
    const auto& l10n = *AppLocalizations::of(context);
    const std::vector<std::string> answers = {l10n.onboardingMale(), l10n.onboardingFemale()};
    ui::WidgetList cards;
    // Seven cards, with the first answer on even indexes and the second on odd ones, so four of
    // one and three of the other.
    for (int i = 0; i < 7; ++i) {
      cards.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::symmetric(24, 6),
           .child = onboarding_v4::setupCard(ui::Center({.child = ui::Text(i % 2 ? answers[1] : answers[0],
                                                            {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = 17}})}),
                              72)}));
    }
    // The bottom padding is asked of the footer itself, so the last card can scroll clear of it.
    ui::WidgetPtr list = ui::ListView(
        {.padding = ui::EdgeInsets::only(0, 12, 0, OnboardingFloatingFooter::scrollPadding(true)), .children = std::move(cards)});
    ui::WidgetPtr footer = OnboardingFloatingFooter(
        {OnboardingAnonymousNote(),
         ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 24), .child = onboarding_v4::onboardingButton(l10n.onboardingNext(), [] {})})});
    // The 60 high spacer keeps the list below the back button's area. The fade comes after the
    // list in its stack and is pinned to the top edge, so it is painted over the cards.
    ui::WidgetPtr body = OnboardingFillOrScroll(
        {.children = {ui::SizedBox({.height = 60}), ui::Expanded({.child = ui::Stack({.children = {list, ui::Positioned({.left = 0, .top = 0, .right = 0, .child = OnboardingListTopFade()})}})})}});
    // Later children are painted on top: the body first, then the back button, then the footer,
    // under which the list scrolls.
    return ui::ColoredBox(
        {.color = ZandrelColor::deepNavy,
         .child = ui::SafeArea({.child = ui::Stack({.children = {body, OnboardingBackButton({.onPressed = [] {}}), footer},
                                                    .fit = ui::StackFit::expand})})});
  });
  return previewApp(page, previewAppOptions(lang));
}

}  // namespace

// Replaces the shared preference store as a side effect, so a caller that had set up its own must
// not expect it to be in use afterwards.
ui::WidgetPtr onboardingV4PagerPreview(const std::string& resumeStep, const PreviewLanguage& lang) {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  runtime::unawaited(OnboardingV4ProgressStorage::saveLastStepId(previewOnboardingServices(), resumeStep),
                     "v4 pager view");
  OnboardingV4DefinitionOptions o;
  // The hooks given here answer with fixed values, so the flow does not depend on a real watch or
  // on the install. The configuration hook ignores both its arguments and returns the full step
  // list.
  o.watchPaired = []() -> runtime::Future<bool> { co_return true; };
  o.resolveConfiguration = [](bool, std::optional<std::string>) -> runtime::Future<OnboardingV4FlowConfig> {
    co_return OnboardingV4FlowConfig(previewStepIds());
  };
  // An empty optional tells the coordinator that no early notification work was started, so there
  // is no future to wait for.
  o.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
  return previewApp(OnboardingV4Coordinator({.definition = o}), previewAppOptions(lang));
}

void registerOnboardingV4PagerViews(ui::raster::RenderRegistry& registry) {
  // kSettle must be passed here, as kMoveAt is worked out from it; another duration would catch
  // the slide at a different point or miss it.
  addPhoneView(registry, "onboarding-v4-pager",
               "the v4 onboarding pager resumed on a step (--step ID, default quiz_factors; --moving: mid-slide onto it)",
               "      --step madhab|gender_question  (any v4 step id)  --moving  --rtl  --lang CODE\n",
               pagerView, kSettle);
  addPhoneView(registry, "onboarding-v4-components",
               "the v4 pages' shared pieces: back button, list top fade, footer with the anonymity note and Next", "", componentsView,
               core::Duration::milliseconds(100));
}

}  // namespace tessarin
