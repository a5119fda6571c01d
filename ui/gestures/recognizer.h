/*
 * Turns raw pointer events into gesture callbacks, and gives access to the arena and router the
 * recognizers work with. addPointer is the public way in; subclasses plug in behind it with
 * addAllowedPointer and handleEvent, and learn the arena's verdict through acceptGesture or
 * rejectGesture. Arena entries, routes and the tracked set are private to the base, so subclasses
 * reach them through its protected helpers. Tap and long press share a single-pointer base with a
 * deadline, double tap keeps one tracker per pointer, and the drags differ only in the kind they
 * pass to a common class.
 */
#pragma once
// Gesture recognizers, as the platform's: tap, double tap, long press and drags (horizontal,
// vertical, pan). A detector hands each pointer-down it is hit by to its recognizers; they
// follow the pointer through the router and compete in its arena.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "runtime/lifetime.h"
#include "runtime/timer.h"
#include "ui/gestures/arena.h"
#include "ui/gestures/velocity_tracker.h"

namespace ui {

// The arena and router of the current thread's binding.
class GestureBinding {
 public:
  virtual ~GestureBinding() = default;
  virtual GestureArenaManager& gestureArena() = 0;
  virtual PointerRouter& pointerRouter() = 0;
  static GestureBinding& instance();
  // Gives a pointer where instance gives a reference, so it can express that there is no binding;
  // callers have to test the result.
  static GestureBinding* maybeInstance();

 protected:
  static void setInstance(GestureBinding* b);
};

struct TapDownDetails {
  Offset globalPosition{}, localPosition{};
  PointerDeviceKind kind = PointerDeviceKind::touch;
};
struct TapUpDetails {
  Offset globalPosition{}, localPosition{};
  PointerDeviceKind kind = PointerDeviceKind::touch;
};
struct LongPressStartDetails {
  Offset globalPosition{}, localPosition{};
};
struct LongPressEndDetails {
  Offset globalPosition{}, localPosition{};
  Velocity velocity{};
};
struct DragDownDetails {
  Offset globalPosition{}, localPosition{};
};
struct DragStartDetails {
  Offset globalPosition{}, localPosition{};
  core::Duration sourceTimeStamp{};
  PointerDeviceKind kind = PointerDeviceKind::touch;
};
struct DragUpdateDetails {
  Offset delta{};
  // Optional, so that having no main axis stays distinct from a movement of 0 along it. Readers
  // have to test it before use.
  std::optional<double> primaryDelta{};
  Offset globalPosition{}, localPosition{};
  core::Duration sourceTimeStamp{};
};
struct DragEndDetails {
  Velocity velocity{};
  std::optional<double> primaryVelocity{};
  Offset globalPosition{}, localPosition{};
};

enum class DragStartBehavior { down, start };

class GestureRecognizer : public GestureArenaMember {
 public:
  GestureRecognizer() = default;
  ~GestureRecognizer() override;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // A pointer went down on the detector that owns this recognizer.
  void addPointer(const PointerEvent& down);
  // Leaves every arena and route and stops its timers; no callback runs afterwards.
  virtual void dispose();
  bool disposed() const { return disposed_; }

 protected:
  // The default lets every pointer through. Tap, long press and double tap narrow it; the drags
  // and the eager recognizer keep it as it is.
  virtual bool isPointerAllowed(const PointerEvent& event) { (void)event; return true; }
  virtual void addAllowedPointer(const PointerEvent& event) = 0;
  virtual void handleEvent(const PointerEvent& event) = 0;
  // Does nothing unless overridden, as the primary-pointer base and the drags do. Double tap and
  // the eager recognizer have no hook here.
  virtual void didStopTrackingLastPointer(int pointer) { (void)pointer; }

  void startTrackingPointer(int pointer, const Transform2D& transform);
  void stopTrackingPointer(int pointer);
  void stopTrackingIfPointerNoLongerDown(const PointerEvent& event);
  virtual void resolve(GestureDisposition d);
  // Takes one pointer, where resolve names none. It is not virtual, so the override of resolve in
  // TapGestureRecognizer does not replace it.
  void resolvePointer(int pointer, GestureDisposition d);
  GestureArenaEntry& entryFor(int pointer);
  // Runs a user callback, reporting what it throws.
  void invoke(const char* name, const std::function<void()>& fn);
  // A reference to the live set, not a copy. A loop that stops tracking pointers as it goes should
  // walk a copy, since erasing a set element invalidates the iterator that stands on it.
  const std::set<int>& trackedPointers() const { return tracked_; }

  std::map<int, Transform2D> transforms_;

