/*
 * Keeps the saved mosques, their cached timetable days and the mosque chosen as prayer-time
 * source. Callers pass the access epoch they hold, and a reply that arrives after it ended, or
 * after the mosque was removed, is dropped. A day is looked up in memory, then in the stored days,
 * then asked for by week in the background, with listeners told when the reply is in. Changes are
 * made in memory first and then applied to what the store holds, as other processes write there
 * too. A mosque found under a new id has its days, verdict and selection moved over.
 */
#include "tessarin/backend/managers/masjid/masjid_manager.h"

#include <algorithm>
#include <cmath>

#include "core/civil.h"
#include "core/json.h"
#include "core/time_zone.h"
#include "platform/app_lifecycle.h"
#include "platform/device.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/foundation/locale.h"

namespace tessarin {
namespace {

using core::Json;

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }


std::string trimmedUpper(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  // A text of blanks alone gives the empty text, which callers read as missing; " gb " gives "GB".
  std::string out = a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
  // The cast is needed because toupper is undefined for negative char values.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Uses the calendar fields alone, so differences count calendar days and not spans of 24 hours.
int64_t daysOf(const core::DateTime& d) { return core::civil::daysFromCivil(d.year(), d.month(), d.day()); }

// Days are built in UTC, where a clock change cannot shift or repeat one.
core::DateTime dayAt(int64_t days) {
  auto ymd = core::civil::civilFromDays(days);
  return core::DateTime::utc(ymd.year, ymd.month, ymd.day);
}

// Great-circle distance from degrees. One degree of latitude on the same meridian gives 6,378,137
// × π / 180 metres, about 111.3 km.
double haversineKm(double lat1, double lng1, double lat2, double lng2) {
  constexpr double kRadiusMetres = 6'378'137.0;
  constexpr double rad = M_PI / 180;
  double dLat = (lat2 - lat1) * rad, dLng = (lng2 - lng1) * rad;
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * kRadiusMetres * std::atan2(std::sqrt(a), std::sqrt(1 - a)) / 1000;
}

using StoredPosition = std::optional<std::pair<double, double>>;

// Ascending by distance from `p`, equal ones in their order; without a position the order stays.
void sortByDistanceFrom(std::vector<MasjidSummary>& list, const StoredPosition& p) {
  if (!p) return;
  std::stable_sort(list.begin(), list.end(), [&](const MasjidSummary& a, const MasjidSummary& b) {
    return haversineKm(p->first, p->second, a.lat, a.lng) < haversineKm(p->first, p->second, b.lat, b.lng);
  });
}

// Entries that cannot be read are skipped and the others keep their order. Since persistList
// rebuilds the list from this result, its next write leaves the skipped ones out.
std::vector<MasjidSummary> savedListOf(const std::optional<platform::PrefValue>& value) {
  std::vector<MasjidSummary> out;
  for (const auto& text : platform::stringListIn(value)) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    if (auto m = MasjidSummary::fromJson(j)) out.push_back(std::move(*m));
  }
  return out;
}

platform::PrefValue savedListValue(const std::vector<MasjidSummary>& list) {
  std::vector<std::string> texts;
  for (const auto& m : list) texts.push_back(m.toJson().dump());
  return texts;
}

// A stored JSON object by its key; an empty one for anything else.
Json storedObject(const std::optional<platform::PrefValue>& value) {
  auto text = platform::stringIn(value);
  if (!text) return Json::object();
  Json j = Json::parse(*text, nullptr, false);
  return j.is_object() ? j : Json::object();
}

}  // namespace

// --- home page, region, local clock ---

std::string_view MasjidHomePage::name(Value v) {
  switch (v) {
    case lastVisited: return "lastVisited";
    case nearestMosque: return "nearestMosque";
    case gpsLocation: return "gpsLocation";
  }
  return "lastVisited";
}

// The choice is stored by name, so renaming one would turn a stored choice into lastVisited, as
// unknown or missing text does.
MasjidHomePage::Value MasjidHomePage::stored() {
  auto text = prefs().getString(kKey);
  for (Value v : {lastVisited, nearestMosque, gpsLocation}) {
    if (text && *text == name(v)) return v;
  }
  return lastVisited;
}

// The stored choice is not overwritten while the nearby page is not offered, so it takes effect
// again once the page is.
MasjidHomePage::Value MasjidHomePage::current() {
  Value v = stored();
  if (v == nearestMosque && !isNearbyPageOffered()) return lastVisited;
  return v;
}

