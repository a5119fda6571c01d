// The Qibla diagnostics report: values, readable words, redaction, the verdict's rules, the
// seven sections and the shareable text, from fixture logs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"

namespace tessarin {
namespace {

using P = QiblaDiagnosticsPresenter;
using Tone = QiblaDiagnosticsVisualTone;
using Severity = QiblaDiagnosticsSeverity;
using core::Json;

// A missing title throws, which fails the running test with the title in its message. The returned
// reference points into the report, so the caller must keep that report in a variable.
const QiblaDiagnosticsReportSection& section(const QiblaDiagnosticsReport& r, const std::string& title) {
  for (const auto& s : r.sections) {
    if (s.title == title) return s;
  }
  throw std::runtime_error("no section " + title);
}

// Returns the first row with the label inside the named section. The section matters because the
// label alone does not say which table is meant.
const QiblaDiagnosticsReportRow& row(const QiblaDiagnosticsReport& r, const std::string& title, const std::string& label) {
  for (const auto& x : section(r, title).rows) {
    if (x.label == label) return x;
  }
  throw std::runtime_error("no row " + label);
}

// A healthy device: both streams running, a true heading, the permission granted.
Json healthyLog() {
  // Parsed anew on every call, so a test can change its copy freely. Several figures are picked
  // for easy checking: the field vector 3, 4, 12 has length 13, and 118.99 minus 118.6 is the
  // stored difference of 0.39.
  return Json::parse(R"({
    "generated_at": "2026-03-14T09:26:53.589",
    "device": {"version": "1.4.0", "build_number": "142", "device_type": "iPhone 14 Pro", "OS": "iOS 17.4"},
    "location_context": {"city_name": "London", "city_available": true, "source": "app_preferences.cityName"},
    "sensor_data": {"device_heading_degrees": 118.6, "qibla_direction_degrees": 118.99, "angle_difference_degrees": 0.39,
                    "is_device_facing_qibla": true, "auto_pilot_enabled": true, "high_accuracy_mode_enabled": true,
                    "location_override_enabled": false, "compass_stream_active": true,
                    "kaaba_override_latitude_set": false, "kaaba_override_longitude_set": false, "has_position": true,
                    "stream_health": {"streams_initialized": true, "app_active": true, "position_stream_active": true,
                                      "compass_stream_active": true, "last_position_update_age_ms": 850.4,
                                      "last_compass_update_age_ms": 120, "position_update_count": 3,
                                      "compass_update_count": 240, "last_position_stream_error": null,
                                      "last_compass_stream_error": null, "compass_stream_retry_count": 0},
                    "native_has_compass": true, "native_gyroscope_available": true},
    "native_diagnostics": {"platform": "iOS",
      "core_location": {"heading_available": true, "heading_updates_active": true, "heading_source": "true_heading",
                        "location_services_enabled": true, "authorization_status": "authorized_when_in_use",
                        "accuracy_authorization": "full_accuracy", "location_updates_active": true,
                        "reference_location": {"latitude": 51.5072, "longitude": -0.1276},
                        "last_heading": {"selected_heading_degrees": 118.6, "true_heading_degrees": 118.6,
                                         "true_heading_valid": true, "magnetic_heading_degrees": 118.0,
                                         "heading_accuracy_degrees": 5, "heading_accuracy_valid": true,
                                         "geomagnetic_field_microteslas": {"x": 3, "y": 4, "z": 12}}},
      "core_motion": {"device_motion_available": true, "device_motion_active": true,
                      "available_attitude_reference_frames": ["x_true_north_z_vertical", "x_magnetic_north_z_vertical"],
                      "last_device_motion": {"heading_degrees": 350,
                                             "calibrated_magnetic_field_microteslas": {"accuracy": "high", "x": 3, "y": 4, "z": 12}}}},
    "permissions": {"location_services_enabled": true, "location_permission": "whileInUse"},
    "preferences": {"debug_mode": false, "verbose_qibla_logging": false, "production_logging_enabled": false,
                    "stored_compass_deviation_degrees": null, "location_override_enabled": false}
  })");
}

// Covers how a raw value becomes row text. A whole number loses its decimals (3.0 gives "3"),
// others get two (-0.5 gives "-0.50"), and a map shows its error if it has one, otherwise its
// number of fields.
TEST(QiblaDiagnosticsValues, DisplayTextsAndUnits) {
  struct Case {
    Json value;
    std::string want;
  } cases[] = {
      {nullptr, "Waiting"},
      {3.0, "3"},
      {15, "15"},
      {12.3456, "12.35"},
      {-0.5, "-0.50"},
      {true, "true"},
      {Json::array(), "No items"},
      {Json::array({nullptr, 1, "deniedForever"}), "Waiting, 1, Denied forever"},
      {Json{{"error", "timeout"}}, "Error: timeout"},
      {Json{{"a", 1}, {"b", 2}}, "2 fields"},
      {"x_true_north_z_vertical", "X true north Z vertical"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  // "Waiting" is the fallback passed in for null. The list case shows that it also stands in for a
  // null item, and that text items are made readable one by one.
  for (const auto& c : cases) EXPECT_EQ(P::rowDisplay(c.value, "Waiting"), c.want) << c.value.dump();

  // The last argument is the number of decimals: with 0, 850.6 rounds to 851. The call without it,
  // below, shows a default of two.
  EXPECT_EQ(P::unitValue(850.6, "ms", "Waiting", 0), "851 ms");
  EXPECT_EQ(P::unitValue(900, "ms", "Waiting", 0), "900 ms");
  EXPECT_EQ(P::unitValue(12.3456, "deg", "Waiting"), "12.35 deg");
  // The unit is attached to numbers only. Null gives the bare fallback and an error map gives its
  // error text, so no row reads "Not collected m".
  EXPECT_EQ(P::unitValue(nullptr, "m", "Not collected"), "Not collected");
  EXPECT_EQ(P::unitValue(Json{{"error", "x"}}, "m", "Not collected"), "Error: x");
}

// The difference is the first angle minus the second, wrapped into the range above -180 up to and
// including 180. So 10 - 350 = -340 becomes 20, 350 - 10 = 340 becomes -20, and both half turns
// give +180. Inputs beyond a full circle work too: 725 - 5 = 720 gives 0.
TEST(QiblaDiagnosticsValues, SignedDeltaAndMagnitude) {
  struct Case {
    double a, b, want;
  } cases[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, 180}, {180, 0, 180}, {725, 5, 0}, {-190, 0, 170}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(*P::signedDelta(c.a, c.b), c.want) << c.a << " " << c.b;
  // A missing angle gives no result, not 0, which would read as perfect agreement.
  EXPECT_FALSE(P::signedDelta(std::nullopt, 10));
  // The square root of 9 + 16 + 144 is 13. All three components must be numbers: a missing z or
  // the text "12" gives no magnitude instead of a partial one.
  EXPECT_EQ(P::vectorMagnitude(Json{{"x", 3}, {"y", 4}, {"z", 12}}), 13);
  EXPECT_FALSE(P::vectorMagnitude(Json{{"x", 3}, {"y", 4}}));
  EXPECT_FALSE(P::vectorMagnitude(Json{{"x", 3}, {"y", 4}, {"z", "12"}}));
}

// Snake case and camel case are split into words with a leading capital, while short forms such as
// GPS, URL and ID keep their capitals. Timestamps and "iOS 17.4" must pass unchanged, and text
// that is only blanks reads "Empty".
TEST(QiblaDiagnosticsValues, ReadableWordsAndLabels) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"true_heading", "True heading"},       {"authorizedWhenInUse", "Authorized when in use"},
      {"deniedForever", "Denied forever"},    {"denied", "Denied"},
      {"url_id", "URL ID"},                   {"x_true_north_z_vertical", "X true north Z vertical"},
      {"gps_fix", "GPS fix"},                 {"GPS", "GPS"},
      {"High", "High"},                       {"iOS", "iOS"},
      {"watchOS", "watchOS"},                 {"2026-03-14T09:26:53.589", "2026-03-14T09:26:53.589"},
      {"  ", "Empty"},                        {" not_determined ", "Not determined"},
      {"iOS 17.4", "iOS 17.4"},
  };
  for (const auto& c : cases) EXPECT_EQ(P::readableDiagnosticText(c.text), c.want) << c.text;
  // Unlike readable text, a label capitalises every word. Leading, trailing and doubled
  // underscores leave no empty words behind.
  EXPECT_EQ(P::label("stored_compass_deviation_degrees"), "Stored Compass Deviation Degrees");
  EXPECT_EQ(P::label("_some__flag_"), "Some Flag");
  // Only some device keys have a wording of their own; others, such as model_name, fall back to
  // the general label rule.
  EXPECT_EQ(P::deviceLabel("OS"), "Operating system");
  EXPECT_EQ(P::deviceLabel("model_name"), "Model Name");
}

