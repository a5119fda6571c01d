/*
 * Joins a hinge source and a region source to a method channel and an event stream. registerWith
 * wires the parts together and makes the first attempt to install on a host view; later attempts
 * come from snapshot requests and app activation. Once a host is found, hinge updates and changed
 * region signatures both end in HingeStreamHandler::emit, which builds a payload and delivers it
 * on the main queue. The callbacks hold the plug-in weakly and do nothing, or give an empty
 * object, once it is gone.
 */
#include "foldable/ios/foldable_plugin.h"

#include "core/json.h"
#include "foldable/ios/foldable_diagnostics.h"
#include "foldable/ios/foldable_source_factory.h"
#include "foldable/ios/native_classes.h"
#include "platform/log.h"
#include "platform/object_views.h"

namespace foldable::native {

namespace uikit = platform::uikit;

namespace {
constexpr const char* kLogSource = "FoldablePlugin";
}

// ---------------------------------------------------------------------------------------------
// The event stream.

std::shared_ptr<HingeStreamHandler> HingeStreamHandler::make(std::shared_ptr<HingeSource> hingeSource,
                                                             SnapshotBuilder snapshotBuilder) {
  return std::make_shared<HingeStreamHandler>(nativeClass("HingeStreamHandler"), std::move(hingeSource),
                                              std::move(snapshotBuilder));
}

HingeStreamHandler::HingeStreamHandler(platform::objc::ClassRef cls, std::shared_ptr<HingeSource> hingeSource,
                                       SnapshotBuilder snapshotBuilder)
    : Object(std::move(cls)),
      hingeSource_(std::move(hingeSource)),
      snapshotBuilder_(std::move(snapshotBuilder)),
      mainQueue_(platform::MainQueue::current()) {}

std::optional<platform::PlatformException> HingeStreamHandler::onListen(const core::Json&,
                                                                        std::shared_ptr<platform::EventSink> sink) {
  sink_ = std::move(sink);
  // Without the interface the stream ends at once, with neither an event nor an error.
  if (!FoldableSourceFactory::hingeInterfacePresent()) {
    sink_->endOfStream();
    return std::nullopt;
  }
  auto reading = hingeSource_->currentReading();
  if (!reading) return std::nullopt;  // the first event comes with the first hinge update
  // A new listener gets the present state straight away instead of waiting for the next change. If
  // there is no hinge, this is its one event before the stream ends.
  sink_->success(snapshotBuilder_(reading));
  if (hingeSource_->hasHinge() == false) sink_->endOfStream();
  return std::nullopt;
}

std::optional<platform::PlatformException> HingeStreamHandler::onCancel(const core::Json&) {
  sink_.reset();
  return std::nullopt;
}

void HingeStreamHandler::emit(const std::optional<HingeReading>& reading) {
  // The copy goes into the queued closure, so the sink stays alive even if onCancel resets sink_
  // before the closure runs.
  auto sink = sink_;
  if (!sink) return;
  // The payload and the end mark are worked out here, at the time of the call, and not when the
  // main queue gets round to the delivery.
  core::Json payload = snapshotBuilder_(reading);
  const bool ends = hingeSource_->hasHinge() == false;
  // Running the closure moves the payload out of it, so it can be run only once.
  auto deliver = [sink, payload = std::move(payload), ends]() mutable {
    sink->success(std::move(payload));
    if (ends) sink->endOfStream();
  };
  if (mainQueue_.isCurrent()) {
    deliver();
  } else {
    mainQueue_.async(std::move(deliver));
  }
}

// ---------------------------------------------------------------------------------------------
// The plug-in.

void FoldablePlugin::registerWith(platform::PluginRegistrar& registrar) {
  auto plugin = make();
  platform::PluginMethodChannel methods(kMethodChannel, registrar.messenger());
  registrar.addMethodCallDelegate(plugin, methods);
  // The plug-in owns the stream handler, which owns this builder. A strong pointer here would
  // close the circle and keep all of them alive for good.
  std::weak_ptr<FoldablePlugin> weak = plugin;
  auto handler = HingeStreamHandler::make(plugin->hingeSource_, [weak](const std::optional<HingeReading>& reading) {
    auto p = weak.lock();
    return p ? p->snapshot(reading) : core::Json::object();
  });
  // This has to be set before the installation below, because the hinge callback drops readings
  // while there is no handler.
  plugin->streamHandler_ = handler;
  platform::PluginEventChannel events(kEventChannel, registrar.messenger());
  events.setStreamHandler(handler);
  registrar.addApplicationDelegate(plugin);
  plugin->installInteractionWhenPossible();
  registrar.publish(plugin);
}

std::shared_ptr<FoldablePlugin> FoldablePlugin::make() {
  return std::make_shared<FoldablePlugin>(nativeClass("FoldablePlugin"), FoldableSourceFactory::makeHingeSource(),
                                          FoldableSourceFactory::makeRegionSource());
}

FoldablePlugin::FoldablePlugin(platform::objc::ClassRef cls, std::shared_ptr<HingeSource> hingeSource,
                               std::shared_ptr<RegionSource> regionSource)
    : Object(std::move(cls)),
      hingeSource_(std::move(hingeSource)),
      regionSource_(std::move(regionSource)),
      mainQueue_(platform::MainQueue::current()) {}

// shared_from_this needs an object already owned by a shared_ptr, so this cannot be used in the
// constructor. That is why make only builds the plug-in and registerWith starts the installation.
std::weak_ptr<FoldablePlugin> FoldablePlugin::weakSelf() {
  return std::static_pointer_cast<FoldablePlugin>(shared_from_this());
}

void FoldablePlugin::handle(const platform::MethodCall& call, platform::MethodResult result) {
  if (call.method() == "getSnapshot") {
    // Installing comes first, so that with a host view present the reading is taken from a source
    // that has been started.
    installInteractionWhenPossible();
    result.success(snapshot(hingeSource_->currentReading()));
  } else if (call.method() == "debugDumpNativeApi") {
    result.success(FoldableDiagnostics::dump());
  } else {
    result.notImplemented();
  }
}

void FoldablePlugin::applicationDidBecomeActive(const std::shared_ptr<uikit::Application>&) {
  installInteractionWhenPossible();
}

void FoldablePlugin::installInteractionWhenPossible() { install(false); }

// Runs again with each snapshot request and activation, so start is called repeatedly on the same
// source and a HingeSource must accept that. Without a host view a first attempt schedules one
// retry; a retry schedules nothing, so there is no endless polling.
void FoldablePlugin::install(bool isRetry) {
  auto host = hostView();
  if (host) {
    std::weak_ptr<FoldablePlugin> weak = weakSelf();
    hingeSource_->start(host, [weak](const HingeReading& reading) {
      auto p = weak.lock();
      if (p && p->streamHandler_) p->streamHandler_->emit(reading);
    });
    // The observer is held weakly here. While it lives no second one is added; once it has been
    // freed, the next installation puts in a new one.
    if (!regionObserver_.lock()) observeRegionLayout(host);
    if (isRetry) platform::log(platform::LogLevel::debug, kLogSource, "the retry found the host view");
    return;
  }
  if (isRetry) {
    // The next attempt comes with the next snapshot or the next activation.
    platform::log(platform::LogLevel::debug, kLogSource, "the retry found no host view either");
    return;
  }
  platform::log(platform::LogLevel::debug, kLogSource, "no host view yet; one retry in 0.25 s");
  std::weak_ptr<FoldablePlugin> weak = weakSelf();
  mainQueue_.asyncAfter(kRetryDelay, [weak] {
    if (auto p = weak.lock()) p->install(true);
  });
}

// Takes the first foreground window scene that has windows, and in it the key window or else the
// first one. The root controller's view is preferred, with the window itself as the fallback. Null
// means that no scene qualified, which install treats as "not yet".
std::shared_ptr<uikit::View> FoldablePlugin::hostView() {
  for (const auto& scene : uikit::Application::shared()->connectedScenes()) {
    auto windowScene = std::dynamic_pointer_cast<uikit::WindowScene>(scene);
    if (!windowScene) continue;
    auto state = windowScene->activationState();
    // A scene passes through the inactive foreground state on its way to active, so accepting it
    // lets an early attempt succeed.
    if (state != uikit::ActivationState::foregroundActive && state != uikit::ActivationState::foregroundInactive)
      continue;
    const auto& windows = windowScene->windows();
    if (windows.empty()) continue;
    std::shared_ptr<uikit::Window> chosen = windows.front();
    for (const auto& w : windows) {
      if (w->isKeyWindow()) {
        chosen = w;
        break;
      }
    }
    const auto& root = chosen->rootViewController();
    if (root && root->view()) return root->view();
    return chosen;
  }
  return nullptr;
}

void FoldablePlugin::observeRegionLayout(const std::shared_ptr<uikit::View>& host) {
  auto observer = RegionLayoutObserver::make(host->bounds());
  // The observer follows the host's size, so a resize of the host lays it out too and triggers
  // onLayout. It takes no touches and goes in at index 0, behind the host's other subviews.
  observer->setAutoresizingMask(uikit::flexibleWidth | uikit::flexibleHeight);
  observer->setUserInteractionEnabled(false);
  std::weak_ptr<FoldablePlugin> weak = weakSelf();
  observer->onLayout = [weak](const std::shared_ptr<uikit::View>& view) {
    if (auto p = weak.lock()) p->checkRegions(view);
  };
  host->insertSubview(observer, 0);
  regionObserver_ = observer;
}

void FoldablePlugin::checkRegions(const std::shared_ptr<uikit::View>& observer) {
  std::string signature = regionSignature(regionSource_->regions(observer));
  // Layout can run often without any change in the regions. With A stored, layouts that give A, A
  // and B get past this line once, for B.
  if (signature == lastRegionSignature_) return;
  lastRegionSignature_ = std::move(signature);
  // With no hinge the stream is ended after its first event, so there is nothing more to send.
  if (hingeSource_->hasHinge() == false || !streamHandler_) return;
  // The hinge reading may be the same as before; sending it again makes the snapshot builder run
  // afresh after the region change.
  streamHandler_->emit(hingeSource_->currentReading());
}

}  // namespace foldable::native
