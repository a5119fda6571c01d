// zandrel push: the host plays the push service. It delivers a message to the app as the phone
// would (in the foreground, tapped from the background, as the launch message, or to the
// background worker) and hands the app a new registration token.

#include <cstdio>
#include <string>

#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "host/native_host.h"
#include "platform/in_app_browser.h"
#include "platform/paths.h"
#include "platform/push_messaging.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/app/background/app_core.h"
#include "tessarin/backend/push/fcm_country_topic_manager.h"
#include "tessarin/backend/push/firebase_notification_service.h"
#include "tessarin/services/push_registry/push_registry_service.h"
#include "tessarin/utils/zandrel_logger.h"

namespace host {

namespace {

using core::Json;

constexpr const char* kPushUsage =
    "usage: zandrel push deliver (--foreground|--opened|--launch|--background) JSON [--tap]\n"
    "       zandrel push token TOKEN\n"
    "       zandrel push links\n"
    "\n"
    "The host plays the push service. JSON is one message:\n"
    "  {\"messageId\": \"m1\", \"data\": {\"url\": \"https://...\", \"type\": \"country_campaign\",\n"
    "   \"title\": \"...\", \"body\": \"...\"}, \"notification\": {\"title\": \"...\", \"body\": \"...\"}}\n"
    "(every member optional; data values are texts).\n"
    "\n"
    "  deliver --foreground  the app is open: the local notification it shows is printed;\n"
    "                        --tap then taps it\n"
    "  deliver --opened      the user tapped the system's notification while the app was in the\n"
    "                        background\n"
    "  deliver --launch      the tap started the app\n"
    "  deliver --background  a data message to the background worker (country campaigns)\n"
    "  token TOKEN           a new registration token: the country topic, then the push registry\n"
    "  links                 the links waiting for the app's root view\n";

// Null when there is no data directory, so callers test the result before use. Each call builds a
// new object over the same push_service.json; what one run stores there is what a later run's
// token and topic calls read.
std::shared_ptr<platform::UserDefaults> pushState() {
  std::filesystem::path data = platform::Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<platform::UserDefaults>(data / "Library" / "Host" / "push_service.json");
}

// The push service as the host plays it: the token it last handed out and the device's topics,
// kept in the data directory.
class HostPushMessaging : public platform::LocalPushMessaging {
 protected:
  // Answers with the token that `push token` last stored under "token". Without a data directory,
  // or before a token was stored, the future holds nullopt rather than an error.
  runtime::Future<std::optional<std::string>> tokenFromService() override {
    auto s = pushState();
    std::optional<std::string> token = s ? s->getString("token") : std::nullopt;
    return runtime::Future<std::optional<std::string>>::value(token);
  }
  // Reads the stored list, changes it and writes it back whole. Going through a set keeps each
  // topic once and the list sorted: stored ["b", "a"] with "a" subscribed again is written as
  // ["a", "b"]. Erasing a topic that is not there changes nothing, and entries that are not texts
  // drop out at the rewrite.
  runtime::Future<void> topicAtService(const std::string& topic, bool subscribe) override {
    auto s = pushState();
    // The failure travels in the future instead of being thrown here, so the caller meets it where
    // it awaits the subscription.
    if (!s) return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("no data directory")));
    std::set<std::string> topics;
    if (auto a = s->getArray("topics")) {
      for (const auto& v : *a) {
        if (const auto* t = v.asString()) topics.insert(*t);
      }
    }
    if (subscribe) {
      topics.insert(topic);
    } else {
      topics.erase(topic);
    }
    s->set("topics", platform::DefaultsValue(platform::DefaultsValue::Array(topics.begin(), topics.end())));
    std::printf("push service: %s %s\n", subscribe ? "subscribed to" : "unsubscribed from", topic.c_str());
    return runtime::Future<void>::done();
  }
  void record(const std::string&, core::Json) override {}
};

// The local notifications the app shows, printed; the last one can be tapped.
class PrintedNotifications : public tessarin::PushLocalNotifications {
 public:
  // Keeps the app's own tap handler, so that --tap can later run the same path a finger would.
  // Until the app calls this, `tap` is empty and runPush has to test it.
  runtime::Future<void> initialize(TapHandler onTap) override {
    tap = std::move(onTap);
    return runtime::Future<void>::done();
  }
  runtime::Future<void> show(tessarin::PushNotificationRequest r) override {
    std::printf("notification %lld: %s / %s\n  payload %s\n", (long long)r.id, r.title.c_str(), r.body.c_str(), r.payload.c_str());
    // Each notification replaces the one before. An empty `last` is also how runPush learns that
    // nothing was shown.
    last = r;
    return runtime::Future<void>::done();
  }
  TapHandler tap;
  std::optional<tessarin::PushNotificationRequest> last;
};

