/*
 * Covers the path from the stored "widgetData" text to a HostData value or a typed load failure.
 * Loading sorts out a missing, blank or unparsable record first, then decodes field by field and
 * finally rejects a location of zero by zero. The lenient reading replaces bad fields one at a
 * time, while the strict one refuses the whole record. The fixture tests work through the shared
 * app store, so they write or remove keys before each load; the decoding tests need no store.
 */
#include "ios/Shared/host_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/json.h"
#include "ios/Shared/tests/test_support.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

using Kind = HostDataLoadFailure::Kind;

// The record as the app writes it: the keys in the app's order, compact, floats with a
// decimal point, the nested documents as JSON texts.
const char* const kAppRecord =
    R"({"schemaVersion":2,"updatedAtEpochSeconds":1772884800.125,"latitude":41.0082,"longitude":28.9784,)"
    R"("earlierAsr":false,"paramNum":23,"militaryTime":true,"highLatitudeRule":1,"autoAngleSet":false,)"
    R"("fajrAngle":18.5,"ishaAngle":16.0,"autoAdjustmentSet":false,"fajrAdjustment":1,"sunriseAdjustment":-2,)"
    R"("dhuhrAdjustment":3,"asrAdjustment":-4,"maghribAdjustment":5,"ishaAdjustment":-6,"timezone":"Europe/Istanbul",)"
    R"("automaticLocationOn":true,"prayerPageTheme":2,)"
    R"("featureToggles":"{\"isWidgetProviderFetchingLocation\":true,\"mirvex_iterative_hour_angle\":false}",)"
    R"("cityName":"İstanbul","trackerData":"{\"habit,2026,3,7,Fajr\":{\"status\":1,\"isMenstruated\":false}}",)"
    R"("hijriOffset":-1,"prayerStreak":12,"appLanguageCode":"tr",)"
    R"("officialTimetable":{"provider":"diyanet","revision":4,"artifacts":["0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"],)"
    R"("paramNum":23,"locality":null,"adjustments":{"fajr":0,"sunrise":0,"dhuhr":1,"asr":0,"maghrib":0,"isha":0}},)"
    R"("previousOfficialArtifacts":["fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210"]})";

using HostDataTest = test::SharedTest;

TEST_F(HostDataTest, ReadsTheRecordTheAppWrites) {
  writeRecord(kAppRecord);
  const auto result = loadHostData();
  ASSERT_TRUE(std::holds_alternative<HostData>(result));
  const auto& h = std::get<HostData>(result);
  EXPECT_EQ(h.latitude, 41.0082);
  EXPECT_EQ(h.longitude, 28.9784);
  EXPECT_FALSE(h.earlierAsr);
  EXPECT_EQ(h.paramNum, 23);
  EXPECT_TRUE(h.militaryTime);
  EXPECT_EQ(h.highLatitudeRule, 1);
  EXPECT_FALSE(h.autoAngleSet);
  EXPECT_EQ(h.fajrAngle, 18.5);
  EXPECT_EQ(h.ishaAngle, 16.0);
  EXPECT_FALSE(h.autoAdjustmentSet);
  // The six adjustments differ in value and alternate in sign, so two swapped fields or a lost
  // minus would show.
  EXPECT_EQ((std::vector<int64_t>{h.fajrAdjustment, h.sunriseAdjustment, h.dhuhrAdjustment, h.asrAdjustment,
                                  h.maghribAdjustment, h.ishaAdjustment}),
            (std::vector<int64_t>{1, -2, 3, -4, 5, -6}));
  EXPECT_EQ(h.prayerPageTheme, 2);
  // The toggles are JSON text inside a JSON string, so they need a second decoding after the
  // record itself has been read.
  EXPECT_TRUE(featureEnabled(decodeFeatureToggles(h.featureToggles), "isWidgetProviderFetchingLocation"));
  EXPECT_EQ(h.cityName, "İstanbul");
  EXPECT_EQ(h.trackerData, R"({"habit,2026,3,7,Fajr":{"status":1,"isMenstruated":false}})");
  EXPECT_EQ(h.hijriOffset, -1);
  EXPECT_EQ(h.prayerStreak, 12);
  EXPECT_EQ(h.schemaVersion, 2);
  ASSERT_TRUE(h.officialTimetable && h.officialTimetable->published());
  EXPECT_EQ(h.officialTimetable->published()->provider, "diyanet");
  EXPECT_EQ(h.officialTimetable->published()->adjustments.dhuhr, 1);
  // The record holds an explicit null for the locality, which reads as absent and not as an empty
  // string.
  EXPECT_FALSE(h.officialTimetable->published()->locality.has_value());
  EXPECT_EQ(h.previousOfficialArtifacts->size(), 1u);
}

