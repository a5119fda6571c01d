// The foldable plug-in's region change check, as the observer view runs it on every layout pass
// of the host view: the two regions read through the run-time lookups, their signature made and
// compared with the last one. The regions do not change, so no event is built.

#include <benchmark/benchmark.h>

#include "foldable/ios/foldable_plugin.h"
#include "platform/channel_registry.h"
#include "platform/foldable_host.h"
#include "platform/object_views.h"
#include "platform/plugin_registrar.h"
#include "runtime/loop.h"

namespace {

namespace uikit = platform::uikit;
using Region = platform::FoldableHost::Region;

void BM_FoldableRegionCheckUnchanged(benchmark::State& state) {
  runtime::TestLoop loop;
  platform::FoldableHost system;
  system.install();
  system.setRegions({{Region::Kind::division, true, {0, 400, 390, 20}}, {Region::Kind::occlusion, true, {160, 0, 70, 30}}});
  auto scene = uikit::WindowScene::make();
  auto window = uikit::Window::make({0, 0, 393, 852});
  window->makeKey();
  scene->addWindow(window);
  window->setRootViewController(uikit::ViewController::make(uikit::View::make()));
  uikit::Application::shared()->connectScene(scene);
  {
    platform::PluginRegistrar registrar;
    foldable::native::FoldablePlugin::registerWith(registrar);
    auto plugin = std::dynamic_pointer_cast<foldable::native::FoldablePlugin>(registrar.published());
    loop.runUntilIdle();  // the first pass: the signature of the two regions
    auto observer = plugin->regionObserver();
    const std::string signature = plugin->lastRegionSignature();
    for (auto _ : state) observer->layoutSubviews();
    if (plugin->lastRegionSignature() != signature) state.SkipWithError("the signature changed");
  }
  uikit::Application::resetForTesting();
  platform::ObjectRuntime::instance().reset();
  platform::ChannelRegistry::instance().reset();
}
BENCHMARK(BM_FoldableRegionCheckUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
