#pragma once
// The calculation settings over a fixture app core, for the host's pictures, the sheets' tests
// and the benchmark: the prayer-time, notification and app-blocking managers at a chosen place,
// a preference store in memory when there is none, and the catalogue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "ui/widgets/framework.h"

namespace platform {
class MethodCall;
}

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

class PrayerTimeManager;
class NotificationManager;
class OrvessaStateManager;
struct PrayerTimeManagerDependencies;
class ChannelStandIn;

struct SettingsViewOptions {
  std::string lang{};  // none: the device's language
  bool rtl = false;
  // "makkah", "london", "kuala-lumpur", "istanbul" (at 45.5° north when "diyanet-north").
  std::string place = "makkah";
  std::optional<int64_t> paramInt{};
  bool autoMethod = false;  // "Auto Detect" on
  bool autoPilot = false;
  bool jakim = false;  // the built-in Malaysian timetable chosen and granted (Kuala Lumpur)
  std::optional<std::string> manualZone{};  // a hand-chosen JAKIM zone
  // "--place NAME", "--method N", "--auto", "--jakim", "--zone CODE" and every preview's "--rtl"
  // and "--lang CODE"; `own` is offered every other option first (readPreviewOptions).
  static SettingsViewOptions parse(const std::vector<std::string>& options, const PreviewOptionReader& own = {});
};

struct SettingsSheetFixture {
  explicit SettingsSheetFixture(const SettingsViewOptions& options = {},
                                std::function<void(PrayerTimeManagerDependencies&)> adjust = nullptr);
  ~SettingsSheetFixture();
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  std::shared_ptr<OrvessaStateManager> orvessa;
  SettingsViewOptions options;
  // The context of the page under the sheets (set once the app is built).
  ui::BuildContext* home = nullptr;

  // The app with the managers provided; its page shows `sheet` at the bottom when given.
  ui::WidgetPtr app(std::function<ui::WidgetPtr()> sheet = nullptr);

 private:
  std::unique_ptr<ChannelStandIn> screenTime_;
};

// A channel answered by `answer` while this lives, unless something answers it already.
class ChannelStandIn {
 public:
  ChannelStandIn(std::string channel, std::function<core::Json(const platform::MethodCall&)> answer);
  ~ChannelStandIn();
  ChannelStandIn(const ChannelStandIn&) = delete;
  ChannelStandIn& operator=(const ChannelStandIn&) = delete;

 private:
  std::string channel_;
  bool owns_ = false;
};

// `sheet` over the fixture's app; `keep` (a channel stand-in, say) lives as long as the picture.
ui::WidgetPtr settingsSheetScene(std::shared_ptr<SettingsSheetFixture> fixture, std::function<ui::WidgetPtr()> sheet,
                                 std::shared_ptr<void> keep = nullptr);

// A settings sheet's picture with the sheets' insets and settle time; `make` gets the options the
// host does not know ("--rtl" among them).
void addSettingsSheetView(ui::raster::RenderRegistry& registry, std::string name, std::string description,
                          std::string usage, std::function<ui::WidgetPtr(const std::vector<std::string>&)> make);

// A reader of "--state NAME" into `state` for one of `allowed` (core::ArgumentError for another).
PreviewOptionReader viewStateOption(const std::vector<std::string>& allowed, std::string& state);

// "prayer-times", "calculation-method", "madhab", "custom-adjustments", "custom-angles",
// "high-latitude", "auto-pilot", "no-permission", "always-location-info", "malaysia-zone",
// "malaysia-zone-successor".
void registerPrayerSettingsRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
