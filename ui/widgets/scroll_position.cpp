/*
 * Moves a scroll offset through one activity at a time and reports what happens to listeners and
 * up the widget tree. Drags, animations and settling all pass through beginActivity, which swaps
 * the running activity for the next one and marks where scrolling starts and ends. Moving
 * activities feed setPixels, where the physics may refuse part of a move. Layout must give the
 * viewport size before the content extents, because the second call consumes the change flag set
 * by the first. Controllers hold plain pointers to positions owned elsewhere, so a position has to
 * be detached before it is freed.
 */
#include "runtime/lifetime.h"
#include "ui/widgets/scroll_position.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "ui/widgets/binding.h"

namespace ui {

namespace {

// The equality test comes first because subtracting equal infinities gives NaN, which fails the
// tolerance test; an endless list would then count as changed on every layout.
bool nearEqual(double a, double b, double eps) { return a == b || std::abs(a - b) <= eps; }  // endless lists: infinities
// In these two directions a positive finger delta raises pixels instead of lowering them, so drags
// flip their sign.
bool reversed(AxisDirection d) { return d == AxisDirection::up || d == AxisDirection::left; }

// New dimensions start a ballistic with zero velocity even at rest, so the physics can bring back
// an offset that shrunken content left out of range.
class IdleActivity final : public ScrollActivity {
 public:
  using ScrollActivity::ScrollActivity;
  bool isScrolling() const override { return false; }
  bool shouldIgnorePointer() const override { return false; }
  void applyNewDimensions() override { position_->goBallistic(0.0); }
};

// Owned by the position as an activity and handed out as a ScrollHold. It keeps the empty
// applyNewDimensions, so a layout during the hold starts no movement under the finger.
class HoldActivity final : public ScrollActivity, public ScrollHold {
 public:
  HoldActivity(ScrollPosition& p, std::function<void()> onCanceled) : ScrollActivity(p), onCanceled_(std::move(onCanceled)) {}
  bool isScrolling() const override { return false; }
  bool shouldIgnorePointer() const override { return false; }
  void cancel() override { position_->goBallistic(0.0); }
  // Tells whoever has the raw ScrollHold pointer to forget it while this object still exists;
  // beginActivity frees it soon after.
  void dispose() override {
    if (auto f = std::move(onCanceled_)) f();
  }

 private:
  std::function<void()> onCanceled_;
};

class DragActivity final : public ScrollActivity, public Drag {
 public:
  DragActivity(ScrollPosition& p, const DragStartDetails& start, std::function<void()> onCanceled)
      : ScrollActivity(p), start_(start), onCanceled_(std::move(onCanceled)) {}
  bool isScrolling() const override { return true; }
  bool shouldIgnorePointer() const override { return true; }

  // On a downward axis a primaryDelta of 10 goes on as 10 and lowers pixels by 10 if the physics
  // leaves it unchanged; on an upward axis it goes on as -10 and raises them. A zero delta is
  // recorded but moves nothing, since applyUserOffset would read it as a reverse scroll.
  void update(const DragUpdateDetails& d) override {
    lastUpdate_ = d;
    lastEnd_.reset();
    double offset = d.primaryDelta.value_or(0.0);
    if (offset == 0.0) return;
    if (reversed(position_->axisDirection())) offset = -offset;
    position_->applyUserOffset(offset);
  }
  void end(const DragEndDetails& d) override {
    // Stored before goBallistic: if the position comes to rest at once, the end notification goes
    // out through this activity and dispatchEnd reads it.
    lastEnd_ = d;
    // Scroll velocity runs against finger velocity: 800 along a downward axis becomes -800,
    // towards smaller pixels, and an upward axis flips it back to 800.
    double velocity = -d.primaryVelocity.value_or(0.0);
    if (reversed(position_->axisDirection())) velocity = -velocity;
    position_->goBallistic(velocity);
  }
  void cancel() override { position_->goBallistic(0.0); }
  void dispose() override {
    if (auto f = std::move(onCanceled_)) f();
  }

  void dispatchStart(BuildContext* c) override {
    if (!c) return;
    ScrollStartNotification n(*position_, c);
    n.dragDetails = start_;
    c->dispatchNotification(n);
  }
  void dispatchUpdate(BuildContext* c, double delta) override {
    if (!c) return;
    ScrollUpdateNotification n(*position_, c);
    n.dragDetails = lastUpdate_;
    n.scrollDelta = delta;
    c->dispatchNotification(n);
  }
  void dispatchOverscroll(BuildContext* c, double overscroll) override {
    if (!c) return;
    OverscrollNotification n(*position_, c);
    n.dragDetails = lastUpdate_;
    n.overscroll = overscroll;
    c->dispatchNotification(n);
  }
  void dispatchEnd(BuildContext* c) override {
    if (!c) return;
    ScrollEndNotification n(*position_, c);
    n.dragDetails = lastEnd_;
    c->dispatchNotification(n);
  }

