#pragma once
// The top of the view tree at start: it starts the bootstrap once, shows the splash while it
// runs, then cross-fades (250 ms) to the app its builder makes from the result. A bootstrap
// error is raised again in the build, for the toolkit's error view.

#include <exception>
#include <functional>
#include <optional>

#include "runtime/future.h"
#include "ui/widgets/async.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"

namespace tessarin {

template <class T>
class StartupBootstrapShell : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<runtime::Future<T>()> bootstrap{};
    std::function<ui::WidgetPtr(ui::BuildContext&, const T&)> builder{};
    ui::WidgetPtr splash{};
    core::Duration fadeDuration = core::Duration::milliseconds(250);
    ui::Key key{};
  };
  explicit StartupBootstrapShell(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  std::unique_ptr<ui::StateBase> createState() const override {
    struct S final : ui::State<StartupBootstrapShell> {
      std::optional<runtime::Future<T>> bootstrapFuture;
      std::optional<T> value;
      std::exception_ptr error;
      // The app view is made once, from the first value.
      ui::WidgetPtr app;

      void initState() override {
        bootstrapFuture = this->widget().args.bootstrap();
        std::weak_ptr<void> alive = this->lifetime();
        bootstrapFuture->onComplete([this, alive](const runtime::Future<T>& f) {
          if (alive.expired() || !this->mounted()) return;
          this->setState([&] {
            if (auto e = f.errorOrNull()) {
              error = e;
            } else {
              value = f.get();
            }
          });
        });
      }

      ui::WidgetPtr build(ui::BuildContext& context) override {
        if (error) std::rethrow_exception(error);
        const auto& a = this->widget().args;
        ui::WidgetPtr content;
        if (!value) {
          content = ui::KeyedSubtree(a.splash, ui::Key("zandrel-bootstrap-splash"));
        } else {
          if (!app) app = a.builder(context, *value);
          content = ui::KeyedSubtree(app, ui::Key("zandrel-bootstrap-app"));
        }
        return ui::Directionality(
            {.textDirection = ui::TextDirection::ltr,
             .child = ui::AnimatedSwitcher(
                 {.child = content,
                  .duration = a.fadeDuration,
                  .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
                    ui::WidgetList children(previous.begin(), previous.end());
                    if (current) children.push_back(current);
                    return ui::Stack({.children = children, .alignment = ui::Alignment::center(),
                                      .fit = ui::StackFit::expand});
                  }})});
      }
    };
    return std::make_unique<S>();
  }
};

}  // namespace tessarin
