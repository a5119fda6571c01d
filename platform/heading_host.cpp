/*
 * Plays a compass for the app from a script: when listening starts, each step gets a timer that
 * sends its heading, error or end into the stream. The method channel answers questions about the
 * sensors and builds diagnostics from the same State, which holds the script, the sensor switches,
 * the counters, the last sample and the reference location. The channel handlers hold that State
 * weakly, so they do not keep it alive after the host. The loaders only read and check files;
 * their caller passes the result to the setters, and a script must be set before the listening
 * that is to play it.
 */
#include "platform/heading_host.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/atomic_file.h"
#include "platform/channel_registry.h"
#include "platform/location_manager.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "runtime/timer.h"

namespace platform {

HeadingStep HeadingStep::sample(int64_t atMs, double heading, double accuracy) {
  HeadingStep s;
  s.atMs = atMs;
  s.heading = heading;
  s.accuracy = accuracy;
  return s;
}

HeadingStep HeadingStep::failure(int64_t atMs, std::string code) {
  HeadingStep s;
  s.kind = Kind::error;
  s.atMs = atMs;
  s.error = std::move(code);
  return s;
}

HeadingStep HeadingStep::endOfStream(int64_t atMs) {
  HeadingStep s;
  s.kind = Kind::end;
  s.atMs = atMs;
  return s;
}

// Reads one JSON object per line; the first bad line throws, so a script is taken whole or not at
// all. Times need not be in order, as play() gives each step its own timer.
std::vector<HeadingStep> parseHeadingScript(const std::string& text) {
  std::vector<HeadingStep> steps;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted before they are skipped, so the number in an error matches the line
    // in the file.
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    auto bad = [&](const std::string& why) {
      return core::FormatError("heading script line " + std::to_string(number) + ": " + why);
    };
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next check with the line number.
    core::Json j = core::Json::parse(line, nullptr, false);
    if (!j.is_object()) throw bad("not a JSON object");
    auto t = j.find("t_ms");
    // A whole number written as a fraction, such as 100.0, is refused too, since JSON reads it as
    // floating point.
    if (t == j.end() || !t->is_number_integer() || t->get<int64_t>() < 0) throw bad("\"t_ms\" must be a whole number of 0 or more");
    int64_t at = t->get<int64_t>();
    // The keys are tried in the order error, end, heading; the first one found decides the step,
    // and the remaining fields are not looked at.
    if (auto e = j.find("error"); e != j.end()) {
      if (!e->is_string()) throw bad("\"error\" must be text");
      steps.push_back(HeadingStep::failure(at, e->get<std::string>()));
      continue;
    }
    if (auto e = j.find("end"); e != j.end()) {
      if (!e->is_boolean() || !e->get<bool>()) throw bad("\"end\" must be true");
      steps.push_back(HeadingStep::endOfStream(at));
      continue;
    }
    auto h = j.find("heading");
    auto a = j.find("accuracy");
    if (h == j.end() || !h->is_number()) throw bad("\"heading\" must be a number");
    if (a == j.end() || !a->is_number()) throw bad("\"accuracy\" must be a number");
    HeadingStep step = HeadingStep::sample(at, h->get<double>(), a->get<double>());
    // The magnetic heading and the true-heading flag are optional and serve only the diagnostics;
    // the stream event carries just heading and accuracy.
    if (auto m = j.find("magnetic_heading"); m != j.end()) {
      if (!m->is_number()) throw bad("\"magnetic_heading\" must be a number");
      step.magneticHeading = m->get<double>();
    }
    if (auto v = j.find("true_heading"); v != j.end()) {
      if (!v->is_boolean()) throw bad("\"true_heading\" must be true or false");
      step.trueHeading = v->get<bool>();
    }
    steps.push_back(step);
  }
  return steps;
}

