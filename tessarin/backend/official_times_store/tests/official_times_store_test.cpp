// The store against the service played by a real HTTPS server on loopback, with its files in a
// real app-group container and the virtual clock of the test loop. The client's bounds are cut
// to six seconds for the head and two for a gap in the body (the held and stalled answers wait
// for them in real time).

#include "tessarin/backend/official_times_store/official_times_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "core/json.h"
#include "platform/app_group_items.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "tessarin/backend/official_times/widget_block.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/backend/official_times_store/tests/store_test_support.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using core::Duration;
using core::Json;
using platform::testing::TestCertificates;
using platform::testing::TestResponse;
using testing::authorityOf;
using testing::kInside;
using testing::kOutside;
using testing::manifestText;
using testing::partOf;
using testing::timetable;

// Made at first use and then shared by every World in the process, so the certificates are not
// generated again for each test.
const TestCertificates& certs() {
  static const TestCertificates c = TestCertificates::make();
  return c;
}

const char* kManifestPath = "/v1/manifest.json";

// One app run's world: the loop (first, so it outlives the rest), a data directory with the
// app group, the service and the preference store. Several owners may be opened in turn over
// the same preferences and files, as successive runs would.
struct World {
  runtime::TestLoop loop;
  testing::DataDir home;
  testing::LogCatcher logs;
  testing::Service service{certs()};
  std::shared_ptr<platform::SharedPreferences> prefs = platform::SharedPreferences::inMemory();
  // Resolved after home has been built, because the app-group path depends on the data directory
  // set up there. Moving this member above it would give another path or none.
  fs::path dir = *platform::AppGroup::officialTimesDirectory();
  std::shared_ptr<StoreOwner> owner;
  int notified = 0;
  std::string policy = R"({"authorities": {"sg-muis": {"enabled": true}, "my-test": {"enabled": true}}})";

  // Disposing first makes work still in flight end without touching the state; the loop is then
  // drained while the service, preferences and directory still exist.
  ~World() {
    if (owner) owner->dispose();
    loop.runUntilIdle();
  }

  OfficialTimesClient client() const {
    return OfficialTimesClient(
        service.origin(), std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs().caPem}),
        Duration::seconds(6), Duration::seconds(2));
  }

  runtime::Future<std::shared_ptr<StoreOwner>> opening(bool withClient = true,
                                                       OfficialTimesStore::Dependencies deps = {}) {
    return OfficialTimesStore::openOwner(withClient ? std::optional(client()) : std::nullopt, "production", prefs, dir,
                                         std::move(deps));
  }
  // Stands for a restart of the app: the former owner is disposed and a new one reads the same
  // preferences and files. The new owner has not synced in its session, so its next reconcile asks
  // for the manifest however recent the stored one is, provided it has a client and a published
  // authority is enabled.
  StoreOwner& open(bool withClient = true, OfficialTimesStore::Dependencies deps = {}) {
    if (owner) owner->dispose();
    auto f = opening(withClient, std::move(deps));
    loop.runUntilIdle();
    owner = f.get();
    // Added after the opening, so the count covers changes made from here on. It is not reset by a
    // later open().
    owner->addListener([this] { ++notified; });
    return *owner;
  }

  ReconcileInputs inputs(mirvex::Coordinates at = kInside) const {
    return ReconcileInputs{OfficialTimesPolicy::parse(policy, false, false), at, std::string(" SG "), CalculatedTimes{}};
  }
  // Draining the loop goes further than the reconcile's own future: downloads, validation,
  // placement and collection also finish, so tests may look at files right after it. Retries wait
  // for the virtual clock to be advanced.
  void reconcile(mirvex::Coordinates at = kInside) {
    auto f = owner->reconcile(inputs(at));
    loop.runUntilIdle();
    f.get();
  }

  // Serves revision `revision` of sg-muis as one part and a manifest of `sequence` naming it.
  ManifestAuthority publish(int64_t revision, int64_t sequence, std::vector<ManifestAuthority> others = {}) {
    // The part is served before the manifest that names it. The sg-muis entry is put in front of
    // the others, which lets tests take it as published.at(0).
    std::string bytes = timetable(revision);
    ManifestPart part = partOf(bytes);
    service.serve(part.path, bytes);
    ManifestAuthority a = authorityOf({part}, revision);
    others.insert(others.begin(), a);
    service.serve(kManifestPath, manifestText(sequence, others));
    return a;
  }
  static std::string hashOf(const ManifestAuthority& a) { return a.parts.at(0).sha256; }
  static ArtifactPin pinOf(const ManifestAuthority& a) { return ArtifactPin::of(a.id, {hashOf(a)}, a.revision); }

  // Nothing means either that the authority is not published or that it is published without
  // downloaded data; tests that must tell these apart look at the state.
  std::optional<ArtifactPin> offered(const std::string& id = "sg-muis") const {
    auto registry = owner->registry();
    for (const PublishedAuthority& p : registry->published) {
      if (p.authority.id == id) return p.downloaded ? std::optional(p.downloaded->pin) : std::nullopt;
    }
    return std::nullopt;
  }

  std::set<std::string> files() const {
    std::set<std::string> out;
    std::error_code ec;
    // The directory need not exist before the first placement, and iterating over a missing one
    // would throw.
    if (!fs::exists(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  bool holds(const ManifestAuthority& a) const { return files().count(hashOf(a) + ".ott") > 0; }

  // A widget write whose block names the pin the registry offers (or no block).
  void writeWidget(bool withBlock = true) {
    std::optional<IOSWidgetOfficialTimetable> block;
    if (withBlock) {
      auto registry = owner->registry();
      const PublishedAuthority& p = registry->published.at(0);
      AuthorityEntry authority(p);
      block = PublishedTimetableBlock{authority.id(), p.downloaded->pin.revision, p.downloaded->pin.hashes,
                                      authority.methodParamInt(), std::nullopt, {}};
    }
    // The block is captured by value because the builder runs when its turn in the queue comes,
    // which may be after this function's own variables would have changed.
    auto f = owner->writeWidgetData([block] {
      Json record{{"schemaVersion", 2}};
      if (block) record[std::string(kOfficialTimetableKey)] = toJson(*block);
      return runtime::Future<Json>::value(record);
    });
    loop.runUntilIdle();
    f.get();
  }
  Json storedRecord() {
    auto f = platform::AppGroupItemWriter::instance().getItem("widgetData");
    loop.runUntilIdle();
    Json v = f.get();
    // An absent record gives a null Json, so lookups on the result show no keys.
    return v.is_string() ? Json::parse(v.get<std::string>()) : Json();
  }
};

// --- First sync, restart, opening ---

TEST(OfficialTimesStore, FirstSyncPlacesTheFilesAndTheWidgetRecordNamesThem) {
  World w;
  // The two numbers are independent: revision 3 belongs to the authority's timetable and sequence
  // 7 to the manifest. The store compares sequences to reject an old manifest and revisions to
  // check a downloaded file.
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  EXPECT_EQ(w.service.requests(), 0u);  // nothing is fetched before the first reconcile
  w.reconcile();

  ArtifactPin pin = World::pinOf(r3);
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{pin}));
  EXPECT_EQ(w.files(), std::set<std::string>{World::hashOf(r3) + ".ott"});
  // The pin, the manifest, the fetch time and the environment are all in the preferences, which is
  // what the next opening reads back. The time is that of the virtual clock, so it can be compared
  // exactly.
  EXPECT_EQ(w.prefs->getString(pinPrefsKey("sg-muis")), pin.toJson().dump());
  EXPECT_EQ(w.prefs->getString("official_times.manifest"), w.owner->manifest()->encode());
  EXPECT_EQ(w.prefs->getInt("official_times.manifest.fetchedAt"), w.loop.now().millisecondsSinceEpoch());
  EXPECT_EQ(w.prefs->getString("official_times.manifest.environment"), "production");
  EXPECT_EQ(w.offered(), pin);
  EXPECT_GE(w.notified, 1);
  auto registry = w.owner->registry();
  // A pin alone would not show that the data is usable; the lookup proves that the registry holds
  // decoded rows for that place and day.
  auto row = registry->published.at(0).downloaded->parts->lookup(kInside, {2026, 1, 5}, std::nullopt);
  EXPECT_TRUE(std::holds_alternative<mirvex::OfficialRow>(row));
  EXPECT_EQ(w.logs.count("official_times sg-muis Empty -> Fetching on TargetChanged"), 1);
  EXPECT_EQ(w.logs.count("official_times sg-muis placed " + pin.toString()), 1);

  w.writeWidget();
  Json record = w.storedRecord();
  EXPECT_EQ(record["officialTimetable"]["artifacts"], Json::array({World::hashOf(r3)}));
  // Nothing was stored before the first write, so there is no previous list. The second write
  // finds a record naming revision 3 and carries that hash over, although its own block names the
  // same one.
  EXPECT_FALSE(record.contains("previousOfficialArtifacts"));
  w.writeWidget();
  EXPECT_EQ(w.storedRecord()["previousOfficialArtifacts"], Json::array({World::hashOf(r3)}));
}

