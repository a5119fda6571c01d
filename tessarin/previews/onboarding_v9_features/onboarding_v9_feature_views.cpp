/*
 * Draws the v9 flow's feature pages and the demos inside them, each as a named preview view. One
 * view turns its options into a feature, a page kind and an answer, and sets the resulting page in
 * the flow's stage under the matching step id. The other draws a demo alone on a navy page, either
 * playing or still. The fingertip demo belongs to no feature, so it is composed here from the
 * kit's phone frame and touch widgets. Option names are checked while parsing, so the code that
 * builds the widgets can rely on them.
 */
#include "tessarin/previews/onboarding_v9_features/onboarding_v9_feature_views.h"

#include "core/errors.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_premium_feature_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/components/premium_demos/onboarding_demo_phone_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"

namespace tessarin {

namespace {

using Feature = OnboardingPremiumFeatureV9;

// Maps the command-line name to the feature. The match is exact, and an unknown or empty name
// throws instead of picking a default.
Feature featureOption(const std::string& v) {
  if (v == "watch") return Feature::appleWatch;
  if (v == "live-activity") return Feature::liveActivity;
  if (v == "fajr") return Feature::fajrSmartAlarm;
  if (v == "orvessa") return Feature::orvessa;
  throw core::ArgumentError("--feature wants watch, live-activity, fajr or orvessa");
}

// The step whose page shows the feature's showcase or its question.
onboarding_v9::StepId featureStep(Feature feature, bool ask) {
  using S = onboarding_v9::StepId;
  // There is no default case, so a compiler that warns about unhandled enumerators will point here
  // when a feature is added. The return after the switch covers only values outside the
  // enumerators.
  switch (feature) {
    case Feature::appleWatch: return ask ? S::appleWatchQuestion : S::appleWatchUpsell;
    case Feature::liveActivity: return ask ? S::laNudgeQuestion : S::laNudgeUpsell;
    case Feature::fajrSmartAlarm: return ask ? S::fajrEasierQuestion : S::fajrSmartAlarmDemo;
    case Feature::orvessa: return ask ? S::orvessaSetupQuestion : S::orvessaIntro;
  }
  return S::appleWatchUpsell;
}

// Unlike a padded page, this leaves the child the full width of the safe area, so the demo's stage
// can set its own margins.
ui::WidgetPtr navyPage(ui::WidgetPtr child) {
  return ui::ColoredBox({.color = OnboardingV9Colors::navy, .child = ui::SafeArea({.child = std::move(child)})});
}

// Declared ahead because touchDemo's builder calls it before its definition.
ui::WidgetPtr touchScene(double progress);

// The fingertip's two gestures on a dark phone, once over 1,300 ms from the view's opening: a tap,
// and a swipe of 120 units towards the end.
ui::WidgetPtr touchDemo(bool still) {
  // Still is done by animating from 0 to 0: the same builder runs, but progress never leaves the
  // start. Otherwise it runs once from 0 to 1 and stays at 1.
  return ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(0, still ? 0 : 1),
       .duration = core::Duration::milliseconds(1300),
       .builder = [](ui::BuildContext&, const double& progress, const ui::WidgetPtr&) { return touchScene(progress); }});
}

// Draws the scene for one progress value and keeps no state, so the same progress and constraints
// give the same picture.
ui::WidgetPtr touchScene(double progress) {
  return ui::LayoutBuilder([progress](ui::BuildContext& context, const ui::BoxConstraints& c) -> ui::WidgetPtr {
    // Size of one design unit: the largest at which a 327 by 302 scene fits both ways. In 390 by
    // 302 the ratios are about 1.19 and 1, so u is 1. An unbounded side drops out of the minimum,
    // but one side has to be finite.
    const double u = std::min(c.maxWidth / 327, c.maxHeight / 302);
    const bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
    // Centres the phone across the width; the fingertips are placed relative to this edge so that
    // they move with it.
    const double phoneStart = (c.maxWidth - OnboardingDemoPhoneFrameV9::kWidth * u) / 2;
    // Places a child by its distance from the reading start. Right to left, that distance is
    // measured from the right edge, which is why the width is needed: with maxWidth 327, start 100
    // and width 24, left becomes 203 and the child ends 100 short of the right.
    auto at = [&](double start, double width, double top, ui::WidgetPtr child) {
      return ui::Positioned({.left = rtl ? c.maxWidth - start - width : start, .top = top, .child = std::move(child)});
    };
    // The phone starts 40 units above the stack's top, so clipping is off here to keep that part.
    // Later children paint on top, so the fingertips have to follow the frame. The tap box is 24
    // units wide at 120, the swipe's is 22 at 60.
    return ui::Stack(
        {.children = {at(phoneStart, OnboardingDemoPhoneFrameV9::kWidth * u, -40 * u,
                         OnboardingDemoPhoneFrameV9({.unit = u, .color = ui::Color(0xFF00102A)})),
                      at(phoneStart + 120 * u, 24 * u, 110 * u,
                         OnboardingDemoTouchV9({.unit = u, .progress = progress, .color = ui::Colors::white})),
                      at(phoneStart + 60 * u, 22 * u, 200 * u,
                         OnboardingDemoTouchV9({.unit = u, .progress = progress, .size = 22, .color = ui::Colors::white, .swipe = {120, 0}}))},
         .clipBehavior = ui::Clip::none});
  });
}

}  // namespace

