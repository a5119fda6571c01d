/*
 * Keeps one download state for an authority, its pinned files on disk and its decoded timetables
 * in memory, and moves them together. Opening rebuilds the states from stored pins; later
 * reconcile fetches the manifest when it is due and turns it and the latest inputs into events.
 * feed passes an event through transitionArtifact, stores the next state and runs the effects that
 * come back, such as a download whose outcome is fed in again as a new event. Placement,
 * collection and the owner's widget-data writes share one serial queue, so a collection cannot run
 * between a file's rename and the pin that names it. Changes set dirty_, and publish turns a batch
 * of them into one new registry and one notification.
 */
#include "tessarin/backend/official_times_store/official_times_store.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "core/errors.h"
#include "core/json.h"
#include "mirvex/src/published/published_timetable.h"
#include "platform/app_group_items.h"
#include "platform/atomic_file.h"
#include "platform/crypto.h"
#include "platform/held_lock.h"
#include "platform/user_defaults.h"
#include "runtime/worker.h"
#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/backend/official_times/widget_block.h"
#include "tessarin/backend/official_times_store/store_log.h"
#include "tessarin/backend/prayer/calculation_presets.h"

namespace tessarin {

namespace fs = std::filesystem;
using platform::PrefValue;

namespace {

// Temporary names start with this prefix and carry no artifact suffix. The opening's clean-up
// selects by the prefix and collectGarbage skips it, so a collection leaves a running download's
// files alone.
constexpr std::string_view kTemporaryPrefix = ".tmp-";
constexpr std::string_view kArtifactSuffix = ".ott";

using official_times_log::debug;
using official_times_log::textOf;

// A preference write nobody waits for; the store does not depend on its completion (the
// preference store logs a failed write).
void unawaitedWrite(runtime::Future<bool> write) { runtime::unawaited(std::move(write), "official_times pref write"); }

// Not waiting on a FIFO in the file's place: it is refused as an unreadable file is.
std::string readFile(const fs::path& file) {
  // Stays empty when there is no file to read, which becomes the ENOENT error below. The error
  // texts carry the file's name without its directory.
  std::optional<platform::FileText> read;
  try {
    read = platform::readWholeFile(file);
  } catch (const platform::NotAStoreFile& e) {
    throw std::runtime_error("cannot read " + file.filename().string() + ": " + e.problem());
  } catch (const std::system_error& e) {
    throw std::runtime_error("cannot read " + file.filename().string() + ": " + e.code().message());
  }
  if (!read) throw std::runtime_error("cannot open " + file.filename().string() + ": " + std::strerror(ENOENT));
  return std::move(read->text);
}

// A file that cannot be deleted stays where it is, and a later collection that still finds it
// unnamed tries again.
void deleteQuietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

using Timetables = std::vector<std::shared_ptr<const mirvex::OfficialTimetableSource>>;

// A stored pin whose files are all there, hash to their names and decode, with a first part
// whose header names the authority and the revision; nothing otherwise. The hashes come from
// parseStoredPin, which lets only artifact hashes through, so no stored text becomes a path.
std::optional<Downloaded> reopenPin(const fs::path& directory, const std::string& id,
                                    const std::optional<std::string>& text) {
  std::optional<StoredPin> stored = parseStoredPin(id, text);
  // A missing or unusable pin text ends here without a log line of its own; openOwner logs the
  // drop and removes the key.
  if (!stored) return std::nullopt;
  Timetables tables;
  try {
    // The whole set is read and hashed before anything is decoded, so one missing or altered part
    // rejects the pin before the costlier step starts.
    std::vector<std::string> contents;
    for (const std::string& hash : stored->hashes) {
      fs::path file = directory / (hash + std::string(kArtifactSuffix));
      std::error_code ec;
      bool exists = fs::exists(file, ec);
      // A failed lookup is thrown, to be logged with its cause below, while a file that is simply
      // absent returns quietly. Both end with the pin dropped.
      if (ec) throw fs::filesystem_error("cannot look for " + file.filename().string(), ec);
      if (!exists) return std::nullopt;
      std::string bytes = readFile(file);
      // The file's name is the SHA-256 of its content, so hashing the bytes again detects a
      // truncated or changed file without any other record.
      if (VerifiedBytes::sha256Hex(bytes) != hash) return std::nullopt;
      contents.push_back(std::move(bytes));
    }
    for (std::string& bytes : contents) {
      std::shared_ptr<const mirvex::PublishedTimetable> table;
      try {
        table = std::make_shared<const mirvex::PublishedTimetable>(mirvex::PublishedTimetable::decode(std::move(bytes)));
      } catch (const core::FormatError&) {
        return std::nullopt;
      }
      // tables is empty just for the first part, so later parts are held to their hash and to
      // decoding but not to the header. The revision is compared as decimal text: a stored 12
      // matches "12" and not "012".
      if (tables.empty() && (table->authority() != id || table->revision() != std::to_string(stored->revision))) {
        return std::nullopt;
      }
      tables.push_back(std::move(table));
    }
  } catch (const std::exception& e) {
    debug("official_times pin " + id + " unreadable at open: " + e.what());
    return std::nullopt;
  }
  // The pin's hashes and the tables are in the same order, the order of the stored parts.
  return Downloaded{ArtifactPin::of(id, stored->hashes, stored->revision),
                    std::make_shared<const PartsSource>(std::move(tables))};
}

// Joins lambdas into one visitor for std::visit. An alternative that no lambda accepts is a
// compile error, so a new effect type cannot be left out of run unnoticed.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// --- The widget-data record ---

runtime::Future<std::optional<std::string>> AppGroupWidgetData::read() const {
  core::Json value;
  // An unreadable record is treated as no record, so a caller sees nothing instead of an
  // exception. A stored value that is not a string has the same result.
  try {
    value = co_await platform::AppGroupItemWriter::instance().getItem(std::string(kKey), std::string(kSuite));
  } catch (const std::exception& e) {
    debug(std::string("official_times widgetData unreadable: ") + e.what());
    co_return std::nullopt;
  }
  if (!value.is_string()) co_return std::nullopt;
  co_return value.get<std::string>();
}

// The record is stored as a JSON string that holds the serialized text, which is the form read
// expects; a JSON object stored directly would be read back as nothing.
runtime::Future<bool> AppGroupWidgetData::write(std::string text) const {
  return platform::AppGroupItemWriter::instance().setItem(std::string(kKey), core::Json(std::move(text)),
                                                         std::string(kSuite));
}

namespace {

// Builds the record and stores it, adding the previous record's artifacts when `previous`.
runtime::Future<void> buildAndWrite(AppGroupWidgetData widgetData, OfficialTimesStore::WidgetRecordBuilder builder,
                                    bool previous) {
  core::Json record = co_await builder();
  // Checked before anything is read or stored, so a builder that returns a wrong value leaves the
  // previous record as it was.
  if (!record.is_object()) throw core::ArgumentError("is not a JSON object", "widgetData");
  if (previous) {
    // The old record must be read before the write replaces it. If it names artifact A and the new
    // one names B, the stored result names B and lists A under the previous key, and
    // retainedHashes then keeps both files for a reader still using the old record.
    std::optional<std::string> stored = co_await widgetData.read();
    std::vector<std::string> named = artifactsNamedBy(stored);
    if (!named.empty()) record[std::string(kPreviousOfficialArtifactsKey)] = std::move(named);
  }
  bool stored = co_await widgetData.write(record.dump());
  // A write that reports false becomes an exception, so the caller's future fails instead of
  // ending as if the record had been stored.
  if (!stored) {
    // Named by its file, as every write that did not land is.
    auto suite = platform::UserDefaults::suite(AppGroupWidgetData::kSuite);
    throw core::StateError("the widget-data record could not be stored" +
                           (suite ? " in " + suite->path().string() : std::string()));
  }
}

}  // namespace

// --- Validation ---

std::string VerifiedBytes::sha256Hex(std::string_view bytes) { return platform::sha256Hex(bytes); }

// Decodes and checks the rows too, which reopenPin does not repeat at opening. Bytes that do not
// decode give undecodable, and good bytes for another authority or revision give headerMismatch.
// Exceptions other than FormatError pass through to the caller.
std::optional<FetchFailure> validateArtifactBytes(const std::string& bytes, const std::string& authority,
                                                  int64_t revision) {
  try {
    mirvex::PublishedTimetable table = mirvex::PublishedTimetable::decode(bytes);
    table.validateAllRows();
    if (table.authority() != authority || table.revision() != std::to_string(revision)) {
      return FetchFailure::headerMismatch;
    }
    return std::nullopt;
  } catch (const core::FormatError&) {
    return FetchFailure::undecodable;
  }
}

runtime::Future<std::optional<FetchFailure>> validateArtifactOffMainIsolate(std::shared_ptr<const std::string> bytes,
                                                                            std::string authority, int64_t revision) {
  // This function is no coroutine, so a null pointer throws at the call itself and not through the
  // returned future.
  if (!bytes) throw core::ArgumentError("is required", "bytes");
  // The closure owns a share of the bytes, so they outlive the caller's reference while the worker
  // reads them, and they are not copied on the way.
  return runtime::runOnWorker([bytes = std::move(bytes), authority = std::move(authority), revision] {
    return validateArtifactBytes(*bytes, authority, revision);
  });
}

// --- Opening ---

struct StoreOwner::Opened {
  ManifestGate gate;
  // The opening fills this map and the next one together: an authority that starts as Current has
  // its decoded tables ready under the same id.
  std::map<std::string, ArtifactState, std::less<>> states;
  std::map<std::string, Downloaded, std::less<>> downloaded;
  std::vector<std::string> dropped;  // pins that did not verify
};

runtime::Future<std::shared_ptr<StoreOwner>> OfficialTimesStore::openOwner(
    std::optional<OfficialTimesClient> client, std::string environment,
    std::shared_ptr<platform::SharedPreferences> prefs, fs::path directory, Dependencies dependencies) {
  // Nothing here suspends. The try turns a failure of any step into a failed future, so callers
  // have one place to handle errors.
  try {
    if (!prefs) throw core::ArgumentError("is required", "prefs");
    StoreOwner::Opened opened;
    // A value of another type under this key counts as no stored manifest, and the gate then
    // starts empty.
    if (std::optional<PrefValue> m = prefs->get(std::string(kManifestPrefsKey));
        m && std::holds_alternative<std::string>(*m)) {
      opened.gate = ManifestGate(Manifest::parse(std::get<std::string>(*m)));
    }

    for (const std::string& key : prefs->getKeys()) {
      if (!key.starts_with(kPinPrefsPrefix)) continue;
      std::string id = key.substr(kPinPrefsPrefix.size());
      // Keys whose suffix is not a published authority are passed over and stay in the
      // preferences; they are not counted as dropped pins.
      if (!AuthorityId::isPublished(id)) continue;
      std::optional<std::string> text;
      // A pin key that holds something other than a string leaves text empty, and reopenPin gets
      // nothing to parse.
      if (std::optional<PrefValue> v = prefs->get(key); v && std::holds_alternative<std::string>(*v)) {
        text = std::get<std::string>(*v);
      }
      auto started = std::chrono::steady_clock::now();
      std::optional<Downloaded> downloaded = reopenPin(directory, id, text);
      if (downloaded) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        debug("official_times pin " + id + " re-hashed at open in " + std::to_string(ms.count()) + "ms " +
              downloaded->pin.toString());
        opened.states.emplace(id, Current{downloaded->pin});
        opened.downloaded.emplace(id, std::move(*downloaded));
      } else {
        debug("official_times pin " + id + " did not re-hash at open, now Empty");
        opened.dropped.push_back(id);
      }
    }

    // Temporary files are left by a run that ended mid-download, and are being written by a
    // download of another process on this home, which holds its file's lock until it places it:
    // only those no writer holds are deleted. One that cannot be deleted fails the opening.
    // What is no regular file under such a name was made by no download: it goes too.
    std::error_code ec;
    // A directory that does not exist yet is normal, since the first download creates it. ec tells
    // that case from a lookup that failed, which ends the opening.
    if (fs::exists(directory, ec)) {
      const auto unremoved = platform::removeUnheldIn(
          directory, [](std::string_view name) { return name.starts_with(kTemporaryPrefix); }, true);
      if (unremoved) {
        throw std::runtime_error("official_times cannot delete the leftover temporary file " +
                                 unremoved->file.filename().string() + ": " + unremoved->problem);
      }
    } else if (ec) {
      throw fs::filesystem_error("official_times cannot look for the store directory", ec);
    }

    // Dependencies the caller left empty get their real versions here, before the owner is built,
    // so the owner can call them without testing for null.
    if (!dependencies.clock) dependencies.clock = [] { return core::DateTime::now(); };
    if (!dependencies.validator) dependencies.validator = validateArtifactOffMainIsolate;
    if (!dependencies.timer) dependencies.timer = [](core::Duration d, runtime::Task t) { return runtime::Timer::run(d, std::move(t)); };
    std::vector<std::string> dropped = opened.dropped;
    std::shared_ptr<StoreOwner> owner(new StoreOwner(std::move(directory), prefs, std::move(client),
                                                     std::move(environment), std::move(dependencies),
                                                     std::move(opened)));
    // Stored pins are removed only after the owner has been built. An opening that fails earlier
    // leaves the preferences untouched, and the next one can examine the same pins again.
    for (const std::string& id : dropped) {
      owner->downloaded_.erase(id);
      unawaitedWrite(prefs->remove(pinPrefsKey(id)));
    }
    return runtime::Future<std::shared_ptr<StoreOwner>>::value(std::move(owner));
  } catch (...) {
    return runtime::Future<std::shared_ptr<StoreOwner>>::error(std::current_exception());
  }
}

StoreOwner::StoreOwner(fs::path directory, std::shared_ptr<platform::SharedPreferences> prefs,
                       std::optional<OfficialTimesClient> client, std::string environment,
                       OfficialTimesStore::Dependencies dependencies, Opened opened)
    : directory_(std::move(directory)),
      prefs_(std::move(prefs)),
      client_(std::move(client)),
      environment_(std::move(environment)),
      clock_(dependencies.clock),
      dependencies_(std::move(dependencies)),
      gate_(std::move(opened.gate)),
      states_(std::move(opened.states)),
      downloaded_(std::move(opened.downloaded)) {
  const Manifest* m = gate_.current() ? &*gate_.current() : nullptr;
  registry_ = std::make_shared<const AuthorityRegistry>(registryFor(m, states_, downloaded_, knowsMethod));
}

// A retry timer that fires after this holds only a weak reference and does nothing.
StoreOwner::~StoreOwner() = default;

void StoreOwner::dispose() {
  // Stops pending retries. Downloads and queue entries already under way are not aborted; they
  // test isDisposed when they resume and end without changing the state.
  for (auto& [id, timer] : retryTimers_) timer.cancel();
  retryTimers_.clear();
  runtime::ChangeNotifier::dispose();
}

ArtifactState StoreOwner::stateOf(std::string_view authority) const {
  // Empty is never stored in states_: feed erases such an entry, and a missing one reads as Empty.
  // Code that walks states_ therefore meets only authorities that have something going on.
  auto it = states_.find(authority);
  return it == states_.end() ? ArtifactState(Empty{}) : it->second;
}

std::optional<std::string> StoreOwner::readText(const std::string& key) const {
  std::optional<PrefValue> v = prefs_->get(key);
  // A value of the wrong type reads as absent, as in readInt below, instead of throwing
  // bad_variant_access.
  if (!v || !std::holds_alternative<std::string>(*v)) return std::nullopt;
  return std::get<std::string>(*v);
}

std::optional<int64_t> StoreOwner::readInt(const std::string& key) const {
  std::optional<PrefValue> v = prefs_->get(key);
  if (!v || !std::holds_alternative<int64_t>(*v)) return std::nullopt;
  return std::get<int64_t>(*v);
}

// --- The serial queue ---

namespace {

// task is taken by value, so it lives in this coroutine's frame until its future completes. A
// reference could leave the captures of a lambda dangling once the task suspends.
runtime::Future<void> runAfter(runtime::Future<void> previous, std::function<runtime::Future<void>()> task) {
  co_await previous;  // never fails: the tail has swallowed every error
  co_await task();
}

runtime::Future<void> swallowed(runtime::Future<void> entry) {
  try {
    co_await entry;
  } catch (...) {
    official_times_log::error("official_times queue entry failed: " + textOf(std::current_exception()));
  }
}

}  // namespace

// The caller gets the entry with its error, while the tail keeps a version that cannot fail. If A
// throws and B is queued behind it, A's caller sees the exception and B still runs.
runtime::Future<void> StoreOwner::enqueue(std::function<runtime::Future<void>()> task) {
  runtime::Future<void> entry = runAfter(queueTail_, std::move(task));
  queueTail_ = swallowed(entry);
  return entry;
}

// --- Manifest sync ---

bool StoreOwner::storedManifestStale() const {
  return tessarin::storedManifestStale(readInt(std::string(kManifestFetchedAtPrefsKey)),
                                       readText(std::string(kManifestEnvironmentPrefsKey)), environment_, now());
}

bool StoreOwner::manifestDue() const {
  return isDue(sync_, now(), [this] { return storedManifestStale(); });
}

void StoreOwner::syncMoved(const ManifestSyncEvent& event) { sync_ = transitionManifestSync(sync_, event); }

void StoreOwner::recordManifestFetch() {
  // Written as a pair: storedManifestStale judges by both the time of the fetch and the
  // environment it was made in.
  unawaitedWrite(prefs_->setInt(std::string(kManifestFetchedAtPrefsKey), now().millisecondsSinceEpoch()));
  unawaitedWrite(prefs_->setString(std::string(kManifestEnvironmentPrefsKey), environment_));
}

runtime::Future<void> StoreOwner::fetchManifest() {
  auto self = shared_from_this();
  // Read before the request, because recordManifestFetch overwrites the key with the current
  // environment. With nothing stored, as on a first run, this is not a change and the manifest
  // goes through the ordinary accept.
  std::optional<std::string> storedEnvironment = readText(std::string(kManifestEnvironmentPrefsKey));
  bool environmentChanged = storedEnvironment && *storedEnvironment != environment_;
  ManifestFetch result = co_await client_->fetchManifest();
  if (isDisposed()) co_return;
  try {
    if (auto* received = std::get_if<ManifestReceived>(&result)) {
      // The sync counts as successful as soon as a manifest arrives, even if the gate refuses it
      // afterwards; the verdict concerns the content and not the connection.
      syncMoved(SyncSucceeded{});
      // Copied out here because the manifest is moved into the gate before the log line is built.
      int64_t sequence = received->manifest.sequence;
      ManifestVerdict verdict = ManifestVerdict::accepted;
      // The manifest in force came from another environment, so the new one replaces it without
      // being weighed against it by accept, and the verdict stays accepted.
      if (environmentChanged) {
        gate_.replace(std::move(received->manifest));
      } else {
        verdict = gate_.accept(std::move(received->manifest));
      }
      std::string line = "official_times manifest sequence " + std::to_string(sequence) + " " + std::string(name(verdict));
      if (environmentChanged) line += ", environment changed from " + *storedEnvironment + " to " + environment_;
      debug(line);
      // A refused manifest is neither stored nor marked dirty. What is stored is the gate's own
      // copy, since received->manifest has been moved from.
      if (verdict == ManifestVerdict::accepted) {
        dirty_ = true;
        unawaitedWrite(prefs_->setString(std::string(kManifestPrefsKey), gate_.current()->encode()));
      }
      // Recorded whatever the verdict, and for an absent manifest too. The failure branch leaves
      // the old time in place, so a failed request does not make the stored manifest look fresh.
      recordManifestFetch();
    } else if (std::holds_alternative<ManifestAbsent>(result)) {
      syncMoved(SyncSucceeded{});
      debug("official_times manifest absent");
      recordManifestFetch();
    } else {
      syncMoved(SyncFailed{now()});
      debug("official_times manifest fetch failed: " + std::get<ManifestFetchFailed>(result).reason + ", now " +
            toString(sync_));
    }
  } catch (const std::exception& e) {
    // Reconcile still applies the targets of the manifest in force.
    official_times_log::error(std::string("official_times manifest not kept: ") + e.what());
  }
}

// --- Reconcile ---

runtime::Future<void> StoreOwner::reconcile(ReconcileInputs inputs) {
  // Holds the owner for the life of the coroutine: the caller may drop its last reference during
  // the wait, and members are used afterwards.
  auto self = shared_from_this();
  // Stored before the wait. If a second call arrives while the manifest is being fetched, both go
  // on to apply the newer inputs, not the ones they were called with.
  latest_ = std::move(inputs);
  if (isDisposed()) co_return;
  // Without a client or an enabled published authority no request is made, but the targets below
  // are still applied. client_ is tested first because fetchManifest dereferences it.
  if (client_ && !latest_->policy.enabledPublished().empty() && manifestDue()) {
    runtime::Future<void> fetch = manifestFetch_.run([this] { return fetchManifest(); });
    co_await fetch;
    if (isDisposed()) co_return;
  }
  applyTargets();
}

runtime::Future<void> StoreOwner::onForeground(ReconcileInputs inputs) {
  auto self = shared_from_this();
  core::DateTime at = now();
  std::vector<std::string> due;
  for (const auto& [id, state] : states_) {
    // A retry due exactly now counts as due. The ids are gathered first because feed can insert
    // into or erase from states_, which would break this walk.
    if (const auto* r = std::get_if<Retrying>(&state); r && !r->retryAt.isAfter(at)) due.push_back(id);
  }
  for (const std::string& id : due) feed(id, RetryDue{at});
  co_await reconcile(std::move(inputs));
}

bool StoreOwner::isNeeded(const ManifestAuthority& authority) const {
  // The rules in order: a disabled authority is never needed, an enabled one that is the chosen
  // source is needed in any country, and otherwise the user's country must be on its list. The
  // function reads latest_, so reconcile must have set it.
  if (!latest_->policy[authority.id].enabled) return false;
  if (const auto* chosen = std::get_if<OfficialTimetable>(&latest_->source); chosen && chosen->chosen == authority.id) {
    return true;
  }
  if (!latest_->countryCode) return false;
  std::string code = normalisedCountryCode(*latest_->countryCode);
  return std::find(authority.countries.begin(), authority.countries.end(), code) != authority.countries.end();
}

void StoreOwner::applyTargets() {
  const mirvex::Coordinates coordinates = latest_->coordinates;
  std::set<std::string, std::less<>> needed;
  if (gate_.current()) {
    const Manifest manifest = *gate_.current();  // feeding may start work; keep what is walked
    for (const ManifestAuthority& authority : manifest.authorities) {
      // An id listed twice is fed once, for its first entry that is needed; a second TargetChanged
      // in the same pass could undo the first.
      if (needed.count(authority.id) || !isNeeded(authority)) continue;
      needed.insert(authority.id);
      feed(authority.id, TargetChanged{targetFor(authority, coordinates)});
    }
  }
  // Runs even without a manifest, when needed is empty and every held state loses its target. With
  // states for A and B and only A needed, B is fed an empty target. The ids are copied because
  // feed may erase the entry being walked.
  std::vector<std::string> unneeded;
  for (const auto& [id, state] : states_) {
    if (!needed.count(id)) unneeded.push_back(id);
  }
  for (const std::string& id : unneeded) feed(id, TargetChanged{std::nullopt});
  // One publish after the whole walk gives listeners a single notification, however many
  // authorities moved.
  publish();
}

// --- Feeding events and running effects ---

void StoreOwner::feed(const std::string& authority, const ArtifactEvent& event) {
  if (isDisposed()) return;
  // A copy, because the entry in states_ is overwritten below and the old value is still needed
  // for the comparison and the log.
  ArtifactState state = stateOf(authority);
  ArtifactTransition result = transitionArtifact(state, event);
  if (const auto* rejected = std::get_if<Rejected>(&result)) {
    debug("official_times " + authority + " rejected: " + rejected->reason);
    return;
  }
  auto& moved = std::get<Moved<ArtifactState, ArtifactEffect>>(result);
  if (std::holds_alternative<Empty>(moved.next)) {
    states_.erase(authority);
  } else {
    states_.insert_or_assign(authority, moved.next);
  }
  // Only a real change marks the registry for rebuilding. Effects run either way, and publishing
  // is left to the caller so that several events can share it.
  if (moved.next != state) {
    dirty_ = true;
    debug("official_times " + authority + " " + std::string(typeName(state)) + " -> " +
          std::string(typeName(moved.next)) + " on " + std::string(typeName(event)));
  }
  // Effects come after the new state is stored. A download started here checks isCurrent against
  // states_, and before the update it would take itself for an outdated one.
  for (const ArtifactEffect& effect : moved.effects) run(authority, effect);
}

void StoreOwner::run(const std::string& authority, const ArtifactEffect& effect) {
  // CancelDownload stops just the retry timer. A running download is not interrupted; it finds
  // through isCurrent that its target is no longer wanted and drops its result.
  std::visit(Overloaded{
                 [&](const DownloadTarget& d) {
                   runtime::Future<void> running = download(authority, d.target);
                   // Keyed by a number and not by authority, since a download for an old target
                   // may still be running when the next one for the same authority starts.
                   uint64_t key = nextDownload_++;
                   // Inserted before the completion handler is attached, so a download that has
                   // already finished still finds its entry to erase.
                   downloads_.emplace(key, running);
                   std::weak_ptr<StoreOwner> weak = weak_from_this();
                   running.onComplete([weak, key](const runtime::Future<void>& done) {
                     if (auto self = weak.lock()) self->downloads_.erase(key);
                     if (auto error = done.errorOrNull()) {
                       if (auto* loop = runtime::Loop::currentOrNull()) loop->reportError(error, "official_times download");
                     }
                   });
                 },
                 [&](const CancelDownload&) { cancelRetry(authority); },
                 [&](const PersistPin& p) {
                   // Storing a pin needs no change to downloaded_, which place has filled before
                   // the event. Clearing one drops the decoded tables together with the key, so
                   // the next opening does not look for them.
                   if (p.pin) {
                     unawaitedWrite(prefs_->setString(pinPrefsKey(authority), p.pin->toJson().dump()));
                   } else {
                     downloaded_.erase(authority);
                     unawaitedWrite(prefs_->remove(pinPrefsKey(authority)));
                   }
                 },
                 [&](const CollectGarbage&) {
                   // A queued collection does not keep the owner alive. If the owner is gone or
                   // disposed when its turn comes, the entry finishes without touching the
                   // directory.
                   std::weak_ptr<StoreOwner> weak = weak_from_this();
                   // The queue logs a failed collection; nobody else waits for it.
                   static_cast<void>(enqueue([weak]() -> runtime::Future<void> {
                     auto self = weak.lock();
                     if (!self || self->isDisposed()) return runtime::Future<void>::done();
                     return self->collectGarbage();
                   }));
                 },
                 [&](const ScheduleRetry& s) { scheduleRetry(authority, s.retryAt); },
             },
             effect);
}

void StoreOwner::publish() {
  if (!dirty_ || isDisposed()) return;
  // Cleared before the listeners run, so a change made by a listener marks the registry dirty
  // again instead of being lost.
  dirty_ = false;
  const Manifest* m = gate_.current() ? &*gate_.current() : nullptr;
  // Builds a new object and leaves the old one unchanged, so a reader that holds the previous
  // registry keeps a consistent view.
  registry_ = std::make_shared<const AuthorityRegistry>(registryFor(m, states_, downloaded_, knowsMethod));
  notifyListeners();
}

void StoreOwner::cancelRetry(const std::string& authority) {
  auto it = retryTimers_.find(authority);
  if (it == retryTimers_.end()) return;
  it->second.cancel();
  retryTimers_.erase(it);
}

void StoreOwner::scheduleRetry(const std::string& authority, core::DateTime retryAt) {
  // Leaves at most one timer per authority; the earlier one is cancelled before its entry is
  // replaced.
  cancelRetry(authority);
  // A time already past becomes a zero delay: with retryAt five seconds before now, the difference
  // of -5 s is raised to 0 and the timer is due at once.
  core::Duration delay = std::max(core::Duration(), retryAt - now());
  std::weak_ptr<StoreOwner> weak = weak_from_this();
  retryTimers_.insert_or_assign(authority, dependencies_.timer(delay, [weak, authority, retryAt] {
    auto self = weak.lock();
    if (!self || self->isDisposed()) return;
    // The fired timer removes its own entry before feeding the event. The event may schedule
    // another retry, and erasing afterwards would remove that new timer.
    self->retryTimers_.erase(authority);
    self->feed(authority, RetryDue{retryAt});
    self->publish();
  }));
}

// --- Downloads, placement, collection ---

bool StoreOwner::isCurrent(const std::string& authority, const ArtifactTarget& target) const {
  // True only while the authority is Fetching exactly this target. A changed target, a finished
  // fetch or an erased state all make the asking download outdated.
  auto it = states_.find(authority);
  if (it == states_.end()) return false;
  const auto* fetching = std::get_if<Fetching>(&it->second);
  return fetching && fetching->target == target;
}

void StoreOwner::fail(const std::string& authority, const ArtifactTarget& target, FetchFailure failure) {
  if (isDisposed() || !isCurrent(authority, target)) return;  // a failure of an old target is dropped
  // feed and publish go together here because a failure arrives on its own, outside the batch of
  // applyTargets.
  feed(authority, FetchFailed{target, failure, now()});
  publish();
}

runtime::Future<void> StoreOwner::download(std::string authority, ArtifactTarget target) {
  // Keeps the owner alive across the waits below. authority and target are taken by value for the
  // same reason, as the event that supplied them is gone by then.
  auto self = shared_from_this();
  // Without a service nothing is fetched: the state stays Fetching and keeps offering what it
  // holds.
  if (!client_) co_return;
  // Parts are fetched and checked one after another and nothing is written until the last has
  // passed. A failure in the third of three parts leaves no file of the first two behind.
  std::vector<VerifiedBytes> parts;
  for (const ManifestPart& part : target.parts) {
    std::shared_ptr<const std::string> body;
    try {
      body = co_await client_->fetchPart(part);
    } catch (const PartDownloadException&) {
      fail(authority, target, FetchFailure::network);
      co_return;
    }
    // Repeated after each wait, since the target may have changed meanwhile. An outdated download
    // stops without an event, so it cannot disturb the state of its successor.
    if (isDisposed() || !isCurrent(authority, target)) co_return;
    std::string digest = VerifiedBytes::sha256Hex(*body);
    // The client limits the body to part.bytes but accepts a shorter one, so the exact size is
    // checked here. A wrong size and a wrong digest are reported alike, before the bytes reach the
    // validator.
    if (int64_t(body->size()) != part.bytes || digest != part.sha256) {
      fail(authority, target, FetchFailure::hashMismatch);
      co_return;
    }
    std::optional<FetchFailure> failure;
    try {
      failure = co_await dependencies_.validator(body, authority, target.revision);
    } catch (...) {
      // The validator can be supplied from outside, so anything it throws is turned into a failure
      // event; otherwise the state would stay Fetching with nothing left to move it on.
      debug("official_times " + authority + " validator threw, treated as undecodable: " +
            textOf(std::current_exception()));
      fail(authority, target, FetchFailure::undecodable);
      co_return;
    }
    if (failure) {
      fail(authority, target, *failure);
      co_return;
    }
    if (isDisposed() || !isCurrent(authority, target)) co_return;
    parts.push_back(VerifiedBytes{std::move(body), std::move(digest)});
  }
  if (isDisposed() || !isCurrent(authority, target)) co_return;

  // Held by this process until placed (no other process's opening deletes them meanwhile), and on
  // the disk before they are placed: a power cut after the placement keeps the timetable.
  // Written and synced on a worker: megabytes and their sync would hold the loop.
  using Temporaries = std::vector<std::shared_ptr<platform::TemporaryFile>>;
  Temporaries temporaries;
  try {
    // parts is copied, not moved, because placement needs it later. The copy duplicates the
    // digests and shares the timetable bytes.
    temporaries = co_await runtime::runOnWorker([directory = directory_, parts] {
      Temporaries made;
      try {
        fs::create_directories(directory);
        for (const VerifiedBytes& part : parts) {
          made.push_back(std::make_shared<platform::TemporaryFile>(
              directory / (part.sha256 + std::string(kArtifactSuffix)),
              (directory / (std::string(kTemporaryPrefix) + platform::uuidV4())).string()));
          made.back()->write(*part.bytes);
          (void)made.back()->sync();
        }
      } catch (...) {
        // When one file fails, those already made are removed here, because the worker's result
        // never reaches the loop and nobody else knows of them.
        for (const auto& file : made) file->remove();
        throw;
      }
      return made;
    });
  } catch (const std::exception& e) {
    debug("official_times " + authority + " temporary files not written: " + e.what());
    // A local write error is reported under the same failure as a lost connection, so both take
    // the same path through the transition.
    fail(authority, target, FetchFailure::network);
    co_return;
  }
  if (isDisposed() || !isCurrent(authority, target)) {
    // The target changed while the worker was writing, and the files have no further use; leaving
    // them would keep them until a later opening.
    for (const auto& file : temporaries) file->remove();
    co_return;
  }

  // Placement's decode is the loop's longest step: let other events run before it. Placement
  // checks the state again anyway.
  co_await runtime::delay(core::Duration());
  // Holding self makes sure the entry runs against a live owner, so the temporary files are either
  // placed or removed. The queue keeps the renames apart from a collection that has already worked
  // out which hashes to retain.
  co_await enqueue([self, authority, target, parts = std::move(parts), temporaries]() -> runtime::Future<void> {
    self->place(authority, target, parts, temporaries);
    return runtime::Future<void>::done();
  });
}

void StoreOwner::place(const std::string& authority, const ArtifactTarget& target,
                       const std::vector<VerifiedBytes>& parts,
                       const std::vector<std::shared_ptr<platform::TemporaryFile>>& temporaries) {
  auto it = states_.find(authority);
  // Time has passed in the queue, so the state is checked once more. place itself does not
  // suspend, and from here on it runs in one piece.
  const Fetching* fetching = it == states_.end() ? nullptr : std::get_if<Fetching>(&it->second);
  if (isDisposed() || !fetching || fetching->target != target) {
    for (const auto& file : temporaries) file->remove();
    return;
  }
  // A copy, because fetching points into states_ and any change to that entry would invalidate it.
  const Fetching before = *fetching;

  Timetables tables;
  try {
    for (size_t i = 0; i < parts.size(); ++i) {
      // The table is decoded from the bytes already verified in memory, not read back from the
      // renamed file. temporaries and parts run in parallel: entry i of one is the file of entry i
      // of the other.
      temporaries[i]->rename();
      tables.push_back(std::make_shared<const mirvex::PublishedTimetable>(mirvex::PublishedTimetable::decode(*parts[i].bytes)));
    }
    // The renames reach the disk with the directory, before the pin that names them is stored.
    platform::syncDirectory(directory_);
  } catch (const std::exception& e) {
    // Parts already moved stay under their final names until a collection finds them unnamed.
    for (const auto& file : temporaries) file->remove();
    debug("official_times " + authority + " placement failed: " + e.what());
    feed(authority, FetchFailed{target, FetchFailure::network, now()});
    publish();
    return;
  }

  if (stateOf(authority) != ArtifactState(before)) {
    debug("official_times " + authority + " target moved during placement, placed files left for gc");
    return;
  }
  std::vector<std::string> hashes;
  for (const VerifiedBytes& part : parts) hashes.push_back(part.sha256);
  ArtifactPin pin = ArtifactPin::of(authority, std::move(hashes), target.revision);
  // The tables go in before PartsPlaced is fed, so the registry built by the publish below finds
  // data for the pin that the new state names.
  downloaded_.insert_or_assign(authority, Downloaded{pin, std::make_shared<const PartsSource>(std::move(tables))});
  dirty_ = true;
  debug("official_times " + authority + " placed " + pin.toString());
  feed(authority, PartsPlaced{target, pin});
  publish();
}

runtime::Future<void> StoreOwner::collectGarbage() {
  auto self = shared_from_this();
  // The record is read inside the queue entry, so an owner's widget-data write is either finished
  // or not yet begun and cannot change the names between this read and the deletions.
  std::optional<std::string> record = co_await widgetData_.read();
  if (isDisposed()) co_return;
  std::set<std::string> retained = OfficialTimesStore::retainedHashes(states_, record);
  std::error_code ec;
  if (!fs::exists(directory_, ec)) co_return;
  // Paths are gathered first and deleted afterwards, as removing entries during a directory walk
  // leaves it unspecified whether the iterator still sees them.
  std::vector<fs::path> unnamed;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
    std::string file = entry.path().filename().string();
    if (file.starts_with(kTemporaryPrefix) || !file.ends_with(kArtifactSuffix)) continue;
    // The name without its suffix is the hash: a 68-character name less the 4 of the suffix gives
    // the 64 hex digits compared with retained.
    std::string hash = file.substr(0, file.size() - kArtifactSuffix.size());
    if (!retained.count(hash)) unnamed.push_back(entry.path());
  }
  for (const fs::path& file : unnamed) {
    debug("official_times gc deletes " + file.filename().string().substr(0, 8));
    deleteQuietly(file);
  }
}

