#include "ui/widgets/web_view.h"

#include "ui/gestures/recognizer.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {

class WebViewState : public State<WebView> {
 public:
  void initState() override { attach(widget().args.controller); }
  void didUpdateWidget(const WebView& old) override {
    if (old.args.controller != widget().args.controller) {
      detach(old.args.controller);
      attach(widget().args.controller);
    }
  }
  void dispose() override {
    detach(widget().args.controller);
    eager_.dispose();
  }

  WidgetPtr build(BuildContext&) override {
    const auto* c = widget().args.controller;
    std::string address = c && c->currentUrl() ? *c->currentUrl() : std::string();
    WidgetPtr bar = Container({.alignment = AlignmentDirectional::centerStart(),
                               .padding = EdgeInsets::symmetric(10, 0),
                               .color = Color(0xFFF1F3F4),
                               .height = 28,
                               .child = Text(address, {.style = TextStyle{.color = Color(0xFF3C4043), .fontSize = 12},
                                                       .softWrap = false,
                                                       .overflow = TextOverflow::ellipsis,
                                                       .maxLines = 1})});
    WidgetPtr panel = Container(
        {.decoration = BoxDecoration{.color = Color(0xFFFFFFFF), .border = Border::all(Color(0xFFDADCE0), 1)},
         .child = Column({.children = {bar, Expanded({.child = SizedBox::expand()})},
                          .crossAxisAlignment = CrossAxisAlignment::stretch})});
    panel = Semantics({.label = widget().args.semanticsLabel, .value = address, .container = true,
                       .excludeSemantics = true, .child = panel});
    if (!widget().args.claimsAllGestures) return panel;
    return Listener({.onPointerDown = [this](const PointerEvent& e) { eager_.addPointer(e); },
                     .behavior = HitTestBehavior::opaque,
                     .child = panel});
  }

 private:
  void attach(platform::WebViewController* c) {
    if (!c) return;
    auto alive = lifetime();
    c->setOnChanged([this, alive] {
      if (!alive.expired() && mounted()) setState();
    });
  }
  static void detach(platform::WebViewController* c) {
    if (c) c->setOnChanged(nullptr);
  }
  EagerGestureRecognizer eager_;
};

}  // namespace

std::unique_ptr<StateBase> WebView::createState() const { return std::make_unique<WebViewState>(); }

}  // namespace ui
