#pragma once
// The prayers screen over a fixture app core, for the host's pictures and the screen's tests:
// the prayer-time manager at a fixed place, the notification manager with its switches, the
// display managers, a preference store in memory when there is none, and the catalogue.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/framework.h"

namespace ui::raster {
class RenderRegistry;
}

namespace tessarin {

class PrayerTimeManager;
class NotificationManager;
class ThemeManager;
class DateTimeManager;
struct PrayerScreenServices;

struct PrayersViewOptions {
  std::string lang = "en";
  bool rtl = false;
  bool expanded = false;        // the additional times shown
  bool bothAsr = false;         // both Asr rows
  bool manualLocation = false;  // the location set by hand (the default place)
  bool dnd = false;             // the do-not-disturb view
  int dayOffset = 0;            // the day page shown, from today
  std::optional<std::string> weather{};  // the weather feature on, with this condition ("rain")
  bool animatedClouds = false;         // the drifting clouds
  std::optional<std::string> from{};     // the look last shown ("day", "night", "fajr"): the screen catches up
  // The notification settings of a prayer (0 Fajr … 5 Isha) over the screen, with the system's
  // permission or the app's switch off, and the alarm facility.
  std::optional<int> modalPrayer{};
  bool systemOff = false, inAppOff = false, alarms = false;
  // Mosque access on with this mosque of the local directory saved and chosen: the place is
  // the mosque's city and the screen opens on its page ("--mosque ID").
  std::optional<std::string> mosque{};
  // "--lang CODE", "--rtl", "--weather CONDITION", "--animated-clouds", "--from LOOK", "--mosque ID", and for the
  // modal "--system-off", "--in-app-off", "--alarms"; anything else throws core::ArgumentError.
  static PrayersViewOptions parse(const std::vector<std::string>& options);
};

// The managers the screen reads, made for one tree. The place is Makkah; notifications are on
// with the call to prayer for Maghrib and a Dhuhr reminder, and the system allows them.
struct PrayerScreenFixture {
  explicit PrayerScreenFixture(const PrayersViewOptions& options = {});
  ~PrayerScreenFixture();
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<NotificationManager> notifications;
  std::shared_ptr<ThemeManager> theme;
  std::shared_ptr<PrayerScreenServices> services;
  PrayersViewOptions options;

  // The app with the screen as its home (the managers provided).
  ui::WidgetPtr app();
  // Answers the notification permission as granted on the host's channel.
  static void grantNotifications();
};

// The screen over a fixture of its own, kept alive by the tree.
ui::WidgetPtr prayerScreenView(const PrayersViewOptions& options);

// "prayers", "prayers.expanded", "prayers.both-asr", "prayers.manual-location", "prayers.dnd",
// "prayers.tomorrow", and "notification-modal.fajr" … ".isha".
void registerPrayerScreenRenderableViews(ui::raster::RenderRegistry& registry);

}  // namespace tessarin