runtime::Future<bool> MasjidHomePage::set(Value v) { return prefs().setString(kKey, std::string(name(v))); }

// The country is the argument, else the stored one, else the region of the first device locale.
// Blank text counts as missing at both steps.
bool MasjidHomePage::isNearbyPageOffered(std::optional<std::string> countryCode) {
  if (!FeatureFlagManager::isEnabled(FeatureFlag::nearbyMosqueSearch)) return false;
  std::string country = countryCode.value_or("");
  if (trimmedUpper(country).empty()) country = prefs().getString("countryCode").value_or("");
  if (trimmedUpper(country).empty()) {
    const auto& locales = platform::Device::info().preferredLocales;
    // The locale's region with its deprecated codes replaced (BU is MM, ZR is CD...).
    if (!locales.empty()) country = ui::Locale::parse(locales.front()).countryCode();
  }
  return NearbyMosqueRegion::isSupported(country);
}

bool NearbyMosqueRegion::isSupported(std::string_view code) {
  std::string c = trimmedUpper(code);
  // The ISO code is GB, but UK is in common use and is accepted too.
  if (c == "UK") c = "GB";
  return c == "GB" || c == "US" || c == "CA";
}

// The mosque's own zone name comes first, then the zone at its position, then UTC. A name the zone
// data does not know falls through to the position.
const core::TimeZone& MasjidLocalClock::zoneOf(const MasjidSummary& m) {
  if (m.timezone) {
    const std::string& name = *m.timezone;
    size_t a = name.find_first_not_of(" \t\r\n"), b = name.find_last_not_of(" \t\r\n");
    if (a != std::string::npos) {
      if (const auto* z = core::TimeZone::find(name.substr(a, b - a + 1))) return *z;
    }
  }
  if (auto name = platform::TimeZoneLookup::zoneNameAt(m.lat, m.lng)) {
    if (const auto* z = core::TimeZone::find(*name)) return *z;
  }
  return core::TimeZone::utc();
}

core::DateTime MasjidLocalClock::localNow(const MasjidSummary& m, std::optional<core::DateTime> instant) {
  int64_t us = instant.value_or(core::DateTime::now()).microsecondsSinceEpoch();
  // The offset is added to the instant and the result is marked UTC, so its fields read as the
  // mosque's wall clock: 12:00 UTC with an offset of 3,600 seconds reads 13:00. It is meant for
  // its fields, not as a point in time.
  return core::DateTime::fromMicrosecondsSinceEpoch(us + zoneOf(m).offsetSecondsAt(us) * 1'000'000, true);
}

core::DateTime MasjidLocalClock::dateAtOffset(const MasjidSummary& m, int days, std::optional<core::DateTime> instant) {
  // Counted on the mosque's calendar: at 23:30 UTC with an offset of one hour it is already 00:30
  // there, and 0 days gives that next date.
  return dayAt(daysOf(localNow(m, instant)) + days);
}

// Positive when b is the later date: 31 January to 1 February is 1, whatever the times of day.
int MasjidLocalClock::calendarDayOffset(const core::DateTime& a, const core::DateTime& b) {
  return int(daysOf(b) - daysOf(a));
}

// --- keys ---

std::string MasjidManager::dateKey(const core::DateTime& date) { return masjidDateKey(date); }

core::DateTime MasjidManager::weekStart(const core::DateTime& date) {
  // Weekday 1 stays where it is and weekday 3 goes back two days, so all seven days of a week
  // share one start and one key.
  return dayAt(daysOf(date) - (date.weekday() - 1));
}

std::string MasjidManager::weekKey(const std::string& id, const core::DateTime& date) {
  return id + "|" + dateKey(weekStart(date));
}

// --- the manager ---

MasjidManager::MasjidManager(std::shared_ptr<MasjidTimetablesService> access, std::shared_ptr<MasjidTimesClient> client)
    : access_(std::move(access)), client_(std::move(client)) {
  // The listener captures this, so dispose() has to take it off again.
  accessListener_ = access_->addListener([this] { onAccessChanged(); });
}

MasjidManager::~MasjidManager() {
  if (!isDisposed()) dispose();
}

std::shared_ptr<MasjidTimesClient> MasjidManager::defaultClient() {
  return MasjidTimesClient::forEnvironment(EnvironmentManager::instance().environment(), prefs().getString("deviceID"));
}

