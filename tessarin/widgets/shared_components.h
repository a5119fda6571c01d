#pragma once
// The small shared components every screen composes: texts, images from the app's assets,
// the labs tag, the modal button, pills and the pill toggle, the switch, the sheet row, the
// small card and a fixed gap. All are values rebuilt by their parents; none keeps state.
// Asset names are relative to "assets/".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text.h"

namespace tessarin {

class MediumTextWidget : public ui::StatelessWidget {
 public:
  struct Args {
    std::string text;
    ui::Color color{0xFFFFFFFF};
    // Default: H / 53.25 when the component is constructed.
    std::optional<double> fontSize{};
    bool isBold = false;
    ui::Key key{};
  };
  explicit MediumTextWidget(Args a);
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class SmallTextWidget : public ui::StatelessWidget {
 public:
  struct Args {
    ui::Color color{0xFFFFFFFF};
    std::string text;
    std::optional<double> fontSize{};  // default H / 71, at construction
    std::optional<ui::FontWeight> fontWeight{};
    ui::Key key{};
  };
  explicit SmallTextWidget(Args a);
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ParagraphTextWidget : public ui::StatelessWidget {
 public:
  ParagraphTextWidget(std::string text, ui::Color color) : text(std::move(text)), color(color) {}
  std::string text;
  ui::Color color;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class IconWidget : public ui::StatelessWidget {
 public:
  explicit IconWidget(ui::IconData icon) : icon(std::move(icon)) {}
  ui::IconData icon;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ImageAssetWidget : public ui::StatelessWidget {
 public:
  struct Args {
    std::string assetName;
    std::optional<double> height{}, width{};
    std::optional<ui::Color> color{};
    ui::Key key{};
  };
  explicit ImageAssetWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class SVGImage : public ui::StatelessWidget {
 public:
  struct Args {
    std::string assetName;
    std::optional<ui::Color> color{};
    std::optional<double> height{}, width{};
    ui::Key key{};
  };
  explicit SVGImage(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class LabsTag : public ui::StatelessWidget {
 public:
  LabsTag() = default;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ZandrelModalButton : public ui::StatelessWidget {
 public:
  ZandrelModalButton(std::string label, std::function<void()> onTap, ui::Key key = {})
      : StatelessWidget(std::move(key)), label(std::move(label)), onTap(std::move(onTap)) {}
  std::string label;
  std::function<void()> onTap;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ZandrelPill : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<std::string> label{};
    std::optional<ui::IconData> icon{};
    ui::WidgetPtr leading{};
    ui::WidgetPtr iconWidget{};  // a drawn icon, laid out as `icon`
    ui::Color iconColor{0xFF9E9E9E};
    ui::Color labelColor{0xFF9E9E9E};
    std::optional<ui::FontWeight> labelWeight{};
    double opacity = 1;
    bool isNight = false;
    bool fajrTheme = false;
    std::optional<ui::Color> fillColor{};
    ui::Key key{};
  };
  explicit ZandrelPill(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // The fill when none is given.
  static ui::Color fillFor(bool isNight, bool fajrTheme);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ZandrelPillToggle : public ui::StatelessWidget {
 public:
  struct Args {
    std::vector<std::string> options;
    int selectedIndex = 0;
    std::function<void(int)> onChanged{};
    bool expand = false;
    bool enabled = true;
    ui::Key key{};
  };
  explicit ZandrelPillToggle(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // Fill, border and text colour of a segment.
  struct SegmentLook {
    std::optional<ui::Color> fill, border;
    ui::Color text;
  };
  static SegmentLook lookOf(bool enabled, bool selected);
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class ZandrelSwitch : public ui::StatelessWidget {
 public:
  struct Args {
    bool value = false;
    std::function<void(bool)> onChanged{};  // none: disabled
    std::optional<std::string> analyticsSetting{};
    std::optional<std::string> label{};  // what a screen reader calls it: the row's title
    ui::Key key{};
  };
  explicit ZandrelSwitch(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class SheetOption : public ui::StatelessWidget {
 public:
  struct Args {
    std::string identity;
    std::string title;
    std::optional<std::string> subtitle{};
    bool selected = false;
    bool dimmed = false;
    std::function<void()> onTap{};  // none: disabled
  };
  explicit SheetOption(Args a) : StatelessWidget(ui::Key(a.identity)), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

class SmallContainer : public ui::StatelessWidget {
 public:
  SmallContainer(std::function<void()> onTap, ui::WidgetPtr child) : onTap(std::move(onTap)), child(std::move(child)) {}
  std::function<void()> onTap;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

// A row of a text (`primary`, showing `text` in `style`) and a view beside it (a caption over a
// switch, a link) in which the text keeps its widest word on one line (a German or Dutch
// compound is never broken): `trailing` gets at most the width left beside that word, after
// `gap` and `fixed` (what else stands in the row), its words wrapping. `lead` (`fixed` wide with
// its gaps) stands before the text when given.
struct RowKeepingWordsArgs {
  ui::WidgetPtr lead{};
  ui::WidgetPtr primary{};
  std::string text{};
  ui::TextStyle style{};
  double gap = 0, fixed = 0;
  ui::WidgetPtr trailing{};
  double minTrailing = 48;
  ui::CrossAxisAlignment crossAxisAlignment = ui::CrossAxisAlignment::center;
};
ui::WidgetPtr rowKeepingWordsWhole(RowKeepingWordsArgs args);
// The widest word of `text` in `style` over the context's text style, each on one line.
double widestWordWidth(ui::BuildContext& context, const std::string& text, const ui::TextStyle& style);

class SizedBoxHeight20 : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext&) const override;
};

}  // namespace tessarin