// Gives nullopt and a reason in `why` at the first member of the wrong type; {"data": {"n": 5}}
// gives `data "n" must be a text`. Members it does not know are ignored, and {} is a valid message
// with nothing in it.
std::optional<platform::PushMessage> parseMessage(std::string_view text, std::string& why) {
  // The false turns parse exceptions off: broken text comes back as a discarded value, which the
  // next line tells apart.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "the message is not a JSON object";
    return std::nullopt;
  }
  platform::PushMessage m;
  if (j.contains("messageId")) {
    if (!j["messageId"].is_string()) {
      why = "\"messageId\" must be a text";
      return std::nullopt;
    }
    m.messageId = j["messageId"].get<std::string>();
  }
  if (j.contains("data")) {
    if (!j["data"].is_object()) {
      why = "\"data\" must be an object";
      return std::nullopt;
    }
    for (const auto& [k, v] : j["data"].items()) {
      if (!v.is_string()) {
        why = "data \"" + k + "\" must be a text";
        return std::nullopt;
      }
      m.data[k] = v.get<std::string>();
    }
  }
  if (j.contains("notification")) {
    const Json& n = j["notification"];
    // `n` is const, and indexing a const object by an absent key is undefined, so each contains()
    // has to stand before its lookup.
    if (!n.is_object() || (n.contains("title") && !n["title"].is_string()) || (n.contains("body") && !n["body"].is_string())) {
      why = "\"notification\" must be an object of texts";
      return std::nullopt;
    }
    // An absent title or body becomes an empty text, so "notification": {} still gives the message
    // a notification, unlike leaving the member out.
    m.notification = platform::PushNotification{n.value("title", ""), n.value("body", "")};
  }
  return m;
}

// The links waiting, as the store holds them. `delivered`: the link of the message this run
// handed the app; where it is not the one waiting and a write of the store failed, its line says
// that it was not queued, and standard error why, as every writer's failure is told. A link the
// app refuses (neither in-app nor a web link it opens) is named as refused.
void printLinks(const std::string& delivered = {}) {
  auto deep = tessarin::FirebaseNotificationService::peekPendingDeepLink();
  auto web = tessarin::FirebaseNotificationService::peekPendingExternalUrl();
  // With no delivered link there is no failed write to look up. `unwritten` then stays empty,
  // which also keeps the lambda below from using the `kind` worked out from the empty text.
  const auto unwritten = delivered.empty() ? std::nullopt : failedWriteOf(platform::SharedPrefs::instance().path());
  const auto kind = tessarin::classifyNotificationLink(delivered);
  auto line = [&](const char* what, const std::optional<std::string>& waiting, tessarin::NotificationLinkKind of) {
    std::string text = waiting.value_or("none");
    // The failure is told on one line only, that of the delivered link's own kind. For an in-app
    // link L that could not be written, with nothing waiting, the in-app line reads "none (L was
    // not queued)" and the web line stays plain. If L is the one waiting, it did arrive, and an
    // earlier failure is not blamed on it.
    if (unwritten && kind == of && waiting != delivered) {
      text += " (" + delivered + " was not queued)";
      std::fprintf(stderr, "zandrel push: %s was not queued: %s\n", delivered.c_str(), unwrittenText(*unwritten).c_str());
      // Marked because the reason has just gone to standard error; the mark belongs to the file,
      // not to the link.
      platform::markFailedWriteSaid(unwritten->file);
    }
    std::printf("waiting %s link: %s\n", what, text.c_str());
  };
  line("in-app", deep, tessarin::NotificationLinkKind::inApp);
  line("web", web, tessarin::NotificationLinkKind::web);
  // `push links` ends here, as does a report whose link was opened or never handed over. The
  // refusals below need a link to name.
  if (delivered.empty()) return;
  if (kind == tessarin::NotificationLinkKind::invalid) {
    std::printf("link refused: %s is not a link the app can read\n", quotedValue(delivered).c_str());
  } else if (kind == tessarin::NotificationLinkKind::rejected) {
    std::printf("link refused: %s (the app takes only zandrel: links and https links to a host, without user info)\n",
                quotedValue(delivered).c_str());
  }
}

// One parsed command. A set `token` means the token verb, `linksOnly` the links verb, and
// otherwise it is a delivery. `how` has a default even for the first two, so it means something
// only after those have been ruled out.
struct PushRun {
  platform::PushDelivery how = platform::PushDelivery::foreground;
  platform::PushMessage message;
  bool tap = false;
  std::optional<std::string> token;
  bool linksOnly = false;
};

