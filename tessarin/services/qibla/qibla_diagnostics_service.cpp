/*
 * Collects the Qibla diagnostics into one JSON log and passes it to the support report. Both the
 * adapter and buildCurrentQiblaLog turn device facts into a map and then go through buildQiblaLog.
 * That method reads the store and the view model's snapshot first, then awaits its probes one by
 * one through wrappers that turn exceptions into error maps. The feedback call wraps this same
 * service in an adapter that lives for one report, while the installed factory makes owning
 * adapters on request.
 */
#include "tessarin/services/qibla/qibla_diagnostics_service.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "core/errors.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/services/qibla_sensor_service.h"

namespace tessarin {
namespace {

constexpr const char* kCategory = "🧭 [QIBLA]";

// Any failure of a probe becomes {"error": text}.
template <class T>
runtime::Future<core::Json> safely(std::function<runtime::Future<T>()> probe) {
  // The probe is a by-value parameter, so the coroutine keeps it through the wait. An empty
  // function throws inside the try and is recorded like any other failure.
  try {
    if (!probe) throw core::StateError("no probe");
    T value = co_await probe();
    co_return core::Json(std::move(value));
  } catch (...) {
    co_return core::Json{{"error", describeError(std::current_exception())}};
  }
}

// Separate from safely because the enum has to become its name before it can be stored as JSON
// text.
runtime::Future<core::Json> safelyPermission(std::function<runtime::Future<platform::LocationPermission>()> probe) {
  try {
    if (!probe) throw core::StateError("no probe");
    platform::LocationPermission value = co_await probe();
    co_return core::Json(std::string(platform::toString(value)));
  } catch (...) {
    co_return core::Json{{"error", describeError(std::current_exception())}};
  }
}

// A permission by its name; a failed probe's map as JSON text; nothing "unknown".
std::string permissionName(const core::Json& value) {
  if (value.is_null()) return "unknown";
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // Keeps what follows the last dot: "LocationPermission.denied" gives "denied", and a name
    // without a dot passes whole.
    auto dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(dot + 1);
  }
  // The replace handler swaps invalid UTF-8 for a substitute character, where the default handler
  // would throw out of the log.
  return value.dump(-1, ' ', false, core::Json::error_handler_t::replace);
}

// A stored value of another type reads as absent: the log never fails on the store.
std::optional<bool> readBool(const platform::SharedPreferences& prefs, const char* key) {
  try {
    return prefs.getBool(key);
  } catch (...) {
    return std::nullopt;
  }
}

core::Json readDeviation(const platform::SharedPreferences& prefs) {
  try {
    // Tests presence, not value, so a stored deviation of 0 stays 0; a missing key or a failed
    // read ends as null.
    if (auto v = prefs.getInt("deviation")) return *v;
  } catch (...) {
  }
  return nullptr;
}

std::string trimmed(const std::string& s) {
  auto first = s.find_first_not_of(" \t\r\n\f\v");
  // Past this check some character is not blank, so the search from the end must succeed. "
  // London " gives first 2, last 7 and length 6.
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

core::Json deviceMap(const DeviceParameters& device) {
  core::Json out = core::Json::object();
  for (const auto& [k, v] : device) out[k] = v;
  return out;
}

}  // namespace

// The sources are lambdas, so constructing the service queries nothing; each runs when a log is
// built.
QiblaDiagnosticsService::QiblaDiagnosticsService()
    : QiblaDiagnosticsService(
          Sources{.deviceQuery = [] { return DeviceManager::getURLParametersForTallyForms(); },
                  .locationServicesEnabled = [] { return platform::Geolocation::isLocationServiceEnabled(); },
                  .locationPermission = [] { return platform::Geolocation::checkPermission(); },
                  .clock = [] { return core::DateTime::now(); }},
          std::make_shared<SupportDiagnosticsService>()) {}

QiblaDiagnosticsService::QiblaDiagnosticsService(Sources sources, std::shared_ptr<SupportDiagnosticsService> support)
    : sources_(std::move(sources)), support_(std::move(support)) {}

runtime::Future<core::Json> QiblaDiagnosticsService::buildQiblaLog(const QiblaDiagnosticsSource& viewModel,
                                                                   core::Json device) {
  // Read before any wait, so the time marks the start of the collection. An empty clock falls back
  // to the system one.
  const core::DateTime generatedAt = sources_.clock ? sources_.clock() : core::DateTime::now();
  const platform::SharedPreferences& prefs = viewModel.preferences();

  // Stays null when the name is missing, unreadable or blank, so "   " is logged as no city.
  core::Json city = nullptr;
  try {
    if (auto name = prefs.getString("cityName")) {
      std::string t = trimmed(*name);
      if (!t.empty()) city = std::move(t);
    }
  } catch (...) {
  }
  core::Json locationContext = core::Json::object();
  locationContext["city_name"] = city;
  locationContext["city_available"] = !city.is_null();
  locationContext["source"] = kCitySource;

  // The snapshot is copied before the first wait, so the view-model state is from one moment.
  core::Json sensorData = viewModel.qiblaDiagnosticsSnapshot();
  // Held by reference across the waits below, as is the view model, so both must live until the
  // returned future completes.
  NativeQiblaSensorService& sensors = viewModel.sensorService();
  // Written into the snapshot's own map, beside its keys. An answer of false stays distinct from a
  // failed probe, which leaves an error map here.
  sensorData["native_has_compass"] = co_await safely<bool>([&sensors] { return sensors.hasCompass(); });
  sensorData["native_gyroscope_available"] =
      co_await safely<bool>([&sensors] { return sensors.isGyroscopeAvailable(); });
  core::Json native = co_await safely<core::Json>([&sensors] { return sensors.getNativeDiagnostics(); });
  core::Json servicesEnabled = co_await safely<bool>(sources_.locationServicesEnabled);
  core::Json permission = co_await safelyPermission(sources_.locationPermission);

  core::Json permissions = core::Json::object();
  permissions["location_services_enabled"] = std::move(servicesEnabled);
  // A failed permission probe appears here as text, while a failed services probe above keeps its
  // map form.
  permissions["location_permission"] = permissionName(permission);

  // Read after the probes have finished, unlike the city. An unset switch and one stored as false
  // both log false.
  core::Json preferences = core::Json::object();
  preferences["debug_mode"] = readBool(prefs, "debugMode").value_or(false);
  preferences["verbose_qibla_logging"] = readBool(prefs, "verboseQiblaLogging").value_or(false);
  preferences["production_logging_enabled"] = readBool(prefs, "enableProductionLogging").value_or(false);
  preferences["stored_compass_deviation_degrees"] = readDeviation(prefs);
  preferences["location_override_enabled"] = readBool(prefs, "qiblaLocationOverride").value_or(false);

  // The map keeps insertion order, so the order of these assignments is the order in the output.
  core::Json log = core::Json::object();
  log["generated_at"] = generatedAt.toIso8601String();
  // Anything other than a map is replaced by an empty one, so readers can look up keys without
  // checking the type.
  log["device"] = device.is_object() ? std::move(device) : core::Json::object();
  log["location_context"] = std::move(locationContext);
  log["sensor_data"] = std::move(sensorData);
  log["native_diagnostics"] = std::move(native);
  log["permissions"] = std::move(permissions);
  log["preferences"] = std::move(preferences);
  co_return log;
}

runtime::Future<core::Json> QiblaDiagnosticsService::buildCurrentQiblaLog(
    const QiblaDiagnosticsSource& viewModel) {
  std::string query = sources_.deviceQuery ? co_await sources_.deviceQuery() : std::string();
  core::Json device = deviceMap(decodeQueryParameters(query));
  co_return co_await buildQiblaLog(viewModel, std::move(device));
}

runtime::Future<std::string> QiblaDiagnosticsService::buildQiblaFeedbackUri(
    const PrayerTimeManager& manager, const QiblaDiagnosticsSource& viewModel, bool includePreciseLocation) {
  auto form = supportFormUrl(kSupportReportPath);
  if (!form) {
    ZandrelLogger::warning("The support form's address is not configured", "[SUPPORT]");
    co_return std::string();
  }
  // The adapter borrows both: they outlive this call, and the list ends with it.
  std::shared_ptr<QiblaDiagnosticsService> self(std::shared_ptr<void>(), this);
  // The aliasing constructor with an empty owner gives a non-null pointer that counts and deletes
  // nothing. The copies made in collect therefore do not extend the life of either object here.
  std::shared_ptr<const QiblaDiagnosticsSource> vm(std::shared_ptr<void>(), &viewModel);
  // The precise-location choice goes to this section and, below, to the rest of the report; both
  // must receive the same value.
  auto section = std::make_shared<QiblaDiagnosticsAdapter>(self, vm, includePreciseLocation);
  SupportDiagnosticsAdapters adapters = buildFullSupportDiagnostics(manager, section, includePreciseLocation);
  co_return co_await support_->buildSupportUri(*form, viewModel.preferences(), support_sources::kQibla,
                                               std::move(adapters));
}

QiblaDiagnosticsAdapter::QiblaDiagnosticsAdapter(std::shared_ptr<QiblaDiagnosticsService> service,
                                                 std::shared_ptr<const QiblaDiagnosticsSource> viewModel,
                                                 bool includePreciseLocation)
    : service_(std::move(service)), viewModel_(std::move(viewModel)), includePreciseLocation_(includePreciseLocation) {}

runtime::Future<core::Json> QiblaDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  // Kept alive by the coroutine for the whole collection.
  auto service = service_;
  auto viewModel = viewModel_;
  // Takes the device facts from the report's context instead of querying again, so this section
  // agrees with the report around it.
  core::Json log = co_await service->buildQiblaLog(*viewModel, deviceMap(context.device));
  // Redaction runs on the finished log, so it covers the probe results as well as the snapshot.
  co_return QiblaDiagnosticsPresenter::withPrintableNumbers(
      QiblaDiagnosticsPresenter::redactedDiagnostics(log, includePreciseLocation_));
}

void installQiblaSupportSection(std::function<std::shared_ptr<const QiblaDiagnosticsSource>()> viewModel) {
  SupportSectionRegistry::setQiblaSection(
      [viewModel = std::move(viewModel)](bool includePreciseLocation) -> std::shared_ptr<SupportDiagnosticsAdapter> {
        // Asked for each time a section is requested, not at installation, so a view model created
        // later is still found.
        auto vm = viewModel ? viewModel() : nullptr;
        if (!vm) return nullptr;
        // Both pointers own their objects here, so the adapter can outlive this call, unlike the
        // borrowed pair in buildQiblaFeedbackUri.
        return std::make_shared<QiblaDiagnosticsAdapter>(std::make_shared<QiblaDiagnosticsService>(), std::move(vm),
                                                         includePreciseLocation);
      });
  ZandrelLogger::debug("Qibla diagnostics joined the support report", kCategory);
}

}  // namespace tessarin
