/*
 * Ties widgets, rendering, input and platform state to the runtime loop through a per-thread
 * current binding. A frame request sets a flag and may arm a timer. The frame then runs in two
 * halves, handleBeginFrame for transient callbacks and handleDrawFrame for build, layout, tree
 * finalising, paint and completions, with loop work able to run in between. Pointer events follow
 * the hit-test path stored at pointer down, then the router, then the gesture arena. The
 * constructor installs the binding as scheduler, gesture binding and error sink, and the
 * destructor puts the previous ones back, so nested bindings must be destroyed in reverse order of
 * creation.
 */
#include "ui/widgets/binding.h"

#include "platform/device.h"
#include "platform/haptics.h"

#include <algorithm>
#include <cstdio>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/timer.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/element.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/haptics.h"

namespace ui {

namespace {

thread_local Binding* currentBinding = nullptr;

// The platform's haptics (a recorder on this machine).
class PlatformHaptics final : public HapticsBackend {
 public:
  void perform(HapticFeedbackType t) override {
    auto& h = platform::Haptics::instance();
    switch (t) {
      case HapticFeedbackType::lightImpact: h.lightImpact(); break;
      case HapticFeedbackType::mediumImpact: h.mediumImpact(); break;
      case HapticFeedbackType::heavyImpact: h.heavyImpact(); break;
      case HapticFeedbackType::selectionClick: h.selectionClick(); break;
      // The only request here that returns a future; nobody waits for it, so it is handed to
      // unawaited with a label.
      case HapticFeedbackType::vibrate: runtime::unawaited(h.vibrate(400), "haptic feedback"); break;
    }
  }
};

// The root of the tree: owns the render view.
class RootWidget final : public SingleChildRenderObjectWidget {
 public:
  // A fixed outer widget around the app's widget. Its type stays the same when the app is
  // replaced, so the root element can be updated in place.
  RootWidget(WidgetPtr child, Binding* binding) : SingleChildRenderObjectWidget(std::move(child)), binding(binding) {}
  Binding* binding;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    Binding* b = binding;
    auto view = std::make_unique<RenderView>([b] { b->scheduleFrame(); });
    view->setViewSize(b->view().size);
    return view;
  }
};

}  // namespace

const char* hapticFeedbackTypeName(HapticFeedbackType t) {
  switch (t) {
    case HapticFeedbackType::lightImpact: return "lightImpact";
    case HapticFeedbackType::mediumImpact: return "mediumImpact";
    case HapticFeedbackType::heavyImpact: return "heavyImpact";
    case HapticFeedbackType::selectionClick: return "selectionClick";
    case HapticFeedbackType::vibrate: return "vibrate";
  }
  // Reached only by a value outside the enumerators, for instance one produced by a cast.
  return "?";
}

void HapticFeedback::perform(HapticFeedbackType type) {
  // Without a binding on this thread the request is silently dropped, so callers need no check.
  if (auto* b = Binding::maybeInstance()) b->haptics().perform(type);
}

// Focus

FocusNode::~FocusNode() {
  if (focused_) {
    if (auto* b = Binding::maybeInstance(); b && b->focusManager().primaryFocus() == this) b->focusManager().focus(nullptr);
  }
}

void FocusNode::requestFocus() {
  if (!canRequestFocus || isDisposed()) return;
  FocusManager::instance().focus(this);
}

void FocusNode::unfocus() {
  if (focused_) FocusManager::instance().focus(nullptr);
}

void FocusNode::dispose() {
  if (focused_) {
    if (auto* b = Binding::maybeInstance(); b && b->focusManager().primaryFocus() == this) {
      // Cleared before focus(nullptr), so the manager skips its notification for this node and
      // listeners are not called on a node that is going away.
      focused_ = false;
      b->focusManager().focus(nullptr);
    }
  }
  focused_ = false;
  runtime::ChangeNotifier::dispose();
}

void FocusManager::focus(FocusNode* node) {
  // Focusing the current node again notifies nobody.
  if (node == primary_) return;
  FocusNode* old = primary_;
  // Switched before either notification, so a listener that asks for the primary focus already
  // sees the new node. The old node hears of its loss before the new one hears of its gain.
  primary_ = node;
  if (old && old->focused_) {
    old->focused_ = false;
    old->notifyListeners();
  }
  if (node) {
    node->focused_ = true;
    node->notifyListeners();
  }
}

FocusManager& FocusManager::instance() { return Binding::instance().focusManager(); }

// Binding

