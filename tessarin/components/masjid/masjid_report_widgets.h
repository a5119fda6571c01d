#pragma once
// What the report screens share: one text style, the reduced-motion rule, and the ring that
// drains round an action pill's disc while a report is held back for undo.

#include <optional>

#include "core/duration.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/rendering/custom_painter.h"
#include "tessarin/components/masjid/masjid_visuals.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// "Poppins" at the size; white and medium unless given.
ui::TextStyle reportStyle(double size, std::optional<ui::Color> color = std::nullopt,
                          std::optional<ui::FontWeight> weight = std::nullopt, std::optional<double> height = std::nullopt,
                          std::optional<double> letterSpacing = std::nullopt);
// The platform asks for no animations (the only reduced-motion setting this platform knows).
bool reportReducesMotion(ui::BuildContext& context);
// The duration, or zero while motion is reduced.
core::Duration reportMotion(ui::BuildContext& context, int milliseconds);


// The 26 × 26 ring round a 20-wide disc: the share of the hold left, drained over each second
// toward the share one second later; full and still while motion is reduced.
class HoldRing : public ui::StatelessWidget {
 public:
  struct Args {
    core::Duration remaining{};
    core::Duration total = core::Duration::seconds(5);
    ui::Color color = ZandrelColor::peach;
    bool reducesMotion = false;
    ui::Key key{};
  };
  explicit HoldRing(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The share of `total` that `left` is, within 0-1.
  static double fraction(core::Duration left, core::Duration total);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// A 20 × 20 disc with a 13-point icon in it, and the ring over it when given.
class EntryDisc : public ui::StatelessWidget {
 public:
  struct Args {
    ui::Color fill{};
    ui::Color iconColor{};
    PillGlyph icon = PillGlyph::chatRead;
    std::optional<HoldRing::Args> ring{};
    ui::Key key{};
  };
  explicit EntryDisc(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// The report wizard's drawings.

// The thanks page's hold pill, in a 24 × 24 box: a faint full circle and a coral arc from
// twelve o'clock clockwise over the share of the hold still left.
class ReportThanksRingPainter final : public ui::CustomPainter {
 public:
  explicit ReportThanksRingPainter(double value) : value(value) {}
  double value;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// The place page's street map: four blocks, three roads and the pin, on a 340 × 104 grid
// scaled to the box.
class ReportMapPainter final : public ui::CustomPainter {
 public:
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

// The thanks page's star over 1,160 ms (t from 0 to 1): the eight-pointed frame turning in,
// the disc (green for a confirmation, else coral) with its overshoot, the check drawn along
// its length, and ten sparks flying out and fading.
class MasjidReportStarPainter final : public ui::CustomPainter {
 public:
  static constexpr double kMilliseconds = 1160;
  MasjidReportStarPainter(double t, bool confirmation) : t(t), confirmation(confirmation) {}
  double t;
  bool confirmation;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

}  // namespace tessarin
