#pragma once
// A text whose digits roll like a split-flap display when it changes (countdowns). Each digit
// (Western, Arabic-Indic or Extended Arabic-Indic) is a tile keyed by its place counted from the
// end, so 9:59 → 10:00 rolls the last three tiles and adds one in front; runs of tiles, with the
// separators between their digits (9:59 is one run), are laid out left to right in any text
// direction. The digits appear once the page's entrance passes
// its threshold, rolling in one after another (70 ms apart); a flip text made after that shows
// them at once. One node for screen readers: the whole text.

#include <optional>
#include <string>

#include "core/duration.h"
#include "runtime/timer.h"
#include "ui/animation/animation.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingFlipTextV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::string text;
    ui::TextStyle style{};
    ui::AnimationPtr<double> entrance{};  // none: entered from the start
    double threshold = 0.35;
    ui::Key key{};
  };
  explicit OnboardingFlipTextV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

// Whether a user-perceived character is one digit of [0-9٠-٩۰-۹].
bool isFlipDigit(const std::string& character);

// The width of one tile: the widest of the ten digits of `digit`'s family (from the largest of
// 0x30, 0x660, 0x6F0 at or below its code point; 0x30 for an empty digit), each measured alone,
// rounded up. Measured once per style, family and text scale for the life of the process.
double flipSlotWidth(const ui::TextStyle& style, const std::string& digit, ui::TextScaler scaler);

// One digit place: the current digit alone at rest; while flipping (420 ms, ease-out cubic,
// after its delay) the previous one moves up and out as the new one comes up from below.
class FlipTile : public ui::StatefulWidget {
 public:
  struct Args {
    std::string digit;  // one digit, or empty while not shown yet
    core::Duration delay{};
    ui::TextStyle style{};
    ui::Key key{};
  };
  explicit FlipTile(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr core::Duration kFlip = core::Duration::milliseconds(420);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace onboarding_v9

}  // namespace tessarin
