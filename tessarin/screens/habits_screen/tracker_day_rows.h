#pragma once
// Which rows a tracker day page lists, in which order, and whether the list scrolls: an
// optional white-day banner, the five prayers, then up to two fasting rows (the day's missed
// Ramadan fast, or its recorded Sunnah fasts). Pure: the day's inputs come from the screen's
// caches, so nothing here reads a store.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "platform/intl.h"
#include "tessarin/models/fasting_day.h"

namespace tessarin {

struct TrackerDayInputs {
  core::DateTime shownDay;     // the shown page's calendar day
  platform::HijriDate hijri;   // its Hijri date (the offset applied)
  bool whiteDayBanner = false; // Hijri day 12 (tomorrow) or 13-15 (today)
  const std::vector<FastingDay>* missedFasts = nullptr;
  const std::vector<SunnahFastingDay>* shawwalFasts = nullptr;
  const std::vector<SunnahFastingDay>* whiteFasts = nullptr;  // of the Hijri month, as cached
};

enum class TrackerRowKind { whiteDayBanner, prayer, sunnahFast, missedFast, empty };

struct TrackerRow {
  TrackerRowKind kind = TrackerRowKind::empty;
  int prayer = -1;                          // 0-4 for a prayer row
  std::optional<SunnahFastingDay> sunnah{};  // a Sunnah-fast row's record
  std::optional<FastingDay> missed{};        // a missed-fast row's record
};

class TrackerDayRows {
 public:
  // Design units: a 51-unit box with 6 units above and below, and the missed-fast row's 8.
  static constexpr double kCompactRowHeight = 50 + 1 + 2 * (8 - 2);  // 63
  static constexpr double kMissedFastRowHeight = 50 + 1 + 2 * 8;     // 67

  explicit TrackerDayRows(const TrackerDayInputs& in);

  // Some missed fast was made up on the shown day.
  bool madeUpToday() const { return madeUpToday_; }
  // Some missed fast falls on the shown day, or one was made up on it.
  bool missedFastOnDay() const { return missedFastOnDay_; }
  // A white-day or Shawwal fast is recorded for the shown Hijri day.
  bool sunnahFastRecorded() const { return sunnahFastRecorded_; }
  bool whiteDayBanner() const { return banner_; }
  // (1 with the banner) + 7 with a Sunnah fast, else 6 with a missed fast, else 5.
  int itemCount() const { return int(rows_.size()); }
  const TrackerRow& at(int i) const { return rows_.at(size_t(i)); }
  // The sixth row is the missed-fast row (a missed fast and no Sunnah fast).
  bool sixthIsMissedFast() const { return missedFastOnDay_ && !sunnahFastRecorded_; }
  // The height estimate in design units: every row 63, a missed-fast sixth row 67.
  double contentHeight() const;
  // Scrolls only when the estimate exceeds the available height by more than one unit.
  bool shouldScroll(double availableHeight) const { return contentHeight() > availableHeight + 1; }

 private:
  bool madeUpToday_ = false, missedFastOnDay_ = false, sunnahFastRecorded_ = false, banner_ = false;
  std::vector<TrackerRow> rows_;
};

}  // namespace tessarin
