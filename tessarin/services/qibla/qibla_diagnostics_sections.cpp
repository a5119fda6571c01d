// The report's rows as data: each row names its label, where its value lies in the log (its
// source key, which is also the path read), how the value is shown, its tone rule and its texts.

#include "tessarin/services/qibla/qibla_diagnostics_sections.h"

#include <span>
#include <string_view>

#include "core/json.h"

namespace tessarin::qibla_diagnostics {
namespace {

using P = QiblaDiagnosticsPresenter;
using Tone = QiblaDiagnosticsVisualTone;

// How a row finds its value.
enum class Read {
  // The full dotted path must match. Heading and location ages, update counts and stream errors
  // are read this way even though they lie under stream_health, so they have no second place to
  // fall back on.
  path,       // the value at the source key
  // Only the last segment of the source key counts here. For sensor_data.stream_health.app_active
  // the lookup is app_active in the stream-health map, and after that sensor_data.app_active.
  stream,     // the stream-health entry, else the snapshot's entry of the same name
  // The choice turns on null alone. A value of false or 0 at the first path is a real answer and
  // keeps the second path from being read.
  either,     // "a + b": a's value, else b's
  // The order of the paths sets the sign: the second number is the one subtracted. Both must be
  // numbers, so each path is read through numberAt.
  delta,      // "a + b": the signed difference of the two numbers
  // The source key has to name the map that holds the components, not one of the components.
  magnitude,  // the length of the vector at the source key
};

// The unit only selects the suffix that format hands to the presenter. No factor is applied in
// this code, so the unit of a row must agree with the one its key names: a key ending in _radians
// needs radians, and one ending in _mps2 needs metersPerSecondSquared.
enum class Unit { display, degrees, milliseconds, meters, metersPerSecond, metersPerSecondSquared, radiansPerSecond,
                  microteslas, radians, gravity };

// How a resolved value turns into a tone. falseIsBad and falseRulesOut test the same thing but
// differ in weight: the first gives a warning, the second is critical and is used where a false
// means heading or location cannot work at all. The rules look at the value in the log, not at the
// text shown for it.
enum class ToneRule { neutral, presence, falseIsBad, falseRulesOut, trueIsBad, errorRecorded, warning,
                      magneticCalibration, accuracyAuthorization, authorization, headingAccuracy };

// One row as compile-time data. The tables fill it by position, so moving a field or adding one in
// the middle shifts the meaning of every table entry, and several neighbouring fields share the
// type const char*, which lets such a shift compile unnoticed. The pointers refer to string
// literals, so they stay valid for the whole run.
struct RowDef {
  const char* label;
  const char* sourceLabel;
  // This text is both shown in the report and parsed by resolve. With Read::either and Read::delta
  // it must hold two paths joined by exactly " + ", blanks included, because twoPaths searches for
  // those three characters.
  const char* sourceKey;
  // Must suit the form of the source key: path, stream and magnitude take a single path, either
  // and delta take two.
  Read read;
  Unit unit;
  // Handed to the presenter along with the value, for use when there is nothing to show. It has no
  // influence on the tone: a row with the fallback "Unavailable" and the rule presence still gets
  // the waiting tone when its value is null.
  const char* fallback;
  // Chosen apart from the fallback. An absent error, for instance, is good news and stays neutral
  // under errorRecorded, while an absent reading under presence counts as waiting.
  ToneRule tone;
  const char* definition;
  const char* why;
  // The last three texts are optional. As entries are positional, a row that has an interpretation
  // but no formula must write nullptr in this place, and a row with only a privacy note writes
  // nullptr twice. makeRow leaves out the ones that are null.
  const char* formula = nullptr;
  const char* interpretation = nullptr;
  const char* privacy = nullptr;
};

constexpr const char* kAcl = "Apple Core Location";
constexpr const char* kAcm = "Apple Core Motion";
// Shared by the rows read with Read::stream, the on/off states of the screen and its streams.
// Rewording it changes all of them.
constexpr const char* kStreamWhy = "This is app stream state, kept separate from Apple platform state.";

// ---- Direction Math ----
constexpr RowDef kDirectionMath[] = {
    {"Current heading", "Qibla screen", "sensor_data.device_heading_degrees", Read::path, Unit::degrees, "Waiting",
     ToneRule::presence, "The heading value currently used by the Qibla screen.",
     "This explains what the Qibla screen is comparing against the Qibla direction."},
    {"Qibla direction", "Qibla calculation", "sensor_data.qibla_direction_degrees", Read::path, Unit::degrees, "Waiting",
     ToneRule::presence, "The calculated bearing from the current location context to the Kaaba.",
     "This is the target bearing the heading is compared against; it is not a native compass value."},
    {"Difference from Qibla", "Qibla calculation", "sensor_data.angle_difference_degrees", Read::path, Unit::degrees,
     "Waiting", ToneRule::presence, "The calculated angle between the current heading and the Qibla direction.",
     "This explains the Qibla screen state; it is not an accuracy measurement.",
     "Existing Qibla screen calculation. No new diagnostic threshold is added here."},
    {"Facing Qibla", "Qibla screen", "sensor_data.is_device_facing_qibla", Read::path, Unit::display, "Waiting",
     ToneRule::presence, "Whether the Qibla screen currently considers the device to be facing Qibla.",
     "This is useful for comparing the visible app state to the underlying heading and bearing values.", nullptr,
     "Uses existing app state only; this diagnostic menu does not introduce a new accuracy claim."},
};

// ---- App Streams ----
constexpr RowDef kAppStreams[] = {
    {"Qibla streams started", "Qibla screen", "sensor_data.stream_health.streams_initialized", Read::stream,
     Unit::display, "Waiting", ToneRule::falseIsBad,
     "Whether the Qibla screen started its location and heading streams.", kStreamWhy},
    {"Qibla screen active", "Qibla screen", "sensor_data.stream_health.app_active", Read::stream, Unit::display,
     "Waiting", ToneRule::falseIsBad, "Whether the Qibla screen is currently active for stream updates.", kStreamWhy},
    {"Location stream active", "App location stream", "sensor_data.stream_health.position_stream_active", Read::stream,
     Unit::display, "Waiting", ToneRule::falseIsBad, "Whether the app location stream is active.", kStreamWhy},
    {"Heading stream active", "Heading stream", "sensor_data.stream_health.compass_stream_active", Read::stream,
     Unit::display, "Waiting", ToneRule::falseIsBad, "Whether the heading stream is active.", kStreamWhy},
    {"Last location update age", "App location stream", "sensor_data.stream_health.last_position_update_age_ms",
     Read::path, Unit::milliseconds, "Waiting", ToneRule::presence, "Age of the last app location stream update.",
     "A missing age means the current screen session has not received a position update yet.",
     "Current time minus the last app location update timestamp."},
    {"Last heading update age", "Heading stream", "sensor_data.stream_health.last_compass_update_age_ms", Read::path,
     Unit::milliseconds, "Waiting", ToneRule::presence, "Age of the last app heading stream update.",
     "A missing age means the screen has not yet received an app compass heading event.",
     "Current time minus the last app heading update timestamp."},
    {"Location updates received", "App location stream", "sensor_data.stream_health.position_update_count", Read::path,
     Unit::display, "0", ToneRule::neutral, "Number of location updates received during this screen session.",
     "This shows whether the location stream is producing app-level samples."},
    {"Heading updates received", "Heading stream", "sensor_data.stream_health.compass_update_count", Read::path,
     Unit::display, "0", ToneRule::neutral, "Number of heading updates received during this screen session.",
     "This shows whether native heading events are reaching the app stream."},
    {"Last location stream error", "App location stream", "sensor_data.stream_health.last_position_stream_error",
     Read::path, Unit::display, "Not applicable", ToneRule::errorRecorded,
     "The last error captured by the app location stream, when any was recorded.",
     "A captured stream error can explain missing or stale app location state."},
    {"Last heading stream error", "Heading stream", "sensor_data.stream_health.last_compass_stream_error", Read::path,
     Unit::display, "Not applicable", ToneRule::errorRecorded,
     "The last error captured by the app heading stream, when any was recorded.",
     "A captured stream error can explain why app heading updates are missing."},
    {"Heading stream retry count", "Heading stream", "sensor_data.stream_health.compass_stream_retry_count", Read::path,
     Unit::display, "0", ToneRule::neutral, "How many times the app has retried the heading stream in this session.",
     "Retries can explain intermittent heading availability without inventing a new sensor threshold."},
};

// ---- Native Compass and Heading ----
constexpr RowDef kNativeCompassError[] = {
    {"iOS diagnostics error", "iOS diagnostics", "native_diagnostics", Read::path, Unit::display, "Unavailable",
     ToneRule::warning, "The error returned while collecting iOS diagnostics.",
     "Without iOS diagnostics, support cannot inspect Apple Core Location or Apple Core Motion state from this "
     "snapshot."},
};

// Used in place of kNativeCompass when the platform is Android and no native error was recorded.
// Its keys lie under sensor_manager instead of core_location. Only a false has_compass is
// critical; the provider and the true north reference stay neutral whatever they hold, unlike the
// true north row of the Core Motion table, where false is a warning.
constexpr RowDef kNativeCompassAndroid[] = {
    {"Heading available", "Android sensors", "native_diagnostics.sensor_manager.has_compass", Read::path, Unit::display,
     "Not collected", ToneRule::falseRulesOut, "Whether Android reports heading support for this device.",
     "Android support degrades gracefully in this iOS-first pass."},
    {"Heading provider", "Android sensors", "native_diagnostics.sensor_manager.compass_provider", Read::path,
     Unit::display, "Not collected", ToneRule::neutral, "The Android sensor source selected for heading.",
     "This preserves the Android heading source currently emitted by this branch."},
    {"True north reference available", "Android sensors",
     "native_diagnostics.sensor_manager.true_north_reference_available", Read::path, Unit::display, "Not collected",
     ToneRule::neutral, "Whether Android reports a true north reference.",
     "This is native platform state, separate from app stream state."},
};

// Core Location heading rows, used for each platform value other than Android as long as no native
// error was recorded. Most rows read last_heading, so before the first sample they resolve to null
// together and fall back to their own texts. The true vs magnetic difference is read ready-made
// from the log; the formula beside it is explanatory text and is not evaluated here.
constexpr RowDef kNativeCompass[] = {
    {"Heading available", kAcl, "native_diagnostics.core_location.heading_available", Read::path, Unit::display,
     "Unavailable", ToneRule::falseRulesOut, "Whether iOS says this device can provide heading updates.",
     "If iOS says heading is unavailable, the Qibla compass cannot get an Apple heading from the device.", nullptr,
     "Apple API: CLLocationManager.headingAvailable()."},
    {"Heading updates active", kAcl, "native_diagnostics.core_location.heading_updates_active", Read::path,
     Unit::display, "Waiting", ToneRule::falseIsBad,
     "Whether iOS heading updates are currently running for this Qibla screen session.",
     "iOS may support heading, but this shows whether this session is actively receiving heading updates.", nullptr,
     "Apple flow: CLLocationManager.startUpdatingHeading()."},
    {"Heading source", kAcl, "native_diagnostics.core_location.heading_source", Read::path, Unit::display, "Waiting",
     ToneRule::presence, "Which Apple heading value is being used for the current compass reading.",
     "It tells support whether the current heading came from true_heading or magnetic_heading."},
    {"Last heading sample age", kAcl, "native_diagnostics.core_location.last_heading_event_age_ms", Read::path,
     Unit::milliseconds, "Waiting", ToneRule::presence, "How old the latest Apple heading sample is.",
     "A missing value means this session has not yet received an Apple heading sample.",
     "Current time minus CLHeading.timestamp."},
    {"Selected heading", kAcl, "native_diagnostics.core_location.last_heading.selected_heading_degrees", Read::path,
     Unit::degrees, "Waiting", ToneRule::presence, "The Apple heading value selected for the current reading.",
     "This is the heading sample that should line up with the app heading stream.", nullptr,
     "Selected from CLHeading.trueHeading when provided, otherwise CLHeading.magneticHeading."},
    {"True heading", kAcl, "native_diagnostics.core_location.last_heading.true_heading_degrees", Read::path,
     Unit::degrees, "Unavailable", ToneRule::presence, "Apple heading relative to geographic true north.",
     "Qibla bearing is geographic, so true heading is the clearest heading reference when iOS can provide it.",
     nullptr, "Apple API: CLHeading.trueHeading."},
    {"True heading provided", kAcl, "native_diagnostics.core_location.last_heading.true_heading_valid", Read::path,
     Unit::display, "Waiting", ToneRule::falseIsBad, "Whether the latest Apple heading sample provided true heading.",
     "This explains whether the app can use true_heading or must fall back to magnetic_heading.", nullptr,
     "Derived from CLHeading.trueHeading being non-negative."},
    {"Why true heading is unavailable", kAcl, "native_diagnostics.core_location.true_heading_unavailable_reason",
     Read::path, Unit::display, "Not applicable", ToneRule::errorRecorded,
     "The recorded reason when true heading cannot be used.",
     "This can point to missing location, authorization, reduced accuracy, or Core Location reporting invalid true "
     "heading.",
     nullptr,
     "Derived from Apple/Core Location state; this is not an Apple enum. Not applicable means no true-heading blocker "
     "was recorded."},
    {"Magnetic heading", kAcl, "native_diagnostics.core_location.last_heading.magnetic_heading_degrees", Read::path,
     Unit::degrees, "Unavailable", ToneRule::presence, "Apple heading relative to magnetic north.",
     "Magnetic heading is the fallback when true heading is not available.", nullptr,
     "Apple API: CLHeading.magneticHeading."},
    {"True vs magnetic difference", "Derived from Apple heading",
     "native_diagnostics.core_location.last_heading.magnetic_declination_degrees", Read::path, Unit::degrees,
     "Not applicable", ToneRule::neutral, "The difference between Apple true heading and Apple magnetic heading.",
     "This explains the difference between true_heading and magnetic_heading in the same native sample.",
     "normalizeSignedDegrees(CLHeading.trueHeading - CLHeading.magneticHeading)."},
    {"Heading accuracy", kAcl, "native_diagnostics.core_location.last_heading.heading_accuracy_degrees", Read::path,
     Unit::degrees, "Unavailable", ToneRule::headingAccuracy,
     "Apple reported heading accuracy for the latest heading sample.",
     "This is Apple-provided heading accuracy data. The diagnostics UI does not add a new numeric threshold.", nullptr,
     "Apple API: CLHeading.headingAccuracy."},
    {"Calibration prompt requested", kAcl,
     "native_diagnostics.core_location.heading_calibration.prompt_requested_recently", Read::path, Unit::display,
     "Not collected", ToneRule::trueIsBad,
     "Whether iOS recently asked whether it should show the heading calibration prompt.",
     "If iOS is asking for calibration, that is useful evidence when diagnosing compass behavior.", nullptr,
     "Apple delegate: locationManagerShouldDisplayHeadingCalibration."},
    {"Calibration prompt requests", kAcl, "native_diagnostics.core_location.heading_calibration.prompt_request_count",
     Read::path, Unit::display, "0", ToneRule::neutral,
     "How many times iOS asked whether it should show the heading calibration prompt in this session.",
     "Repeated requests can help confirm calibration churn or unstable heading conditions."},
};

// ---- Native Location and Permissions ----
constexpr RowDef kNativeLocation[] = {
    {"Location services enabled", kAcl, "native_diagnostics.core_location.location_services_enabled", Read::path,
     Unit::display, "Not collected", ToneRule::falseRulesOut, "Whether iOS location services are enabled.",
     "If location services are disabled, true heading and location refresh can be limited.", nullptr,
     "Apple API: CLLocationManager.locationServicesEnabled()."},
    {"Location permission", kAcl, "native_diagnostics.core_location.authorization_status", Read::path, Unit::display,
     "Not collected", ToneRule::authorization, "The iOS location permission state for the app.",
     "Denied or restricted authorization can limit location updates and true north availability.", nullptr,
     "Apple enum: CLAuthorizationStatus."},
    {"Location precision", kAcl, "native_diagnostics.core_location.accuracy_authorization", Read::path, Unit::display,
     "Not collected", ToneRule::accuracyAuthorization, "The iOS precise/reduced location setting for the app.",
     "Apple reducedAccuracy can limit location precision and true north support.", nullptr,
     "Apple enum: CLAccuracyAuthorization. Values are normalized as full_accuracy or reduced_accuracy."},
    {"Location updates active", kAcl, "native_diagnostics.core_location.location_updates_active", Read::path,
     Unit::display, "Waiting", ToneRule::falseIsBad,
     "Whether iOS location updates are currently active for this session.",
     "True heading may need location context; inactive location updates can explain missing true heading or location "
     "metadata."},
    {"Requested location accuracy", kAcl,
     "native_diagnostics.core_location.location_manager_config.desired_accuracy_name", Read::path, Unit::display,
     "Not collected", ToneRule::neutral, "The location accuracy mode requested from iOS.",
     "This shows how iOS location updates are configured.", nullptr, "Apple API: CLLocationManager.desiredAccuracy."},
    {"Requested accuracy in meters", kAcl,
     "native_diagnostics.core_location.location_manager_config.desired_accuracy_meters", Read::path, Unit::meters,
     "Not collected", ToneRule::neutral, "The raw numeric location accuracy value requested from iOS.",
     "This is configuration evidence, not a new diagnostic threshold.", nullptr,
     "Apple API: CLLocationManager.desiredAccuracy."},
    {"Minimum movement for location updates", kAcl,
     "native_diagnostics.core_location.location_manager_config.distance_filter_meters", Read::path, Unit::meters,
     "Not collected", ToneRule::neutral,
     "How far iOS expects the device to move before sending another location update.",
     "A larger movement threshold can explain fewer location updates.", nullptr,
     "Apple API: CLLocationManager.distanceFilter."},
    {"Location activity mode", kAcl, "native_diagnostics.core_location.location_manager_config.activity_type",
     Read::path, Unit::display, "Not collected", ToneRule::neutral,
     "The activity profile iOS uses to tune location behavior.",
     "This is native configuration evidence for location behavior.", nullptr,
     "Apple API: CLLocationManager.activityType."},
    {"Current location available", "Qibla screen", "sensor_data.has_position", Read::path, Unit::display, "Waiting",
     ToneRule::falseIsBad, "Whether the Qibla screen currently has a location sample it can use.",
     "The Qibla direction calculation needs a current location sample."},
    {"Last location sample age", kAcl, "native_diagnostics.core_location.last_location_metadata.age_ms", Read::path,
     Unit::milliseconds, "Not collected", ToneRule::presence, "How old the latest Apple location sample is.",
     "A location sample can exist but be old; this shows freshness.", "Current time minus CLLocation.timestamp."},
    {"Location horizontal accuracy", kAcl,
     "native_diagnostics.core_location.last_location_metadata.horizontal_accuracy_meters", Read::path, Unit::meters,
     "Not collected", ToneRule::presence, "Apple reported horizontal accuracy for the latest location sample.",
     "This is Apple location evidence. No new diagnostic threshold is applied.", nullptr,
     "Apple API: CLLocation.horizontalAccuracy."},
    {"Location vertical accuracy", kAcl,
     "native_diagnostics.core_location.last_location_metadata.vertical_accuracy_meters", Read::path, Unit::meters,
     "Not collected", ToneRule::presence, "Apple reported vertical accuracy for the latest location sample.",
     "Included as location evidence for support diagnostics.", nullptr, "Apple API: CLLocation.verticalAccuracy."},
    {"Location speed", kAcl, "native_diagnostics.core_location.last_location_metadata.speed_mps", Read::path,
     Unit::metersPerSecond, "Not collected", ToneRule::presence, "Apple reported speed for the latest location sample.",
     "Movement context can explain course and heading behavior during a spot diagnosis.", nullptr,
     "Apple API: CLLocation.speed."},
    {"Speed accuracy", kAcl, "native_diagnostics.core_location.last_location_metadata.speed_accuracy_mps", Read::path,
     Unit::metersPerSecond, "Not collected", ToneRule::presence,
     "Apple reported speed accuracy for the latest location sample.",
     "This is Apple speed metadata used only as supporting evidence.", nullptr, "Apple API: CLLocation.speedAccuracy."},
    {"Movement direction", kAcl, "native_diagnostics.core_location.last_location_metadata.course_degrees", Read::path,
     Unit::degrees, "Not collected", ToneRule::presence,
     "Apple reported movement direction for the latest location sample.",
     "Course is movement direction, not the same thing as compass heading.", nullptr, "Apple API: CLLocation.course."},
    {"Movement direction accuracy", kAcl,
     "native_diagnostics.core_location.last_location_metadata.course_accuracy_degrees", Read::path, Unit::degrees,
     "Not collected", ToneRule::presence, "Apple reported accuracy for the movement direction value.",
     "This is Apple course metadata used only as supporting evidence.", nullptr,
     "Apple API: CLLocation.courseAccuracy."},
    {"Last location error", kAcl, "native_diagnostics.core_location.last_location_error", Read::path, Unit::display,
     "Not applicable", ToneRule::errorRecorded, "The last iOS location manager error recorded in this session.",
     "A location error can explain true heading or location update limitations."},
};

// ---- Native Motion and Sensors ----
constexpr const char* kAndroidSensorDefinition = "Android sensor availability currently emitted by this branch.";
// Shared by the whole Android sensor table below, so it has to stay true for each sensor listed
// there.
constexpr const char* kAndroidSensorWhy = "Android degrades gracefully in this pass; this keeps native sensor state visible.";
// Replaces kNativeMotion when the platform is Android. A sensor reported as missing gives a
// warning and not a critical tone, since only the heading row in the compass section is treated as
// ruling the compass out. Some labels also occur in the Core Motion table, but a report uses just
// one of the two, so they do not clash.
constexpr RowDef kNativeMotionAndroid[] = {
    {"Rotation vector available", "Android sensors", "native_diagnostics.sensor_manager.rotation_vector_available",
     Read::path, Unit::display, "Not collected", ToneRule::falseIsBad, kAndroidSensorDefinition, kAndroidSensorWhy},
    {"Accelerometer available", "Android sensors", "native_diagnostics.sensor_manager.accelerometer_available",
     Read::path, Unit::display, "Not collected", ToneRule::falseIsBad, kAndroidSensorDefinition, kAndroidSensorWhy},
    {"Magnetometer available", "Android sensors", "native_diagnostics.sensor_manager.magnetometer_available",
     Read::path, Unit::display, "Not collected", ToneRule::falseIsBad, kAndroidSensorDefinition, kAndroidSensorWhy},
    {"Gyroscope available", "Android sensors", "native_diagnostics.sensor_manager.gyroscope_available", Read::path,
     Unit::display, "Not collected", ToneRule::falseIsBad, kAndroidSensorDefinition, kAndroidSensorWhy},
    {"Linear acceleration available", "Android sensors",
     "native_diagnostics.sensor_manager.linear_acceleration_available", Read::path, Unit::display, "Not collected",
     ToneRule::falseIsBad, kAndroidSensorDefinition, kAndroidSensorWhy},
};

// Meant for rows that report whether something is available or active. The rows for samples,
// reference frame names and strengths carry their own reasons.
constexpr const char* kMotionWhy = "This is native sensor availability or activity state from Core Motion.";
// This is display text; the number itself comes from P::vectorMagnitude through Read::magnitude,
// so the two have to be kept in step. By this formula a vector of 20, -10 and 40 gives the square
// root of 400 + 100 + 1600 = 2100, about 45.8.
constexpr const char* kMagnitude = "sqrt(x*x + y*y + z*z).";
// Core Motion rows. The heading difference is the one row here that also needs Core Location: it
// has a value only when both headings are numbers. Magnetic calibration and calibrated field
// strength read the same map, the first its accuracy entry and the second the map as a whole, so
// the map given to P::vectorMagnitude holds a text entry besides its components.
constexpr RowDef kNativeMotion[] = {
    {"Device motion available", kAcm, "native_diagnostics.core_motion.device_motion_available", Read::path,
     Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMMotionManager.isDeviceMotionAvailable reported by Apple Core Motion.", kMotionWhy},
    {"Device motion updates active", kAcm, "native_diagnostics.core_motion.device_motion_active", Read::path,
     Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMMotionManager.isDeviceMotionActive reported by Apple Core Motion.", kMotionWhy},
    {"Accelerometer available", kAcm, "native_diagnostics.core_motion.accelerometer_available", Read::path,
     Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMMotionManager.isAccelerometerAvailable reported by Apple Core Motion.", kMotionWhy},
    {"Gyroscope available", kAcm, "native_diagnostics.core_motion.gyroscope_available", Read::path, Unit::display,
     "Not collected", ToneRule::falseIsBad, "CMMotionManager.isGyroAvailable reported by Apple Core Motion.",
     kMotionWhy},
    {"Magnetometer available", kAcm, "native_diagnostics.core_motion.magnetometer_available", Read::path,
     Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMMotionManager.isMagnetometerAvailable reported by Apple Core Motion.", kMotionWhy},
    {"Available motion reference frames", kAcm, "native_diagnostics.core_motion.available_attitude_reference_frames",
     Read::path, Unit::display, "Not collected", ToneRule::neutral,
     "The motion reference frames iOS reports as available.",
     "This shows whether true north and magnetic north reference frames are available.", nullptr,
     "Apple API: CMMotionManager.availableAttitudeReferenceFrames()."},
    {"Requested motion reference frame", kAcm, "native_diagnostics.core_motion.requested_attitude_reference_frame",
     Read::path, Unit::display, "Not collected", ToneRule::neutral,
     "The motion reference frame requested for this diagnostics sample.",
     "This preserves the native reference frame name such as x_true_north_z_vertical.", nullptr,
     "Apple enum: CMAttitudeReferenceFrame."},
    {"Active motion reference frame", kAcm, "native_diagnostics.core_motion.active_attitude_reference_frame",
     Read::path, Unit::display, "Not collected", ToneRule::neutral,
     "The motion reference frame active during diagnostics collection.",
     "This can explain whether device motion is aligned to true north, magnetic north, or another frame.", nullptr,
     "Apple enum: CMAttitudeReferenceFrame."},
    {"True north reference available", kAcm, "native_diagnostics.core_motion.true_north_reference_available",
     Read::path, Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMAttitudeReferenceFrame.xTrueNorthZVertical reported by Apple Core Motion.", kMotionWhy},
    {"Magnetic north reference available", kAcm, "native_diagnostics.core_motion.magnetic_north_reference_available",
     Read::path, Unit::display, "Not collected", ToneRule::falseIsBad,
     "CMAttitudeReferenceFrame.xMagneticNorthZVertical reported by Apple Core Motion.", kMotionWhy},
    {"Motion heading", kAcm, "native_diagnostics.core_motion.last_device_motion.heading_degrees", Read::path,
     Unit::degrees, "Unavailable", ToneRule::presence,
     "Apple Core Motion heading value from the latest device motion sample.",
     "This gives another native heading reference to compare with Core Location.", nullptr,
     "Apple API: CMDeviceMotion.heading."},
    {"Motion heading provided", kAcm, "native_diagnostics.core_motion.last_device_motion.heading_valid", Read::path,
     Unit::display, "Waiting", ToneRule::falseIsBad, "Whether the latest Apple Core Motion sample provided a heading.",
     "This preserves Core Motion validity without adding a diagnostic threshold.", nullptr,
     "Derived from CMDeviceMotion.heading being non-negative."},
    {"Heading vs motion heading difference", "Derived from Apple values",
     "native_diagnostics.core_location.last_heading.selected_heading_degrees + "
     "native_diagnostics.core_motion.last_device_motion.heading_degrees",
     Read::delta, Unit::degrees, "Not applicable", ToneRule::neutral,
     "Difference between the selected Apple heading and Apple Core Motion heading.",
     "This is a factual comparison between two native heading surfaces, not a reliability threshold.",
     "normalizeSignedDegrees(selected_heading_degrees - CMDeviceMotion.heading)."},
    {"Magnetic calibration", kAcm,
     "native_diagnostics.core_motion.last_device_motion.calibrated_magnetic_field_microteslas.accuracy", Read::path,
     Unit::display, "Not collected", ToneRule::magneticCalibration,
     "Apple Core Motion magnetic field calibration state.",
     "Apple states such as uncalibrated, low, medium, or high provide native calibration evidence.", nullptr,
     "Apple API: CMCalibratedMagneticField.accuracy."},
    {"Calibrated magnetic field strength", "Derived from Apple Core Motion",
     "native_diagnostics.core_motion.last_device_motion.calibrated_magnetic_field_microteslas", Read::magnitude,
     Unit::microteslas, "Unavailable", ToneRule::neutral,
     "Strength of the Apple Core Motion calibrated magnetic field vector.",
     "This is raw native sensor evidence for support without a new diagnostic threshold.", kMagnitude},
    {"User movement acceleration", "Derived from Apple Core Motion",
     "native_diagnostics.core_motion.last_device_motion.user_acceleration_mps2", Read::magnitude,
     Unit::metersPerSecondSquared, "Unavailable", ToneRule::neutral,
     "Strength of user movement acceleration from the Apple Core Motion sample.",
     "Movement can explain heading instability, but this row does not introduce a new threshold.", kMagnitude},
    {"Rotation speed", "Derived from Apple Core Motion",
     "native_diagnostics.core_motion.last_device_motion.rotation_rate_rad_per_sec", Read::magnitude,
     Unit::radiansPerSecond, "Unavailable", ToneRule::neutral,
     "Strength of device rotation from the Apple Core Motion sample.",
     "Rotation can explain changing heading samples, but no new threshold is applied.", kMagnitude},
};

// ---- Advanced Native Motion ----
constexpr const char* kVectorDefinition = "Raw Apple sensor vector component for this diagnostics sample.";
// Shared by the rows made with the macro below, which is why it speaks of a single component and
// not of a particular sensor.
constexpr const char* kVectorWhy = "This is detailed native evidence for support inspection, not a standalone verdict.";
// Fixes what all component rows have in common: a plain path read, the fallback "Unavailable", the
// presence tone and the two shared texts. The optional texts are not given and so stay null. The
// macro is undefined right after the table, which keeps it from leaking into later code.
#define ZANDREL_VECTOR_ROW(label, source, key, unit) \
  {label, source, key, Read::path, unit, "Unavailable", ToneRule::presence, kVectorDefinition, kVectorWhy}
// Single components next to the vectors they belong to. A strength row names the parent map, and
// its component rows add .x, .y or .z to the same key, so renaming a map in the log means changing
// all of them. They differ when absent: a missing component shows as waiting, a missing strength
// stays neutral. Angles are left in radians as logged.
constexpr RowDef kAdvancedMotion[] = {
    {"Geomagnetic field strength", "Derived from Apple heading",
     "native_diagnostics.core_location.last_heading.geomagnetic_field_microteslas", Read::magnitude, Unit::microteslas,
     "Unavailable", ToneRule::neutral, "Strength of the Apple heading geomagnetic field vector.",
     "This is detailed Apple sensor evidence for support; no new good/bad threshold is applied.", kMagnitude},
    ZANDREL_VECTOR_ROW("Geomagnetic field X", kAcl, "native_diagnostics.core_location.last_heading.geomagnetic_field_microteslas.x", Unit::microteslas),
    ZANDREL_VECTOR_ROW("Geomagnetic field Y", kAcl, "native_diagnostics.core_location.last_heading.geomagnetic_field_microteslas.y", Unit::microteslas),
    ZANDREL_VECTOR_ROW("Geomagnetic field Z", kAcl, "native_diagnostics.core_location.last_heading.geomagnetic_field_microteslas.z", Unit::microteslas),
    ZANDREL_VECTOR_ROW("Device roll", kAcm, "native_diagnostics.core_motion.last_device_motion.attitude.roll_radians", Unit::radians),
    ZANDREL_VECTOR_ROW("Device pitch", kAcm, "native_diagnostics.core_motion.last_device_motion.attitude.pitch_radians", Unit::radians),
    ZANDREL_VECTOR_ROW("Device yaw", kAcm, "native_diagnostics.core_motion.last_device_motion.attitude.yaw_radians", Unit::radians),
    ZANDREL_VECTOR_ROW("Rotation X", kAcm, "native_diagnostics.core_motion.last_device_motion.rotation_rate_rad_per_sec.x", Unit::radiansPerSecond),
    ZANDREL_VECTOR_ROW("Rotation Y", kAcm, "native_diagnostics.core_motion.last_device_motion.rotation_rate_rad_per_sec.y", Unit::radiansPerSecond),
    ZANDREL_VECTOR_ROW("Rotation Z", kAcm, "native_diagnostics.core_motion.last_device_motion.rotation_rate_rad_per_sec.z", Unit::radiansPerSecond),
    ZANDREL_VECTOR_ROW("Gravity X", kAcm, "native_diagnostics.core_motion.last_device_motion.gravity_g.x", Unit::gravity),
    ZANDREL_VECTOR_ROW("Gravity Y", kAcm, "native_diagnostics.core_motion.last_device_motion.gravity_g.y", Unit::gravity),
    ZANDREL_VECTOR_ROW("Gravity Z", kAcm, "native_diagnostics.core_motion.last_device_motion.gravity_g.z", Unit::gravity),
    ZANDREL_VECTOR_ROW("User acceleration X", kAcm, "native_diagnostics.core_motion.last_device_motion.user_acceleration_mps2.x", Unit::metersPerSecondSquared),
    ZANDREL_VECTOR_ROW("User acceleration Y", kAcm, "native_diagnostics.core_motion.last_device_motion.user_acceleration_mps2.y", Unit::metersPerSecondSquared),
    ZANDREL_VECTOR_ROW("User acceleration Z", kAcm, "native_diagnostics.core_motion.last_device_motion.user_acceleration_mps2.z", Unit::metersPerSecondSquared),
    ZANDREL_VECTOR_ROW("Calibrated magnetic field X", kAcm, "native_diagnostics.core_motion.last_device_motion.calibrated_magnetic_field_microteslas.x", Unit::microteslas),
    ZANDREL_VECTOR_ROW("Calibrated magnetic field Y", kAcm, "native_diagnostics.core_motion.last_device_motion.calibrated_magnetic_field_microteslas.y", Unit::microteslas),
    ZANDREL_VECTOR_ROW("Calibrated magnetic field Z", kAcm, "native_diagnostics.core_motion.last_device_motion.calibrated_magnetic_field_microteslas.z", Unit::microteslas),
    {"Raw magnetometer strength", "Derived from Apple Core Motion",
     "native_diagnostics.core_motion.raw_magnetometer.last_data.magnetic_field_microteslas", Read::magnitude,
     Unit::microteslas, "Unavailable", ToneRule::neutral, "Magnitude of the raw magnetometer magnetic-field vector.",
     "Dense native evidence for support; no new diagnostic threshold is applied.", kMagnitude},
};
#undef ZANDREL_VECTOR_ROW

// ---- App Context ----
constexpr RowDef kAppContext[] = {
    {"Report generated", "Diagnostics report", "generated_at", Read::path, Unit::display, "Not collected",
     ToneRule::neutral, "Timestamp for when this diagnostics report was generated.",
     "This anchors all stream ages and native sample ages to one snapshot."},
    {"City", "Location context", "location_context.city_name", Read::path, Unit::display, "Not collected",
     ToneRule::neutral, "City-level location context currently available to the app.",
     "This can help support compare user-facing location context with position and permission state.", nullptr,
     nullptr, "City-level context is shown by default; precise latitude and longitude are redacted unless opted in."},
    {"Automatic Qibla updates enabled", "Qibla screen", "sensor_data.auto_pilot_enabled", Read::path, Unit::display,
     "Not collected", ToneRule::neutral, "Whether the Qibla screen is allowed to update itself automatically.",
     "This can explain app behavior around automatic updates."},
    {"High accuracy mode enabled", "Qibla screen", "sensor_data.high_accuracy_mode_enabled", Read::path, Unit::display,
     "Not collected", ToneRule::neutral, "Whether the Qibla screen has high accuracy mode enabled.",
     "This is app configuration context for location and stream behavior."},
    {"Location override enabled", "Qibla screen",
     "sensor_data.location_override_enabled + preferences.location_override_enabled", Read::either, Unit::display,
     "Not collected", ToneRule::neutral, "Whether the Qibla screen is using an override location.",
     "Location overrides can explain direction math that differs from the current device location."},
    {"Override latitude set", "Qibla screen", "sensor_data.kaaba_override_latitude_set", Read::path, Unit::display,
     "Not collected", ToneRule::neutral,
     "Boolean indicating whether an override latitude exists, without exposing the coordinate.",
     "This reveals override presence without showing precise coordinates.", nullptr, nullptr,
     "Boolean only; no precise coordinate is shown."},
    {"Override longitude set", "Qibla screen", "sensor_data.kaaba_override_longitude_set", Read::path, Unit::display,
     "Not collected", ToneRule::neutral,
     "Boolean indicating whether an override longitude exists, without exposing the coordinate.",
     "This reveals override presence without showing precise coordinates.", nullptr, nullptr,
     "Boolean only; no precise coordinate is shown."},
};

// One step down into a map. It gives a null value instead of failing when the parent is not a map
// or lacks the key, so lookups can be chained without a check after each step. The result refers
// either into the given map or to the shared null, and is therefore valid only as long as that map
// lives unchanged.
const core::Json& child(const core::Json& map, std::string_view key) {
  // Static because it is returned by reference; a plain local would be gone by the time the caller
  // looks at it. It is const, so no caller can alter the null that others receive.
  static const core::Json kNull;
  // This also covers null itself, which is what lets a walk go on harmlessly after a missing step.
  // Arrays end here too, so a path cannot address an element of a list.
  if (!map.is_object()) return kNull;
  auto it = map.find(key);
  // An entry that is present but null looks the same to callers as a missing one. Where the
  // difference matters, resolve asks contains first.
  return it == map.end() ? kNull : *it;
}

// The value at a dotted path; null where a step is missing or not a map.
const core::Json& atPath(const core::Json& log, std::string_view path) {
  // The walk moves a pointer, since a reference could not be made to refer to the next map.
  // Nothing is copied on the way down.
  const core::Json* v = &log;
  while (true) {
    // For sensor_data.stream_health.app_active the dot is found at 11, the step is sensor_data,
    // and the rest is stream_health.app_active. The next dot is at 13, and then app_active is left
    // without a dot and ends the walk.
    size_t dot = path.find('.');
    // When there is no dot left, substr with npos as its length takes the whole remainder, so the
    // last segment needs no case of its own.
    v = &child(*v, path.substr(0, dot));
    // Checked after the step and not before it, since otherwise the last segment would never be
    // looked up. A missing step does not end the loop early; the remaining segments just go from
    // null to null.
    if (dot == std::string_view::npos) return *v;
    // The extra 1 drops the dot itself. Each round shortens the path, which guarantees that the
    // loop ends.
    path.remove_prefix(dot + 1);
  }
}

// Splits a two-path source key at its separator. The views point into the key's own characters,
// which here are string literals, so they may outlive this call.
std::pair<std::string_view, std::string_view> twoPaths(std::string_view key) {
  size_t plus = key.find(" + ");
  // Without a separator the whole key is the first path and the second is empty.
  if (plus == std::string_view::npos) return {key, {}};
  // The 3 is the length of the separator. For "a.x + b.y" it is found at 3, which gives a.x from
  // the front and b.y from position 6 on.
  return {key.substr(0, plus), key.substr(plus + 3)};
}

// Keeps "no number" apart from a real 0, which a plain double could not do. The delta read depends
// on this, as a missing heading must not be treated as due north.
std::optional<double> numberAt(const core::Json& log, std::string_view path) {
  const core::Json& v = atPath(log, path);
  // Text that looks like a number is not parsed, and a boolean is not a number either; both count
  // as absent. Whole numbers are accepted and converted to double below.
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

// Turns a row definition into the value to show, with null as the one sign for "nothing there" in
// all ways of reading. It returns by value because some results are computed here and exist
// nowhere in the log. Both format and tone work from this result, so a new way of reading must
// keep to null for absence.
core::Json resolve(const RowDef& def, const core::Json& log) {
  std::string_view key = def.sourceKey;
  switch (def.read) {
    case Read::path:
      return atPath(log, key);
    case Read::stream: {
      const core::Json& health = atPath(log, "sensor_data.stream_health");
      // For a key without a dot, rfind gives npos, and adding 1 wraps it to 0, so the whole key
      // would be taken as the name.
      std::string_view name = key.substr(key.rfind('.') + 1);
      // Tests for presence, not for a usable value: an entry that is there but null still wins
      // over the snapshot, and the row then counts as absent.
      if (health.is_object() && health.contains(name)) return child(health, name);
      // Reached when stream_health is missing, is not a map, or lacks this name. The same name is
      // then looked up one level higher, directly in sensor_data.
      return child(atPath(log, "sensor_data"), name);
    }
    case Read::either: {
      // For the location override row this gives the screen's own state first and the stored
      // preference second.
      auto [a, b] = twoPaths(key);
      const core::Json& first = atPath(log, a);
      // If the screen reports false and the preference says true, the row shows false, because
      // false is not null.
      return first.is_null() ? atPath(log, b) : first;
    }
    case Read::delta: {
      auto [a, b] = twoPaths(key);
      // The numbers go in as optionals, so the presenter's function is the one that deals with a
      // missing side. Its result is again optional, and an empty one becomes null on the next
      // line.
      auto d = P::signedDelta(numberAt(log, a), numberAt(log, b));
      return d ? core::Json(*d) : core::Json();
    }
    case Read::magnitude: {
      // The map is passed on unchecked, even when the path led to null. Whether it makes a usable
      // vector is decided by P::vectorMagnitude, whose empty result turns into null like that of
      // the delta read.
      auto m = P::vectorMagnitude(atPath(log, key));
      return m ? core::Json(*m) : core::Json();
    }
  }
  // Not reached for the listed enumerators, as each case returns. The null pointer converts to a
  // null JSON value, so an unexpected read would be treated as an absent value.
  return nullptr;
}

// Picks the presenter's formatter for the row's unit. The value is passed on without checking its
// type, together with the fallback, so this function does not decide itself when the fallback
// applies. A new unit needs a case here, or its rows would show only their fallback.
std::string format(Unit unit, const core::Json& v, const char* fallback) {
  switch (unit) {
    case Unit::display: return P::rowDisplay(v, fallback);
    case Unit::degrees: return P::unitValue(v, "deg", fallback);
    // Milliseconds pass an explicit 0 as the last argument; the other units leave it to the
    // presenter's default.
    case Unit::milliseconds: return P::unitValue(v, "ms", fallback, 0);
    case Unit::meters: return P::unitValue(v, "m", fallback);
    case Unit::metersPerSecond: return P::unitValue(v, "m/s", fallback);
    case Unit::metersPerSecondSquared: return P::unitValue(v, "m/s^2", fallback);
    case Unit::radiansPerSecond: return P::unitValue(v, "rad/s", fallback);
    case Unit::microteslas: return P::unitValue(v, "microteslas", fallback);
    case Unit::radians: return P::unitValue(v, "rad", fallback);
    case Unit::gravity: return P::unitValue(v, "g", fallback);
  }
  // Each listed unit returns above, so this only serves a unit without a case.
  return fallback;
}

// Exact, case-sensitive match against a few known texts. A state spelled in another way is not an
// error; the tone rules simply treat it as an ordinary value.
bool equalsText(const core::Json& v, std::initializer_list<std::string_view> texts) {
  // The type has to be tested before get_ref, which requires the value to hold a string. Null and
  // numbers therefore match none of the texts.
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  for (auto t : texts) {
    if (s == t) return true;
  }
  return false;
}

// Judges the raw value, so the wording of a row can change without changing its tone. The log is
// passed as well because heading accuracy depends on a second entry that is not part of the row's
// value.
Tone tone(ToneRule rule, const core::Json& v, const core::Json& log) {
  // After resolve, a missing key, a broken path and a stored null all arrive here as the same
  // null.
  bool absent = v.is_null();
  switch (rule) {
    case ToneRule::neutral: return Tone::neutral;
    case ToneRule::warning: return Tone::warning;
    // Says only whether a reading has arrived. How large or plausible it is plays no part, so an
    // old sample age is as neutral as a fresh one.
    case ToneRule::presence: return absent ? Tone::waiting : Tone::neutral;
    case ToneRule::falseIsBad:
      // Only a real boolean false warns. A text such as "false" or the number 0 is not a boolean
      // and stays neutral, so the log has to carry these states as booleans.
      return absent ? Tone::waiting : (v.is_boolean() && !v.get<bool>()) ? Tone::warning : Tone::neutral;
    case ToneRule::falseRulesOut:
      return absent ? Tone::waiting : (v.is_boolean() && !v.get<bool>()) ? Tone::critical : Tone::neutral;
    case ToneRule::trueIsBad:
      // The reverse of falseIsBad, for states that are a problem when they hold. With the
      // calibration prompt, true warns, false is neutral and null is waiting.
      return absent ? Tone::waiting : (v.is_boolean() && v.get<bool>()) ? Tone::warning : Tone::neutral;
    // The reverse of the presence rule: having no value is the normal state, and any value that is
    // not null is taken as a recorded problem.
    case ToneRule::errorRecorded: return absent ? Tone::neutral : Tone::warning;
    case ToneRule::magneticCalibration:
      // "medium" and "high" pass as neutral, and so does a text this rule does not know.
      return absent ? Tone::waiting : equalsText(v, {"uncalibrated", "low"}) ? Tone::warning : Tone::neutral;
    case ToneRule::accuracyAuthorization:
      // Both spellings of the reduced setting are accepted, the normalized one and Apple's own
      // name for it.
      return absent ? Tone::waiting : equalsText(v, {"reduced_accuracy", "reducedAccuracy"}) ? Tone::warning : Tone::neutral;
    case ToneRule::authorization:
      // Tested first because a refusal outweighs the rest. As equalsText is false for null, an
      // absent status falls through to the next line.
      if (equalsText(v, {"denied", "restricted"})) return Tone::critical;
      // A permission that has not been asked for yet is treated like one that has not been
      // reported: still open, not wrong. Another status, such as an authorized one, is neutral.
      return absent || equalsText(v, {"not_determined"}) ? Tone::waiting : Tone::neutral;
    // The only rule that does not use the row's value. It goes back to the heading sample, since
    // the number alone does not tell whether the sample's accuracy is usable.
    case ToneRule::headingAccuracy: {
      const core::Json& heading = atPath(log, "native_diagnostics.core_location.last_heading");
      const core::Json& valid = child(heading, "heading_accuracy_valid");
      // Comes before the test for a missing number, so an accuracy marked as not valid warns even
      // if a figure was logged with it. For example, -1 with the flag false gives a warning.
      // Without the flag, a logged 15 is neutral and no number at all is waiting.
      if (valid.is_boolean() && !valid.get<bool>()) return Tone::warning;
      return child(heading, "heading_accuracy_degrees").is_null() ? Tone::waiting : Tone::neutral;
    }
  }
  return Tone::neutral;
}

// Builds the finished row from one definition. The value is resolved once and used for both text
// and tone, which keeps the two from disagreeing and avoids walking the path twice.
QiblaDiagnosticsReportRow makeRow(const RowDef& def, const core::Json& log) {
  core::Json v = resolve(def, log);
  // Designated initializers must follow the order in which the row type declares its members, so
  // reordering that type means reordering these lines too.
  QiblaDiagnosticsReportRow row{.label = def.label,
                                .value = format(def.unit, v, def.fallback),
                                .sourceLabel = def.sourceLabel,
                                .sourceKey = def.sourceKey,
                                .definition = def.definition,
                                .whyItMatters = def.why,
                                .tone = tone(def.tone, v, log)};
  // The optional texts are set only when the table gives them. Assigning unconditionally would
  // hand over null pointers, and constructing a std::string from one is undefined behaviour. A
  // skipped member keeps the default of the row type.
  if (def.formula) row.formula = def.formula;
  if (def.interpretation) row.interpretation = def.interpretation;
  if (def.privacy) row.privacy = def.privacy;
  return row;
}

// One row per definition, in table order, so the order of the tables is the order of the report.
// Rows without a value are kept with their fallback, which makes a gap in the log visible instead
// of hiding it.
std::vector<QiblaDiagnosticsReportRow> rows(std::span<const RowDef> defs, const core::Json& log) {
  std::vector<QiblaDiagnosticsReportRow> out;
  out.reserve(defs.size());
  for (const auto& def : defs) out.push_back(makeRow(def, log));
  return out;
}

// The only section whose length depends on the log. The fixed rows come first, then one per stored
// preference, then one per device entry, so a new preference or device field appears in the report
// without a change here.
std::vector<QiblaDiagnosticsReportRow> appContextRows(const core::Json& log) {
  std::vector<QiblaDiagnosticsReportRow> out = rows(kAppContext, log);
  const core::Json& preferences = child(log, "preferences");
  // A snapshot without preferences simply adds no rows. The check also keeps the key() calls below
  // valid, as only a map's entries have keys.
  if (preferences.is_object()) {
    for (auto it = preferences.begin(); it != preferences.end(); ++it) {
      const std::string& key = it.key();
      // The location override is already covered by a fixed row that uses the preference as its
      // second source, and listing it again could show two differing answers. The stored compass
      // deviation is left out of these rows as well, and no table has a row for it.
      if (key == "stored_compass_deviation_degrees" || key == "location_override_enabled") continue;
      // Three settings have fixed labels; for the others the presenter derives one from the key.
      // An unknown setting thus still gets a row.
      std::string label = key == "debug_mode"                   ? "Debug mode enabled"
                          : key == "verbose_qibla_logging"      ? "Verbose Qibla logging enabled"
                          : key == "production_logging_enabled" ? "Production logging enabled"
                                                                : P::label(key);
      // The key is still needed for the source key, so only the label is moved. No tone is set,
      // which leaves these rows at the default of the row type: settings are shown but not judged.
      out.push_back({.label = std::move(label),
                     .value = P::rowDisplay(it.value(), "Not collected"),
                     .sourceLabel = "App settings",
                     .sourceKey = "preferences." + key,
                     .definition = "App setting included with the diagnostics report.",
                     .whyItMatters = "Settings can explain logging, debug visibility, and app behavior."});
    }
  }
  // The same scheme as for the preferences, but without skipped keys. Whatever the device map
  // holds ends up in the report, which matters when a field is added to it.
  const core::Json& device = child(log, "device");
  if (device.is_object()) {
    for (auto it = device.begin(); it != device.end(); ++it) {
      // Labels come from deviceLabel, not from the label function used for preferences.
      out.push_back({.label = P::deviceLabel(it.key()),
                     .value = P::rowDisplay(it.value(), "Not collected"),
                     .sourceLabel = "Device info",
                     .sourceKey = "device." + it.key(),
                     .definition = "Device or app context included with the report.",
                     .whyItMatters = "Device context helps support reproduce platform-specific native behavior."});
    }
  }
  return out;
}

}  // namespace

// Assembles the report from one log snapshot. The sections and their order are fixed; only the
// compass and motion tables depend on the platform. Absent parts of the log, even an empty log,
// lead to rows with fallbacks and not to a missing section. The log is only read, and is expected
// not to change during the call, because references into it are held.
std::vector<QiblaDiagnosticsReportSection> sections(const core::Json& log) {
  const core::Json& native = child(log, "native_diagnostics");
  // The key alone decides, whatever its value. Asking for a map first means that a missing native
  // part does not count as an error; its rows are then shown as absent.
  bool nativeError = native.is_object() && native.contains("error");
  const core::Json& platform = child(native, "platform");
  // Compared exactly, with a capital A. A missing platform, or a value that is not a string,
  // therefore selects the Apple tables. The type test must stand before get_ref.
  bool android = platform.is_string() && platform.get_ref<const std::string&>() == "Android";
  // The error is tested before the platform, so it replaces the compass rows on both. The tables
  // are arrays of different lengths and so of different types, and the conditional operator needs
  // the explicit spans to have one common type. The spans point at static data and copy no rows.
  std::span<const RowDef> compass = nativeError ? std::span<const RowDef>(kNativeCompassError)
                                     : android   ? std::span<const RowDef>(kNativeCompassAndroid)
                                                 : std::span<const RowDef>(kNativeCompass);
  // A native error does not change this choice. The motion rows are still listed then, with
  // fallbacks for whatever the log does not hold.
  std::span<const RowDef> motion =
      android ? std::span<const RowDef>(kNativeMotionAndroid) : std::span<const RowDef>(kNativeMotion);

  std::vector<QiblaDiagnosticsReportSection> out;
  // Matches the seven sections added below. It only spares reallocations, so a further section
  // would still work without adjusting it.
  out.reserve(7);
  out.push_back({"Direction Math", "Current app heading, Qibla bearing, and app-owned direction state.",
                 rows(kDirectionMath, log), true});
  out.push_back({"App Streams", "Screen-level location and compass streams used by the Qibla view.",
                 rows(kAppStreams, log), true});
  out.push_back({"Native Compass and Heading", "Core Location heading evidence and native compass availability.",
                 rows(compass, log), true});
  // There is no Android variant of this table. On Android the row for the current location still
  // has its source in sensor_data, while the others look under core_location and show their
  // fallbacks if the log has no such part.
  out.push_back({"Native Location and Permissions",
                 "System location service, permission, precision, and recent location metadata.",
                 rows(kNativeLocation, log), true});
  out.push_back({"Native Motion and Sensors",
                 "Core Motion availability, reference frames, and calibrated motion samples.", rows(motion, log), true});
  // The one section whose last flag is false.
  out.push_back({"Advanced Native Motion", "Dense vector components and raw sensor samples for deeper inspection.",
                 rows(kAdvancedMotion, log), false});
  // Uses its own builder because the preference and device rows come from the log and not from a
  // table.
  out.push_back({"App Context", "Device, city context, preferences, and app flags attached to the snapshot.",
                 appContextRows(log), true});
  return out;
}

}  // namespace tessarin::qibla_diagnostics