 private:
  std::map<int, GestureArenaEntry> entries_;
  std::map<int, int> routes_;
  std::set<int> tracked_;
  bool disposed_ = false;
};

// Recognizers of one primary pointer, with a deadline and slop limits.
class PrimaryPointerGestureRecognizer : public GestureRecognizer {
 public:
  enum class GestureRecognizerState { ready, possible, defunct };
  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;
  void dispose() override;

 protected:
  // The deadline and both slops are private and have no setter, so a subclass fixes them here for
  // its whole life. With the defaults, the same kTouchSlop applies before and after acceptance.
  explicit PrimaryPointerGestureRecognizer(std::optional<core::Duration> deadline,
                                           std::optional<double> preAcceptSlop = kTouchSlop,
                                           std::optional<double> postAcceptSlop = kTouchSlop)
      : deadline_(deadline), preAcceptSlop_(preAcceptSlop), postAcceptSlop_(postAcceptSlop) {}
  void addAllowedPointer(const PointerEvent& event) override;
  void handleEvent(const PointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;
  virtual void handlePrimaryPointer(const PointerEvent& event) = 0;
  // Empty by default, so a subclass that passes a deadline needs to override it to react. Tap uses
  // it to run checkDown, while long press has its own handler.
  virtual void didExceedDeadline() {}
  void stopTimer();

  GestureRecognizerState state_ = GestureRecognizerState::ready;
  // Optional rather than a reserved id, so no int value has to be set aside to mean that there is
  // no primary pointer.
  std::optional<int> primaryPointer_;
  Offset initialGlobal_, initialLocal_;
  bool gestureAccepted_ = false;

 private:
  std::optional<core::Duration> deadline_;
  std::optional<double> preAcceptSlop_, postAcceptSlop_;
  runtime::Timer timer_;
  runtime::Lifetime timerLifetime_;  // renewed at each deadline timer, ended when it stops
};

class TapGestureRecognizer final : public PrimaryPointerGestureRecognizer {
 public:
  TapGestureRecognizer() : PrimaryPointerGestureRecognizer(kPressTimeout) {}
  std::function<void(const TapDownDetails&)> onTapDown;
  std::function<void(const TapUpDetails&)> onTapUp;
  std::function<void()> onTap;
  std::function<void()> onTapCancel;

  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  bool isPointerAllowed(const PointerEvent& event) override;
  void addAllowedPointer(const PointerEvent& event) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override { checkDown(); }

 private:
  void checkDown();
  void checkUp();
  void checkCancel();
  void reset();
  // A tap that had won and is now refused (moved away) reports a cancel.
  void resolve(GestureDisposition d) override;
  std::optional<PointerEvent> down_, up_;
  // Kept apart from wonArena_ because the two can change independently: the deadline can lead to
  // checkDown while the arena is still undecided.
  bool sentTapDown_ = false;
  bool wonArena_ = false;
};

class LongPressGestureRecognizer final : public PrimaryPointerGestureRecognizer {
 public:
  // Passes nullopt as the post-accept slop, where a tap keeps kTouchSlop for both phases. The
  // duration becomes the deadline of the base class, so a custom value changes when
  // didExceedDeadline is due.
  explicit LongPressGestureRecognizer(core::Duration duration = kLongPressTimeout)
      : PrimaryPointerGestureRecognizer(duration, kTouchSlop, std::nullopt) {}
  std::function<void()> onLongPress;
  std::function<void(const LongPressStartDetails&)> onLongPressStart;
  std::function<void(const LongPressEndDetails&)> onLongPressEnd;
  std::function<void()> onLongPressUp;

  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  bool isPointerAllowed(const PointerEvent& event) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override;

 private:
  bool accepted_ = false;
  std::optional<VelocityTracker> tracker_;
  Offset lastGlobal_, lastLocal_;
};

class DoubleTapGestureRecognizer final : public GestureRecognizer {
 public:
  DoubleTapGestureRecognizer() = default;
  // Needed besides the base destructor: once ~GestureRecognizer runs, virtual calls no longer
  // reach the overrides of this class, and its own members are already destroyed.
  ~DoubleTapGestureRecognizer() override;
  std::function<void(const TapDownDetails&)> onDoubleTapDown;
  std::function<void()> onDoubleTap;
  std::function<void()> onDoubleTapCancel;

  // Winning the arena for one pointer is not yet a double tap, so nothing happens here. Only a
  // rejection is acted on.
  void acceptGesture(int) override {}
  void rejectGesture(int pointer) override;
  void dispose() override;

 protected:
  bool isPointerAllowed(const PointerEvent& event) override;
  void addAllowedPointer(const PointerEvent& event) override;
  void handleEvent(const PointerEvent& event) override;

