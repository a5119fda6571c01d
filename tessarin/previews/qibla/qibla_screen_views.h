#pragma once
// The Qibla tab as a scene of its own: the view model on the host's compass stand-in, a scripted
// position and stand-ins for the prayer-time manager's facts, drawn by `zandrel render qibla`
// and driven by the tests and the benchmark.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace platform {
class HeadingHost;
}

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

struct QiblaScreenHooks;

struct QiblaSceneOptions {
  double heading = 100;
  // Without a heading given, the host's script file (<data>/sensors/heading.jsonl) plays
  // when there is one.
  bool headingGiven = false;
  double accuracy = 5;
  double latitude = 51.5072, longitude = -0.1276;
  std::string city = "London";
  std::string language;  // none: the ambient language, else English
  bool rtl = false;
  enum class State { compass, nearMakkah, updatePrompt, banner, debugStrip, manualLocation } state = State::compass;
  bool autoPilot = false;
  // Told the scene's compass stand-in once it is made (tests and the benchmark drive it).
  std::function<void(platform::HeadingHost&)> onHostReady;
  // Changes the scene's stand-in hooks (tests record the sheets and the location update).
  std::function<void(QiblaScreenHooks&)> configureHooks;

  // From the render command's view options (--heading sets headingGiven): --heading H --accuracy A --lat LAT --lon LON
  // --city NAME --lang CODE --state compass|near-makkah|update-prompt|banner|debug-strip|manual-location
  // --autopilot --rtl, over `base`. Throws core::ArgumentError for a bad one.
  static QiblaSceneOptions parse(const std::vector<std::string>& args, QiblaSceneOptions base);
  static QiblaSceneOptions parse(const std::vector<std::string>& args);
};

// The whole tab in its language and direction, with everything it reads provided.
ui::WidgetPtr qiblaScene(QiblaSceneOptions options);

void registerQiblaRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
