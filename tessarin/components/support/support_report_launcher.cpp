/*
 * Turns a support entry point into an opened form: the entry's path gives the form's address, the
 * diagnostics sections are gathered in order, the service builds the link from them and the
 * preferences, and the link is launched in the entry's mode. openSupportReport wraps that run for
 * a caller with a screen: it reads what it needs from the context before the wait and shows the
 * error text afterwards if the form did not open.
 */
#include "tessarin/components/support/support_report_launcher.h"

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/text.h"

namespace tessarin {

runtime::Future<bool> openSupportForm(std::string entryPoint, const PrayerTimeManager* manager,
                                      std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection,
                                      std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> extraSections) {
  auto entry = supportReportEntry(entryPoint);
  if (!entry) throw core::ArgumentError("Unknown support entry point: " + entryPoint);
  auto form = supportFormUrl(entry->formPath);
  if (!form) {
    ZandrelLogger::warning("The support form's address is not configured", "[SUPPORT]");
    co_return false;
  }
  SupportDiagnosticsAdapters adapters;
  // The standard set needs both the entry's flag and a manager. Without either, `qiblaSection` is
  // left out too, while the extra sections below are still added.
  if (entry->fullSet && manager) adapters = buildFullSupportDiagnostics(*manager, std::move(qiblaSection));
  for (auto& extra : extraSections) adapters.push_back(std::move(extra));
  SupportDiagnosticsService service;
  std::string uri = co_await service.buildSupportUri(*form, platform::SharedPrefs::instance(), entry->source,
                                                     std::move(adapters));
  co_return co_await SupportDiagnosticsService::launchSupportUri(uri, entry->mode);
}

runtime::Future<bool> openSupportReport(ui::BuildContext& context, std::string_view entryPoint,
                                        const PrayerTimeManager* manager,
                                        std::shared_ptr<SupportDiagnosticsAdapter> qiblaSection,
                                        std::vector<std::shared_ptr<SupportDiagnosticsAdapter>> extraSections) {
  // Checked here as well as in openSupportForm, so that an unknown name fails before the context
  // is used.
  if (!supportReportEntry(entryPoint)) throw core::ArgumentError("Unknown support entry point: " + std::string(entryPoint));
  // Taken before the run, as the caller's screen may go; the messenger may go too (the tabs'
  // own), so it is held weakly.
  ui::ScaffoldMessengerState* messenger = &ui::ScaffoldMessenger::of(context);
  std::weak_ptr<void> messengerAlive = messenger->lifetime();
  const auto* l10n = AppLocalizations::of(context);
  const std::string openError = l10n ? std::string(l10n->supportFormOpenError()) : std::string();
  bool opened = co_await openSupportForm(std::string(entryPoint), manager, std::move(qiblaSection), std::move(extraSections));
  // The order of the tests matters: once the lifetime token has expired the raw pointer may
  // dangle, so mounted() is asked last. An empty text, from a missing catalogue, shows no bar.
  if (!opened && !openError.empty() && !messengerAlive.expired() && messenger->mounted()) {
    messenger->showSnackBar(ui::SnackBar({.content = ui::Text(openError)}));
  }
  co_return opened;
}

}  // namespace tessarin
