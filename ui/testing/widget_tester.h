#pragma once
// The headless tester. It owns a runtime TestLoop (so the managers' timers, the futures and
// the animations all run on one virtual clock) and a binding without automatic frames:
// frames happen when the test pumps.
//
//   ui::WidgetTester t;                       // a 393 × 852 phone at 3x
//   t.pumpWidget(MyApp());
//   t.tap(ui::find::bySemanticsLabel("Increment"));
//   t.pump();
//   EXPECT_TRUE(t.any(ui::find::text("1")));
//
// pump(d) moves the clock by d (firing what falls due) and then draws one frame. Errors the
// framework catches (a failing build, a throwing callback, an unhandled future error) make the
// next pump throw, unless collectErrors is on (then takeException returns them).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/loop.h"
#include "ui/painting/canvas.h"
#include "ui/raster/raster_image.h"
#include "ui/testing/finders.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/text_input.h"

namespace ui {

class WidgetTester;
class Route;

// A pointer held down on the screen.
class TestGesture {
 public:
  void moveBy(Offset delta, core::Duration timeStampDelta = core::Duration::zero());
  void moveTo(Offset position, core::Duration timeStampDelta = core::Duration::zero());
  void up();
  void cancel();
  Offset position() const { return position_; }
  int pointer() const { return pointer_; }

 private:
  friend class WidgetTester;
  TestGesture(WidgetTester& t, int pointer, Offset p) : tester_(&t), pointer_(pointer), position_(p) {}
  WidgetTester* tester_;
  int pointer_;
  Offset position_;
  bool done_ = false;
};

struct RouteInfo {
  std::string name;
  std::string kind;  // "page", "sheet", "dialog", "popup", "route"
  bool isCurrent = false;
  Route* route = nullptr;
};

class WidgetTester {
 public:
  WidgetTester();
  explicit WidgetTester(ViewConfiguration view);
  ~WidgetTester();
  WidgetTester(const WidgetTester&) = delete;
  WidgetTester& operator=(const WidgetTester&) = delete;

  runtime::TestLoop& loop() { return *loop_; }
  Binding& binding() { return *binding_; }
  const ViewConfiguration& view() const { return binding_->view(); }
  // Changes the platform view (size, padding, text scale, reduced motion, …).
  void updateView(const std::function<void(ViewConfiguration&)>& change) { binding_->updateView(change); }
  void setSurfaceSize(Size logicalSize);
  void setAppLifecycleState(AppLifecycleState state) { binding_->handleAppLifecycleStateChanged(state); }

  // Frames.
  void pumpWidget(WidgetPtr widget, core::Duration duration = core::Duration::zero());
  void pump(core::Duration duration = core::Duration::zero());
  // Pumps `step` at a time until no frame is scheduled; returns the number of pumps.
  // Throws when that takes longer than `timeout` (a repeating animation never settles).
  int pumpAndSettle(core::Duration step = core::Duration::milliseconds(100),
                    core::Duration timeout = core::Duration::minutes(10));
  bool hasScheduledFrame() const { return binding_->hasScheduledFrame(); }

  // Finding.
  std::vector<Element*> elements(const Finder& f);
  Element& element(const Finder& f);  // exactly one match, else throws
  bool any(const Finder& f) { return !elements(f).empty(); }
  size_t count(const Finder& f) { return elements(f).size(); }
  template <class W>
  const W& widget(const Finder& f) {
    const W* w = dynamic_cast<const W*>(&element(f).widget());
    if (!w) fail("the widget of " + f.description + " is not of the asked type");
    return *w;
  }
  template <class S>
  S& state(const Finder& f) {
    S* s = dynamic_cast<S*>(stateOf(element(f)));
    if (!s) fail("no state of the asked type at " + f.description);
    return *s;
  }
  RenderObject& renderObject(const Finder& f);
  Rect getRect(const Finder& f);
  Offset getCenter(const Finder& f) { return getRect(f).center(); }
  Size getSize(const Finder& f) { return getRect(f).size(); }
  Offset getTopLeft(const Finder& f) { return getRect(f).topLeft(); }

  // Gestures (no time passes within a tap or a drag; longPress waits the press out).
  void tap(const Finder& f);
  void tapAt(Offset position);
  void longPress(const Finder& f);
  void longPressAt(Offset position);
  void drag(const Finder& f, Offset offset);
  void dragFrom(Offset start, Offset offset);
  // Moves over `offset` at `speed` pixels per second, then lifts.
  void fling(const Finder& f, Offset offset, double speed);
  void flingFrom(Offset start, Offset offset, double speed);
  TestGesture startGesture(Offset position);

  // Text input.
  void showKeyboard(const Finder& f);
  void enterText(const Finder& f, const std::string& text);
  void testTextInputAction(TextInputAction action);

  // Reading.
  std::vector<std::string> texts();
  SemanticsNode semantics() { return binding_->semanticsTree(); }
  std::string dumpSemantics() { return semantics().dump(); }
  // The routes of the root navigator (bottom first), and the open sheets among them.
  std::vector<RouteInfo> routes();
  std::vector<RouteInfo> openSheets();
  RecordingCanvas paint() { return binding_->paintToRecording(); }
  // A picture of what is on screen now, drawn by the raster backend (Pango text, Cairo paint)
  // at the view's pixel ratio unless another is given. The first picture of a tester installs
  // the backend for the process and lays the tree out again with its text metrics.
  raster::RasterImage renderToImage(std::optional<double> devicePixelRatio = std::nullopt);
  std::string renderToPng(std::optional<double> devicePixelRatio = std::nullopt);
  // Pumps `view` at `size` (points) and `devicePixelRatio`, and returns its picture as PNG.
  std::string renderToPng(WidgetPtr view, Size size, double devicePixelRatio);
  // The haptics the app asked the platform for (platform::Haptics records them).
  std::vector<HapticFeedbackType> haptics() const;
  void clearHaptics();

  // Errors.
  bool collectErrors = false;
  std::exception_ptr takeException();
  std::vector<std::string> takeErrorMessages();

 private:
  friend class TestGesture;
  void dispatch(PointerEventKind kind, int pointer, Offset position);
  core::Duration nextTimeStamp(core::Duration delta = core::Duration::zero());
  StateBase* stateOf(Element& e);
  [[noreturn]] void fail(const std::string& message);
  void rethrowErrors();
  TextInputClient* inputClientFor(const Finder& f);

  std::unique_ptr<runtime::TestLoop> loop_;
  std::unique_ptr<Binding> binding_;
  std::vector<std::pair<std::exception_ptr, std::string>> errors_;
  int nextPointer_ = 1;
  core::Duration lastTimeStamp_;
  TextInputClient* activeInput_ = nullptr;
  bool rasterLaidOut_ = false;
};

}  // namespace ui
