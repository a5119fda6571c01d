#pragma once
// The root view: the app object (routes, theme, language, delegates, the page frame) and its
// state's work: the start steps, the lifecycle steps, the Arabic-digit refresh, the Ramadan Live
// Activity at launch, the app-blocking shield reconcile, the deep-link queue, the notification
// launch routing and the background refresh.
//
// One per process, mounted when the bootstrap has finished, under the app-wide providers.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "runtime/future.h"
#include "runtime/stream.h"
#include "runtime/timer.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/view.h"

namespace tessarin {

class PrayerTimeManager;
struct SessionReplayFacilities;

// The app's routes in their order.
const std::vector<std::string>& appRouteNames();

// A page put in place of every route's screen (tests draw the routes and links with it); a route
// it answers nothing for shows a page with the route's name. The app sets none.
struct RootViewHooks {
  std::function<ui::WidgetPtr(const std::string& route, ui::BuildContext&)> routePage;
  static RootViewHooks& current();
  static void reset();
};

class Tessarin : public ui::StatefulWidget {
 public:
  explicit Tessarin(bool hasCoords, ui::Key key = {}) : StatefulWidget(std::move(key)), hasCoords(hasCoords) {}
  bool hasCoords;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class TessarinState : public ui::State<Tessarin>, public ui::WidgetsBindingObserver {
 public:
  static bool isOnBoardingComplete();

  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  void didChangeAppLifecycleState(ui::AppLifecycleState state) override;
  void didChangeLocales(const std::vector<ui::Locale>& locales) override;

  // One link now: true when taken care of (also a link to the screen already shown or an unknown
  // feature target); false while onboarding is incomplete or when not a handled link. Fails for
  // a text that is not a URI.
  runtime::Future<bool> handleDeepLink(std::string url);
  void enqueueDeepLink(std::string url, core::Duration delay,
                       std::optional<std::string> pendingNotificationDeepLink = std::nullopt);
  void processDeepLinkQueue();
  // The live link's tab switch without a new scaffold; false when it cannot.
  bool switchTabImmediately(const std::string& url);

  // Notification launch routing.
  void consumePendingNotificationUrls();
  void consumePendingNotificationDeepLink();
  void consumePendingNotificationExternalUrl();
  void consumePendingLocalNotificationLaunchPayload();
  runtime::Future<void> drainLocalNotificationLaunchPayload(std::string payload);
  runtime::Future<void> clearLocalNotificationPayloadForUrl(std::string url);

  // Background refresh.
  runtime::Future<void> initBackgroundLocator();
  runtime::Future<void> initPlatformState();
  int configureBackground();
  runtime::Future<void> initializeBackgroundFetch();
  runtime::Future<void> onBackgroundFetch(std::string taskId);
  runtime::Future<void> sendLocationNotification();

  PrayerTimeManager* prayerTimeManager = nullptr;
  bool launchPayloadsReady() const { return launchPayloadsReady_; }
  bool ramadanTabEnabled() const { return ramadanTabEnabled_; }
  bool popupDismissible() const { return popupDismissible_; }
  size_t queuedDeepLinks() const { return deepLinkQueue_.size(); }
  bool processingDeepLink() const { return isProcessingDeepLink_; }
  bool backgroundFetchStarted() const { return backgroundFetchStarted_; }
  ui::NavigatorState* navigator() const;

 private:
  struct PendingDeepLink {
    std::string url;
    core::Duration delay;
    std::optional<std::string> pendingNotificationDeepLink;
  };

  std::string initialRoute() const;
  ui::WidgetPtr rootRoute(ui::BuildContext& context);
  ui::WidgetPtr pageFrame(ui::BuildContext& context, ui::WidgetPtr child);
  void afterFirstFrame(std::function<void()> step);
  void runFlagsReadySteps();
  void initializeLiveActivity();
  runtime::Future<void> refreshArabicDigits();
  void reconcileOrvessaShield();
  runtime::Future<void> initUniLinks();
  runtime::Future<void> handleQueued(PendingDeepLink entry);
  void openScaffold(int tab, bool instant, std::function<void(ui::BuildContext&)> onStart = nullptr);
  void showQaConfigAppliedToast();
  runtime::Future<bool> handleLocalNotificationLaunchPayload(std::string payload);
  runtime::Future<void> openIftarModalForMaghribTap(core::DateTime time);
  runtime::Future<void> openExternal(std::string url);
  void onLocation(double latitude, double longitude);

  std::optional<ui::GlobalKey<ui::NavigatorState>> navigatorKey_;
  bool ramadanTabEnabled_ = false, ramadanOnStartup_ = false;
  bool launchPayloadsReady_ = false, mushafFontsPrefetched_ = false;
  bool popupDismissible_ = false;
  std::deque<PendingDeepLink> deepLinkQueue_;
  runtime::Timer deepLinkTimer_;
  bool isProcessingDeepLink_ = false;
  std::set<std::string> notificationDeepLinksInFlight_, launchPayloadsInFlight_;
  std::map<std::string, std::string> launchPayloadByUrl_;
  std::optional<std::string> openingExternalUrl_;
  bool backgroundFetchConfigured_ = false, backgroundFetchStarted_ = false;
  runtime::StreamSubscription<std::string> payloadSubscription_;
  std::optional<runtime::StreamSubscription<std::string>> linkSubscription_;
  uint64_t urlUpdatesListener_ = 0;
  std::shared_ptr<SessionReplayFacilities> replay_;
};

}  // namespace tessarin
