/*
 * Builds the support report for one entry point and, for a submitting request, sends it and opens
 * the form. A single coroutine runs the stages in a fixed order: preferences, the app record, the
 * manager's settings and times store, the manager, then the report service that reads them.
 * Preferences are also installed in the process-wide holder for the run, so nothing else should be
 * using that holder meanwhile. The end of the run takes everything down again, users before what
 * they use.
 */
#include "tessarin/app/headless/support_report.h"

#include <map>
#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/headless/manager_settings.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times_store/official_times_store_holder.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"

namespace tessarin {

runtime::Future<SupportReportOutcome> runSupportReport(SupportReportRequest request) {
  auto entry = supportReportEntry(request.entryPoint);
  // Checked before anything is opened, so an unknown name leaves the preference holder as it was.
  if (!entry) throw core::ArgumentError("Unknown support entry point: " + request.entryPoint);

  std::shared_ptr<platform::SharedPreferences> prefs = co_await platform::SharedPreferences::open();
  if (!request.submit) {
    // A copy: showing the report stores nothing.
    std::map<std::string, platform::PrefValue> values;
    for (const std::string& k : prefs->getKeys()) {
      if (auto v = prefs->get(k)) values[k] = *v;
    }
    // From here on `prefs` is the copy, so the holder, the times store and the report all work on
    // it in a run that does not submit.
    prefs = platform::SharedPreferences::inMemory(std::move(values));
  }
  // Has to precede initializeAppData, which is handed no preferences of its own.
  platform::SharedPrefs::setInstance(prefs);

  AppData record = co_await initializeAppData(AppDataStartupSteps{});
  try {
    // As the start-up does: the remote configuration's client answers the general section.
    co_await platform::Vendors::startRemoteServices();
  } catch (...) {
    // A failed start costs only a warning; the report is still built.
    ZandrelLogger::warning("The remote services did not start: " + describeError(std::current_exception()));
  }
  PrayerTimeManagerSettings settings = prayerTimeManagerSettings(record);
  std::shared_ptr<StoreOwner> owner = co_await openHeadlessOfficialTimes(prefs);
  settings.officialTimes = owner;
  PrayerTimeManagerDependencies deps;
  // Declared before the manager and therefore destroyed after it, also when an exception unwinds:
  // `deps` carries only its address.
  runtime::ValueNotifier<int64_t> revision(0);
  deps.featureFlagRevision = &revision;
  auto manager = std::make_unique<PrayerTimeManager>(settings, deps);

  // The compass's section as the app's reports carry it: over a view model of the record's place.
  std::shared_ptr<QiblaViewModel> qibla;
  SupportDiagnosticsAdapters adapters;
  if (entry->fullSet) {
    // Stays empty without stored coordinates, so the view model is not given a made-up 0, 0.
    std::optional<mirvex::Coordinates> place;
    if (record.hasCoords) place = mirvex::Coordinates{record.latitude, record.longitude};
    qibla = QiblaViewModel::forApp(place);
    adapters = buildFullSupportDiagnostics(
        *manager, std::make_shared<QiblaDiagnosticsAdapter>(std::make_shared<QiblaDiagnosticsService>(), qibla));
  }

  SupportReportOutcome out;
  out.launchMode = std::string(platform::toString(entry->mode));
  std::optional<std::string> form = supportFormUrl(entry->formPath);
  // The service's own steps, so the report printed is the one that was sent.
  auto intake = std::make_shared<DebugEventIntake>();
  SupportDiagnosticsService service(DeviceManager::getURLParametersForTallyForms, intake,
                                    [] { return core::DateTime::now(); });
  DeviceParameters device = co_await service.getTallyParameters();
  core::Json report = co_await service.buildSupportLog(adapters, *prefs, entry->source, device);
  std::optional<std::string> eventId;
  if (request.submit) {
    // Sent before `report` is moved into the outcome below.
    eventId = co_await intake->createEvent(SupportDiagnosticsService::debugEventAppVersion(device), report,
                                           SupportDiagnosticsService::debugEventPlatform(device), *prefs);
    out.submitted = true;
  }
  out.report = std::make_shared<const core::Json>(std::move(report));
  {
    // The same address on a stand-in host, for showing what follows the host.
    const std::string origin = "https://form.host";
    std::string uri = SupportDiagnosticsService::buildUriWithLogId(origin + std::string(entry->formPath),
                                                                   prefs->getString("deviceID"), eventId, device);
    // Cutting the 17 characters of the origin leaves the path and query, such as
    // "/report?version=…".
    out.formPathAndQuery = uri.substr(origin.size());
  }
  if (form) {
    out.formUrl = SupportDiagnosticsService::buildUriWithLogId(*form, prefs->getString("deviceID"), eventId, device);
    if (request.submit) out.opened = co_await SupportDiagnosticsService::launchSupportUri(*out.formUrl, entry->mode);
  }

  // The sections were built over the manager and the view model, so they go first; the store's
  // owner outlasts the manager that was given it.
  adapters.clear();
  if (qibla) qibla->dispose();
  qibla.reset();
  manager->dispose();
  manager.reset();
  if (owner) owner->dispose();
  platform::SharedPrefs::reset();
  co_return out;
}

}  // namespace tessarin
