#pragma once
// The mosque map the native host draws ("com.zandrel.zandrel/masjid_map"), driven over the
// view's own channel ("…/masjid_map_<id>"): one mosque with an optional route, or pins with a
// selection, a mosque to frame, the user's position and the colours. Calls made before the
// host reports the view are dropped (the creation parameters carry the first state); the
// host's calls of a wrong shape are ignored. `DirectionsSheet` opens Apple or Google Maps with a
// walking or driving route; `MasjidMapPill` is the capsule over the map; `MasjidMapHeader` lays
// the map behind the top of a mosque page.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class MasjidMapView : public ui::StatefulWidget {
 public:
  static constexpr const char* kViewType = "com.zandrel.zandrel/masjid_map";
  struct Args {
    std::optional<MasjidSummary> masjid{};
    std::vector<MasjidSummary> pins{};
    int selectedPin = 0;
    std::function<void(int)> onSelectMosque{};
    std::function<void(int count, int total)> onPinsDropped{};
    bool popInTrigger = false;
    std::optional<MasjidSummary> frameMasjid{};
    bool revealOnRender = false;
    bool showRoute = false;
    bool focus = false;
    int resetToken = 0;
    std::optional<std::pair<double, double>> userPosition{};
    bool isNight = false;
    std::optional<ui::Color> fadeTo{};
    std::optional<double> fadeHeight{};
    ui::Color pillBackground{0xCCFFFFFF}, pillForeground = ZandrelColor::navy, pinColor = ZandrelColor::sheetNavy;
    std::optional<ui::Color> pinGlyphColor{};
    std::optional<double> controlsTopInset{}, controlsCenterY{}, fitBottomInset{};
    double touchTop = 0, touchBottom = 0;
    bool showsDirectionsControl = false;
    std::optional<double> height{};
    bool fillParent = false;
    ui::Key key{};
  };
  explicit MasjidMapView(Args a) : ui::StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;

  static core::Json themeArguments(const Args& a);
  static core::Json creationParams(const Args& a, bool& framedOnCreate, const std::string& walkLabel,
                                   const std::string& driveLabel, const std::string& unitMin, const std::string& unitHr);
};

enum class DirectionsMode { walking, driving };

class DirectionsSheet : public ui::StatelessWidget {
 public:
  struct Args {
    MasjidSummary masjid;
    DirectionsMode mode = DirectionsMode::driving;
    ui::Key key{};
  };
  explicit DirectionsSheet(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static runtime::Future<void> show(ui::BuildContext& context, MasjidSummary masjid, DirectionsMode mode);
  // The route's address in Apple Maps or Google Maps.
  static std::string appleMapsUrl(const MasjidSummary& m, DirectionsMode mode);
  static std::string googleMapsUrl(const MasjidSummary& m, DirectionsMode mode);
};

class MasjidMapPill : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    ui::Color background{0xCCFFFFFF}, foreground = ZandrelColor::navy;
    std::function<void()> onTap{};
    ui::Key key{};
  };
  explicit MasjidMapPill(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MasjidMapHeader : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<MasjidSummary> masjid{};
    bool isNight = false;
    std::optional<ui::Color> fadeTo{};
    std::optional<std::pair<double, double>> userPosition{};
    bool showRoute = false;
    std::optional<MasjidSummary> frameMasjid{};
    int resetToken = 0;
    std::vector<MasjidSummary> pins{};
    int selectedPin = 0;
    std::function<void(int)> onSelectMosque{};
    ui::Key key{};
  };
  explicit MasjidMapHeader(Args a) : ui::StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // Black at 45 % at night, white at 80 % by day: the pills over the map.
  static ui::Color pillBackground(bool isNight) { return isNight ? ui::Color(0x73000000) : ui::Color(0xCCFFFFFF); }
};

}  // namespace tessarin
