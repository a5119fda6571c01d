#pragma once
// The selectable card the settings sheets use for one choice among several: a title, an
// optional subtitle, and a peach border and title when it is the chosen one. It only draws:
// the caller wraps it in its own tap handler and semantics and decides what a tap does.
//
// Two views of one name, one per family of sheets:
// - notification_settings::CalculationMethodOption, with a leading icon and a larger layout on
//   large screens: the notification-type options of a prayer, the reminder cards, the alarm row;
// - prayer_settings::CalculationMethodOption, without an icon and with a dimmed look: the
//   calculation, madhab and high-latitude options, the official localities, the theme options,
//   the shared selectable sheet row.
// Both stand in one frame: the full width, background #041C38, corners of 10, a 2-point border,
// 30 points of margin at the sides and 17 below, so stacked cards stand 17 apart.

#include <optional>
#include <string>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text.h"

namespace tessarin {

struct OptionCardColors {
  static constexpr ui::Color background{0xFF041C38};
  static constexpr ui::Color plainBorder{0xFFFFBC91};  // the plain card's selected border
};

namespace notification_settings {

class CalculationMethodOption : public ui::StatelessWidget {
 public:
  struct Args {
    bool isSelected = false;
    std::string title;
    std::string subtitle;
    // The gap between title and subtitle in logical pixels; none at 0 or less.
    double titleSpacing = 0;
    // The glyph, drawn when there is no iconAsset.
    std::optional<ui::IconData> icon{};
    // An image under "assets/", drawn 18 × 18 in the tint inside a 24 × 24 box.
    std::optional<std::string> iconAsset{};
    ui::Key key{};
  };
  explicit CalculationMethodOption(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace notification_settings

namespace prayer_settings {

class CalculationMethodOption : public ui::StatelessWidget {
 public:
  struct Args {
    bool isSelected = false;
    bool isDimmed = false;
    std::string title;
    std::optional<std::string> subtitle{};
    ui::Key key{};
  };
  explicit CalculationMethodOption(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace prayer_settings

}  // namespace tessarin