TEST(QiblaDiagnosticsRedaction, PreciseKeysAnyCaseAndWholeValues) {
  // Matching ignores case and accepts a prefix before the coordinate word, as in
  // reference_latitude.
  for (const char* k : {"Latitude", "reference_latitude", "COORDINATES", "lng", "device_longitude"}) {
    EXPECT_TRUE(P::isPreciseLocationKey(k)) << k;
  }
  // Containing a coordinate word is not enough. The override flag ends in "_set" and holds a yes
  // or no, so support must still be able to read it.
  for (const char* k : {"kaaba_override_latitude_set", "latitudeDelta", "altitude", "latitudes"}) {
    EXPECT_FALSE(P::isPreciseLocationKey(k)) << k;
  }
  // Puts precise keys at three depths: inside a map, inside a map within a list, and at the top
  // with a map as the value.
  Json log = {{"a", {{"Latitude", 51.5}, {"coordinates", Json::array({1, 2})}, {"kaaba_override_latitude_set", true}}},
              {"fixes", Json::array({Json{{"lat", 1}, {"accuracy", 5}}, 7})},
              {"reference_latitude", Json{{"deep", 1}}}};
  // The whole value under a precise key is replaced, whether number, list or map, so nothing
  // nested below it survives. The list is still walked: its map loses "lat" but keeps "accuracy",
  // and the plain 7 stays.
  Json off = P::redactedDiagnostics(log, false);
  // Comparing the dumped text also checks that redaction keeps the keys in their original order.
  EXPECT_EQ(off.dump(),
            R"({"a":{"Latitude":"[redacted: precise location disabled]",)"
            R"("coordinates":"[redacted: precise location disabled]","kaaba_override_latitude_set":true},)"
            R"("fixes":[{"lat":"[redacted: precise location disabled]","accuracy":5},7],)"
            R"("reference_latitude":"[redacted: precise location disabled]"})");
  EXPECT_EQ(P::redactedDiagnostics(log, true), log);
  // Input that is not a map comes back as an empty map, so later steps can rely on having an
  // object.
  EXPECT_EQ(P::redactedDiagnostics(Json::array({1}), false), Json::object());
}

