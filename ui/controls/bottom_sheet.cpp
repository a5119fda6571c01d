/*
 * Builds the pages of modal sheets and dialogs, and the show functions that push their routes and
 * return the future from the push. A sheet's route and its BottomSheet widget share one animation
 * controller: a drag writes the controller's value, and the route's page turns that value into a
 * vertical shift. When a drag ends in closing, the widget only calls onClosing, and the route pops
 * itself if it is still the current one. Dialog routes differ in who supplies the page and the
 * transition, while Dialog and AlertDialog provide the card and its sections.
 */
#include "ui/controls/bottom_sheet.h"

#include <algorithm>

#include "runtime/future_utils.h"
#include "ui/controls/theme.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace ui {

namespace {
// Downward speed at release, in pixels per second, above which the sheet closes wherever it
// stands.
constexpr double kMinFlingVelocityToClose = 700.0;
// Controller value, with 1 fully open, below which a slower release closes the sheet.
constexpr double kCloseProgressThreshold = 0.5;
const CurvePtr& sheetCurve() {
  // Created on first use and shared by all sheets.
  static const CurvePtr c = std::make_shared<Cubic>(0.0, 0.0, 0.2, 1.0);
  return c;
}

class BottomSheetState final : public State<BottomSheet> {
 public:
  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    Color bg = a.backgroundColor.value_or(Theme::of(context).canvasColor);
    WidgetPtr content = a.builder ? a.builder(context) : WidgetPtr();
    WidgetPtr sheet = ColoredBox({.color = bg, .child = content});
    // A fully transparent background needs no box, so the content stands alone.
    if (bg.alpha() == 0) sheet = content;
    // Dragging works by moving the controller, so without one the sheet gets no gesture handling.
    if (!a.enableDrag || !a.animationController) return sheet;
    return GestureDetector({.onVerticalDragUpdate = [this](const DragUpdateDetails& d) { dragUpdate(d); },
                            .onVerticalDragEnd = [this](const DragEndDetails& d) { dragEnd(d); },
                            .excludeFromSemantics = true,
                            .child = sheet});
  }

 private:
  double childHeight() {
    auto s = context().size();
    // Before layout, or with zero height, 1.0 stands in so that the divisions by this height stay
    // defined.
    return s && s->height > 0 ? s->height : 1.0;
  }
  void dragUpdate(const DragUpdateDetails& d) {
    auto* c = widget().args.animationController;
    if (!c || !d.primaryDelta) return;
    // Converts pixels to a share of the sheet's height. Dragging down 40 on a sheet 400 high
    // lowers the value by 0.1; dragging up has a negative delta and raises it.
    c->setValue(c->value() - *d.primaryDelta / childHeight());
  }
  void dragEnd(const DragEndDetails& d) {
    auto* c = widget().args.animationController;
    if (!c) return;
    double dy = d.velocity.pixelsPerSecond.dy;
    bool close = false;
    // Only a fast downward release takes this branch; a fast upward one is judged by position like
    // a slow one.
    if (dy > kMinFlingVelocityToClose) {
      // The controller's velocity is in heights per second, and negative means closing: 800 pixels
      // per second on a height of 400 gives -2.
      double fling = -dy / childHeight();
      if (c->value() > 0) runtime::unawaited(c->fling(fling));
      close = fling < 0;
    } else if (c->value() < kCloseProgressThreshold) {
      close = true;
    } else {
      // Released at half or more open, the sheet runs back to fully open.
      runtime::unawaited(c->forward());
    }
    // The widget does not remove itself; whoever supplied onClosing must take the sheet away.
    if (close && widget().args.onClosing) widget().args.onClosing();
  }
};
}  // namespace

std::unique_ptr<StateBase> BottomSheet::createState() const { return std::make_unique<BottomSheetState>(); }

// The base class is initialised before args_, so the route settings are read before args is moved
// from.
ModalBottomSheetRoute::ModalBottomSheetRoute(ModalBottomSheetArgs args)
    : PopupRoute(args.routeSettings), args_(std::move(args)) {}

WidgetPtr ModalBottomSheetRoute::buildPage(BuildContext& context, AnimationPtr<double> animation, AnimationPtr<double>) {
  const MediaQueryData& mq = MediaQuery::of(context);
  // A screen 800 high limits the sheet to 450 unless the caller controls the scrolling.
  double maxHeight = args_.isScrollControlled ? kInfinity : mq.size.height * 9.0 / 16.0;
  // The closing callback holds the route weakly, so a sheet widget does not keep its route alive.
  std::weak_ptr<Route> weak = weak_from_this();
  WidgetPtr sheet = BottomSheet({.animationController = controller(),
                                 .onClosing =
                                     [weak] {
                                       auto r = weak.lock();
                                       // pop acts on the navigator's top route, so without the
                                       // isCurrent test a late or repeated close could remove a
                                       // different page.
                                       if (r && r->isCurrent() && r->navigator()) r->navigator()->pop();
                                     },
                                 .builder = args_.builder,
                                 .enableDrag = args_.enableDrag,
                                 .backgroundColor = args_.backgroundColor});
  auto curved = CurvedAnimation::create(animation, sheetCurve(), sheetCurve());
  // The sheet is passed as the ready-made child, so animation ticks only move it and do not build
  // its content again.
  WidgetPtr moving = AnimatedBuilder(
      {.listenable = Listenable(curved),
       .builder = [curved](BuildContext&, const WidgetPtr& child) -> WidgetPtr {
         // The shift is a fraction of the sheet's own height: value 0 puts it one full height
         // down, out of view, and value 1 at rest.
         return FractionalTranslation({.translation = Offset(0, 1.0 - curved->value()), .child = child});
       },
       .child =
           ConstrainedBox({.constraints = BoxConstraints{0, mq.size.width, 0, maxHeight}, .child = sheet})});
  // English text for a tree without material localizations; the same fallback serves the dialogs
  // below.
  std::string label = "Bottom Sheet";
  if (auto* m = Localizations::of<MaterialLocalizations>(context)) label = m->bottomSheetLabel;
  WidgetPtr page = Align({.alignment = Alignment::bottomCenter(), .child = moving});
  // The bottom side is left out, so the sheet still reaches the lower screen edge.
  if (args_.useSafeArea) page = SafeArea({.bottom = false, .child = page});
  return Semantics(
      {.label = label,
       .scopesRoute = true,
       .namesRoute = true,
       .explicitChildNodes = true,
       .child = MediaQuery::removePadding(context, {.removeTop = true, .child = ClipRect({.child = page})})});
}

