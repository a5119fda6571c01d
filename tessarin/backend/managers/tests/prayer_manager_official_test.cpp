// The manager over official times: a store opened against the official-times service played by
// the loopback HTTPS server, with a published timetable (P1, a point locality at 3.0, 101.0,
// rows for January 2026 at UTC+8) placed in a real app-group container; and a reader whose row
// cannot be assembled.

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/app_group_items.h"
#include "platform/paths.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/backend/official_times_store/tests/store_test_support.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Json;
using mirvex::PrayerTimes;

// Made on the first call and shared by the tests in this process, because both ends need the same
// set: the loopback service presents these certificates, and the store's HTTP client is given
// their caPem to verify them.
const platform::testing::TestCertificates& certs() {
  static const platform::testing::TestCertificates c = platform::testing::TestCertificates::make();
  return c;
}

// Used twice, as the manager's policyJson and as the policy the store reconciles with, so both
// sides agree that sg-muis is on.
constexpr const char* kPolicy = R"({"authorities": {"sg-muis": {"enabled": true}}})";

// SetUp chooses the country, the policy and the timetable but opens no store. A test that wants
// one calls openStore() before settings(true), since `owner` is null until then.
class OfficialManagerTest : public testing::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    zone("Asia/Kuala_Lumpur");
    // This is 17:30 on 5 January in Kuala Lumpur. The 250 ms are there to be seen again: the
    // exported record must carry 1767605400.25, so a time cut to whole seconds would fail.
    loop.setWallClock(DateTime::utc(2026, 1, 5, 9, 30, 0, 250));
    policyJson = kPolicy;
    (void)prefs->setString("countryCode", "sg");
    // The codec turns the chosen source into key and text pairs. A pair without text is skipped,
    // which leaves its key absent from the fresh preferences.
    for (const PrefWrite& w : PrayerTimeSourceCodec::write(OfficialTimetable{"sg-muis", AutomaticLocality{}})) {
      if (w.text) (void)prefs->setString(w.key, *w.text);
    }
  }
  void TearDown() override {
    // The manager goes first because it may still hold the store as its reader. The store is then
    // disposed, the loop finishes what both left queued, and only then is the last reference here
    // dropped. `owner` is null in a test that never opened the store.
    manager.reset();
    if (owner) owner->dispose();
    loop.runUntilIdle();
    owner.reset();
    ManagerTest::TearDown();
  }

  // Publishes revision 3 of sg-muis and opens the store with its files placed.
  void openStore() {
    // The manifest has to describe exactly the bytes served: path and sha256 are taken from
    // `bytes`, and a changed timetable must go through partOf() again. The hash is kept because
    // the exported records name the artifact by it.
    std::string bytes = testing::timetable(3);
    ManifestPart part = testing::partOf(bytes);
    service.serve(part.path, bytes);
    service.serve("/v1/manifest.json", testing::manifestText(7, {testing::authorityOf({part}, 3)}));
    hash = part.sha256;
    OfficialTimesClient client(service.origin(),
                               std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs().caPem}),
                               core::Duration::seconds(6), core::Duration::seconds(2));
    // The loop runs to idle before get(), so the opening has finished by the time its result is
    // taken; the reconcile below follows the same pattern.
    auto opening = OfficialTimesStore::openOwner(client, "production", prefs, *platform::AppGroup::officialTimesDirectory());
    loop.runUntilIdle();
    owner = opening.get();
    // The inputs repeat what the manager will see: the same policy text, place, country and
    // timetable choice. get() is called for its error alone, so a failed placement ends the test
    // here and not at a later, less telling check.
    auto placed = owner->reconcile(ReconcileInputs{OfficialTimesPolicy::parse(kPolicy, false, false), testing::kInside,
                                                   std::string("sg"), OfficialTimetable{"sg-muis", AutomaticLocality{}}});
    loop.runUntilIdle();
    placed.get();
    // Being listed in the manifest is not enough, the timetable must also have been downloaded
    // before a day can come from a row. The ASSERT macros need this helper to return void.
    ASSERT_FALSE(owner->registry()->published.empty());
    ASSERT_TRUE(owner->registry()->published[0].downloaded);
  }

  // Method 9 is the one the gate accepts for sg-muis; with 5 it answers otherMethod. Without the
  // store, officialTimes keeps its default and the manager starts on the empty reader.
  PrayerTimeManagerSettings settings(bool withStore) {
    PrayerTimeManagerSettings s;
    s.latitude = testing::kInside.latitude;
    s.longitude = testing::kInside.longitude;
    s.cityName = "Kampung";
    s.paramInt = 9;
    if (withStore) s.officialTimes = owner;
    return s;
  }

  // Reads back what an export really wrote to the app group, not what the manager would build now.
  // A value that is not a string, such as none stored, gives nullopt.
  std::optional<std::string> storedRecord() {
    auto f = platform::AppGroupItemWriter::instance().getItem("widgetData");
    loop.runUntilIdle();
    Json v = f.get();
    return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
  }

  // Subscribes before `act` and drains the loop before counting, so events delivered later than
  // the call itself are included. The subscription ends on return.
  int streamEvents(PrayerTimeManager& m, std::function<void()> act) {
    int n = 0;
    auto sub = m.prayerTimeSourceFlagChanges().listen([&](const runtime::Future<void>&) { ++n; });
    act();
    loop.runUntilIdle();
    return n;
  }

  testing::Service service{certs()};
  std::shared_ptr<StoreOwner> owner;
  std::string hash;
};

