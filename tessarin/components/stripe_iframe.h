#pragma once
// StripeWebViewPage: one web page (the support report form) in a rounded navy panel with a
// close button, opened over the current screen by its caller. The web view takes every touch
// that starts on it, so scrolling the form never drags the sheet that holds it; the controller
// and the view's key are made once with the state, so a rebuild keeps the loaded page.

#include <memory>
#include <string>

#include "platform/web_view.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class StripeWebViewPage : public ui::StatefulWidget {
 public:
  explicit StripeWebViewPage(std::string url, ui::Key key = {}) : StatefulWidget(std::move(key)), url(std::move(url)) {}
  std::string url;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class StripeWebViewPageState : public ui::State<StripeWebViewPage> {
 public:
  void initState() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;
  // Set once, in initState.
  platform::WebViewController& controller() { return *controller_; }

 private:
  std::unique_ptr<platform::WebViewController> controller_;
  ui::Key webViewKey_ = ui::UniqueKey();
};

}  // namespace tessarin
