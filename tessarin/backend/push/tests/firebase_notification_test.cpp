/*
 * Drives FirebaseNotificationService through fakes for push messaging, the in-app browser and the
 * local notifications, and checks where a push or a tap ends up: shown, opened, queued, handed to
 * a callback or refused. Pushes enter through deliver(), taps through tap() or the handler the
 * service gave to the notifications fake. The queues live in the test's preferences and are read
 * with the peek functions. start() must run before a delivery in the foreground or of an opened
 * message, while a launch message is delivered first and picked up by start().
 */
#include "tessarin/backend/push/firebase_notification_service.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/in_app_browser.h"
#include "platform/paths.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::Json;
using platform::PushDelivery;
using platform::PushMessage;
using platform::PushNotification;
using Service = FirebaseNotificationService;

// Stands in for the notification centre: it keeps what was shown and the tap handler it was given,
// so a test can play the user's tap with a shown payload.
class RecordingNotifications : public PushLocalNotifications {
 public:
  runtime::Future<void> initialize(TapHandler onTap) override {
    ++initializations;
    tap = std::move(onTap);
    return runtime::Future<void>::done();
  }
  runtime::Future<void> show(PushNotificationRequest r) override {
    shown.push_back(std::move(r));
    return runtime::Future<void>::done();
  }
  int initializations = 0;
  TapHandler tap;
  std::vector<PushNotificationRequest> shown;
};

class RecordingBrowser : public platform::InAppBrowser {
 public:
  runtime::Future<void> open(std::string url) override {
    // A failed opening is not recorded, so opened lists just the links that the browser took.
    if (fail) return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("no web view")));
    opened.push_back(std::move(url));
    return runtime::Future<void>::done();
  }
  bool fail = false;
  std::vector<std::string> opened;
};

class PushMessagingTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    push = std::make_shared<platform::testing::FakePushMessaging>();
    // The fakes go into process-wide slots, so they must be in place before start() lets the
    // service use them.
    platform::Vendors::setPush(push);
    browser = std::make_shared<RecordingBrowser>();
    platform::InAppBrowser::setInstance(browser);
    notifications = std::make_shared<RecordingNotifications>();
    // isPhysicalDevice, brandName and tapToOpen stay empty. The first test still expects "Zandrel"
    // and "Tap to open", so the service has to manage without these functions.
    Service::Dependencies d;
    d.notifications = notifications;
    d.prayerTapHandler = [this](std::string payload) {
      prayerTaps.push_back(payload);
      return runtime::Future<void>::done();
    };
    d.countryTopicSync = [this] {
      steps.push_back("topics");
      return runtime::Future<void>::done();
    };
    d.registerWithPushRegistry = [this](std::string trigger) {
      steps.push_back("registry " + trigger);
      return runtime::Future<void>::done();
    };
    Service::configure(std::move(d));
  }
  void TearDown() override {
    loop.runUntilIdle();
    // Drops the instance whose handlers captured this fixture; kept longer, they would point at a
    // destroyed object. The loop runs out first, as queued work may still call them.
    Service::configure({});
    platform::InAppBrowser::setInstance(nullptr);
    TelemetryTest::TearDown();
  }
  // The three callbacks have one type and are told apart by position alone: background tap,
  // foreground tap, launch tap. Each fills a list of its own, so a mix-up shows.
  void start() {
    await(Service::instance().initialize([this](const PushMessage& m) { background.push_back(m); },
                                         [this](const PushMessage& m) { foreground.push_back(m); },
                                         [this](const PushMessage& m) { launches.push_back(m); }));
  }
  void deliver(PushMessage m, PushDelivery how) { await(push->deliver(std::move(m), how)); }
  void tap(const std::string& payload) { await(Service::instance().handleNotificationResponse(payload)); }

  std::shared_ptr<platform::testing::FakePushMessaging> push;
  std::shared_ptr<RecordingBrowser> browser;
  std::shared_ptr<RecordingNotifications> notifications;
  std::vector<std::string> prayerTaps, steps;
  std::vector<PushMessage> background, foreground, launches;
};

