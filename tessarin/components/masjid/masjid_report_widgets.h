#pragma once
// What the report screens share: one text style, the reduced-motion rule, and the ring that
// drains round an action pill's disc while a report is held back for undo.

#include <optional>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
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

// The mosque screens' glyphs, drawn (the app ships no icon font).
enum class PillGlyph { undo, chatRead, warning, add, check, share, location, mosque, checkCircle, addCircle, trash };
ui::WidgetPtr pillGlyph(PillGlyph glyph, double size, ui::Color color);

// The 26 × 26 ring round a 20-wide disc: the share of the hold left, drained over each second
// toward the share one second later; full and still while motion is reduced.
class HoldRing : public ui::StatelessWidget {
 public:
  struct Args {
    core::Duration remaining{};
    core::Duration total = core::Duration::seconds(5);
    ui::Color color{0xFFFBBC91};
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

}  // namespace tessarin
