#pragma once
// The tracker migration panel: the storage switches, the migration status, the dual-write
// store's statistics with their health colour, the parity verdict, and the entries to the log
// viewer, the two data viewers and the resets (with the restart prompt after a re-run or a clean
// slate). One panel, two frames:
//
// - the developer menu's "Tracker Migration" section: TrackerMigrationPanel({.model = the menu's
//   model, .inDeveloperMenu = true, .onChanged = the menu's rebuild}). It starts with "Show in
//   Settings"; built when the section opens, it loads the statistics and the status, and reads
//   the status again at every rebuild of the menu. The menu loads the statistics when it opens
//   (model->loadTrackerMigrationStats()); the model outlives the section, so the viewers keep
//   their data until the menu closes.
// - TrackerMigrationModal, the settings row's sheet (95 % of the screen, its own header with a
//   close button, 32 points at the foot): it loads once when it opens and then only through the
//   panel's own buttons.
//
// Developer tools: fixed English texts.

#include <functional>
#include <memory>
#include <string>

#include "runtime/future.h"
#include "tessarin/components/developer_tools/tracker_migration_model.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class TrackerMigrationPanel : public ui::StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<TrackerMigrationPanelModel> model{};  // none: a model of its own
    bool inDeveloperMenu = false;
    std::function<void()> onChanged{};  // the host's rebuild after a switch
    ui::Key key{};
  };
  explicit TrackerMigrationPanel(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class TrackerMigrationModal : public ui::StatefulWidget {
 public:
  TrackerMigrationModal() : StatefulWidget(ui::Key{}) {}
  std::unique_ptr<ui::StateBase> createState() const override;
  // Opens it as the settings row does: a modal sheet with a transparent background.
  static runtime::Future<void> show(ui::BuildContext& context);
};

// The viewers' dialogs over `context`, drawn from `model` (they return at once).
void showSharedPrefsModal(ui::BuildContext& context, std::shared_ptr<TrackerMigrationPanelModel> model);
void showDatabaseViewer(ui::BuildContext& context, std::shared_ptr<TrackerMigrationPanelModel> model);
// The database viewer's second dialog: the rows of `name` as the model holds them now.
void showTableDataModal(ui::BuildContext& context, const std::shared_ptr<TrackerMigrationPanelModel>& model,
                        const std::string& name);

}  // namespace tessarin
