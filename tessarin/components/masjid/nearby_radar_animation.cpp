/*
 * Plays the radar as a small state machine driven by one animation controller. When a run
 * completes, onStatusCompleted picks the next one: the start-up sweep leads to searching,
 * searching repeats, and the found run ends in done. The ready flag is read at the end of a sweep,
 * so a result that arrives mid-sweep waits for that sweep to finish. With reduced motion or
 * missing artwork no run completes, so finishDirectlyIfReady makes both reports from a post-frame
 * callback; foundStarted_ is shared by the two paths and keeps the highlight from being reported
 * twice.
 */
#include "tessarin/components/masjid/nearby_radar_animation.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "runtime/future_utils.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"

namespace tessarin {
namespace {


// The artwork a phase plays: done holds the found animation's.
RadarPhase artworkOf(RadarPhase p) { return p == RadarPhase::done ? RadarPhase::found : p; }

class NearbyRadarAnimationState final : public ui::State<NearbyRadarAnimation> {
 public:
  // Both listeners and the tone must be in place before loadArtwork, which builds file names from
  // the tone and may start the controller at once.
  void initState() override {
    controller_ = ui::AnimationController::create(vsync(), {.debugLabel = "nearby radar"});
    statusListener_ = controller_->addStatusListener([this](ui::AnimationStatus s) {
      if (s == ui::AnimationStatus::completed) onStatusCompleted();
    });
    tickListener_ = controller_->addListener([this] { onTick(); });
    tone_ = NearbyRadarAnimation::toneFor(widget().args.color);
    loadArtwork();
    if (widget().args.haptics) ui::HapticFeedback::lightImpact();
  }

  void didChangeDependencies() override {
    bool reduce = ui::MediaQuery::disableAnimationsOf(context());
    // The flag starts as false, so with motion allowed the first call ends here and leaves the run
    // begun in initState alone.
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    if (reduce) controller_->stop();
    finishDirectlyIfReady();
  }

  void didUpdateWidget(const NearbyRadarAnimation& old) override {
    if (old.args.ready != widget().args.ready) finishDirectlyIfReady();
    std::string tone = NearbyRadarAnimation::toneFor(widget().args.color);
    // A new colour of the same tone keeps the current run. A new tone rewinds to 0, because
    // loadArtwork starts a run only on an idle controller at value 0.
    if (tone != tone_) {
      tone_ = tone;
      controller_->stop();
      controller_->setValue(0);
      loadArtwork();
    }
  }

  void dispose() override {
    controller_->removeStatusListener(statusListener_);
    controller_->removeListener(tickListener_);
    controller_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    // Cheap to repeat on every build: finishScheduled_ lets one callback through, and the state
    // change happens after the frame, not during this build.
    finishDirectlyIfReady();
    const Args& a = widget().args;
    ui::WidgetPtr body;
    auto art = artwork_.find(artworkOf(phase_));
    if (reduceMotion_ || failed_ || art == artwork_.end()) {
      body = NearbyRadarAnimation::buildStandIn(a.color, a.size);
    } else {
      // In done the finished controller stays at its end, so the last frame of the found artwork
      // remains on screen.
      body = ui::raster::VectorAnimationView({.asset = NearbyRadarAnimation::assetFor(phase_, tone_),
                                              .progress = controller_,
                                              .width = a.size,
                                              .height = a.size,
                                              .fit = ui::BoxFit::contain});
    }
    return ui::RepaintBoundary(ui::SizedBox({.width = a.size, .height = a.size, .child = body}));
  }

 private:
  using Args = NearbyRadarAnimation::Args;

  // Through the shared cache, which answers at once; a build follows every caller (start, a new
  // colour).
  void loadArtwork() {
    artwork_.clear();
    failed_ = false;
    for (RadarPhase p : {RadarPhase::startup, RadarPhase::searching, RadarPhase::found}) {
      auto anim = ui::raster::VectorAnimationCache::get(NearbyRadarAnimation::assetFor(p, tone_));
      // One missing artwork fails the whole set, even if an earlier one has already started, so
      // the radar never changes from animation to still icon between phases.
      if (!anim) {
        failed_ = true;
        controller_->stop();
        finishDirectlyIfReady();
        return;
      }
      artwork_[p] = anim;
      // Starts the current phase's artwork as soon as it is loaded, without waiting for the rest.
      // After a change of tone while searching, this is the searching sweep, not the start-up one.
      if (p == artworkOf(phase_) && !reduceMotion_ && !failed_ && !controller_->isAnimating() && controller_->value() == 0) {
        controller_->duration = anim->duration();
        runtime::unawaited(controller_->forward(0.0), "nearby radar");
      }
    }
  }

