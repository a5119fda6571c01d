#pragma once
// The nearest-mosque page's radar: a start-up sweep, a searching sweep looped until the page
// says the result is ready, then the found animation, which reports its highlight
// (found-started, the map then shows the pins) and its end (done, the result is then shown).
// Without motion or without its artwork it is the still radar, and once ready both callbacks
// run after the next frame, found-started first. The page keys it by the search generation.

#include <functional>
#include <string>

#include "core/duration.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class RadarPhase { startup, searching, found, done };

class NearbyRadarAnimation : public ui::StatefulWidget {
 public:
  // The found animation's highlight: played past this.
  static constexpr core::Duration kFoundHighlight = core::Duration::microseconds(1'082'999);
  struct Args {
    bool ready = false;
    ui::Color color{0xFFFFFFFF};
    std::function<void()> onFoundStarted{};
    std::function<void()> onDone{};
    bool haptics = false;
    double size = 80;
    ui::Key key{};
  };
  explicit NearbyRadarAnimation(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The still radar: the radar icon at 60 % of the size in the colour at 70 %, centred.
  static ui::WidgetPtr buildStandIn(ui::Color color, double size);
  // "white" on a light colour (relative luminance above 0.5), else "navy".
  static std::string toneFor(ui::Color color);
  // "assets/masjid_radar/radar-<phase>-<tone>.json" (done draws the found artwork).
  static std::string assetFor(RadarPhase phase, const std::string& tone);
};

}  // namespace tessarin
