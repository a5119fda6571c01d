#pragma once
// Scroll positions and controllers. A ScrollPosition holds the offset of one scrollable, its
// extents and its current activity (idle, held, dragged, ballistic, animated), and tells the
// tree what happens through scroll notifications. Controllers (ScrollController,
// PageController) reach the positions of the scrollables they are attached to.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "ui/animation/animation.h"
#include "ui/gestures/recognizer.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/scroll_physics.h"

namespace ui {

enum class ScrollDirection { idle, forward, reverse };

class ScrollNotification : public Notification {
 public:
  ScrollNotification(const ScrollMetrics& m, BuildContext* context) : metrics(m), context(context) {}
  FixedScrollMetrics metrics;
  BuildContext* context;
  // How many viewports the notification has bubbled through (0 for the scrollable's own).
  int depth = 0;
};

class ScrollStartNotification final : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::optional<DragStartDetails> dragDetails;
};

class ScrollUpdateNotification final : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::optional<DragUpdateDetails> dragDetails;
  double scrollDelta = 0;
};

class OverscrollNotification final : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::optional<DragUpdateDetails> dragDetails;
  double overscroll = 0;
  double velocity = 0;
};

class ScrollEndNotification final : public ScrollNotification {
 public:
  using ScrollNotification::ScrollNotification;
  std::optional<DragEndDetails> dragDetails;
};

class UserScrollNotification final : public ScrollNotification {
 public:
  UserScrollNotification(const ScrollMetrics& m, BuildContext* c, ScrollDirection d) : ScrollNotification(m, c), direction(d) {}
  ScrollDirection direction;
};

// What a position needs from its scrollable.
class ScrollContext {
 public:
  virtual ~ScrollContext() = default;
  virtual BuildContext* notificationContext() = 0;
  virtual TickerProvider& vsync() = 0;
  virtual AxisDirection axisDirection() const = 0;
  virtual void setCanDrag(bool canDrag) = 0;
};

class ScrollPosition;

// A drag on a position (update it with finger moves, end it with the release velocity).
class Drag {
 public:
  virtual ~Drag() = default;
  virtual void update(const DragUpdateDetails& details) = 0;
  virtual void end(const DragEndDetails& details) = 0;
  virtual void cancel() = 0;
};

class ScrollHold {
 public:
  virtual ~ScrollHold() = default;
  virtual void cancel() = 0;
};

class ScrollActivity {
 public:
  explicit ScrollActivity(ScrollPosition& p) : position_(&p) {}
  virtual ~ScrollActivity() = default;
  virtual bool isScrolling() const = 0;
  virtual bool shouldIgnorePointer() const = 0;
  virtual double velocity() const { return 0; }
  virtual void applyNewDimensions() {}
  virtual void dispose() {}
  virtual void dispatchStart(BuildContext* c);
  virtual void dispatchUpdate(BuildContext* c, double delta);
  virtual void dispatchOverscroll(BuildContext* c, double overscroll);
  virtual void dispatchEnd(BuildContext* c);
  ScrollPosition& position() const { return *position_; }

 protected:
  ScrollPosition* position_;
};

