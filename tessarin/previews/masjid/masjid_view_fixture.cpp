/*
 * Puts a view below working mosque managers whose HTTP requests are answered in the process from
 * the built-in directory. The state writes the place and flag overrides first, then starts the
 * managers in a coroutine and shows an empty box until they stand. After that it calls the
 * caller's builder below the providers, with the current access epoch. The client and the managers
 * share one access service, and changes to the saved mosques carry its epoch.
 */
#include "tessarin/previews/masjid/masjid_view_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "core/civil.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "platform/http.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using core::Json;
namespace ms = masjid_service;

// Decodes a URL part: a plus becomes a space and %XX becomes one byte, so "al%2Dfurqan+x" gives
// "al-furqan x". A percent sign with fewer than two characters after it is copied as it stands.
std::string decoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      // Skips the two hex digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Turns "2026-03-06" into 20518, the day count from 1970-01-01 that the directory takes. Text that
// does not yield three numbers gives nothing.
std::optional<int64_t> isoDays(const std::string& s) {
  int y, m, d;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3) return std::nullopt;
  return core::civil::daysFromCivil(y, m, d);
}

// The mosque-times routes the manager asks, answered from the built-in directory at once.
class DirectoryHttpClient final : public platform::HttpClient {
 public:
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    platform::HttpResponse r;
    r.url = request.url;
    r.status = 200;
    r.body = answer(request.url).dump();
    // A null answer dumps as the text "null", which is how an unknown route, mosque or date
    // becomes a 404.
    if (r.body == "null") {
      r.status = 404;
      r.body = R"({"error":"not found"})";
    }
    return runtime::Future<platform::HttpResponse>::value(std::move(r));
  }

 private:
  // Matches on the path from "/v1/" on, so the host in the URL plays no part. Null means not
  // found.
  static Json answer(const std::string& url) {
    size_t start = url.find("/v1/");
    if (start == std::string::npos) return nullptr;
    std::string path = url.substr(start), query;
    if (size_t q = path.find('?'); q != std::string::npos) {
      query = path.substr(q + 1);
      path = path.substr(0, q);
    }
    std::map<std::string, std::string> params;
    // Splits the query at each ampersand. With "lat=51.5&lng=-0.1" the first pair ends at 8, the
    // next starts at 9, and finding no further ampersand ends the loop. A part without an equals
    // sign is dropped, and a repeated name keeps its last value.
    for (size_t at = 0; at <= query.size() && !query.empty();) {
      size_t end = query.find('&', at);
      std::string pair = query.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t eq = pair.find('=');
      if (eq != std::string::npos) params[pair.substr(0, eq)] = decoded(pair.substr(eq + 1));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    const auto& directory = ms::MasjidDirectory::builtIn();
    Json list = Json::array();
    if (path == "/v1/masjids/nearby") {
      // A missing coordinate reads as an empty string and so as 0. Radius and limit are tested
      // with count first, so that leaving them out gives 32 km and 20 entries instead of zero.
      double lat = std::atof(params["lat"].c_str()), lng = std::atof(params["lng"].c_str());
      double radius = params.count("radius_km") ? std::atof(params["radius_km"].c_str()) : 32;
      size_t limit = params.count("limit") ? size_t(std::atoi(params["limit"].c_str())) : 20;
      for (const auto& [m, km] : directory.nearby(lat, lng, radius, limit)) {
        Json o = m->summaryJson();
        // The distance depends on the point asked about, so it is added to each summary here.
        o["distance_km"] = km;
        list.push_back(std::move(o));
      }
      return Json{{"data", {{"masjids", list}}}};
    }
    if (path == "/v1/masjids/search") {
      for (const ms::Masjid* m : directory.search(params["q"], 20)) list.push_back(m->summaryJson());
      return Json{{"data", {{"masjids", list}}}};
    }
    const std::string prefix = "/v1/masjids/", suffix = "/timetable";
    // The length test asks for at least one character of id and keeps the subtraction below from
    // wrapping. In "/v1/masjids/lon-al-furqan/timetable" the prefix takes 12 characters and the
    // suffix 10, which leaves the 13 of the id.
    if (path.rfind(prefix, 0) == 0 && path.size() > prefix.size() + suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      const ms::Masjid* m = directory.find(decoded(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size())));
      auto from = isoDays(params["from"]), to = isoDays(params["to"]);
      if (!m || !from || !to) return nullptr;
      // Both ends are included: equal dates give one day, and a start after the end gives an empty
      // list, still with status 200.
      for (int64_t d = *from; d <= *to; ++d) list.push_back(directory.day(*m, d));
      Json out = {{"masjid_id", m->id}, {"days", list}};
      // The field is left out when the directory holds no value for it, which differs from false.
      if (m->timesReliable) out["times_reliable"] = *m->timesReliable;
      return Json{{"data", out}};
    }
    return nullptr;
  }
};