TEST_F(PushMessagingTest, ADataOnlyPushWithALinkShowsTheBrandAndItsTapOpensTheLink) {
  start();
  deliver(PushMessage{"m1", {{"url", "https://zandrel.app/ramadan"}}, std::nullopt}, PushDelivery::foreground);
  ASSERT_EQ(notifications->shown.size(), 1u);
  const auto& n = notifications->shown[0];
  EXPECT_EQ(n.title, "Zandrel");
  EXPECT_EQ(n.body, "Tap to open");
  EXPECT_EQ(n.payload, R"({"type":"fcm","message":{"url":"https://zandrel.app/ramadan"}})");
  // The remainder keeps the id between 0 and 2147483646, which fits a signed 32-bit number:
  // 1700000000000 ms gives 1340435223. The comparison needs the test clock to stand still between
  // the showing and this line.
  EXPECT_EQ(n.id, core::DateTime::now().millisecondsSinceEpoch() % 2147483647);
  EXPECT_TRUE(browser->opened.empty());  // deferred until the tap
  ASSERT_TRUE(notifications->tap);
  await(notifications->tap(n.payload));
  EXPECT_EQ(browser->opened, std::vector<std::string>{"https://zandrel.app/ramadan"});
}

TEST_F(PushMessagingTest, ForegroundPushesAndWhatTheyShow) {
  start();
  // A notification part: mirrored, and with a link its tap opens the link.
  deliver(PushMessage{"m2", {{"url", "zandrel://tracker"}}, PushNotification{"Fajr", "Time to pray"}}, PushDelivery::foreground);
  ASSERT_EQ(notifications->shown.size(), 1u);
  EXPECT_EQ(notifications->shown[0].title, "Fajr");
  EXPECT_EQ(notifications->shown[0].body, "Time to pray");
  // Data only, no link, not a campaign: nothing.
  deliver(PushMessage{"m3", {{"title", "x"}}, std::nullopt}, PushDelivery::foreground);
  EXPECT_EQ(notifications->shown.size(), 1u);
  // A campaign: its data's texts; without any, not shown.
  deliver(PushMessage{"m4", {{"type", "country_campaign"}, {"title", "Eid"}}, PushNotification{"t", "Mubarak"}}, PushDelivery::foreground);
  ASSERT_EQ(notifications->shown.size(), 2u);
  // The data's title "Eid" wins over the notification part's "t"; the body is missing from the
  // data, so the part's "Mubarak" fills in.
  EXPECT_EQ(notifications->shown[1].title, "Eid");
  EXPECT_EQ(notifications->shown[1].body, "Mubarak");
  deliver(PushMessage{"m5", {{"type", "country_campaign"}}, std::nullopt}, PushDelivery::foreground);
  EXPECT_EQ(notifications->shown.size(), 2u);
  // The tap of the first: the in-app link is queued for the root view.
  tap(notifications->shown[0].payload);
  EXPECT_EQ(Service::peekPendingDeepLink(), "zandrel://tracker");
  // A push tap without a link reaches the foreground callback with the data.
  tap(R"({"type":"fcm","message":{"screen":"qibla"}})");
  ASSERT_EQ(foreground.size(), 1u);
  // The payload carries nothing but the push's data, so the rebuilt message is compared by its
  // data alone.
  EXPECT_EQ(foreground[0].data, (std::map<std::string, std::string>{{"screen", "qibla"}}));
}

TEST_F(PushMessagingTest, UnsafeLinksAreRefusedAndNothingIsQueued) {
  start();
  // The links cover different grounds for refusal: a scheme other than zandrel or https, user
  // info, a host that ends in a dot, an empty host, and a blank in the host.
  for (const char* url : {"http://zandrel.app", "https://user:pw@zandrel.app/x", "javascript:alert(1)", "https://zandrel.app./",
                          "https:///path", "ftp://zandrel.app", "https://bad host/"}) {
    deliver(PushMessage{std::string("o-") + url, {{"url", url}}, std::nullopt}, PushDelivery::opened);
  }
  EXPECT_TRUE(browser->opened.empty());
  EXPECT_EQ(Service::peekPendingDeepLink(), std::nullopt);
  EXPECT_EQ(Service::peekPendingExternalUrl(), std::nullopt);
  // An opened message without a link goes to the background callback.
  deliver(PushMessage{"o", {{"k", "v"}}, std::nullopt}, PushDelivery::opened);
  EXPECT_EQ(background.size(), 1u);
  // A browser that fails: the web link is queued instead.
  browser->fail = true;
  deliver(PushMessage{"o2", {{"url", "HTTPS://Zandrel.app/a"}}, std::nullopt}, PushDelivery::opened);
  // The link is queued as it was written; lower-casing serves the classification and does not
  // change the text.
  EXPECT_EQ(Service::peekPendingExternalUrl(), "HTTPS://Zandrel.app/a");
}

// "invalid" is a text that does not parse as a link: a port that is no number, a bad percent
// escape, a scheme that starts with a digit. "rejected" parses but is not allowed. The lone "@"
// counts as user info although nothing stands before it, and "/relative" has no scheme to accept.
TEST_F(PushMessagingTest, LinkKinds) {
  struct Case {
    const char* url;
    NotificationLinkKind kind;
  } cases[] = {
      {"zandrel://tracker", NotificationLinkKind::inApp},     {"ZanDrel://x", NotificationLinkKind::inApp},
      {"https://a.b/c?d#e", NotificationLinkKind::web},       {"https://[::1]:8443/", NotificationLinkKind::web},
      {"https://a.b:x/", NotificationLinkKind::invalid},      {"https://a b/", NotificationLinkKind::invalid},
      {"https://a.b/%zz", NotificationLinkKind::invalid},     {"https://@a.b/", NotificationLinkKind::rejected},
      {"https://a.b.", NotificationLinkKind::rejected},       {"mailto:x@y.z", NotificationLinkKind::rejected},
      {"/relative", NotificationLinkKind::rejected},          {"1http://x", NotificationLinkKind::invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(classifyNotificationLink(c.url), c.kind) << c.url;
}

TEST_F(PushMessagingTest, ALaunchMessageIsHandledOnce) {
  deliver(PushMessage{"launch-1", {{"k", "v"}}, std::nullopt}, PushDelivery::launch);
  start();
  EXPECT_EQ(launches.size(), 1u);
  // Delivered again (a second start in the same process): still once.
  Service::instance();
  deliver(PushMessage{"launch-1", {{"k", "v"}}, std::nullopt}, PushDelivery::launch);
  // initialize() runs again and finds the same launch message; its id is remembered for the
  // process, so the callback count stays at 1.
  start();
  EXPECT_EQ(launches.size(), 1u);
  // Without an id, the data is the key; a link is queued, not opened.
  deliver(PushMessage{std::nullopt, {{"url", "zandrel://tracker"}}, std::nullopt}, PushDelivery::launch);
  start();
  // The count stays because a launch message with a link goes to the queue and not to the launch
  // callback.
  EXPECT_EQ(launches.size(), 1u);
  EXPECT_EQ(Service::peekPendingDeepLink(), "zandrel://tracker");
  EXPECT_TRUE(browser->opened.empty());
}

TEST_F(PushMessagingTest, TapsThatAreNotPushesGoToThePrayerTapHandler) {
  start();
  tap("maghrib 2026-03-01T18:04:00.000");
  EXPECT_EQ(prayerTaps, std::vector<std::string>{"maghrib 2026-03-01T18:04:00.000"});
  // A text that speaks of "fcm" is read as a push payload. It is no JSON, so the failure is logged
  // and the returned future still ends without an error.
  tap("fcm but not json");
  EXPECT_TRUE(std::any_of(developerLog.begin(), developerLog.end(), [](const auto& l) {
    return l.message.rfind("Error handling notification payload: ", 0) == 0;
  }));
  await(Service::instance().handleNotificationResponse(std::nullopt));
  // Still the one tap from the start: neither the broken fcm text nor the missing payload was
  // passed on.
  EXPECT_EQ(prayerTaps.size(), 1u);
}

// Queueing first moves the single link of the legacy key to the front of the list, then adds the
// new one: "old", "new". The second call finds "new" already there, adds nothing and does not
// fire, so the event count is 1.
TEST_F(PushMessagingTest, TheQueuesKeepOneOfEachAndMigrateTheOldSingleLink) {
  int events = 0;
  auto& updates = Service::pendingNotificationUrlUpdates();
  (void)updates.addListener([&] { ++events; });
  (void)prefs->setString(Service::kDeepLinkLegacyKey, "zandrel://old");
  await(Service::queuePendingUrl("zandrel://new"));
  await(Service::queuePendingUrl("zandrel://new"));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Service::peekPendingDeepLink(), "zandrel://old");
  EXPECT_EQ(prefs->getStringList(Service::kDeepLinkQueueKey), (std::vector<std::string>{"zandrel://old", "zandrel://new"}));
  EXPECT_FALSE(prefs->containsKey(Service::kDeepLinkLegacyKey));
  await(Service::clearPendingDeepLink("zandrel://old"));
  EXPECT_EQ(Service::peekPendingDeepLink(), "zandrel://new");
  EXPECT_EQ(events, 1);  // clearing does not fire
  // The first text is no valid link and the second has a refused scheme; queuePendingUrl drops
  // both without an error and without an event.
  await(Service::queuePendingUrl("not a url at all%"));
  await(Service::queuePendingUrl("http://insecure"));
  EXPECT_EQ(events, 1);
  platform::SharedPrefs::reset();
  // A store that is not there is an error, which keeps it apart from an empty queue, where peek
  // returns none.
  EXPECT_THROW(Service::peekPendingDeepLink(), core::StateError);
}

// Over the store on disk, whose memory holds a queued link only once it is written: the listeners
// told of it find it.
TEST_F(PushMessagingTest, AQueuedLinkIsThereForTheListenersItsUpdateTells) {
  auto file = await(platform::SharedPreferences::open(platform::Paths::dataDirectory() / "queue-prefs.json"));
  platform::SharedPrefs::setInstance(file);
  // The listener peeks at the very moment it is told. Were the update fired before the write had
  // finished, the list would hold an empty value here.
  std::vector<std::optional<std::string>> seen;
  (void)Service::pendingNotificationUrlUpdates().addListener([&] { seen.push_back(Service::peekPendingDeepLink()); });
  await(Service::queuePendingUrl("zandrel://new"));
  EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"zandrel://new"}));
  platform::SharedPrefs::reset();
}