// What a delivery leaves for its report, which comes once the loop has settled.
struct PushSession {
  // Stays null for a background delivery, which starts no app core. pushReport uses it without a
  // test, so `report` may be true only after this has been set.
  std::shared_ptr<tessarin::BackgroundAppCore> core;
  // How many addresses the in-app browser had opened before the delivery; pushReport prints from
  // this index on.
  size_t browsed = 0;
  // Set as the last step of a token run or a delivery to the app. Background deliveries and `push
  // links` print their own result and leave it false, so pushCommand skips pushReport for them.
  bool report = false;
  bool queues = false;  // the delivery hands its link to the app, which may queue it
};

// Delivers; the report (pushReport) follows once what the delivery set going has landed: a link
// the service queues is written on the store's worker, and is told only once it is there.
runtime::Future<int> runPush(PushRun run, std::shared_ptr<PushSession> session) {
  auto push = std::make_shared<HostPushMessaging>();
  // Installed before any app code runs, so that the token and topic requests made during start-up
  // already reach the host's service.
  platform::Vendors::setPush(push);
  auto notifications = std::make_shared<PrintedNotifications>();
  session->browsed = platform::InAppBrowser::openedUrls().size();
  if (run.how == platform::PushDelivery::background && !run.token && !run.linksOnly) {
    // The background worker sets up its own preference store.
    co_await platform::SharedPrefs::init();
    co_await tessarin::FirebaseNotificationService::handleBackgroundMessage(run.message, *notifications);
    if (!notifications->last) std::puts("nothing shown");
    // pushCommand stops the loop as soon as this future completes, so pending writes have to be
    // finished before the return.
    co_await platform::SharedPrefs::instance().flush();
    co_return 0;
  }
  auto core = co_await tessarin::BackgroundAppCore::start();
  session->core = core;
  if (run.linksOnly) {
    printLinks();
    co_return 0;
  }
  // Completed by the registration callback below and awaited by a token run. It is shared because
  // the callback is moved into the service's dependencies.
  auto registered = std::make_shared<runtime::Completer<void>>();
  tessarin::FirebaseNotificationService::Dependencies d;
  d.notifications = notifications;
  d.prayerTapHandler = [](std::string payload) {
    std::printf("tap passed to the prayer notifications: %s\n", payload.c_str());
    return runtime::Future<void>::done();
  };
  d.countryTopicSync = [] { return tessarin::FcmCountryTopicManager::syncWithStoredCountryCode(); };
  // Registration may be triggered more than once in a run, and only the first outcome completes
  // `registered`; each outcome is still printed. The coroutine reads `registered` through its
  // closure after the co_await, so the closure has to outlive the call.
  d.registerWithPushRegistry = [registered](std::string trigger) -> runtime::Future<void> {
    tessarin::PushRegistryOutcome o = co_await tessarin::PushRegistryService::instance().registerIfNeeded(trigger);
    std::printf("push registry (%s): %s\n", trigger.c_str(), std::string(tessarin::name(o)).c_str());
    if (!registered->isCompleted()) registered->complete();
  };
  // Comes before initialize(), so that the service starts with the printing notifications and
  // these handlers in place.
  tessarin::FirebaseNotificationService::configure(std::move(d));
  auto print = [](const char* what) {
    return [what](const platform::PushMessage& m) { std::printf("%s callback: %s\n", what, Json(m.data).dump().c_str()); };
  };
  // A launch message is delivered before initialize(), because it is what started the app and must
  // already be there when the service starts. The other deliveries wait until after it, when the
  // callbacks are set.
  if (run.how == platform::PushDelivery::launch && !run.token) co_await push->deliver(run.message, run.how);
  co_await tessarin::FirebaseNotificationService::instance().initialize(print("background tap"), print("foreground tap"),
                                                                        print("launch tap"));
  if (run.token) {
    // The token is stored before the refresh is announced, so that tokenFromService gives the new
    // one to whoever asks in response.
    auto s = pushState();
    if (s) s->set("token", *run.token);
    push->refreshToken(*run.token);
    // Turns a future without a value into one of true, so that the timeout's fallback of false can
    // be told from a finished registration.
    auto waited = [](runtime::Future<void> f) -> runtime::Future<bool> {
      co_await f;
      co_return true;
    };
    // A timeout is reported but is not a failure of the command: the run goes on to its report and
    // still returns 0.
    if (!co_await runtime::withTimeout(waited(registered->future()), core::Duration::seconds(30), false)) {
      std::puts("the registration did not finish within 30 seconds");
    }
  } else if (run.how != platform::PushDelivery::launch) {
    co_await push->deliver(run.message, run.how);
    // Lets the loop run what the delivery set going, so that `last` is filled in before it is
    // looked at.
    co_await runtime::delay(core::Duration::milliseconds(10));
    if (run.tap) {
      // Both are needed: a notification to tap and the handler the app gave to initialize(). The
      // payload goes back to that handler just as the app wrote it.
      if (notifications->last && notifications->tap) {
        std::puts("tapped");
        co_await notifications->tap(notifications->last->payload);
      } else {
        std::puts("nothing to tap");
      }
    } else if (run.how == platform::PushDelivery::foreground && !notifications->last) {
      std::puts("nothing shown");
    }
  }
  // A plain foreground delivery and a token run leave this false, since no link is followed; with
  // --tap, a foreground delivery counts as well.
  session->queues = run.how == platform::PushDelivery::launch || run.how == platform::PushDelivery::opened || run.tap;
  session->report = true;
  co_return 0;
}