std::set<std::string> OfficialTimesStore::retainedHashes(const std::map<std::string, ArtifactState, std::less<>>& states,
                                                         std::optional<std::string_view> storedRecord) {
  // The union of three sources. With a state pinning A, the record naming B and its previous list
  // naming C, the files A, B and C stay and an unnamed D is deleted. The set also absorbs a hash
  // shared by several authorities.
  std::set<std::string> retained;
  for (const auto& [id, state] : states) {
    if (std::optional<ArtifactPin> pin = pinOf(state)) retained.insert(pin->hashes.begin(), pin->hashes.end());
  }
  for (std::string& h : artifactsNamedBy(storedRecord)) retained.insert(std::move(h));
  for (std::string& h : previousArtifactsNamedBy(storedRecord)) retained.insert(std::move(h));
  return retained;
}

// --- Widget-data writes ---

runtime::Future<void> StoreOwner::writeWidgetData(OfficialTimesStore::WidgetRecordBuilder builder) {
  // Copied so that the queued closure does not refer to the owner. builder is called when the
  // entry's turn comes, not now, so its record can reflect a placement queued ahead of it.
  AppGroupWidgetData widgetData = widgetData_;
  return enqueue([widgetData, builder = std::move(builder)]() { return buildAndWrite(widgetData, builder, true); });
}

runtime::Future<void> OfficialTimesStore::writeWidgetData(StoreReader& reader, WidgetRecordBuilder builder) {
  // Only an owner has a queue to wait in and collects files. Any other reader writes directly and
  // passes false, so its record does not carry over the artifacts of the one it replaces.
  if (auto* owner = dynamic_cast<StoreOwner*>(&reader)) return owner->writeWidgetData(std::move(builder));
  return buildAndWrite(AppGroupWidgetData{}, std::move(builder), false);
}

}  // namespace tessarin
