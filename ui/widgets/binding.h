#pragma once
// The binding: the one object per app (per test) that glues the kit to the runtime loop and
// the platform. It owns the element tree's root and build owner, the render view, the frame
// pipeline, pointer dispatch and the gesture arena, the platform view configuration and app
// lifecycle (with their observers), focus and haptics.
//
// Frames: scheduleFrame() asks for one; a frame runs the tickers (transient callbacks) with
// its time stamp, then builds the dirty elements (in depth order), lays out, finalises the
// tree (disposing what left it), paints through the paint handler when one is set, and last
// runs the post-frame callbacks once each, in registration order. With automaticFrames a
// timer on the loop's clock produces frames at 60 Hz while any is scheduled; the tester turns
// that off and pumps frames itself.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/future.h"
#include "runtime/lifetime.h"
#include "ui/animation/ticker.h"
#include "ui/foundation/error_sink.h"
#include "ui/gestures/recognizer.h"
#include "ui/rendering/render_object.h"
#include "ui/rendering/semantics.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace ui {

class FocusManager;
class HapticsBackend;
class RecordingCanvas;
class BuildOwner;

struct BindingOptions {
  bool automaticFrames = true;
  ViewConfiguration view{};
};

class Binding final : public FrameScheduler, public GestureBinding, public ErrorSink {
 public:
  using Options = BindingOptions;
  explicit Binding(Options options = {});
  ~Binding() override;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // The binding of the current thread.
  static Binding& instance();
  static Binding* maybeInstance();

  // The app: the root widget (replacing the previous one by the usual reconciliation).
  void attachRootWidget(WidgetPtr root);
  // Unmounts the whole tree (disposing every state).
  void detachRootWidget();
  Element* rootElement() const;
  RenderView* renderView() const;
  BuildOwner& buildOwner() { return *buildOwner_; }

  // Frames.
  void scheduleFrame() override;
  bool hasScheduledFrame() const { return frameScheduled_; }
  int scheduleFrameCallback(std::function<void(core::Duration)> cb) override;
  void cancelFrameCallback(int id) override;
  void addPostFrameCallback(std::function<void(core::Duration)> cb) override;
  SchedulerPhase schedulerPhase() const override { return phase_; }
  core::Duration currentFrameTimeStamp() const override { return frameTime_; }
  bool hasTransientCallbacks() const { return !transient_.empty(); }
  // The two halves of a frame (the tester calls them with the loop drained in between).
  void handleBeginFrame(std::optional<core::Duration> timeStamp = std::nullopt);
  void handleDrawFrame();
  int frameCount() const { return frameCount_; }
  bool firstFrameDrawn() const { return frameCount_ > 0; }
  // Completes after the first frame (at once when it was drawn).
  runtime::Future<void> firstFrame();
  // Completes after the next frame; asks for one.
  runtime::Future<void> endOfFrame();
  // Rebuilds every element (the forced app update); completes after that frame.
  runtime::Future<void> forceAppUpdate();
  // Called with the render view after each frame that changed it (the raster backend).
  void setPaintHandler(std::function<void(RenderView&)> handler) { paintHandler_ = std::move(handler); }

  // The platform.
  const ViewConfiguration& view() const { return view_; }
  // Applies a change and tells the observers what changed.
  void updateView(const std::function<void(ViewConfiguration&)>& change);
  // The app lifecycle comes from platform::AppLifecycle (the host drives it); observers hear
  // each change. Absent until the host's first report.
  std::optional<AppLifecycleState> lifecycleState() const;
  // Reports a state to the platform (as the host does), which tells the observers.
  void handleAppLifecycleStateChanged(AppLifecycleState state);
  void addObserver(WidgetsBindingObserver* observer);
  void removeObserver(WidgetsBindingObserver* observer);

  // Input.
  void handlePointerEvent(const PointerEvent& event);
  HitTestResult hitTest(Offset position);
  GestureArenaManager& gestureArena() override { return arena_; }
  PointerRouter& pointerRouter() override { return router_; }

  FocusManager& focusManager() { return *focus_; }
  HapticsBackend& haptics() { return *haptics_; }
  void setHapticsBackend(std::shared_ptr<HapticsBackend> backend);

  // What a screen reader would read now (after the last layout).
  SemanticsNode semanticsTree();
  // Paints the current tree onto a recording canvas.
  RecordingCanvas paintToRecording();

  // Errors caught by the framework go here; the default reports to the loop.
  void setErrorHandler(std::function<void(std::exception_ptr, const std::string&)> handler) {
    errorHandler_ = std::move(handler);
  }
  void report(std::exception_ptr error, const std::string& context) override;

 private:
  void flushLayout();
  void armFrameTimer();

  Binding* previous_ = nullptr;
  FrameScheduler* previousScheduler_ = nullptr;
  GestureBinding* previousGesture_ = nullptr;
  ErrorSink* previousSink_ = nullptr;
  Options options_;
  ViewConfiguration view_;
  std::unique_ptr<BuildOwner> buildOwner_;
  std::unique_ptr<Element> root_;
  RenderView* renderView_ = nullptr;
  GestureArenaManager arena_;
  PointerRouter router_;
  std::map<int, std::vector<HitTestEntry>> hitTests_;
  std::map<int, Offset> lastPositions_;
  std::unique_ptr<FocusManager> focus_;
  std::shared_ptr<HapticsBackend> haptics_;
  std::vector<WidgetsBindingObserver*> observers_;
  platform::AppLifecycle::ListenerId lifecycleListener_ = 0;
  void dispatchLifecycle(AppLifecycleState state);

  bool frameScheduled_ = false;
  bool timerArmed_ = false;
  SchedulerPhase phase_ = SchedulerPhase::idle;
  core::Duration frameTime_;
  std::map<int, std::function<void(core::Duration)>> transient_;
  int nextCallbackId_ = 1;
  std::vector<std::function<void(core::Duration)>> postFrame_;
  std::vector<std::shared_ptr<runtime::Completer<void>>> endOfFrame_;
  std::vector<std::shared_ptr<runtime::Completer<void>>> firstFrame_;
  int frameCount_ = 0;
  std::function<void(RenderView&)> paintHandler_;
  std::function<void(std::exception_ptr, const std::string&)> errorHandler_;
  runtime::Lifetime lifetime_;
};

// Attaches `app` as the root of the current binding (creating one when there is none).
void runApp(WidgetPtr app);

}  // namespace ui