void MasjidManager::dispose() {
  // Set first, because authorized() then refuses work that is still waiting. Clearing the
  // in-flight weeks makes their replies not count.
  disposed_ = true;
  inFlight_.clear();
  if (observing_) platform::AppLifecycle::instance().removeListener(lifecycleListener_);
  observing_ = false;
  // The access service may have been disposed before this manager.
  if (!access_->isDisposed()) access_->removeListener(accessListener_);
  ChangeNotifier::dispose();
}

bool MasjidManager::isActive() const { return access_->isActive(); }
std::optional<int64_t> MasjidManager::activeAccessEpoch() const { return access_->activeAccessEpoch(); }
bool MasjidManager::authorized(int64_t epoch) const { return !disposed_ && access_->isCurrentAccessEpoch(epoch); }

// An id without an entry is at 0. The number is not reset when a mosque is removed: a fetch begun
// at 0 finds 1 after a removal, even if the mosque was added again, and its reply is dropped.
int MasjidManager::revision(const std::string& id) const {
  auto it = revisions_.find(id);
  return it == revisions_.end() ? 0 : it->second;
}

// The pointer leads into saved_ and holds only until that list changes.
const MasjidSummary* MasjidManager::saved(const std::string& id) const {
  for (const auto& m : saved_) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

void MasjidManager::init() {
  if (disposed_) return;
  if (!observing_) {
    observing_ = true;
    lifecycleListener_ = platform::AppLifecycle::instance().addListener([this] { onLifecycle(); });
  }
  // Later calls stop here. Until the first one, onAccessChanged ignores what the access service
  // reports.
  if (initialised_) return;
  initialised_ = true;
  lastActive_ = isActive();
  if (lastActive_) runtime::unawaited(activate(), "mosque activation");
}

void MasjidManager::onLifecycle() {
  auto state = platform::AppLifecycle::instance().state();
  if (!state || disposed_) return;
  // Only these states count as a pause; a resume without one of them before it reaches reconcile
  // with wasPaused false.
  if (*state == platform::AppLifecycleState::paused || *state == platform::AppLifecycleState::detached) {
    paused_ = true;
  } else if (*state == platform::AppLifecycleState::resumed) {
    bool wasPaused = paused_;
    paused_ = false;
    if (auto epoch = activeAccessEpoch()) reconcile(*epoch, wasPaused);
  }
}

void MasjidManager::onAccessChanged() {
  if (!initialised_ || disposed_) return;
  bool active = isActive();
  // Only a switch between active and inactive is acted on; other notices of the access service end
  // here.
  if (active == lastActive_) return;
  lastActive_ = active;
  if (active) {
    runtime::unawaited(activate(), "mosque activation");
  } else {
    // Late replies no longer find their token and are dropped. The saved list and the cached days
    // stay in memory, where accessors such as savedMasjids() hide them while access is inactive.
    inFlight_.clear();
    failed_.clear();
    omitted_.clear();
    notifyListeners();
  }
}

runtime::Future<void> MasjidManager::activate() {
  auto epoch = activeAccessEpoch();
  if (!epoch) co_return;
  co_await scope().bind(DistanceUnits::ensureLoaded());
  // Access may have ended during the wait above.
  if (!authorized(*epoch)) co_return;
  ensureListLoaded();
  sortByDistance();
  restoreHomeSource();
  notifyListeners();
  // A copy is walked, so a change to saved_ during the loop cannot invalidate the iteration.
  for (const MasjidSummary& m : std::vector<MasjidSummary>(saved_)) {
    if (!authorized(*epoch)) break;
    core::DateTime today = MasjidLocalClock::dateAtOffset(m, 0);
    auto day = dayFor(m.id, today, *epoch);
    // A cached day without a verdict: its week is asked for anyway, to learn the verdict.
    if (day && !reliability_.count(m.id)) runtime::unawaited(fetchWeek(m.id, today, *epoch), "mosque week");
  }
}

std::vector<MasjidSummary> MasjidManager::storedSavedMasjids() {
  auto list = prefs().getStringList(kSavedListKey);
  return savedListOf(list ? std::optional<platform::PrefValue>(std::move(*list)) : std::nullopt);
}

void MasjidManager::loadSaved() { saved_ = storedSavedMasjids(); }

// The store is read once per manager. Both activate() and addMasjid() may come first, so both call
// this.
void MasjidManager::ensureListLoaded() {
  if (listLoaded_) return;
  listLoaded_ = true;
  loadSaved();
  loadReliability();
}

void MasjidManager::loadReliability() {
  reliability_.clear();
  auto text = prefs().getString(kReliableKey);
  if (!text) return;
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    runtime::unawaited(prefs().remove(kReliableKey), "dropping an unreadable reliability map");
    return;
  }
  for (const auto& [id, v] : j.items()) {
    // An entry that is not a boolean is skipped, and its mosque then counts as one without a
    // verdict.
    if (v.is_boolean()) reliability_[id] = v.get<bool>();
  }
}

