#pragma once
// The settings tab's shared pieces:
// - SettingsItemWidget: the tappable row — a leading vector image, raster image or icon set on
//   the title's first line, the title (it may wrap) and the tag chips at the trailing end; one
//   accessible button named by the title whose activation runs `onTap` once.
// - SettingsButton: the small filled or outlined button of the information boxes (96 × 31).
// - ScrollableBottomSheet: the frame of a sheet whose content scrolls as one column, a fraction
//   of the safe-area height high, sheet blue with fixed 15-point top corners.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessarin/widgets/settings_controls.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text.h"

namespace tessarin {

// A symbol of the fallback font, for the onboarding pages that show one (the settings rows and
// cards draw theirs from the icon set, zandrel_icons.h).
namespace settings_icons {
inline ui::IconData glyph(uint32_t codePoint, bool mirrored = false) {
  return ui::IconData{.codePoint = codePoint, .fontFamily = "DejaVu Sans", .matchTextDirection = mirrored};
}
}  // namespace settings_icons

class SettingsItemWidget : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onTap{};
    bool isSvg = false;                     // `imageName` is a vector asset
    std::optional<bool> useImageAsset{};    // with isSvg false: `imageName` is a raster asset
    std::optional<std::string> imageName{}; // relative to "assets/"
    std::string title;
    std::optional<std::vector<SettingsTag>> tags{};
    std::optional<ZandrelIcon> icon{};      // the leading icon when there is no image
    ui::Key key{};
  };
  // A row that selects an image without `imageName`, or the glyph without `icon`, throws
  // core::ArgumentError when it is built (the caller's fault).
  explicit SettingsItemWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The leading box's height: the line height of the ambient style at screen height / 53.25,
  // with the system's text scaling.
  static double titleLineHeight(ui::BuildContext& context);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SettingsButton : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::function<void()> onTap{};
    bool outlined = false;  // false: coral fill, navy text; true: navy fill, coral border and text
    ui::Key key{};
  };
  explicit SettingsButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class ScrollableBottomSheet : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child;
    double heightFactor = 0.95;
    ui::Key key{};
  };
  explicit ScrollableBottomSheet(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