 private:
  DragStartDetails start_;
  std::optional<DragUpdateDetails> lastUpdate_;
  std::optional<DragEndDetails> lastEnd_;
  std::function<void()> onCanceled_;
};

class BallisticActivity final : public ScrollActivity {
 public:
  BallisticActivity(ScrollPosition& p, SimulationPtr sim) : ScrollActivity(p) {
    controller_ = AnimationController::unbounded(p.context().vsync(), p.pixels());
    controller_->addListener([this] { tick(); });
    // The completion may arrive after dispose() has ended the lifetime and this object is gone, so
    // the callback tests the token before it touches position_.
    std::weak_ptr<void> alive = lifetime_.token();
    controller_->animateWith(std::move(sim)).onComplete([this, alive](const runtime::Future<void>& f) {
      if (alive.expired() || f.hasError()) return;
      position_->goBallistic(0.0);
    });
  }
  bool isScrolling() const override { return true; }
  bool shouldIgnorePointer() const override { return true; }
  double velocity() const override { return controller_->velocity(); }
  // Carries the present velocity into a new simulation, so a fling goes on against the new extents
  // instead of stopping.
  void applyNewDimensions() override { position_->goBallistic(velocity()); }
  void dispose() override {
    lifetime_.end();
    controller_->dispose();
  }

 private:
  void tick() {
    // A result of 1e-10 or more means the physics refused part of the step, so the motion has met
    // an edge and stops. goIdle replaces and frees this activity, so no member may be used after
    // it.
    if (std::abs(position_->setPixels(controller_->value())) >= 1e-10) position_->goIdle();
  }
  AnimationControllerPtr controller_;
  runtime::Lifetime lifetime_;
};

// Its future completes in dispose(), which covers both endings: a finished animation hands over to
// goBallistic, an interrupted one is replaced, and beginActivity disposes this activity either
// way.
class DrivenActivity final : public ScrollActivity {
 public:
  DrivenActivity(ScrollPosition& p, double from, double to, core::Duration d, CurvePtr curve) : ScrollActivity(p) {
    controller_ = AnimationController::unbounded(p.context().vsync(), from);
    controller_->addListener([this] { tick(); });
    std::weak_ptr<void> alive = lifetime_.token();
    controller_->animateTo(to, d, std::move(curve)).onComplete([this, alive](const runtime::Future<void>& f) {
      if (alive.expired() || f.hasError()) return;
      position_->goBallistic(velocity());
    });
  }
  bool isScrolling() const override { return true; }
  bool shouldIgnorePointer() const override { return true; }
  double velocity() const override { return controller_->velocity(); }
  runtime::Future<void> done() const { return completer_->future(); }
  void dispose() override {
    lifetime_.end();
    completer_->complete();
    controller_->dispose();
  }

 private:
  void tick() {
    if (std::abs(position_->setPixels(controller_->value())) >= 1e-10) position_->goIdle();
  }
  AnimationControllerPtr controller_;
  std::shared_ptr<runtime::Completer<void>> completer_ = std::make_shared<runtime::Completer<void>>();
  runtime::Lifetime lifetime_;
};

}  // namespace

void ScrollActivity::dispatchStart(BuildContext* c) {
  if (!c) return;
  ScrollStartNotification n(*position_, c);
  c->dispatchNotification(n);
}

void ScrollActivity::dispatchUpdate(BuildContext* c, double delta) {
  if (!c) return;
  ScrollUpdateNotification n(*position_, c);
  n.scrollDelta = delta;
  c->dispatchNotification(n);
}

void ScrollActivity::dispatchOverscroll(BuildContext* c, double overscroll) {
  if (!c) return;
  OverscrollNotification n(*position_, c);
  n.overscroll = overscroll;
  n.velocity = velocity();
  c->dispatchNotification(n);
}

void ScrollActivity::dispatchEnd(BuildContext* c) {
  if (!c) return;
  ScrollEndNotification n(*position_, c);
  c->dispatchNotification(n);
}

// ScrollPosition

ScrollPosition::ScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context, std::optional<double> initialPixels)
    : physics(std::move(physics)), context_(&context), pixels_(initialPixels) {
  activity_ = std::make_unique<IdleActivity>(*this);
}