TEST_F(HostDataTest, EveryWayToFail) {
  struct Case {
    const char* what;
    // No value means the key is removed from the store, which is reported differently from a key
    // holding empty text.
    std::optional<std::string> stored;
    Kind kind;
  };
  // The kinds follow the order in which loading can fail. An empty object or an array is valid
  // JSON, so it is not malformed; it yields no coordinates, and the zero defaults then fail as a
  // location. A no-break space counts as blank too.
  const Case cases[] = {
      {"no record", std::nullopt, Kind::missingWidgetData},
      {"empty text", "", Kind::emptyWidgetData},
      {"blanks and line breaks", " \n\t\r\n \u00a0", Kind::emptyWidgetData},
      {"not JSON", "{", Kind::malformedWidgetData},
      {"text that is no JSON value", "widgets", Kind::malformedWidgetData},
      {"no keys at all", "{}", Kind::invalidLocation},
      {"an array", "[1, 2, 3]", Kind::invalidLocation},
      {"both coordinates zero", R"({"latitude": 0, "longitude": 0.0, "cityName": "Null Island"})",
       Kind::invalidLocation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      writeRecord(*c.stored);
    } else {
      appSuite().remove("widgetData");
    }
    const auto result = loadHostData();
    ASSERT_TRUE(std::holds_alternative<HostDataLoadFailure>(result));
    EXPECT_EQ(std::get<HostDataLoadFailure>(result).kind, c.kind);
  }
  // A value that is no string counts as no record.
  appSuite().set("widgetData", platform::DefaultsValue(int64_t(5)));
  EXPECT_EQ(std::get<HostDataLoadFailure>(loadHostData()).kind, Kind::missingWidgetData);
}

TEST_F(HostDataTest, MalformedDetailNamesTheFaultAndTheSize) {
  writeRecord("{");
  const auto failure = std::get<HostDataLoadFailure>(loadHostData());
  // rfind with start position 0 can match only at the beginning, so this is a prefix check. The
  // size in the next check is that of the stored text, one byte for the single brace.
  EXPECT_EQ(failure.detail.rfind("dataCorrupted at root: ", 0), 0u) << failure.detail;
  EXPECT_NE(failure.detail.find("; 1 bytes"), std::string::npos) << failure.detail;

  // The keys of an object, sorted after NFC; the whole cut to 250 characters.
  std::unique_ptr<core::Json::parse_error> fault;
  // The fault is taken from a real parse and copied to the heap, because it is needed after the
  // handler has ended. The texts passed with it below are valid JSON, so that their keys can be
  // listed.
  try {
    (void)core::Json::parse("{");
  } catch (const core::Json::parse_error& e) {
    fault = std::make_unique<core::Json::parse_error>(e);
  }
  ASSERT_TRUE(fault);
  // A decomposed "é" sorts after "f" once composed.
  const auto detail = malformedDetail(*fault, R"({"f":1,"a":2,"e\u0301":3})");
  // Before composition the key starts with a plain "e" and would sort between "a" and "f".
  // Composed, it is one character beyond ASCII and comes last, so normalising after the sort would
  // give a different order.
  EXPECT_NE(detail.find("; keys: a,f,\u00e9"), std::string::npos) << detail;
  std::string many = "{";
  // The names key0 to key99 alone take 10 times 4 plus 90 times 5, or 490 characters, well past
  // the limit of 250. They are plain ASCII, so the byte size checked below equals the character
  // count.
  for (int i = 0; i < 100; ++i) many += (i ? ",\"" : "\"") + std::string("key") + std::to_string(i) + "\":0";
  many += "}";
  const auto cut = malformedDetail(*fault, many);
  EXPECT_EQ(cut.size(), 250u);
  EXPECT_EQ(codingPathText({}), "root");
  EXPECT_EQ(codingPathText({"officialTimetable", "adjustments"}), "officialTimetable.adjustments");
}