TEST(OfficialTimesStore, RestartReverifiesPinsFromDiskAndDropsWhatNoLongerHashes) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  w.reconcile();
  ArtifactPin pin = World::pinOf(r3);
  size_t asked = w.service.requests();

  w.open();  // the next run, with the files as they were left
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{pin}));
  EXPECT_EQ(w.offered(), pin);
  // The pin was verified from disk alone; the request count has not moved since the first run.
  EXPECT_EQ(w.service.requests(), asked);
  EXPECT_EQ(w.logs.count("official_times pin sg-muis re-hashed at open in "), 1);

  // A crash left the file short: found at opening, fetched again at the next reconcile.
  fs::path file = w.dir / (World::hashOf(r3) + ".ott");
  // At 100 bytes the file no longer matches its hash. The opening must then remove the pin key as
  // well as the state, or the preferences would go on naming a timetable that is not there.
  fs::resize_file(file, 100);
  w.open();
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Empty{}));
  EXPECT_FALSE(w.offered());
  EXPECT_FALSE(w.prefs->containsKey(pinPrefsKey("sg-muis")));
  EXPECT_EQ(w.logs.count("official_times pin sg-muis did not re-hash at open, now Empty"), 1);
  w.reconcile();
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{pin}));
  // The file name comes from the hash, so the new download has to replace the short file under the
  // same name.
  EXPECT_EQ(fs::file_size(file), r3.parts[0].bytes);
  EXPECT_EQ(w.prefs->getString(pinPrefsKey("sg-muis")), pin.toJson().dump());
}