// Takes the log by value and returns the changed copy, so the shared fixture stays intact and
// calls can be nested. Missing maps along the pointer are created.
Json with(Json log, const std::string& pointer, Json value) {
  log[Json::json_pointer(pointer)] = std::move(value);
  return log;
}
// Erases through the parent, because a pointer cannot remove its own target: "/a/b" becomes parent
// "/a" and key "b". The parent must already be a map in the log.
Json without(Json log, const std::string& pointer) {
  Json::json_pointer p(pointer);
  log[p.parent_pointer()].erase(p.back());
  return log;
}

// Only one verdict is given, so the order of the rules matters. The case "no compass wins" has
// both a native error and a missing compass, and the critical verdict must come out ahead of the
// warning.
TEST(QiblaDiagnosticsVerdict, RulesInOrder) {
  Json healthy = healthyLog();
  // Replaces the entire native part, so what remains to judge by is the app's own stream and the
  // native_has_compass flag.
  Json nativeError = with(healthy, "/native_diagnostics", Json{{"error", "timeout"}});
  // The edge for a fresh sample is 15000 ms inclusive: 15000 still counts as an active stream and
  // 15001 warns, while a missing age does not count as stale. For permission, either side is
  // enough: one case blocks only the app's permission, the next only Core Location's. A true
  // heading that comes with a reason for being unavailable drops from healthy to info, and without
  // heading_source the source is taken from the last sample.
  struct Case {
    const char* name;
    Json log;
    Severity severity;
    std::string title;
    std::string detail;  // "" not checked
  } cases[] = {
      {"healthy", healthy, Severity::healthy, "True heading available",
       "Core Location selected true_heading and the app compass stream is active."},
      {"native error, fresh sample", with(nativeError, "/sensor_data/stream_health/last_compass_update_age_ms", 15000),
       Severity::info, "Compass stream active", ""},
      {"native error, stale sample", with(nativeError, "/sensor_data/stream_health/last_compass_update_age_ms", 15001),
       Severity::warning, "Native diagnostics unavailable", ""},
      {"native error, no age", without(nativeError, "/sensor_data/stream_health/last_compass_update_age_ms"),
       Severity::info, "Compass stream active", ""},
      {"native empty, no heading", with(with(healthy, "/native_diagnostics", Json::object()), "/sensor_data/device_heading_degrees", nullptr),
       Severity::warning, "Native diagnostics unavailable", ""},
      {"no compass wins", with(nativeError, "/sensor_data/native_has_compass", false), Severity::critical,
       "Compass unavailable", "The native sensor layer reports that this device has no usable compass."},
      {"heading unavailable", with(healthy, "/native_diagnostics/core_location/heading_available", false),
       Severity::critical, "Compass unavailable", "iOS reports that heading updates are unavailable for this device or session."},
      {"denied forever", with(without(healthy, "/native_diagnostics/core_location/authorization_status"),
                              "/permissions/location_permission", "deniedForever"),
       Severity::warning, "Location permission limiting true north",
       "Location services or authorization state can limit true north. App permission: Denied forever; Core Location "
       "authorization: Not collected."},
      {"restricted", with(healthy, "/native_diagnostics/core_location/authorization_status", "restricted"),
       Severity::warning, "Location permission limiting true north",
       "Location services or authorization state can limit true north. App permission: While in use; Core Location "
       "authorization: Restricted."},
      {"services off", with(healthy, "/permissions/location_services_enabled", false), Severity::warning,
       "Location permission limiting true north", ""},
      {"stream inactive", with(healthy, "/native_diagnostics/core_location/heading_updates_active", false),
       Severity::warning, "Compass stream inactive", ""},
      {"no heading sample", without(healthy, "/native_diagnostics/core_location/last_heading"), Severity::warning,
       "Waiting for heading sample", ""},
      {"true heading with a reason",
       with(healthy, "/native_diagnostics/core_location/true_heading_unavailable_reason", "reduced_accuracy"),
       Severity::info, "Native heading available", ""},
      {"magnetic from the sample",
       with(without(healthy, "/native_diagnostics/core_location/heading_source"),
            "/native_diagnostics/core_location/last_heading/selected_heading_source", "magnetic_heading"),
       Severity::info, "Using magnetic heading",
       "Core Location selected magnetic_heading. True heading unavailable reason: Not applicable."},
      {"empty log", Json::object(), Severity::warning, "Native diagnostics unavailable", ""},
      {"not a map", Json::array({1, 2}), Severity::warning, "Native diagnostics unavailable", ""},
  };
  for (const auto& c : cases) {
    // Goes through the full report instead of a separate verdict call, so every odd log here, even
    // a bare list, must also get through section building.
    auto v = P::report(c.log).verdict;
    EXPECT_EQ(v.severity, c.severity) << c.name;
    EXPECT_EQ(v.title, c.title) << c.name;
    // An empty detail in the table means the wording is not checked for that case; severity and
    // title are compared for all of them.
    if (!c.detail.empty()) EXPECT_EQ(v.detail, c.detail) << c.name;
  }
}

