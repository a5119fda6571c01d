/*
 * Carries what the native host left in the preference store into the app: pending events go to
 * analytics, and a pending tap leads over the prayers tab to the mosque's preview and, if the user
 * agrees, into the saved list. The store is reloaded first, then events are drained, then the tap
 * is routed. The add step keeps the access epoch it began with and tests it again after the
 * preview and after the add, so ended access stops it. Navigation and preview come from the hooks
 * the shell sets.
 */
#include "tessarin/backend/managers/masjid/masjid_discovery_service.h"

#include "core/json.h"
#include "platform/channels.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/utils/onboarding_guard.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Json;

constexpr const char* kLog = "[MASJID_DISCOVERY]";

// Held by pointer so resetForTesting can drop the instance and the next instance() call builds a
// fresh one.
std::unique_ptr<MasjidDiscoveryService>& holder() {
  static std::unique_ptr<MasjidDiscoveryService> instance;
  return instance;
}

std::string errorType(const std::exception_ptr& e) { return describeErrorType(e); }

// A value of a pending event as text; the empty text when missing or null.
std::string asText(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

MasjidDiscoveryService& MasjidDiscoveryService::instance() {
  if (!holder()) holder() = std::make_unique<MasjidDiscoveryService>();
  return *holder();
}

void MasjidDiscoveryService::resetForTesting() {
  if (holder() && holder()->handlerInstalled_) {
    // A failure to take the handler off must not keep the instance from being dropped below.
    try {
      platform::MethodChannel(kChannel).setMethodCallHandler(nullptr);
    } catch (...) {
    }
  }
  holder().reset();
}

void MasjidDiscoveryService::setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

void MasjidDiscoveryService::track(std::string event, Json properties) {
  if (hooks_.track) {
    hooks_.track(std::move(event), std::move(properties));
    return;
  }
  // Without a hook, a name that matches no analytics event is dropped silently.
  if (auto e = analyticsEventFromWireName(event))
    runtime::unawaited(AnalyticsService::instance().trackWithMap(*e, std::move(properties)), "mosque discovery analytics");
}

std::optional<MasjidSummary> MasjidDiscoveryService::parseTapPayload(std::string_view text, core::DateTime now) {
  // Parsing without exceptions gives a discarded value for malformed text, tested on the next
  // line.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  // Only a readable time can make a tap too old; a missing or unreadable one does not reject it.
  // At exactly 43,200 seconds the tap still passes, at 43,201 it is dropped.
  if (auto sent = j.find("sentAt"); sent != j.end() && sent->is_string()) {
    if (auto at = core::DateTime::tryParse(sent->get<std::string>())) {
      // A time in the future is accepted.
      if (now - *at > core::Duration::seconds(kMaxTapAgeSeconds)) return std::nullopt;
    }
  }
  auto masjid = j.find("masjid");
  if (masjid == j.end() || !masjid->is_object()) return std::nullopt;
  return MasjidSummary::fromJson(*masjid);
}

runtime::Future<void> MasjidDiscoveryService::handleAppActive() {
  if (!handlerInstalled_) {
    // Installed once per instance. The handler reaches the service through instance() rather than
    // this, so it holds no pointer to an object a reset may have dropped.
    handlerInstalled_ = true;
    platform::MethodChannel(kChannel).setMethodCallHandler([](const platform::MethodCall& call) {
      if (call.method() == "pendingTapReady") runtime::unawaited(instance().handleAppActive(), "mosque discovery");
      return runtime::Future<Json>::value(nullptr);
    });
  }
  try {
    // The host writes from outside this code, so the store is read again before the pending
    // records are looked up.
    auto reloading = platform::SharedPrefs::instance().reload();
    co_await reloading;
    auto draining = drainEvents();
    co_await draining;
    auto routing = routeTap();
    co_await routing;
  } catch (...) {
    ZandrelLogger::warning(std::string(kLog) + " handleAppActive failed: " + errorType(std::current_exception()));
  }
}

runtime::Future<void> MasjidDiscoveryService::drainEvents() {
  auto& prefs = platform::SharedPrefs::instance();
  auto text = prefs.getString(kPendingEventsKey);
  if (!text || text->empty()) co_return;
  // Removal is awaited before the events are tracked: an interruption after it loses them rather
  // than counting them twice. The text was copied out beforehand.
  auto removing = prefs.remove(kPendingEventsKey);
  co_await removing;
  Json list = Json::parse(*text, nullptr, false);
  if (list.is_discarded() || !list.is_array()) co_return;
  for (const auto& e : list) {
    if (!e.is_object()) continue;
    std::string kind = asText(e, "event");
    std::string event = kind == "sent"     ? "masjid_discovery_notification_sent"
                        : kind == "tapped" ? "masjid_discovery_notification_tapped"
                                           : "";
    if (event.empty()) continue;
    track(event, Json{{"masjid_id", asText(e, "masjid_id")}, {"masjid_name", asText(e, "masjid_name")},
                      {"at", asText(e, "at")}});
  }
}

runtime::Future<void> MasjidDiscoveryService::routeTap() {
  auto& prefs = platform::SharedPrefs::instance();
  auto text = prefs.getString(kPendingTapKey);
  if (!text || text->empty()) co_return;
  auto removing = prefs.remove(kPendingTapKey);  // a tap is routed at most once
  co_await removing;
  // Tested after the removal, so a tap made before onboarding ends is gone and does not open a
  // preview later.
  if (!OnboardingGuard::isOnboardingComplete(platform::SharedPrefs::instance())) co_return;
  auto mosque = parseTapPayload(*text, core::DateTime::now());
  if (!mosque) co_return;
  ZandrelLogger::info(std::string(kLog) + " routing tap to " + mosque->name);
  if (!hooks_.openPrayersTab) co_return;
  // The callback takes its own copy, since it may run after this coroutine has ended.
  MasjidSummary m = *mosque;
  hooks_.openPrayersTab([m](ui::BuildContext& context) {
    runtime::unawaited(instance().showPreviewAndMaybeAdd(context, m), "mosque discovery preview");
  });
}

runtime::Future<void> MasjidDiscoveryService::showPreviewAndMaybeAdd(ui::BuildContext& context, MasjidSummary mosque) {
  auto* manager = ui::maybeRead<MasjidManager>(context);
  if (!manager || !hooks_.showPreview) co_return;
  auto show = hooks_.showPreview;
  ui::BuildContext* at = &context;
  auto adding = previewAndMaybeAdd(*manager, mosque, [show, at, mosque](int64_t epoch) { return show(*at, mosque, epoch); });
  co_await adding;
}

runtime::Future<void> MasjidDiscoveryService::previewAndMaybeAdd(MasjidManager& manager, MasjidSummary mosque,
                                                                 std::function<runtime::Future<bool>(int64_t)> preview) {
  // The preview can stay open for long, and the manager may be destroyed meanwhile. This handle
  // tells so without touching the manager.
  std::weak_ptr<void> alive = manager.lifetime();
  auto epoch = manager.activeAccessEpoch();
  if (!epoch) {
    ZandrelLogger::info(std::string(kLog) + " preview skipped: access inactive");
    co_return;
  }
  auto previewing = preview(*epoch);
  bool add = co_await previewing;
  // The lifetime must be tested first: the later conditions read the manager.
  if (alive.expired() || !add || !manager.access()->isCurrentAccessEpoch(*epoch)) co_return;
  // addMasjid refuses a mosque that is already saved, and then nothing is tracked or selected. It
  // also notifies listeners, so the epoch is tested once more.
  if (!manager.addMasjid(mosque, *epoch) || !manager.access()->isCurrentAccessEpoch(*epoch)) co_return;
  Json props = mosque.analyticsProps();
  props["entry_point"] = "discovery_notification";
  props["saved_count"] = manager.savedMasjids().size();
  track("masjid_added", std::move(props));
  // The list is sorted by distance, so the new mosque may stand anywhere and is looked up by id.
  // Source 0 means no mosque, hence the shift: position 2 is source 3.
  auto saved = manager.savedMasjids();
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].id != mosque.id) continue;
    if (manager.selectSourceIndex(int(i) + 1, *epoch)) {
      Json selected = mosque.analyticsProps();
      selected["source"] = "masjid";
      selected["entry_point"] = "discovery_notification";
      track("masjid_source_selected", std::move(selected));
    }
    break;
  }
}

}  // namespace tessarin
