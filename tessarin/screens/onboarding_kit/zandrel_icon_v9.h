#pragma once
// The one view through which the v9 onboarding shows a glyph: a square of `size` with the glyph
// in one colour (white without one), mirrored in right-to-left text when the glyph asks for it.
// ZandrelIconLandingV9 tells the icons of a page whether the page has landed.
//
// An `onLanding` icon stays hidden until its page lands, then draws its marks on one after
// another (650 ms, fast-out-slow-in) and plays its motion once (950 ms); it does so once per
// state. A change of `active` from false to true plays the motion again with the glyph drawn.
// Under reduced motion the icon is still, drawn, at rest. An icon that never moves (entrance
// `none` and never activated, or reduced motion) makes no animation controller.

#include <optional>

#include "tessarin/screens/onboarding_kit/zandrel_glyph_v9.h"
#include "core/duration.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class ZandrelIconEntranceV9 {
  none,       // drawn in full from the first frame
  onLanding,  // hidden until its page has landed, then drawn on and moved once
};

// Whether the page around has landed (the stage puts one around every page).
class ZandrelIconLandingV9 : public ui::InheritedWidget {
 public:
  ZandrelIconLandingV9(bool landed, ui::WidgetPtr child, ui::Key key = {})
      : InheritedWidget(std::move(child), std::move(key)), landed(landed) {}
  bool landed;
  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    return static_cast<const ZandrelIconLandingV9&>(old).landed != landed;
  }
  // The nearest flag above, with a dependency; true without one.
  static bool of(ui::BuildContext& context);
};

// One frame of a glyph: its marks at `phase`, drawn on up to `progress`.
class ZandrelIconPainterV9 : public ui::CustomPainter {
 public:
  ZandrelIconPainterV9(ZandrelGlyphV9 glyph, ui::Color color, double progress, double phase, bool mirrored)
      : glyph(glyph), color(color), progress(progress), phase(phase), mirrored(mirrored) {}
  ZandrelGlyphV9 glyph;
  ui::Color color;
  double progress, phase;
  bool mirrored;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

class ZandrelIconV9 : public ui::StatefulWidget {
 public:
  struct Args {
    ZandrelGlyphV9 glyph = ZandrelGlyphV9::check;
    double size = 24;  // the box's side, already scaled
    std::optional<ui::Color> color{};
    ZandrelIconEntranceV9 entrance = ZandrelIconEntranceV9::none;
    bool active = false;  // a change to true plays the glyph's motion once
    ui::Key key{};
  };
  explicit ZandrelIconV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr core::Duration kDrawOn = core::Duration::milliseconds(650);
  static constexpr core::Duration kMotion = core::Duration::milliseconds(950);
  std::unique_ptr<ui::StateBase> createState() const override;
};

// A page's own entrance, for the prayer-routine pages' states to hold: a 1,200 ms controller
// made on first use, run forward once the page's landed flag is set (set to its end when
// animations are disabled). Call startIfLanded after every change of dependencies and every
// configuration update; it answers true when it started the entrance (the reply page then calls
// its onLanded hook). A running or completed entrance is never started again.
class EntranceOnLandingV9 {
 public:
  static constexpr core::Duration kDuration = core::Duration::milliseconds(1200);
  explicit EntranceOnLandingV9(ui::TickerProvider& vsync) : vsync_(&vsync) {}
  EntranceOnLandingV9(const EntranceOnLandingV9&) = delete;
  EntranceOnLandingV9& operator=(const EntranceOnLandingV9&) = delete;
  ~EntranceOnLandingV9() { dispose(); }
  bool startIfLanded(bool landed, bool disableAnimations);
  const ui::AnimationControllerPtr& entrance();
  void dispose();

 private:
  ui::TickerProvider* vsync_;
  ui::AnimationControllerPtr entrance_;
};

}  // namespace tessarin