void registerOnboardingV9FeatureViews(ui::raster::RenderRegistry& registry) {
  addPhoneView(registry, "onboarding-feature",
      "a v9 feature's showcase or ask page (--feature watch|live-activity|fajr|orvessa, --page showcase|ask, --answer yes|no), its demo at the host's --at-ms",
      "      --feature watch|live-activity|fajr|orvessa  --page showcase|ask  --answer yes|no  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
        Feature feature = Feature::appleWatch;
        bool ask = false;
        // Empty means that no answer has been picked yet, which differs from both yes and no. Only
        // the ask page uses it; the showcase leaves it unread.
        std::optional<int> answer;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o == "--feature") {
            feature = featureOption(value());
          } else if (o == "--page") {
            const std::string v = value();
            if (v != "showcase" && v != "ask") throw core::ArgumentError("--page wants showcase or ask");
            ask = v == "ask";
          } else if (o == "--answer") {
            const std::string v = value();
            if (v != "yes" && v != "no") throw core::ArgumentError("--answer wants yes or no");
            // The page takes the answer as an index: yes is 0 and no is 1.
            answer = v == "yes" ? 0 : 1;
          } else {
            return false;
          }
          return true;
        });
        // Settled: the demo plays (the host's --at-ms picks its moment) unless the answer is "No".
        ui::WidgetPtr page = ask ? ui::WidgetPtr(OnboardingPremiumAskV9(
                                       {.feature = feature, .active = true, .answer = answer, .onSelect = [](int) {}, .onNext = [] {}}))
                                 : ui::WidgetPtr(OnboardingPremiumShowcaseV9({.feature = feature, .active = true, .onNext = [] {}}));
        // The step id is derived from the same feature and page kind as the page, so the stage
        // around it always matches. An empty language code is passed on as no language at all.
        return previewApp(inV9Stage(featureStep(feature, ask), page), {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang),
                                           .rtl = lang.rtl});
      });

  addPhoneView(registry, "onboarding-demo",
      "a v9 feature demo playing in its stage (the host's --at-ms picks the moment) or its still frame (--still)",
      "      --demo watch|live-activity|fajr|orvessa|touch  --still  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        std::string demo = "live-activity";
        bool still = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o == "--demo") {
            demo = value();
            // This check is what lets the selection further down treat live-activity as the last
            // remaining case. A new demo must be added in both places, or it would be refused here
            // or drawn as the live activity there.
            if (demo != "touch" && demo != "watch" && demo != "live-activity" && demo != "fajr" && demo != "orvessa")
              throw core::ArgumentError("--demo wants watch, live-activity, fajr, orvessa or touch");
          } else if (o == "--still") {
            still = true;
          } else {
            return false;
          }
          return true;
        });
        // The touch demo is wrapped in the stage by hand, while the feature demos come as a whole
        // area that is told which feature to show. Still reaches the first as it is and the second
        // inverted, as playing.
        ui::WidgetPtr stage = demo == "touch"
                                  ? ui::WidgetPtr(OnboardingDemoStageV9({.child = touchDemo(still)}))
                                  : ui::WidgetPtr(OnboardingPremiumDemoAreaV9(
                                        {.feature = demo == "fajr"      ? Feature::fajrSmartAlarm
                                                    : demo == "orvessa" ? Feature::orvessa
                                                    : demo == "watch"   ? Feature::appleWatch
                                                                        : Feature::liveActivity,
                                         .playing = !still}));
        return previewApp(navyPage(ui::Column({.children = {ui::SizedBox({.height = 60}), stage}})),
                          {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
      });
}

}  // namespace tessarin
