#pragma once
// Settings: the settings tab. One scrolling page: the header (the title and the pill that
// shares the app), the banners (the set-up carousel or the set-up banners, the remote and
// partner banners, the widget warning, the auto-pilot card), the rows and cards that open the
// feature sheets and pages, and the version line. The screen holds no setting of its own;
// every condition is a flag, a preference or an app-wide manager read at each build.
//
// What other parts of the app bring plugs in through SettingsScreenHooks: a hook left empty
// draws nothing (the banners) or opens a sheet naming what is still to come (the rows).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/services/settings_setup_carousel_experiment.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct SettingsScreenHooks {
  using View = std::function<ui::WidgetPtr(ui::BuildContext&)>;
  // A banner whose watch card or body calls `watchTap` (the scaffold's didTapWatchSettingsRow).
  using WatchBanner = std::function<ui::WidgetPtr(ui::BuildContext&, std::function<void()> watchTap)>;
  using Open = std::function<void(ui::BuildContext&)>;

  // The set-up side: the carousel (shown for the test arm with its flag on), the watch set-up
  // banner and the shortcuts set-up banner (each shown only without the carousel, under its
  // flag). Empty: nothing.
  WatchBanner setupCarousel, watchSetupBanner;
  View shortcutsSetupBanner;
  // The experiment arm known now (the staging environment's, else the stored decision), and
  // the decision started when none is known. Empty: no arm, no decision.
  std::function<std::optional<SettingsSetupCarouselVariant>()> carouselVariant;
  std::function<runtime::Future<std::optional<SettingsSetupCarouselVariant>>()> decideCarouselVariant;

  // The sheets and pages of the rows (through the screen's sheet opener or pushed full
  // screen). Empty: a sheet naming the piece.
  View labsSheet, shortcutsSheet;
  View backgroundLocationPage, testFlightDataToolsPage;
  View trackerMigrationModal;
  // The version line: its tap's what's-new sheet, and the developer menu its 3-second press
  // opens behind the password gate.
  View whatsNewModal, debugMenu;

  // The campaign pieces: the remote banner, the partner banners, the Laylatul Qadr banner
  // (placement "settings"). Empty: nothing.
  View remoteConfigBanner, partnerBanners, mtnBannerLaylatulQadr;

  // The process-wide hooks the app fills at start-up.
  static std::shared_ptr<SettingsScreenHooks>& shared();
};

class Settings : public ui::StatefulWidget {
 public:
  struct Args {
    double initialScrollOffset = 0;  // the pictures' "--scroll-end" (clamped to the page)
    ui::Key key{};
  };
  Settings() : Settings(Args{}) {}
  explicit Settings(Args a) : StatefulWidget(a.key), args(a) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Opens `builder`'s view as the settings screen's sheets open: modal, transparent, no
// elevation, as high as the view wants.
runtime::Future<void> showSettingsSheet(ui::BuildContext& context, std::function<ui::WidgetPtr()> builder,
                                        std::string name = {});

// The sheet of a hook left empty (the screen alone, in tests; the app fills every one): its name
// in a small sheet.
ui::WidgetPtr settingsStandInSheet(std::string name);

}  // namespace tessarin
