#pragma once
// The frame the tracker's four-page guides share: a pager of four pages (a vector animation, a
// heading and a text each), the page dots on pages 1 to 3 and the "I'm Ready" button on page 4.
// One animation controller serves every page: the page that comes into view is reset at once
// and played 1 s after it arrived, while the sheet is still open.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

struct TrackerGuidePage {
  std::string animation;  // "assets/…json"
  std::string heading;
  std::string text;
};

class TrackerGuideSheet : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<std::vector<TrackerGuidePage>(const AppLocalizations&)> pages;
    std::string sheetName;  // the screenshot context's "sheet"
    int initialPage = 0;    // the host's pictures of later pages
    ui::Key key{};
  };
  explicit TrackerGuideSheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The row of four page dots, the shown one opaque white, the others white at 20 %.
ui::WidgetPtr pageDotsWidget(int pageIndex, int count = 4);

}  // namespace tessarin
