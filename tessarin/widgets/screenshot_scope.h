#pragma once
// A labelled part of the view tree for the screen labels ({"screen": "prayers"}): nested scopes
// know their depth and are active only while every scope around them is.

#include <map>
#include <string>

#include "ui/widgets/framework.h"

namespace ui {
class Route;
}

namespace tessarin {

class ScreenshotScope : public ui::StatefulWidget {
 public:
  struct Args {
    std::map<std::string, std::string> labels;
    bool active = true;
    ui::WidgetPtr child{};
    ui::Key key{};
  };
  explicit ScreenshotScope(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ScreenshotScopeState : public ui::State<ScreenshotScope> {
 public:
  // 0 without an enclosing scope, else its depth + 1.
  int depth() const;
  // Own flag, and the enclosing scope's activity when there is one.
  bool isActive() const;
  const std::map<std::string, std::string>& labels() const { return widget().args.labels; }

  // The route the scope lives in (none outside a navigator).
  const ui::Route* route() const { return route_; }

  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext&) override { return widget().args.child; }

 private:
  ScreenshotScopeState* parent_ = nullptr;
  const ui::Route* route_ = nullptr;
};

}  // namespace tessarin