std::optional<std::pair<double, double>> MasjidManager::userPosition() const {
  auto lat = prefs().getDouble("latitude");
  auto lng = prefs().getDouble("longitude");
  if (!lat || !lng) return std::nullopt;
  return std::make_pair(*lat, *lng);
}

std::optional<double> MasjidManager::distanceKmTo(const MasjidSummary& m) const {
  auto p = userPosition();
  if (!p) return std::nullopt;
  return haversineKm(p->first, p->second, m.lat, m.lng);
}

void MasjidManager::sortByDistance() { sortByDistanceFrom(saved_, userPosition()); }

// Only the lastVisited choice starts on a mosque. A stored id that is no longer saved is ignored,
// and the empty text is what selectSourceIndex stores for no mosque.
void MasjidManager::restoreHomeSource() {
  selectedId_.reset();
  if (MasjidHomePage::current() != MasjidHomePage::lastVisited) return;
  auto id = prefs().getString(kLastSourceKey);
  if (id && !id->empty() && saved(*id)) selectedId_ = *id;
}

void MasjidManager::ensureCacheLoaded(const std::string& id) {
  // insert tells whether the id is new, so the store is read once per id until a removal or an
  // adopted id clears the mark.
  if (!cacheRead_.insert(id).second) return;
  const std::string key = kDaysKeyPrefix + id;
  // Days left behind by a mosque that is not saved are deleted instead of loaded.
  if (!saved(id)) {
    if (prefs().containsKey(key)) runtime::unawaited(prefs().remove(key), "dropping the days of an unsaved mosque");
    return;
  }
  auto text = prefs().getString(key);
  if (!text) return;
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    runtime::unawaited(prefs().remove(key), "dropping unreadable mosque days");
    return;
  }
  std::map<std::string, MasjidDay> loaded;
  for (const auto& [date, v] : j.items()) {
    if (auto d = MasjidDay::fromJson(v)) loaded[date] = std::move(*d);
  }
  days_[id] = std::move(loaded);
}

// None also means the week has been asked for, unless access has ended: fetchWeek runs in the
// background and notifies when its reply is in, and the caller then asks again.
std::optional<MasjidDay> MasjidManager::dayFor(const std::string& id, const core::DateTime& date, int64_t epoch) {
  if (!authorized(epoch)) return std::nullopt;
  ensureCacheLoaded(id);
  if (auto m = days_.find(id); m != days_.end()) {
    if (auto d = m->second.find(dateKey(date)); d != m->second.end()) return d->second;
  }
  runtime::unawaited(fetchWeek(id, date, epoch), "mosque week");
  return std::nullopt;
}

bool MasjidManager::hasFailedFetch(const std::string& id, const core::DateTime& date, int64_t epoch) const {
  if (!authorized(epoch)) return false;
  std::string key = weekKey(id, date);
  // Covers both a failed fetch and a reply that lacked the day asked for. The mark outlives the
  // backoff and lasts until something clears it, such as a good reply or retry().
  return failed_.count(key) || omitted_.count(key);
}

bool MasjidManager::retry(const std::string& id, const core::DateTime& date, int64_t epoch) {
  if (!authorized(epoch)) return false;
  std::string key = weekKey(id, date);
  // fetchWeek returns early on either mark, so both are cleared before it is called.
  failed_.erase(key);
  omitted_.erase(key);
  runtime::unawaited(fetchWeek(id, date, epoch), "mosque week");
  notifyListeners();
  return true;
}

