/*
 * Draws the diagnostics sheet from canned JSON logs and registers one view for each of the four. A
 * single healthy log is the base: fixture() parses it afresh and patches the fields in which a
 * named device differs, so a change to the base shows up in the other logs wherever they don't
 * override it. A view keeps its fixture name in its options; on rendering, parse() lays the
 * arguments over a copy, and scene() picks the log and hands it to the sheet through the callback
 * that would otherwise collect it.
 */
#include "tessarin/previews/qibla_diagnostics/qibla_diagnostics_render.h"

// The diagnostics sheet as the host draws it, over fixture logs of four devices: healthy (true
// heading), magnetic (reduced accuracy, magnetic heading), unavailable (the native collection
// failed and the app stream is stale) and permission (location denied).

#include <cmath>
#include <cstdlib>
#include <set>

#include "core/errors.h"
#include "core/json.h"
#include "runtime/future.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"

namespace tessarin {
namespace {

// The figures depend on each other and should be changed together: 118.99 - 118.62 gives the angle
// difference of 0.37, which lies within the deviation of 5, so the device counts as facing the
// Qibla; 118.62 - 118.21 gives the declination of 0.41. The heading appears in sensor_data and
// again under last_heading.
constexpr const char* kHealthy = R"({
  "generated_at": "2026-03-14T09:26:53.589",
  "device": {"version": "1.4.0", "build_number": "142", "device_type": "iPhone 14 Pro", "OS": "iOS 17.4"},
  "location_context": {"city_name": "London", "city_available": true, "source": "app_preferences.cityName"},
  "sensor_data": {
    "device_heading_degrees": 118.62, "qibla_direction_degrees": 118.99, "angle_difference_degrees": 0.37,
    "compass_deviation_degrees": 5, "is_device_facing_qibla": true, "show_banner": false,
    "auto_pilot_enabled": true, "high_accuracy_mode_enabled": true, "location_override_enabled": false,
    "streams_initialized": true, "app_active": true, "position_stream_active": true, "compass_stream_active": true,
    "stream_health": {"streams_initialized": true, "app_active": true, "position_stream_active": true,
                      "compass_stream_active": true, "last_position_update_age_ms": 850.4,
                      "last_compass_update_age_ms": 42, "position_update_count": 3, "compass_update_count": 1240,
                      "last_position_stream_error": null, "last_compass_stream_error": null,
                      "compass_stream_retry_count": 0},
    "has_position": true, "position_accuracy_meters": 8,
    "kaaba_override_latitude_set": false, "kaaba_override_longitude_set": false,
    "native_has_compass": true, "native_gyroscope_available": true},
  "native_diagnostics": {
    "platform": "iOS",
    "core_location": {
      "heading_available": true, "heading_updates_active": true, "heading_source": "true_heading",
      "last_heading_event_age_ms": 40, "location_services_enabled": true,
      "authorization_status": "authorized_when_in_use", "accuracy_authorization": "full_accuracy",
      "location_updates_active": true,
      "location_manager_config": {"desired_accuracy_name": "best", "desired_accuracy_meters": -1,
                                  "distance_filter_meters": 10, "activity_type": "other"},
      "reference_location": {"latitude": 51.5072, "longitude": -0.1276, "altitude_meters": 11},
      "last_location_metadata": {"age_ms": 850, "horizontal_accuracy_meters": 8, "vertical_accuracy_meters": 4,
                                 "speed_mps": 0, "speed_accuracy_mps": 0.5, "course_degrees": -1,
                                 "course_accuracy_degrees": -1},
      "last_heading": {"selected_heading_degrees": 118.62, "selected_heading_source": "true_heading",
                       "true_heading_degrees": 118.62, "true_heading_valid": true, "magnetic_heading_degrees": 118.21,
                       "magnetic_declination_degrees": 0.41, "heading_accuracy_degrees": 5,
                       "heading_accuracy_valid": true,
                       "geomagnetic_field_microteslas": {"x": 18.2, "y": -3.1, "z": -44.6}},
      "heading_calibration": {"prompt_requested_recently": false, "prompt_request_count": 0}},
    "core_motion": {
      "device_motion_available": true, "device_motion_active": true, "accelerometer_available": true,
      "gyroscope_available": true, "magnetometer_available": true,
      "available_attitude_reference_frames": ["x_arbitrary_z_vertical", "x_magnetic_north_z_vertical",
                                              "x_true_north_z_vertical"],
      "requested_attitude_reference_frame": "x_true_north_z_vertical",
      "active_attitude_reference_frame": "x_true_north_z_vertical",
      "true_north_reference_available": true, "magnetic_north_reference_available": true,
      "last_device_motion": {
        "heading_degrees": 118.4, "heading_valid": true,
        "attitude": {"roll_radians": 0.02, "pitch_radians": 0.12345, "yaw_radians": -2.07},
        "rotation_rate_rad_per_sec": {"x": 0.01, "y": -0.02, "z": 0.0},
        "gravity_g": {"x": 0.0, "y": -0.12, "z": -0.99},
        "user_acceleration_mps2": {"x": 0.01, "y": 0.02, "z": -0.01},
        "calibrated_magnetic_field_microteslas": {"accuracy": "high", "x": 18.0, "y": -3.0, "z": -44.0}},
      "raw_magnetometer": {"last_data": {"magnetic_field_microteslas": {"x": 61.2, "y": -20.4, "z": -130.8}}}}},
  "permissions": {"location_services_enabled": true, "location_permission": "whileInUse"},
  "preferences": {"debug_mode": false, "verbose_qibla_logging": false, "production_logging_enabled": false,
                  "stored_compass_deviation_degrees": null, "location_override_enabled": false}
})";