TEST(QiblaDiagnosticsSections, SevenSectionsWithTheirFallbacksFromAnEmptyLog) {
  // With no platform named, the native sections use their iOS row sets, which is where counts such
  // as 13 and 17 come from.
  auto r = P::report(Json::object());
  // ASSERT stops the test here on a wrong count, since the loop below indexes all seven entries.
  ASSERT_EQ(r.sections.size(), 7u);
  // These are the counts with no data at all. App Context is the one that grows with the log: its
  // 7 fixed rows become 16 in the next test, as preferences and device facts are added.
  struct Want {
    std::string title;
    size_t rows;
    bool expanded;
  } want[] = {{"Direction Math", 4, true},         {"App Streams", 11, true},
              {"Native Compass and Heading", 13, true}, {"Native Location and Permissions", 17, true},
              {"Native Motion and Sensors", 17, true}, {"Advanced Native Motion", 20, false},
              {"App Context", 7, true}};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(r.sections[i].title, want[i].title);
    EXPECT_EQ(r.sections[i].rows.size(), want[i].rows) << want[i].title;
    EXPECT_EQ(r.sections[i].alwaysExpanded, want[i].expanded) << want[i].title;
  }
  // The fallback word and the tone are set per row, not derived from each other: "Unavailable" is
  // waiting for the heading but neutral for the calibrated field strength. An update count falls
  // back to "0", since nothing received is itself an answer.
  struct Cell {
    const char *section, *label, *value;
    Tone tone;
  } cells[] = {
      {"Direction Math", "Current heading", "Waiting", Tone::waiting},
      {"App Streams", "Location updates received", "0", Tone::neutral},
      {"App Streams", "Last heading stream error", "Not applicable", Tone::neutral},
      {"Native Compass and Heading", "Heading available", "Unavailable", Tone::waiting},
      {"Native Compass and Heading", "Why true heading is unavailable", "Not applicable", Tone::neutral},
      {"Native Location and Permissions", "Location permission", "Not collected", Tone::waiting},
      {"Native Location and Permissions", "Location speed", "Not collected", Tone::waiting},
      {"Native Motion and Sensors", "Device motion updates active", "Not collected", Tone::waiting},
      {"Native Motion and Sensors", "Calibrated magnetic field strength", "Unavailable", Tone::neutral},
      {"Native Motion and Sensors", "Heading vs motion heading difference", "Not applicable", Tone::neutral},
      {"Advanced Native Motion", "Device roll", "Unavailable", Tone::waiting},
      {"App Context", "City", "Not collected", Tone::neutral},
  };
  for (const auto& c : cells) {
    const auto& x = row(r, c.section, c.label);
    EXPECT_EQ(x.value, c.value) << c.label;
    EXPECT_EQ(x.tone, c.tone) << c.label;
  }
  // The privacy note belongs to the row, so it is present even when there is no city to show.
  EXPECT_TRUE(row(r, "App Context", "City").privacy.has_value());
}

