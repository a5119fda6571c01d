#pragma once
// The animated pieces of the v9 tracker and streak demos: the check ring that logs a prayer
// (a 320 ms sweep, haptics, then the motes), its pulse halo, the streak badge that fills under a
// moving wave and glows once the day is complete, and the bursts of motes that fly from a ring
// to the badge. None stores anything.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/duration.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/key.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/haptics.h"

namespace tessarin::onboarding_v9 {

// The demo pages' haptic: played only while the app's vibrate setting is on (on without a
// prayer-time manager in scope).
void demoHaptic(ui::BuildContext& context, ui::HapticFeedbackType kind);

// A 44 square that logs or unlogs a prayer. A tap while the sweep runs is dropped; a done ring
// unlogs at once (light haptic, then `tap`); an undone one sweeps (selection click, 320 ms,
// unless reduced motion), then a heavy haptic, `complete` at the ring's centre and `tap`. When
// `autoExcuse` turns on for an undone ring it runs its own tap, enabled or not.
class CheckRing : public ui::StatefulWidget {
 public:
  struct Args {
    std::string label;
    bool done = false;
    std::function<void()> tap{};
    std::function<void(ui::Offset)> complete{};
    ui::Color ring = ui::Colors::white, check = ZandrelColor::navy, idle = ui::Colors::white.withAlpha(0x33);
    bool halo = false, autoExcuse = false, enabled = true;
    ui::Key key{};
  };
  explicit CheckRing(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr int kSweepMs = 320;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A coral ring growing from the base diameter by 55 % and fading, every 1,800 ms; nothing when
// inactive or under reduced motion.
class PulseHalo : public ui::StatefulWidget {
 public:
  PulseHalo(bool active, double baseDiameter) : active(active), baseDiameter(baseDiameter) {}
  bool active;
  double baseDiameter;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The wave's clip for a w × h box at fill `level`: empty at 0 or less, the whole box at 1 or
// more, else the part under a wave sampled every 2 pixels (tapered: a second harmonic and a
// crest that flattens as the box fills).
ui::Path waveClipPath(ui::Size size, double level, double phase, double amplitude, bool tapered);

// The background drawn in full and the foreground under the wave; the wave moves while
// `animate`, one cycle per `period`.
class WaveFill : public ui::StatefulWidget {
 public:
  struct Args {
    double level = 0;
    bool animate = true;
    ui::WidgetPtr background{}, foreground{};
    double amplitude = 2.1;
    core::Duration period = core::Duration::seconds(3);
    bool tapered = false;
    ui::Key key{};
  };
  explicit WaveFill(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The prayer-mat icon and the streak number, filling with white (a 350 ms ease-out-back tween
// toward `fill`) and glowing while `glow`. `badgeKey` sits on the wave fill: the motes' target.
class StreakBadge : public ui::StatelessWidget {
 public:
  StreakBadge(ui::GlobalKey<> badgeKey, int count, double fill, bool glow)
      : badgeKey(std::move(badgeKey)), count(count), fill(fill), glow(glow) {}
  ui::GlobalKey<> badgeKey;
  int count;
  double fill;
  bool glow;
  static constexpr const char* kIconAsset = "assets/prayer_navbar_selected.svg";
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// One mote of a burst and where it stands at progress t.
struct Mote {
  ui::Offset start, lift, control, end;
  double diameter = 4;
  bool straight = false;
  ui::Offset at(double t) const;
};
// A burst's motes: for mote i, r1 … r4 drawn in that order from `random`.
std::vector<Mote> burstMotes(ui::Offset origin, ui::Offset target, int count, double scale, ui::Offset controlOffset,
                             bool straight, std::mt19937& random);
// The one random source of the bursts.
std::mt19937& moteRandom();

// Motes flying from `origin` to `target` (overlay coordinates), one every `stagger`: each counts
// as arrived at 95 % of its flight (`arrive`, once per mote), and `done` comes at flight +
// stagger × count + 100 ms.
class StreakMotes : public ui::StatefulWidget {
 public:
  struct Args {
    ui::Offset origin, target;
    int count = 4;
    std::function<void()> arrive{}, done{};
    double scale = 1;
    core::Duration stagger = core::Duration::milliseconds(80);
    core::Duration flight = core::Duration::milliseconds(1800);
    ui::Offset controlOffset{-56, 24};
    bool straight = false;
    ui::Key key{};
  };
  explicit StreakMotes(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin::onboarding_v9

namespace tessarin {

// The streak page's burst: 15 straight motes at scale 2.5, control offset (0, 24).
ui::WidgetPtr OnboardingStreakMotesV9(ui::Offset origin, ui::Offset target, std::function<void()> arrive,
                                      std::function<void()> done, core::Duration stagger, core::Duration flight);
// The streak page's fill: a 1,700 ms tapered wave.
ui::WidgetPtr OnboardingStreakWaveFillV9(double level, bool animate, ui::WidgetPtr background, ui::WidgetPtr foreground,
                                         double amplitude, ui::Key key = {});

}  // namespace tessarin