TEST(OfficialTimesStore, StoredPinsAreReadOnlyWhenEveryPartIsWhole) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  w.reconcile();
  const std::string good = w.prefs->getString(pinPrefsKey("sg-muis")).value();
  const std::string hash = World::hashOf(r3);
  std::string bytes = timetable(3);
  // A file outside the store that a stored path could reach.
  { std::ofstream(w.dir.parent_path() / "outside.ott", std::ios::binary) << bytes; }

  std::string flipped = bytes;
  // One flipped bit leaves the length as it was, so only hashing can find the change.
  flipped[flipped.size() - 2] ^= 1;
  // Each case spoils one thing: the file's bytes, the pin's revision against the header's, the
  // hash's form, the list, the JSON, or the file's presence. The "../outside" case matters because
  // a hash becomes a file name: pasted in unchecked, it would reach the valid timetable just
  // written above the directory.
  struct Case {
    std::string name;
    std::string pin;
    std::optional<std::string> fileBytes;  // replaces the part's file
  } cases[] = {
      {"changed bytes", good, flipped},
      {"other revision", Json{{"authority", "sg-muis"}, {"revision", 4}, {"hashes", {hash}}}.dump(), std::nullopt},
      {"a path, not a hash", Json{{"authority", "sg-muis"}, {"revision", 3}, {"hashes", {"../outside"}}}.dump(),
       std::nullopt},
      {"no hashes", Json{{"authority", "sg-muis"}, {"revision", 3}, {"hashes", Json::array()}}.dump(), std::nullopt},
      {"not JSON", "{", std::nullopt},
      {"missing file", Json{{"authority", "sg-muis"}, {"revision", 3}, {"hashes", {std::string(64, 'e')}}}.dump(),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The part's file is written whole again unless the case replaces it, so an earlier case can't
    // be the reason a later one fails.
    std::ofstream(w.dir / (hash + ".ott"), std::ios::binary | std::ios::trunc) << c.fileBytes.value_or(bytes);
    static_cast<void>(w.prefs->setString(pinPrefsKey("sg-muis"), c.pin));
    w.open();
    EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Empty{}));
    EXPECT_FALSE(w.prefs->containsKey(pinPrefsKey("sg-muis")));
  }
  // A key whose id is no published identifier is neither read nor deleted.
  static_cast<void>(w.prefs->setString("official_times.pin.Not_An_Id", good));
  // The key is left alone because its id is not in the form of an authority identifier, so the
  // opening does not treat it as a pin of its own.
  w.open();
  EXPECT_EQ(w.prefs->getString("official_times.pin.Not_An_Id"), good);
}

TEST(OfficialTimesStore, OpeningDeletesLeftoverTemporaryFilesAndFailsWhenOneCannotBe) {
  World w;
  // The store has not been opened yet, so the directory must be made here to hold the leftover.
  fs::create_directories(w.dir);
  std::ofstream(w.dir / ".tmp-5f0e4a52-0000-4000-8000-000000000000") << "half a download";
  w.open();
  EXPECT_TRUE(w.files().empty());

  // A leftover that cannot be deleted (a directory with something in it; root may delete
  // any file).
  fs::create_directories(w.dir / ".tmp-stuck");
  std::ofstream(w.dir / ".tmp-stuck" / "inside") << "x";
  // Uses opening() and not open(), since open() would throw from get() before the error could be
  // examined.
  auto f = w.opening();
  w.loop.runUntilIdle();
  try {
    f.get();
    ADD_FAILURE() << "the opening should fail";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("cannot delete the leftover temporary file .tmp-stuck"), std::string::npos)
        << e.what();
  }
  // The app then works with the empty reader.
  OfficialTimesStoreHolder holder;
  EXPECT_TRUE(holder.reader().registry()->published.empty());
}