// Parses on each call, so the caller owns the result and can patch it without touching another
// fixture.
core::Json healthy() { return core::Json::parse(kHealthy); }

// Names are matched exactly. A new fixture needs a branch here, its name in the error text at the
// end, and a registered view if it is to be drawn.
core::Json fixture(const std::string& name) {
  core::Json log = healthy();
  // A reference into log, not a copy: what is assigned through it ends up in the log that is
  // returned.
  auto& native = log["native_diagnostics"];
  if (name == "healthy") return log;
  if (name == "magnetic") {
    // Only the native part is patched for this device; sensor_data keeps the healthy values,
    // including its heading of 118.62.
    auto& l = native["core_location"];
    l["heading_source"] = "magnetic_heading";
    l["true_heading_unavailable_reason"] = "reduced_accuracy";
    l["accuracy_authorization"] = "reduced_accuracy";
    l["last_heading"]["selected_heading_source"] = "magnetic_heading";
    // The healthy log's magnetic reading, now the selected one. Since last_heading keeps its
    // magnetic_heading_degrees of 118.21, the two agree.
    l["last_heading"]["selected_heading_degrees"] = 118.21;
    // Core Location reports an invalid heading as a negative number, so the value and the valid
    // flag change together.
    l["last_heading"]["true_heading_degrees"] = -1;
    l["last_heading"]["true_heading_valid"] = false;
    // The declination is the true heading less the magnetic one, so without a true heading there
    // is none to show. The key is removed, not set to null.
    l["last_heading"].erase("magnetic_declination_degrees");
    l["last_heading"]["heading_accuracy_degrees"] = 25;
    // Replaces the whole object, so both of its keys have to be given again.
    l["heading_calibration"] = {{"prompt_requested_recently", true}, {"prompt_request_count", 3}};
    native["core_motion"]["last_device_motion"]["calibrated_magnetic_field_microteslas"]["accuracy"] = "low";
    return log;
  }
  if (name == "unavailable") {
    // Assigning through the reference drops core_location and core_motion altogether and leaves
    // the error as the sole key. A reader of this log can't count on either section being there.
    native = {{"error", "Native diagnostics could not be collected"}};
    // 15001 ms is just over 15 seconds, against 42 ms in the healthy log. The retries and the last
    // error below tell the same story of a compass stream that has stopped delivering.
    log["sensor_data"]["stream_health"]["last_compass_update_age_ms"] = 15001;
    log["sensor_data"]["stream_health"]["compass_stream_retry_count"] = 4;
    log["sensor_data"]["stream_health"]["last_compass_stream_error"] = "heading_stream_timeout";
    return log;
  }
  if (name == "permission") {
    log["permissions"]["location_permission"] = "deniedForever";
    // The name is null, not an empty string, and city_available is false to match. The object is
    // replaced whole, so the source is repeated.
    log["location_context"] = {{"city_name", nullptr}, {"city_available", false}, {"source", "app_preferences.cityName"}};
    // Goes with the two erased location objects below: a device that may not read its location has
    // neither a position nor metadata about one.
    log["sensor_data"]["has_position"] = false;
    auto& l = native["core_location"];
    l["authorization_status"] = "denied";
    l["location_updates_active"] = false;
    l["heading_source"] = "magnetic_heading";
    l["true_heading_unavailable_reason"] = "location_not_authorized";
    l["last_heading"]["true_heading_degrees"] = -1;
    l["last_heading"]["true_heading_valid"] = false;
    l["last_location_error"] = "kCLErrorDenied";
    l.erase("last_location_metadata");
    l.erase("reference_location");
    return log;
  }
  // Reached when no branch has returned. For a view this happens when its picture is built, not
  // when it is registered.
  throw core::ArgumentError("no Qibla diagnostics fixture '" + name + "' (healthy, magnetic, unavailable, permission)");
}

