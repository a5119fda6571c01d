#pragma once
// The Qibla diagnostics sheet, a support tool of the Qibla screen: it collects a fresh Qibla
// diagnostics log when it opens (and on refresh), shows its verdict and grouped evidence, and
// copies, shares or sends the report text to support with the full support report. The report
// text leaves the sheet without precise location unless its switch is on; the switch starts off
// in every new sheet and survives a refresh. Texts are fixed English (a tool for support staff).
//
// `QiblaDiagnosticsButton` is the developer button of the Qibla screen's header (shown while
// "debugShowQiblaDiagnostics" is on); `showDiagnosticsSheet` is what every entry opens.
//
// Sending to support needs the app's PrayerTimeManager: the one given, else the providers'
// (read without listening).

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/json_fwd.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;
class QiblaDiagnosticsService;
class QiblaViewModel;

class QiblaDiagnosticsButton : public ui::StatelessWidget {
 public:
  struct Args {
    QiblaViewModel* viewModel = nullptr;
    std::shared_ptr<QiblaDiagnosticsService> diagnosticsService{};  // none: the sheet makes its own
    // In place of opening the sheet (the screen routes the tap through its hooks).
    std::function<void(ui::BuildContext&)> onPressed{};
    ui::Key key{};
  };
  explicit QiblaDiagnosticsButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  // The preference "debugShowQiblaDiagnostics" of the view model's store (absent: false).
  static bool shouldShow(const QiblaViewModel& viewModel);
  // Opens the sheet as a modal bottom sheet; completes when it closes. Without a service the
  // sheet gets a new one that lives as long as it does.
  static runtime::Future<void> showDiagnosticsSheet(ui::BuildContext& context, QiblaViewModel& viewModel,
                                                    std::shared_ptr<QiblaDiagnosticsService> diagnosticsService = nullptr,
                                                    const PrayerTimeManager* manager = nullptr);

  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class QiblaDiagnosticsSheet : public ui::StatefulWidget {
 public:
  using Collect = std::function<runtime::Future<core::Json>()>;
  struct Args {
    QiblaViewModel* viewModel = nullptr;
    std::shared_ptr<QiblaDiagnosticsService> diagnosticsService{};
    const PrayerTimeManager* manager = nullptr;  // none: the providers'
    // The collection; by default the service's current log for the view model (the host's
    // pictures give fixture logs).
    Collect collect{};
    // Rows and sections that start open, and where the list starts (the host's pictures).
    std::set<std::string> initiallyOpen{};
    double initialScrollOffset = 0;
    ui::Key key{};
  };
  explicit QiblaDiagnosticsSheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
