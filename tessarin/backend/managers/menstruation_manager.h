#pragma once
// MenstruationManager: the data side of menstruation mode, which pauses prayer tracking while
// the user is menstruating: the prayers that pass meanwhile are stored as excused (3), so the
// streaks and completion figures treat them as not owed. It switches the mode at the current
// prayer, lists the excused prayers of a window, marks one prayer excused from its habit key,
// and refreshes the widgets after a switch. It keeps only its last excused list (see
// getMenstruationPrayers): make one wherever it is needed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"
#include "tessarin/models/prayer_tracking.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class TrackerRepository;

// The view that asked for a switch: its context (read before the first wait) and its state's
// lifetime(), which tells afterwards whether it is still shown.
struct MenstruationCaller {
  ui::BuildContext* context = nullptr;
  std::weak_ptr<void> alive;
  bool shown() const;
};

class MenstruationManager {
 public:
  // The store: `repository`, or TrackerRepositoryProvider::instance() when none.
  explicit MenstruationManager(TrackerRepository* repository = nullptr);

  // Flips the stored mode at the current prayer (the context's PrayerTimeManager), then starts
  // the widget refresh. True when the switch was stored; on any failure it logs "Failed to
  // toggle menstruation: <error>", shows "menstruationUpdateFailed" in a snack bar while the
  // caller is shown, skips the refresh, undoes nothing and answers false.
  runtime::Future<bool> toggleMenstruation(MenstruationCaller caller);
  // On: the flag, then the coverage sync (which opens a period at the current prayer). Off: the
  // sync (marking what passed), the close of the latest open period at the current prayer, then
  // the flag. Store failures reach the caller; what was written before stays.
  runtime::Future<void> setMenstruating(int prayerIndex, core::DateTime now, bool on);

  // The excused (3) slots from `startDate` to `endDate` (now when absent; the start defaults to
  // (current year − 2021) × 365 calendar days before the end), day by day, Fajr to Isha. Never
  // fails: logged, empty.
  runtime::Future<std::vector<PrayerIdentifier>> getMenstruationPrayerIdentifiersInternal(
      std::optional<core::DateTime> startDate = std::nullopt, std::optional<core::DateTime> endDate = std::nullopt);
  // Their habit keys over the default window. While the store's read stamp stands still on the
  // same day (TrackerRepository::readStamp), the last answer of this manager is given again: the
  // window holds thousands of keys. A store without a stamp is read every time.
  runtime::Future<std::vector<std::string>> getMenstruationPrayers();
  runtime::Future<std::vector<std::string>> getMenstruationPrayersWithoutContext();
  // The same keys of the days from `first` to `last` only (what a screen shows), under the same
  // rule of memory; days outside the default window have none.
  runtime::Future<std::vector<std::string>> getMenstruationPrayersBetween(core::DateTime first, core::DateTime last);

  // Stores the slot of a habit key ("habit,<y>,<m>,<d>,<Prayer>") as excused. True when stored;
  // a key that is not a habit key of a real date, or a failing write, is logged and answers false.
  static runtime::Future<bool> markPrayerExcusedFromKey(std::string key, TrackerRepository* repository = nullptr);

  // The full widget refresh after a switch (the app's widget export); none: no refresh.
  using WidgetRefresh = std::function<runtime::Future<void>()>;
  static void setWidgetRefresh(WidgetRefresh refresh);

 private:
  TrackerRepository& repo() const;
  runtime::Future<std::vector<std::string>> excusedKeys(std::optional<core::DateTime> first,
                                                        std::optional<core::DateTime> last);
  TrackerRepository* repository_;
  struct KeysMemo {
    const TrackerRepository* store = nullptr;
    uint64_t stamp = 0;
    core::DateTime today;
    std::optional<core::DateTime> first, last;  // none: the default window
    std::vector<std::string> keys;
  };
  std::shared_ptr<std::optional<KeysMemo>> keysMemo_ = std::make_shared<std::optional<KeysMemo>>();
  // The excused slots, or none when the read failed (logged).
  runtime::Future<std::optional<std::vector<PrayerIdentifier>>> readExcused(std::optional<core::DateTime> startDate,
                                                                             std::optional<core::DateTime> endDate);
};

}  // namespace tessarin
