/*
 * Drives the graph with an animation controller and holds the continue button back until the graph
 * ends, is skipped or fails. The controller has no length until the asset has loaded, so playback
 * asked for earlier only rewinds, and the load callback starts it. Page changes, loading and
 * failure all go through the same few methods, which set graph and button together and report an
 * outcome only while the page is active.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_outcomes_page_v4.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

double OnboardingPrayerHabitOutcomePageV4::graphHeight(double width, double height) {
  // In 364 by 800 the width decides: 418, under the limit of 464. In 364 by 600 the limit decides:
  // 348, and the drawing is fitted inside, narrower than the page.
  return std::min(width / kGraphAspect, height * 0.58);
}

namespace {

class HabitOutcomeState final : public ui::State<OnboardingPrayerHabitOutcomePageV4> {
 public:
  void initState() override {
    const auto& a = widget().args;
    tracker_.emplace("prayer_habit_outcome", "habit_graph", a.flow, OnboardingServices::of(context()));
    if (a.isActive) tracker_->markShown();
    // Set directly so that the first frame already has the right slot; a graph that is to play
    // starts without the button.
    cta_ = !a.playGraph;
    graph_ = ui::AnimationController::create(vsync(), {});
    status_ = graph_->addStatusListener([this](ui::AnimationStatus s) {
      if (s != ui::AnimationStatus::completed || !active()) return;
      tracker_->track("completed");
      setCtaVisible(true);
    });
    graph_->setValue(a.playGraph ? 0.0 : 1.0);
  }

  void didUpdateWidget(const OnboardingPrayerHabitOutcomePageV4& old) override {
    // Coming back to the page applies playback afresh, so a graph stopped halfway starts again
    // from 0 instead of resuming. A changed playGraph is applied even while the page is inactive.
    const bool became = active() && !old.args.isActive;
    if (became) tracker_->markShown();
    if (became || widget().args.playGraph != old.args.playGraph) {
      applyPlayback();
    } else if (!active() && old.args.isActive) {
      graph_->stop();
    }
  }

  void dispose() override {
    graph_->removeStatusListener(status_);
    graph_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // While the button is held back, a spacer keeps room for it at the foot of the column. The
    // differing keys make the swap a replacement, not an update of one box.
    ui::WidgetPtr slot = cta_ ? ui::SizedBox({.child = onboardingButton(l10n.onboardingImReady(), widget().args.onNext),
                                              .key = ui::Key("habit-outcome-cta")})
                              : ui::SizedBox({.height = d(79), .key = ui::Key("habit-outcome-cta-slot")});
    ui::WidgetPtr title = ui::Semantics(
        {.header = true,
         .child = ui::Text(l10n.onboardingHabitOutcomeTitle(), {.style = pageTitleStyle(), .textAlign = ui::TextAlign::center})});
    return setupPageScaffold({ui::Expanded({.child = ui::LayoutBuilder(
                                                [this, title, slot](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      const double h = OnboardingPrayerHabitOutcomePageV4::graphHeight(c.maxWidth, c.maxHeight);
      ui::WidgetPtr graph = ui::RepaintBoundary(ui::raster::VectorAnimationView(
          {.asset = OnboardingPrayerHabitOutcomePageV4::kGraphAsset,
           .progress = graph_,
           .width = c.maxWidth,
           .height = h,
           .fit = ui::BoxFit::contain,
           .onLoaded = [this](core::Duration length) { handleLoaded(length); },
           .onError = [this] { handleLoadError(); },
           .key = ui::Key("habit-outcome-graph")}));
      return ui::Column({.children = {ui::SizedBox({.height = d(5)}), title, ui::Spacer(3),
                                      ui::SizedBox({.width = c.maxWidth, .height = h, .child = graph}), ui::Spacer(3), slot},
                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    })})});
  }

 private:
  bool active() const { return widget().args.isActive; }

  void handleLoaded(core::Duration length) {
    if (!mounted()) return;
    graph_->duration = length;
    // An inactive page only stores the length; didUpdateWidget starts the graph when the page
    // becomes active.
    if (active()) applyPlayback();
  }

  // A graph that cannot be drawn must not hold the button back: its last frame (empty) and the
  // button, "failsafe" while the page is the current step.
  void handleLoadError() {
    // Set at once, not in the callback, so that any playback applied before the frame ends already
    // takes the failsafe path. The rest waits for the end of the frame, as setState is not allowed
    // during a build.
    failed_ = true;
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (alive.expired() || !mounted()) return;
      showFailsafe();
    });
  }

  void showFailsafe() {
    if (active()) tracker_->track("failsafe");
    graph_->stop();
    if (graph_->value() < 1.0) {
      // Not "completed": the failsafe is reported first, or the page is inactive.
      graph_->setValue(1.0);
    }
    setCtaVisible(true);
  }

  void applyPlayback() {
    // failed_ is never cleared, so each later arrival on this page state comes here and shows the
    // button.
    if (failed_) return showFailsafe();
    if (widget().args.playGraph) {
      setCtaVisible(false);
      graph_->stop();
      graph_->setValue(0.0);
      // Without a length forward() has nothing to run on; the graph then waits at 0 with the
      // button hidden until handleLoaded calls this method again.
      if (active() && graph_->duration) runtime::unawaited(graph_->forward(), "habit graph");
    } else {
      // Reported before the graph is set to its end, because reaching 1.0 can raise the completed
      // status, whose listener reports too.
      if (active()) tracker_->track("not_played");
      graph_->stop();
      graph_->setValue(1.0);
      setCtaVisible(true);
    }
  }

  void setCtaVisible(bool visible) {
    // With no change, or once unmounted, only the field is written: setState would rebuild for
    // nothing in the first case and is not allowed in the second.
    if (visible == cta_ || !mounted()) {
      cta_ = visible;
      return;
    }
    setState([&] { cta_ = visible; });
  }

  // Optional because it needs the widget's flow and the context, which are there only from
  // initState on.
  std::optional<OnboardingAnimationOutcomeTracker> tracker_;
  ui::AnimationControllerPtr graph_;
  ui::ListenerId status_{};
  bool cta_ = false, failed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPrayerHabitOutcomePageV4::createState() const {
  return std::make_unique<HabitOutcomeState>();
}

}  // namespace tessarin
