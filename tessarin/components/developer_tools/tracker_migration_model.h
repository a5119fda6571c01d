#pragma once
// TrackerMigrationPanelModel: what one entry of the tracker migration panel holds (the developer
// menu's section or the TrackerMigrationModal sheet; each has its own): the dual-write store's
// statistics, the migration status, the parity verdict and the two viewers' data. Its loads
// notify at each change; the panel and the viewers' dialogs redraw from it. The statistics
// belong to the process-wide store and outlive every entry.
//
// The viewers' readers are pure and public: the preferences viewer's scan
// (loadTrackerSharedPrefsData) and its line formats, the database viewer's counts and rows.
//
// Loop-bound; hold it in a shared_ptr (its loads keep it alive until they end).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

struct FastingDay;

struct TrackerMigrationStatus {
  bool completed = false;
  std::string checkpoint;     // "Not started" when none is stored
  std::string migrationTime;  // "Not recorded" when none is stored
  int64_t dataPointsMigrated = 0;
};

// One line of the preferences viewer: what it shows, and for prayer statuses the day (to sort)
// and the status (to filter).
struct TrackerPrefsEntry {
  std::string formatted;
  int64_t dayNumber = 0;
  int64_t status = 0;
};

// The viewer's groups by key ("prayer_habits", "excused_prayers", ... "counters").
using TrackerSharedPrefsData = std::map<std::string, std::vector<TrackerPrefsEntry>>;

struct TrackerPrefsGroup {
  const char* key;
  const char* title;
};
// The twelve groups in the dialog's order.
const std::vector<TrackerPrefsGroup>& trackerPrefsGroups();

// The scan of the whole store (first matching rule per key); throws on a value of the wrong
// type, the store missing, and so on (the caller keeps its earlier data).
TrackerSharedPrefsData loadTrackerSharedPrefsData(const platform::SharedPreferences& prefs);
// The viewer's line formats.
std::string formatPrayerHabit(int64_t year, int64_t month, int64_t day, const std::string& prayer, int64_t status);
std::string formatMissedFastingDay(const FastingDay& fast);
std::string formatMenstruationEntry(const std::string& text);

// One field of a database row: its name and its text ("null" shows for none).
using TrackerTableRow = std::vector<std::pair<std::string, std::optional<std::string>>>;
// The database viewer's eight entries, in order.
const std::vector<std::string>& trackerTableNames();
// Their counts, in that order, each query awaited before the next.
runtime::Future<std::vector<std::pair<std::string, int64_t>>> loadTrackerTableCounts();
// The first 50 rows of one entry (none for a name that is not one of the eight).
runtime::Future<std::vector<TrackerTableRow>> loadTrackerTableRows(std::string name);

class TrackerMigrationPanelModel : public runtime::ChangeNotifier,
                                   public std::enable_shared_from_this<TrackerMigrationPanelModel> {
 public:
  static std::shared_ptr<TrackerMigrationPanelModel> create();

  // {"read", "write"}: two summaries taken one after the other; none until the first load.
  const core::Json* trackerMigrationStats() const { return stats_.get(); }
  const std::optional<TrackerMigrationStatus>& migrationStatus() const { return migrationStatus_; }
  bool isVerifyingParity() const { return isVerifyingParity_; }
  const std::optional<std::string>& parityResult() const { return parityResult_; }
  const std::optional<std::string>& lastParityCheck() const { return lastParityCheck_; }

  // Failures are logged; the earlier value stays.
  runtime::Future<void> loadTrackerMigrationStats();
  runtime::Future<void> loadMigrationStatus();
  runtime::Future<void> verifyDataParity();
  // Zeroes the store's counters and reloads them.
  runtime::Future<void> resetStatistics();

  static std::string calculateHealthStatus(const core::Json& read);
  static std::string getHealthDescription(const std::string& status);
  // The parity check's verdict on a summary's discrepancies and shadow-query errors.
  static std::string parityVerdict(const core::Json& summary);
  // The data points of the legacy tracker keys; a failure is logged and the count so far kept.
  static int64_t countMigratedDataPoints(const platform::SharedPreferences& prefs);

  // The preferences viewer. A failed load keeps the data and gives the error's text.
  const TrackerSharedPrefsData& trackerSharedPrefsData() const { return trackerSharedPrefsData_; }
  bool isLoadingTrackerSharedPrefs() const { return isLoadingTrackerSharedPrefs_; }
  runtime::Future<std::optional<std::string>> loadTrackerSharedPrefs();

  // The database viewer.
  const std::vector<std::pair<std::string, int64_t>>& tableCounts() const { return tableCounts_; }
  bool isLoadingTableCounts() const { return isLoadingTableCounts_; }
  const std::map<std::string, std::vector<TrackerTableRow>>& tableData() const { return tableData_; }
  bool isLoadingTableData() const { return isLoadingTableData_; }
  runtime::Future<std::optional<std::string>> loadTableCounts();
  runtime::Future<std::optional<std::string>> loadTableData(std::string name);

  ~TrackerMigrationPanelModel() override;

 private:
  TrackerMigrationPanelModel();
  void changed();
  std::unique_ptr<core::Json> stats_;
  std::optional<TrackerMigrationStatus> migrationStatus_;
  bool isVerifyingParity_ = false;
  std::optional<std::string> parityResult_, lastParityCheck_;
  TrackerSharedPrefsData trackerSharedPrefsData_;
  bool isLoadingTrackerSharedPrefs_ = false;
  std::vector<std::pair<std::string, int64_t>> tableCounts_;
  bool isLoadingTableCounts_ = false;
  std::map<std::string, std::vector<TrackerTableRow>> tableData_;
  bool isLoadingTableData_ = false;
};

}  // namespace tessarin
