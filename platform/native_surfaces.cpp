// The widget centre, the in-app browser and the watch: the small system surfaces the host plays.

#include <cstdint>
#include <mutex>

#include "platform/in_app_browser.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/user_defaults.h"
#include "platform/watch_connectivity.h"
#include "platform/widget_center.h"

namespace platform {

namespace {

// Null when there is no app-group container; each caller has its own answer for that. A new store
// is made per call, so no handle is kept between calls.
std::shared_ptr<UserDefaults> groupFile(const char* folder, const char* name) {
  auto container = AppGroup::containerPath();
  if (!container) return nullptr;
  return std::make_shared<UserDefaults>(*container / "Library" / folder / name);
}

// Lives in the app's own data directory, not in the group container, and is null when that
// directory is unknown.
std::shared_ptr<UserDefaults> browserFile() {
  std::filesystem::path data = Paths::dataDirectory();
  if (data.empty()) return nullptr;
  return std::make_shared<UserDefaults>(data / "Library" / "InAppBrowser" / "opened.json");
}

// The longest list of opened URLs that is kept; the oldest go first.
constexpr size_t kMaxOpened = 100;

// None covers both a missing container and a key that holds no boolean, so callers cannot tell the
// two apart.
std::optional<bool> optionalBool(const std::shared_ptr<UserDefaults>& f, const char* key) {
  if (!f) return std::nullopt;
  return f->getBool(key);
}

// None removes the key, which is not the same as storing false: the getter then answers none
// again. The result is false when there is no file to write to.
bool setOptionalBool(const std::shared_ptr<UserDefaults>& f, const char* key, std::optional<bool> v) {
  if (!f) return false;
  return v ? f->set(key, *v) : f->remove(key);
}

}  // namespace

// --- widget centre ---

bool WidgetCenter::reloadAllTimelines() {
  auto f = groupFile("WidgetCenter", "reloads.json");
  if (!f) return false;
  // Counted on what the file holds, under its lock: two processes reloading at once count two.
  bool ok = f->update("count",
                      [](std::optional<DefaultsValue> current) -> std::optional<DefaultsValue> {
                        // A count that is absent, not an integer, negative or already at INT64_MAX
                        // starts again at 1, so the addition cannot overflow. A stored 7 becomes
                        // 8.
                        const auto n = current ? current->asInt() : std::nullopt;
                        return DefaultsValue(int64_t(n && *n >= 0 && *n < INT64_MAX ? *n + 1 : 1));
                      }) &&
            f->set("lastAt", core::DateTime::now().toUtc());
  // Also reached when the count was written but the time was not: the time is set only after the
  // count succeeded, and a failure of either makes the result false.
  if (!ok) log(LogLevel::warning, "platform.widget_center", "The widget reload could not be recorded");
  return ok;
}

// Zero stands for no container and no readable count as well as for no reload yet.
int64_t WidgetCenter::reloadCount() {
  auto f = groupFile("WidgetCenter", "reloads.json");
  return f ? f->getInt("count").value_or(0) : 0;
}

std::optional<core::DateTime> WidgetCenter::lastReload() {
  auto f = groupFile("WidgetCenter", "reloads.json");
  if (!f) return std::nullopt;
  return f->getDate("lastAt");
}

// --- in-app browser ---

namespace {
// Made on first use with the recording browser, so there is a browser before anyone installs one.
// The slot shares ownership with whoever passed the object in.
std::shared_ptr<InAppBrowser>& browserSlot() {
  static std::shared_ptr<InAppBrowser> b = std::make_shared<RecordingInAppBrowser>();
  return b;
}
}  // namespace

InAppBrowser& InAppBrowser::instance() { return *browserSlot(); }

// Null brings the recording browser back, so the slot is never empty and instance() can
// dereference it. A reference taken from instance() earlier stays valid only while someone else
// still owns the old browser.
void InAppBrowser::setInstance(std::shared_ptr<InAppBrowser> browser) {
  browserSlot() = browser ? std::move(browser) : std::make_shared<RecordingInAppBrowser>();
}

// Oldest first, as the recorder appends at the end. Entries that are not strings are skipped, and
// a missing file gives an empty list.
std::vector<std::string> InAppBrowser::openedUrls() {
  std::vector<std::string> out;
  auto f = browserFile();
  if (!f) return out;
  if (auto a = f->getArray("urls")) {
    for (const auto& v : *a) {
      if (const auto* s = v.asString()) out.push_back(*s);
    }
  }
  return out;
}

// Shows nothing: the URL is written to the file and the future is already complete on return. A
// URL opened twice is listed twice.
runtime::Future<void> RecordingInAppBrowser::open(std::string url) {
  auto f = browserFile();
  std::vector<std::string> urls = openedUrls();
  urls.push_back(url);
  // The 101st URL pushes out the first, which leaves the newest 100.
  if (urls.size() > kMaxOpened) urls.erase(urls.begin(), urls.end() - kMaxOpened);
  DefaultsValue::Array a(urls.begin(), urls.end());
  // A missing data directory and a failed write both come back as an error in the future, not as a
  // throw.
  if (!f || !f->set("urls", DefaultsValue(std::move(a)))) {
    return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("The browser could not be shown")));
  }
  return runtime::Future<void>::done();
}