TEST_F(OfficialManagerTest, OfficialDaysWhereTheGateGrantsThemCalculatedDaysElsewhere) {
  openStore();
  auto& m = make(settings(true));
  // The gate is decided for the settings as a whole, the row is looked up per date. So a granted
  // gate still gives one day from P1 and another by calculation.
  ASSERT_TRUE(std::holds_alternative<OfficialGranted>(*m.gate()));
  PrayerTimes official = m.prayerTimesOn({2026, 1, 5});
  EXPECT_EQ(official.origin(), PrayerTimes::Origin::fromRow);
  EXPECT_EQ(official.officialRow()->locality().id(), "P1");
  // February has no row: that day is calculated.
  EXPECT_EQ(m.prayerTimesOn({2026, 2, 5}).origin(), PrayerTimes::Origin::calculated);
  // Two reads with unchanged inputs give the same gate.
  EXPECT_EQ(m.gate().get(), m.gate().get());

  // A method other than the authority's turns the gate: calculated days, one stream event.
  int events = streamEvents(m, [&] { m.setParamInt(5); });
  EXPECT_TRUE(std::holds_alternative<CalculatedOnly>(*m.gate()));
  EXPECT_EQ(std::get<CalculatedOnly>(*m.gate()).because, CalculatedBecause::otherMethod);
  EXPECT_EQ(m.prayerTimesOn({2026, 1, 5}).origin(), PrayerTimes::Origin::calculated);
  EXPECT_EQ(events, 0);  // the setter exports itself; the stream is for gate changes the manager did not make

  // The policy switched off remotely: the revision announces it and the gate change is published.
  m.setParamInt(9);
  loop.runUntilIdle();
  ASSERT_TRUE(std::holds_alternative<OfficialGranted>(*m.gate()));
  // Taken after the loop has drained the export that setParamInt(9) started; otherwise that one
  // would be counted with the policy's.
  int before = exports;
  // Replacing policyJson alone tells the manager nothing. The raised revision makes it read the
  // text again, so the text must change first.
  events = streamEvents(m, [&] {
    policyJson = R"({"authorities": {}})";
    revision.setValue(revision.value() + 1);
  });
  EXPECT_EQ(events, 1);
  EXPECT_EQ(exports, before + 1);
  EXPECT_EQ(std::get<CalculatedOnly>(*m.gate()).because, CalculatedBecause::flagOff);
}

// The store opens after the manager took the empty reader: the holder hands it over, and the
// days turn official with one widget export.
TEST_F(OfficialManagerTest, AStoreAttachedLaterTurnsTheDaysOfficial) {
  openStore();
  auto& m = make(settings(false));
  // The policy enables sg-muis, but the empty reader's registry has no such authority, hence this
  // reason and not flagOff.
  EXPECT_EQ(std::get<CalculatedOnly>(*m.gate()).because, CalculatedBecause::unknownAuthority);
  EXPECT_EQ(m.prayerTimesOn({2026, 1, 5}).origin(), PrayerTimes::Origin::calculated);

  OfficialTimesStoreHolder holder;
  // Followed while still empty, so that attach() below is the change under test.
  m.followStoreHolder(holder);
  int before = exports;
  int events = streamEvents(m, [&] { holder.attach(owner); });
  EXPECT_EQ(events, 1);
  EXPECT_EQ(exports, before + 1);
  // Compares addresses: the manager must read through the attached store itself.
  EXPECT_EQ(&m.officialTimesReader(), owner.get());
  EXPECT_EQ(m.prayerTimesOn({2026, 1, 5}).origin(), PrayerTimes::Origin::fromRow);
  std::optional<std::string> record = storedRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(Json::parse(*record)["officialTimetable"]["artifacts"], Json::array({hash}));
}

