#pragma once
// The shared date header above the app's day pagers: the TODAY chip with where the times come
// from (TodayWidget, CityNameTextWidget), the Gregorian line (CurrentDateWidget), the arrows
// (DateToggleIcon) and the Hijri line (HijriDateWidget). Page calendarStartIndex is today.

#include <functional>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "mirvex/src/prayer_times.h"
#include "platform/intl.h"
#include "ui/foundation/color.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/basic.h"
#include "tessarin/components/masjid/masjid_visuals.h"  // DiscoveryDotBeside
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// Whether the Fajr look shows for a view that follows it: the developer override, or the
// provided prayer-time manager's current prayer Fajr with a page theme other than night.
bool fajrThemeShown(ui::BuildContext& context, bool followsFajrTheme = true);

struct TextFormatter {
  // "st", "nd", "rd" or "th"; a day outside 1-31 throws core::ArgumentError("Invalid day of month").
  static std::string getDayOfMonthSuffix(int day);
  // n with its English ordinal suffix: 11, 12, 13 "th"; else by the last digit ("21st", "22nd").
  static std::string ordinalAge(int64_t n);
  // The tracker's date line: "Monday 3rd March" in English, else the locale's "MMMMEEEEd".
  static std::string getDateFormatted(const core::DateTime& date, const std::string& locale);
  // getDateFormatted of the page's calendar day (today moved by page − today's page days).
  static std::string getDateFormattedWithDuration(const core::DateTime& now, int64_t page, const std::string& locale);
  // A moment rather than a day: `now` moved by (page − today's page) × 24 elapsed hours.
  static core::DateTime getCurrentDateTime(int64_t page, const core::DateTime& now);
};

// "and" as a whole word (case-sensitive) becomes "&".
std::string ampersandForAnd(const std::string& name);

// One line that drops whole words from the end until it fits `maxWidth`; the first word alone
// is clipped.
class WholeWordText : public ui::StatelessWidget {
 public:
  WholeWordText(std::string text, double maxWidth, ui::TextStyle style)
      : text(std::move(text)), maxWidth(maxWidth), style(std::move(style)) {}
  std::string text;
  double maxWidth;
  ui::TextStyle style;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The text shown for a measure of one line.
  static std::string fit(const std::string& text, double maxWidth, const std::function<double(const std::string&)>& width);
};

// The location icon and " <city>" after the TODAY chip's text.
class CityNameTextWidget : public ui::StatelessWidget {
 public:
  struct Args {
    bool isNight = false;
    std::optional<ui::Color> color{};
    ui::Key key{};
  };
  explicit CityNameTextWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class TodayWidget : public ui::StatelessWidget {
 public:
  struct Args {
    ui::Color borderColor{};
    int64_t pageIndex = 0;
    bool isNightTheme = false;
    std::optional<std::string> masjidName{};
    std::function<void()> onTap{};
    double maxLabelWidth = 200;
    std::optional<ui::Color> colorOverride{};
    bool isLiveMasjid = false;
    bool isSearchingMasjid = false;
    std::function<void()> onTapOnToday{};
    bool showDiscoveryDot = false;
    ui::Alignment tapTargetAlignment = ui::Alignment::center();
    ui::Key key{};
  };
  explicit TodayWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // The colour of the label: the override, navy in the Fajr look, peach at night, else navy.
  static ui::Color headerColor(std::optional<ui::Color> override, bool fajr, bool night);
};

class CurrentDateWidget : public ui::StatelessWidget {
 public:
  struct Args {
    int64_t pageIndex = 0;
    bool isNightTheme = false;
    bool isTablet = false;
    bool followsFajrTheme = false;
    std::optional<ui::Color> colorOverride{};
    std::optional<core::DateTime> date{};
    ui::Key key{};
  };
  explicit CurrentDateWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
  // "EEEE d MMMM" in the locale.
  static std::string text(const core::DateTime& date, const std::string& locale);
};

class DateToggleIcon : public ui::StatelessWidget {
 public:
  struct Args {
    bool isNightTheme = false;
    std::string asset;
    bool followsFajrTheme = false;
    std::optional<ui::Color> colorOverride{};
    ui::Key key{};
  };
  explicit DateToggleIcon(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The texts of one Hijri line.
struct HijriDateInfo {
  std::string primary;
  std::optional<std::string> tomorrow, second, suffix;
  HijriDateInfo mapText(const std::function<std::string(const std::string&)>& f) const;
  bool operator==(const HijriDateInfo&) const = default;
};

bool shouldHideMoonIndicator(mirvex::Prayer currentPrayer, bool isNightTheme, bool followsFajrTheme);

class HijriDateWidget : public ui::StatelessWidget {
 public:
  struct Args {
    int64_t pageIndex = 0;
    bool isNightTheme = false;
    bool isTablet = false;
    bool followsFajrTheme = false;
    bool showYear = false;
    bool showTomorrowIndicator = false;
    bool splitAfterMaghrib = false;
    bool showDayPair = false;
    std::optional<ui::FontWeight> fontWeight{};
    std::function<void()> onIndicatorTap{};
    std::optional<ui::Color> textColor{}, indicatorColor{};
    std::optional<core::DateTime> date{};
    std::optional<bool> isIslamicNight{}, hideIndicator{};
    double indicatorOpacity = 1;
    double indicatorReveal = 1;
    ui::Key key{};
  };
  explicit HijriDateWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // What the line says, from its inputs (no view needed).
  struct Inputs {
    core::DateTime baseDate;
    int64_t hijriOffset = 0;
    bool islamicNight = false;
    bool hideIndicator = false;
    std::optional<core::DateTime> todaysMaghrib{};
    core::DateTime now;
    int64_t todayIndex = 0;
  };
  HijriDateInfo computeDateInfo(const Inputs& in, const AppLocalizations& l10n) const;
  static std::string monthName(const AppLocalizations& l10n, int month);
};

}  // namespace tessarin
