/*
 * Runs one five-second animation that reveals a title and then a staggered list of set-up items,
 * while a separate delay moves the flow on. Both start when the state is created and neither waits
 * for the other. The title and the list each read their own eased slice of the one controller, and
 * each row turns the shared list value into its own progress through itemProgress. Taps play no
 * part, so onNext is reached only through the delay.
 */
#include "tessarin/screens/onboarding_v3/pages/onboarding_getting_setup.h"

#include <algorithm>
#include <memory>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {


double gettingSetupScaled(double v) { return Dimensions::dynamicSizeOf(v); }
bool gettingSetupOnTablet() { return Device::get().isLargeScreen; }

// Maps a row's index to its text. Index 4 is served by the default branch, so raising kItems
// without adding a case would repeat the last text instead of failing.
std::string feature(const AppLocalizations& l10n, int i) {
  switch (i) {
    case 0: return l10n.onboardingCustomNotifications();
    case 1: return l10n.onboardingPrayerReminders();
    case 2: return l10n.onboardingFajrShortcuts();
    case 3: return l10n.onboardingPrayerTracker();
    default: return l10n.onboardingIstijabaNotification();
  }
}

class GettingSetupState final : public ui::State<OnboardingGettingSetup> {
 public:
  void initState() override {
    controller_ = ui::AnimationController::create(vsync(), {.duration = OnboardingGettingSetup::kAnimation});
    title_ = ui::CurvedAnimation::create(controller_, std::make_shared<ui::Interval>(0.0, 0.2, ui::Curves::easeOut));
    // Over the 5 s controller the title runs from 0 to 1 s and the list from 0.5 s to 5 s, so the
    // first row starts rising before the title is fully in. The page moves on at 4.5 s, when the
    // list value is still just short of 1 and the last row is almost, but not exactly, in its
    // place.
    list_ = ui::CurvedAnimation::create(controller_, std::make_shared<ui::Interval>(0.1, 1.0, ui::Curves::easeOut));
    // Nothing waits for the animation to end; the delay below decides when the page is left.
    runtime::unawaited(controller_->forward(0.0), "getting set up");
    // The delay runs on when the page goes; the state's scope drops its move once the page is gone.
    scope().onComplete(runtime::delay(OnboardingGettingSetup::kMoveOn), [this](const runtime::Future<void>&) {
      if (!mounted()) return;
      if (widget().args.onNext) widget().args.onNext();
    });
  }
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto title = ui::AnimatedBuilder(
        {.listenable = ui::Listenable(title_),
         .builder = [this, text = l10n.onboardingSetupTitle()](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           // The text is captured by value when the page is built, so a frame reads only the
           // animation value. The clamp holds the opacity within 0 to 1.
           return ui::Opacity({.opacity = std::clamp(title_->value(), 0.0, 1.0),
                               .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                               .fontSize = gettingSetupOnTablet() ? 38.0 : Dimensions::fontSize32(),
                                                                               .fontWeight = ui::FontWeight::w600,
                                                                               .height = 1.2},
                                                        .textAlign = ui::TextAlign::start})});
         }});
    ui::WidgetList items;
    for (int i = 0; i < OnboardingGettingSetup::kItems; ++i) items.push_back(item(feature(l10n, i), i));
    ui::WidgetList children{title, ui::SizedBox({.height = gettingSetupScaled(60)})};
    for (auto& it : items) children.push_back(std::move(it));
    // The coordinator gives the navy ground and the safe area.
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(gettingSetupScaled(24), gettingSetupScaled(40)),
                        .child = ui::Column({.children = std::move(children),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Builds one row and wraps it in its entrance. The 22-point disc leaves 4 scaled points around
  // the 14-point check mark on each side.
  ui::WidgetPtr item(std::string text, int i) {
    const double disc = gettingSetupScaled(22);
    ui::WidgetPtr row = ui::Row(
        {.children = {ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::peach, .shape = ui::BoxShape::circle},
                                     .width = disc,
                                     .height = disc,
                                     .child = ui::Center({.child = ui::Image("assets/onboarding/check.webp",
                                                                             {.width = gettingSetupScaled(14), .height = gettingSetupScaled(14),
                                                                              .color = ZandrelColor::navy, .excludeFromSemantics = true})})}),
                      ui::SizedBox({.width = gettingSetupScaled(16)}),
                      ui::Expanded({.child = ui::Text(std::move(text), {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                                                .fontSize = gettingSetupOnTablet() ? 22.0 : Dimensions::fontSize20(),
                                                                                                .fontWeight = ui::FontWeight::w600}})})}});
    row = ui::Padding({.padding = ui::EdgeInsets::symmetric(gettingSetupScaled(2), gettingSetupScaled(12)), .child = row});
    // The finished row is passed as the builder's child, so each tick rebuilds only the offset and
    // the opacity around it, not the row. Semantics stay included at opacity 0, which lets a
    // screen reader find rows that have not appeared yet.
    return ui::AnimatedBuilder({.listenable = ui::Listenable(list_),
                                .builder = [this, i](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                  const double t = OnboardingGettingSetup::itemProgress(list_->value(), i);
                                  return ui::Transform::translate({0, (1 - t) * 30},
                                                                  ui::Opacity({.opacity = t, .alwaysIncludeSemantics = true,
                                                                               .child = child}));
                                },
                                .child = row});
  }

  std::shared_ptr<ui::AnimationController> controller_;
  ui::AnimationPtr<double> title_, list_;
};

}  // namespace

double OnboardingGettingSetup::itemProgress(double listValue, int index, int count) {
  // Rows start 0.15 apart, and the stretch factor lets the last one reach 1 exactly when the list
  // value does. With five rows the factor is 1.6: row 0 is done at 0.625, and row 4 starts at
  // 0.375 and ends at 1. At 0.5, row 2 gives 0.8 − 0.3 = 0.5, so it is half opaque and 15 below
  // its place.
  return std::clamp(listValue * ((count - 1) * 0.15 + 1) - index * 0.15, 0.0, 1.0);
}

std::unique_ptr<ui::StateBase> OnboardingGettingSetup::createState() const { return std::make_unique<GettingSetupState>(); }

}  // namespace tessarin