// Prints the addresses opened since the delivery, then the waiting links, and shuts the core down
// last. If `browsed` was 2 and three addresses are listed now, only the one at index 2 is printed.
runtime::Future<void> pushReport(std::shared_ptr<PushSession> session, std::string delivered) {
  auto opened = platform::InAppBrowser::openedUrls();
  bool browsed = false;
  for (size_t i = session->browsed; i < opened.size(); ++i) {
    std::printf("in-app browser opened %s\n", opened[i].c_str());
    browsed = browsed || opened[i] == delivered;
  }
  // Only a link the app was handed and did not open can have failed to be queued.
  printLinks(session->queues && !browsed ? delivered : std::string());
  co_await session->core->shutDown();
}

}  // namespace

int pushCommand(const std::vector<std::string_view>& args) {
  auto bad = [](const std::string& message) { return refuse("push", message); };
  // args[0] is read straight after this, so an empty argument list has to be answered here.
  if (auto done = usageOrHelp("push", args, kPushUsage)) return *done;
  PushRun run;
  if (args[0] == "token") {
    if (args.size() != 2 || args[1].empty()) return bad("token needs one token");
    run.token = std::string(args[1]);
  } else if (args[0] == "links") {
    if (args.size() != 1) return bad("links takes no options");
    run.linksOnly = true;
  } else if (args[0] == "deliver") {
    std::optional<std::string_view> json;
    // Optional, so that a missing mode differs from --foreground, the default in PushRun. A second
    // mode is refused even if it repeats the first.
    std::optional<platform::PushDelivery> how;
    for (size_t i = 1; i < args.size(); ++i) {
      std::string_view a = args[i];
      if (a == "--foreground" || a == "--opened" || a == "--launch" || a == "--background") {
        if (how) return bad("give one of --foreground, --opened, --launch, --background");
        how = a == "--foreground" ? platform::PushDelivery::foreground
              : a == "--opened"   ? platform::PushDelivery::opened
              : a == "--launch"   ? platform::PushDelivery::launch
                                  : platform::PushDelivery::background;
      } else if (a == "--tap") {
        run.tap = true;
      } else if (!json && !a.starts_with("--")) {
        // The first word without leading dashes is the message. A second one fails this test and
        // is refused as an unknown option, so JSON with spaces must be quoted in the shell.
        json = a;
      } else {
        return bad("unknown option " + quotedValue(a));
      }
    }
    if (!how) return bad("deliver needs --foreground, --opened, --launch or --background");
    if (!json) return bad("deliver needs the message as JSON");
    if (run.tap && *how != platform::PushDelivery::foreground) return bad("--tap goes with --foreground");
    std::string why;
    auto m = parseMessage(*json, why);
    if (!m) return bad(why);
    run.how = *how;
    run.message = std::move(*m);
  } else {
    return bad("unknown verb " + quotedValue(args[0]) + " (zandrel push --help)");
  }
  // An empty sink keeps the app's log lines out of the command's own output.
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  try {
    runtime::Loop loop;
    installNativeHost();
    // The completion callback is what ends loop.run(). A future that is already done must not
    // enter the loop, since its stop has already been asked for and nothing would end the run.
    auto runUntilDone = [&loop](auto f) {
      f.onComplete([&loop](const auto&) { loop.stop(); });
      if (!f.isDone()) loop.run();
      return f;
    };
    auto session = std::make_shared<PushSession>();
    std::string delivered;
    // Copied out now because `run` is moved into runPush on the next line, while the report still
    // needs the link.
    if (auto url = run.message.data.find("url"); url != run.message.data.end()) delivered = url->second;
    int code = runUntilDone(runPush(std::move(run), session)).get();
    if (session->report) {
      loop.runUntilIdle();
      runUntilDone(pushReport(session, delivered)).get();
    }
    // These are process-wide, and the dependencies hold closures over this run's objects, so they
    // are cleared while the loop still exists.
    tessarin::FirebaseNotificationService::configure({});
    tessarin::PushRegistryService::resetForTesting();
    tessarin::FcmCountryTopicManager::resetForTesting();
    platform::Vendors::reset();
    return code;
  } catch (const std::exception& e) {
    return fail("push", e.what());
  }
}

}  // namespace host