// Repeats the teardown for a position freed without dispose(). After dispose() activity_ is null,
// so a drag or hold callback does not run again.
ScrollPosition::~ScrollPosition() {
  if (activity_) activity_->dispose();
  activity_.reset();
}

void ScrollPosition::dispose() {
  if (activity_) activity_->dispose();
  activity_.reset();
  runtime::ChangeNotifier::dispose();
}

double ScrollPosition::devicePixelRatio() const {
  auto* b = Binding::maybeInstance();
  return b ? b->view().devicePixelRatio : 1.0;
}

// The physics returns the part of the move it refuses. If it stops at a maximum of 500, a move to
// 520 gives 20: pixels_ becomes 500, listeners hear of the change, then the 20 is sent as
// overscroll and returned. Asking for the current offset returns 0.
double ScrollPosition::setPixels(double newPixels) {
  if (!pixels_ || newPixels != *pixels_) {
    double overscroll = physics->applyBoundaryConditions(*this, newPixels);
    double old = pixels();
    pixels_ = newPixels - overscroll;
    if (*pixels_ != old) {
      notifyListeners();
      didUpdateScrollPositionBy(*pixels_ - old);
    }
    if (overscroll != 0.0) {
      didOverscrollBy(overscroll);
      return overscroll;
    }
  }
  return 0.0;
}

// Skips the boundary conditions, so value may lie outside the extents; the closing
// goBallistic(0.0) lets the physics bring it back. goIdle comes first to end a running scroll, so
// the start, update and end sent here stand on their own.
void ScrollPosition::jumpTo(double value) {
  goIdle();
  if (pixels() != value) {
    double old = pixels();
    pixels_ = value;
    notifyListeners();
    didStartScroll();
    didUpdateScrollPositionBy(pixels() - old);
    didEndScroll();
  }
  goBallistic(0.0);
}

runtime::Future<void> ScrollPosition::animateTo(double to, core::Duration duration, CurvePtr curve) {
  if (nearEqual(to, pixels(), physics->toleranceFor(*this).distance) || duration <= core::Duration::zero()) {
    jumpTo(to);
    return runtime::Future<void>::done();
  }
  auto a = std::make_unique<DrivenActivity>(*this, pixels(), to, duration, std::move(curve));
  auto done = a->done();
  beginActivity(std::move(a));
  return done;
}

// Just records the change; applyContentDimensions reacts once the extents are known too. The
// offset is untouched here, hence true.
bool ScrollPosition::applyViewportDimension(double v) {
  if (!viewport_ || *viewport_ != v) {
    viewport_ = v;
    didChangeViewportOrContent_ = true;
  }
  return true;
}

// Unchanged values return without disturbing the running activity. Otherwise the extents and a
// default offset of 0 are stored before applyNewDimensions, because the physics is consulted
// there.
bool ScrollPosition::applyContentDimensions(double mn, double mx) {
  if (!nearEqual(min_, mn, 1e-10) || !nearEqual(max_, mx, 1e-10) || didChangeViewportOrContent_ || !hasContent_) {
    min_ = mn;
    max_ = mx;
    hasContent_ = true;
    didChangeViewportOrContent_ = false;
    if (!pixels_) pixels_ = 0.0;
    applyNewDimensions();
  }
  return true;
}

// The physics first decides whether these extents allow dragging. Then the activity adapts: idle
// settles, ballistic restarts, while drag, hold and driven go on as they are.
void ScrollPosition::applyNewDimensions() {
  context_->setCanDrag(physics->shouldAcceptUserOffset(*this));
  if (activity_) activity_->applyNewDimensions();
}

void ScrollPosition::applyUserOffset(double delta) {
  updateUserScrollDirection(delta > 0.0 ? ScrollDirection::forward : ScrollDirection::reverse);
  setPixels(pixels() - physics->applyPhysicsToUserOffset(*this, delta));
}

Drag* ScrollPosition::drag(const DragStartDetails& details, std::function<void()> onDragCanceled) {
  auto a = std::make_unique<DragActivity>(*this, details, std::move(onDragCanceled));
  Drag* d = a.get();
  beginActivity(std::move(a));
  return d;
}

ScrollHold* ScrollPosition::hold(std::function<void()> onHoldCanceled) {
  auto a = std::make_unique<HoldActivity>(*this, std::move(onHoldCanceled));
  ScrollHold* h = a.get();
  beginActivity(std::move(a));
  return h;
}

void ScrollPosition::goIdle() { beginActivity(std::make_unique<IdleActivity>(*this)); }