TEST(QiblaDiagnosticsSections, RowsOfAHealthyLog) {
  Json log = healthyLog();
  // An error text in a stream row is made readable and turns the row to a warning; with null the
  // same row is neutral and reads "Not applicable".
  log["sensor_data"]["stream_health"]["last_compass_stream_error"] = "stream_cancelled";
  // The accuracy row is expected to warn with the validity flag off and 25 degrees reported, while
  // its number is still shown.
  log["native_diagnostics"]["core_location"]["last_heading"]["heading_accuracy_valid"] = false;
  log["native_diagnostics"]["core_location"]["last_heading"]["heading_accuracy_degrees"] = 25;
  log["native_diagnostics"]["core_motion"]["last_device_motion"]["calibrated_magnetic_field_microteslas"]["accuracy"] = "low";
  // A preference and, below, a device fact that have no row of their own. Both must still show up
  // under App Context, with labels made from their keys.
  log["preferences"]["some_flag"] = true;
  log["device"]["model_name"] = "iPhone15,2";
  auto r = P::report(log);
  // The motion difference is 118.6 - 350 = -231.4, which wraps to 128.60. The location permission
  // row reads "Authorized when in use", which is Core Location's status; the app's own
  // "whileInUse" would read "While in use".
  struct Cell {
    const char *section, *label, *value;
    Tone tone;
  } cells[] = {
      {"Direction Math", "Current heading", "118.60 deg", Tone::neutral},
      {"Direction Math", "Facing Qibla", "true", Tone::neutral},
      {"App Streams", "Last location update age", "850 ms", Tone::neutral},
      {"App Streams", "Last heading stream error", "Stream cancelled", Tone::warning},
      {"Native Compass and Heading", "Heading source", "True heading", Tone::neutral},
      {"Native Compass and Heading", "Heading accuracy", "25 deg", Tone::warning},
      {"Native Location and Permissions", "Location permission", "Authorized when in use", Tone::neutral},
      {"Native Motion and Sensors", "Available motion reference frames", "X true north Z vertical, X magnetic north Z vertical",
       Tone::neutral},
      {"Native Motion and Sensors", "Heading vs motion heading difference", "128.60 deg", Tone::neutral},
      {"Native Motion and Sensors", "Calibrated magnetic field strength", "13 microteslas", Tone::neutral},
      {"Native Motion and Sensors", "Magnetic calibration", "Low", Tone::warning},
      {"Advanced Native Motion", "Geomagnetic field Z", "12 microteslas", Tone::neutral},
      {"Advanced Native Motion", "Geomagnetic field strength", "13 microteslas", Tone::neutral},
      {"App Context", "Location override enabled", "false", Tone::neutral},
      {"App Context", "Some Flag", "true", Tone::neutral},
      {"App Context", "Model Name", "iPhone15,2", Tone::neutral},
  };
  for (const auto& c : cells) {
    const auto& x = row(r, c.section, c.label);
    EXPECT_EQ(x.value, c.value) << c.label;
    EXPECT_EQ(x.tone, c.tone) << c.label;
  }
  // Collects the labels because order matters here: the fixed rows come first, then preferences,
  // then device facts. The override flag is in both the snapshot and the preferences but gets one
  // row, and the null stored deviation adds none.
  std::vector<std::string> context;
  for (const auto& x : section(r, "App Context").rows) context.push_back(x.label);
  EXPECT_EQ(context, (std::vector<std::string>{"Report generated", "City", "Automatic Qibla updates enabled",
                                               "High accuracy mode enabled", "Location override enabled",
                                               "Override latitude set", "Override longitude set", "Debug mode enabled",
                                               "Verbose Qibla logging enabled", "Production logging enabled",
                                               "Some Flag", "App version", "Build number", "Device type",
                                               "Operating system", "Model Name"}));
  // The source key keeps the raw name from the log, so a row with a reworded label can still be
  // traced to its field.
  EXPECT_EQ(row(r, "App Context", "Operating system").sourceKey, "device.OS");
}