// Two processes on one home, each with its preferences: the second opens the store while the
// first holds a downloaded part under its temporary name (its placement waits behind a widget
// write), and leaves that file to it; both then hold the whole timetable, and so does each one's
// next run, which re-hashes what was placed.
TEST(OfficialTimesStore, TwoProcessesDownloadingOnOneHomeBothEndWithAWholeTimetable) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  // The record is completed by hand further down. Until then the widget write occupies the serial
  // queue, and the placement queued after it can't start.
  runtime::Completer<Json> widgetRecord;
  auto widget = w.owner->writeWidgetData([&widgetRecord] { return widgetRecord.future(); });
  w.reconcile();
  auto temporaries = [&w] {
    size_t n = 0;
    for (const std::string& f : w.files()) n += f.starts_with(".tmp-");
    return n;
  };
  // The download is finished and verified, but its bytes still have the temporary name and the
  // state is still Fetching, as placement is what makes it Current.
  ASSERT_EQ(temporaries(), 1u);
  ASSERT_TRUE(std::holds_alternative<Fetching>(w.owner->stateOf("sg-muis")));

  // Separate preferences mean that the second process knows neither the first one's pin nor its
  // manifest. They share nothing but the directory.
  auto otherPrefs = platform::SharedPreferences::inMemory();
  auto opening = OfficialTimesStore::openOwner(w.client(), "production", otherPrefs, w.dir, {});
  w.loop.runUntilIdle();
  std::shared_ptr<StoreOwner> other = opening.get();
  // An opening deletes leftover temporary files, yet this one has a living holder. Deleting it
  // would make the first process's placement fail once the queue moves on.
  EXPECT_EQ(temporaries(), 1u);  // the first process's download is still its own

  // Finishing the builder lets the widget write end, and the waiting placement runs next.
  widgetRecord.complete(Json{{"schemaVersion", 2}});
  w.loop.runUntilIdle();
  widget.get();
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
  EXPECT_EQ(w.offered(), World::pinOf(r3));

  auto reconciling = other->reconcile(w.inputs());
  w.loop.runUntilIdle();
  reconciling.get();
  // The second process has to reach Current although a file of that hash is already in place from
  // the first.
  EXPECT_EQ(other->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
  EXPECT_EQ(temporaries(), 0u);
  other->dispose();

  // Opened without a client, so Current can come from nothing but re-hashing the file on disk
  // against each process's own pin.
  for (const auto& prefs : {w.prefs, otherPrefs}) {
    auto reopening = OfficialTimesStore::openOwner(std::nullopt, "production", prefs, w.dir, {});
    w.loop.runUntilIdle();
    auto next = reopening.get();
    EXPECT_EQ(next->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
    next->dispose();
  }
}

// --- Faults of the download ---

TEST(OfficialTimesStore, EachFaultKeepsTheGoodTimetableAndRetriesAfterOneMinute) {
  // A case has two halves: what the manifest promises and what the first request really gets.
  // Network and hash faults spoil only the first answer, so the retry succeeds; the validation and
  // header cases declare the hash of the bad bytes themselves, so the download verifies and fails
  // later, each time.
  struct Case {
    std::string name;
    FetchFailure failure;
    // The part the manifest declares, and what the first request gets; later ones get the part.
    std::function<std::string()> declared;
    std::function<TestResponse(const std::string& part)> first;
  };
  auto good = [] { return timetable(4); };
  const Case cases[] = {
      {"slow head", FetchFailure::network, good, [](const std::string& p) { return TestResponse{.body = p, .holdHead = true}; }},
      {"stalled mid-body", FetchFailure::network, good,
       [](const std::string& p) { return TestResponse{.body = p, .stallAfter = p.size() / 2}; }},
      {"redirect", FetchFailure::network, good,
       [](const std::string&) { return TestResponse{.status = 302, .headers = {{"Location", "/v1/elsewhere"}}}; }},
      {"longer than declared", FetchFailure::network, good,
       [](const std::string& p) { return TestResponse{.body = p + "\n", .contentType = "application/octet-stream"}; }},
      {"cut short by the connection", FetchFailure::network, good,
       [](const std::string& p) { return TestResponse{.body = p, .truncateAfter = 64}; }},
      {"server error", FetchFailure::network, good, [](const std::string&) { return TestResponse{.status = 500}; }},
      {"shorter than declared", FetchFailure::hashMismatch, good,
       [](const std::string& p) { return TestResponse{.body = p.substr(0, p.size() - 1)}; }},
      {"wrong hash", FetchFailure::hashMismatch, good,
       [](const std::string& p) {
         std::string other = p;
         other[other.size() - 2] ^= 1;
         return TestResponse{.body = other};
       }},
      {"fails validation", FetchFailure::undecodable, [] { return std::string("OTT 1\n{\"authority\": 1}\n"); },
       [](const std::string& p) { return TestResponse{.body = p}; }},
      {"other revision in the header", FetchFailure::headerMismatch, [] { return timetable(99); },
       [](const std::string& p) { return TestResponse{.body = p}; }},
      {"other authority in the header", FetchFailure::headerMismatch, [] { return timetable(4, "my-test"); },
       [](const std::string& p) { return TestResponse{.body = p}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh World for each case keeps one case's retries, files and backoff out of the next.
    World w;
    ManifestAuthority r3 = w.publish(3, 7);
    w.open();
    w.reconcile();
    ArtifactPin pin3 = World::pinOf(r3);

    std::string bytes = c.declared();
    ManifestPart part = partOf(bytes);
    ManifestAuthority r4 = authorityOf({part}, 4);
    w.service.serve(kManifestPath, manifestText(8, {r4}));
    w.service.serve(part.path, bytes);
    // The single answer is used up by the first request; the retry then gets the part served just
    // before.
    w.service.once(part.path, c.first(bytes));
    w.open();  // a new run syncs at once
    // The slow cases wait in real time while the virtual clock stands still, so the retry time can
    // be compared exactly with this moment.
    core::DateTime failedAt = w.loop.now();
    w.reconcile();

    ArtifactState s = w.owner->stateOf("sg-muis");
    ASSERT_TRUE(std::holds_alternative<Retrying>(s)) << typeName(s);
    const auto& retrying = std::get<Retrying>(s);
    EXPECT_EQ(retrying.failure, c.failure);
    EXPECT_EQ(retrying.attempt, 1);
    EXPECT_EQ(retrying.retryAt, failedAt + Duration::minutes(1));
    // The failed state still holds revision 3's pin. That is what keeps its data in the registry
    // and its file out of the reach of collection.
    EXPECT_EQ(retrying.held, Held(Holding{pin3}));
    EXPECT_EQ(w.offered(), pin3);  // the good timetable still serves
    EXPECT_TRUE(w.holds(r3));
    EXPECT_EQ(w.prefs->getString(pinPrefsKey("sg-muis")), pin3.toJson().dump());
    for (const std::string& f : w.files()) EXPECT_FALSE(f.starts_with(".tmp-")) << f;

    bool recovers = c.failure == FetchFailure::network || c.failure == FetchFailure::hashMismatch;
    // The retry is due at 60 seconds, so nothing may happen at 59; the next second fires the
    // timer.
    w.loop.advance(Duration::seconds(59));
    EXPECT_TRUE(std::holds_alternative<Retrying>(w.owner->stateOf("sg-muis")));
    w.loop.advance(Duration::seconds(1));
    if (recovers) {
      // The retry placed revision 4, and the collection after it removed revision 3, since no
      // widget record was ever written in this World.
      EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{ArtifactPin::of("sg-muis", {part.sha256}, 4)}));
      EXPECT_TRUE(w.holds(r4));
      EXPECT_FALSE(w.holds(r3));  // named by no pin and no record
    } else {
      ArtifactState later = w.owner->stateOf("sg-muis");
      const auto* again = std::get_if<Retrying>(&later);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again->attempt, 2);
      // The second failure happens one minute after the first and waits two more, so the third try
      // is due at minute 3.
      EXPECT_EQ(again->retryAt, failedAt + Duration::minutes(1) + Duration::minutes(2));
      EXPECT_EQ(w.offered(), pin3);
      EXPECT_FALSE(w.holds(r4));
    }
  }
}

TEST(OfficialTimesStore, RepeatedFailuresBackOffOneTwoFourMinutes) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  const std::string path = r3.parts[0].path;
  for (int i = 0; i < 3; ++i) w.service.once(path, TestResponse{.status = 500});
  w.open();
  core::DateTime t0 = w.loop.now();
  w.reconcile();
  w.loop.advance(Duration::minutes(1));
  w.loop.advance(Duration::minutes(2));
  ArtifactState s = w.owner->stateOf("sg-muis");
  ASSERT_TRUE(std::holds_alternative<Retrying>(s));
  EXPECT_EQ(std::get<Retrying>(s).attempt, 3);
  // The tries fail at minutes 0, 1 and 3, each wait being double the one before: 1, 2, then 4. The
  // fourth try is therefore due at minute 7.
  EXPECT_EQ(std::get<Retrying>(s).retryAt, t0 + Duration::minutes(3 + 4));
  EXPECT_EQ(w.service.hits(path), 3);
  // One millisecond early the hit count must still be 3; the next step reaches the exact time and
  // the fourth request gets the good part.
  w.loop.advance(Duration::minutes(4) - Duration::milliseconds(1));
  EXPECT_EQ(w.service.hits(path), 3);
  w.loop.advance(Duration::milliseconds(1));
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
}