class ScrollPosition : public runtime::ChangeNotifier, public ScrollMetrics {
 public:
  ScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context, std::optional<double> initialPixels);
  ~ScrollPosition() override;
  // Ends the activity (its drag or hold tells the scrollable) and drops the listeners. The
  // scrollable disposes a position it replaces at once and frees it after the current event,
  // as the toolkit does, since the viewport may still be subscribed to it until it rebuilds.
  void dispose() override;

  // ScrollMetrics
  double minScrollExtent() const override { return min_; }
  double maxScrollExtent() const override { return max_; }
  double pixels() const override { return pixels_.value_or(0); }
  double viewportDimension() const override { return viewport_.value_or(0); }
  AxisDirection axisDirection() const override { return context_->axisDirection(); }
  double devicePixelRatio() const override;
  bool hasContentDimensions() const override { return hasContent_; }
  bool hasPixels() const override { return pixels_.has_value(); }
  bool hasViewportDimension() const override { return viewport_.has_value(); }

  ScrollPhysicsPtr physics;
  ScrollContext& context() const { return *context_; }
  ScrollActivity* activity() const { return activity_.get(); }
  ScrollDirection userScrollDirection() const { return userDirection_; }

  // Moves to `newPixels` through the boundary conditions; returns the overscroll refused.
  double setPixels(double newPixels);
  // Changes the offset without notifications (layout corrections).
  void correctPixels(double value) { pixels_ = value; }
  // Moves the offset by `correction` under the content (a lazy list whose rows above the view
  // turned out taller or shorter than it thought); the running activity restarts from there
  // at the next content dimensions.
  void correctBy(double correction) {
    pixels_ = pixels() + correction;
    didChangeViewportOrContent_ = true;
  }
  void jumpTo(double value);
  // Animates to `to`; completes when it gets there or the animation is interrupted.
  runtime::Future<void> animateTo(double to, core::Duration duration, CurvePtr curve);
  // Called by the viewport in layout; false when the position corrected itself.
  virtual bool applyViewportDimension(double viewportDimension);
  virtual bool applyContentDimensions(double minScrollExtent, double maxScrollExtent);

  // The user's finger.
  void applyUserOffset(double delta);
  // A drag of this position; `onDragCanceled` runs when the drag is disposed.
  Drag* drag(const DragStartDetails& details, std::function<void()> onDragCanceled);
  ScrollHold* hold(std::function<void()> onHoldCanceled);
  void goIdle();
  void goBallistic(double velocity);
  void beginActivity(std::unique_ptr<ScrollActivity> activity);

  // Notifications, sent from the scrollable's context.
  void didStartScroll();
  void didUpdateScrollPositionBy(double delta);
  void didOverscrollBy(double value);
  void didEndScroll();
  void updateUserScrollDirection(ScrollDirection d);
  // The controller this position is attached to (null once that controller is gone).
  class ScrollController* controller() const { return controller_; }

 protected:
  std::string debugName() const override { return "ScrollPosition"; }
  virtual void applyNewDimensions();

 private:
  ScrollContext* context_;
  std::optional<double> pixels_;
  std::optional<double> viewport_;
  double min_ = 0, max_ = 0;
  bool hasContent_ = false;
  bool didChangeViewportOrContent_ = false;
  std::unique_ptr<ScrollActivity> activity_;
  ScrollDirection userDirection_ = ScrollDirection::idle;
  friend class ScrollController;
  ScrollController* controller_ = nullptr;
};

// The position of a page view: pixels are pages of viewportDimension × viewportFraction.
class PagePosition final : public ScrollPosition {
 public:
  PagePosition(ScrollPhysicsPtr physics, ScrollContext& context, int initialPage, double viewportFraction,
               std::optional<double> keptPage);
  // The current page as a fraction (null before the first layout).
  std::optional<double> page() const;
  double getPageFromPixels(double pixels, double viewportDimension) const;
  double getPixelsFromPage(double page) const;
  double viewportFraction() const { return fraction_; }
  bool applyViewportDimension(double viewportDimension) override;

 private:
  double fraction_;
  double pageOnStartup_;
  std::optional<double> cachedPage_;
};

class ScrollController : public runtime::ChangeNotifier {
 public:
  explicit ScrollController(double initialScrollOffset = 0.0, bool keepScrollOffset = true)
      : initialScrollOffset(initialScrollOffset), keepScrollOffset(keepScrollOffset) {}
  ~ScrollController() override;
  const double initialScrollOffset;
  const bool keepScrollOffset;

  bool hasClients() const { return !positions_.empty(); }
  // The one attached position (throws core::StateError unless exactly one).
  ScrollPosition& position() const;
  const std::vector<ScrollPosition*>& positions() const { return positions_; }
  double offset() const { return position().pixels(); }
  void jumpTo(double value);
  runtime::Future<void> animateTo(double to, core::Duration duration, CurvePtr curve);

  virtual std::unique_ptr<ScrollPosition> createScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context);
  virtual void attach(ScrollPosition& position);
  virtual void detach(ScrollPosition& position);
  void dispose() override;

 protected:
  std::string debugName() const override { return "ScrollController"; }
  std::vector<ScrollPosition*> positions_;
  std::optional<double> kept_;
  std::vector<std::pair<ScrollPosition*, runtime::ChangeNotifier::ListenerId>> listeners_;
};

class PageController final : public ScrollController {
 public:
  explicit PageController(int initialPage = 0, bool keepPage = true, double viewportFraction = 1.0)
      : ScrollController(0.0, keepPage), initialPage(initialPage), keepPage(keepPage), viewportFraction(viewportFraction) {}
  const int initialPage;
  const bool keepPage;
  const double viewportFraction;

  // The current page as a fraction; null while not attached or not laid out.
  std::optional<double> page() const;
  void jumpToPage(int page);
  runtime::Future<void> animateToPage(int page, core::Duration duration, CurvePtr curve);
  runtime::Future<void> nextPage(core::Duration duration, CurvePtr curve);
  runtime::Future<void> previousPage(core::Duration duration, CurvePtr curve);

  std::unique_ptr<ScrollPosition> createScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context) override;
  void detach(ScrollPosition& position) override;

 private:
  std::optional<double> keptPage_;
};

}  // namespace ui