TEST_F(HostDataTest, ARecordSurroundedByBlanksDecodes) {
  // The coordinates are written as integers, which are accepted for floating-point fields.
  writeRecord("\n  {\"latitude\": 0, \"longitude\": 5}  \n");
  const auto result = loadHostData();
  ASSERT_TRUE(std::holds_alternative<HostData>(result));
  EXPECT_EQ(std::get<HostData>(result).longitude, 5);  // only both zero fail
}

TEST(HostDataDecoding, EmptyObjectGivesEveryDefault) {
  const auto h = HostData::fromJson(core::Json::object());
  // Comparing with a default-constructed value ties the decoder's defaults to the member defaults.
  // The literal checks after it catch a change made to both at once.
  EXPECT_EQ(h, HostData{});
  EXPECT_EQ(h.prayerStreak, 0);
  EXPECT_EQ(h.schemaVersion, 1);
  EXPECT_EQ(h.trackerData, "{}");
  EXPECT_EQ(h.featureToggles, "{}");
  EXPECT_EQ(h.fajrAngle, 18);
  EXPECT_EQ(h.ishaAngle, 17);
  // These three default to true, so a record that lacks them does not read as false.
  EXPECT_TRUE(h.earlierAsr && h.autoAngleSet && h.autoAdjustmentSet);
}

