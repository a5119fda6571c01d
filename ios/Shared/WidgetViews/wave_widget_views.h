#pragma once
// The wave widget: the current half of the day as one curve (by day from before sunrise to
// after Maghrib, by night from before Maghrib to after the next sunrise, drawn upside down),
// filled up to the entry's moment, a dot at each prayer of that half, the current prayer's
// name and a countdown; on the circular accessory a pre-drawn wave picture of the prayer.

#include <optional>
#include <string>

#include "core/date_time.h"
#include "ios/Shared/View/shapes.h"
#include "ios/Shared/tracker_data.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ios {

// How long before sunrise the day wave starts: an hour on the phone, a quarter of an hour on
// the watch.
inline constexpr core::Duration kPhoneDayWaveLead = core::Duration::seconds(3600);
inline constexpr core::Duration kWatchDayWaveLead = core::Duration::seconds(900);

// The wave's outline in a W × H box (origin at the top left): one hump of four cubic
// segments from (0, 0.94118 H) up to the top at 0.49065 W and down to (0.9796 W, 0.94118 H).
ui::Path zandrelWaveOutline(double width, double height);
// The outline from its start to `trimEnd` of its length (clamped to 0...1), as a shape.
view::Shape zandrelWavePath(double trimEnd);
// The point at curve parameter t (a quarter of the range per segment).
ui::Offset wavePoint(double t, double width, double height);
// The point that lies `arcFraction` of the outline's length from its start (a 1,000-step
// sampling each call; at or below 0 the start, above 1 the end).
ui::Offset wavePointAtArcFraction(double arcFraction, double width, double height);

// The window of the entry's half of the day and how far the entry's moment is into it.
struct WaveWindow {
  bool isBeforeSunrise = false;
  std::optional<core::DateTime> openingMaghrib, dayWaveStart, nightWaveEnd, start, end;
  double duration = 0;  // seconds; 0 when a time it needs is absent
  double progress = 0;  // not clamped
  static WaveWindow of(const PrayerTimeEntry& entry, core::Duration dayWaveLead = kPhoneDayWaveLead);
};

// The ten strings that reserve the countdown's width: "00:00:00" ... "99:99:99" in the
// locale's digits.
std::vector<std::string> timerSizingSamples(std::string_view locale);

class WaveWidgetRouter : public ui::StatelessWidget {
 public:
  explicit WaveWidgetRouter(PrayerTimeEntry entry, core::Duration dayWaveLead = kPhoneDayWaveLead)
      : entry(std::move(entry)), dayWaveLead(dayWaveLead) {}
  PrayerTimeEntry entry;
  core::Duration dayWaveLead;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class WaveWidgetEntryView : public ui::StatelessWidget {
 public:
  struct Args {
    PrayerTimeEntry entry;
    ui::Color foregroundColor = ui::Colors::white;
    ui::Color backgroundColor{0x66FFFFFF};
    double diameter = 7;
    double lineWidth = 2;
    core::Duration dayWaveLead = kPhoneDayWaveLead;
  };
  explicit WaveWidgetEntryView(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The wave itself: the track, the passed part and the markers in one composited group,
// flipped at night.
ui::WidgetPtr waveGraph(const WaveWidgetEntryView::Args& args);

class WaveWidgetSmallView : public ui::StatelessWidget {
 public:
  explicit WaveWidgetSmallView(PrayerTimeEntry entry) : entry(std::move(entry)) {}
  PrayerTimeEntry entry;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The picture's name: the prayer 14 to 16 minutes after Fajr or Maghrib, else the next
  // (dimmed) or the current prayer.
  static std::string pictureName(const PrayerTimeEntry& entry, bool isLuminanceReduced);
};

// The lock-screen wave pictures ("fajrAccessoryWave", ...): each names a prayer's place on
// a typical day's or night's wave and whether it is a quarter of an hour later.
struct AccessoryWavePicture {
  std::string name;
  bool night = false;
  double location = 0;  // of the wave's length
};
std::vector<AccessoryWavePicture> accessoryWavePictures();
// The picture as an SVG drawing (white: the views draw it as a template): the track, the
// passed part up to the prayer, the dot; the night wave upside down.
std::string accessoryWaveSvg(const AccessoryWavePicture& picture);

}  // namespace ios