Binding::Binding(Options options) : options_(options), view_(options.view) {
  // Each global slot is saved before it is overwritten; the destructor needs these values to
  // restore the outer binding.
  previous_ = currentBinding;
  currentBinding = this;
  previousScheduler_ = FrameScheduler::maybeInstance();
  FrameScheduler::setInstance(this);
  previousGesture_ = GestureBinding::maybeInstance();
  GestureBinding::setInstance(this);
  previousSink_ = errorSink();
  setErrorSink(this);
  buildOwner_ = std::make_unique<BuildOwner>([this] { scheduleFrame(); });
  focus_ = std::make_unique<FocusManager>();
  haptics_ = std::make_shared<PlatformHaptics>();
  // Locales given in the options win. Otherwise the device's preferred list is used, and en-US if
  // that is empty too, so the list has at least one entry after construction.
  if (view_.locales.empty()) {
    for (const auto& tag : platform::Device::info().preferredLocales) view_.locales.push_back(Locale::parse(tag));
    if (view_.locales.empty()) view_.locales.push_back(Locale("en", "US"));
  }
  auto& lifecycle = platform::AppLifecycle::instance();
  lifecycleListener_ = lifecycle.addListener([this] {
    if (auto s = platform::AppLifecycle::instance().state()) dispatchLifecycle(*s);
  });
}

Binding::~Binding() {
  // The listener captures a raw `this`, so it has to go before anything is torn down.
  platform::AppLifecycle::instance().removeListener(lifecycleListener_);
  // The tree is unmounted while the build owner and the global slots are still in place, since
  // states being disposed may still reach for them.
  detachRootWidget();
  // Expires the tokens held by pending frame callbacks, which turns them into no-ops.
  lifetime_.end();
  buildOwner_.reset();
  setErrorSink(previousSink_);
  GestureBinding::setInstance(previousGesture_);
  FrameScheduler::setInstance(previousScheduler_);
  currentBinding = previous_;
}

Binding& Binding::instance() {
  if (!currentBinding) throw core::StateError("No binding: create a ui::Binding (or a WidgetTester) first");
  return *currentBinding;
}
Binding* Binding::maybeInstance() { return currentBinding; }

void Binding::attachRootWidget(WidgetPtr root) {
  // The wrapper's render object is a RenderView, which is what makes the static_cast below valid.
  WidgetPtr w = RootWidget(std::move(root), this);
  if (root_) {
    buildOwner_->buildScope(root_.get(), [&] { root_->update(w); });
  } else {
    buildOwner_->buildScope(nullptr, [&] {
      root_ = Element::createRoot(w, *buildOwner_);
      renderView_ = static_cast<RenderView*>(root_->renderObjectOrNull());
    });
  }
  scheduleFrame();
}

void Binding::detachRootWidget() {
  if (!root_) return;
  // A non-owning pointer into the tree. It is cleared first, so code that runs during the teardown
  // sees no view rather than a dying one.
  renderView_ = nullptr;
  root_->detachRenderObject();
  buildOwner_->addInactive(std::move(root_));
  // Finalises at once instead of leaving the removed tree for the next frame, which may never
  // come.
  buildOwner_->finalizeTree();
  // Pointers still down lose their paths, so their later moves and ups are ignored until a new
  // down.
  hitTests_.clear();
}

Element* Binding::rootElement() const { return root_.get(); }
RenderView* Binding::renderView() const { return renderView_; }

void Binding::scheduleFrame() {
  // Many requests before a frame collapse into one. With automaticFrames off only the flag is set,
  // and the owner has to run the frame.
  if (frameScheduled_) return;
  frameScheduled_ = true;
  if (options_.automaticFrames) armFrameTimer();
}

void Binding::armFrameTimer() {
  if (timerArmed_) return;
  auto* loop = runtime::Loop::currentOrNull();
  if (!loop) return;
  timerArmed_ = true;
  constexpr int64_t interval = 16667;  // 60 Hz
  int64_t now = loop->monotonicMicros();
  // Rounds up to the next multiple of the interval, strictly after now. At now = 20000 the
  // quotient is 1, so next is 33334 and the delay 13334 microseconds; at exactly 16667 the delay
  // is a whole interval.
  int64_t next = (now / interval + 1) * interval;
  std::weak_ptr<void> alive = lifetime_.token();
  // Detached: the callback checks `alive`, so a binding gone before the frame is a no-op.
  runtime::Timer::run(core::Duration::microseconds(next - now), [this, alive, loop] {
    if (alive.expired()) return;
    // Cleared before the frame runs, so a request made during the frame can arm the timer for the
    // following one.
    timerArmed_ = false;
    handleBeginFrame();
    // Posting the second half lets work already queued on the loop run first. The binding may be
    // destroyed in that gap, hence the second check.
    loop->post([this, alive] {
      if (!alive.expired()) handleDrawFrame();
    });
  }).detach();
}

int Binding::scheduleFrameCallback(std::function<void(core::Duration)> cb) {
  int id = nextCallbackId_++;
  transient_[id] = std::move(cb);
  scheduleFrame();
  return id;
}

