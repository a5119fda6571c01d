#include "tessarin/screens/onboarding_kit/onboarding_premium_feature_v9.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_demo_phone_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_fajr_alarm_demo_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_live_activity_demo_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_orvessa_demo_v9.h"
#include "tessarin/screens/onboarding_kit/premium_demos/onboarding_watch_demo_v9.h"
#include "tessarin/screens/onboarding_kit/zandrel_icon_v9.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Feature = OnboardingPremiumFeatureV9;

bool reduceMotionOf(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

double sz(double v) { return onboardingV9Size(v); }

ui::TextStyle poppins(ui::FontWeight weight, double size, double height, ui::Color color) {
  return {.color = color, .fontSize = sz(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}

ui::WidgetPtr gap(double h) { return ui::SizedBox({.height = sz(h)}); }

// Both frames: 24 at the sides, the children over a spacer in the fill-or-scroll body, the
// button below.
ui::WidgetPtr premiumPage(ui::WidgetList children, ui::WidgetPtr button) {
  children.push_back(ui::Spacer());
  children.push_back(gap(16));
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(sz(24), 0),
       .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(children),
                                                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                         std::move(button)},
                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

ui::WidgetPtr headline(const OnboardingPremiumTitleV9& title) {
  const ui::TextStyle base{.color = ui::Colors::white,
                           .fontSize = sz(30),
                           .fontWeight = ui::FontWeight::w500,
                           .letterSpacing = -0.75,
                           .height = 1.2,
                           .fontFamily = kOnboardingV9Font};
  ui::TextStyle lead = base;
  lead.color = ui::Colors::white.withOpacity(0.5);
  auto span = std::make_shared<ui::TextSpan>(
      "", base,
      std::vector<ui::InlineSpanPtr>{std::make_shared<ui::TextSpan>(title.lead + "\n", lead),
                                     std::make_shared<ui::TextSpan>(title.highlight)});
  return ui::Semantics({.header = true, .child = ui::Text::rich(span)});
}

ui::WidgetPtr featureBlock(Feature feature, const AppLocalizations& l10n) {
  return ui::Container(
      {.padding = ui::EdgeInsets::all(sz(17)),
       .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy, .borderRadius = ui::BorderRadius::circular(sz(20))},
       .child = ui::Column(
           {.children = {ui::Row({.children = {ZandrelIconV9({.glyph = onboardingPremiumGlyphV9(feature),
                                                               .size = sz(20),
                                                               .color = OnboardingV9Colors::peach}),
                                               ui::SizedBox({.width = sz(8)}),
                                               ui::Expanded({.child = ui::Text(onboardingPremiumNameV9(feature, l10n),
                                                                               {.style = poppins(ui::FontWeight::w600, 17, 1.4,
                                                                                                 ui::Colors::white)})})}}),
                         gap(4),
                         ui::Text(onboardingPremiumDescriptionV9(feature, l10n),
                                  {.style = poppins(ui::FontWeight::w400, 14, 1.5, OnboardingV9Colors::supportingWhite)})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// An answer tile; border and label move between white and peach over 250 ms.
ui::WidgetPtr askOption(ui::BuildContext& context, std::string label, ZandrelGlyphV9 glyph, bool selected,
                        std::function<void()> onTap) {
  const double target = selected ? 1 : 0;
  const auto duration = core::Duration::milliseconds(reduceMotionOf(context) ? 0 : 250);
  ui::WidgetPtr icon = ZandrelIconV9({.glyph = glyph,
                                      .size = sz(18),
                                      .color = selected ? OnboardingV9Colors::peach : ui::Colors::white,
                                      .active = selected});
  ui::WidgetPtr tile = ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(target, target),
       .duration = duration,
       .builder = [label, icon](ui::BuildContext&, const double& s, const ui::WidgetPtr&) -> ui::WidgetPtr {
         const ui::Color accent = ui::Color::lerp(ui::Colors::white, OnboardingV9Colors::peach, s);
         return ui::Container(
             {.padding = ui::EdgeInsets::symmetric(sz(18), sz(8)),
              .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy,
                                              .border = ui::Border::all(
                                                  ui::Color::lerp(OnboardingV9Colors::midnightNavy, OnboardingV9Colors::peach, s), 2),
                                              .borderRadius = ui::BorderRadius::circular(sz(20))},
              .constraints = ui::BoxConstraints{.minHeight = OnboardingPremiumAskV9::answerMinHeight()},
              .child = ui::Row({.children = {icon, ui::SizedBox({.width = sz(12)}),
                                             ui::Expanded({.child = ui::Text(label, {.style = poppins(ui::FontWeight::w600, 16, 1.3, accent)})})}})});
       }});
  return ui::Semantics({.label = label,
                        .button = true,
                        .selected = selected,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector(
                            {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .excludeFromSemantics = true, .child = tile})});
}

// Plays while the page rests, the answer is not "No" and motion is allowed.
ui::WidgetPtr premiumDemoArea(ui::BuildContext& context, Feature feature, bool active, bool declined) {
  return OnboardingPremiumDemoAreaV9({.feature = feature, .playing = active && !declined && !reduceMotionOf(context), .declined = declined});
}

}  // namespace

ZandrelGlyphV9 onboardingPremiumGlyphV9(Feature feature) {
  switch (feature) {
    case Feature::fajrSmartAlarm: return ZandrelGlyphV9::sunrise;
    case Feature::liveActivity: return ZandrelGlyphV9::liveActivity;
    case Feature::appleWatch: return ZandrelGlyphV9::watch;
    case Feature::orvessa: return ZandrelGlyphV9::lock;
  }
  return ZandrelGlyphV9::watch;
}

std::string onboardingPremiumNameV9(Feature feature, const AppLocalizations& l10n) {
  switch (feature) {
    case Feature::fajrSmartAlarm: return l10n.fajrSmartAlarm();
    case Feature::liveActivity: return l10n.ramadanLiveActivityTitle();
    case Feature::appleWatch: return l10n.settingsAppleWatch();
    case Feature::orvessa: return l10n.orvessaName();
  }
  return {};
}

std::string onboardingPremiumDescriptionV9(Feature feature, const AppLocalizations& l10n) {
  switch (feature) {
    case Feature::fajrSmartAlarm: return l10n.onboardingV9FajrShowcaseBody();
    case Feature::liveActivity: return l10n.onboardingV9LiveActivityShowcaseBody();
    case Feature::appleWatch: return l10n.onboardingV9WatchShowcaseBody();
    case Feature::orvessa: return l10n.onboardingV9OrvessaShowcaseBody();
  }
  return {};
}

OnboardingPremiumTitleV9 onboardingPremiumShowcaseTitleV9(Feature feature, const AppLocalizations& l10n) {
  switch (feature) {
    case Feature::fajrSmartAlarm: return {l10n.onboardingV9FajrShowcaseLead(), l10n.onboardingV9FajrShowcaseHighlight()};
    case Feature::liveActivity:
      return {l10n.onboardingV9LiveActivityShowcaseLead(), l10n.onboardingV9LiveActivityShowcaseHighlight()};
    case Feature::appleWatch: return {l10n.onboardingV9WatchShowcaseLead(), l10n.onboardingV9WatchShowcaseHighlight()};
    case Feature::orvessa: return {l10n.onboardingV9OrvessaShowcaseLead(), l10n.onboardingV9OrvessaShowcaseHighlight()};
  }
  return {};
}

OnboardingPremiumTitleV9 onboardingPremiumAskTitleV9(Feature feature, const AppLocalizations& l10n) {
  switch (feature) {
    case Feature::fajrSmartAlarm: return {l10n.onboardingV9FajrAskLead(), l10n.onboardingV9FajrAskHighlight()};
    case Feature::liveActivity: return {l10n.onboardingV9LiveActivityAskLead(), l10n.onboardingV9LiveActivityAskHighlight()};
    case Feature::appleWatch: return {l10n.onboardingV9WatchAskLead(), l10n.onboardingV9WatchAskHighlight()};
    case Feature::orvessa: return {l10n.onboardingV9OrvessaAskLead(), l10n.onboardingV9OrvessaAskHighlight()};
  }
  return {};
}

std::optional<int> onboardingPremiumAnswerIndexV9(const std::optional<std::string>& stored) {
  const std::string text = stored.value_or("");
  for (int i = 0; i < 2; ++i)
    if (text == kOnboardingPremiumAnswersV9[i]) return i;
  return std::nullopt;
}

ui::WidgetPtr OnboardingPremiumShowcaseV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return premiumPage({gap(29), headline(onboardingPremiumShowcaseTitleV9(args.feature, l10n)), gap(42),
                      premiumDemoArea(context, args.feature, args.active, false), gap(16), ui::Spacer(),
                      featureBlock(args.feature, l10n)},
                     OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = args.onNext}));
}

double OnboardingPremiumAskV9::answerMinHeight() { return std::max(onboardingV9Size(60), 48.0); }

ui::WidgetPtr OnboardingPremiumAskV9::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto select = [f = args.onSelect](int i) {
    return [f, i] {
      if (f) f(i);
    };
  };
  ui::WidgetPtr eyebrow = ui::Row(
      {.children = {ZandrelIconV9({.glyph = onboardingPremiumGlyphV9(args.feature), .size = sz(16), .color = OnboardingV9Colors::peach}),
                    ui::SizedBox({.width = sz(6)}),
                    ui::Expanded({.child = ui::Text(onboardingPremiumNameV9(args.feature, l10n),
                                                    {.style = poppins(ui::FontWeight::w600, 14, 1.5, OnboardingV9Colors::peach),
                                                     .softWrap = false,
                                                     .overflow = ui::TextOverflow::ellipsis,
                                                     .maxLines = 1})})}});
  const bool chosen = args.answer.has_value();
  return premiumPage(
      {gap(13), eyebrow, gap(7), headline(onboardingPremiumAskTitleV9(args.feature, l10n)), gap(20),
       askOption(context, l10n.onboardingYes(), ZandrelGlyphV9::check, args.answer == 0, select(0)), gap(8),
       askOption(context, l10n.onboardingV9PremiumAskNo(), ZandrelGlyphV9::cross, args.answer == 1, select(1)), gap(12),
       premiumDemoArea(context, args.feature, args.active, args.answer == 1)},
      OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = chosen ? args.onNext : nullptr, .enabled = chosen}));
}