  void onStatusCompleted() {
    switch (phase_) {
      case RadarPhase::startup:
      case RadarPhase::searching:
        if (widget().args.ready) {
          enterPhase(RadarPhase::found);
          return;
        }
        sweepTick();
        // Searching replays the same artwork and needs no rebuild; leaving startup swaps the
        // artwork, so it goes through enterPhase.
        if (phase_ == RadarPhase::searching) {
          runtime::unawaited(controller_->forward(0.0), "nearby radar");
        } else {
          enterPhase(RadarPhase::searching);
        }
        return;
      case RadarPhase::found:
        // A frame late enough to end the run at once still reports the highlight first.
        if (!foundStarted_) fireFoundStarted();
        // The found-started callback may have removed this widget, and setState needs a mounted
        // one.
        if (!mounted()) return;
        setState([this] { phase_ = RadarPhase::done; });
        if (widget().args.onDone) widget().args.onDone();
        return;
      // A change of tone in done plays the found artwork again; its completion must not report the
      // end a second time.
      case RadarPhase::done: return;
    }
  }

  void sweepTick() {
    if (widget().args.haptics) ui::HapticFeedback::selectionClick();
  }

  // Rewinds before the phase changes, so the new artwork is drawn from its first frame, and takes
  // that artwork's own duration.
  void enterPhase(RadarPhase phase) {
    controller_->stop();
    controller_->setValue(0);
    setState([&] { phase_ = phase; });
    auto art = artwork_.find(artworkOf(phase));
    if (art != artwork_.end() && !reduceMotion_ && !failed_) {
      controller_->duration = art->second->duration();
      runtime::unawaited(controller_->forward(0.0), "nearby radar");
    }
  }

  void onTick() {
    if (phase_ != RadarPhase::found || foundStarted_ || !controller_->duration) return;
    // Turns progress into played time, so the highlight falls at the same moment whatever the
    // artwork's length. With a 2 s artwork, 0.54 is 1,080,000 µs and still waits, while 0.55 is
    // 1,100,000 µs and reports.
    double playedUs = controller_->value() * double(controller_->duration->inMicroseconds());
    if (playedUs <= double(NearbyRadarAnimation::kFoundHighlight.inMicroseconds())) return;
    fireFoundStarted();
  }

  void fireFoundStarted() {
    // Set before the callback runs, so a tick or completion it causes can't report again.
    foundStarted_ = true;
    if (widget().args.haptics) ui::HapticFeedback::heavyImpact();
    if (widget().args.onFoundStarted) widget().args.onFoundStarted();
  }

  // Nothing to animate: once ready, both moments after this frame.
  void finishDirectlyIfReady() {
    if (!(reduceMotion_ || failed_) || !widget().args.ready || finishScheduled_) return;
    finishScheduled_ = true;
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      if (!foundStarted_) fireFoundStarted();
      // The callback just made may have destroyed this state, so the lifetime token is tested
      // before any member is touched.
      if (alive.expired() || !mounted()) return;
      setState([this] { phase_ = RadarPhase::done; });
      if (widget().args.onDone) widget().args.onDone();
    });
    // Asks for a frame, so the callback runs even when nothing else needs drawing.
    ui::Binding::instance().scheduleFrame();
  }

  std::shared_ptr<ui::AnimationController> controller_;
  ui::ListenerId statusListener_ = 0, tickListener_ = 0;
  std::map<RadarPhase, std::shared_ptr<const ui::raster::VectorAnimation>> artwork_;
  std::string tone_;
  RadarPhase phase_ = RadarPhase::startup;
  bool foundStarted_ = false, reduceMotion_ = false, failed_ = false, finishScheduled_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> NearbyRadarAnimation::createState() const {
  return std::make_unique<NearbyRadarAnimationState>();
}

ui::WidgetPtr NearbyRadarAnimation::buildStandIn(ui::Color color, double size) {
  return ui::SizedBox({.width = size,
                       .height = size,
                       .child = ui::Center({.child = SVGImage({.assetName = "masjid_radar/radar_icon.svg",
                                                               .color = color.withOpacity(0.7),
                                                               .height = size * 0.6,
                                                               .width = size * 0.6})})});
}

std::string NearbyRadarAnimation::toneFor(ui::Color color) { return color.computeLuminance() > 0.5 ? "white" : "navy"; }

std::string NearbyRadarAnimation::assetFor(RadarPhase phase, const std::string& tone) {
  // Indexed by the RadarPhase value, so the order must match the enum. Done would be index 3, past
  // the end, which is why artworkOf folds it to found: done with "navy" gives
  // "assets/masjid_radar/radar-found-navy.json".
  static constexpr std::array<const char*, 3> kNames{"startup", "searching", "found"};
  return std::string("assets/masjid_radar/radar-") + kNames[size_t(artworkOf(phase))] + "-" + tone + ".json";
}

}  // namespace tessarin