TEST(OfficialTimesStore, AValidatorThatThrowsCountsAsUndecodable) {
  World w;
  w.publish(3, 7);
  OfficialTimesStore::Dependencies deps;
  // The future itself fails, which differs from a validator that returns a failure. The store has
  // to turn this error into a state as well, or the authority would stay in Fetching.
  deps.validator = [](std::shared_ptr<const std::string>, std::string, int64_t) {
    return runtime::Future<std::optional<FetchFailure>>::error(std::make_exception_ptr(std::runtime_error("no worker")));
  };
  w.open(true, deps);
  w.reconcile();
  ArtifactState s = w.owner->stateOf("sg-muis");
  ASSERT_TRUE(std::holds_alternative<Retrying>(s));
  EXPECT_EQ(std::get<Retrying>(s).failure, FetchFailure::undecodable);
  EXPECT_EQ(w.logs.count("official_times sg-muis validator threw, treated as undecodable: no worker"), 1);
}

TEST(OfficialTimesStore, ATargetThatMovesDuringADownloadGetsNoResult) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  std::string bytes = timetable(3);
  w.service.once(r3.parts[0].path, TestResponse{.body = bytes, .stallAfter = bytes.size() / 2});
  // The user leaves the part's box while its body has stalled.
  std::optional<runtime::Future<void>> moved;
  w.service.watch([&](const std::string& path) {
    // The watcher only posts; the reconcile itself runs on the loop, where the owner's state may
    // be touched.
    if (path == r3.parts[0].path) w.loop.post([&] { moved = w.owner->reconcile(w.inputs(kOutside)); });
  });
  w.open();
  w.reconcile();  // returns once the part's request has timed out
  ASSERT_TRUE(moved && moved->isDone());
  moved->get();
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Empty{}));
  // The new place no longer needs the part, so the target goes and the state falls to Empty at
  // once, without waiting for the stalled download.
  EXPECT_EQ(w.logs.count("official_times sg-muis Fetching -> Empty on TargetChanged"), 1);
  EXPECT_EQ(w.logs.count("official_times part download failed: bodyTimeout"), 1);
  // The client logs its time-out, but the download's target is no longer the current one, so no
  // failure event is fed to the state machine and no retry is planned.
  EXPECT_EQ(w.logs.count("FetchFailed"), 0) << w.logs.all();
  EXPECT_EQ(w.owner->downloadsInFlight(), 0u);
  EXPECT_TRUE(w.files().empty());
}

// --- Manifest sync ---

TEST(OfficialTimesStore, ManifestFailuresBackOffAndKeepTheManifestInForce) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  w.reconcile();
  const std::string stored = w.prefs->getString("official_times.manifest").value();
  const int64_t fetchedAt = w.prefs->getInt("official_times.manifest.fetchedAt").value();

  w.service.serve(kManifestPath, "down", 500);
  w.open();
  core::DateTime at = w.loop.now();
  const int64_t waits[] = {1, 2, 4};
  // Each round fails and then waits its backoff to the exact millisecond, and the next reconcile
  // does fetch, so a backoff counts as over at its end time. The fourth failure doubles the wait
  // again, to eight minutes.
  for (int64_t minutes : waits) {
    w.reconcile();
    at = w.loop.now();
    w.loop.advance(Duration::minutes(minutes));
  }
  w.reconcile();
  at = w.loop.now();
  EXPECT_EQ(w.owner->syncState(), ManifestSync(SyncBackoff{4, at + Duration::minutes(8)}));
  // One successful fetch in the first run and four failed ones in this run.
  EXPECT_EQ(w.service.hits(kManifestPath), 1 + 4);
  w.loop.advance(Duration::minutes(8) - Duration::milliseconds(1));
  w.reconcile();
  EXPECT_EQ(w.service.hits(kManifestPath), 5);
  // A failed fetch writes neither the manifest nor its fetch time; moving the time would make an
  // old manifest look fresh to the next run.
  EXPECT_EQ(w.prefs->getString("official_times.manifest"), stored);
  EXPECT_EQ(w.prefs->getInt("official_times.manifest.fetchedAt"), fetchedAt);
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
  EXPECT_EQ(w.logs.count("official_times manifest fetch failed: HTTP 500, now SyncBackoff(4, "), 1);
}

TEST(OfficialTimesStore, A404CountsAsASyncAndTheNextFetchWaitsSixHours) {
  World w;
  w.publish(3, 7);
  w.open();
  w.reconcile();
  const std::string stored = w.prefs->getString("official_times.manifest").value();
  w.service.serve(kManifestPath, "none", 404);
  w.open();
  w.reconcile();
  // A 404 moves the fetch time but leaves the stored manifest in force, unlike a server error,
  // which does neither and starts a backoff.
  EXPECT_EQ(w.owner->syncState(), ManifestSync(SyncedThisSession{}));
  EXPECT_EQ(w.prefs->getString("official_times.manifest"), stored);
  const int64_t fetchedAt = w.loop.now().millisecondsSinceEpoch();
  EXPECT_EQ(w.prefs->getInt("official_times.manifest.fetchedAt"), fetchedAt);
  EXPECT_EQ(w.logs.count("official_times manifest absent"), 1);
  // At exactly six hours the manifest is not yet stale, and one millisecond later it is. The
  // comparison is strict here, while a backoff ends on its exact time.
  w.loop.advance(Duration::hours(6));
  w.reconcile();
  EXPECT_EQ(w.service.hits(kManifestPath), 2);
  w.loop.advance(Duration::milliseconds(1));
  w.reconcile();
  EXPECT_EQ(w.service.hits(kManifestPath), 3);
}