// The arguments can't change the fixture, which the view's name decides. The language starts as
// English and is not taken from the surroundings.
struct SheetOptions {
  std::string fixture = "healthy";
  std::string language = "en";
  bool rtl = false;
  std::set<std::string> open;
  double scroll = 0;
};

SheetOptions parse(const std::vector<std::string>& args, SheetOptions o) {
  PreviewLanguage language = readPreviewOptions(args, [&o](const std::string& a, const std::function<std::string()>& value) {
    if (a == "--open") {
      // A set, so a label given twice counts once. Labels are not checked here against the rows of
      // the sheet.
      o.open.insert(value());
    } else if (a == "--scroll") {
      const std::string v = value();
      char* end = nullptr;
      o.scroll = std::strtod(v.c_str(), &end);
      // The whole value must be a finite number from 0 up: "120" passes, while "12px", "-1", "inf"
      // and an empty value throw.
      if (v.empty() || *end || !std::isfinite(o.scroll) || o.scroll < 0) {
        throw core::ArgumentError("--scroll '" + v + "' is not a distance of 0 or more");
      }
    } else {
      return false;
    }
    return true;
  });
  // A language that wasn't given comes back empty and must not overwrite the one in the base
  // options.
  if (!language.lang.empty()) o.language = language.lang;
  o.rtl = o.rtl || language.rtl;
  return o;
}

ui::WidgetPtr scene(SheetOptions o) {
  // Fetched before the sheet is made, so an unknown name throws here and not inside the sheet's
  // future.
  core::Json log = fixture(o.fixture);
  // The language alone is enough: "ar" runs right to left without --rtl. The flag can force that
  // direction on a language such as English, but nothing forces Arabic the other way.
  bool rtl = o.rtl || ui::textDirectionOfLanguage(o.language) == ui::TextDirection::rtl;
  // The callback keeps its own log and returns a copy, so collecting again gives the same content.
  // The sheet still waits on a future, as it would for a real collection.
  auto sheet = QiblaDiagnosticsSheet({.collect = [log]() -> runtime::Future<core::Json> { co_return log; },
                                      .initiallyOpen = o.open,
                                      .initialScrollOffset = o.scroll});
  // The Qibla tab dimmed behind the sheet, as the modal route shows it.
  auto page = ui::Stack({.children = {ui::Positioned::fill(ui::ColoredBox({.color = ZandrelColor::sheetNavy})),
                                      ui::Positioned::fill(ui::ColoredBox({.color = ui::Color(0x8A000000)})),
                                      ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = sheet})}});
  return previewApp(page, {.lang = o.language, .rtl = rtl});
}

ui::raster::RenderOptions phone() {
  ui::raster::RenderOptions o;
  onPhone(o);
  // Follows onPhone() so that these settings win. The background is the colour of the page's
  // lowest layer.
  o.advance = core::Duration::milliseconds(400);
  o.background = ZandrelColor::sheetNavy;
  return o;
}

}  // namespace

// Gives callers outside this file the very logs the pictures use, each time as a fresh value.
core::Json qiblaDiagnosticsFixtureLog(const std::string& name) { return fixture(name); }

void registerQiblaDiagnosticsViews(ui::raster::RenderRegistry& registry) {
  // The base options are copied into both builders. Arguments are parsed over the copy for one
  // picture, so an opened row or a scroll offset doesn't stay for the next.
  auto add = [&](std::string name, std::string description, std::string fixtureName) {
    SheetOptions base;
    base.fixture = std::move(fixtureName);
    registry.add({.name = std::move(name),
                  .description = std::move(description),
                  .build = [base] { return scene(base); },
                  .defaults = phone(),
                  .buildWithOptions = [base](const std::vector<std::string>& args) { return scene(parse(args, base)); },
                  .optionsUsage = "      --open LABEL (a row or section starts open; repeatable) --scroll PX --lang CODE\n"});
  };
  // The last argument has to be a name fixture() knows; a misspelt one still registers and fails
  // once the view is built.
  add("qibla.diagnostics", "the Qibla diagnostics sheet of a healthy device (true heading)", "healthy");
  add("qibla.diagnostics.magnetic", "the Qibla diagnostics sheet on magnetic heading (reduced accuracy)", "magnetic");
  add("qibla.diagnostics.unavailable", "the Qibla diagnostics sheet without native diagnostics", "unavailable");
  add("qibla.diagnostics.permission", "the Qibla diagnostics sheet with location denied", "permission");
}

}  // namespace tessarin
