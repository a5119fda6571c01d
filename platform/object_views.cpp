#include "platform/object_views.h"

#include <algorithm>

#include "platform/device.h"

namespace platform::uikit {

namespace {

template <class T, class... Args>
std::shared_ptr<T> makeOf(std::string_view cls, Args&&... args) {
  return std::make_shared<T>(ObjectRuntime::instance().requireClass(cls), std::forward<Args>(args)...);
}

struct SharedApplication {
  std::shared_ptr<Application> app;
};

SharedApplication& sharedSlot() {
  static SharedApplication s;
  return s;
}

}  // namespace

View::View(objc::ClassRef cls, Rect frame) : objc::Object(std::move(cls)), frame_(frame) {}

std::shared_ptr<View> View::make(Rect frame) { return makeOf<View>("UIView", frame); }

void View::setFrame(Rect frame) {
  const double dw = frame.width - frame_.width, dh = frame.height - frame_.height;
  frame_ = frame;
  if (dw == 0 && dh == 0) return;
  for (const auto& sub : subviews_) {
    Rect f = sub->frame();
    if (sub->autoresizing_ & flexibleWidth) f.width = std::max(0.0, f.width + dw);
    if (sub->autoresizing_ & flexibleHeight) f.height = std::max(0.0, f.height + dh);
    sub->setFrame(f);
  }
  setNeedsLayout();
}

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  if (!view || view.get() == this) return;
  if (view->superview().get() == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t at = size_t(it - subviews_.begin());
    subviews_.erase(it);
    if (index > at) --index;
  } else {
    view->removeFromSuperview();
  }
  subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), view);
  view->superview_ = std::static_pointer_cast<View>(shared_from_this());
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  // Kept alive until the list has let go of it.
  auto self = std::static_pointer_cast<View>(shared_from_this());
  std::erase(parent->subviews_, self);
  superview_.reset();
  parent->setNeedsLayout();
}

std::shared_ptr<Window> View::window() const {
  for (auto v = std::const_pointer_cast<View>(std::static_pointer_cast<const View>(shared_from_this())); v;
       v = v->superview()) {
    if (auto w = std::dynamic_pointer_cast<Window>(v)) return w;
  }
  return nullptr;
}

void View::addInteraction(objc::Id interaction) {
  if (!interaction) return;
  if (std::find(interactions_.begin(), interactions_.end(), interaction) != interactions_.end()) return;
  objc::Value self(shared_from_this());
  auto will = objc::NSSelectorFromString("willMoveToView:");
  if (objc::respondsToSelector(interaction, will)) objc::msgSend(interaction, will, std::span(&self, 1));
  interactions_.push_back(interaction);
  auto did = objc::NSSelectorFromString("didMoveToView:");
  if (objc::respondsToSelector(interaction, did)) objc::msgSend(interaction, did, std::span(&self, 1));
}

TraitCollection View::traitCollection() const {
  if (traits_) return *traits_;
  for (auto v = superview(); v; v = v->superview()) {
    if (v->traits_) return *v->traits_;
  }
  return {};
}

void View::setNeedsLayout() {
  needsLayout_ = true;
  if (window()) Application::shared()->scheduleLayoutPass();
}

void View::layoutIfNeeded() {
  // Kept alive through its own layout, which may remove it.
  auto self = shared_from_this();
  if (needsLayout_) {
    needsLayout_ = false;
    layoutSubviews();
  }
  auto children = subviews_;
  for (const auto& sub : children) sub->layoutIfNeeded();
}

std::shared_ptr<ViewController> ViewController::make(std::shared_ptr<View> view) {
  auto c = makeOf<ViewController>("UIViewController");
  c->setView(std::move(view));
  return c;
}

std::shared_ptr<Window> Window::make(Rect frame) { return makeOf<Window>("UIWindow", frame); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (root_ && root_->view() && root_->view()->superview().get() == this) root_->view()->removeFromSuperview();
  root_ = std::move(controller);
  if (root_ && root_->view()) {
    root_->view()->setFrame(bounds());
    root_->view()->setAutoresizingMask(flexibleWidth | flexibleHeight);
    addSubview(root_->view());
  }
}

std::shared_ptr<Scene> Scene::make() { return makeOf<Scene>("UIScene"); }

std::shared_ptr<WindowScene> WindowScene::make(ActivationState state) {
  auto s = makeOf<WindowScene>("UIWindowScene");
  s->setActivationState(state);
  return s;
}

void WindowScene::addWindow(std::shared_ptr<Window> window) {
  if (!window) return;
  window->scene_ = std::static_pointer_cast<WindowScene>(shared_from_this());
  windows_.push_back(std::move(window));
}

std::shared_ptr<Application> Application::shared() {
  auto& s = sharedSlot();
  if (!s.app) s.app = makeOf<Application>("UIApplication");
  return s.app;
}

void Application::resetForTesting() { sharedSlot().app.reset(); }

void Application::connectScene(std::shared_ptr<Scene> scene) {
  if (scene && std::find(scenes_.begin(), scenes_.end(), scene) == scenes_.end()) scenes_.push_back(std::move(scene));
}

void Application::disconnectScene(const std::shared_ptr<Scene>& scene) { std::erase(scenes_, scene); }

void Application::scheduleLayoutPass() {
  // A pass pending on a loop that has ended will never run: ask the current loop afresh.
  if (passPending_ && passLoop_.get()) return;
  auto* loop = runtime::Loop::currentOrNull();
  if (!loop) return;
  passPending_ = true;
  passLoop_ = loop->handle();
  std::weak_ptr<Application> weak = std::static_pointer_cast<Application>(shared_from_this());
  loop->post([weak] {
    if (auto app = weak.lock()) app->layoutWindowsIfNeeded();
  });
}

void Application::layoutWindowsIfNeeded() {
  passPending_ = false;
  auto scenes = scenes_;
  for (const auto& scene : scenes) {
    auto ws = std::dynamic_pointer_cast<WindowScene>(scene);
    if (!ws) continue;
    auto windows = ws->windows();
    for (const auto& w : windows) w->layoutIfNeeded();
  }
}

std::shared_ptr<Device> Device::current() { return makeOf<Device>("UIDevice"); }

std::string Device::systemVersion() const { return platform::Device::info().systemVersion; }

std::string Device::model() const { return platform::Device::info().model; }

void registerClasses(ObjectRuntime& runtime) {
  auto root = runtime.requireClass("NSObject");
  auto responder = runtime.registerClass("UIResponder", root);
  auto view = runtime.registerClass("UIView", responder);
  view->setInstanceMaker([](objc::ClassRef cls) -> objc::Id { return std::make_shared<View>(std::move(cls), Rect{}); });
  runtime.registerClass("UIWindow", view)->setInstanceMaker(
      [](objc::ClassRef cls) -> objc::Id { return std::make_shared<Window>(std::move(cls), Rect{}); });
  runtime.registerClass("UIViewController", responder)->setInstanceMaker(
      [](objc::ClassRef cls) -> objc::Id { return std::make_shared<ViewController>(std::move(cls)); });
  auto scene = runtime.registerClass("UIScene", responder);
  runtime.registerClass("UIWindowScene", scene);
  runtime.registerClass("UIApplication", responder);
  runtime.registerClass("UIDevice", root);
}

}  // namespace platform::uikit
