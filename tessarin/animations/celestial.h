#pragma once
// The self-animating bodies of the prayers screen's sky: the breathing day sun in the top corner,
// the breathing moon over its field of twinkling stars, the small rising sun of the Fajr theme,
// and the drifting cloud band. Each keeps its own animation and paints in a layer of its own.

#include <vector>

#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The three radii of a breathing body at a point of its cycle (0..1).
struct CelestialRadii {
  double r1 = 0, r2 = 0, r3 = 0;
  static CelestialRadii sun(double v);   // 80; 90 → 120 over [0, 0.8]; 140 → 170 over [0.2, 1]
  static CelestialRadii moon(double v);  // 40; 60 → 70 over [0, 0.8]; 90 → 100 over [0.2, 1]
  bool operator==(const CelestialRadii&) const = default;
};

// The day sun: three discs on the top corner at the end of the reading direction.
class Sun : public ui::StatefulWidget {
 public:
  explicit Sun(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The night moon; without a weather visual the star field shines under it.
class Moon : public ui::StatefulWidget {
 public:
  struct Args {
    bool hasWeatherVisual = false;
    ui::Key key{};
  };
  explicit Moon(Args a) : StatefulWidget(a.key), hasWeatherVisual(a.hasWeatherVisual) {}
  bool hasWeatherVisual;
  std::unique_ptr<ui::StateBase> createState() const override;
  // (width − 50, 70), or (50, 70) right to left.
  static ui::Offset centerFor(double width, bool rightToLeft);
};

// The Fajr theme's small sun, breathing on a 5-second cycle.
class Fajr : public ui::StatefulWidget {
 public:
  explicit Fajr(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A drifting cloud band, a screen wide; it drifts only when animated clouds were on when it was
// made.
class CloudAnimation : public ui::StatefulWidget {
 public:
  struct Args {
    bool isPartial = false;
    bool isNight = false;
    ui::Key key{};
  };
  explicit CloudAnimation(Args a) : StatefulWidget(a.key), isPartial(a.isPartial), isNight(a.isNight) {}
  bool isPartial, isNight;
  std::unique_ptr<ui::StateBase> createState() const override;
  static constexpr int64_t kDriftMilliseconds = 30000;
  // Horizontal shift at a point of the drift (0..1): half the width right to half left.
  static double driftOffset(double width, double v) { return width / 2 - width * v; }
};

// One star of the night sky.
struct MoonStar {
  ui::Offset position{};
  double radius = 0;
  double phase = 0;        // seconds into the twinkle cycle
  double peakOpacity = 0;  // brightest
  double period = 0;       // seconds per twinkle
  bool operator==(const MoonStar&) const = default;
};

// The star field under the moon.
class MoonStarfield : public ui::StatefulWidget {
 public:
  explicit MoonStarfield(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  static constexpr int kMaxStars = 50;
  // The sky's generator: s → (s × 9301 + 49297) mod 233280 from 200; a draw is s / 233280.
  struct Random {
    int64_t state = 200;
    double next();
  };
  static constexpr int64_t kCycleMilliseconds = 5500;
  // Where the stars may reach: the top inset plus the sky's share of the area below it.
  static double skyFloorAt(ui::Size area, double topInset);
  // The same area, inset and direction always give the same stars (at most 50).
  static std::vector<MoonStar> starsFor(ui::Size area, double topInset, bool rightToLeft);
  // A star's opacity at animation value v (0..1).
  static double twinkleOpacity(const MoonStar& star, double v);
};

}  // namespace tessarin