class MasjidViewFixtureState final : public ui::State<MasjidViewFixture> {
 public:
  // The place and the flag overrides are set before start() runs, so the managers it creates come
  // up after them.
  void initState() override {
    usePreviewStore();
    auto& prefs = platform::SharedPrefs::instance();
    const auto& a = widget().args;
    runtime::unawaited(prefs.setDouble("latitude", a.latitude), "mosque view");
    runtime::unawaited(prefs.setDouble("longitude", a.longitude), "mosque view");
    runtime::unawaited(prefs.setString("countryCode", a.countryCode), "mosque view");
    FeatureFlagManager::setOverride(FeatureFlag::mosquePlatform, true);
    FeatureFlagManager::setOverride(FeatureFlag::labs, true);
    runtime::unawaited(start(), "mosque view");
    // Without prayer managers of its own the view leaves prayers_ null, and build() then adds no
    // providers for them.
    if (!a.ownPrayerManagers) return;
    PrayerTimeManagerSettings s;
    s.latitude = a.latitude;
    s.longitude = a.longitude;
    s.cityName = a.city;
    PrayerTimeManagerDependencies d;
    // The prayer manager's outside effects are replaced by stubs: features read as off, and widget
    // reloads, location sync and topic sync finish at once without doing anything.
    d.isFeatureEnabled = [](FeatureFlag) { return false; };
    d.encodedFeatureFlags = [] { return std::string("{}"); };
    d.requestWidgetReload = [] { return runtime::Future<void>::done(); };
    d.syncSharedLocation = [](double, double) { return runtime::Future<void>::done(); };
    d.countryTopicSync = [](std::optional<std::string>) { return runtime::Future<void>::done(); };
    prayers_ = std::make_shared<PrayerTimeManager>(s, d);
    theme_ = std::make_shared<ThemeManager>(PrayerPageTheme::AUTO);
  }
  void dispose() override {
    // The pointers are tested because the view can go away before start() has made them. The
    // manager goes before the access service it was built on.
    if (manager_) manager_->dispose();
    if (access_) access_->dispose();
    if (prayers_ && !prayers_->isDisposed()) prayers_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    // start() sets the manager last, after the access service and the client, so this one test
    // covers all three.
    if (!manager_) return ui::SizedBox({});
    auto builder = widget().args.builder;
    int64_t epoch = *access_->activeAccessEpoch();
    // The extra Builder gives the caller a context below the providers, from which their values
    // can be looked up.
    ui::WidgetPtr child = ui::Builder([builder, epoch](ui::BuildContext& c) { return builder(c, epoch); });
    ui::WidgetPtr mosques = ui::Provider<MasjidTimesClient>::value(
        client_, ui::ChangeNotifierProvider<MasjidTimetablesService>::value(
                     access_, ui::ChangeNotifierProvider<MasjidManager>::value(manager_, child)));
    if (!prayers_) return mosques;
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
        prayers_,
        ui::ChangeNotifierProvider<ThemeManager>::value(theme_, mosques));
  }

 private:
  // The remote flags' in-app defaults count as installed once the manager's start is over.
  runtime::Future<void> start() {
    // Taken before the first await, because the state may be destroyed while the coroutine is
    // suspended.
    auto alive = lifetime();
    // A failure of the remote services is swallowed, so the view still comes up without them.
    try {
      auto starting = platform::Vendors::startRemoteServices();
      co_await starting;
      auto init = FeatureFlagManager::init();
      co_await init;
    } catch (...) {
    }
    // The lifetime is tested first: mounted() may be called only while the state still exists.
    if (alive.expired() || !mounted()) co_return;
    access_ = std::make_shared<MasjidTimetablesService>();
    auto epoch = access_->activeAccessEpoch();
    // Without an access epoch no manager is made, and the view stays an empty box.
    if (!epoch) co_return;
    client_ = std::make_shared<MasjidTimesClient>("https://masjid.view", "", std::nullopt, std::make_shared<DirectoryHttpClient>());
    manager_ = std::make_shared<MasjidManager>(access_, client_);
    manager_->init();
    const auto& directory = masjid_service::MasjidDirectory::builtIn();
    // Ids the directory does not know are skipped without an error.
    for (const auto& id : widget().args.saved) {
      if (const auto* m = directory.find(id)) {
        if (auto summary = MasjidSummary::fromJson(m->summaryJson())) manager_->addMasjid(*summary, *epoch);
      }
    }
    // Selecting comes after adding, since the index counts the sources present by then. Zero
    // leaves the manager's own selection.
    if (widget().args.selected > 0) manager_->selectSourceIndex(widget().args.selected, *epoch);
    // The fields were filled outside a build, so an empty setState is enough to ask for the one
    // that shows them.
    setState([] {});
  }

  std::shared_ptr<PrayerTimeManager> prayers_;
  std::shared_ptr<ThemeManager> theme_;
  std::shared_ptr<MasjidTimetablesService> access_;
  std::shared_ptr<MasjidManager> manager_;
  std::shared_ptr<MasjidTimesClient> client_;
};

}  // namespace

// Defined after the state class, which is visible only in this file and must be complete here.
std::unique_ptr<ui::StateBase> MasjidViewFixture::createState() const { return std::make_unique<MasjidViewFixtureState>(); }

}  // namespace tessarin
