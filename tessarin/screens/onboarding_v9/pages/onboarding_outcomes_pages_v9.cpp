/*
 * Shows the habit graph page and decides when its animation plays and when the button appears.
 * Playback needs two things in either order: the page must be settled and the animation must have
 * reported its duration. So graphLoaded and didUpdateWidget both lead to applyGraphPlayback, which
 * restarts the graph or jumps to its last frame. From there the status listener or a tap brings
 * the button in. The field ctaVisible_ ties these paths together: once it is true, neither a tap
 * nor a completed status records an outcome.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_outcomes_pages_v9.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace onboarding_v9 {
// The smaller limit wins: a width of 364 allows 418 and a height of 600 allows 348, so the graph
// gets 348.
double habitGraphHeightV9(double width, double height) { return std::min(width * 209 / 182, 0.58 * height); }
}  // namespace onboarding_v9

namespace {

double outcomesSize(double v) { return onboardingV9Size(v); }

class HabitOutcomeState final : public ui::State<OnboardingPrayerHabitOutcomePageV9>, public onboarding_v9::HabitOutcomeProbed {
 public:
  void initState() override {
    const auto& w = widget();
    tracker_.emplace("prayer_habit_outcome", "habit_graph", OnboardingPageFlow::v4,
                     OnboardingServices::of(context()));
    if (w.isSettled) tracker_->markShown();
    // Without playback the button and the last frame (value 1) are there from the first build.
    // With it, the graph waits at 0 and nothing starts here, because the duration is still
    // unknown.
    ctaVisible_ = !w.playGraph;
    graph_ = ui::AnimationController::create(vsync(), {.value = w.playGraph ? 0.0 : 1.0});
    statusListener_ = graph_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed && widget().isSettled && !ctaVisible_) {
        track("completed");
        setCtaVisible(true);
      }
    });
  }
  void didUpdateWidget(const OnboardingPrayerHabitOutcomePageV9& old) override {
    const auto& w = widget();
    const bool landed = !old.isSettled && w.isSettled;
    if (landed) tracker_->markShown();
    // Landing and a changed playGraph both go through the full playback decision. A page that
    // merely stops being settled only halts the graph where it stands.
    if (landed || old.playGraph != w.playGraph) applyGraphPlayback();
    else if (old.isSettled && !w.isSettled) graph_->stop();
  }
  void dispose() override {
    // The listener captures this, so it is removed before the controller goes away.
    graph_->removeStatusListener(statusListener_);
    graph_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto lead = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.5),
                              .fontSize = outcomesSize(30),
                              .fontWeight = ui::FontWeight::w500,
                              .letterSpacing = -0.025 * outcomesSize(30),
                              .height = 1.2,
                              .fontFamily = kOnboardingV9Font};
    // Copied from lead so that the two parts of the headline differ in colour alone.
    auto rest = lead;
    rest.color = ui::Colors::white;
    ui::WidgetPtr headline = ui::Text::rich(
        std::make_shared<ui::TextSpan>("", lead,
                                       std::vector<ui::InlineSpanPtr>{
                                           std::make_shared<ui::TextSpan>(l10n.onboardingV9HabitOutcomeLead() + "\n"),
                                           std::make_shared<ui::TextSpan>(l10n.onboardingV9HabitOutcomeRest(), rest)}),
        {.textAlign = ui::TextAlign::start});
    ui::WidgetPtr graph = ui::LayoutBuilder([this](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
      // This width is already less the page's side insets, while pageHeight_ is the full height
      // that the outer LayoutBuilder has stored by the time this inner one runs.
      const double width = box.maxWidth;
      const double height = onboarding_v9::habitGraphHeightV9(width, pageHeight_);
      return ui::Container(
          {.padding = ui::EdgeInsets::symmetric(0, outcomesSize(12)),
           .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy, .borderRadius = ui::BorderRadius::circular(outcomesSize(24))},
           .child = ui::raster::VectorAnimationView({.asset = OnboardingPrayerHabitOutcomePageV9::kGraphAsset,
                                                     .progress = graph_,
                                                     .width = width,
                                                     .height = height,
                                                     .fit = ui::BoxFit::contain,
                                                     .onLoaded = [this](core::Duration d) { graphLoaded(d); }})});
    });
    // Until the button shows, an empty box of its slot height holds the place, so the graph does
    // not shift when the button arrives.
    ui::WidgetPtr bottom = ctaVisible_ ? ui::WidgetPtr(OnboardingButtonV9({.label = l10n.onboardingImReady(), .onTap = widget().next}))
                                       : ui::WidgetPtr(ui::SizedBox({.height = OnboardingButtonV9::slotHeight()}));
    ui::WidgetPtr page = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(outcomesSize(24), 0),
         .child = ui::Column({.children = {ui::SizedBox({.height = outcomesSize(5)}), headline, ui::Spacer(3), graph,
                                           ui::Spacer(3), bottom},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    page = ui::LayoutBuilder([this, page](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
      pageHeight_ = std::isfinite(box.maxHeight) ? box.maxHeight : 0;
      return page;
    });
    // Opaque hit testing lets taps on the empty areas between the children end the graph too.
    return ui::GestureDetector({.onTap = [this] { skipToEnd(); },
                                .behavior = ui::HitTestBehavior::opaque,
                                .excludeFromSemantics = true,
                                .child = page});
  }

  onboarding_v9::HabitOutcomeProbe probe() const override { return {ctaVisible_, graph_->value(), outcome_}; }

 private:
  bool reducedMotion() {
    // The maybeOf test comes first so that a tree without a MediaQuery counts as full motion.
    return ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
  }

  void graphLoaded(core::Duration d) {
    // The duration is taken once; a repeated load report would otherwise restart a graph that is
    // playing or finished.
    if (!mounted() || graph_->duration) return;
    graph_->duration = d;
    if (widget().isSettled) applyGraphPlayback();
  }

  void applyGraphPlayback() {
    const auto& w = widget();
    if (!w.playGraph || reducedMotion()) {
      // Recorded before the jump to 1, so outcome_ already holds "not_played" whatever status the
      // jump reports.
      if (w.isSettled) track("not_played");
      graph_->stop();
      graph_->setValue(1);
      setCtaVisible(true);
      return;
    }
    setCtaVisible(false);
    graph_->stop();
    graph_->setValue(0);
    // If the page lands before the asset has loaded, the graph stays at 0 here and graphLoaded
    // calls this method again once the duration is set.
    if (w.isSettled && graph_->duration) runtime::unawaited(graph_->forward(), "habit graph");
  }

  void skipToEnd() {
    if (ctaVisible_) return;
    track("skipped");
    // Must precede setValue(1): the status listener ignores a completed status while the button is
    // visible, so a skip is not also counted as "completed".
    setCtaVisible(true);
    graph_->stop();
    graph_->setValue(1);
  }

  void setCtaVisible(bool v) {
    // The value is stored even when there is nothing to rebuild; setState is kept for a real
    // change on a mounted page.
    if (v == ctaVisible_ || !mounted()) {
      ctaVisible_ = v;
      return;
    }
    setState([&] { ctaVisible_ = v; });
  }

  void track(const std::string& outcome) {
    // Only the first outcome is kept for the probe, while each call is passed on to the tracker.
    if (!outcome_) outcome_ = outcome;
    tracker_->track(outcome);
  }

  std::optional<OnboardingAnimationOutcomeTracker> tracker_;  // from initState, over the page's services
  ui::AnimationControllerPtr graph_;
  ui::ListenerId statusListener_ = 0;
  bool ctaVisible_ = false;
  // Written during layout by the outer LayoutBuilder and read by the graph's inner one; 0 stands
  // for an unbounded height.
  double pageHeight_ = 0;
  std::optional<std::string> outcome_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPrayerHabitOutcomePageV9::createState() const {
  return std::make_unique<HabitOutcomeState>();
}

}  // namespace tessarin