runtime::Future<void> MasjidManager::fetchWeek(std::string id, core::DateTime date, int64_t epoch) {
  if (!authorized(epoch)) co_return;
  const std::string key = weekKey(id, date);
  // A week is not asked for twice at once. One whose reply lacked the day is not asked for again
  // until retry(), reconcile() or a switch of access clears the mark, which keeps repeated dayFor
  // calls from repeating the request.
  if (inFlight_.count(key) || omitted_.count(key)) co_return;
  // After a failure, calls within the backoff return at once, so views that ask often do not
  // hammer the service.
  if (auto f = failed_.find(key); f != failed_.end() && core::DateTime::now() - f->second < kFailureBackoff) co_return;
  // Marks this very request. The pointer is compared later, so a newer fetch of the same week
  // under the same key is told apart from this one.
  auto token = std::make_shared<WeekToken>(WeekToken{id, epoch, revision(id)});
  inFlight_[key] = token;
  core::DateTime from = weekStart(date);
  // Both ends are included: the start plus 6 makes seven days.
  core::DateTime to = dayAt(daysOf(from) + 6);
  // A reply counts only if its token is still registered, its epoch is current and the mosque's
  // revision is unchanged. A removal, an adopted id, ended access or dispose() breaks at least one
  // of these.
  auto counts = [&] {
    auto it = inFlight_.find(key);
    return it != inFlight_.end() && it->second == token && authorized(token->epoch) && revision(id) == token->revision;
  };
  std::optional<std::string> canonical;
  bool counted = false;
  try {
    MasjidTimetableResult result = co_await scope().bind(client_->timetable(id, from, to));
    counted = counts();
    if (counted) {
      auto& map = days_[id];
      // A day whose times all fail to read would blank a good cached day: the cached one stays
      // and the week counts as failed.
      std::vector<std::string> kept;
      for (auto& d : result.days) {
        auto old = map.find(d.date);
        if (old != map.end() && !masjidDayHasTimes(d) && masjidDayHasTimes(old->second)) {
          kept.push_back(d.date);
          continue;
        }
        map[d.date] = d;
      }
      if (result.timesReliable) {
        auto it = reliability_.find(id);
        // Stored only when the verdict is new or differs, so repeated replies cause no further
        // writes.
        if (it == reliability_.end() || it->second != *result.timesReliable) {
          reliability_[id] = *result.timesReliable;
          persistReliability({{id, *result.timesReliable}});
        }
      }
      std::string asked = dateKey(date);
      failed_.erase(key);
      if (!kept.empty()) {
        // Set after the erase above, so the backoff starts anew from this reply.
        failed_[key] = core::DateTime::now();
        ZandrelLogger::error("MasjidManager: week reply without readable times (" + key + "; kept the cached " +
                             std::to_string(kept.size()) + " of " + std::to_string(result.days.size()) + " days)");
      }
      // Tests the cache rather than the reply, so a day that was cached before also counts as
      // present.
      if (map.count(asked)) {
        omitted_.erase(key);
      } else {
        omitted_.insert(key);
        ZandrelLogger::warning("MasjidManager: timetable response omitted " + asked + " (" + key + "; " +
                               std::to_string(result.days.size()) + " days returned)");
      }
      persistDays(id);
      notifyListeners();
      canonical = result.masjidId;
    }
  } catch (...) {
    auto error = std::current_exception();
    // The error of a request that no longer counts leaves no mark and no log entry.
    counted = counts();
    if (counted) {
      failed_[key] = core::DateTime::now();
      ZandrelLogger::error("MasjidManager: week fetch failed (" + key + "): " + describeError(error));
      notifyListeners();
    }
  }
  // The key may by now belong to a newer fetch, whose token must stay.
  if (auto it = inFlight_.find(key); it != inFlight_.end() && it->second == token) inFlight_.erase(it);
  // Done last and outside the try, so that the in-flight entry is already gone and a failure here
  // is not recorded as a failed fetch.
  if (counted && canonical) adoptCanonicalId(id, *canonical);
}

