#pragma once
// Views several widgets share: a cell of the main widget's prayer row, the sun or moon of
// three discs and its corner placement behind the countdown widget, the countdown widget's
// sizing, and the empty state shown instead of an entry without data.

#include <array>
#include <string>
#include <utility>

#include "core/date_time.h"
#include "ios/Shared/Providers/widget_kit.h"
#include "ui/widgets/framework.h"

namespace ios {

// One cell: the prayer's name, its wave icon (the Kaaba when it is the current prayer, with
// the bar under the cell) and its time, every size a share of the widget's.
class PrayerTimeView : public ui::StatelessWidget {
 public:
  struct Args {
    std::string prayerName;              // a key: "Fajr" ... "Isha"
    std::string assetNameForPrayerWave;  // "fajrWave" ...
    core::DateTime prayerTime;
    bool isPrayerNow = false;
    DisplaySize displaySize;
    bool militaryTime = false;
  };
  explicit PrayerTimeView(Args a) : args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // "HH:mm" with the 24-hour clock, else "h:mm a" with empty markers (so "5:05 ").
  static std::string timePattern(bool militaryTime) { return militaryTime ? "HH:mm" : "h:mm a"; }
};

// A sun or a moon: three centred discs (outer, middle, inner).
class SunOrMoonView : public ui::StatelessWidget {
 public:
  SunOrMoonView(bool isMoon, bool isSmall) : isMoon(isMoon), isSmall(isSmall) {}
  bool isMoon, isSmall;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The discs' diameters, outer first.
  static std::array<double, 3> diameters(bool isMoon, bool isSmall);
};

struct HomeScreenCountdownWidgetSizing {
  bool isSmall = false;
  static HomeScreenCountdownWidgetSizing of(WidgetFamily family) { return {family == WidgetFamily::systemSmall}; }
};

// The sun or moon pushed into the top-trailing corner and partly past it.
class SunOrMoonTopRightCornerWidgetView : public ui::StatelessWidget {
 public:
  SunOrMoonTopRightCornerWidgetView(bool isMoon, HomeScreenCountdownWidgetSizing sizing) : isMoon(isMoon), sizing(sizing) {}
  bool isMoon;
  HomeScreenCountdownWidgetSizing sizing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The shift as shares of the width (towards the trailing side) and of the height (up).
  static std::pair<double, double> offsetFactors(bool isMoon, bool isSmall);
};

// The warning symbol and what to do, by family and by whether onboarding is complete (read
// afresh at each render), on "lighterBlue".
class EmptyWidgetView : public ui::StatelessWidget {
 public:
  EmptyWidgetView() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  static std::string message(WidgetFamily family, bool onboardingComplete);
};

}  // namespace ios