runtime::Future<std::any> showModalBottomSheet(BuildContext& context, ModalBottomSheetArgs args) {
  // Read before args is moved into the route; the other show functions keep the same order.
  bool root = args.useRootNavigator;
  return Navigator::of(context, root).push(std::make_unique<ModalBottomSheetRoute>(std::move(args)));
}

// Dialogs

WidgetPtr DialogRoute::buildPage(BuildContext& context, AnimationPtr<double>, AnimationPtr<double>) {
  // The Builder runs the caller's function with a context inside the dialog's page, so its lookups
  // start there.
  WidgetPtr page = Builder(args_.builder);
  if (args_.useSafeArea) page = SafeArea({.child = page});
  std::string label = "Dialog";
  if (auto* m = Localizations::of<MaterialLocalizations>(context)) label = m->dialogLabel;
  return Semantics(
      {.label = label, .scopesRoute = true, .namesRoute = true, .explicitChildNodes = true, .child = page});
}

WidgetPtr DialogRoute::buildTransitions(BuildContext&, AnimationPtr<double> a, AnimationPtr<double>, WidgetPtr child) {
  return FadeTransition({.opacity = CurvedAnimation::create(a, Curves::easeOut), .child = child});
}

runtime::Future<std::any> showDialog(BuildContext& context, DialogArgs args) {
  bool root = args.useRootNavigator;
  return Navigator::of(context, root).push(std::make_unique<DialogRoute>(std::move(args)));
}

WidgetPtr RawDialogRoute::buildPage(BuildContext& context, AnimationPtr<double> a, AnimationPtr<double> s) {
  std::string label = "Dialog";
  if (auto* m = Localizations::of<MaterialLocalizations>(context)) label = m->dialogLabel;
  // The page builder's result is used as it is, and both animations are handed on so that the page
  // can animate parts of itself.
  return Semantics({.label = label,
                    .scopesRoute = true,
                    .namesRoute = true,
                    .explicitChildNodes = true,
                    .child = args_.pageBuilder(context, std::move(a), std::move(s))});
}

WidgetPtr RawDialogRoute::buildTransitions(BuildContext& context, AnimationPtr<double> a, AnimationPtr<double> s,
                                           WidgetPtr child) {
  // A transition from the caller replaces the default fade entirely.
  if (args_.transitionBuilder) return args_.transitionBuilder(context, std::move(a), std::move(s), std::move(child));
  return FadeTransition({.opacity = CurvedAnimation::create(a, Curves::linear), .child = child});
}

runtime::Future<std::any> showGeneralDialog(BuildContext& context, GeneralDialogArgs args) {
  bool root = args.useRootNavigator;
  return Navigator::of(context, root).push(std::make_unique<RawDialogRoute>(std::move(args)));
}

WidgetPtr Dialog::build(BuildContext& context) const {
  Color bg = args.backgroundColor.value_or(Theme::of(context).cardColor);
  // The card is at least 280 wide and has no upper limit of its own; the insets and the screen
  // bound it from outside.
  WidgetPtr card =
      ConstrainedBox({.constraints = BoxConstraints{280, kInfinity, 0, kInfinity},
                      .child = ClipRRect({.borderRadius = args.borderRadius,
                                          .child = ColoredBox({.color = bg, .child = args.child})})});
  // Center loosens the incoming constraints, so the card can take its own size instead of filling
  // the route.
  WidgetPtr inner = Center({.child = card});
  return Padding({.padding = args.insetPadding, .child = inner});
}

WidgetPtr AlertDialog::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  // Title, content and actions are each added only when given, so a missing part leaves no empty
  // padding behind.
  WidgetList column;
  if (args.title) {
    column.push_back(
        Padding({.padding = EdgeInsets::fromLTRB(24, 24, 24, 0),
                 .child = DefaultTextStyle(
                     {.style = theme.textTheme.titleLarge,
                      .child = Semantics({.namesRoute = true, .container = true, .child = args.title})})}));
  }
  if (args.content) {
    column.push_back(
        Padding({.padding = EdgeInsets::fromLTRB(24, 20, 24, 24),
                 .child = DefaultTextStyle({.style = theme.textTheme.titleMedium, .child = args.content})}));
  }
  if (!args.actions.empty()) {
    column.push_back(Padding(
        {.padding = EdgeInsets::all(8),
         .child =
             Row({.children = args.actions, .mainAxisAlignment = MainAxisAlignment::end, .spacing = 8})}));
  }
  // The minimum main axis size keeps the card as tall as its sections, and the stretch gives them
  // the full card width.
  return Dialog({.child = Column({.children = column,
                                  .mainAxisSize = MainAxisSize::min,
                                  .crossAxisAlignment = CrossAxisAlignment::stretch}),
                 .backgroundColor = args.backgroundColor});
}

}  // namespace ui