// Started twice but refreshed once: a second subscription to the token stream would list both
// steps twice. The order matters as well, topic first and registry second.
TEST_F(PushMessagingTest, ATokenRefreshSyncsTheTopicThenRegistersOncePerProcess) {
  start();
  start();
  push->refreshToken("t1");
  loop.runUntilIdle();
  EXPECT_EQ(steps, (std::vector<std::string>{"topics", "registry token_refresh"}));
}

// Of four messages two are shown: "b3" is no campaign, and "b4" brings a notification part, for
// which no local notification is made. The plug-in is set up once for the worker, not once per
// message.
TEST_F(PushMessagingTest, BackgroundCampaignsAreShownWithoutATapHandler) {
  RecordingNotifications worker;
  await(Service::handleBackgroundMessage(PushMessage{"b1", {{"type", "country_campaign"}, {"title", "Eid"}}, std::nullopt}, worker));
  await(Service::handleBackgroundMessage(PushMessage{"b2", {{"type", "country_campaign"}, {"body", "Mubarak"}}, std::nullopt}, worker));
  await(Service::handleBackgroundMessage(PushMessage{"b3", {{"type", "other"}, {"title", "x"}}, std::nullopt}, worker));
  await(Service::handleBackgroundMessage(PushMessage{"b4", {{"type", "country_campaign"}, {"title", "x"}}, PushNotification{"a", "b"}}, worker));
  EXPECT_EQ(worker.initializations, 1);
  EXPECT_FALSE(worker.tap);
  ASSERT_EQ(worker.shown.size(), 2u);
  EXPECT_EQ(worker.shown[0].title, "Eid");
  EXPECT_EQ(worker.shown[1].body, "Mubarak");
  // The data sits in a std::map, so its keys come out sorted: "title" before "type", though the
  // test wrote them the other way round.
  EXPECT_EQ(worker.shown[0].payload, R"({"type":"fcm","message":{"title":"Eid","type":"country_campaign"}})");
}

}  // namespace
}  // namespace tessarin
