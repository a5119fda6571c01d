#pragma once
// DropdownButton: the chosen item's label with a down arrow; a tap opens the items in a menu
// over the page (a tap outside closes it unchanged), and choosing one calls onChanged with its
// index. Without onChanged it is disabled. Items are labels; the caller maps indices to values.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/painting/text_style.h"
#include "ui/widgets/basic.h"

namespace ui {

class DropdownButton : public StatelessWidget {
 public:
  struct Args {
    std::vector<std::string> items{};
    std::optional<int> value{};  // the index shown; none: the hint
    std::string hint{};
    std::function<void(int index)> onChanged{};
    std::optional<Color> dropdownColor{};  // the menu's background
    std::optional<TextStyle> style{};
    std::optional<Color> iconColor{};
    std::string menuName = "dropdown_menu";  // the menu route's name
    Key key{};
  };
  explicit DropdownButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
