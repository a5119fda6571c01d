#pragma once
// The list's plain pieces: ListTile (a row of an optional leading view, a title with an optional
// subtitle, and an optional trailing view; one button for screen readers when it has a tap),
// Divider (a hairline in a band of its own height), ChoiceChip (a pill that is selected or not,
// read as a selectable button) and LinearProgressIndicator (a bar, filled to its value, or a
// sliding segment without one).

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/text_style.h"
#include "ui/widgets/basic.h"

namespace ui {

class ListTile : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr leading{};
    WidgetPtr title{};
    WidgetPtr subtitle{};
    WidgetPtr trailing{};
    std::function<void()> onTap{};
    bool dense = false;  // 48 high at least instead of 56 (64 with a subtitle), smaller type
    bool enabled = true;
    std::optional<EdgeInsets> contentPadding{};  // default 16 at each side
    std::optional<Color> textColor{};            // the title's colour (the subtitle takes it at 70 %)
    Key key{};
  };
  explicit ListTile(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class Divider : public StatelessWidget {
 public:
  struct Args {
    double height = 16;    // the band
    double thickness = 1;  // the line, centred in the band
    double indent = 0, endIndent = 0;
    std::optional<Color> color{};  // default: the theme's divider colour
    Key key{};
  };
  explicit Divider(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Divider() : Divider(Args{}) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class ChoiceChip : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr label{};
    bool selected = false;
    std::function<void(bool selected)> onSelected{};  // empty: disabled
    std::optional<Color> selectedColor{};
    std::optional<Color> backgroundColor{};
    std::optional<TextStyle> labelStyle{};
    EdgeInsets padding = EdgeInsets::symmetric(12, 6);
    Key key{};
  };
  explicit ChoiceChip(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class LinearProgressIndicator : public StatefulWidget {
 public:
  struct Args {
    std::optional<double> value{};  // 0…1; none: indeterminate
    std::optional<Color> color{};
    std::optional<Color> backgroundColor{};
    double minHeight = 4;
    std::optional<std::string> semanticsLabel{};
    Key key{};
  };
  explicit LinearProgressIndicator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  LinearProgressIndicator() : LinearProgressIndicator(Args{}) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
