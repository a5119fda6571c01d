#pragma once
// What the plug-in's tests stand on: a loop, a fresh object runtime and application per case,
// a phone screen to attach to, and the plug-in registered as the host registers it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "foldable/ios/foldable_plugin.h"
#include "platform/app_lifecycle.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/foldable_host.h"
#include "platform/object_runtime.h"
#include "platform/object_views.h"
#include "platform/plugin_registrar.h"
#include "runtime/loop.h"

namespace foldable::native::testing {

namespace objc = platform::objc;
namespace uikit = platform::uikit;

class NativeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    subscription.cancel();
    registrar.reset();
    platform::ChannelRegistry::instance().reset();
    uikit::Application::resetForTesting();
    platform::ObjectRuntime::instance().reset();
    platform::AppLifecycle::instance().reset();
    loop.runUntilIdle();
  }

  // A phone's screen: one foreground window scene, its key window and root view (393x852,
  // compact by regular).
  std::shared_ptr<uikit::View> showScreen(objc::Rect frame = {0, 0, 393, 852}) {
    auto scene = uikit::WindowScene::make();
    auto window = uikit::Window::make(frame);
    window->setTraitOverride(uikit::TraitCollection{uikit::SizeClass::compact, uikit::SizeClass::regular});
    window->makeKey();
    scene->addWindow(window);
    auto root = uikit::View::make();
    window->setRootViewController(uikit::ViewController::make(root));
    uikit::Application::shared()->connectScene(scene);
    return root;
  }

  std::shared_ptr<FoldablePlugin> registerPlugin() {
    registrar = std::make_unique<platform::PluginRegistrar>();
    FoldablePlugin::registerWith(*registrar);
    return std::dynamic_pointer_cast<FoldablePlugin>(registrar->published());
  }

  // The app's call, answered.
  core::Json call(const std::string& method) {
    auto answer = platform::MethodChannel(FoldablePlugin::kMethodChannel).invokeMethod(method);
    loop.runUntilIdle();
    return answer.get();
  }

  // The app listens to "foldable/events"; each event and the end are kept, in order.
  void listen() {
    subscription = platform::EventChannel(FoldablePlugin::kEventChannel)
                       .receiveBroadcastStream()
                       .listen([this](const core::Json& e) { events.push_back(e); }, nullptr,
                               [this] { events.push_back("end"); });
    loop.runUntilIdle();
  }
  void cancel() {
    subscription.cancel();
    loop.runUntilIdle();
  }

  runtime::TestLoop loop;
  std::unique_ptr<platform::PluginRegistrar> registrar;
  platform::FoldableHost host;
  std::vector<core::Json> events;
  runtime::StreamSubscription<core::Json> subscription;
};

}  // namespace foldable::native::testing
