#pragma once
// The user's saved mosques, the prayer-time source the prayers screen shows (the user's own
// location or one saved mosque), and a per-mosque cache of timetable days filled a week
// (Monday to Sunday) at a time from the mosque-times service. A mosque's former id is
// replaced by its canonical id when the service reports one.
//
// Every operation that takes an access epoch (masjid_timetables_service.h) first checks that
// the manager is not disposed and that the epoch is the current one; otherwise it does
// nothing and answers false, none or empty. Late replies of an earlier epoch, of a removed or
// re-identified mosque (its revision rose) or of a replaced request are dropped.
//
// A failed week is not asked for again for 60 s; a week whose reply lacked the asked-for day
// is not asked for again until the next resume with saved mosques, a removal or re-identifying
// of that mosque, or a manual retry.
//
// Stored in the app's preferences: "masjid_saved_list_v1", "masjid_days_v1_<id>" (saved
// mosques only; days older than 35 days dropped), "masjid_times_reliable_v1",
// "masjid_last_source_id_v2" ("" for the location); "masjidHomePage" is read here. Other
// processes change them too (a second run of the app, the host): each change of a stored list or
// map is made to what the store holds then, under its lock (SharedPreferences::updateValue).
// Created once by the root view; loop-bound.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"

namespace core {
class TimeZone;
}

namespace tessarin {

class MasjidTimesClient;
class MasjidTimetablesService;

class MasjidTimetablesAccessRevokedException : public std::runtime_error {
 public:
  MasjidTimetablesAccessRevokedException() : std::runtime_error("Masjid timetable access was revoked") {}
};

// The page the prayers screen opens on.
class MasjidHomePage {
 public:
  static constexpr const char* kKey = "masjidHomePage";
  enum Value { lastVisited, nearestMosque, gpsLocation };
  static std::string_view name(Value v);  // "lastVisited", "nearestMosque", "gpsLocation"
  // The stored choice by name; lastVisited for a missing or unknown one.
  static Value stored();
  // stored(), with nearestMosque counted as lastVisited where the nearest-mosque page is not
  // offered.
  static Value current();
  static runtime::Future<bool> set(Value v);
  // The remote flag `nearbyMosqueSearch` and a supported country: the one given, else the
  // preference "countryCode", else the device locale's region.
  static bool isNearbyPageOffered(std::optional<std::string> countryCode = std::nullopt);
};

struct NearbyMosqueRegion {
  // GB (or UK), US and CA, after trimming and upper-casing.
  static bool isSupported(std::string_view countryCode);
};

// Mosque-local time. The dates it gives are wall-clock readings flagged UTC: their fields are
// the mosque's calendar and clock, their instant means nothing else.
struct MasjidLocalClock {
  // Its "timezone" when it names a known zone, else the zone of its coordinates, else UTC.
  static const core::TimeZone& zoneOf(const MasjidSummary& mosque);
  static core::DateTime localNow(const MasjidSummary& mosque, std::optional<core::DateTime> instant = std::nullopt);
  // Midnight of the mosque-local day `days` after the instant's.
  static core::DateTime dateAtOffset(const MasjidSummary& mosque, int days,
                                     std::optional<core::DateTime> instant = std::nullopt);
  // Whole calendar days from a's date to b's, each by its own fields.
  static int calendarDayOffset(const core::DateTime& a, const core::DateTime& b);
};

class MasjidManager : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kSavedListKey = "masjid_saved_list_v1";
  static constexpr const char* kDaysKeyPrefix = "masjid_days_v1_";
  static constexpr const char* kReliableKey = "masjid_times_reliable_v1";
  static constexpr const char* kLastSourceKey = "masjid_last_source_id_v2";
  static constexpr core::Duration kFailureBackoff = core::Duration::seconds(60);

  MasjidManager(std::shared_ptr<MasjidTimetablesService> access, std::shared_ptr<MasjidTimesClient> client);
  ~MasjidManager() override;

  // The client of the current environment, with the install id ("deviceID") of the store.
  static std::shared_ptr<MasjidTimesClient> defaultClient();

  // Starts following the app's lifecycle; the first call activates when access is active.
  void init();