void ScrollPosition::goBallistic(double velocity) {
  SimulationPtr sim = physics->createBallisticSimulation(*this, velocity);
  if (sim) {
    beginActivity(std::make_unique<BallisticActivity>(*this, std::move(sim)));
  } else {
    goIdle();
  }
}

// Start is sent here on going from rest to scrolling, and end on the way back to rest. A drag that
// turns into a fling therefore stays one scroll for listeners, with no end in between.
void ScrollPosition::beginActivity(std::unique_ptr<ScrollActivity> next) {
  if (!next) return;
  bool wasScrolling = false;
  std::unique_ptr<ScrollActivity> old = std::move(activity_);
  if (old) {
    wasScrolling = old->isScrolling();
    if (wasScrolling && !next->isScrolling()) {
      // Put back for a moment because didEndScroll speaks through activity_; the end notification
      // thus comes from the old activity, with its drag details.
      activity_ = std::move(old);
      didEndScroll();
      old = std::move(activity_);
    }
    old->dispose();
  }
  activity_ = std::move(next);
  if (!wasScrolling && activity_->isScrolling()) didStartScroll();
  if (!activity_->isScrolling()) updateUserScrollDirection(ScrollDirection::idle);
  // `old` dies here, after the new activity took over.
}

void ScrollPosition::didStartScroll() {
  if (activity_) activity_->dispatchStart(context_->notificationContext());
}
void ScrollPosition::didUpdateScrollPositionBy(double delta) {
  if (activity_) activity_->dispatchUpdate(context_->notificationContext(), delta);
}
void ScrollPosition::didOverscrollBy(double value) {
  if (activity_) activity_->dispatchOverscroll(context_->notificationContext(), value);
}
void ScrollPosition::didEndScroll() {
  if (activity_) activity_->dispatchEnd(context_->notificationContext());
}

void ScrollPosition::updateUserScrollDirection(ScrollDirection d) {
  if (userDirection_ == d) return;
  userDirection_ = d;
  if (BuildContext* c = context_->notificationContext()) {
    UserScrollNotification n(*this, c, d);
    c->dispatchNotification(n);
  }
}

// PagePosition

PagePosition::PagePosition(ScrollPhysicsPtr physics, ScrollContext& context, int initialPage, double viewportFraction,
                           std::optional<double> keptPage)
    : ScrollPosition(std::move(physics), context, std::nullopt), fraction_(viewportFraction),
      pageOnStartup_(keptPage.value_or(double(initialPage))) {}

// A page is viewport times fraction wide: at 500 and 0.8 it is 400, so 1000 pixels are page 2.5.
// Negative offsets count as page 0, and the divisor is at least 1, which covers a viewport of zero
// size.
double PagePosition::getPageFromPixels(double px, double vd) const { return std::max(0.0, px) / std::max(1.0, vd * fraction_); }

double PagePosition::getPixelsFromPage(double page) const { return page * viewportDimension() * fraction_; }

// The cached page answers while the viewport has zero size and pixels cannot tell the page.
// Otherwise the offset is clamped, so overscroll past the last page still reports the last page.
std::optional<double> PagePosition::page() const {
  if (!hasPixels() || !hasContentDimensions()) return std::nullopt;
  if (cachedPage_) return cachedPage_;
  return getPageFromPixels(std::clamp(pixels(), minScrollExtent(), maxScrollExtent()), viewportDimension());
}

// Keeps the page rather than the pixels when the size changes. At fraction 1, 800 pixels in a
// viewport of 400 are page 2; at 500 the offset becomes 1000 and the result is false, so layout
// asks again. The second call finds the size unchanged and returns true.
bool PagePosition::applyViewportDimension(double vd) {
  std::optional<double> oldVd = hasViewportDimension() ? std::optional<double>(viewportDimension()) : std::nullopt;
  if (oldVd && *oldVd == vd) return true;
  bool result = ScrollPosition::applyViewportDimension(vd);
  // A flag and a plain double rather than an optional: g++ 12 at -O2 misreads the optional.
  const bool hadPixels = hasPixels();
  const double oldPixels = hadPixels ? pixels() : 0.0;
  double page;
  if (!hadPixels) {
    page = pageOnStartup_;
  } else if (oldVd && *oldVd == 0.0) {
    // At zero size every page lies at pixel 0, so the page comes from the cache filled when the
    // viewport shrank.
    page = cachedPage_.value_or(pageOnStartup_);
  } else {
    // Pixels without an earlier size occur when the scrollable carries an offset over into a new
    // position; the new size then serves to read the page.
    page = getPageFromPixels(oldPixels, oldVd.value_or(vd));
  }
  double newPixels = getPixelsFromPage(page);
  cachedPage_ = vd == 0.0 ? std::optional<double>(page) : std::nullopt;
  if (!hadPixels || newPixels != oldPixels) {
    correctPixels(newPixels);
    return false;
  }
  return result;
}

