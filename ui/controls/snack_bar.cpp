/*
 * Shows queued messages one at a time, the front of the queue being the current one. A single
 * animation controller drives them: its completed status starts the display timer, the timer
 * starts the reverse animation, and the dismissed status calls finish. Finish pops the item,
 * completes its future with the reason and shows the next. The closing flag on the item tells the
 * status listener which half of this cycle it is in.
 */
#include "ui/controls/snack_bar.h"

#include <algorithm>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace ui {

const char* snackBarClosedReasonName(SnackBarClosedReason r) {
  switch (r) {
    case SnackBarClosedReason::action: return "action";
    case SnackBarClosedReason::dismiss: return "dismiss";
    case SnackBarClosedReason::swipe: return "swipe";
    case SnackBarClosedReason::hide: return "hide";
    case SnackBarClosedReason::remove: return "remove";
    case SnackBarClosedReason::timeout: return "timeout";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

WidgetPtr SnackBar::build(BuildContext&) const {
  TextStyle style;
  style.color = Color(0xFFFFFFFF);
  style.fontSize = 14;
  WidgetList row{Expanded({.child = DefaultTextStyle({.style = style, .child = args.content})})};
  if (args.action) {
    auto action = *args.action;
    TextStyle as;
    as.color = action.textColor.value_or(Color(0xFF90CAF9));
    as.fontSize = 14;
    row.push_back(GestureDetector(
        {.onTap = action.onPressed,
         .child = Semantics({.button = true,
                             .child = Padding({.padding = EdgeInsets::symmetric(8, 0),
                                               .child = Text(action.label, {.style = as})})})}));
  }
  return Padding({.padding = args.margin.value_or(EdgeInsets{}),
                  .child = Container({.padding = args.padding.value_or(EdgeInsets::symmetric(16, 14)),
                                      .color = args.backgroundColor.value_or(Color(0xFF323232)),
                                      .child = Row({.children = row})})});
}

std::unique_ptr<StateBase> ScaffoldMessenger::createState() const { return std::make_unique<ScaffoldMessengerState>(); }

ScaffoldMessengerState* ScaffoldMessenger::maybeOf(BuildContext& context) {
  return context.findAncestorStateOfType<ScaffoldMessengerState>();
}

// For callers that need a messenger: throws StateError when there is none above, where maybeOf
// returns null.
ScaffoldMessengerState& ScaffoldMessenger::of(BuildContext& context) {
  if (auto* s = maybeOf(context)) return *s;
  throw core::StateError("No ScaffoldMessenger widget found above " + context.widget().typeName());
}

ScaffoldMessengerState::~ScaffoldMessengerState() = default;

void ScaffoldMessengerState::initState() {
  controller_ = AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(250), .debugLabel = "SnackBar"});
  std::weak_ptr<void> alive = untilDispose_.token();
  controller_->addStatusListener([this, alive](AnimationStatus s) {
    // The token is tested before any member is touched, because a status or timer callback may
    // still arrive after dispose.
    if (alive.expired() || queue_.empty()) return;
    auto item = queue_.front();
    if (s == AnimationStatus::completed && !item->closing) {
      timer_.cancel();
      // The duration counts from the end of the slide-in, so by default a bar stands for 4000 ms
      // after its 250 ms entrance.
      timer_ = runtime::Timer::run(item->bar.args.duration, [this, alive] {
        if (!alive.expired()) hideCurrentSnackBar(SnackBarClosedReason::timeout);
      });
    } else if (s == AnimationStatus::dismissed && item->closing) {
      finish(item->reason);
    }
  });
}

void ScaffoldMessengerState::dispose() {
  timer_.cancel();
  untilDispose_.end();
  if (controller_) controller_->dispose();
  // Completes the futures of shown and waiting bars alike, so nobody is left waiting on one.
  for (auto& i : queue_) i->completer->complete(SnackBarClosedReason::remove);
  queue_.clear();
}

