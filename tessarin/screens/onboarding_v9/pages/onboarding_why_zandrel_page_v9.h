#pragma once
// The v9 why-Zandrel page: three slides (no ads; the data as an amaanah; built by Muslims), each
// a line icon that draws itself over a breathing glow, a statement revealed word by word and a
// supporting text; the third adds the team's countries with round flags and a row of six photos
// that pop in with a light tap each. "Next" moves through the slides (1,150 ms changes: the old
// icon's strokes retract while the glow dips) and leaves on the third; the back action steps
// back through them, released on the first. Each change after the first slide is reported.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"
#include "ui/animation/animation.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

namespace onboarding_v9 {

enum class WhyZandrelPromise { noAds, amaanah, builtByMuslims };

// The flag emoji of a two-letter region code: each letter's regional indicator (letter + 127,397).
std::string regionalIndicatorFlag(std::string_view code);

// The third body's country list, in order: the separator before each ("", ", ", ", ", " and "),
// its flag and its name.
struct WhyZandrelCountry {
  std::string separator, flag, name;
};
std::vector<WhyZandrelCountry> whyZandrelCountries(const AppLocalizations& l10n);

// One stroke of a promise's icon on the 24 × 24 grid: its path and when it draws itself on the
// draw controller's timeline (ms), its slot ordering its retraction.
struct WhyZandrelStroke {
  ui::Path path;
  int slot = 0;
  int startMs = 0, lengthMs = 0;
};
std::vector<WhyZandrelStroke> whyZandrelStrokes(WhyZandrelPromise promise);
// The part of each contour from `from` to `to` (fractions of its length): nothing when to ≤ from.
ui::Path tracedPath(const ui::Path& path, double from, double to);
// The glow's dip during a change, from the change's linear phase over 1,100 ms: 0 at both ends,
// eased down over the first 40 % and back over the rest.
double whyZandrelGlowDip(double x);

}  // namespace onboarding_v9

class OnboardingWhyZandrelPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> next{};
    std::function<onboarding_route::BackHandler(onboarding_route::BackHandler)> claimBack{};
    std::function<void(int)> reportPage{};
    bool arrivedBackward = false;
    ui::Key key{};
  };
  explicit OnboardingWhyZandrelPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr core::Duration kIconDraw = core::Duration::milliseconds(1900);
  static constexpr core::Duration kChange = core::Duration::milliseconds(1150);
  static constexpr core::Duration kGlowIn = core::Duration::milliseconds(900);
  static constexpr core::Duration kBreath = core::Duration::milliseconds(1400);
  static constexpr double kIconLowerBound = -4.0 / 19;
  static std::string teamPhoto(int n);  // "assets/onboarding/why_zandrel_team_<n>.webp", n 1-6
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingWhyZandrelPageV9State : public ui::State<OnboardingWhyZandrelPageV9> {
 public:
  ~OnboardingWhyZandrelPageV9State() override;
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  int index() const { return index_; }
  std::optional<int> previous() const { return previous_; }
  double glowIn() const { return glowIn_->value(); }
  bool breathing() const { return breath_->isAnimating(); }
  double change() const { return change_->value(); }
  double icon(int slot) const { return icons_[size_t(slot)]->value(); }
  int iconSlot() const { return iconSlot_; }
  // The glow's scale and opacity now.
  std::pair<double, double> glow() const;

  void showSlide(int index);
  void handleNext();

 private:
  ui::WidgetPtr text(ui::BuildContext& context, onboarding_v9::WhyZandrelPromise promise, int mode);
  ui::WidgetPtr iconLayers(bool reduced);
  void runIcon(int slot, core::Duration d);
  // The icon's run; once it completes by itself the glow comes in (once) and then breathes.
  runtime::Future<void> drawIcon(std::shared_ptr<ui::AnimationController> c, core::Duration d);
  runtime::Future<void> runChange();
  void claim();
  bool reduced() const;

  int index_ = 0;
  std::optional<int> previous_;
  bool changed_ = false, started_ = false;
  int iconSlot_ = 0;
  std::array<std::shared_ptr<ui::AnimationController>, 2> icons_;
  std::shared_ptr<ui::AnimationController> change_, glowIn_, breath_, done_;
};

}  // namespace tessarin
