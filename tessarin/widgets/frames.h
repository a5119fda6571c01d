#pragma once
// The larger shared components: the modal sheet frame with its round back button, the page
// frame, a column scaled down to fit, the mock notification cards' frame and fitted text, the
// animated progress ring, the play-once vector animation with its still fallback, the coral
// warning banner, the clip to a box's own rectangle and the splash's star field.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/painting/canvas.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

class BottomSheetWidget : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr body;
    std::string title;
    std::string description;
    std::optional<std::string> navigationTitle{};
    double heightRatio = 0.85;
    std::function<void()> onBack{};
    // The back button's glyph; none: a drawn close cross.
    std::optional<ui::IconData> backIcon{};
    std::optional<std::string> backSemanticsLabel{};
    ui::WidgetPtr footer{};
    ui::WidgetPtr titleTrailing{};
    bool bodyFillsRemaining = false;
    bool centerHeader = false;
    ui::Key key{};
  };
  explicit BottomSheetWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // min(S · r, max(0, S − K)) with r clamped to 0…1.
  static double sheetHeight(double safeHeight, double keyboard, double heightRatio);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class PageWidget : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    bool locationHeader = false;
    bool bottom = false;  // the child runs into the bottom inset
    // The no-location-permission header of the prayers screen, shown over the page while
    // "manualMode" is on; none shows nothing.
    ui::WidgetPtr header{};
    ui::Key key{};
  };
  explicit PageWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ScaleDownToBox : public ui::StatelessWidget {
 public:
  explicit ScaleDownToBox(ui::WidgetPtr child) : child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

struct MockCardLayout {
  double designWidth = 360;
  std::optional<double> maxWidth;
};

class MockNotificationFrame : public ui::StatelessWidget {
 public:
  MockNotificationFrame(MockCardLayout layout, ui::WidgetList cards) : layout(layout), cards(std::move(cards)) {}
  MockCardLayout layout;
  ui::WidgetList cards;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The mock cards' text: one line at a slightly smaller size when that nearly fits (0.82 ≤ s < 1),
// else the style as it is over `maxLines`.
class OneLineIfNearlyFits : public ui::StatelessWidget {
 public:
  OneLineIfNearlyFits(std::string text, int maxLines, ui::TextStyle style)
      : text(std::move(text)), maxLines(maxLines), style(std::move(style)) {}
  std::string text;
  int maxLines;
  ui::TextStyle style;
  // s = available · 0.985 / the natural one-line width.
  static double fitScale(double available, double naturalWidth);
  // The style scaled by s: size × s, line height ÷ s, letter spacing × s.
  static ui::TextStyle scaled(const ui::TextStyle& style, double s);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The cards' 39 × 39 app icon.
ui::WidgetPtr mockCardAppIcon();

class AnimatedCircularProgress : public ui::StatefulWidget {
 public:
  struct Args {
    double progress = 0;
    double diameter = 145;
    double strokeWidth = 20;
    ui::Color progressColor = ZandrelColor::peach;
    ui::Color trackColor{0x1AFFFFFF};
    // Where the first run starts (none: 0) and how long a run takes (zero: at once).
    std::optional<double> from{};
    core::Duration duration = core::Duration::milliseconds(800);
    ui::Key key{};
  };
  explicit AnimatedCircularProgress(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace progress_ring {
// The shared progress ring's painter (the celebration, AnimatedCircularProgress, the tutorial's
// last page): the track circle of radius (w − stroke) / 2, then, above 0, an arc from twelve
// o'clock over progress · 2π clockwise, both with round caps. (The practice slots' hold ring is
// another painter of the same name, in the tutorial.)
class CircularProgressPainter : public ui::CustomPainter {
 public:
  CircularProgressPainter(double progress, double strokeWidth, ui::Color color, ui::Color trackColor,
                          ui::Listenable repaint = {})
      : CustomPainter(std::move(repaint)), progress(progress), strokeWidth(strokeWidth), color(color), trackColor(trackColor) {}
  double progress, strokeWidth;
  ui::Color color, trackColor;
  // Reads the progress from `animation` at paint time when given (repaint with it).
  ui::AnimationPtr<double> animation;
  double currentProgress() const { return animation ? animation->value() : progress; }
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};
}  // namespace progress_ring

enum class ZandrelLottiePlayback { once };
// "ZandrelLottiePlayback.once".
inline std::string toString(ZandrelLottiePlayback) { return "ZandrelLottiePlayback.once"; }

class ZandrelLottieMedia : public ui::StatefulWidget {
 public:
  struct Args {
    std::string asset;
    std::string fallback;
    std::string semanticsLabel;
    ZandrelLottiePlayback playback = ZandrelLottiePlayback::once;
    double height = 200;
    ui::Key key{};
  };
  explicit ZandrelLottieMedia(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class WarningBanner : public ui::StatefulWidget {
 public:
  struct Args {
    std::string helpText;
    bool initiallyVisible = true;
    std::string title;
    bool isDismissible = false;
    std::optional<std::string> prefsKey{};  // required when dismissible
    ui::Key key{};
  };
  explicit WarningBanner(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The clip to (0, 0)–(width, height).
class MyCustomClipper : public ui::CustomClipper {
 public:
  ui::Path getClip(ui::Size size) const override;
  bool shouldReclip(const ui::CustomClipper&) const override { return false; }
};

// The start-up splash's twinkling stars and its one shooting star.
struct SplashStar {
  ui::Offset position{};
  double radius = 1, phase = 0, peakOpacity = 1, period = 2.4;
};

class ZandrelSplashPainter : public ui::CustomPainter {
 public:
  ZandrelSplashPainter(std::shared_ptr<const std::vector<SplashStar>> stars, double t, bool reducedMotion)
      : stars(std::move(stars)), t(t), reducedMotion(reducedMotion) {}
  std::shared_ptr<const std::vector<SplashStar>> stars;
  double t;
  bool reducedMotion;

  static double starOpacity(const SplashStar& star, double t, bool reducedMotion);
  // The shooting star's opacity at progress t (0 when none is drawn).
  static double shootingOpacity(double t);
  static ui::Offset shootingStarHead(ui::Size size, double t);
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// The fasting tracker pager's scroll behaviour: the toolkit's own, unchanged.
class CustomScrollBehavior : public ui::ScrollBehavior {};

// The prayers screen's day curve: a canvas as wide as the safe width and 4/11 of the safe
// height, clipped to itself, drawn by the screen's painter with two flags: the weather hides
// the curve (the feature on and a condition other than clear, partly or mostly cloudy, breezy
// or windy), and the Fajr theme.
class DayCurveView : public ui::StatelessWidget {
 public:
  using PainterFactory =
      std::function<ui::CustomPainterPtr(ui::Color color, bool weatherHidden, bool fajrTheme)>;
  struct Args {
    ui::Color color{0xFF8493A4};
    bool weatherFeatureEnabled = false;
    std::optional<std::string> weatherCondition{};
    bool fajrTheme = false;
    PainterFactory painter{};
    ui::Key key{};
  };
  explicit DayCurveView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static bool weatherHides(bool featureEnabled, const std::optional<std::string>& condition);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

}  // namespace tessarin
