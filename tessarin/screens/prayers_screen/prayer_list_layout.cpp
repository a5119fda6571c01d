/*
 * Maps list rows to prayers, notification settings and highlight rules for the four views.
 * Expanding inserts Duha at row 2 and two night times after Isha; showing both Asr inserts one
 * more row after the first Asr, and the index arithmetic undoes these insertions. The screen's
 * current time can differ from the manager's, since Duha, a night time or the other madhab's Asr
 * may have begun. The separator rules compare the two times to tell which row is highlighted.
 */
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"


namespace tessarin {

// Takes off one for Duha and one for the second Asr. Expanded with both Asr, row 6 becomes 5, then
// 4, Maghrib; rows 4 and 5 both give 3, Asr.
int PrayerListLayout::prayerIndex(int i) const {
  int p = i;
  if (expanded && i > 2) --p;
  if (showBothAsr && i >= (expanded ? 5 : 4)) --p;
  return p;
}

// The 6 given to Duha is also the list index of a prayer row in the expanded view, so a number
// alone does not identify Duha; SeparatorInputs carries isDuhaRow for that.
int PrayerListLayout::rowNumber(int i) const { return isDuhaRow(i) ? kDuhaRowNumber : i; }

int PrayerListLayout::notificationIndex(int i) const {
  return prayerNotificationListIndex(rowNumber(i), showBothAsr, expanded);
}

bool PrayerListLayout::isAdditionalTimeRow(int i) const {
  if (!expanded) return false;
  int middle = showBothAsr ? 8 : 7;
  return i == 2 || i == middle || i == middle + 1;
}

bool PrayerListLayout::takesExtraPath(int i) const {
  // Isha and the two night times follow Maghrib; with both Asr they sit one row lower, so the
  // threshold moves with them (Maghrib stays on the standard path).
  if (!expanded || i >= toggleIndex()) return false;
  return i == 2 || i > (showBothAsr ? 6 : 5);
}

int PrayerListLayout::extraPrayerNumber(int i) const {
  if (i == 2) return 6;
  // With one Asr the night rows 7 and 8 give 8 and 9; with both they already sit at 8 and 9.
  return showBothAsr ? i : i + 1;
}

bool PrayerListLayout::isOtherMadhabAsr(int i) const {
  return isOtherMadhabAsrRow(earlierAsr, rowNumber(i), showBothAsr, expanded);
}

int PrayerListLayout::currentPrayerListIndex(int l) const {
  if (expanded) {
    switch (l) {
      case 1: return 0;
      case 2: return 2;
      case 3: return 3;
      // The current Asr is the user's own madhab's: the first Asr row for the earlier one, the
      // second for the later.
      case 4: return showBothAsr && !earlierAsr ? 5 : 4;
      case 5: return showBothAsr ? 6 : 5;
      case 6: return showBothAsr ? 7 : 6;
      default: return -1;
    }
  }
  if (showBothAsr) {
    switch (l) {
      case 4: return earlierAsr ? 3 : 4;
      case 5: return 5;
      case 6: return 6;
      default: break;
    }
  }
  // Zero, no current prayer, gives -1 and so matches no row.
  return l - 1;
}

int prayerNotificationListIndex(int rowNumber, bool showBothAsr, bool expanded) {
  if (expanded && !showBothAsr) {
    if (rowNumber >= 3 && rowNumber <= 6) return rowNumber - 1;
  } else if (expanded) {
    switch (rowNumber) {
      case 3: return 2;
      case 4: return 3;
      // Both Asr rows share the single Asr setting, 3.
      case 5: return 3;
      case 6: return 4;
      case 7: return 5;
      default: break;
    }
  } else if (showBothAsr) {
    if (rowNumber > 3) return rowNumber - 1;
  }
  return rowNumber;
}

bool isOtherMadhabAsrRow(bool earlierAsr, int rowNumber, bool showBothAsr, bool expanded) {
  // The other madhab's row is the one the user does not follow: expanded with earlierAsr it is 3 +
  // 1 + 1 = 5, the second Asr row.
  return showBothAsr && rowNumber == 3 + (expanded ? 1 : 0) + (earlierAsr ? 1 : 0);
}

namespace {

// Whether an Asr row's time has passed; a madhab without an Asr that day never begins.
bool begun(const core::DateTime& now, const std::optional<core::DateTime>& asr) { return asr && now.isAfter(*asr); }

}  // namespace

core::DateTime screenCurrentPrayerTime(const PrayerListLayout& layout, const CurrentTimeInputs& in) {
  const auto& now = in.now;
  switch (in.currentPrayerIndex) {
    case 2:
      if (layout.expanded) return now.isAfter(in.duha) ? in.duha : in.managerTime;
      break;
    case 6:
      if (layout.expanded) {
        if (!now.isAfter(in.middleOfNight) || !in.pageIsToday) return in.managerTime;
        // Reached only after the middle of the night, so the later of the two times is tested
        // first.
        return now.isAfter(in.lastThirdOfNight) ? in.lastThirdOfNight : in.middleOfNight;
      }
      break;
    case 3:
      // The manager still says Dhuhr here, but the earlier Asr may have begun for a user of the
      // later one. With Asr at 15:10 and 16:05, 15:30 gives 15:10.
      if (layout.showBothAsr) return begun(now, in.asrShafiToday) ? *in.asrShafiToday : in.managerTime;
      break;
    case 4:
      if (layout.showBothAsr) {
        if (begun(now, in.asrHanafiToday)) return *in.asrHanafiToday;
        return in.asrShafiToday.value_or(in.managerTime);
      }
      break;
    default:
      break;
  }
  return in.managerTime;
}

namespace {

// A rule's answer: not before, before, or left to the standard rule.
enum class Before { no, yes, standard };
Before of(bool b) { return b ? Before::yes : Before::no; }

// Applies while an Asr row is highlighted with both Asr shown; nullopt when it does not apply.
std::optional<Before> bothAsrRule(const PrayerListLayout& layout, const SeparatorInputs& in) {
  bool highlighted = in.currentPrayerIndex == 4 || (in.currentPrayerIndex == 3 && begun(in.now, in.asrShafiToday));
  if (!layout.showBothAsr || !highlighted) return std::nullopt;
  if (in.isDuhaRow) return Before::standard;
  // A missing Hanafi Asr counts as not begun, which leaves the highlight on the first Asr row.
  bool beforeHanafi = !in.asrHanafiToday || in.now.isBefore(*in.asrHanafiToday);
  // The highlight is on the first Asr row until the Hanafi time and on the second from then on, so
  // the separator to leave out moves from Dhuhr's row to the first Asr's.
  if (in.rowNumber == layout.dhuhrListIndex()) return of(beforeHanafi);
  if (in.rowNumber == layout.firstAsrListIndex()) return of(!beforeHanafi);
  if (in.rowNumber <= layout.secondAsrListIndex()) return Before::no;
  return Before::standard;
}

Before expandedRule(const PrayerListLayout& layout, const SeparatorInputs& in) {
  if (!layout.expanded) return Before::standard;
  int both = layout.showBothAsr ? 1 : 0;
  // Equal times mean the manager's own prayer is highlighted; different ones mean an extra time
  // has taken over.
  bool managerHighlighted = in.screenCurrentTime.isAtSameMomentAs(in.managerTime);
  switch (in.currentPrayerIndex) {
    case 2:  // sunrise, or Duha once it has begun
      if (in.isDuhaRow) return Before::standard;
      if (in.rowNumber == 0) return of(managerHighlighted);
      if (in.rowNumber == 1) return of(!managerHighlighted);
      if (in.rowNumber < 3) return Before::no;
      return Before::standard;
    case 3:
      // Duha's row lies directly above Dhuhr. It is tested first because its row number, 6, would
      // fail the comparison below.
      if (in.isDuhaRow) return Before::yes;
      if (in.rowNumber <= 3) return Before::no;
      return Before::standard;
    case 5:
      if (in.isDuhaRow) return Before::standard;
      // Maghrib is at 5 + both, so this is the Asr row directly above it.
      if (in.rowNumber == 4 + both) return Before::yes;
      if (in.rowNumber < 6 + both) return Before::no;
      return Before::standard;
    case 6:  // Isha, or a night time once it has begun
      if (in.isDuhaRow) return Before::no;
      if (managerHighlighted) return of(in.rowNumber == 5 + both);
      if (in.rowNumber == 6 + both) return Before::yes;
      if (in.rowNumber == 7 + both) return of(!in.rowIsCurrent);
      return Before::no;
    default:
      return Before::standard;
  }
}

}  // namespace

bool isBeforeCurrentPrayer(const PrayerListLayout& layout, const SeparatorInputs& in) {
  if (!in.pageIsToday) return false;
  Before b;
  // The Asr rule has priority and replaces the expanded rule whenever it applies, even if its
  // answer is standard.
  if (auto asr = bothAsrRule(layout, in)) {
    b = *asr;
  } else {
    b = expandedRule(layout, in);
  }
  if (b != Before::standard) return b == Before::yes;
  if (layout.expanded && in.isDuhaRow) return false;
  // Collapsed with one Asr, a current Asr (4) has list index 3, so Dhuhr's row matches: 2 + 1 = 3.
  // A current Fajr has index 0, which no row precedes.
  return in.rowNumber + 1 == layout.currentPrayerListIndex(in.currentPrayerIndex);
}

}  // namespace tessarin