TEST(OfficialTimesStore, ConcurrentReconcilesShareOneFetch) {
  World w;
  w.publish(3, 7);
  w.open();
  auto a = w.owner->reconcile(w.inputs());
  // This call finds the first one's fetch in flight and joins it. Its inputs replace the latest
  // ones before the answer arrives, so when the first call resumes it applies the outside place
  // too.
  auto b = w.owner->reconcile(w.inputs(kOutside));
  w.loop.runUntilIdle();
  a.get();
  b.get();
  EXPECT_EQ(w.service.hits(kManifestPath), 1);
  // Both applied the latest inputs: the place outside every part.
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Empty{}));
}

TEST(OfficialTimesStore, AChangedEnvironmentTakesTheNextManifestWhateverItsSequence) {
  World w;
  static_cast<void>(w.prefs->setString("official_times.manifest", manifestText(9, {})));
  static_cast<void>(w.prefs->setString("official_times.manifest.environment", "staging"));
  // The stored manifest is fresh by its time, so its age is no reason for the fetch that follows.
  static_cast<void>(w.prefs->setInt("official_times.manifest.fetchedAt", w.loop.now().millisecondsSinceEpoch()));
  ManifestAuthority r3 = w.publish(3, 5);
  w.open();
  w.reconcile();
  // Sequence 5 is lower than the stored 9 and would be stale within one environment. Sequences of
  // different environments are not comparable, so the change of environment lifts the rule once.
  EXPECT_EQ(w.owner->manifest()->sequence, 5);
  EXPECT_EQ(w.prefs->getString("official_times.manifest.environment"), "production");
  EXPECT_EQ(w.logs.count("official_times manifest sequence 5 accepted, environment changed from staging to production"),
            1);
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
  // In the same environment a lower sequence is stale and kept out.
  w.publish(4, 4);
  // The stored environment is production by now, so the ordinary rule holds again: 4 is lower than
  // 5 and the manifest in force stays.
  w.open();
  w.reconcile();
  EXPECT_EQ(w.owner->manifest()->sequence, 5);
  EXPECT_EQ(w.logs.count("official_times manifest sequence 4 stale"), 1);
}

TEST(OfficialTimesStore, WithNoPublishedAuthorityEnabledNothingIsFetchedAndPinsAreDropped) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  w.reconcile();
  size_t asked = w.service.requests();
  // The inputs read the policy at each reconcile, so the next one sees sg-muis disabled. It then
  // has no target: its pin key is deleted, and its file goes with the collection that follows.
  w.policy = R"({"authorities": {"sg-muis": {"enabled": false}}})";
  w.open();
  w.reconcile();
  EXPECT_EQ(w.service.requests(), asked);
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Empty{}));
  EXPECT_FALSE(w.prefs->containsKey(pinPrefsKey("sg-muis")));
  EXPECT_FALSE(w.holds(r3));  // collected: no pin, no record names it
  EXPECT_EQ(w.offered(), std::nullopt);
}

// --- Garbage collection ---

TEST(OfficialTimesStore, CollectionKeepsPinsTheRecordAndThePreviousRecordsFiles) {
  World w;
  // Publishes and syncs within the same run. The sequence rises with the revision so that no
  // manifest is stale, and the clock moves past six hours because a session that has synced asks
  // again only then.
  auto nextRevision = [&w](int64_t revision, std::vector<ManifestAuthority> others = {}) {
    ManifestAuthority a = w.publish(revision, 10 + revision, std::move(others));
    w.loop.advance(Duration::hours(6) + Duration::milliseconds(1));  // the stored manifest is stale
    w.reconcile();
    return a;
  };
  ManifestAuthority r1 = w.publish(1, 11);
  w.open();
  w.reconcile();
  fs::path junk = w.dir / "not-a-hash.ott";
  fs::path temporary = w.dir / ".tmp-0e8c4f5e-1111-4111-8111-111111111111";
  std::ofstream(junk) << "x";
  std::ofstream(temporary) << "y";
  w.writeWidget();  // names r1

  // Placing revision 2 runs a collection. The pin now names r2 and the record r1, so both stay,
  // while the file whose name is no hash goes.
  ManifestAuthority r2 = nextRevision(2);
  EXPECT_TRUE(w.holds(r1));  // the record names it
  EXPECT_TRUE(w.holds(r2));
  EXPECT_FALSE(fs::exists(junk));
  EXPECT_TRUE(fs::exists(temporary));  // only an opening deletes these
  w.writeWidget();  // names r2; r1 is the previous record's

  // Kept now are r3 by the pin, r2 by the record's block and r1 by its previous list. That extra
  // generation protects a reader still working from the record before the last.
  ManifestAuthority r3 = nextRevision(3);
  EXPECT_TRUE(w.holds(r1));
  EXPECT_TRUE(w.holds(r2));
  EXPECT_TRUE(w.holds(r3));
  w.writeWidget();  // names r3, previous r2: r1 is named nowhere now
  EXPECT_TRUE(w.holds(r1));  // until the next collection
  // The record names r3 and its previous list r2, with the pin on r4, so r1 is the one file named
  // nowhere and this placement's collection removes it.
  ManifestAuthority r4 = nextRevision(4);
  EXPECT_FALSE(w.holds(r1));
  EXPECT_TRUE(w.holds(r2));
  EXPECT_TRUE(w.holds(r3));
  EXPECT_TRUE(w.holds(r4));

  // Two writes without a block: the record and its previous name nothing. While revision 5
  // keeps failing, the held pin alone keeps revision 4; another authority's placement
  // collects.
  w.writeWidget(false);
  // One write is not enough: the first still carries r3 over as previous. The second finds a
  // stored record without a block, so it has nothing to carry.
  w.writeWidget(false);
  EXPECT_FALSE(w.storedRecord().contains("previousOfficialArtifacts"));
  std::string other = timetable(1, "my-test");
  ManifestPart otherPart = partOf(other, "my-test");
  w.service.serve(otherPart.path, other);
  ManifestAuthority mine = authorityOf({otherPart}, 1, "my-test");
  std::string r5bytes = timetable(5);
  ManifestPart r5part = partOf(r5bytes);
  // Served for good and not once, so sg-muis stays in Retrying and goes on holding revision 4.
  w.service.serve(r5part.path, "busy", 503);
  // The sequence must exceed 14, which revision 4's manifest had, or the store would reject this
  // one as stale.
  w.service.serve(kManifestPath, manifestText(20, {authorityOf({r5part}, 5), mine}));
  w.loop.advance(Duration::hours(6) + Duration::milliseconds(1));
  w.reconcile();
  ASSERT_TRUE(std::holds_alternative<Retrying>(w.owner->stateOf("sg-muis")));
  EXPECT_TRUE(std::holds_alternative<Current>(w.owner->stateOf("my-test")));
  // The collection comes from my-test's placement. Revision 4 is named only by the pin held in the
  // retry state, and 2 and 3 by nothing.
  EXPECT_TRUE(w.holds(r4));
  EXPECT_FALSE(w.holds(r3));
  EXPECT_FALSE(w.holds(r2));
  EXPECT_TRUE(fs::exists(temporary));
}

