#pragma once
// The mosque feature's small drawn pieces, shared with the date headers (below the mosque
// screens): the glyphs of the pills and chips, the "new" dot of an undiscovered feature, the
// turning radar of a live mosque and the pixel ring of a running search.

#include <array>
#include <functional>
#include <utility>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The mosque screens' glyphs, drawn (the app ships no icon font).
enum class PillGlyph { undo, chatRead, warning, add, check, share, location, mosque, checkCircle, addCircle, trash };
ui::WidgetPtr pillGlyph(PillGlyph glyph, double size, ui::Color color);

// A filled circle `size` across.
class DiscoveryDot : public ui::StatelessWidget {
 public:
  DiscoveryDot(ui::Color color, double size, ui::Key key = {}) : StatelessWidget(std::move(key)), color(color), size(size) {}
  ui::Color color;
  double size;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The child with a dot after it while shown, and as much room before it, so the child keeps
// its centre; not shown, the child alone.
class DiscoveryDotBeside : public ui::StatelessWidget {
 public:
  struct Args {
    bool shown = false;
    ui::Color color{};
    ui::WidgetPtr child{};
    double size = 8;
    double gap = 6;
    ui::Key key{};  // the dot's
  };
  explicit DiscoveryDotBeside(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// "masjid_radar/radar_icon.svg" in the colour, a square of the size, one turn every 2.4 s.
class RadarIcon : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kTurn = core::Duration::milliseconds(2400);
  RadarIcon(ui::Color color, double size, ui::Key key = {}, bool turning = true)
      : StatefulWidget(std::move(key)), color(color), size(size), turning(turning) {}
  ui::Color color;
  double size;
  bool turning;  // else it stands where it is
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A 4 × 4 grid of squares whose outer ring a lit head runs round clockwise once every 1.2 s.
class PixelActivityIndicator : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kCycle = core::Duration::milliseconds(1200);
  PixelActivityIndicator(ui::Color color, double size, ui::Key key = {})
      : StatefulWidget(std::move(key)), color(color), size(size) {}
  ui::Color color;
  double size;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The alpha of each grid cell (row by row) at t in 0…1: the head at ring position
  // floor(12 t) mod 12 at 1, the two after it at 0.75 and 0.5, every other cell at 0.25.
  static std::array<double, 16> alphas(double t);
};

class PixelPainter final : public ui::CustomPainter {
 public:
  PixelPainter(double t, ui::Color color) : t(t), color(color) {}
  double t;
  ui::Color color;
  // Squares w/5 wide with gaps of a third of a square: four and three gaps span the width.
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// A found mosque's timetable fading in row by row: over 850 ms, row i of n fades in (easing out)
// from i·(14/17)/n to (i + 1)·(14/17)/n of the run, so every row has begun by 700 ms. The first
// wrapped row starts the run, and after that frame `onStarted` runs; with haptics each row
// clicks once as its fade begins. Not animated: everything shows at once, silently.
class RowByRowReveal : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kRun = core::Duration::milliseconds(850);
  static constexpr double kSpread = 14.0 / 17.0;
  // Wraps row i of n.
  using Wrap = std::function<ui::WidgetPtr(int i, int n, ui::WidgetPtr row)>;
  struct Args {
    bool haptics = false;
    std::function<ui::WidgetPtr(const Wrap& wrap)> builder{};
    bool animate = true;
    std::function<void()> onStarted{};
    ui::Key key{};
  };
  explicit RowByRowReveal(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // Row i of n's share of the run: its fade's start and end.
  static std::pair<double, double> interval(int i, int n);
};

}  // namespace tessarin
