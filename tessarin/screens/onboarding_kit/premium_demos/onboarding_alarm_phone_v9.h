#pragma once
// The alarm demos' shared pieces: the alarm phone (the drawn phone in a box 302 units high, its
// top 40 units cut off, the screen content in a 225-unit column or full bleed, and a backdrop
// behind it told the phone's rectangle), the rolling clock whose digits roll up one cell, and
// the demos' Poppins text style with tabular figures.

#include <functional>
#include <optional>
#include <string>

#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct OnboardingDemoTextOptionsV9 {
  ui::Color color = ui::Colors::white;
  std::optional<double> height{};
  double letterSpacing = 0;
  ui::FontWeight weight = ui::FontWeight::w400;
};
ui::TextStyle onboardingDemoTextStyleV9(double size, OnboardingDemoTextOptionsV9 options = {});

class OnboardingAlarmPhoneV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<ui::WidgetPtr(double unit)> screen{};
    // What lies behind the phone, given the unit and the phone's rectangle in the box.
    std::function<ui::WidgetPtr(double unit, ui::Rect phone)> backdrop{};
    bool fullBleed = false;
    ui::Key key{};
  };
  explicit OnboardingAlarmPhoneV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // min(H / 302, W / 264).
  static double unitFor(ui::Size box) ;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// `from` rolling to `to` (left to right whatever the direction): a changed character rolls out
// upwards while the new one rolls in from below, in a cell as wide as the widest digit.
class OnboardingDemoRollingTimeV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::string from, to;
    double progress = 0;
    ui::TextStyle style{};
    ui::Key key{};
  };
  explicit OnboardingDemoRollingTimeV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The alarm's slide-to-stop track: a coral knob carried from the start inset to the end one by
// `progress` over a translucent fill, the label fading once the knob passes it, the knob's
// forward chevron turning into a tick with `done`. Fills from the start edge.
class OnboardingDemoSlideTrackV9 : public ui::StatelessWidget {
 public:
  struct Args {
    double unit = 1;
    double progress = 0;
    double done = 0;
    std::string label;
    ui::Key key{};
  };
  explicit OnboardingDemoSlideTrackV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The label's opacity: 1 − 1.8 progress, clamped.
  static double labelOpacityAt(double progress);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
