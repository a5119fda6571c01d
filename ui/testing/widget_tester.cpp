/*
 * Drives a widget tree by hand on a virtual clock: frames are drawn when pump runs, and pointer
 * events and text input go straight to the binding or the text client. Errors caught by the loop
 * and the binding gather in one list, which pump, taps, drags and text input rethrow once the loop
 * is idle. Gestures carry time stamps of their own, which may run ahead of the clock. A widget has
 * to be pumped before finders can match anything.
 */
#include "ui/testing/widget_tester.h"

#include <cmath>
#include <sstream>

#include "core/errors.h"
#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "ui/gestures/arena.h"
#include "ui/raster/renderer.h"
#include "ui/widgets/element.h"
#include "ui/widgets/navigator.h"

namespace ui {

WidgetTester::WidgetTester() : WidgetTester(ViewConfiguration{}) {}

WidgetTester::WidgetTester(ViewConfiguration view) {
  // The platform's singletons start clean for each tester.
  platform::AppLifecycle::instance().reset();
  platform::Haptics::instance().reset();
  if (view.locales.empty()) view.locales.push_back(Locale("en", "US"));
  loop_ = std::make_unique<runtime::TestLoop>();
  // Both handlers capture `this` and append to the same list, so errors keep the order in which
  // they were reported, whichever side caught them.
  loop_->setErrorHandler([this](std::exception_ptr e, const std::string& ctx) { errors_.emplace_back(e, ctx); });
  BindingOptions options;
  options.automaticFrames = false;
  options.view = std::move(view);
  binding_ = std::make_unique<Binding>(options);
  binding_->setErrorHandler([this](std::exception_ptr e, const std::string& ctx) { errors_.emplace_back(e, ctx); });
  binding_->handleAppLifecycleStateChanged(AppLifecycleState::resumed);
}

WidgetTester::~WidgetTester() {
  // The order matters. Detaching first lets clean-up work run while the binding still exists, the
  // second run drains whatever destroying the binding queued, and the loop goes last because both
  // steps need it.
  binding_->detachRootWidget();
  loop_->runUntilIdle();
  binding_.reset();
  loop_->runUntilIdle();
  loop_.reset();
}

void WidgetTester::setSurfaceSize(Size s) {
  binding_->updateView([s](ViewConfiguration& v) { v.size = s; });
}

void WidgetTester::fail(const std::string& message) { throw core::StateError("WidgetTester: " + message); }

// Puts all gathered errors in one message and empties the list before throwing, so the next pump
// does not report them again. With collectErrors on, the list is kept for takeException or
// takeErrorMessages.
void WidgetTester::rethrowErrors() {
  if (collectErrors || errors_.empty()) return;
  auto [e, ctx] = errors_.front();
  std::string all;
  for (auto& [x, c] : errors_) all += "\n  " + c + ": " + describeError(x);
  errors_.clear();
  throw core::StateError("WidgetTester: uncaught error" + all);
}

// Hands out the oldest error, one per call, and null when none is left.
std::exception_ptr WidgetTester::takeException() {
  if (errors_.empty()) return nullptr;
  auto e = errors_.front().first;
  errors_.erase(errors_.begin());
  return e;
}

std::vector<std::string> WidgetTester::takeErrorMessages() {
  std::vector<std::string> out;
  for (auto& [e, c] : errors_) out.push_back(c + ": " + describeError(e));
  errors_.clear();
  return out;
}

void WidgetTester::pumpWidget(WidgetPtr widget, core::Duration duration) {
  binding_->attachRootWidget(std::move(widget));
  pump(duration);
}

// The clock moves first, so timers due within `duration` fire before the frame takes its time from
// the loop. Work queued by the begin phase runs before drawing and can still affect this frame;
// work queued by drawing runs before the return. Errors are thrown last, when the frame is
// complete.
void WidgetTester::pump(core::Duration duration) {
  loop_->advance(duration);
  binding_->handleBeginFrame(loop_->elapsed());
  loop_->runUntilIdle();
  binding_->handleDrawFrame();
  loop_->runUntilIdle();
  rethrowErrors();
}

// Pumps at least once, so the result is never 0. The deadline is tested before each pump: with a
// step of 100 ms and a timeout of 250 ms, three pumps run and the fourth attempt throws at 300 ms.
// `step` must be positive for the clock to reach the deadline.
int WidgetTester::pumpAndSettle(core::Duration step, core::Duration timeout) {
  core::Duration end = loop_->elapsed() + timeout;
  int count = 0;
  do {
    if (loop_->elapsed() >= end) fail("pumpAndSettle timed out");
    pump(step);
    ++count;
  } while (binding_->hasScheduledFrame());
  return count;
}

namespace {
// Marks every descendant, not only the root, because a child given unchanged constraints could
// otherwise keep its old measurements.
void relayout(RenderObject& ro) {
  ro.markNeedsLayout();
  ro.visitChildren([](RenderObject& c) { relayout(c); });
}
}  // namespace

raster::RasterImage WidgetTester::renderToImage(std::optional<double> devicePixelRatio) {
  raster::installRasterBackend();
  // Happens once per tester. With no tree yet the flag stays false, so the measuring is still done
  // for the first picture that has one. The pump takes no time but draws a frame, and can throw
  // gathered errors.
  if (!rasterLaidOut_ && binding_->renderView()) {
    // The tree may have been measured by the approximate engine: measure it again.
    relayout(*binding_->renderView());
    rasterLaidOut_ = true;
    pump();
  }
  if (!binding_->renderView()) fail("nothing to draw");
  return raster::paintRenderView(*binding_->renderView(), devicePixelRatio.value_or(view().devicePixelRatio));
}

std::string WidgetTester::renderToPng(std::optional<double> devicePixelRatio) {
  return renderToImage(devicePixelRatio).encodePng();
}

std::string WidgetTester::renderToPng(WidgetPtr view, Size size, double devicePixelRatio) {
  // The backend goes in before the widget is pumped, so its first layout already uses the real
  // text metrics. The new size and pixel ratio stay in force on the tester afterwards.
  raster::installRasterBackend();
  updateView([&](ViewConfiguration& v) {
    v.size = size;
    v.devicePixelRatio = devicePixelRatio;
  });
  pumpWidget(std::move(view));
  return renderToPng(devicePixelRatio);
}

std::vector<Element*> WidgetTester::elements(const Finder& f) { return f.evaluate(binding_->rootElement()); }

Element& WidgetTester::element(const Finder& f) {
  auto list = elements(f);
  if (list.empty()) fail("found nothing for " + f.description);
  if (list.size() > 1) fail("found " + std::to_string(list.size()) + " widgets for " + f.description + ", expected one");
  return *list.front();
}

// Null for an element that is not stateful; callers rely on a dynamic_cast of null giving null.
StateBase* WidgetTester::stateOf(Element& e) {
  if (auto* s = dynamic_cast<StatefulElement*>(&e)) return &s->state();
  return nullptr;
}

RenderObject& WidgetTester::renderObject(const Finder& f) {
  RenderObject* ro = element(f).findRenderObject();
  if (!ro) fail(f.description + " has no render object");
  return *ro;
}

// The box is in view coordinates: the transform to the root includes the scrolling, slides and
// scaling above the object.
Rect WidgetTester::getRect(const Finder& f) {
  RenderObject& ro = renderObject(f);
  if (!ro.hasSize()) fail(f.description + " has not been laid out");
  return ro.getTransformTo(nullptr).apply(ro.paintBounds());
}

// Starts from the later of the clock and the last stamp, so stamps do not run backwards. With the
// clock at 100 ms, a last stamp of 130 ms and a delta of 10 ms the result is 140 ms; once the
// clock reaches 500 ms, it is the base again.
core::Duration WidgetTester::nextTimeStamp(core::Duration delta) {
  core::Duration now = loop_->elapsed();
  core::Duration base = lastTimeStamp_ > now ? lastTimeStamp_ : now;
  lastTimeStamp_ = base + delta;
  return lastTimeStamp_;
}

// Uses the last stamp as it stands, so nextTimeStamp has to be called before each dispatch.
void WidgetTester::dispatch(PointerEventKind kind, int pointer, Offset position) {
  PointerEvent e;
  e.kind = kind;
  e.pointer = pointer;
  e.position = position;
  e.timeStamp = lastTimeStamp_;
  binding_->handlePointerEvent(e);
}

void TestGesture::moveBy(Offset delta, core::Duration ts) { moveTo(position_ + delta, ts); }

void TestGesture::moveTo(Offset p, core::Duration ts) {
  // After up or cancel the gesture is finished, and further moves are ignored without advancing
  // the stamp.
  if (done_) return;
  tester_->nextTimeStamp(ts);
  position_ = p;
  tester_->dispatch(PointerEventKind::move, pointer_, p);
}

void TestGesture::up() {
  if (done_) return;
  // Set before the event goes out, so a second up or cancel does nothing, even if a handler makes
  // it during dispatch.
  done_ = true;
  tester_->nextTimeStamp();
  tester_->dispatch(PointerEventKind::up, pointer_, position_);
}

void TestGesture::cancel() {
  if (done_) return;
  done_ = true;
  tester_->nextTimeStamp();
  tester_->dispatch(PointerEventKind::cancel, pointer_, position_);
}

TestGesture WidgetTester::startGesture(Offset position) {
  // Every gesture gets a fresh pointer number, so several can be held at the same time.
  int pointer = nextPointer_++;
  nextTimeStamp();
  dispatch(PointerEventKind::down, pointer, position);
  return TestGesture(*this, pointer, position);
}

void WidgetTester::tap(const Finder& f) {
  Offset c = getCenter(f);
  RenderObject& target = renderObject(f);
  HitTestResult hit = binding_->hitTest(c);
  bool reached = false;
  // The finder's object counts as reached when it, or anything beneath it, is in the hit path;
  // hence the walk up the parents from each entry. If something else takes the hit, such as a
  // barrier over a button, the tap fails with a message instead of quietly landing elsewhere.
  for (const auto& entry : hit.path) {
    for (RenderObject* r = entry.target; r && !reached; r = r->parent()) reached = (r == &target);
  }
  if (!reached) {
    std::ostringstream os;
    os << "a tap at " << c.toString() << " would not hit " << f.description;
    fail(os.str());
  }
  tapAt(c);
}

void WidgetTester::tapAt(Offset p) {
  TestGesture g = startGesture(p);
  g.up();
  loop_->runUntilIdle();
  rethrowErrors();
}

void WidgetTester::longPress(const Finder& f) { longPressAt(getCenter(f)); }

void WidgetTester::longPressAt(Offset p) {
  TestGesture g = startGesture(p);
  // Time passes while the pointer is still down, so the press timers fire before it lifts.
  pump(kLongPressTimeout + kPressTimeout);
  g.up();
  loop_->runUntilIdle();
  rethrowErrors();
}

void WidgetTester::drag(const Finder& f, Offset offset) { dragFrom(getCenter(f), offset); }

void WidgetTester::dragFrom(Offset start, Offset offset) {
  TestGesture g = startGesture(start);
  double d = offset.distance();
  constexpr double slop = 20.0;  // the tester's own slop step, past the platform's 18
  // A long drag is split so that the first move passes the slop and the rest arrives as movement.
  // An offset of (0, 100) becomes (0, 20) and then (0, 80); the parts add up to the whole.
  if (d > slop) {
    g.moveBy(offset * (slop / d));
    g.moveBy(offset * (1 - slop / d));
  } else {
    g.moveBy(offset);
  }
  g.up();
  loop_->runUntilIdle();
  rethrowErrors();
}

void WidgetTester::fling(const Finder& f, Offset offset, double speed) { flingFrom(getCenter(f), offset, speed); }

void WidgetTester::flingFrom(Offset start, Offset offset, double speed) {
  constexpr int kMoves = 50;
  TestGesture g = startGesture(start);
  double d = offset.distance();
  // Without distance or speed no step time can be worked out, so the pointer is just lifted.
  if (d <= 0 || speed <= 0) {
    g.up();
    return;
  }
  // The time for one of the 50 moves: 200 pixels at 1000 per second give 4000 µs each, 0.2 s in
  // all. Only the stamps advance, which is what a velocity is measured from; the loop's clock
  // stands still.
  auto stepTime = core::Duration::microseconds(int64_t(std::llround(1e6 * d / (kMoves * speed))));
  for (int i = 0; i < kMoves; ++i) g.moveBy(offset / kMoves, stepTime);
  g.up();
  loop_->runUntilIdle();
  rethrowErrors();
}

// Searches depth first from the found element itself. Children are pushed in reverse so that the
// first is popped first, which makes the first text client in tree order the answer.
TextInputClient* WidgetTester::inputClientFor(const Finder& f) {
  std::vector<Element*> stack{&element(f)};
  while (!stack.empty()) {
    Element* e = stack.back();
    stack.pop_back();
    if (auto* s = dynamic_cast<TextInputClient*>(stateOf(*e))) return s;
    std::vector<Element*> kids;
    e->visitChildren([&](Element& c) { kids.push_back(&c); });
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  fail("no editable text under " + f.description);
}

void WidgetTester::showKeyboard(const Finder& f) {
  TextInputClient* c = inputClientFor(f);
  c->requestKeyboard();
  // Remembered for later actions but not owned, so the field must stay mounted while actions are
  // sent to it.
  activeInput_ = c;
  loop_->runUntilIdle();
  rethrowErrors();
}

void WidgetTester::enterText(const Finder& f, const std::string& text) {
  showKeyboard(f);
  activeInput_->updateEditingValue(text);
  loop_->runUntilIdle();
  rethrowErrors();
}

void WidgetTester::testTextInputAction(TextInputAction action) {
  if (!activeInput_) fail("no keyboard is shown");
  activeInput_->performAction(action);
  loop_->runUntilIdle();
  rethrowErrors();
}

std::vector<std::string> WidgetTester::texts() { return collectTexts(binding_->rootElement()); }

std::vector<RouteInfo> WidgetTester::routes() {
  std::vector<RouteInfo> out;
  // The first navigator found is taken as the root one. A tree without any gives an empty list,
  // not an error.
  auto navs = find::byType<Navigator>(false).evaluate(binding_->rootElement());
  if (navs.empty()) return out;
  auto* nav = dynamic_cast<NavigatorState*>(stateOf(*navs.front()));
  if (!nav) return out;
  for (Route* r : nav->routes()) out.push_back({r->settings().name, r->kind(), r->isCurrent(), r});
  return out;
}

std::vector<RouteInfo> WidgetTester::openSheets() {
  std::vector<RouteInfo> out;
  for (auto& r : routes()) {
    if (r.kind == "sheet") out.push_back(r);
  }
  return out;
}

// Kinds without a counterpart here are dropped, so the list can be shorter than the platform's
// record. That record is shared by the process and reset when a tester is constructed.
std::vector<HapticFeedbackType> WidgetTester::haptics() const {
  std::vector<HapticFeedbackType> out;
  for (auto k : platform::Haptics::instance().kinds()) {
    switch (k) {
      case platform::HapticKind::lightImpact: out.push_back(HapticFeedbackType::lightImpact); break;
      case platform::HapticKind::mediumImpact: out.push_back(HapticFeedbackType::mediumImpact); break;
      case platform::HapticKind::heavyImpact: out.push_back(HapticFeedbackType::heavyImpact); break;
      case platform::HapticKind::selectionClick: out.push_back(HapticFeedbackType::selectionClick); break;
      case platform::HapticKind::vibrate: out.push_back(HapticFeedbackType::vibrate); break;
      default: break;
    }
  }
  return out;
}
void WidgetTester::clearHaptics() { platform::Haptics::instance().clear(); }

}  // namespace ui
