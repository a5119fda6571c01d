#pragma once
// WebView: the in-app web view over a platform::WebViewController. The page itself is not
// drawn here (there is no engine); the view draws a framed panel with the address it shows,
// rebuilt when the controller changes. With `claimsAllGestures` every touch that starts on it
// is its own at once (an eager recognizer), so a drag there never drags a sheet or a pager.

#include <optional>
#include <string>

#include "platform/web_view.h"
#include "ui/widgets/framework.h"

namespace ui {

class WebView : public StatefulWidget {
 public:
  struct Args {
    platform::WebViewController* controller = nullptr;  // outlives the view
    bool claimsAllGestures = false;
    std::optional<std::string> semanticsLabel{};
    Key key{};
  };
  explicit WebView(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