// Each change is made to what the store holds at that moment, under its lock: another process
// (a second app run, the host) may have saved, removed or fetched since this one read the store,
// and writing this manager's copy back whole would lose that.
void MasjidManager::persistList(std::function<void(std::vector<MasjidSummary>&)> change) {
  // Shared by the update and its completion, both of which may run after this function has
  // returned. The update itself works on captured values, not on the manager.
  auto stored = std::make_shared<std::vector<MasjidSummary>>();
  auto writing = prefs().updateValue(
      kSavedListKey, [change = std::move(change), position = userPosition(), stored](std::optional<platform::PrefValue> current) {
        auto list = savedListOf(current);
        change(list);
        sortByDistanceFrom(list, position);
        *stored = list;
        return std::optional<platform::PrefValue>(savedListValue(list));
      });
  // Numbers the writes. With two quick changes numbered 1 and 2, the completion of 1 finds 2 here
  // and leaves saved_ alone; the completion of 2 takes over the store's list.
  const uint64_t serial = ++listWrites_;
  scope().onComplete(writing, [this, stored, serial](const runtime::Future<bool>& done) {
    if (done.hasError() || !done.get()) return;  // not written: this manager's list stands
    // The store's list, with what other processes changed, once no later change of this one is
    // still on its way (it would be missing from this answer).
    if (serial != listWrites_ || *stored == saved_ || disposed_) return;
    saved_ = *stored;
    notifyListeners();
  });
}

// A verdict of none erases the id; ids not named in the changes keep what the store holds.
void MasjidManager::persistReliability(std::map<std::string, std::optional<bool>> changes) {
  runtime::unawaited(prefs().updateValue(kReliableKey,
                                         [changes = std::move(changes)](std::optional<platform::PrefValue> current) {
                                           Json j = storedObject(current);
                                           for (const auto& [id, v] : changes) {
                                             if (v) {
                                               j[id] = *v;
                                             } else {
                                               j.erase(id);
                                             }
                                           }
                                           return std::optional<platform::PrefValue>(j.dump());
                                         }),
                     "storing the mosques' reliability");
}

void MasjidManager::persistDays(const std::string& id) {
  // Days of a mosque that is not saved are kept in memory only.
  if (!isActive() || !saved(id)) return;
  auto it = days_.find(id);
  if (it == days_.end()) return;
  core::DateTime local = core::DateTime::now();
  // Keys are compared as text with the key of 35 days ago: that day stays, the day before it goes.
  std::string cutoff = dateKey(dayAt(core::civil::daysFromCivil(local.year(), local.month(), local.day()) - 35));
  for (auto d = it->second.begin(); d != it->second.end();) {
    // erase returns the next entry, so the loop must not step forward itself after it.
    d = d->first < cutoff ? it->second.erase(d) : std::next(d);
  }
  // A copy in JSON, so the update can run later without reading days_.
  Json mine = Json::object();
  for (const auto& [date, day] : it->second) mine[date] = day.toJson();
  const std::string key = kDaysKeyPrefix + id;
  // Merged into the days another process may have stored meanwhile (this one's win), and only
  // while the mosque is still saved in the store: a removal elsewhere deleted the key.
  runtime::unawaited(prefs().update([key, id, mine = std::move(mine), cutoff](std::map<std::string, platform::PrefValue>& values) {
                       auto list = values.find(kSavedListKey);
                       const auto saved = savedListOf(list == values.end() ? std::nullopt : std::optional(list->second));
                       if (std::none_of(saved.begin(), saved.end(), [&](const MasjidSummary& m) { return m.id == id; })) return;
                       auto current = values.find(key);
                       Json days = storedObject(current == values.end() ? std::nullopt : std::optional(current->second));
                       // The stored days are trimmed too, as they may hold old dates this manager
                       // has not loaded.
                       for (auto d = days.begin(); d != days.end();) {
                         d = d.key() < cutoff ? days.erase(d) : std::next(d);
                       }
                       for (const auto& [date, day] : mine.items()) days[date] = day;
                       values.insert_or_assign(key, days.dump());
                     }),
                     "storing a mosque's days");
}

void MasjidManager::forgetWeeksOf(const std::string& id) {
  // The bar belongs to the prefix: without it, id "12" would also match the weeks of "123".
  const std::string prefix = id + "|";
  auto ofMosque = [&](const std::string& key) { return key.rfind(prefix, 0) == 0; };
  std::erase_if(inFlight_, [&](const auto& e) { return ofMosque(e.first); });
  std::erase_if(failed_, [&](const auto& e) { return ofMosque(e.first); });
  std::erase_if(omitted_, ofMosque);
}