void Binding::cancelFrameCallback(int id) { transient_.erase(id); }

void Binding::addPostFrameCallback(std::function<void(core::Duration)> cb) { postFrame_.push_back(std::move(cb)); }

void Binding::handleBeginFrame(std::optional<core::Duration> timeStamp) {
  // Cleared at the start, so requests made by tickers, build or paint count towards another frame.
  frameScheduled_ = false;
  if (timeStamp) {
    frameTime_ = *timeStamp;
  } else if (auto* loop = runtime::Loop::currentOrNull()) {
    frameTime_ = core::Duration::microseconds(loop->monotonicMicros());
  }
  phase_ = SchedulerPhase::transientCallbacks;
  // Callbacks added now run in the next frame; ones cancelled now do not run.
  std::vector<int> ids;
  // Ids grow with each registration and the map is sorted, so callbacks run in registration order.
  for (auto& [id, cb] : transient_) ids.push_back(id);
  for (int id : ids) {
    auto it = transient_.find(id);
    if (it == transient_.end()) continue;
    // Moved out and erased before the call, so the callback can register or cancel callbacks
    // freely while it runs.
    auto cb = std::move(it->second);
    transient_.erase(it);
    guarded("a frame callback", [&] { cb(frameTime_); });
  }
  phase_ = SchedulerPhase::midFrameMicrotasks;
}

void Binding::flushLayout() {
  if (!renderView_) return;
  renderView_->setViewSize(view_.size);
  // Tight constraints force the root to exactly the view size.
  if (renderView_->needsLayout()) renderView_->layout(BoxConstraints::tight(view_.size));
}

void Binding::handleDrawFrame() {
  phase_ = SchedulerPhase::persistentCallbacks;
  if (root_) buildOwner_->buildScope(root_.get());
  flushLayout();
  buildOwner_->finalizeTree();
  if (paintHandler_ && renderView_) guarded("painting a frame", [&] { paintHandler_(*renderView_); });
  phase_ = SchedulerPhase::postFrameCallbacks;
  // The list is taken first, so a post-frame callback that adds another defers it to the next
  // frame instead of extending this loop.
  auto posts = std::move(postFrame_);
  postFrame_.clear();
  for (auto& cb : posts) guarded("a post-frame callback", [&] { cb(frameTime_); });
  phase_ = SchedulerPhase::idle;
  // Counted before the futures complete, so code resumed by them already sees the first frame as
  // drawn.
  ++frameCount_;
  auto firsts = std::move(firstFrame_);
  firstFrame_.clear();
  for (auto& c : firsts) c->complete();
  auto ends = std::move(endOfFrame_);
  endOfFrame_.clear();
  for (auto& c : ends) c->complete();
}

runtime::Future<void> Binding::firstFrame() {
  if (frameCount_ > 0) return runtime::Future<void>::done();
  auto c = std::make_shared<runtime::Completer<void>>();
  firstFrame_.push_back(c);
  return c->future();
}

runtime::Future<void> Binding::endOfFrame() {
  auto c = std::make_shared<runtime::Completer<void>>();
  // When called during a frame, before the final completions, the future completes with that same
  // frame.
  endOfFrame_.push_back(c);
  scheduleFrame();
  return c->future();
}

runtime::Future<void> Binding::forceAppUpdate() {
  if (root_) root_->markSubtreeNeedsBuild();
  return endOfFrame();
}

void Binding::updateView(const std::function<void(ViewConfiguration&)>& change) {
  // The copy allows a field-by-field comparison afterwards, so `change` may edit anything.
  // Changing only the size, for example, calls didChangeMetrics and none of the others; writing
  // equal values does nothing.
  ViewConfiguration old = view_;
  change(view_);
  if (view_ == old) return;
  bool metrics = old.size != view_.size || old.devicePixelRatio != view_.devicePixelRatio ||
                 old.padding != view_.padding || old.viewPadding != view_.viewPadding ||
                 old.viewInsets != view_.viewInsets || old.systemGestureInsets != view_.systemGestureInsets ||
                 old.displayFeatures != view_.displayFeatures || old.alwaysUse24HourFormat != view_.alwaysUse24HourFormat;
  bool text = old.textScaleFactor != view_.textScaleFactor || old.letterSpacing != view_.letterSpacing;
  bool brightness = old.platformBrightness != view_.platformBrightness;
  bool locales = old.locales != view_.locales;
  bool a11y = old.disableAnimations != view_.disableAnimations || old.accessibleNavigation != view_.accessibleNavigation ||
              old.boldText != view_.boldText || old.highContrast != view_.highContrast ||
              old.invertColors != view_.invertColors;
  if (renderView_) renderView_->setViewSize(view_.size);
  scheduleFrame();
  auto list = observers_;
  for (auto* o : list) {
    // An observer may remove others, or itself, while being notified. The loop walks a copy and
    // skips those no longer registered, whose pointers may be dangling.
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) continue;
    guarded("notifying a binding observer", [&] {
      if (metrics) o->didChangeMetrics();
      if (text) o->didChangeTextScaleFactor();
      if (brightness) o->didChangePlatformBrightness();
      if (locales) o->didChangeLocales(view_.locales);
      if (a11y) o->didChangeAccessibilityFeatures();
    });
  }
}

