#pragma once
// The phone toolkit's application, scenes, windows, view controllers and views, as objects of
// the object runtime (object_runtime.h), so a native plug-in can walk them: the application's
// connected scenes (in the order they connected), window scenes with their activation states
// and windows, the key window and its root view controller, views with frames and bounds,
// subviews, interactions, autoresizing and size classes, and the layout pass.
//
// - Layout: a view whose size changes resizes its autoresizing subviews and needs layout; a
//   view just inserted needs layout too. setNeedsLayout asks for one layout pass on the loop
//   (one per turn, for every window of the shared application); layoutIfNeeded runs it now for
//   one view's subtree, calling layoutSubviews top down on each view that needs it.
// - Size classes: a view's traits are its own override, else its superview's (a window's are
//   set by whoever plays the screen), else unspecified.
// - addInteraction keeps the interaction and tells it its view ("willMoveToView:",
//   "didMoveToView:", when it answers them).
//
// Loop-bound, except reads, which a plug-in may make from another thread while the loop waits.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/object_runtime.h"
#include "runtime/loop.h"

namespace platform {

class ObjectRuntime;

namespace uikit {

using objc::Rect;

// The system's size classes, with its raw values.
enum class SizeClass { unspecified = 0, compact = 1, regular = 2 };

struct TraitCollection {
  SizeClass horizontalSizeClass = SizeClass::unspecified;
  SizeClass verticalSizeClass = SizeClass::unspecified;
  bool operator==(const TraitCollection&) const = default;
};

// The system's autoresizing flags, with their raw values.
enum AutoresizingMask : unsigned { autoresizingNone = 0, flexibleWidth = 1u << 1, flexibleHeight = 1u << 4 };

class Window;

class View : public objc::Object {
 public:
  View(objc::ClassRef cls, Rect frame);
  // A "UIView".
  static std::shared_ptr<View> make(Rect frame = {});

  Rect frame() const { return frame_; }
  // A new size resizes the autoresizing subviews by the same amounts and asks for layout.
  void setFrame(Rect frame);
  Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
  unsigned autoresizingMask() const { return autoresizing_; }
  void setAutoresizingMask(unsigned mask) { autoresizing_ = mask; }
  bool isUserInteractionEnabled() const { return userInteraction_; }
  void setUserInteractionEnabled(bool enabled) { userInteraction_ = enabled; }

  std::shared_ptr<View> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }
  // At `index` (past the end: last); a view already elsewhere moves here.
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void removeFromSuperview();
  // The window this view is in, if any.
  std::shared_ptr<Window> window() const;

  const std::vector<objc::Id>& interactions() const { return interactions_; }
  void addInteraction(objc::Id interaction);

  TraitCollection traitCollection() const;
  void setTraitOverride(std::optional<TraitCollection> traits) { traits_ = traits; }

  // The view's own layout; subclasses lay out their subviews or watch the pass.
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();

 private:
  Rect frame_;
  unsigned autoresizing_ = autoresizingNone;
  bool userInteraction_ = true;
  bool needsLayout_ = true;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<objc::Id> interactions_;
  std::optional<TraitCollection> traits_;
};

class ViewController : public objc::Object {
 public:
  explicit ViewController(objc::ClassRef cls) : objc::Object(std::move(cls)) {}
  static std::shared_ptr<ViewController> make(std::shared_ptr<View> view = nullptr);
  const std::shared_ptr<View>& view() const { return view_; }  // null while it has none
  void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

 private:
  std::shared_ptr<View> view_;
};

class WindowScene;

class Window : public View {
 public:
  Window(objc::ClassRef cls, Rect frame) : View(std::move(cls), frame) {}
  static std::shared_ptr<Window> make(Rect frame = {});
  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  // The controller's view becomes the window's subview, filling it.
  void setRootViewController(std::shared_ptr<ViewController> controller);
  bool isKeyWindow() const { return key_; }
  void makeKey() { key_ = true; }
  void resignKey() { key_ = false; }
  std::shared_ptr<WindowScene> windowScene() const { return scene_.lock(); }

 private:
  friend class WindowScene;
  std::shared_ptr<ViewController> root_;
  bool key_ = false;
  std::weak_ptr<WindowScene> scene_;
};

enum class ActivationState { unattached = -1, foregroundActive = 0, foregroundInactive = 1, background = 2 };

class Scene : public objc::Object {
 public:
  explicit Scene(objc::ClassRef cls) : objc::Object(std::move(cls)) {}
  static std::shared_ptr<Scene> make();  // a "UIScene" that is not a window scene
  ActivationState activationState() const { return state_; }
  void setActivationState(ActivationState state) { state_ = state; }

 private:
  ActivationState state_ = ActivationState::unattached;
};

class WindowScene : public Scene {
 public:
  explicit WindowScene(objc::ClassRef cls) : Scene(std::move(cls)) {}
  static std::shared_ptr<WindowScene> make(ActivationState state = ActivationState::foregroundActive);
  const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
  void addWindow(std::shared_ptr<Window> window);

 private:
  std::vector<std::shared_ptr<Window>> windows_;
};

class Application : public objc::Object {
 public:
  explicit Application(objc::ClassRef cls) : objc::Object(std::move(cls)) {}
  // The process's application, made on first use with no scenes.
  static std::shared_ptr<Application> shared();
  // A fresh application (tests, between cases).
  static void resetForTesting();

  const std::vector<std::shared_ptr<Scene>>& connectedScenes() const { return scenes_; }
  void connectScene(std::shared_ptr<Scene> scene);
  void disconnectScene(const std::shared_ptr<Scene>& scene);

  // One layout pass of every window, posted to the loop once per turn.
  void scheduleLayoutPass();
  void layoutWindowsIfNeeded();

 private:
  std::vector<std::shared_ptr<Scene>> scenes_;
  bool passPending_ = false;
  runtime::LoopHandle passLoop_;
};

// The current device ("UIDevice"): what platform::Device plays.
class Device : public objc::Object {
 public:
  explicit Device(objc::ClassRef cls) : objc::Object(std::move(cls)) {}
  static std::shared_ptr<Device> current();
  std::string systemVersion() const;
  std::string model() const;
};

// The toolkit's classes, registered with the runtime's base classes.
void registerClasses(ObjectRuntime& runtime);

}  // namespace uikit
}  // namespace platform