bool MasjidManager::addMasjid(const MasjidSummary& mosque, int64_t epoch) {
  if (!authorized(epoch)) return false;
  // The activation may still be waiting to read the stored list: read it now, or the write
  // below would keep only this mosque.
  ensureListLoaded();
  if (saved(mosque.id)) return false;
  saved_.push_back(mosque);
  sortByDistance();
  // The store's list is tested again, since another process may have added the same mosque.
  persistList([mosque](std::vector<MasjidSummary>& list) {
    if (std::none_of(list.begin(), list.end(), [&](const MasjidSummary& m) { return m.id == mosque.id; })) list.push_back(mosque);
  });
  // Days may have been fetched before the mosque was saved, when they could not be stored. This
  // comes after persistList because the update skips a mosque the stored list lacks.
  persistDays(mosque.id);
  notifyListeners();
  // Called for its effect: if today is not cached, its week is asked for.
  dayFor(mosque.id, MasjidLocalClock::dateAtOffset(mosque, 0), epoch);
  return true;
}

bool MasjidManager::removeMasjid(const std::string& id, int64_t epoch) {
  if (!authorized(epoch) || !saved(id)) return false;
  // Raised so that a reply still on its way cannot bring the removed mosque's days back.
  ++revisions_[id];
  forgetWeeksOf(id);
  std::erase_if(saved_, [&](const MasjidSummary& m) { return m.id == id; });
  // The stored source id is left as it is; restoreHomeSource ignores an id that is not saved.
  if (selectedId_ == id) selectedId_.reset();
  persistList([id](std::vector<MasjidSummary>& list) { std::erase_if(list, [&](const MasjidSummary& m) { return m.id == id; }); });
  runtime::unawaited(prefs().remove(kDaysKeyPrefix + id), "removing a mosque's days");
  days_.erase(id);
  if (reliability_.erase(id)) persistReliability({{id, std::nullopt}});
  // If the mosque is added again, its stored days are looked up afresh.
  cacheRead_.erase(id);
  notifyListeners();
  return true;
}

bool MasjidManager::selectSourceIndex(int index, int64_t epoch) {
  if (!authorized(epoch)) return false;
  ++sourceSelectionCount_;
  // Positions start at 1, and 0 or a number past the end means no mosque. With three saved, 3
  // picks saved_[2] and 4 clears the selection.
  if (index <= 0 || index > int(saved_.size())) {
    selectedId_.reset();
  } else {
    selectedId_ = saved_[size_t(index - 1)].id;
  }
  // The id is stored, not the position, because positions move when the list is sorted by
  // distance.
  runtime::unawaited(prefs().setString(kLastSourceKey, selectedId_.value_or("")), "storing the prayer-time source");
  notifyListeners();
  return true;
}

bool MasjidManager::timesReliableFor(const std::string& id) const {
  auto it = reliability_.find(id);
  // Without a verdict the times count as reliable.
  return it == reliability_.end() ? true : it->second;
}

bool MasjidManager::isSaved(const std::string& id) const { return isActive() && saved(id); }

std::vector<MasjidSummary> MasjidManager::savedMasjids() const {
  if (!isActive()) return {};
  return saved_;
}

bool MasjidManager::hasSavedMasjids() const { return isActive() && !saved_.empty(); }

// Worked out from the id on each call, so it stays right after a sort. 0 means no mosque, also
// while access is inactive.
int MasjidManager::activeSourceIndex() const {
  if (!isActive() || !selectedId_) return 0;
  for (size_t i = 0; i < saved_.size(); ++i) {
    if (saved_[i].id == *selectedId_) return int(i) + 1;
  }
  return 0;
}

std::optional<MasjidSummary> MasjidManager::activeMasjid() const {
  int k = activeSourceIndex();
  if (k == 0) return std::nullopt;
  return saved_[size_t(k - 1)];
}

bool MasjidManager::reconcile(int64_t epoch, bool wasPaused) {
  if (!authorized(epoch) || saved_.empty()) return false;
  // Weeks whose reply lacked a day may be asked for again after a resume. Failed weeks keep their
  // marks and their backoff.
  omitted_.clear();
  sortByDistance();
  // Only a real pause returns the gpsLocation choice to no mosque; a brief loss of focus keeps the
  // selection.
  if (wasPaused && MasjidHomePage::stored() == MasjidHomePage::gpsLocation) selectedId_.reset();
  notifyListeners();
  return true;
}

void MasjidManager::adoptLegacyIds(const std::vector<MasjidSummary>& found) {
  for (const auto& m : found) {
    // Does nothing unless a mosque is saved under the legacy id.
    if (m.legacyId) adoptCanonicalId(*m.legacyId, m.id);
  }
}