// Controllers

ScrollController::~ScrollController() {
  // A controller may go before its views; they then simply stop reaching it.
  for (auto& [p, id] : listeners_) p->removeListener(id);
  for (auto* p : positions_) p->controller_ = nullptr;
}

ScrollPosition& ScrollController::position() const {
  if (positions_.size() != 1) {
    throw core::StateError(positions_.empty() ? "ScrollController not attached to any scroll views."
                                              : "ScrollController attached to multiple scroll views.");
  }
  return *positions_.front();
}

void ScrollController::jumpTo(double value) {
  // A copy, because listeners run during a jump and may attach or detach positions.
  auto list = positions_;
  for (auto* p : list) p->jumpTo(value);
}

runtime::Future<void> ScrollController::animateTo(double to, core::Duration d, CurvePtr curve) {
  std::vector<runtime::Future<void>> all;
  for (auto* p : positions_) all.push_back(p->animateTo(to, d, curve));
  if (all.size() == 1) return all.front();
  return runtime::waitAll(std::move(all));
}

std::unique_ptr<ScrollPosition> ScrollController::createScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context) {
  double start = (keepScrollOffset && kept_) ? *kept_ : initialScrollOffset;
  return std::make_unique<ScrollPosition>(std::move(physics), context, start);
}

void ScrollController::attach(ScrollPosition& p) {
  p.controller_ = this;
  positions_.push_back(&p);
  // Forwards the position's changes to the controller's own listeners. The id is kept because the
  // lambda captures this and must be removed before the controller goes.
  listeners_.emplace_back(&p, p.addListener([this] { notifyListeners(); }));
}

// The offset is saved while the position is still at hand. controller_ is cleared only if it still
// points here, so a position attached elsewhere since then keeps its new controller.
void ScrollController::detach(ScrollPosition& p) {
  if (keepScrollOffset && p.hasPixels()) kept_ = p.pixels();
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    if (it->first == &p) {
      p.removeListener(it->second);
      it = listeners_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase(positions_, &p);
  if (p.controller_ == this) p.controller_ = nullptr;
}

void ScrollController::dispose() {
  for (auto& [p, id] : listeners_) p->removeListener(id);
  // Emptied so that the destructor, which walks the same lists, does not reach positions freed in
  // the meantime.
  listeners_.clear();
  for (auto* p : positions_) p->controller_ = nullptr;
  positions_.clear();
  runtime::ChangeNotifier::dispose();
}

std::optional<double> PageController::page() const {
  if (positions_.size() != 1) return std::nullopt;
  auto* pp = dynamic_cast<PagePosition*>(positions_.front());
  return pp ? pp->page() : std::nullopt;
}

void PageController::jumpToPage(int page) {
  auto* pp = dynamic_cast<PagePosition*>(&position());
  pp->jumpTo(pp->getPixelsFromPage(page));
}

runtime::Future<void> PageController::animateToPage(int page, core::Duration d, CurvePtr curve) {
  auto* pp = dynamic_cast<PagePosition*>(&position());
  return pp->animateTo(pp->getPixelsFromPage(page), d, std::move(curve));
}

// Rounds before stepping, so from page 1.6 the next one is 3; an unknown page counts as 0.
runtime::Future<void> PageController::nextPage(core::Duration d, CurvePtr curve) {
  return animateToPage(int(std::lround(page().value_or(0))) + 1, d, std::move(curve));
}

runtime::Future<void> PageController::previousPage(core::Duration d, CurvePtr curve) {
  return animateToPage(int(std::lround(page().value_or(0))) - 1, d, std::move(curve));
}

std::unique_ptr<ScrollPosition> PageController::createScrollPosition(ScrollPhysicsPtr physics, ScrollContext& context) {
  return std::make_unique<PagePosition>(std::move(physics), context, initialPage, viewportFraction,
                                        keepPage ? keptPage_ : std::nullopt);
}

// Keeps the fractional page, which still holds when the next viewport has another size, where the
// pixels saved by the base class would not.
void PageController::detach(ScrollPosition& p) {
  if (auto* pp = dynamic_cast<PagePosition*>(&p); pp && keepPage) {
    if (auto pg = pp->page()) keptPage_ = pg;
  }
  ScrollController::detach(p);
}

}  // namespace ui