TEST(OfficialTimesStore, RetainedHashesAreEveryStatesPinAndWhatTheRecordNames) {
  auto pin = [](char c) { return ArtifactPin::of("sg-muis", {std::string(64, c)}, 1); };
  ArtifactTarget target = ArtifactTarget::of("sg-muis", {}, 2, {});
  // Covers the ways a state can carry a pin: as Current, or held while fetching or retrying. The
  // last entry holds nothing and must add nothing, not even its target's hashes, since those files
  // are not placed yet.
  std::map<std::string, ArtifactState, std::less<>> states{
      {"a-one", Current{pin('a')}},
      {"a-two", Fetching{target, Holding{pin('b')}, 0}},
      {"a-three", Retrying{target, Holding{pin('c')}, FetchFailure::network, 1, {}}},
      {"a-four", Fetching{target, NothingHeld{}, 0}},
  };
  Json record{{"officialTimetable", {{"provider", "sg-muis"}, {"artifacts", {std::string(64, 'd'), 7}}}},
              {"previousOfficialArtifacts", {std::string(64, 'e')}}};
  // The number 7 among the artifacts is passed over without spoiling the hash beside it.
  EXPECT_EQ(OfficialTimesStore::retainedHashes(states, record.dump()),
            (std::set<std::string>{std::string(64, 'a'), std::string(64, 'b'), std::string(64, 'c'),
                                   std::string(64, 'd'), std::string(64, 'e')}));
  Json jakim{{"officialTimetable", {{"provider", "jakim"}, {"artifacts", {std::string(64, 'f')}}}}};
  // The provider is not a published authority, so its artifacts name no file of the store. A
  // record that doesn't parse also retains nothing, and neither case throws.
  EXPECT_EQ(OfficialTimesStore::retainedHashes({}, jakim.dump()), std::set<std::string>{});
  EXPECT_EQ(OfficialTimesStore::retainedHashes({}, std::string("not json")), std::set<std::string>{});
}

// --- Widget-data writes ---

TEST(OfficialTimesStore, WritesWithoutTheOwnerAddNoPreviousArtifactsAndFailuresReachTheCaller) {
  World w;
  Json naming{{"schemaVersion", 2}, {"officialTimetable", {{"provider", "sg-muis"}, {"artifacts", {std::string(64, 'a')}}}}};
  EmptyReader empty;
  auto write = [&](StoreReader& reader, std::function<runtime::Future<Json>()> builder) {
    auto f = OfficialTimesStore::writeWidgetData(reader, std::move(builder));
    w.loop.runUntilIdle();
    return f;
  };
  write(empty, [&] { return runtime::Future<Json>::value(naming); }).get();
  write(empty, [&] { return runtime::Future<Json>::value(Json{{"schemaVersion", 2}}); }).get();
  // The second write replaced a record that names an artifact, yet nothing was carried over:
  // without an owner the built record is stored as it is.
  EXPECT_EQ(w.storedRecord(), (Json{{"schemaVersion", 2}}));

  // Opened without a client to show that the queue and the carrying over of hashes don't depend on
  // the service.
  w.open(false);
  write(*w.owner, [&] { return runtime::Future<Json>::value(naming); }).get();
  auto failed = write(*w.owner, [] {
    return runtime::Future<Json>::error(std::make_exception_ptr(std::runtime_error("builder broke")));
  });
  // The same failure goes two ways: to the caller through its future and once to the log from the
  // queue. It must not stop the queue, since every later placement and write waits behind this
  // entry.
  EXPECT_THROW(failed.get(), std::runtime_error);
  EXPECT_EQ(w.logs.count("official_times queue entry failed: builder broke"), 1);
  // The queue goes on, and the owner's write adds what the stored record named.
  write(*w.owner, [&] { return runtime::Future<Json>::value(Json{{"schemaVersion", 2}}); }).get();
  // The failed write stored nothing, so the last good record is still the one naming the artifact,
  // and its hash becomes the previous one.
  EXPECT_EQ(w.storedRecord()["previousOfficialArtifacts"], Json::array({std::string(64, 'a')}));
}

// --- Without a service, timers, foreground ---