runtime::Future<std::vector<MasjidSummary>> MasjidManager::revocable(int64_t epoch,
                                                                      runtime::Future<std::vector<MasjidSummary>> lookup) {
  std::vector<MasjidSummary> found;
  try {
    found = co_await scope().bind(std::move(lookup));
  } catch (...) {
    // If access ended during the lookup, its own error gives way to the revoked one, so callers
    // can tell ended access from a failed request.
    if (!authorized(epoch)) throw MasjidTimetablesAccessRevokedException();
    throw;
  }
  if (!authorized(epoch)) throw MasjidTimetablesAccessRevokedException();
  // Done before the result is handed over, so that isSaved() answers rightly for the ids in it.
  adoptLegacyIds(found);
  co_return found;
}

runtime::Future<std::vector<MasjidSummary>> MasjidManager::nearbyMasjids(int64_t epoch) {
  if (!authorized(epoch)) throw MasjidTimetablesAccessRevokedException();
  auto position = userPosition();
  // Without a stored position the answer is an empty list, and no request is made.
  if (!position) co_return std::vector<MasjidSummary>{};
  co_return co_await revocable(epoch, client_->nearby(position->first, position->second));
}

runtime::Future<std::vector<MasjidSummary>> MasjidManager::searchMasjids(std::string query, int64_t epoch) {
  if (!authorized(epoch)) throw MasjidTimetablesAccessRevokedException();
  co_return co_await revocable(epoch, client_->search(std::move(query)));
}

void MasjidManager::adoptCanonicalId(const std::string& oldId, const std::string& newId) {
  // An unchanged or empty new id, or an old one that is not saved, changes nothing.
  if (oldId == newId || newId.empty() || !saved(oldId)) return;
  // Replies still on their way for the old id are dropped from here on.
  ++revisions_[oldId];
  forgetWeeksOf(oldId);
  std::map<std::string, MasjidDay> oldDays;
  if (auto it = days_.find(oldId); it != days_.end()) {
    oldDays = std::move(it->second);
    days_.erase(it);
  }
  std::optional<bool> oldVerdict;
  if (auto it = reliability_.find(oldId); it != reliability_.end()) {
    oldVerdict = it->second;
    reliability_.erase(it);
  }
  runtime::unawaited(prefs().remove(kDaysKeyPrefix + oldId), "removing a former id's days");
  cacheRead_.erase(oldId);
  // If both ids are saved, the old entry goes; otherwise it is renamed in place and keeps its
  // position.
  if (saved(newId)) {
    std::erase_if(saved_, [&](const MasjidSummary& m) { return m.id == oldId; });
  } else {
    for (auto& m : saved_) {
      if (m.id == oldId) m = m.withId(newId);
    }
  }
  // The list first: the days below are stored only for a mosque the stored list holds.
  persistList([oldId, newId](std::vector<MasjidSummary>& list) {
    if (std::any_of(list.begin(), list.end(), [&](const MasjidSummary& m) { return m.id == newId; })) {
      std::erase_if(list, [&](const MasjidSummary& m) { return m.id == oldId; });
      return;
    }
    for (auto& m : list) {
      if (m.id == oldId) m = m.withId(newId);
    }
  });
  // Must come after saved_ holds the new id: for an unsaved one this call would delete the stored
  // days instead of loading them.
  ensureCacheLoaded(newId);
  auto& merged = days_[newId];
  for (auto& [date, day] : oldDays) merged.emplace(date, std::move(day));  // the new id's days win
  persistDays(newId);
  // The new id's own verdict wins; the old one only fills a gap.
  if (oldVerdict && !reliability_.count(newId)) reliability_[newId] = *oldVerdict;
  // Erasing the old id and setting the new one go into a single update, so the store does not hold
  // a state between the two.
  std::map<std::string, std::optional<bool>> verdicts{{oldId, std::nullopt}};
  if (auto it = reliability_.find(newId); it != reliability_.end()) verdicts[newId] = it->second;
  persistReliability(std::move(verdicts));
  if (selectedId_ == oldId) selectedId_ = newId;
  // The stored source is replaced only if it is still the old id; another choice made meanwhile,
  // here or in another process, stays.
  runtime::unawaited(prefs().updateValue(kLastSourceKey,
                                         [oldId, newId](std::optional<platform::PrefValue> current) {
                                           if (platform::stringIn(current) == oldId) return std::optional<platform::PrefValue>(newId);
                                           return current;
                                         }),
                     "storing the adopted source id");
  notifyListeners();
}

}  // namespace tessarin