TEST(HostDataDecoding, LenientReaders) {
  struct Case {
    const char* json;
    const char* field;
    std::string expected;
  };
  // Turns the chosen field into text so that one table can hold every type. std::to_string prints
  // six decimals, hence "21.420000", and an unlisted field name gives "?", which no row expects.
  auto field = [](const HostData& h, std::string_view name) -> std::string {
    if (name == "latitude") return std::to_string(h.latitude);
    if (name == "earlierAsr") return h.earlierAsr ? "true" : "false";
    if (name == "paramNum") return std::to_string(h.paramNum);
    if (name == "hijriOffset") return h.hijriOffset ? std::to_string(*h.hijriOffset) : "absent";
    if (name == "cityName") return h.cityName;
    if (name == "ishaAngle") return std::to_string(h.ishaAngle);
    return "?";
  };
  // A number in a string must fill the string exactly: a leading space or trailing letter gives
  // the default, not the readable part. 99999999999999999999 does not fit in 64 bits and gives 0
  // instead of a clamped value. For earlierAsr, text that is not recognised as true reads as
  // false, as with "yes", while a number that is no integer gives the default, true. An unreadable
  // hijriOffset is absent, not 0, so callers can tell it from a real zero.
  const Case cases[] = {
      {R"({"latitude": "21.42"})", "latitude", "21.420000"},
      {R"({"latitude": " 21.42"})", "latitude", "0.000000"},
      {R"({"latitude": "21.42x"})", "latitude", "0.000000"},
      {R"({"latitude": "0x10"})", "latitude", "16.000000"},  // as strtod reads it
      {R"({"latitude": 39})", "latitude", "39.000000"},
      {R"({"latitude": true})", "latitude", "0.000000"},
      {R"({"ishaAngle": null})", "ishaAngle", "17.000000"},
      {R"({"earlierAsr": "TRUE"})", "earlierAsr", "true"},
      {R"({"earlierAsr": "1"})", "earlierAsr", "true"},
      {R"({"earlierAsr": "yes"})", "earlierAsr", "false"},
      {R"({"earlierAsr": 2})", "earlierAsr", "true"},
      {R"({"earlierAsr": 0})", "earlierAsr", "false"},
      {R"({"earlierAsr": 1.5})", "earlierAsr", "true"},  // a fraction is no boolean: the default
      {R"({"earlierAsr": false})", "earlierAsr", "false"},
      {R"({"paramNum": "+7"})", "paramNum", "7"},
      {R"({"paramNum": "-7"})", "paramNum", "-7"},
      {R"({"paramNum": "7.5"})", "paramNum", "0"},
      {R"({"paramNum": ""})", "paramNum", "0"},
      {R"({"paramNum": "+"})", "paramNum", "0"},
      {R"({"paramNum": "99999999999999999999"})", "paramNum", "0"},
      {R"({"paramNum": 7.5})", "paramNum", "0"},
      {R"({"paramNum": 7.0})", "paramNum", "7"},
      {R"({"hijriOffset": "-1"})", "hijriOffset", "-1"},
      {R"({"hijriOffset": "x"})", "hijriOffset", "absent"},
      {R"({"hijriOffset": null})", "hijriOffset", "absent"},
      {R"({"hijriOffset": 2})", "hijriOffset", "2"},
      {R"({"cityName": 42})", "cityName", "42"},
      {R"({"cityName": 2.5})", "cityName", "2.5"},
      {R"({"cityName": 100000.0})", "cityName", "100000"},  // a whole number reads as an integer
      {R"({"cityName": 1e-7})", "cityName", "1e-07"},
      {R"({"cityName": ""})", "cityName", ""},
      {R"({"cityName": [1]})", "cityName", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(field(HostData::fromJson(core::Json::parse(c.json)), c.field), c.expected) << c.json;
  }
}

TEST(HostDataDecoding, TrackerTextFallsBackToPrayerValues) {
  // An empty trackerData counts as missing, so prayerValues is used. If that is empty as well, the
  // result is "{}", which keeps the text parsable as JSON.
  EXPECT_EQ(HostData::fromJson(core::Json::parse(R"({"trackerData": "", "prayerValues": "{\"a\":1}"})"))
                .trackerData,
            R"({"a":1})");
  EXPECT_EQ(HostData::fromJson(core::Json::parse(R"({"prayerValues": ""})")).trackerData, "{}");
  // Once trackerData has text, prayerValues is not consulted, so its invalid content "x" does no
  // harm.
  EXPECT_EQ(HostData::fromJson(core::Json::parse(R"({"trackerData": "{\"b\":2}", "prayerValues": "x"})"))
                .trackerData,
            R"({"b":2})");
}

TEST(HostDataDecoding, ABadBlockSpoilsOnlyItself) {
  const auto h = HostData::fromJson(core::Json::parse(
      R"({"latitude": 3.1, "officialTimetable": {"provider": "x"}, "previousOfficialArtifacts": ["a", 1],
          "cityName": "Kuala Lumpur"})"));
  ASSERT_TRUE(h.officialTimetable);
  // A block of unknown shape is kept as unsupported, not dropped, so a caller can still see that
  // the record had one.
  EXPECT_TRUE(h.officialTimetable->isUnsupported());
  // One entry that is no string discards the whole list; the valid "a" is not kept on its own.
  EXPECT_FALSE(h.previousOfficialArtifacts);
  EXPECT_EQ(h.cityName, "Kuala Lumpur");
  EXPECT_EQ(h.latitude, 3.1);
  // An explicit null means no block at all, unlike the unsupported block above.
  EXPECT_FALSE(HostData::fromJson(core::Json::parse(R"({"officialTimetable": null})")).officialTimetable);
}

// The strict reading takes what the lenient one takes from a well-formed record, and refuses
// what the lenient one would stand in for.
TEST(HostDataDecoding, TheStrictReading) {
  const auto app = core::Json::parse(kAppRecord);
  const auto strict = HostData::fromJson(app, HostData::Reading::strict);
  ASSERT_TRUE(strict);
  // For a well-formed record both readings must agree, so the choice of reading affects only
  // whether faults are accepted.
  EXPECT_EQ(*strict, HostData::fromJson(app));
  EXPECT_TRUE(strict->ishaAngleGiven);
  // Each change puts a single fault into a complete record. Values the lenient reader would
  // convert, such as "3" or 1 for a boolean, are refused here, and so is a null coordinate.
  for (const char* change : {R"({"paramNum": "3"})", R"({"paramNum": 3.5})", R"({"earlierAsr": 1})",
                             R"({"latitude": null})", R"({"officialTimetable": "jakim"})", R"({"ishaAngle": "17"})"}) {
    auto j = app;
    // update replaces just the named key, so a refusal can only come from that key.
    j.update(core::Json::parse(change));
    EXPECT_FALSE(HostData::fromJson(j, HostData::Reading::strict)) << change;
    EXPECT_TRUE(HostData::fromJson(j, HostData::Reading::lenient)) << change;
  }
  auto j = app;
  j.erase("ishaAngle");
  // A missing ishaAngle is tolerated even by the strict reading and is reported through the flag,
  // while the same key holding a string is refused above.
  EXPECT_FALSE(HostData::fromJson(j, HostData::Reading::strict)->ishaAngleGiven);
  EXPECT_FALSE(HostData::fromJson(core::Json::array(), HostData::Reading::strict));
  // The lenient reading turns an empty object into a full set of defaults; the strict one treats
  // the missing keys as a failure.
  EXPECT_FALSE(HostData::fromJson(core::Json::object(), HostData::Reading::strict));
}

TEST(HostDataDecoding, EncodesEveryFieldAndTheOptionalOnesWhenPresent) {
  HostData h;
  h.hijriOffset = std::nullopt;
  h.prayerStreak = std::nullopt;
  auto j = h.toJson();
  // Absent optionals leave their key out instead of writing null. prayerValues is only read as a
  // fallback and is not written back.
  EXPECT_FALSE(j.contains("hijriOffset") || j.contains("prayerStreak") || j.contains("officialTimetable") ||
               j.contains("previousOfficialArtifacts") || j.contains("prayerValues"));
  // The count covers the keys written with these optionals absent, so a new field that is always
  // encoded must raise it.
  EXPECT_EQ(j.size(), 21u);
  HostData full = HostData::fromJson(core::Json::parse(kAppRecord));
  EXPECT_EQ(HostData::fromJson(full.toJson()), full);
}

TEST_F(HostDataTest, StoredLocationNeedsTheFlagAndTwoNonZeroValues) {
  struct Case {
    std::optional<bool> stored;
    double latitude, longitude;
    bool expected;
  };
  // A single zero coordinate is enough to fail here, whereas loadHostData rejects a record only
  // when both are zero. The last row has no flag at all, which counts the same as false.
  for (const Case& c : {Case{true, 21.4, 39.8, true}, Case{true, 0, 10, false}, Case{true, 10, 0, false},
                        Case{false, 21.4, 39.8, false}, Case{std::nullopt, 21.4, 39.8, false}}) {
    // The store keeps its values between rows, so the flag is cleared first; otherwise the row
    // without one would be tested with the flag of the row before.
    appSuite().remove("LocationStored");
    if (c.stored) appSuite().set("LocationStored", platform::DefaultsValue(*c.stored));
    appSuite().set("Latitude", platform::DefaultsValue(c.latitude));
    appSuite().set("Longitude", platform::DefaultsValue(c.longitude));
    EXPECT_EQ(hasStoredLocation(), c.expected) << c.latitude << "," << c.longitude;
  }
}

TEST(FeatureToggles, AnythingButAnObjectOfBooleansIsEmpty) {
  EXPECT_EQ(decodeFeatureToggles(R"({"a": true, "b": false})"),
            (std::map<std::string, bool>{{"a", true}, {"b", false}}));
  // One value that is no boolean empties the whole map, so the valid "a" is lost too; the number 1
  // is not taken as true.
  EXPECT_TRUE(decodeFeatureToggles(R"({"a": true, "b": 1})").empty());
  EXPECT_TRUE(decodeFeatureToggles("[true]").empty());
  EXPECT_TRUE(decodeFeatureToggles("not json").empty());
  EXPECT_FALSE(featureEnabled(decodeFeatureToggles(R"({"a": false})"), "a"));
  // A toggle that is not in the map counts as off.
  EXPECT_FALSE(featureEnabled({}, "a"));
}

TEST(LocationManagerInstance, StartsUpdatesOnlyWhileLocationIsGranted) {
  // The shared instance is obtained before the authorization changes, so the checks below see it
  // react to each change.
  auto& instance = LocationManagerInstance::shared();
  EXPECT_EQ(&instance, &LocationManagerInstance::shared());
  EXPECT_EQ(instance.manager.desiredAccuracy(), platform::LocationManager::kAccuracyThreeKilometers);
  EXPECT_FALSE(instance.manager.pausesLocationUpdatesAutomatically());
  platform::LocationManager::setAuthorization(platform::LocationAuthorization::authorizedWhenInUse);
  EXPECT_TRUE(instance.manager.isUpdatingLocation());
  platform::LocationManager::setAuthorization(platform::LocationAuthorization::denied);
  EXPECT_FALSE(instance.manager.isUpdatingLocation());
  // The status field is the providers' to fill.
  EXPECT_EQ(instance.authorizationStatus.load(), platform::LocationAuthorization::notDetermined);
  // The authorization is set through a static call and outlives this test, so it is put back for
  // the tests that follow.
  platform::LocationManager::setAuthorization(platform::LocationAuthorization::notDetermined);
}

}  // namespace
}  // namespace ios
