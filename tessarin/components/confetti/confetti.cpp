/*
 * Turns the time elapsed in a play into moving rectangles on a canvas. ConfettiController counts
 * plays and runs the animation; on each repaint ConfettiPainter calls a closure that asks Pieces
 * for the list, and Pieces throws a new burst or steps the old one forward to the current frame.
 * The stepping state sits in a shared Pieces object, so a rebuild makes a new painter but goes on
 * with the same burst. The controller is held as a raw pointer and has to outlive the widget and
 * its painters.
 */
#include "tessarin/components/confetti/confetti.h"

#include <cmath>
#include <numbers>
#include <random>

#include "runtime/future_utils.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// Simulation steps are this long whatever the display's refresh rate: 40 ms elapsed is 40000 /
// 16666.7 = 2.4, cut to 2 steps.
constexpr double kFrameMicros = 1e6 / 60;

class ConfettiPainter final : public ui::CustomPainter {
 public:
  ConfettiPainter(ui::Listenable repaint, std::function<const std::vector<ConfettiPiece>*()> pieces, ConfettiSettings s)
      : CustomPainter(std::move(repaint)), pieces_(std::move(pieces)), settings_(std::move(s)) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // Null means that no play is running, and nothing is drawn.
    const auto* pieces = pieces_();
    if (!pieces) return;
    for (const auto& p : *pieces) {
      // Without the save and restore around each piece, its shift and turn would add to those of
      // the next. The shift comes before the rotation so that a piece turns about its own centre.
      canvas.save();
      canvas.translate(size.width / 2 + p.position.dx, p.position.dy);
      canvas.rotate(p.angle);
      const auto r = ui::Rect::fromCenter({0, 0}, p.size.width, p.size.height);
      canvas.drawRect(r, ui::Paint{.color = p.color});
      if (settings_.strokeWidth > 0) {
        canvas.drawRect(r, ui::Paint{.color = settings_.strokeColor, .style = ui::PaintingStyle::stroke,
                                     .strokeWidth = settings_.strokeWidth});
      }
      canvas.restore();
    }
  }
  // A rebuild may bring other settings, so a new painter always repaints; between rebuilds the
  // controller's animation drives the repaints.
  bool shouldRepaint(const ui::CustomPainter&) const override { return true; }
  std::optional<bool> hitTest(ui::Offset) const override { return false; }

 private:
  std::function<const std::vector<ConfettiPiece>*()> pieces_;
  ConfettiSettings settings_;
};

class ConfettiState final : public ui::State<ConfettiWidget> {
 public:
  void initState() override { pieces_ = std::make_shared<Pieces>(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    auto* controller = widget().args.controller;
    if (!controller) return ui::SizedBox::expand();
    // The closure holds its own reference to the burst, which keeps it alive for a painter that
    // outlasts this state. The settings are a copy taken at this build.
    auto pieces = pieces_;
    auto settings = widget().args.settings;
    auto source = [pieces, controller, settings]() -> const std::vector<ConfettiPiece>* {
      return pieces->at(*controller, settings);
    };
    return ui::IgnorePointer(
        {.child = ui::ExcludeSemantics(
             {.child = ui::CustomPaint({.painter = std::make_shared<ConfettiPainter>(ui::Listenable(controller->animation()),
                                                                                  source, settings),
                                        .child = ui::SizedBox::expand()})})});
  }

 private:
  // The burst of the current play, stepped forward as frames pass.
  struct Pieces {
    int play = 0, frame = 0;
    std::vector<ConfettiPiece> list;
    const std::vector<ConfettiPiece>* at(const ConfettiController& c, const ConfettiSettings& s) {
      auto elapsed = c.elapsed();
      if (!elapsed || !c.playing()) return nullptr;
      const int target = static_cast<int>(elapsed->inMicroseconds() / kFrameMicros);
      // A step can't be undone, so a frame count that went back starts the burst again, as a new
      // play does.
      if (play != c.plays() || target < frame) {
        play = c.plays();
        frame = 0;
        // With a seed, the play number is added: seed 7 gives 8 on the first play and 9 on the
        // second, so plays differ from each other but repeat from run to run.
        list = confettiBurst(s, s.seed ? *s.seed + play : std::random_device{}());
      }
      // Only the frames since the last paint are applied; going from frame 3 to frame 5 runs 2
      // steps, and a second paint in the same frame runs none.
      advanceConfetti(list, s, target - frame);
      frame = target;
      return &list;
    }
  };
  std::shared_ptr<Pieces> pieces_;
};

}  // namespace

ConfettiController::ConfettiController(ui::TickerProvider& vsync, core::Duration duration)
    : controller_(ui::AnimationController::create(vsync, {.duration = duration})), duration_(duration) {}

void ConfettiController::play() {
  // The count goes up before the animation starts, so whatever the start triggers already sees the
  // new play and throws a new burst.
  ++plays_;
  runtime::unawaited(controller_->forward(0.0), "confetti");
}

void ConfettiController::stop() { controller_->stop(); }
void ConfettiController::dispose() { controller_->dispose(); }
bool ConfettiController::playing() const { return plays_ > 0 && controller_->isAnimating(); }

std::optional<core::Duration> ConfettiController::elapsed() const {
  if (plays_ == 0) return std::nullopt;
  // Derived from the animation's value as a share of the duration: 0.25 of 2 s is 500 ms. It
  // stands still when the animation does.
  return core::Duration::microseconds(static_cast<int64_t>(controller_->value() * duration_.inMicroseconds()));
}

std::vector<ConfettiPiece> confettiBurst(const ConfettiSettings& s, uint32_t seed) {
  std::mt19937 random(seed);
  // The distribution needs a <= b, so each minimum in the settings may not exceed its maximum.
  auto between = [&random](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  std::vector<ConfettiPiece> pieces;
  pieces.reserve(s.numberOfParticles);
  for (int i = 0; i < s.numberOfParticles; ++i) {
    // Each piece takes its random numbers in a fixed order, from the direction to the spin. Adding
    // or moving a draw changes what a given seed produces.
    const double direction = s.explosive ? between(0, 2 * std::numbers::pi) : s.blastDirection + between(-0.3, 0.3);
    const double force = between(s.minBlastForce, s.maxBlastForce);
    ConfettiPiece p;
    p.velocity = {std::cos(direction) * force, std::sin(direction) * force};
    p.size = {between(s.minimumSize.width, s.maximumSize.width), between(s.minimumSize.height, s.maximumSize.height)};
    // Colours go round by index and not by chance, which spreads them evenly; an empty list gives
    // white.
    p.color = s.colors.empty() ? ui::Color(0xFFFFFFFF) : s.colors[i % s.colors.size()];
    p.angle = between(0, 2 * std::numbers::pi);
    p.spin = between(-0.2, 0.2);
    pieces.push_back(p);
  }
  return pieces;
}

void advanceConfetti(std::vector<ConfettiPiece>& pieces, const ConfettiSettings& s, int frames) {
  for (int f = 0; f < frames; ++f) {
    for (auto& p : pieces) {
      // The velocity changes first and the position then moves by the new value, so the result
      // depends on this order. Zero or negative frames change nothing.
      p.velocity = {p.velocity.dx * (1 - s.particleDrag), p.velocity.dy * (1 - s.particleDrag) + s.gravity};
      p.position = p.position + p.velocity;
      p.angle += p.spin;
    }
  }
}

std::unique_ptr<ui::StateBase> ConfettiWidget::createState() const { return std::make_unique<ConfettiState>(); }

}  // namespace tessarin
