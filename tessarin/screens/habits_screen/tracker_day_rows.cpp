/*
 * Builds a day page's row list once, in the constructor, and answers the later questions from that
 * list and a few flags. Recorded Sunnah fasts take precedence over a missed fast, and the height
 * estimate follows the same choice.
 */
#include "tessarin/screens/habits_screen/tracker_day_rows.h"

#include <string>

namespace tessarin {

namespace {

bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  core::DateTime x = a.toLocal(), y = b.toLocal();
  return x.year() == y.year() && x.month() == y.month() && x.day() == y.day();
}

// The record's Hijri texts are compared as written: "05" is not day 5.
bool onHijriDay(const SunnahFastingDay& s, const platform::HijriDate& h) {
  return s.day == std::to_string(h.day) && s.month == std::to_string(h.month) && s.year == std::to_string(h.year);
}

std::optional<SunnahFastingDay> firstOn(const std::vector<SunnahFastingDay>* list, const platform::HijriDate& h) {
  if (!list) return std::nullopt;
  for (const auto& s : *list) {
    if (onHijriDay(s, h)) return s;
  }
  return std::nullopt;
}

}  // namespace

TrackerDayRows::TrackerDayRows(const TrackerDayInputs& in) : banner_(in.whiteDayBanner) {
  static const std::vector<FastingDay> none;
  const auto& missed = in.missedFasts ? *in.missedFasts : none;
  std::optional<FastingDay> madeUpFast, missedFast;
  for (const auto& f : missed) {
    // The first match of each kind wins, and one fast can supply both.
    if (!madeUpFast && f.dateTimeMadeUp && sameDay(*f.dateTimeMadeUp, in.shownDay)) madeUpFast = f;
    if (!missedFast && sameDay(f.date, in.shownDay)) missedFast = f;
  }
  madeUpToday_ = madeUpFast.has_value();
  missedFastOnDay_ = madeUpToday_ || missedFast.has_value();
  auto white = firstOn(in.whiteFasts, in.hijri);
  auto shawwal = firstOn(in.shawwalFasts, in.hijri);
  sunnahFastRecorded_ = white || shawwal;

  if (banner_) rows_.push_back({.kind = TrackerRowKind::whiteDayBanner});
  for (int p = 0; p < 5; ++p) rows_.push_back({.kind = TrackerRowKind::prayer, .prayer = p});
  if (sunnahFastRecorded_) {
    // One recorded Sunnah fast still adds two rows, white day first and Shawwal second, with an
    // empty row for the missing one. The count thus stays at seven without the banner.
    rows_.push_back(white ? TrackerRow{.kind = TrackerRowKind::sunnahFast, .sunnah = white} : TrackerRow{});
    rows_.push_back(shawwal ? TrackerRow{.kind = TrackerRowKind::sunnahFast, .sunnah = shawwal} : TrackerRow{});
  } else if (missedFastOnDay_) {
    rows_.push_back({.kind = TrackerRowKind::missedFast, .missed = madeUpToday_ ? madeUpFast : missedFast});
  }
}

// Empty rows count at full height. Banner, prayers and a missed fast give 6 * 63 + 67 = 445; with
// two Sunnah rows instead it is 8 * 63 = 504.
double TrackerDayRows::contentHeight() const {
  int b = banner_ ? 1 : 0;
  int extra = itemCount() - 5 - b;
  double h = (b + 5) * kCompactRowHeight;
  if (extra > 0) h += sixthIsMissedFast() ? kMissedFastRowHeight : kCompactRowHeight;
  if (extra > 1) h += (extra - 1) * kCompactRowHeight;
  return h;
}

}  // namespace tessarin