namespace {

// -180 < d <= 180
double wrapDegrees(double d) {
  // fmod keeps the sign and leaves a value between -360 and 360, so one turn at most brings it
  // into range: -356 becomes 4, and -180 becomes 180.
  d = std::fmod(d, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

core::Json xyz(const Vector3& v) { return core::Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// Puts an underscore before each ASCII capital and lowers it, so "whenInUse" gives "when_in_use";
// a leading capital would give a leading underscore.
std::string snakeCase(std::string_view camel) {
  std::string out;
  for (char c : camel) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += char(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// Reads three required numbers into x, y and z. The keys can be renamed, which is how an
// attitude's roll, pitch and yaw land in x, y and z in that order.
Vector3 vectorOf(const core::Json& j, const std::string& name, const char* a = "x", const char* b = "y", const char* c = "z") {
  if (!j.is_object()) throw core::FormatError("\"" + name + "\" must be an object");
  Vector3 v;
  double* out[] = {&v.x, &v.y, &v.z};
  const char* keys[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    auto it = j.find(keys[i]);
    if (it == j.end() || !it->is_number()) {
      throw core::FormatError("\"" + name + "\" needs a number \"" + keys[i] + "\"");
    }
    *out[i] = it->get<double>();
  }
  return v;
}

}  // namespace

// Each part is optional, but one that is present must be complete, and a null counts as present
// and fails. Errors name the field only; loadMotion() adds the line number.
MotionSample MotionSample::fromJson(const core::Json& j) {
  if (!j.is_object()) throw core::FormatError("not a JSON object");
  MotionSample m;
  if (auto h = j.find("heading"); h != j.end()) {
    if (!h->is_number()) throw core::FormatError("\"heading\" must be a number");
    m.heading = h->get<double>();
  }
  if (auto a = j.find("attitude"); a != j.end()) m.attitude = vectorOf(*a, "attitude", "roll", "pitch", "yaw");
  // Pairs each JSON key with the member it fills, so a further plain vector needs only a row here.
  std::pair<const char*, std::optional<Vector3>*> parts[] = {{"rotation", &m.rotation},
                                                             {"gravity", &m.gravity},
                                                             {"acceleration", &m.acceleration},
                                                             {"field", &m.field},
                                                             {"raw_field", &m.rawField}};
  for (auto& [name, slot] : parts) {
    if (auto v = j.find(name); v != j.end()) *slot = vectorOf(*v, name);
  }
  if (m.field) {
    // Indexing the const object is valid only for a key that exists, which the filled m.field has
    // just shown.
    if (auto a = j["field"].find("accuracy"); a != j["field"].end()) {
      static const char* kLevels[] = {"uncalibrated", "low", "medium", "high"};
      bool known = false;
      for (const char* l : kLevels) known = known || (a->is_string() && a->get_ref<const std::string&>() == l);
      if (!known) throw core::FormatError("\"field\" accuracy must be uncalibrated, low, medium or high");
      m.fieldAccuracy = a->get<std::string>();
    }
  }
  return m;
}

struct HeadingHost::State {
  std::vector<HeadingStep> script;
  bool hasCompass = true;
  bool gyroscope = true;
  std::shared_ptr<EventSink> sink;
  std::vector<runtime::Timer> timers;  // of the running listening period
  int listens = 0, cancels = 0, samples = 0;
  // Null until the app sends a reference location; the diagnostics take null to mean that true
  // north cannot be worked out.
  core::Json reference = nullptr;
  // Kept when listening stops, so the diagnostics still show the last heading, with a growing age.
  std::optional<HeadingStep> lastSample;
  int64_t lastSampleAtMicros = 0;
  // Absent means that device motion is not running.
  std::optional<MotionSample> motion;

  void stop() {
    timers.clear();
    sink.reset();
  }

  // Sets up the whole script at once. Each time counts from the start of listening, not from the
  // step before: steps at 100 and 250 fire after 100 and 250 ms. The step is copied into its
  // callback, so a new script does not alter a period already running.
  void play() {
    for (const auto& step : script) {
      // The callback refers to the sink of its own period, so a late step cannot reach the sink of
      // a newer listener, and it does not keep the old sink alive.
      std::weak_ptr<EventSink> weakSink = sink;
      timers.push_back(runtime::Timer::run(core::Duration::milliseconds(step.atMs), [this, step, weakSink] {
        auto s = weakSink.lock();
        if (!s || !s->isActive()) return;
        switch (step.kind) {
          case HeadingStep::Kind::sample:
            ++samples;
            // Stored before sending, so a listener that asks for diagnostics on receiving the
            // event already finds this sample in them.
            lastSample = step;
            lastSampleAtMicros = core::nowMicros();
            s->success(core::Json{{"heading", step.heading}, {"accuracy", step.accuracy}});
            break;
          case HeadingStep::Kind::error:
            // An error does not end the script; later steps still go out while the sink stays
            // active.
            s->error(step.error, "The compass failed");
            break;
          case HeadingStep::Kind::end:
            s->endOfStream();
            break;
        }
      }));
    }
  }

  core::Json diagnostics() const {
    // Read at each call, so the form can change while the host runs: "error" and "android" pick
    // their own answers, and any other value gives the iOS form.
    std::string form = Settings::get("ZANDREL_QIBLA_NATIVE_DIAGNOSTICS");
    if (form == "error") return core::Json{{"platform", "iOS"}, {"error", "The motion manager did not answer"}};
    if (form == "android") {
      return core::Json{{"platform", "Android"},
                        {"sensor_manager",
                         {{"has_compass", hasCompass},
                          {"compass_provider", hasCompass ? "rotation_vector" : "none"},
                          {"true_north_reference_available", hasCompass && !reference.is_null()},
                          {"rotation_vector_available", hasCompass && gyroscope},
                          {"accelerometer_available", true},
                          {"magnetometer_available", hasCompass},
                          {"gyroscope_available", gyroscope},
                          {"linear_acceleration_available", gyroscope}}}};
    }
    return core::Json{{"platform", "iOS"}, {"core_location", coreLocation()}, {"core_motion", coreMotion()}};
  }

  core::Json coreLocation() const {
    // Taken once, so the heading's age and the fix's age are measured against the same moment.
    int64_t now = core::nowMicros();
    bool services = LocationManager::locationServicesEnabled();
    LocationAuthorization auth = LocationManager::authorization();
    core::Json l = {{"heading_available", hasCompass}, {"heading_updates_active", sink != nullptr && sink->isActive()}};
    if (lastSample) {
      const HeadingStep& h = *lastSample;
      bool valid = h.trueHeading;
      double magnetic = h.magneticHeading.value_or(h.heading);
      core::Json last = {{"selected_heading_degrees", h.heading},
                         {"selected_heading_source", valid ? "true_heading" : "magnetic_heading"},
                         {"true_heading_degrees", valid ? h.heading : -1.0},
                         {"true_heading_valid", valid}};
      // A true heading without a magnetic one leaves the magnetic field out. With both, the
      // declination is their difference the short way round: true 2 and magnetic 358 give 4, not
      // -356.
      if (!valid || h.magneticHeading) last["magnetic_heading_degrees"] = magnetic;
      if (valid && h.magneticHeading) last["magnetic_declination_degrees"] = wrapDegrees(h.heading - magnetic);
      last["heading_accuracy_degrees"] = h.accuracy;
      // A negative accuracy marks the reading as invalid, though its number is still reported.
      last["heading_accuracy_valid"] = h.accuracy >= 0;
      l["heading_source"] = valid ? "true_heading" : "magnetic_heading";
      l["last_heading_event_age_ms"] = (now - lastSampleAtMicros) / 1000;
      if (!valid) {
        bool authorized = auth == LocationAuthorization::authorizedAlways || auth == LocationAuthorization::authorizedWhenInUse;
        // The widest cause wins: services off is named before a missing authorization, and the
        // sample is blamed only when both are in order.
        l["true_heading_unavailable_reason"] = !services    ? "location_services_disabled"
                                               : !authorized ? "location_not_authorized"
                                                             : "no_true_heading_in_sample";
      }
      l["last_heading"] = std::move(last);
    }
    if (!reference.is_null()) l["reference_location"] = reference;
    l["location_services_enabled"] = services;
    l["authorization_status"] = snakeCase(toString(auth));
    l["accuracy_authorization"] = "full_accuracy";
    if (auto fix = LocationManager::lastDeliveredFix()) {
      // Microseconds are divided by 1000 to give whole milliseconds.
      l["last_location_metadata"] = {{"age_ms", (now - fix->timestamp.microsecondsSinceEpoch()) / 1000},
                                     {"horizontal_accuracy_meters", fix->accuracy}};
    }
    return l;
  }

  core::Json coreMotion() const {
    // True north needs the compass, the gyroscope and a reference location together; without any
    // one of them that frame is neither listed nor active.
    bool trueNorth = hasCompass && gyroscope && !reference.is_null();
    core::Json frames = core::Json::array({"x_arbitrary_z_vertical"});
    if (gyroscope) frames.push_back("x_arbitrary_corrected_z_vertical");
    if (hasCompass && gyroscope) frames.push_back("x_magnetic_north_z_vertical");
    if (trueNorth) frames.push_back("x_true_north_z_vertical");
    core::Json m = {{"device_motion_available", gyroscope},
                    {"device_motion_active", motion.has_value()},
                    {"accelerometer_available", true},
                    {"gyroscope_available", gyroscope},
                    {"magnetometer_available", hasCompass},
                    {"available_attitude_reference_frames", frames},
                    {"requested_attitude_reference_frame", "x_true_north_z_vertical"}};
    if (motion) m["active_attitude_reference_frame"] = trueNorth ? "x_true_north_z_vertical" : "x_arbitrary_z_vertical";
    m["true_north_reference_available"] = trueNorth;
    m["magnetic_north_reference_available"] = hasCompass && gyroscope;
    // Without a motion sample the answer ends with the availability fields, and the readings are
    // left out rather than sent as zeros.
    if (!motion) return m;
    core::Json d = core::Json::object();
    if (motion->heading) {
      d["heading_degrees"] = *motion->heading;
      // A negative heading is reported but marked invalid; 0 is a valid heading.
      d["heading_valid"] = *motion->heading >= 0;
    }
    if (motion->attitude) {
      d["attitude"] = {{"roll_radians", motion->attitude->x},
                       {"pitch_radians", motion->attitude->y},
                       {"yaw_radians", motion->attitude->z}};
    }
    // The values go out as the sample gave them; the units in the keys are not converted to, so
    // the motion file must already use them.
    if (motion->rotation) d["rotation_rate_rad_per_sec"] = xyz(*motion->rotation);
    if (motion->gravity) d["gravity_g"] = xyz(*motion->gravity);
    if (motion->acceleration) d["user_acceleration_mps2"] = xyz(*motion->acceleration);
    if (motion->field) {
      core::Json f = xyz(*motion->field);
      if (!motion->fieldAccuracy.empty()) f["accuracy"] = motion->fieldAccuracy;
      d["calibrated_magnetic_field_microteslas"] = std::move(f);
    }
    m["last_device_motion"] = std::move(d);
    // The raw field sits beside last_device_motion, not in it, and depends only on its own
    // reading.
    if (motion->rawField) m["raw_magnetometer"] = {{"last_data", {{"magnetic_field_microteslas", xyz(*motion->rawField)}}}};
    return m;
  }
};

HeadingHost::HeadingHost() : HeadingHost(ChannelRegistry::instance()) {}

HeadingHost::HeadingHost(ChannelRegistry& registry) : registry_(registry), state_(std::make_shared<State>()) {
  // A device without a compass is played by the setting ZANDREL_HAS_COMPASS=false.
  std::string has = Settings::get("ZANDREL_HAS_COMPASS");
  // Only "false" and "0" take the compass away; setHasCompass() can change this later. The switch
  // alters the answers and diagnostics but does not hold back the scripted stream.
  state_->hasCompass = !(has == "false" || has == "0");
  std::weak_ptr<State> weak = state_;
  registry_.setMethodHandler(kMethodChannel, syncHandler([weak](const MethodCall& call) -> core::Json {
    auto s = weak.lock();
    // A call that arrives after the host is gone gets the same answer as one to a channel without
    // a plug-in.
    if (!s) throw MissingPluginException(call.method(), kMethodChannel);
    if (call.method() == "hasCompass") return s->hasCompass;
    if (call.method() == "isGyroscopeAvailable") return s->gyroscope;
    if (call.method() == "getNativeDiagnostics") return s->diagnostics();
    if (call.method() == "updateReferenceLocation") {
      const auto& args = call.arguments();
      // Both numbers are checked before anything is stored, so a bad call leaves the earlier
      // reference as it was. A good one is kept whole, with any further fields it brought.
      if (!args.is_object() || !args.contains("latitude") || !args["latitude"].is_number() ||
          !args.contains("longitude") || !args["longitude"].is_number()) {
        throw PlatformException("INVALID_ARGUMENTS", "latitude and longitude are required");
      }
      s->reference = args;
      return nullptr;
    }
    throw MissingPluginException(call.method(), kMethodChannel);
  }));
  StreamHandler handler;
  handler.onListen = [weak](const core::Json&, std::shared_ptr<EventSink> sink) {
    auto s = weak.lock();
    if (!s) return;
    // A new listener replaces the running one, so the old timers and sink go first. The sink must
    // then be set before play(), which takes its weak references from it.
    s->stop();
    ++s->listens;
    s->sink = std::move(sink);
    s->play();
  };
  handler.onCancel = [weak](const core::Json&) {
    auto s = weak.lock();
    if (!s) return;
    ++s->cancels;
    s->stop();
  };
  registry_.setStreamHandler(kEventChannel, std::move(handler));
}

// Playing stops before the handlers are removed. They are removed by channel name, so a registry
// has room for one host at a time.
HeadingHost::~HeadingHost() {
  state_->stop();
  registry_.setMethodHandler(kMethodChannel, nullptr);
  registry_.setStreamHandler(kEventChannel, StreamHandler{});
}

std::filesystem::path HeadingHost::scriptFile() { return Paths::dataDirectory() / "sensors" / "heading.jsonl"; }

namespace {

// The file's text; none when missing. A FIFO in its place is not waited on: refused by name.
std::optional<std::string> readSensorFile(const std::filesystem::path& file) {
  try {
    auto read = readWholeFile(file);
    if (!read) return std::nullopt;
    return std::move(read->text);
  } catch (const NotAStoreFile& e) {
    // Only the file's name goes into the message, not the whole path.
    throw core::FormatError(file.filename().string() + " is " + e.problem());
  } catch (const std::system_error&) {
    // A file that cannot be read for another system reason counts as missing, so the caller goes
    // on without sensor data.
    return std::nullopt;
  }
}

}  // namespace

// No value means there is no file, while an empty file gives an empty script. Nothing is installed
// here; the caller passes the steps to setScript().
std::optional<std::vector<HeadingStep>> HeadingHost::loadScript() {
  auto text = readSensorFile(scriptFile());
  if (!text) return std::nullopt;
  return parseHeadingScript(*text);
}

// Takes effect at the next listen, since play() reads the script only then.
void HeadingHost::setScript(std::vector<HeadingStep> steps) { state_->script = std::move(steps); }
void HeadingHost::setHasCompass(bool hasCompass) { state_->hasCompass = hasCompass; }
void HeadingHost::setGyroscopeAvailable(bool available) { state_->gyroscope = available; }
void HeadingHost::setMotion(std::optional<MotionSample> sample) { state_->motion = std::move(sample); }

std::filesystem::path HeadingHost::motionFile() { return Paths::dataDirectory() / "sensors" / "motion.jsonl"; }

std::optional<MotionSample> HeadingHost::loadMotion() {
  auto text = readSensorFile(motionFile());
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::optional<MotionSample> last;
  std::string line;
  int number = 0;
  // The last non-blank line wins, but the earlier ones are checked too, so one bad line anywhere
  // fails the load. A file with blank lines only gives no sample.
  while (std::getline(in, line)) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      last = MotionSample::fromJson(core::Json::parse(line, nullptr, false));
    } catch (const core::FormatError& e) {
      throw core::FormatError("motion line " + std::to_string(number) + ": " + e.what());
    }
  }
  return last;
}

// Sends an event of any shape past the script: it is not counted as a sample and does not change
// the last heading. Without a listener nothing happens.
void HeadingHost::emitRaw(const core::Json& event) {
  if (state_->sink) state_->sink->success(event);
}

bool HeadingHost::isListening() const { return state_->sink && state_->sink->isActive(); }
// The counters run over the host's whole life; stopping or listening again does not set them back.
int HeadingHost::listenCount() const { return state_->listens; }
int HeadingHost::cancelCount() const { return state_->cancels; }
int HeadingHost::samplesSent() const { return state_->samples; }
core::Json HeadingHost::lastReferenceLocation() const { return state_->reference; }
core::Json HeadingHost::diagnostics() const { return state_->diagnostics(); }

}  // namespace platform
