#pragma once
// SelectableText: text the user can copy. A long press selects the whole text (a highlight
// behind it) and shows a small menu with "Copy"; "Copy" puts the text on the system clipboard
// (platform::Clipboard), a tap anywhere else closes the menu. Screen readers read the text and
// offer the copy as a custom action.

#include <optional>
#include <string>

#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui {

class SelectableText : public StatefulWidget {
 public:
  struct Args {
    std::optional<TextStyle> style{};
    std::optional<TextAlign> textAlign{};
    std::optional<int> maxLines{};
    Color selectionColor{0x664A90E2};
    std::string copyLabel = "Copy";
    Key key{};
  };
  SelectableText(std::string data, Args a) : StatefulWidget(a.key), data(std::move(data)), args(std::move(a)) {}
  explicit SelectableText(std::string data) : SelectableText(std::move(data), Args{}) {}
  std::string data;
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
