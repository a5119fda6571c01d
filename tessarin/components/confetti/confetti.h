#pragma once
// A confetti effect over its box. A controller plays it for its duration; each play throws one
// burst of pieces from the box's top centre: in every direction (explosive) or around the blast
// direction, at a force drawn between the two bounds, then each frame (at 60 per second) the
// pieces slow by the drag, fall by the gravity and turn. Pieces are coloured rectangles between
// the two sizes. The effect takes no hits and nothing for screen readers. A seed makes a burst
// repeatable (tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/duration.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ConfettiController {
 public:
  ConfettiController(ui::TickerProvider& vsync, core::Duration duration);
  void play();
  void stop();
  void dispose();
  bool playing() const;
  // The time since the last play, or none before one.
  std::optional<core::Duration> elapsed() const;
  // Counts the plays: each is a new burst.
  int plays() const { return plays_; }
  ui::AnimationPtr<double> animation() const { return controller_; }
  core::Duration duration() const { return duration_; }

 private:
  std::shared_ptr<ui::AnimationController> controller_;
  core::Duration duration_;
  int plays_ = 0;
};

struct ConfettiPiece {
  ui::Offset position;  // from the emission point
  ui::Offset velocity;  // per frame
  ui::Size size;
  ui::Color color;
  double angle = 0, spin = 0;
};

struct ConfettiSettings {
  bool explosive = true;
  double blastDirection = 0;  // radians, 0 to the right, π/2 down
  double minBlastForce = 5, maxBlastForce = 20;
  double gravity = 0.3;
  double particleDrag = 0.05;
  int numberOfParticles = 50;
  ui::Size minimumSize{20, 10}, maximumSize{30, 15};
  std::vector<ui::Color> colors{};
  double strokeWidth = 0;
  ui::Color strokeColor = ui::Color(0xFF000000);
  std::optional<uint32_t> seed{};
};

// The burst's pieces as thrown, and after n frames.
std::vector<ConfettiPiece> confettiBurst(const ConfettiSettings& settings, uint32_t seed);
void advanceConfetti(std::vector<ConfettiPiece>& pieces, const ConfettiSettings& settings, int frames);

class ConfettiWidget : public ui::StatefulWidget {
 public:
  struct Args {
    ConfettiController* controller = nullptr;
    ConfettiSettings settings{};
    ui::Key key{};
  };
  explicit ConfettiWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