  bool addMasjid(const MasjidSummary& mosque, int64_t epoch);
  bool removeMasjid(const std::string& id, int64_t epoch);
  // 0 (or beyond the list) the location, k the k-th saved mosque.
  bool selectSourceIndex(int index, int64_t epoch);
  // The cached day; on a miss the day's week is fetched (not awaited) and the answer is none.
  std::optional<MasjidDay> dayFor(const std::string& id, const core::DateTime& date, int64_t epoch);
  bool hasFailedFetch(const std::string& id, const core::DateTime& date, int64_t epoch) const;
  // Forgets the week's failure and omission and fetches it again.
  bool retry(const std::string& id, const core::DateTime& date, int64_t epoch);
  bool timesReliableFor(const std::string& id) const;
  bool isSaved(const std::string& id) const;
  // Throw MasjidTimetablesAccessRevokedException when the epoch ends before, during or after
  // the request; a failure of the service reaches the caller as it is.
  runtime::Future<std::vector<MasjidSummary>> nearbyMasjids(int64_t epoch);
  runtime::Future<std::vector<MasjidSummary>> searchMasjids(std::string query, int64_t epoch);
  std::optional<double> distanceKmTo(const MasjidSummary& mosque) const;
  bool reconcile(int64_t epoch, bool wasPaused);

  std::vector<MasjidSummary> savedMasjids() const;
  // The saved mosques as the store holds them (what init() loads), for a caller that must know
  // them before it starts anything.
  static std::vector<MasjidSummary> storedSavedMasjids();
  bool hasSavedMasjids() const;
  int activeSourceIndex() const;
  std::optional<MasjidSummary> activeMasjid() const;
  std::optional<std::pair<double, double>> userPosition() const;
  bool hasDeviceLocation() const { return userPosition().has_value(); }
  std::optional<int64_t> activeAccessEpoch() const;
  bool isActive() const;
  int64_t sourceSelectionCount() const { return sourceSelectionCount_; }
  const std::shared_ptr<MasjidTimetablesService>& access() const { return access_; }

  void dispose() override;

  // "YYYY-MM-DD", the Monday of the date's week, and "<id>|<Monday>".
  static std::string dateKey(const core::DateTime& date);
  static core::DateTime weekStart(const core::DateTime& date);
  static std::string weekKey(const std::string& id, const core::DateTime& date);

 protected:
  std::string debugName() const override { return "MasjidManager"; }

 private:
  struct WeekToken {
    std::string id;
    int64_t epoch;
    int revision;
  };

  bool authorized(int64_t epoch) const;
  void onAccessChanged();
  void onLifecycle();
  runtime::Future<void> activate();
  void loadSaved();
  // The saved list and the verdicts, read from the store once.
  void ensureListLoaded();
  void loadReliability();
  void sortByDistance();
  void restoreHomeSource();
  void ensureCacheLoaded(const std::string& id);
  runtime::Future<void> fetchWeek(std::string id, core::DateTime date, int64_t epoch);
  // Stores a change of the saved list (applied to the stored list, then sorted); the stored
  // list, with what other processes changed, becomes this manager's once written.
  void persistList(std::function<void(std::vector<MasjidSummary>&)> change);
  // Stores verdicts by mosque id (none removes one) into the stored map.
  void persistReliability(std::map<std::string, std::optional<bool>> changes);
  void persistDays(const std::string& id);
  void adoptCanonicalId(const std::string& oldId, const std::string& newId);
  void forgetWeeksOf(const std::string& id);
  void adoptLegacyIds(const std::vector<MasjidSummary>& found);
  // The lookup's mosques after id adoption; revoked when the epoch ended meanwhile.
  runtime::Future<std::vector<MasjidSummary>> revocable(int64_t epoch, runtime::Future<std::vector<MasjidSummary>> lookup);
  int revision(const std::string& id) const;
  const MasjidSummary* saved(const std::string& id) const;

  std::shared_ptr<MasjidTimetablesService> access_;
  std::shared_ptr<MasjidTimesClient> client_;
  std::vector<MasjidSummary> saved_;
  std::optional<std::string> selectedId_;
  std::map<std::string, bool> reliability_;
  std::map<std::string, std::map<std::string, MasjidDay>> days_;
  std::set<std::string> cacheRead_;
  std::map<std::string, std::shared_ptr<WeekToken>> inFlight_;
  std::map<std::string, core::DateTime> failed_;
  std::set<std::string> omitted_;
  std::map<std::string, int> revisions_;
  bool initialised_ = false, listLoaded_ = false, lastActive_ = false, disposed_ = false, paused_ = false;
  bool observing_ = false;
  int64_t sourceSelectionCount_ = 0;
  uint64_t listWrites_ = 0;  // saved-list changes handed to the store
  runtime::ChangeNotifier::ListenerId accessListener_ = 0, lifecycleListener_ = 0;
};

}  // namespace tessarin