void Binding::handleAppLifecycleStateChanged(AppLifecycleState state) {
  // The platform holds the state; its listener (above) tells the observers.
  platform::AppLifecycle::instance().setState(state);
}

std::optional<AppLifecycleState> Binding::lifecycleState() const { return platform::AppLifecycle::instance().state(); }

void Binding::dispatchLifecycle(AppLifecycleState state) {
  auto list = observers_;
  for (auto* o : list) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) continue;
    guarded("notifying a lifecycle observer", [&] { o->didChangeAppLifecycleState(state); });
  }
}

// Adding twice has no effect, so each observer is told once per change. The pointers are not
// owned: an observer must be removed before it is destroyed.
void Binding::addObserver(WidgetsBindingObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void Binding::removeObserver(WidgetsBindingObserver* o) { std::erase(observers_, o); }

HitTestResult Binding::hitTest(Offset position) {
  HitTestResult r;
  if (renderView_) renderView_->hitTest(r, position);
  return r;
}

void Binding::handlePointerEvent(const PointerEvent& event) {
  PointerEvent e = event;
  std::vector<HitTestEntry> path;
  if (e.isDown()) {
    // The path is fixed at down and reused until up or cancel, so a drag that leaves its target
    // still reaches it.
    hitTests_[e.pointer] = hitTest(e.position).path;
    lastPositions_[e.pointer] = e.position;
    e.delta = {};
    path = hitTests_[e.pointer];
  } else {
    auto it = hitTests_.find(e.pointer);
    // An event for a pointer with no recorded down is dropped before it reaches the router or the
    // arena.
    if (it == hitTests_.end()) return;
    // Copied, because the map entry is erased below on up or cancel, and a handler may clear the
    // map by detaching the root.
    path = it->second;
    // Movement since this pointer's last event: from (10, 20) to (13, 18) gives (3, -2).
    e.delta = e.position - lastPositions_[e.pointer];
    lastPositions_[e.pointer] = e.position;
    if (e.isUp() || e.isCancel()) {
      hitTests_.erase(it);
      lastPositions_.erase(e.pointer);
    }
  }
  for (const auto& entry : path) {
    // Targets can leave the tree between the down and this event.
    if (!entry.isAlive()) continue;
    guarded("dispatching a pointer event", [&] { entry.target->handleEvent(e.transformed(entry.transform), entry); });
  }
  router_.route(e);
  // The arena closes only after targets and router have seen the down, because that is when
  // recognizers can enter it. The sweep likewise waits until the up has been delivered. A cancel
  // does neither.
  if (e.isDown()) {
    arena_.close(e.pointer);
  } else if (e.isUp()) {
    arena_.sweep(e.pointer);
  }
}

void Binding::setHapticsBackend(std::shared_ptr<HapticsBackend> backend) {
  // Null restores the platform backend, so haptics() can always dereference the pointer.
  haptics_ = backend ? std::move(backend) : std::make_shared<PlatformHaptics>();
}

SemanticsNode Binding::semanticsTree() {
  if (!renderView_) return {};
  return buildSemanticsTree(*renderView_);
}

// Paints the tree as it stands, without building or laying out first. With no render view the
// canvas comes back empty.
RecordingCanvas Binding::paintToRecording() {
  RecordingCanvas canvas;
  if (renderView_) {
    PaintingContext ctx(canvas);
    ctx.paintChild(*renderView_, {});
  }
  return canvas;
}

// Tries the installed handler, then the current loop, then stderr. Something thrown that is not a
// std::exception has no message, so only its context is printed.
void Binding::report(std::exception_ptr error, const std::string& context) {
  if (errorHandler_) {
    errorHandler_(error, context);
  } else if (auto* loop = runtime::Loop::currentOrNull()) {
    loop->reportError(error, context);
  } else {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ui: %s: %s\n", context.c_str(), e.what());
    } catch (...) {
      std::fprintf(stderr, "ui: %s\n", context.c_str());
    }
  }
}

void runApp(WidgetPtr app) {
  // Static, so the binding created here outlives the call. When the thread already has a binding,
  // as under a tester, that one is used and nothing is created.
  static std::unique_ptr<Binding> owned;
  if (!Binding::maybeInstance()) owned = std::make_unique<Binding>();
  Binding::instance().attachRootWidget(std::move(app));
}

}  // namespace ui
