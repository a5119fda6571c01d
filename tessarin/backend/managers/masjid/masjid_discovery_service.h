#pragma once
// What the native host leaves for the app about its mosque-discovery notifications: analytics
// events of notifications sent and tapped ("masjid_discovery_pending_events_v1") and a pending
// tap ("masjid_discovery_pending_tap_v1") that opens the mosque's preview so the user can add
// it. The host writes both into the app's preference store and says "pendingTapReady" on
// "com.zandrel.zandrel/masjid_discovery". Each record is deleted before it is used, so it is
// handled at most once. A tap older than 12 hours, malformed, before onboarding is complete or
// while mosque access is inactive is dropped; nothing is shown to the user on any failure.
// A process-wide singleton; loop-bound.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"
#include "tessarin/services/masjid/masjid_records.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class MasjidManager;

class MasjidDiscoveryService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/masjid_discovery";
  static constexpr const char* kPendingTapKey = "masjid_discovery_pending_tap_v1";
  static constexpr const char* kPendingEventsKey = "masjid_discovery_pending_events_v1";
  static constexpr int64_t kMaxTapAgeSeconds = 43'200;

  // What the app's shell gives the service. Unset, a tap is routed nowhere.
  struct Hooks {
    // Replaces the navigation stack by the main tabs on the prayers tab; `onStart` runs once
    // they are up, with their context.
    std::function<void(std::function<void(ui::BuildContext&)> onStart)> openPrayersTab{};
    // The mosque's preview with the epoch it opened in: true when the user chose to add it.
    std::function<runtime::Future<bool>(ui::BuildContext&, const MasjidSummary&, int64_t epoch)> showPreview{};
    // An event and its properties (default: the analytics service).
    std::function<void(std::string event, core::Json properties)> track{};
  };

  static MasjidDiscoveryService& instance();
  void setHooks(Hooks hooks);

  // At start-up (when the flags are ready), on every return to the foreground, and when the
  // host says a tap waits: drains the events, then routes the tap. Never fails.
  runtime::Future<void> handleAppActive();

  // The mosque of a pending tap at `now`, or none.
  static std::optional<MasjidSummary> parseTapPayload(std::string_view text, core::DateTime now);

  // The preview-and-add step of a routed tap (what the main tabs run once they are up), with
  // the manager of the context, or the one given.
  runtime::Future<void> showPreviewAndMaybeAdd(ui::BuildContext& context, MasjidSummary mosque);
  runtime::Future<void> previewAndMaybeAdd(MasjidManager& manager, MasjidSummary mosque,
                                           std::function<runtime::Future<bool>(int64_t epoch)> preview);

  static void resetForTesting();

 private:
  runtime::Future<void> drainEvents();
  runtime::Future<void> routeTap();
  void track(std::string event, core::Json properties);

  Hooks hooks_;
  bool handlerInstalled_ = false;
};

}  // namespace tessarin