TEST_F(OfficialManagerTest, TheExportedRecordIsTheWholeFormat) {
  openStore();
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Kuala_Lumpur"));
  (void)prefs->setBool("inAppAutomaticLocationPermission", true);
  (void)prefs->setInt("hijri_offset", -1);
  auto& m = make(settings(true));
  await(m.refreshWidget());
  // Compared as text, so key order and number form count too (20.0 for an angle, 0 for an
  // adjustment). The hash is spliced in because it follows from the served bytes. The locality is
  // null since the automatic one was chosen, and hijriOffset is the -1 stored above.
  std::string expected =
      R"({"schemaVersion":2,"updatedAtEpochSeconds":1767605400.25,"latitude":3.0,"longitude":101.0,)"
      R"("earlierAsr":true,"paramNum":9,"militaryTime":true,"highLatitudeRule":2,"autoAngleSet":true,)"
      R"("fajrAngle":20.0,"ishaAngle":18.0,"autoAdjustmentSet":true,"fajrAdjustment":0,"sunriseAdjustment":0,)"
      R"("dhuhrAdjustment":0,"asrAdjustment":0,"maghribAdjustment":0,"ishaAdjustment":0,)"
      R"("timezone":"Asia/Kuala_Lumpur","automaticLocationOn":true,"prayerPageTheme":0,)"
      R"("featureToggles":"{\"mirvex_iterative_hour_angle\":false}","cityName":"Kampung","trackerData":"{}",)"
      R"("hijriOffset":-1,"prayerStreak":0,)"
      R"("officialTimetable":{"provider":"sg-muis","revision":3,"artifacts":[")" +
      hash +
      R"("],"paramNum":9,"locality":null,"adjustments":{"fajr":0,"sunrise":0,"dhuhr":0,"asr":0,"maghrib":0,"isha":0}}})";
  EXPECT_EQ(storedRecord(), expected);
  EXPECT_EQ(synced, std::make_pair(3.0, 101.0));

  // Calculated times for method 4 with the language chosen: no block, the replaced record's
  // artifacts named, and the Dubai differences.
  language = "ar";
  // The language is set first because changing that field exports nothing; the export started by
  // this setter picks it up.
  m.setParamInt(4);
  loop.runUntilIdle();
  Json record = Json::parse(*storedRecord());
  EXPECT_FALSE(record.contains("officialTimetable"));
  EXPECT_EQ(record["previousOfficialArtifacts"], Json::array({hash}));
  EXPECT_EQ(record["appLanguageCode"], "ar");
  EXPECT_EQ(record["asrAdjustment"], -2);
  for (const char* k : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "maghribAdjustment", "ishaAdjustment"}) {
    EXPECT_EQ(record[k], 0) << k;
  }
}

// The widget gets the difference from the method's uncorrected preset, not the absolute
// adjustment. Method 22 stores 0 for Dhuhr but uses 3, so 3 is sent; method 5 at 7 against its
// preset 5 sends 2.
TEST_F(OfficialManagerTest, WidgetAdjustmentsAndIshaAngleByMethod) {
  auto& m = make(settings(false));
  struct Row {
    int64_t method;
    std::vector<int> adjustments;
    double ishaAngle;
  };
  // Methods 3 and 8 hold no Isha angle in the manager, yet their record must still carry a number,
  // 17.0.
  for (const Row& r : std::vector<Row>{{22, {1, -1, 3, 1, 2, 1}, 18.0}, {24, {0, 0, 5, 5, 5, 0}, 18.0}, {3, {0, 0, 0, 0, 0, 0}, 17.0},
                                       {8, {0, 0, 0, 0, 0, 0}, 17.0}}) {
    m.setParamInt(r.method);
    Json j = await(m.buildWidgetRecord());
    std::vector<int> got;
    for (const char* k : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment", "maghribAdjustment",
                          "ishaAdjustment"}) {
      got.push_back(j[k].get<int>());
    }
    EXPECT_EQ(got, r.adjustments) << r.method;
    EXPECT_EQ(j["ishaAngle"].get<double>(), r.ishaAngle) << r.method;
    EXPECT_EQ(j["prayerStreak"], 0);
  }
  // Method 5 with Dhuhr moved from its preset 5 to 7 sends the user's difference.
  m.setParamInt(5);
  m.setAutoAdjustmentSet(false);
  m.setDhuhrAdjustment(7);
  EXPECT_EQ(await(m.buildWidgetRecord())["dhuhrAdjustment"], 2);
}