 private:
  struct Tracker {
    int pointer{};
    Offset initialGlobal{};
    core::Duration downTime{};
    // Each tap holds its own arena entry, because the two taps of a double tap are separate
    // pointer-downs and may have different pointer ids.
    GestureArenaEntry entry{};
    bool frozen = false;
  };
  void trackTap(const PointerEvent& event);
  void handleTrackerEvent(const PointerEvent& event);
  // Taken by value, as in registerFirstTap and registerSecondTap, so the tracker stays usable even
  // if the map entry or firstTap_ it was copied from is erased meanwhile.
  void reject(Tracker tracker);
  void reset();
  void registerFirstTap(Tracker tracker);
  void registerSecondTap(Tracker tracker);
  // Taken by reference, unlike the methods above: a change to frozen must land in the caller's
  // tracker, and on a copy it would be lost.
  void freeze(Tracker& t);
  void clearTrackers();
  void stopTimer();
  std::map<int, Tracker> trackers_;
  std::optional<Tracker> firstTap_;
  runtime::Timer timer_;
  runtime::Lifetime lifetime_;
};

class DragGestureRecognizer : public GestureRecognizer {
 public:
  std::function<void(const DragDownDetails&)> onDown;
  std::function<void(const DragStartDetails&)> onStart;
  std::function<void(const DragUpdateDetails&)> onUpdate;
  std::function<void(const DragEndDetails&)> onEnd;
  std::function<void()> onCancel;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;
  // These three limits stay empty until the owner sets them, so an unset limit can be told from
  // one set to 0.
  std::optional<double> minFlingDistance;
  std::optional<double> minFlingVelocity;
  std::optional<double> maxFlingVelocity;
  // The distance the pointer must move before the drag claims the gesture (default: the touch
  // slop, the pan slop for pans).
  std::optional<double> acceptSlop;
  std::function<VelocityTracker(const PointerEvent&)> velocityTrackerBuilder;

  void acceptGesture(int pointer) override;
  void rejectGesture(int pointer) override;

 protected:
  enum class Kind { horizontal, vertical, pan };
  // Protected, so a drag is created through one of the final subclasses below. They add no
  // behaviour of their own; a change to this class reaches all three.
  explicit DragGestureRecognizer(Kind k) : kind_(k) {}
  void addAllowedPointer(const PointerEvent& event) override;
  void handleEvent(const PointerEvent& event) override;
  void didStopTrackingLastPointer(int pointer) override;

 private:
  enum class DragState { ready, possible, accepted };
  Offset deltaForDetails(Offset d) const;
  std::optional<double> primaryValueOf(Offset v) const;
  bool hasSufficientDistance() const;
  bool isFling(const VelocityEstimate& e) const;
  void checkStart(core::Duration ts);
  void checkUpdate(Offset delta, std::optional<double> primaryDelta, Offset global, Offset local, core::Duration ts);
  void checkEnd(int pointer);
  Kind kind_;
  DragState state_ = DragState::ready;
  Offset initialGlobal_, initialLocal_, pendingGlobal_, pendingLocal_, lastGlobal_, lastLocal_;
  double globalDistanceMoved_ = 0;
  core::Duration lastPendingTs_;
  // One velocity tracker per pointer id, so that with several fingers down the positions of one
  // never mix into the estimate of another.
  std::map<int, VelocityTracker> trackers_;
};

class HorizontalDragGestureRecognizer final : public DragGestureRecognizer {
 public:
  HorizontalDragGestureRecognizer() : DragGestureRecognizer(Kind::horizontal) {}
};
class VerticalDragGestureRecognizer final : public DragGestureRecognizer {
 public:
  VerticalDragGestureRecognizer() : DragGestureRecognizer(Kind::vertical) {}
};
class PanGestureRecognizer final : public DragGestureRecognizer {
 public:
  PanGestureRecognizer() : DragGestureRecognizer(Kind::pan) {}
};

// Claims every pointer it is given at once, so no other recognizer (a sheet's drag, a pager)
// takes a gesture that starts on its owner. It reports nothing itself.
class EagerGestureRecognizer final : public GestureRecognizer {
 public:
  // Nothing to do on a win: the pointer stays tracked until handleEvent finds that it is no longer
  // down. A loss ends the tracking at once, for that pointer alone.
  void acceptGesture(int pointer) override { (void)pointer; }
  void rejectGesture(int pointer) override { stopTrackingPointer(pointer); }

 protected:
  void addAllowedPointer(const PointerEvent& event) override;
  void handleEvent(const PointerEvent& event) override { stopTrackingIfPointerNoLongerDown(event); }
};

}  // namespace ui