// Records the options and then hands the URL to the other overload, whose future is the one
// returned. The result therefore tells whether the URL was recorded, not the options.
runtime::Future<void> RecordingInAppBrowser::open(std::string url, InAppBrowserOptions o) {
  auto f = browserFile();
  if (f) {
    DefaultsValue::Dictionary m;
    m.emplace("readerMode", DefaultsValue(o.readerMode));
    m.emplace("barCollapsing", DefaultsValue(o.barCollapsing));
    // Widened to 64 bits so that a colour with its top bit set stays positive: 0xFF000000 is
    // stored as 4278190080 and narrowed back to the same 32 bits in lastOptions().
    m.emplace("barTintColor", DefaultsValue(int64_t(o.barTintColor)));
    m.emplace("controlsStatusBar", DefaultsValue(o.controlsStatusBar));
    m.emplace("dismissButtonStyle", DefaultsValue(int64_t(o.dismissButtonStyle)));
    m.emplace("modalPresentationStyle", DefaultsValue(int64_t(o.modalPresentationStyle)));
    m.emplace("transitionStyle", DefaultsValue(int64_t(o.transitionStyle)));
    m.emplace("fullScreen", DefaultsValue(o.fullScreen));
    // Replaces the whole dictionary, so only the latest call's options are kept. An open without
    // options leaves the earlier ones in place.
    f->set("lastOptions", DefaultsValue(std::move(m)));
  }
  return open(std::move(url));
}

// None until options were recorded. The key names must match those written by open(), since a name
// that differs reads as a default without any error.
std::optional<InAppBrowserOptions> InAppBrowser::lastOptions() {
  auto f = browserFile();
  if (!f) return std::nullopt;
  auto m = f->getDictionary("lastOptions");
  if (!m) return std::nullopt;
  // An absent key or a value of another kind reads as false.
  auto b = [&](const char* k) {
    auto it = m->find(k);
    return it != m->end() && it->second.asBool().value_or(false);
  };
  // The same for numbers, with 0 as the fallback.
  auto i = [&](const char* k) -> int64_t {
    auto it = m->find(k);
    return it == m->end() ? 0 : it->second.asInt().value_or(0);
  };
  return InAppBrowserOptions{.readerMode = b("readerMode"),
                             .barCollapsing = b("barCollapsing"),
                             .barTintColor = uint32_t(i("barTintColor")),
                             .controlsStatusBar = b("controlsStatusBar"),
                             .dismissButtonStyle = int(i("dismissButtonStyle")),
                             .modalPresentationStyle = int(i("modalPresentationStyle")),
                             .transitionStyle = int(i("transitionStyle")),
                             .fullScreen = b("fullScreen")};
}

// --- watch ---

namespace {

// The one file behind both WatchState and the host's client, in the group container.
std::shared_ptr<UserDefaults> watchFile() { return groupFile("Watch", "state.json"); }

// Answers from the WatchState file at each question, so a value set there shows in the next answer
// without installing a new client. The futures are already complete, and none means the state was
// never set or there is no container.
class HostWatchConnectivity : public WatchConnectivity {
 public:
  runtime::Future<std::optional<bool>> isPaired() override {
    return runtime::Future<std::optional<bool>>::value(WatchState::paired());
  }
  runtime::Future<std::optional<bool>> isReachable() override {
    return runtime::Future<std::optional<bool>>::value(WatchState::reachable());
  }
  runtime::Future<std::optional<bool>> isSupported() override {
    return runtime::Future<std::optional<bool>>::value(WatchState::supported());
  }
};

// Made on first use, and filled again by setInstance(), so that instance() has an object to refer
// to.
std::shared_ptr<WatchConnectivity>& watchSlot() {
  static std::shared_ptr<WatchConnectivity> w = std::make_shared<HostWatchConnectivity>();
  return w;
}

}  // namespace

WatchConnectivity& WatchConnectivity::instance() { return *watchSlot(); }

// Null restores the client that reads the state file. As with the browser, a reference from before
// the change does not keep the old client alive.
void WatchConnectivity::setInstance(std::shared_ptr<WatchConnectivity> client) {
  watchSlot() = client ? std::move(client) : std::make_shared<HostWatchConnectivity>();
}

// The answer of a client that does not override this question: none, meaning unknown, rather than
// false. The same holds for isSupported() below.
runtime::Future<std::optional<bool>> WatchConnectivity::isReachable() {
  return runtime::Future<std::optional<bool>>::value(std::nullopt);
}
runtime::Future<std::optional<bool>> WatchConnectivity::isSupported() {
  return runtime::Future<std::optional<bool>>::value(std::nullopt);
}

// These getters and setters open the state file anew each time. Every flag has its own key, so
// setting one leaves the others as they were, and passing none clears it back to unknown.
std::optional<bool> WatchState::paired() { return optionalBool(watchFile(), "paired"); }
std::optional<bool> WatchState::appInstalled() { return optionalBool(watchFile(), "appInstalled"); }
bool WatchState::setPaired(std::optional<bool> v) { return setOptionalBool(watchFile(), "paired", v); }
bool WatchState::setAppInstalled(std::optional<bool> v) { return setOptionalBool(watchFile(), "appInstalled", v); }
std::optional<bool> WatchState::reachable() { return optionalBool(watchFile(), "reachable"); }
std::optional<bool> WatchState::supported() { return optionalBool(watchFile(), "supported"); }
bool WatchState::setReachable(std::optional<bool> v) { return setOptionalBool(watchFile(), "reachable", v); }
bool WatchState::setSupported(std::optional<bool> v) { return setOptionalBool(watchFile(), "supported", v); }

// Zero when nothing was recorded, when the value is no integer, or when there is no container.
int64_t WatchState::updatesSent() {
  auto f = watchFile();
  return f ? f->getInt("updatesSent").value_or(0) : 0;
}

// The first call stores 1, as an absent count reads as 0. False when there is no container or the
// write fails.
bool WatchState::recordUpdateSent() {
  auto f = watchFile();
  return f && f->set("updatesSent", updatesSent() + 1);
}

}  // namespace platform