// A row the timetable has but that cannot become a day (here: no Asr column) leaves that day
// calculated, logged and reported once, instead of failing the whole day.
class NoAsrSource final : public mirvex::OfficialTimetableSource {
 public:
  mirvex::Locality place{"L1", "L1", {}, {3.0, 101.0}, std::nullopt, std::nullopt, {}};
  mirvex::OfficialLookup lookup(const mirvex::Coordinates&, const mirvex::DateComponents& date,
                                std::optional<std::string_view>) const override {
    // Columns and cells pair up by position, 340 with Fajr and 790 with Dhuhr, so both arrays must
    // change together. Being static they outlive the call, whether or not the row copies them. The
    // date is not checked: every date has this row.
    static constexpr mirvex::PublishedColumn columns[] = {mirvex::PublishedColumn::fajr, mirvex::PublishedColumn::sunrise,
                                                          mirvex::PublishedColumn::dhuhr, mirvex::PublishedColumn::maghrib,
                                                          mirvex::PublishedColumn::isha};
    static constexpr int cells[] = {340, 420, 790, 1150, 1230};
    return mirvex::OfficialRow(place, date, 1, columns, cells, 480);
  }
  // Answers for any coordinates, so the place can never be what closes the gate.
  std::optional<mirvex::Locality> localityAt(const mirvex::Coordinates&, const mirvex::DateComponents&) const override {
    return place;
  }
  std::vector<mirvex::Locality> localities() const override { return {place}; }
  std::optional<mirvex::Locality> locality(std::string_view id) const override {
    return id == "L1" ? std::optional(place) : std::nullopt;
  }
};

// Serves a registry built by the test, with no server or files behind it. Nothing here fires
// changes_, so the manager hears of no change from this reader.
class FixedReader final : public StoreReader {
 public:
  explicit FixedReader(std::shared_ptr<const AuthorityRegistry> r) : registry_(std::move(r)) {}
  std::shared_ptr<const AuthorityRegistry> registry() const override { return registry_; }
  runtime::ChangeNotifier& changes() override { return changes_; }

 private:
  std::shared_ptr<const AuthorityRegistry> registry_;
  runtime::ChangeNotifier changes_;
};

TEST_F(OfficialManagerTest, ARowThatCannotBeAssembledGivesTheCalculatedDayAndOneReport) {
  auto registry = std::make_shared<AuthorityRegistry>();
  ManifestAuthority a = testing::authorityOf({}, 3);
  // The pin only needs the length of a SHA-256 in hex; no file stands behind these 64 letters, as
  // the source is handed over directly.
  registry->published.push_back(PublishedAuthority{a, Downloaded{ArtifactPin::of("sg-muis", {std::string(64, 'a')}, 3),
                                                                 std::make_shared<NoAsrSource>()}});
  PrayerTimeManagerSettings s = settings(false);
  s.officialTimes = std::make_shared<FixedReader>(registry);
  auto& m = make(s);
  // The gate is still granted, since the missing Asr shows only when the row is made into a day.
  ASSERT_TRUE(std::holds_alternative<OfficialGranted>(*m.gate()));
  PrayerTimes day = m.prayerTimesOn({2026, 1, 5});
  EXPECT_EQ(day.origin(), PrayerTimes::Origin::calculated);
  // A second lookup of the same date must agree with the first and, as the count below shows, add
  // no second report.
  EXPECT_EQ(day.fajr(), m.prayerTimesOn({2026, 1, 5}).fajr());
  loop.runUntilIdle();
  auto sent = reports("mirvex_calculation_error");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].event.message, "the row of L1 has no asr");
  const Json& context = *sent[0].scope.contexts.at("prayer_times_calculation");
  // Month and day are not padded with zeros, here and in the log line.
  EXPECT_EQ(context["date"], "2026-1-5");
  EXPECT_EQ(context["method"], "CalculationMethod.singapore");
  EXPECT_EQ(context["madhab"], "Madhab.shafi");
  EXPECT_TRUE(context["utc_offset_minutes"].is_null());
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Official row of L1 on 2026-1-5 could not be assembled"));
}

}  // namespace
}  // namespace tessarin