SnackBarController ScaffoldMessengerState::showSnackBar(SnackBar bar) {
  auto item = std::make_shared<Item>(Item{std::move(bar), std::make_shared<runtime::Completer<SnackBarClosedReason>>()});
  queue_.push_back(item);
  // A size of 1 means nothing else is on show; otherwise finish gets to this item in its turn.
  if (queue_.size() == 1) showNext();
  std::weak_ptr<void> alive = untilDispose_.token();
  std::weak_ptr<Item> weak = item;
  // The current bar is animated out, while a waiting one leaves the queue and completes at once.
  // The weak pointer keeps this function from prolonging the item's life, and once the item is
  // gone the call does nothing.
  return {item->completer->future(), [this, alive, weak](SnackBarClosedReason r) {
            auto it = weak.lock();
            if (alive.expired() || !it) return;
            if (!queue_.empty() && queue_.front() == it) {
              hideCurrentSnackBar(r);
            } else {
              std::erase(queue_, it);
              it->completer->complete(r);
            }
          }};
}

void ScaffoldMessengerState::showNext() {
  if (queue_.empty()) return;
  auto item = queue_.front();
  item->shown = true;
  // The controller is shared and may still stand at the end after removeCurrentSnackBar. The new
  // item is not closing, so the listener ignores a dismissed status here.
  controller_->setValue(0);
  runtime::unawaited(controller_->forward());
  if (item->bar.args.onVisible) guarded("SnackBar.onVisible", item->bar.args.onVisible);
  if (mounted()) setState();
}

void ScaffoldMessengerState::hideCurrentSnackBar(SnackBarClosedReason reason) {
  if (queue_.empty()) return;
  auto item = queue_.front();
  // The first reason wins: a timeout that arrives during a slide-out changes nothing.
  if (item->closing) return;
  item->closing = true;
  item->reason = reason;
  timer_.cancel();
  // At the start position there is no slide-out to play, so finish is called directly instead of
  // through the status listener.
  if (controller_->isDismissed()) {
    finish(reason);
  } else {
    runtime::unawaited(controller_->reverse());
  }
}

void ScaffoldMessengerState::removeCurrentSnackBar(SnackBarClosedReason reason) {
  if (queue_.empty()) return;
  timer_.cancel();
  // Works during a slide-out too, and then reports the reason given here rather than the stored
  // one.
  controller_->stop();
  finish(reason);
}

void ScaffoldMessengerState::clearSnackBars() {
  // Waiting bars go first, so none of them appears when the front one finishes its slide-out.
  while (queue_.size() > 1) {
    auto last = queue_.back();
    queue_.pop_back();
    last->completer->complete(SnackBarClosedReason::remove);
  }
  hideCurrentSnackBar(SnackBarClosedReason::remove);
}

void ScaffoldMessengerState::finish(SnackBarClosedReason reason) {
  if (queue_.empty()) return;
  auto item = queue_.front();
  // Popped before the future completes, so the queue no longer holds this item when showNext reads
  // the front.
  queue_.pop_front();
  item->completer->complete(reason);
  if (mounted()) setState();
  showNext();
}

WidgetPtr ScaffoldMessengerState::build(BuildContext&) {
  WidgetList children{widget().child};
  if (!queue_.empty() && queue_.front()->shown) {
    auto item = queue_.front();
    auto slide = Tween<Offset>(Offset(0, 1), Offset(0, 0)).animate(CurvedAnimation::create(controller_, Curves::fastOutSlowIn));
    WidgetPtr bar = Semantics({.liveRegion = true, .container = true, .child = item->bar});
    // Read at every build, with a negative inset treated as 0.
    const double bottom = widget().bottomInset ? std::max(0.0, widget().bottomInset()) : 0.0;
    children.push_back(Positioned(
        {.left = 0, .right = 0, .bottom = bottom, .child = SlideTransition({.position = slide, .child = bar})}));
  }
  return Stack({.children = children, .fit = StackFit::passthrough});
}

}  // namespace ui