TEST(QiblaDiagnosticsSections, StreamRowsFallBackToTheSnapshot) {
  // The flag sits directly in sensor_data, with no stream_health map at all.
  Json log = {{"sensor_data", {{"app_active", false}}}};
  auto r = P::report(log);
  const auto& x = row(r, "App Streams", "Qibla screen active");
  EXPECT_EQ(x.value, "false");
  EXPECT_EQ(x.tone, Tone::warning);
  // The row names the stream_health path even though the value came from the fallback, so the
  // source key tells where the field belongs, not where it was found.
  EXPECT_EQ(x.sourceKey, "sensor_data.stream_health.app_active");
}

TEST(QiblaDiagnosticsSections, ErrorAndAndroidForms) {
  auto r = P::report(with(healthyLog(), "/native_diagnostics", Json{{"error", "timeout"}}));
  const auto& compass = section(r, "Native Compass and Heading");
  // ASSERT guards the rows[0] reads below. A native error collapses the compass section to this
  // single row.
  ASSERT_EQ(compass.rows.size(), 1u);
  EXPECT_EQ(compass.rows[0].label, "iOS diagnostics error");
  EXPECT_EQ(compass.rows[0].value, "Error: timeout");
  EXPECT_EQ(compass.rows[0].tone, Tone::warning);
  // The error is reported once, in the compass section; location and motion keep their full sets
  // of rows with fallback values.
  EXPECT_EQ(section(r, "Native Location and Permissions").rows.size(), 17u);
  EXPECT_EQ(section(r, "Native Motion and Sensors").rows.size(), 17u);

  // The platform name selects the shorter Android sets, 3 compass rows and 5 motion rows. The
  // advanced section has no Android form and keeps its 20.
  Json android = {{"native_diagnostics", {{"platform", "Android"}, {"sensor_manager", {{"has_compass", false}}}}}};
  // Assigning a new report invalidates the compass reference taken above, so sections are looked
  // up again from here on.
  r = P::report(android);
  ASSERT_EQ(section(r, "Native Compass and Heading").rows.size(), 3u);
  // A compass reported as absent is critical, whereas one that was never reported is only waiting,
  // as the empty log shows.
  EXPECT_EQ(row(r, "Native Compass and Heading", "Heading available").tone, Tone::critical);
  EXPECT_EQ(row(r, "Native Compass and Heading", "Heading provider").value, "Not collected");
  ASSERT_EQ(section(r, "Native Motion and Sensors").rows.size(), 5u);
  EXPECT_EQ(section(r, "Native Motion and Sensors").rows[0].label, "Rotation vector available");
  EXPECT_EQ(section(r, "Advanced Native Motion").rows.size(), 20u);
}

