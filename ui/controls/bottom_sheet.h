#pragma once
// Modal bottom sheets and dialogs: routes over the current page with a barrier. A sheet
// slides up from the bottom (250 ms in, 200 ms out), closes on a barrier tap or a drag down,
// and completes its future with the value it is popped with.

#include <any>
#include <functional>
#include <optional>

#include "runtime/future.h"
#include "ui/widgets/navigator.h"

namespace ui {

struct ModalBottomSheetArgs {
  WidgetBuilder builder{};
  std::optional<Color> backgroundColor{};  // unset: the theme's canvas colour
  std::optional<double> elevation{};
  std::optional<Color> barrierColor{};      // unset: black at 54 %
  std::optional<std::string> barrierLabel{};
  bool isScrollControlled = false;          // false: at most 9/16 of the screen height
  bool useRootNavigator = false;
  bool isDismissible = true;
  bool enableDrag = true;
  bool useSafeArea = false;
  bool animated = true;                     // false: it opens and closes at once
  RouteSettings routeSettings{};
};

runtime::Future<std::any> showModalBottomSheet(BuildContext& context, ModalBottomSheetArgs args);

class ModalBottomSheetRoute final : public PopupRoute {
 public:
  explicit ModalBottomSheetRoute(ModalBottomSheetArgs args);
  core::Duration transitionDuration() const override {
    return args_.animated ? core::Duration::milliseconds(250) : core::Duration{};
  }
  core::Duration reverseTransitionDuration() const override {
    return args_.animated ? core::Duration::milliseconds(200) : core::Duration{};
  }
  bool barrierDismissible() const override { return args_.isDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor.value_or(Color(0x8A000000)); }
  std::optional<std::string> barrierLabel() const override { return args_.barrierLabel; }
  std::string kind() const override { return "sheet"; }
  WidgetPtr buildPage(BuildContext& context, AnimationPtr<double> animation, AnimationPtr<double> secondary) override;
  const ModalBottomSheetArgs& args() const { return args_; }

 private:
  ModalBottomSheetArgs args_;
};

// The sheet itself: its content, dragged down to close.
class BottomSheet : public StatefulWidget {
 public:
  struct Args {
    AnimationController* animationController = nullptr;
    std::function<void()> onClosing{};
    WidgetBuilder builder{};
    bool enableDrag = true;
    std::optional<Color> backgroundColor{};
    Key key{};
  };
  explicit BottomSheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

struct DialogArgs {
  WidgetBuilder builder{};
  bool barrierDismissible = true;
  std::optional<Color> barrierColor{};  // unset: black at 54 %
  std::optional<std::string> barrierLabel{};
  bool useSafeArea = true;
  bool useRootNavigator = true;
  RouteSettings routeSettings{};
};

runtime::Future<std::any> showDialog(BuildContext& context, DialogArgs args);

class DialogRoute final : public PopupRoute {
 public:
  explicit DialogRoute(DialogArgs args) : PopupRoute(args.routeSettings), args_(std::move(args)) {}
  core::Duration transitionDuration() const override { return core::Duration::milliseconds(150); }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor.value_or(Color(0x8A000000)); }
  std::optional<std::string> barrierLabel() const override { return args_.barrierLabel; }
  std::string kind() const override { return "dialog"; }
  WidgetPtr buildPage(BuildContext& context, AnimationPtr<double>, AnimationPtr<double>) override;
  WidgetPtr buildTransitions(BuildContext& context, AnimationPtr<double> a, AnimationPtr<double> s, WidgetPtr child) override;

 private:
  DialogArgs args_;
};

// A dialog of the caller's own look: the page builder draws everything (no card, no safe
// area), `transitionBuilder` animates it in and out (none: a linear fade; a zero duration shows
// it at once), and by default a tap outside it does not close it.
struct GeneralDialogArgs {
  using PageBuilder = std::function<WidgetPtr(BuildContext&, AnimationPtr<double>, AnimationPtr<double>)>;
  using TransitionsBuilder =
      std::function<WidgetPtr(BuildContext&, AnimationPtr<double>, AnimationPtr<double>, WidgetPtr)>;
  PageBuilder pageBuilder{};
  bool barrierDismissible = false;
  std::optional<std::string> barrierLabel{};
  Color barrierColor = Color(0x80000000);
  core::Duration transitionDuration = core::Duration::milliseconds(200);
  TransitionsBuilder transitionBuilder{};
  bool useRootNavigator = true;
  RouteSettings routeSettings{};
};

runtime::Future<std::any> showGeneralDialog(BuildContext& context, GeneralDialogArgs args);

class RawDialogRoute final : public PopupRoute {
 public:
  explicit RawDialogRoute(GeneralDialogArgs args) : PopupRoute(args.routeSettings), args_(std::move(args)) {}
  core::Duration transitionDuration() const override { return args_.transitionDuration; }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::optional<Color> barrierColor() const override { return args_.barrierColor; }
  std::optional<std::string> barrierLabel() const override { return args_.barrierLabel; }
  std::string kind() const override { return "dialog"; }
  WidgetPtr buildPage(BuildContext& context, AnimationPtr<double> a, AnimationPtr<double> s) override;
  WidgetPtr buildTransitions(BuildContext& context, AnimationPtr<double> a, AnimationPtr<double> s, WidgetPtr child) override;

 private:
  GeneralDialogArgs args_;
};

// A centred card for dialog content.
class Dialog : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr child{};
    std::optional<Color> backgroundColor{};
    EdgeInsets insetPadding = EdgeInsets::symmetric(40, 24);
    BorderRadius borderRadius = BorderRadius::circular(4);
    std::optional<std::string> semanticsLabel{};
    Key key{};
  };
  explicit Dialog(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

class AlertDialog : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr title{};
    WidgetPtr content{};
    WidgetList actions{};
    std::optional<Color> backgroundColor{};
    Key key{};
  };
  explicit AlertDialog(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
