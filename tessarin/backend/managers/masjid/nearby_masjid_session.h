#pragma once
// The app-wide state of the nearest-mosque page: one search for the mosques around the stored
// position (up to three within 20 miles, nearest first, or why there are none), which of them
// is shown, and whether that page is the one the prayers screen shows ("masjidLastPageWasNearby").
// It fetches nothing itself: it asks the manager and warms the timetable cache of its results.
// A search shows `searching` for at least 3 seconds; a search that finished after another
// began, or after a reset, is dropped without a trace. Created once by the root view.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "core/json_fwd.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"

namespace tessarin {

class MasjidManager;

enum class NearbyMasjidStatus { idle, searching, found, failed };
enum class NearbyMasjidFailure { noLocation, noneNearby, lookupFailed };
// "no_location", "none_nearby", "lookup_failed".
std::string_view analyticsReason(NearbyMasjidFailure failure);

struct NearbyMasjidSessionOptions {
  std::function<core::DateTime()> clock{};                        // default: now
  std::function<runtime::Future<void>(core::Duration)> delay{};  // default: runtime::delay
  // An event and its properties (default: the analytics service).
  std::function<void(std::string event, core::Json properties)> track{};
};

class NearbyMasjidSession : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kPageWasNearbyKey = "masjidLastPageWasNearby";
  static constexpr core::Duration kMinimumSearching = core::Duration::seconds(3);
  static constexpr double kRadiusKm = 32.186889957851264;

  using SelectionReader = std::function<int64_t()>;
  using Options = NearbyMasjidSessionOptions;

  explicit NearbyMasjidSession(SelectionReader sourceSelections, Options options = {});
  ~NearbyMasjidSession() override;

  NearbyMasjidStatus status() const { return status_; }
  const std::vector<MasjidSummary>& results() const { return results_; }
  int selectedIndex() const { return selectedIndex_; }
  std::optional<NearbyMasjidFailure> failure() const { return failure_; }
  std::optional<int64_t> searchEpoch() const { return searchEpoch_; }
  // Raised by every search and reset: the page keys its radar by it.
  int64_t generation() const { return generation_; }
  std::optional<MasjidSummary> masjid() const;
  bool hasResult() const { return status_ == NearbyMasjidStatus::found && !results_.empty(); }
  // The shown mosque's day is cached, or its week failed or lacked it.
  bool readyToReveal() const;

  runtime::Future<void> search(int64_t epoch, MasjidManager& manager, bool locationIsLive = true);
  void ensureSearched(int64_t epoch, bool locationIsLive, MasjidManager& manager);
  void selectMasjid(int index);

  bool foundStarted() const { return foundStarted_; }
  bool revealed() const { return revealed_; }
  bool listAnimated() const { return listAnimated_; }
  void markFoundStarted();
  void markRevealed();
  void markListAnimated() { listAnimated_ = true; }

  bool isPageActive() const { return pageActive_; }
  void setPageActive(bool active);
  void clear(bool keepPageActive = false);
  // Whether the prayers screen opens on the nearest-mosque page.
  static bool shouldOpenOnLaunch();

  // The prayers screen's own two: the launch choice was made in this process, and the
  // manager's selection count when the page became active.
  bool launchPageApplied = false;
  int64_t activatedAtSelection = 0;

  void dispose() override;

 protected:
  std::string debugName() const override { return "NearbyMasjidSession"; }

 private:
  runtime::Future<void> holdSearchingFloor(core::DateTime start);
  runtime::Future<void> settleFailure(int64_t generation, NearbyMasjidFailure failure, core::DateTime start,
                                      bool holdFloor = true);
  void warm(const MasjidSummary& mosque);
  void onLifecycle();
  bool current(int64_t generation) const { return generation == generation_ && !disposed_; }

  SelectionReader sourceSelections_;
  Options options_;
  NearbyMasjidStatus status_ = NearbyMasjidStatus::idle;
  std::vector<MasjidSummary> results_;
  int selectedIndex_ = 0;
  std::optional<NearbyMasjidFailure> failure_;
  std::optional<int64_t> searchEpoch_;
  int64_t generation_ = 0;
  MasjidManager* warmManager_ = nullptr;
  std::weak_ptr<void> warmManagerAlive_;
  std::optional<int64_t> warmEpoch_;
  bool foundStarted_ = false, revealed_ = false, listAnimated_ = false;
  bool pageActive_ = false, paused_ = false, disposed_ = false;
  runtime::ChangeNotifier::ListenerId lifecycleListener_ = 0;
};

}  // namespace tessarin