TEST(QiblaDiagnosticsText, ReportBodyRedactsUnlessAllowed) {
  Json log = healthyLog();
  // JSON has no way to write infinity, so this checks both outputs: the row prints "Infinity deg"
  // and the payload carries the text "Infinity".
  log["sensor_data"]["device_heading_degrees"] = std::numeric_limits<double>::infinity();
  std::string off = P::reportBody(log, false);
  // Searching backwards from position 0 can match only at the very start, so this compares the
  // beginning of the report exactly.
  EXPECT_EQ(off.rfind("Qibla Diagnostics Report\nGenerated: 2026-03-14T09:26:53.589\nPrecise location included: false\n\n"
                      "Verdict\nTrue heading available: Core Location selected true_heading and the app compass stream is active.\n\n"
                      "Direction Math\nCurrent app heading, Qibla bearing, and app-owned direction state.\n"
                      "- Current heading: Infinity deg [Qibla screen]\n"
                      "  Definition: The heading value currently used by the Qibla screen.\n"
                      "  Why it matters: This explains what the Qibla screen is comparing against the Qibla direction.\n"
                      "  Source: sensor_data.device_heading_degrees\n",
                      0),
            0u);
  // The expected text runs into the next row's name, which proves that the formula line closes
  // this row with nothing in between.
  EXPECT_NE(off.find("- Difference from Qibla: 0.39 deg [Qibla calculation]\n"
                     "  Definition: The calculated angle between the current heading and the Qibla direction.\n"
                     "  Why it matters: This explains the Qibla screen state; it is not an accuracy measurement.\n"
                     "  Source: sensor_data.angle_difference_degrees\n"
                     "  Formula: Existing Qibla screen calculation. No new diagnostic threshold is added here.\n"
                     "- Facing Qibla"),
            std::string::npos);
  auto payload = off.find("\nRaw Payload\n");
  ASSERT_NE(payload, std::string::npos);
  // The heading with its two line breaks is 13 characters long, so the rest is the payload alone.
  // Parsing it proves that it is valid JSON even with the infinite heading.
  Json raw = Json::parse(off.substr(payload + 13));
  EXPECT_EQ(raw["native_diagnostics"]["core_location"]["reference_location"]["latitude"], P::kRedacted);
  EXPECT_EQ(raw["sensor_data"]["device_heading_degrees"], "Infinity");
  // Sorted keys would put "device" first, so this shows that the log's own order survives into the
  // payload.
  EXPECT_EQ(raw.begin().key(), "generated_at");
  EXPECT_NE(off.find("\n  \"generated_at\": \"2026-03-14T09:26:53.589\",\n  \"device\": {\n    \"version\""), std::string::npos);
  EXPECT_EQ(off.back(), '\n');

  // Uses the same log again: the coordinate is still there, so the first call redacted a copy and
  // the flag alone decides what is shown.
  std::string on = P::reportBody(log, true);
  EXPECT_NE(on.find("Precise location included: true\n"), std::string::npos);
  raw = Json::parse(on.substr(on.find("\nRaw Payload\n") + 13));
  EXPECT_EQ(raw["native_diagnostics"]["core_location"]["reference_location"]["latitude"], 51.5072);
}

}  // namespace
}  // namespace tessarin
