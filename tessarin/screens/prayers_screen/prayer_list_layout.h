#pragma once
// The rows of the prayers screen's list in its four views (collapsed or expanded, one or both
// Asr), what each row position stands for, and the rules that pick the current and the finished
// rows and the separators around the current one. Pure values and functions; the screen feeds
// them the prayer-time manager's answers.

#include <optional>
#include <string>

#include "core/date_time.h"
#include "tessarin/widgets/view_helpers.h"  // formatPrayerTimeForDisplay

namespace tessarin {

// Row numbers 0-5 are Fajr … Isha in the notification settings; 6 and above belong to no
// prayer. Prayer indices p index [fajr, sunrise, dhuhr, asr, maghrib, isha].
struct PrayerListLayout {
  bool expanded = false;
  bool showBothAsr = false;
  bool earlierAsr = true;  // the user's madhab is the one-shadow-length Asr

  static constexpr int kDuhaRowNumber = 6;

  int collapsedItemCount() const { return showBothAsr ? 8 : 7; }
  int expandedItemCount() const { return showBothAsr ? 11 : 10; }
  // Every row, the toggle included.
  int rowCount() const { return expanded ? expandedItemCount() : collapsedItemCount(); }
  int toggleIndex() const { return rowCount() - 1; }

  int dhuhrListIndex() const { return expanded ? 3 : 2; }
  int firstAsrListIndex() const { return expanded ? 4 : 3; }
  int secondAsrListIndex() const { return expanded ? 5 : 4; }
  int ishaListIndex() const { return (expanded ? 6 : 5) + (showBothAsr ? 1 : 0); }

  int prayerIndex(int listIndex) const;
  // The list index, except 6 for the Duha row.
  int rowNumber(int listIndex) const;
  int notificationIndex(int listIndex) const;

  bool isDuhaRow(int listIndex) const { return expanded && listIndex == 2; }
  // Duha and the two night times (never Isha).
  bool isAdditionalTimeRow(int listIndex) const;
  // Rows whose time is an extra time or the page's Isha read beside them.
  bool takesExtraPath(int listIndex) const;
  // The extra-time number of an extra-path row other than Isha: 6 Duha, 8 and 9 the night.
  int extraPrayerNumber(int listIndex) const;
  bool isOtherMadhabAsr(int listIndex) const;
  // True for the rows that open nothing and show no notification state.
  bool showNotificationModal(int listIndex) const { return isOtherMadhabAsr(listIndex) || isAdditionalTimeRow(listIndex); }
  bool offersSettings(int listIndex) const { return !showNotificationModal(listIndex); }

  // The list index of the manager's current prayer (0 none, 1 Fajr … 6 Isha), −1 for none.
  int currentPrayerListIndex(int currentPrayerIndex) const;
};

int prayerNotificationListIndex(int rowNumber, bool showBothAsr, bool expanded);
bool isOtherMadhabAsrRow(bool earlierAsr, int rowNumber, bool showBothAsr, bool expanded);

// What the screen's current prayer time is made of (one page, one moment).
struct CurrentTimeInputs {
  int currentPrayerIndex = 0;        // the manager's L: 0 none, 1 Fajr … 6 Isha
  core::DateTime managerTime{};        // T
  core::DateTime now{};
  bool pageIsToday = true;
  core::DateTime duha{};               // the page's
  core::DateTime middleOfNight{};      // the page's
  core::DateTime lastThirdOfNight{};   // the page's
  // Today's Asr of each madhab; none where the madhab has no Asr in the day (it never begins).
  std::optional<core::DateTime> asrShafiToday{}, asrHanafiToday{};
};
core::DateTime screenCurrentPrayerTime(const PrayerListLayout& layout, const CurrentTimeInputs& in);

// Whether a row's bottom separator is left out because the highlighted row follows it.
struct SeparatorInputs {
  int rowNumber = 0;
  bool isDuhaRow = false;
  bool pageIsToday = true;
  bool rowIsCurrent = false;
  int currentPrayerIndex = 0;           // L
  core::DateTime now{};
  core::DateTime screenCurrentTime{};     // the screen's current prayer time
  core::DateTime managerTime{};           // the manager's current prayer time
  std::optional<core::DateTime> asrShafiToday{}, asrHanafiToday{};  // as CurrentTimeInputs'
};
bool isBeforeCurrentPrayer(const PrayerListLayout& layout, const SeparatorInputs& in);

}  // namespace tessarin
