#pragma once
// Snack bars: short messages at the bottom of the screen, shown one at a time by the
// ScaffoldMessenger (which the App puts above every route), each for its duration.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "runtime/lifetime.h"
#include "runtime/timer.h"
#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace ui {

enum class SnackBarClosedReason { action, dismiss, swipe, hide, remove, timeout };
const char* snackBarClosedReasonName(SnackBarClosedReason r);

struct SnackBarAction {
  std::string label{};
  std::function<void()> onPressed{};
  std::optional<Color> textColor{};
};

class SnackBar : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr content{};
    std::optional<Color> backgroundColor{};
    core::Duration duration = core::Duration::milliseconds(4000);
    std::optional<SnackBarAction> action{};
    std::optional<EdgeInsets> padding{};
    std::optional<EdgeInsets> margin{};
    std::function<void()> onVisible{};
    Key key{};
  };
  explicit SnackBar(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

struct SnackBarController {
  runtime::Future<SnackBarClosedReason> closed;
  std::function<void(SnackBarClosedReason)> close;
};

class ScaffoldMessengerState;

class ScaffoldMessenger : public StatefulWidget {
 public:
  // `bottomInset`: the height of what the messenger's owner draws along its bottom edge (a tab
  // bar), read when a snack bar is built; the bar sits above it.
  explicit ScaffoldMessenger(WidgetPtr child, Key key = {}, std::function<double()> bottomInset = {})
      : StatefulWidget(std::move(key)), child(std::move(child)), bottomInset(std::move(bottomInset)) {}
  WidgetPtr child;
  std::function<double()> bottomInset;
  std::unique_ptr<StateBase> createState() const override;
  static ScaffoldMessengerState& of(BuildContext& context);
  static ScaffoldMessengerState* maybeOf(BuildContext& context);
};

class ScaffoldMessengerState : public State<ScaffoldMessenger> {
 public:
  ~ScaffoldMessengerState() override;
  SnackBarController showSnackBar(SnackBar snackBar);
  // Animates the current snack bar out.
  void hideCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::hide);
  // Takes it away at once.
  void removeCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::remove);
  void clearSnackBars();
  bool hasSnackBar() const { return !queue_.empty(); }
  const SnackBar* currentSnackBar() const { return queue_.empty() ? nullptr : &queue_.front()->bar; }

  void initState() override;
  void dispose() override;
  WidgetPtr build(BuildContext& context) override;

 private:
  struct Item {
    SnackBar bar;
    std::shared_ptr<runtime::Completer<SnackBarClosedReason>> completer;
    bool shown = false;
    bool closing = false;
    SnackBarClosedReason reason = SnackBarClosedReason::hide;
  };
  void showNext();
  void finish(SnackBarClosedReason reason);
  std::deque<std::shared_ptr<Item>> queue_;
  AnimationControllerPtr controller_;
  runtime::Timer timer_;
  runtime::Lifetime untilDispose_;
};

}  // namespace ui
