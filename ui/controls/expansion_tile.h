#pragma once
// ExpansionTile: a heading that opens and closes the views below it. The heading is one tap
// target (a button for screen readers, with the open or closed hint); its arrow turns and takes
// the open or closed colour. The views below are built only while the tile is open or closing
// (from `childrenBuilder` when given, so a closed tile costs nothing) and are not kept while it
// is closed. It draws no lines of its own.

#include <functional>
#include <optional>
#include <string>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace ui {

class ExpansionTile : public StatefulWidget {
 public:
  struct Args {
    WidgetPtr title{};
    // Built each time the tile opens; wins over `children`.
    std::function<WidgetList()> childrenBuilder{};
    WidgetList children{};
    bool initiallyExpanded = false;
    std::function<void(bool expanded)> onExpansionChanged{};
    Color iconColor{0xFF2196F3};           // the arrow while open
    Color collapsedIconColor{0x8A000000};  // the arrow while closed
    double iconSize = 24;
    EdgeInsetsGeometry tilePadding = EdgeInsets::symmetric(16, 0);
    EdgeInsetsGeometry childrenPadding{};
    double minTileHeight = 48;
    // Said after the label by screen readers: what a tap does now.
    std::string expandHint{}, collapseHint{};
    core::Duration duration = core::Duration::milliseconds(200);
    Key key{};
  };
  explicit ExpansionTile(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