ui::WidgetPtr OnboardingPremiumDemoAreaV9::build(ui::BuildContext& context) const {
  const bool playing = args.playing && !reduceMotionOf(context);
  ui::WidgetPtr demo;
  switch (args.feature) {
    case Feature::liveActivity: demo = OnboardingLiveActivityDemoV9(playing); break;
    case Feature::fajrSmartAlarm: demo = OnboardingFajrAlarmDemoV9(playing); break;
    case Feature::orvessa: demo = OnboardingOrvessaDemoV9(playing); break;
    case Feature::appleWatch: demo = OnboardingWatchDemoV9(playing); break;
  }
  return OnboardingDemoStageV9({.child = demo, .greyed = args.declined, .fadeTop = args.feature != Feature::appleWatch});
}

double OnboardingDemoStageV9::height() { return onboardingV9Size(302); }

ui::WidgetPtr OnboardingDemoStageV9::build(ui::BuildContext& context) const {
  const double target = args.greyed ? 1 : 0;
  ui::WidgetPtr child = args.child;
  ui::WidgetPtr greyed = ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(target, target),
       .duration = core::Duration::milliseconds(reduceMotionOf(context) ? 0 : kGreyMs),
       .curve = ui::Curves::easeOut,
       .builder = [](ui::BuildContext&, const double& g, const ui::WidgetPtr& c) -> ui::WidgetPtr {
         if (g <= 0) return c;
         return ui::Opacity({.opacity = opacityAt(g), .child = ui::ColorFiltered({.colorFilter = filterAt(g), .child = c})});
       },
       .child = child});
  ui::WidgetList layers{ui::Positioned::fill(greyed)};
  if (args.fadeTop) {
    layers.push_back(ui::Positioned({.left = 0,
                                     .top = 0,
                                     .right = 0,
                                     .height = sz(96),
                                     .child = ui::IgnorePointer({.child = ui::DecoratedBox(
                                                                     {.decoration = {.gradient = ui::LinearGradient{
                                                                                         .begin = ui::Alignment::topCenter(),
                                                                                         .end = ui::Alignment::bottomCenter(),
                                                                                         .colors = {OnboardingV9Colors::navy, OnboardingV9Colors::navy.withOpacity(0.85), OnboardingV9Colors::navy.withOpacity(0)},
                                                                                         .stops = {0, 0.35, 1}}}})})}));
  }
  ui::MediaQueryData data = ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::of(context) : ui::MediaQueryData{};
  data.textScaler = ui::TextScaler::noScaling();
  return ui::ExcludeSemantics(
      {.child = ui::SizedBox({.width = ui::kInfinity,
                              .height = height(),
                              .child = ui::ClipRect({.child = ui::MediaQuery({.data = data, .child = ui::Stack({.children = std::move(layers)})})})})});
}

}  // namespace tessarin
