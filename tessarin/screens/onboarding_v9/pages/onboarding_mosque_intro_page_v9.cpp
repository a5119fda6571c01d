/*
 * Lays out the art, texts and two buttons in one column and drives them with two controllers: an
 * entrance for the texts that plays once and a repeating one for the art. Dependency changes and
 * widget updates both lead to startIfLanded, which first brings the art in line with the settled
 * flag and the reduced-motion setting, then starts the entrance if it has neither begun nor
 * finished. The art cannot run before its length is known, from the cache or from the view's load
 * callback, so both sources lead to syncArt. The buttons only call the callbacks in args.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_intro_page_v9.h"

#include <memory>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double sz(double v) { return onboardingV9Size(v); }

// "Later": the v9 button's stadium, outlined in white, its label white.
ui::WidgetPtr laterButton(const std::string& label, std::function<void()> onTap) {
  // The bottom inset is added here because this button is the lowest thing in the column. The
  // outer semantics node carries the label and hides the inner text, so a screen reader meets one
  // button; its tap calls onTap directly, without the haptic.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, OnboardingButtonV9::bottomInset()),
       .child = ui::Semantics(
           {.label = label, .button = true, .enabled = true, .onTap = onTap, .excludeSemantics = true,
            .child = ui::GestureDetector(
                {.onTap = [onTap] {
                   // The haptic plays even when there is no callback. The test is needed because
                   // Args::later is empty by default, and calling an empty std::function throws.
                   ui::HapticFeedback::mediumImpact();
                   if (onTap) onTap();
                 },
                 .behavior = ui::HitTestBehavior::opaque,
                 .child = ui::Container(
                     {.alignment = ui::Alignment::center(),
                      .decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Colors::white.withOpacity(0.35), 1.5),
                                                      .borderRadius = ui::BorderRadius::circular(999)},
                      .height = OnboardingButtonV9::height(),
                      .child = ui::Text(label, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                       .fontSize = sz(17),
                                                                       .fontWeight = ui::FontWeight::w600,
                                                                       .fontFamily = kOnboardingV9Font},
                                                .maxLines = 1})}),
                 .key = ui::Key("onboarding_mosque_intro_later")})})});
}

// The "New" pill.
ui::WidgetPtr newTag(const std::string& text) {
  // The radius is far more than half the pill's height, so the ends are fully round at any text
  // size.
  return ui::Container({.padding = ui::EdgeInsets::symmetric(sz(12), sz(5)),
                        .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::peach.withOpacity(0.16),
                                                        .borderRadius = ui::BorderRadius::circular(999)},
                        .child = ui::Text(text, {.style = ui::TextStyle{.color = OnboardingV9Colors::peach,
                                                                        .fontSize = sz(12),
                                                                        .fontWeight = ui::FontWeight::w600,
                                                                        .fontFamily = kOnboardingV9Font}})});
}

class IntroState final : public ui::State<OnboardingMosqueIntroPageV9> {
 public:
  void initState() override {
    // The length must cover the latest text: the pill starts at 300 ms, the headline at 550, its
    // emphasis and the body at 1400, which leaves 700 of the 2100 ms for those last two.
    entrance_ = ui::AnimationController::create(vsync(), {.duration = OnboardingMosqueIntroPageV9::kEntrance});
    // Created without a duration on purpose: a missing duration is how syncArt knows that the art
    // has not loaded yet.
    art_ = ui::AnimationController::create(vsync(), {.debugLabel = "mosque intro art"});
    // A cache hit lets the loop start with the first syncArt; on a miss, onLoaded supplies the
    // length later.
    if (auto anim = ui::raster::VectorAnimationCache::get(OnboardingMosqueIntroPageV9::kArtAsset)) art_->duration = anim->duration();
  }
  // Runs again when the media query changes, so a switch of the reduced-motion setting during the
  // page is picked up here.
  void didChangeDependencies() override { startIfLanded(); }
  void didUpdateWidget(const OnboardingMosqueIntroPageV9&) override { startIfLanded(); }
  void dispose() override {
    entrance_->dispose();
    art_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    double width = ui::MediaQuery::sizeOf(context).width;
    // The art keeps a 393 by 292 shape. At width 393 it is laid out 292 high inside a window of
    // 292 * 0.74 = 216; of the 76 cut away, the -0.2 alignment takes about 30 from the top and 46
    // from the bottom.
    double artHeight = width * 292 / 393;
    // The art is the part that gives way: where the texts leave it less than its window's height
    // (a long headline), the whole window is drawn smaller rather than the texts scrolled away.
    ui::WidgetPtr art = ui::ExcludeSemantics(
        {.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = ui::ClipRect({.child = ui::SizedBox(
                                    {.width = width,
                                     .height = artHeight * 0.74,
                                     .child = ui::OverflowBox(
                                         {.alignment = ui::Alignment(0, -0.2),
                                          .minHeight = artHeight,
                                          .maxHeight = artHeight,
                                          .child = ui::raster::VectorAnimationView(
                                              {.asset = OnboardingMosqueIntroPageV9::kArtAsset,
                                               .progress = art_,
                                               .width = width,
                                               .height = artHeight,
                                               .fit = ui::BoxFit::fill,
                                               .onLoaded = [this](core::Duration d) {
                                                 // The first known length wins. syncArt must follow,
                                                 // because its earlier calls returned for want of a
                                                 // duration and nothing else would start the loop.
                                                 if (art_->duration) return;
                                                 art_->duration = d;
                                                 syncArt();
                                               }})})})})})});
    // The width limit is the page less the two side paddings of 24 that the texts get below, so
    // the words wrap where the column really ends.
    ui::WidgetPtr headline = OnboardingStatementV9(
        {.words = statementWordsV9([&l10n](std::string_view h) { return l10n.onboardingV9MosqueIntroHeadline(h); },
                                   l10n.onboardingV9MosqueIntroHighlight()),
         .controller = entrance_,
         .size = 60,
         .delayMs = 550,
         .emphasisDelayMs = 1400,
         .maxWidth = width - sz(48)});
    // The body shares the 1400 ms delay of the headline's emphasis, so the two arrive together.
    ui::WidgetPtr texts = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(sz(24), 0),
         .child = ui::Column({.children = {OnboardingRiseInV9(entrance_, 300, newTag(l10n.onboardingV9NewTag())),
                                           ui::SizedBox({.height = sz(12)}), headline, ui::SizedBox({.height = sz(18)}),
                                           OnboardingRiseInV9(entrance_, 1400,
                                                              ui::Text(l10n.onboardingV9MosqueIntroBody(),
                                                                       {.style = onboardingSupportingStyleV9(),
                                                                        .textAlign = ui::TextAlign::start}))},
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // The flexible space before the last 28 is the gap between the column's two parts.
    ui::WidgetPtr upper = ui::Column(
        {.children = {ui::Flexible({.child = ui::Column({.children = {ui::SizedBox({.height = sz(4)}),
                                                                      ui::Flexible({.child = ui::Align({.heightFactor = 1.0, .child = art})}),
                                                                      ui::SizedBox({.height = sz(24)}), texts},
                                                         .mainAxisSize = ui::MainAxisSize::min,
                                                         .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                      ui::SizedBox({.height = sz(28)})},
         .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween,
         .crossAxisAlignment = ui::CrossAxisAlignment::start});
    // The buttons stand outside the expanded part and take their height first; the upper part has
    // to fit in what remains, which is what makes the art shrink on a short screen.
    return ui::Column(
        {.children = {ui::Expanded({.child = upper}),
                      ui::Padding({.padding = ui::EdgeInsets::symmetric(sz(24), 0),
                                   .child = ui::Column({.children = {OnboardingButtonV9({.label = l10n.onboardingV9FindMyLocalMosque(),
                                                                                         .onTap = a.next,
                                                                                         .key = ui::Key("onboarding_mosque_intro_next")}),
                                                                     laterButton(l10n.onboardingV9Later(), a.later)},
                                                        .mainAxisSize = ui::MainAxisSize::min,
                                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Looks up an inherited value through the context, so call it from didChangeDependencies
  // onwards, not from initState.
  bool reduceMotion() { return ui::MediaQuery::disableAnimationsOf(context()); }

  void startIfLanded() {
    // Must come before the return below: once the entrance has begun this method always leaves
    // early, yet the art still has to stop and start as the page is left and reached again.
    syncArt();
    if (!widget().args.isSettled || entrance_->isAnimating() || entrance_->isCompleted()) return;
    if (reduceMotion()) {
      // Puts the texts at their final place at once; this too waits for the page to settle.
      entrance_->setValue(1);
    } else {
      runtime::unawaited(entrance_->forward(), "mosque intro entrance");
    }
  }

  // Can be called at any time and any number of times: it compares the wanted state with the
  // running one and acts only on a difference.
  void syncArt() {
    if (!art_->duration) return;
    if (reduceMotion()) {
      // The loop is stopped before the value is set, or its next tick would overwrite the still
      // frame. At two thirds, a 3 s animation rests on its picture at 2 s.
      art_->stop();
      art_->setValue(OnboardingMosqueIntroPageV9::kStillArt);
      return;
    }
    // Without the isAnimating test each parent rebuild would start the repeat anew.
    if (widget().args.isSettled && !art_->isAnimating()) {
      runtime::unawaited(art_->repeat(), "mosque intro art");
    } else if (!widget().args.isSettled && art_->isAnimating()) {
      // Stopping leaves the value as it is, so the picture freezes where it was instead of jumping
      // back.
      art_->stop();
    }
  }

  std::shared_ptr<ui::AnimationController> entrance_, art_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMosqueIntroPageV9::createState() const { return std::make_unique<IntroState>(); }

}  // namespace tessarin
