// zandrel qibla diagnostics: the Qibla diagnostics log of the data directory's app state over
// what the host plays (the compass script, the device's position and permission, a motion
// reading), printed as the support report's text or as its JSON.

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "host/cli_args.h"
#include "host/commands.h"
#include "platform/heading_host.h"
#include "platform/location_host.h"
#include "platform/native_log_records.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/qibla_manager.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/services/qibla/qibla_position_source.h"
#include "tessarin/services/qibla_sensor_service.h"
#include "tessarin/utils/compass_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"

namespace host {

namespace {

constexpr const char* kQiblaUsage =
    "usage: zandrel qibla diagnostics [--json | --text] [--precise] [options]\n"
    "\n"
    "The Qibla diagnostics log support receives: the Qibla view model run for a moment over the\n"
    "data directory's preferences, the compass script (<data>/sensors/heading.jsonl), the device's\n"
    "position and permission (zandrel location) and the motion reading (<data>/sensors/motion.jsonl,\n"
    "its last line). Nothing is stored or sent. The setting ZANDREL_QIBLA_NATIVE_DIAGNOSTICS=android\n"
    "gives the Android form of the native part, =error a failed collection.\n"
    "\n"
    "  --text                the report as the sheet copies it (default)\n"
    "  --json                the log alone, as JSON\n"
    "  --precise             keep exact coordinates (else they read \"[redacted: ...]\")\n"
    "  --heading H           one compass sample instead of the script (degrees)\n"
    "  --accuracy A          its accuracy in degrees (default 5)\n"
    "  --magnetic-heading M  its magnetic heading\n"
    "  --no-true-heading     the sample has no true heading (H is magnetic)\n"
    "  --motion JSON         the motion reading, one line as in motion.jsonl\n"
    "  --lat LAT --lon LON   where the device is (not stored)\n";

int badQibla(const std::string& message) { return refuse("qibla", message); }

// An empty optional means the option was not given, and the data directory's own script, motion or
// position is used. `accuracy`, `magnetic` and `trueHeading` have an effect only together with
// `heading`.
struct QiblaOptions {
  bool json = false, precise = false;
  std::optional<double> heading, magnetic, lat, lon;
  double accuracy = 5;
  bool trueHeading = true;
  std::optional<platform::MotionSample> motion;
};

// The screen the view model believes it is drawn in: visible, automatic location on.
class HostQiblaView : public tessarin::QiblaView {
 public:
  bool mounted() const override { return true; }
  bool vibrateEnabled() const override { return false; }
  bool inAppAutomaticLocationPermission() const override { return true; }
  runtime::Future<bool> shouldShowBanner(std::string) const override { co_return false; }
};

// Steps the virtual clock until the future is done, at most 100 steps of 100 ms, which is 10
// virtual seconds and no real waiting. After that it throws, and qiblaCommand reports it and
// returns 1. A future that is already done costs no step.
template <typename T>
T await(runtime::TestLoop& loop, runtime::Future<T> f) {
  for (int i = 0; i < 100 && !f.isDone(); ++i) loop.advance(core::Duration::milliseconds(100));
  if (!f.isDone()) throw core::StateError("the Qibla diagnostics did not finish");
  return f.get();
}

int run(const QiblaOptions& o) {
  tessarin::ZandrelLogger::setConsole([](std::string_view) {});
  // The clock starts at the real present, so times in the log look current, but it moves only when
  // the loop is advanced.
  runtime::TestLoop loop(core::DateTime::now());
  auto opened = platform::SharedPreferences::open();
  // Lets the opening finish; get() is called on `opened` below without a further wait.
  loop.runUntilIdle();
  // A copy: the view model writes preferences, and this command changes nothing.
  std::map<std::string, platform::PrefValue> values;
  for (const std::string& k : opened.get()->getKeys()) {
    if (auto v = opened.get()->get(k)) values[k] = *v;
  }
  auto prefs = platform::SharedPreferences::inMemory(std::move(values));
  // Code that reaches preferences through the shared instance now gets the copy too, so its writes
  // also stay in memory.
  platform::SharedPrefs::setInstance(prefs);

  platform::HeadingHost heading;
  // A sample from the command line replaces the script altogether. With neither of them the
  // heading host is left without a script.
  if (o.heading) {
    platform::HeadingStep step = platform::HeadingStep::sample(0, *o.heading, o.accuracy);
    step.magneticHeading = o.magnetic;
    step.trueHeading = o.trueHeading;
    heading.setScript({step});
  } else if (auto script = platform::HeadingHost::loadScript()) {
    heading.setScript(std::move(*script));
  }
  // The option wins over the stored reading; loadMotion() is not called when --motion was given.
  heading.setMotion(o.motion ? o.motion : platform::HeadingHost::loadMotion());
  platform::LocationHost location;
  platform::SimulatedPosition device = platform::SimulatedPosition::load().value_or(platform::SimulatedPosition{});
  // Testing the latitude is enough, because qiblaCommand accepts the two only as a pair. The other
  // members of the stored position, such as the permission, stay as loaded.
  if (o.lat) {
    device.latitude = o.lat;
    device.longitude = o.lon;
  }
  location.apply(device);

  auto vm = std::make_shared<tessarin::QiblaViewModel>(
      tessarin::CompassManager{}, *prefs, std::make_shared<tessarin::QiblaManager>(0),
      std::make_shared<tessarin::NativeQiblaSensorService>(), std::make_shared<tessarin::GeolocationQiblaPositionSource>());
  auto view = std::make_shared<HostQiblaView>();
  auto init = vm->initialize(view);
  loop.advance(core::Duration::seconds(1));  // the first samples and the fix arrive
  tessarin::QiblaDiagnosticsService service;
  // Built while the view model is still live, since the log describes its current state; dispose()
  // has to come after.
  core::Json log = await(loop, service.buildCurrentQiblaLog(*vm));
  vm->dispose();
  // Runs what dispose() left on the loop while the shared preferences are still the copy;
  // resetting them first would take the copy away from that work.
  loop.runUntilIdle();
  platform::SharedPrefs::reset();

  if (o.json) {
    // Redaction works on the log as it was built, and only its result has its numbers made
    // printable for JSON.
    core::Json shown = tessarin::QiblaDiagnosticsPresenter::withPrintableNumbers(
        tessarin::QiblaDiagnosticsPresenter::redactedDiagnostics(log, o.precise));
    std::printf("%s\n", shown.dump(2).c_str());
  } else {
    std::printf("%s", tessarin::QiblaDiagnosticsPresenter::reportBody(log, o.precise).c_str());
  }
  return 0;
}

}  // namespace

// Reads the options into QiblaOptions and refuses a bad one at once. Rules that join two options
// are checked after the loop, so their order on the command line does not matter.
int qiblaCommand(const std::vector<std::string_view>& args) {
  if (auto done = usageOrHelp("qibla", args, kQiblaUsage)) return *done;
  std::string verb(args[0]);
  if (verb != "diagnostics") return badQibla("unknown subcommand " + quotedValue(verb) + " (qibla --help)");
  QiblaOptions o;
  bool text = false;
  // Reads the value after option i and moves i onto it, so the loop's own ++i then passes it: with
  // "--heading 90", `out` becomes 90 and the next option comes after the 90. A missing, unreadable
  // or infinite value gives false and leaves both `i` and `out` as they were.
  auto number = [&](size_t& i, std::optional<double>& out) -> bool {
    double v = 0;
    if (i + 1 >= args.size() || !parseNumber(args[i + 1], v) || !std::isfinite(v)) return false;
    out = v;
    ++i;
    return true;
  };
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (a == "--json") {
      o.json = true;
    } else if (a == "--text") {
      text = true;
    } else if (a == "--precise") {
      o.precise = true;
    } else if (a == "--no-true-heading") {
      o.trueHeading = false;
    } else if (a == "--lat" || a == "--lon") {
      double v = 0;
      std::optional<std::string_view> value;
      // As the last argument the option has no value; readCoordinate is then given nullopt and
      // words the refusal itself.
      if (i + 1 < args.size()) value = args[++i];
      if (auto why = readCoordinate(a, value, v)) return badQibla(*why);
      (a == "--lat" ? o.lat : o.lon) = v;
    } else if (a == "--heading" || a == "--magnetic-heading" || a == "--accuracy") {
      std::optional<double> v;
      if (!number(i, v)) return badQibla(std::string(a) + " needs a number");
      if (a == "--heading") o.heading = v;
      if (a == "--magnetic-heading") o.magnetic = v;
      if (a == "--accuracy") {
        // Both ends are accepted: 0 and 180 pass, -1 and 181 are refused.
        if (*v < 0 || *v > 180) return badQibla("--accuracy needs degrees, 0 to 180");
        o.accuracy = *v;
      }
    } else if (a == "--motion") {
      if (i + 1 >= args.size()) return badQibla("--motion needs a JSON object");
      try {
        // Broken JSON gives a discarded value instead of an exception. It is not an object, so the
        // key check is skipped and fromJson is left to judge it.
        const auto motion = core::Json::parse(std::string(args[++i]), nullptr, false);
        // A key the reading does not have is a typing error, not a part of it.
        static const std::set<std::string> kParts = {"heading",      "attitude", "rotation", "gravity",
                                                     "acceleration", "field",    "raw_field"};
        if (motion.is_object()) {
          for (const auto& [key, part] : motion.items()) {
            if (!kParts.count(key))
              return badQibla("--motion: '" + platform::NativeLogRecords::printable(key) +
                         "' is not a part of a reading (heading, attitude, rotation, gravity, acceleration, "
                         "field, raw_field)");
          }
        }
        o.motion = platform::MotionSample::fromJson(motion);
      } catch (const core::FormatError& e) {
        return badQibla(std::string("--motion: ") + e.what());
      }
    } else {
      return badQibla("unknown option " + quotedValue(a) + " (qibla --help)");
    }
  }
  // Text is the default form, so `text` is kept only to notice this clash.
  if (o.json && text) return badQibla("--json and --text cannot be used together");
  // True when exactly one of the two was given; neither or both pass.
  if (o.lat.has_value() != o.lon.has_value()) return badQibla("--lat and --lon go together");
  if ((o.magnetic || !o.trueHeading) && !o.heading) return badQibla("--magnetic-heading and --no-true-heading need --heading");
  try {
    return run(o);
  } catch (const std::exception& e) {
    // The message takes the same route as a bad argument, but the return value is a fixed 1,
    // because here the run itself failed.
    refuse("qibla", e.what());
    return 1;
  }
}

}  // namespace host