TEST(OfficialTimesStore, WithoutAServiceAddressThePinnedTimetableServesAndNothingIsAsked) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.open();
  w.reconcile();
  // A newer manifest is already stored, so the target differs from the pin.
  std::string r4bytes = timetable(4);
  // Written straight into the preferences, as if an earlier run had received sequence 8 and ended
  // before downloading its part.
  static_cast<void>(w.prefs->setString("official_times.manifest",
                                       manifestText(8, {authorityOf({partOf(r4bytes)}, 4)})));
  size_t asked = w.service.requests();

  unsetenv(std::string(OfficialTimesClient::kBaseUrlSetting).c_str());
  auto f = openOfficialTimesOwner(Environment::production, w.prefs);
  w.loop.runUntilIdle();
  w.owner->dispose();
  w.owner = f.get();
  // Counted again at the end of the test: the missing address is logged at the opening and not
  // repeated by each reconcile.
  EXPECT_EQ(w.logs.count("official_times service address not set"), 1);
  EXPECT_FALSE(w.owner->canFetch());
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
  w.reconcile();
  // Seven hours is past the six-hour limit, so the manifest is stale and only the missing client
  // prevents a request.
  w.loop.advance(Duration::hours(7));
  w.reconcile();
  EXPECT_EQ(w.service.requests(), asked);
  // The state machine moves to Fetching for revision 4 as it would with a client, and waits there.
  // Revision 3 stays held, so the registry still offers it.
  EXPECT_TRUE(std::holds_alternative<Fetching>(w.owner->stateOf("sg-muis")));
  EXPECT_EQ(w.offered(), World::pinOf(r3));  // held while nothing can be fetched
  EXPECT_EQ(w.logs.count("official_times service address not set"), 1);
}

TEST(OfficialTimesStore, DisposeCancelsPendingRetries) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.service.serve(r3.parts[0].path, "busy", 503);
  w.open();
  w.reconcile();
  ASSERT_TRUE(std::holds_alternative<Retrying>(w.owner->stateOf("sg-muis")));
  int hits = w.service.hits(r3.parts[0].path);
  w.owner->dispose();
  // Far longer than the one-minute first retry, so a timer that survived the disposal would have
  // fired and raised the hit count.
  w.loop.advance(Duration::hours(1));
  EXPECT_EQ(w.service.hits(r3.parts[0].path), hits);
  EXPECT_EQ(w.logs.count("on RetryDue"), 0);
  // Let go here so that World's destructor finds no owner and does not dispose it a second time.
  w.owner.reset();
}

TEST(OfficialTimesStore, ForegroundFiresTheRetriesThatFellDueWhileAway) {
  World w;
  ManifestAuthority r3 = w.publish(3, 7);
  w.service.once(r3.parts[0].path, TestResponse{.status = 500});
  // Timers of a suspended app do not fire.
  std::vector<core::Duration> scheduled;
  OfficialTimesStore::Dependencies deps;
  // The callback is dropped and only the delay is kept, so a retry can't come from a timer in this
  // test. Whatever recovers the state has to come from onForeground comparing the retry time with
  // the clock.
  deps.timer = [&scheduled](core::Duration d, runtime::Task) {
    scheduled.push_back(d);
    return runtime::Timer();
  };
  w.open(true, deps);
  w.reconcile();
  EXPECT_EQ(scheduled, std::vector<core::Duration>{Duration::minutes(1)});
  w.loop.advance(Duration::seconds(30));
  auto early = w.owner->onForeground(w.inputs());
  w.loop.runUntilIdle();
  early.get();
  // Thirty seconds are less than the minute, so coming to the foreground early must not shorten
  // the backoff.
  EXPECT_TRUE(std::holds_alternative<Retrying>(w.owner->stateOf("sg-muis")));
  w.loop.advance(Duration::minutes(5));
  auto late = w.owner->onForeground(w.inputs());
  w.loop.runUntilIdle();
  late.get();
  // By now 5 minutes 30 seconds have passed since the failure. The retry is overdue, onForeground
  // fires it, and the second request gets the good part.
  EXPECT_EQ(w.owner->stateOf("sg-muis"), ArtifactState(Current{World::pinOf(r3)}));
}

// --- The holder ---

TEST(OfficialTimesStoreHolder, AnOwnerAttachedAfterTheBudgetIsAnnouncedOnce) {
  World w;
  StoreOwner& opened = w.open(false);
  std::shared_ptr<StoreOwner> owner = opened.shared_from_this();

  OfficialTimesStoreHolder holder;
  std::vector<std::shared_ptr<StoreOwner>> heard;
  holder.subscribe([&](const std::shared_ptr<StoreOwner>& o) { heard.push_back(o); });
  auto gone = holder.subscribe([&](const std::shared_ptr<StoreOwner>&) { ADD_FAILURE() << "unsubscribed"; });
  // Removed before the attach, so this listener must stay silent; its body fails the test if it is
  // called.
  holder.unsubscribe(gone);

  // The store takes a second to open; the start-up task gives up at 750 ms.
  runtime::Completer<std::shared_ptr<StoreOwner>> opening;
  runtime::Timer slowOpening = runtime::Timer::run(Duration::seconds(1), [&] { opening.complete(owner); });
  // The time limit covers only the start-up task's wait. When it runs out the task gets a null
  // owner, but the awaited opening goes on and can still attach.
  auto task = runtime::withTimeout(holder.attachWhenOpened(opening.future()), Duration::milliseconds(750),
                                   std::shared_ptr<StoreOwner>());
  w.loop.advance(Duration::milliseconds(750));
  ASSERT_TRUE(task.isDone());
  EXPECT_EQ(task.get(), nullptr);
  EXPECT_EQ(holder.owner(), nullptr);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(holder.reader().registry()->published.empty());

  // 750 + 250 ms reaches the full second, when the opening completes. The owner is attached
  // although the task has already given up.
  w.loop.advance(Duration::milliseconds(250));
  EXPECT_EQ(heard, std::vector<std::shared_ptr<StoreOwner>>{owner});
  EXPECT_EQ(holder.owner(), owner);
  // The pointer is cast because StoreOwner has several bases, and its StoreReader part may lie at
  // another address than the object itself.
  EXPECT_EQ(&holder.reader(), static_cast<StoreReader*>(owner.get()));

  // A later listener learns at once; nobody hears twice.
  int late = 0;
  EXPECT_EQ(holder.subscribe([&](const std::shared_ptr<StoreOwner>& o) { late += o == owner; }), 0u);
  EXPECT_EQ(late, 1);
  // Even the same owner is refused, and the refusal comes before any listener is called, so the
  // first listener's count stays at one.
  EXPECT_THROW(holder.attach(owner), core::StateError);
  EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace tessarin
