#pragma once
// A picture of the system's permission alert in the look of the device's system version
// (classic below 26, glass at 26, the newer glass above), outlined by a coral ring, with a
// bobbing coral arrow under it pointing at the target button. Only the target reacts: a tap on
// it runs its action, and it alone is read by screen readers. The card never draws larger than
// its design size (it shrinks on short screens); the ring's padding and the arrow follow the
// ordinary v9 scale. Centred, it keeps its own centre at the screen's middle, invisible until
// first measured.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct OnboardingSystemAlertStyleV9 {
  enum Value { classic, glass26, glass27 };
  // The look of this device, resolved once per process from the system's version text.
  static Value current();
  // The first run of decimal digits of the version: below 26 classic, 26 glass26, above glass27;
  // none (or too long to read) glass27.
  static Value resolve(std::string_view versionText);
};

struct OnboardingSystemAlertTargetV9 {
  int index = 0;                  // the target's place among the buttons
  std::function<void()> onTap{};
  std::string label;              // for screen readers
  std::string key;                // the key the target button carries
};

class OnboardingSystemAlertV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::string title;
    std::string body;
    std::vector<std::string> buttons{};
    OnboardingSystemAlertTargetV9 target{};
    bool stacked = false;              // one below the other even with two buttons
    std::optional<int> preferred{};    // the filled button of the glass looks
    bool centred = false;
    // The look drawn; none: this device's (previews draw each look).
    std::optional<OnboardingSystemAlertStyleV9::Value> look{};
    ui::Key key{};
  };
  explicit OnboardingSystemAlertV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr core::Duration kNudge = core::Duration::milliseconds(900);
  // More stable frames than this in a row end the centring.
  static constexpr int kStableFrames = 90;
  // The card's sizes: min(x, x × H / 852), so they shrink on short screens but never grow.
  static double pt(double x);
  // Buttons stand one below the other when asked or when there are three or more.
  static bool stacks(const Args& args) { return args.stacked || args.buttons.size() >= 3; }
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

// The coral arrow under the alert: a quadratic shaft from (0.66, 0.86) to the tip (0.38, 0.16)
// and a two-stroke head, 0.075 w wide, mirrored in right-to-left text.
class CurvedArrowPainter : public ui::CustomPainter {
 public:
  CurvedArrowPainter(ui::Color color, bool mirrored) : color(color), mirrored(mirrored) {}
  ui::Color color;
  bool mirrored;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace onboarding_v9

}  // namespace tessarin
