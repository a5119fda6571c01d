/*
 * Draws the tracker migration tools as one column of rows, hosted either as a section of the
 * developer menu or inside a bottom sheet. The panel's state listens to a shared model: a load
 * changes the model, its notification calls setState, and build reads all values anew. The feature
 * flags live outside that model, so a switch change redraws through rebuildHost, which also tells
 * the host. Handlers that wait run as unawaited coroutines; those that touch the panel afterwards
 * take a lifetime token before the first wait and test it before using the state again. A reset
 * passes through confirmation, the reset itself, a snack bar and, after a success, the restart
 * prompt that can end the process.
 */
#include "tessarin/components/developer_tools/tracker_migration_panel.h"

#include <any>

#include "core/json.h"
#include "platform/app_exit.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/tracker_storage_feature_flag.h"
#include "tessarin/components/developer_tools/dev_tools_kit.h"
#include "tessarin/components/log_viewer/log_viewer_modal.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/tracker_migration_reset.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace dev_tools;

namespace {

// Uses the pointer form of any_cast, which gives null instead of throwing when the answer is empty
// or holds another type. A dialog dismissed by a tap outside therefore counts as a no, the same as
// an explicit false.
bool answeredYes(const std::any& answer) {
  const bool* yes = std::any_cast<bool>(&answer);
  return yes && *yes;
}

// Text for display only. A missing key gives the word "null"; a string is returned as it is,
// because dump would put quotes around it; anything else is dumped, so the number 12 becomes "12".
std::string numberText(const core::Json& summary, const char* key) {
  if (!summary.contains(key)) return "null";
  const auto& v = summary[key];
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// The comparing counterpart of numberText: a missing key or a value that is not a number counts as
// 0, so callers can test for "> 0" without checking first.
int64_t numberOf(const core::Json& summary, const char* key) {
  return summary.contains(key) && summary[key].is_number() ? summary[key].get<int64_t>() : 0;
}

ui::WidgetPtr line(const std::string& text, ui::Color color = kWhite, double size = 12,
                   ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::Text(text, {.style = style(size, color, weight)});
}

// Stacks rows at the left edge and takes only the height they need, which lets the result serve as
// a tile's subtitle.
ui::WidgetPtr lines(ui::WidgetList children) {
  return ui::Column({.children = std::move(children),
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

// A dialog of the developer tools: the navy card, labelled for the screen labels.
runtime::Future<std::any> showDevDialog(ui::BuildContext& context, std::string view,
                                        std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
  // The view name and the builder are captured by value, since the dialog calls this lambda after
  // showDevDialog has returned. The same name serves as the screenshot label and as the route's
  // name.
  return ui::showDialog(context, {.builder = [view, builder](ui::BuildContext& c) -> ui::WidgetPtr {
                                    return ScreenshotScope({.labels = {{"view", view}}, .child = builder(c)});
                                  },
                                  .barrierDismissible = true,
                                  .routeSettings = {.name = view}});
}

// A confirmation: `no` answers false, `yes` true, a tap outside nothing.
runtime::Future<std::any> confirm(ui::BuildContext& context, std::string view, std::string title, ui::Color titleColor,
                                  std::string text, ui::Color textColor, std::string yes, ui::Color yesColor,
                                  ui::Color yesText = kWhite, std::string no = "Cancel", ui::Color noColor = kAccent) {
  // Everything is copied into the lambda because the arguments of confirm are gone when the dialog
  // builds. The buttons pop with the dialog's own context, so they close this dialog and hand
  // their bool to the awaiting caller, which reads it through answeredYes.
  return showDevDialog(context, view, [=](ui::BuildContext& c) -> ui::WidgetPtr {
    return ui::AlertDialog(
        {.title = ui::Text(title, {.style = style(18, titleColor, ui::FontWeight::w700)}),
         .content = ui::SingleChildScrollView({.child = ui::Text(text, {.style = style(14, textColor)})}),
         .actions = {dialogButton(no, [&c] { ui::Navigator::pop(c, false); }, noColor),
                     filledButton(yes, [&c] { ui::Navigator::pop(c, true); }, yesColor, yesText)},
         .backgroundColor = ZandrelColor::navy});
  });
}

// State of the panel in both hosts. It keeps no copy of statistics, status or verdict; the model
// holds them, and this class turns them into rows and starts the actions.
class TrackerMigrationPanelState final : public ui::State<TrackerMigrationPanel> {
 public:
  // A model passed in by the host is shared, otherwise the panel creates its own. Listening starts
  // before the loads so that none of their notifications is missed. Outside the developer menu no
  // load starts here: TrackerMigrationModalState has already started both on the model it passes
  // in.
  void initState() override {
    model_ = widget().args.model ? widget().args.model : TrackerMigrationPanelModel::create();
    listen();
    if (widget().args.inDeveloperMenu) {
      // Built when the section opens: both loads, as at every opening.
      runtime::unawaited(model_->loadTrackerMigrationStats(), "tracker migration stats");
      runtime::unawaited(model_->loadMigrationStatus(), "tracker migration status");
    }
  }

  void didUpdateWidget(const TrackerMigrationPanel& old) override {
    // Moves to another model only when the host passes a different, non-null one; with none
    // passed, the current model stays. The listener must be removed before model_ is replaced,
    // because listener_ is an id issued by the old model and listen() overwrites it.
    if (widget().args.model && widget().args.model != model_) {
      model_->removeListener(listener_);
      model_ = widget().args.model;
      listen();
    }
    // The menu rebuilt: its section reads the status again.
    if (widget().args.inDeveloperMenu) runtime::unawaited(model_->loadMigrationStatus(), "tracker migration status");
    (void)old;
  }

  // The listener captures this state, while the model can live on in the sheet's state or in a
  // running load. Without the removal a later notification would call into a destroyed panel.
  void dispose() override { model_->removeListener(listener_); }

  // Rebuilds the whole list from the model and the flags at each call. Optional rows depend on the
  // host (settings switch, bottom space) or on the data (parity verdict, discrepancy breakdown).
  ui::WidgetPtr build(ui::BuildContext&) override {
    ui::WidgetList rows;
    if (widget().args.inDeveloperMenu) {
      rows.push_back(showInSettingsTile());
      rows.push_back(divider());
    }
    rows.push_back(caption("FEATURE FLAGS"));
    // The Builder gives the switches a context of their own, which storageSwitches passes on so
    // that the SQLite warning dialog opens from that block.
    rows.push_back(ui::Builder([this](ui::BuildContext& c) { return storageSwitches(c); }));
    rows.push_back(divider());
    rows.push_back(caption("STATUS"));
    rows.push_back(tile({.title = "Migration Status",
                         .subtitle = statusBlock(),
                         .trailing = iconButton(glyphs::refresh, kAccent, "Refresh migration status",
                                                [this] { runtime::unawaited(refreshStatus(), "status refresh"); })}));
    rows.push_back(divider());
    rows.push_back(caption("STATISTICS & HEALTH"));
    rows.push_back(tile({.title = "Health Status",
                         .subtitle = statisticsBlock(),
                         .trailing = iconButton(glyphs::analytics, kAccent, "Reload statistics", [this] {
                           runtime::unawaited(model_->loadTrackerMigrationStats(), "stats reload");
                         })}));
    rows.push_back(parityTile());
    if (model_->parityResult()) rows.push_back(parityBox(*model_->parityResult()));
    // Shown only once statistics are loaded and the read half counts at least one discrepancy.
    // With stats null the second condition is not evaluated, so the dereference is reached only
    // with a summary.
    if (const auto* stats = model_->trackerMigrationStats(); stats && numberOf((*stats)["read"], "discrepancies_found") > 0) {
      ui::WidgetList byType;
      const auto& types = (*stats)["read"]["discrepancies_by_type"];
      // The loop needs keys, so a value that is not an object leaves the list empty while the tile
      // still appears. An entry "fasting" with the value 2 becomes the line "fasting: 2".
      if (types.is_object())
        for (auto it = types.begin(); it != types.end(); ++it)
          byType.push_back(line(it.key() + ": " + it.value().dump(), kOrange));
      rows.push_back(tile({.title = "Discrepancy Breakdown",
                           .subtitle = lines(std::move(byType)),
                           .trailing = icon(glyphs::warning, kOrange)}));
    }
    rows.push_back(divider());
    rows.push_back(tile({.title = "View Tracker Migration Logs",
                         .subtitleText = "Filtered logs for migration operations",
                         .trailing = iconButton(glyphs::list, kAccent, "View Tracker Migration Logs", [this] {
                           runtime::unawaited(LogViewerModal::show(context()), "log viewer");
                         })}));
    rows.push_back(divider());
    rows.push_back(tile({.title = "Reset Statistics",
                         .subtitleText = "Clear all tracker migration statistics",
                         .trailing = iconButton(glyphs::del, kRed, "Reset Statistics",
                                                [this] { runtime::unawaited(resetStatistics(), "stats reset"); })}));
    rows.push_back(divider());
    rows.push_back(caption("RESET OPTIONS"));
    rows.push_back(tile({.title = "Re-run Migration",
                         .subtitle = line("Preserve SharedPrefs, reset SQLite (re-migrate on next launch)", kBlue),
                         .trailing = iconButton(glyphs::refresh, kBlue, "Re-run Migration",
                                                [this] { runtime::unawaited(confirmRerunMigration(), "re-run"); })}));
    rows.push_back(tile({.title = "Full Clean Slate",
                         .subtitle = line("⚠️ Delete ALL tracker data (SharedPrefs + SQLite)", kRed),
                         .trailing = iconButton(glyphs::deleteForever, kRed, "Full Clean Slate",
                                                [this] { runtime::unawaited(confirmFullReset(), "clean slate"); })}));
    rows.push_back(divider());
    rows.push_back(caption("DATA VIEWERS"));
    // Both viewers receive this panel's model, so what they load is kept there and is still
    // present when a viewer is opened again on the same model.
    rows.push_back(tile({.title = "Database State Viewer",
                         .subtitleText = "View SQLite database contents and table counts",
                         .trailing = iconButton(glyphs::storage, kAccent, "Database State Viewer",
                                                [this] { showDatabaseViewer(context(), model_); })}));
    rows.push_back(divider());
    rows.push_back(tile({.title = "SharedPrefs Data Viewer",
                         .subtitleText = "View tracker-related LocalStore data",
                         .trailing = iconButton(glyphs::data, kAccent, "SharedPrefs Data Viewer",
                                                [this] { showSharedPrefsModal(context(), model_); })}));
    if (!widget().args.inDeveloperMenu) rows.push_back(ui::SizedBox({.height = 32}));
    return ui::Column({.children = std::move(rows),
                       .mainAxisSize = ui::MainAxisSize::min,
                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Expects model_ to be set and no earlier listener of this state to remain on it, as only one id
  // is stored. The mounted test ignores a notification that arrives while the state is not in the
  // tree.
  void listen() {
    listener_ = model_->addListener([this] {
      if (mounted()) setState();
    });
  }

  // For changes the model does not announce, such as a feature flag. setState makes build read the
  // flags again; onChanged then lets the host redraw whatever depends on them, if it passed a
  // callback.
  void rebuildHost() {
    if (!mounted()) return;
    setState();
    if (widget().args.onChanged) widget().args.onChanged();
  }

  runtime::Future<void> refreshStatus() {
    // The local copy keeps the model alive across the wait, and nothing after it uses the panel,
    // so no lifetime test is needed here. The redraw comes from the model's own notification.
    auto model = model_;
    auto loading = model->loadMigrationStatus();
    co_await loading;
  }

  // A flag that cannot be read shows as off: the exception leaves value at false and the tile is
  // still built, instead of the whole panel failing.
  ui::WidgetPtr showInSettingsTile() {
    bool value = false;
    try {
      value = TrackerStorageFeatureFlag().showInSettings();
    } catch (const std::exception&) {
    }
    return switchTile("Show in Settings", "Show tracker migration tools in Settings page", value, [this](bool v) {
      runtime::unawaited(setShowInSettings(v), "show in settings");
    });
  }

  runtime::Future<void> setShowInSettings(bool v) {
    // The token is taken before the wait because closing the panel can destroy this state while
    // the flag is being stored. The later test uses only the local token, and rebuildHost itself
    // checks mounted().
    auto alive = lifetime();
    auto storing = TrackerStorageFeatureFlag().setShowInSettings(v);
    co_await storing;
    if (alive.expired()) co_return;
    rebuildHost();
  }

  // Same fallback as in showInSettingsTile: a read that throws gives an "off" switch, so one
  // unreadable flag does not stop the others from being drawn.
  static bool flagOn(FeatureFlag f) {
    try {
      return FeatureFlagManager::isEnabled(f);
    } catch (const std::exception&) {
      return false;
    }
  }

  // The switches show the flags as read during this build, not a remembered position. The numbers
  // 0, 1 and 2 passed to setSwitch select its branches and must stay in step with them.
  ui::WidgetPtr storageSwitches(ui::BuildContext& c) {
    ui::BuildContext* block = &c;
    return lines({infoBox("Phase 1: Validation", "Dual-writes + shadow queries compare data between SharedPrefs and SQLite", kBlue),
                  switchTile("Dual-Writes", "Write to both SharedPrefs and SQLite", flagOn(FeatureFlag::trackerDualWrites),
                             [this, block](bool v) { runtime::unawaited(setSwitch(*block, 0, v), "dual writes"); }),
                  switchTile("Shadow Queries", "Compare reads between SharedPrefs and SQLite",
                             flagOn(FeatureFlag::trackerShadowQueries),
                             [this, block](bool v) { runtime::unawaited(setSwitch(*block, 1, v), "shadow queries"); }),
                  infoBox("Phase 2: Cutover", "Read from SQLite instead of SharedPrefs. Enable only after validation passes.", kGreen),
                  switchTile("SQLite Reads", "Use SQLite for reads", flagOn(FeatureFlag::trackerSqliteReads),
                             [this, block](bool v) { runtime::unawaited(setSwitch(*block, 2, v), "sqlite reads"); })});
  }

  // 0 dual writes, 1 shadow queries, 2 SQL reads. A failed store ends it there: no rebuild, no
  // snack bar.
  runtime::Future<void> setSwitch(ui::BuildContext& block, int which, bool v) {
    // Both locals live in the coroutine's frame and so survive each wait. That matters for flag,
    // whose address is handed to TrackerRepositoryProvider::init further down and must stay valid
    // until that call has finished.
    auto alive = lifetime();
    TrackerStorageFeatureFlag flag;
    std::string message;
    // The two validation switches differ only in setter and wording, so they share a branch. With
    // which 1 and v false the message reads "Shadow Queries disabled".
    if (which == 0 || which == 1) {
      auto storing = which == 0 ? flag.setEnableDualWrites(v) : flag.setEnableShadowQueries(v);
      co_await storing;
      message = std::string(which == 0 ? "Dual-Writes " : "Shadow Queries ") + (v ? "enabled" : "disabled");
    } else if (!v) {
      // Turning SQLite reads off needs no confirmation, unlike turning them on, and does not run
      // the provider's init.
      auto storing = flag.setUseSqliteReads(false);
      co_await storing;
      message = "SQLite Reads disabled - Reading from SharedPrefs";
    } else {
      // The only change that asks first. Cancel, or a tap outside, ends the coroutine with nothing
      // stored, no redraw and no message.
      auto asking = showSQLiteReadsWarning(block);
      auto answer = co_await asking;
      if (!answeredYes(answer) || alive.expired()) co_return;
      // Order matters: the flag is stored first, then the provider is initialised with it. There
      // is no lifetime test between the two, so once confirmed, init runs even if the panel is
      // closed meanwhile; neither step uses the panel's state.
      auto storing = flag.setUseSqliteReads(true);
      co_await storing;
      auto initialising = TrackerRepositoryProvider::init(&flag);
      co_await initialising;
      if (alive.expired()) co_return;
      // The flag is read again after init instead of assuming the true just stored. It can come
      // back false, and the message then says that SharedPrefs stayed active.
      message = flag.useSqliteReads() ? "SQLite reads enabled"
                                      : "SQLite reads requested, but the content or session health gate kept SharedPrefs active";
    }
    // The token is tested before mounted(), since calling mounted() on a destroyed state would
    // itself be invalid. The redraw comes before the snack bar so that the switches show the
    // stored values along with the message.
    if (alive.expired() || !mounted()) co_return;
    rebuildHost();
    showSnackBar(context(), message);
  }

  runtime::Future<std::any> showSQLiteReadsWarning(ui::BuildContext& c) {
    return confirm(c, "sqlite_reads_warning", "⚠️ Enable SQLite Reads?", kOrange,
                   "This will change the app to read tracker data from SQLite instead of LocalStore.\n\nOnly enable this "
                   "if:\n• Data parity has been verified (0 discrepancies)\n• Dual-writes are enabled\n• You understand "
                   "how to rollback if needed\n\nYou can disable this feature at any time to switch back to SharedPrefs.",
                   kWhite, "Enable", kOrange);
  }

  // Until the first status load succeeds the optional is empty and "Loading..." shows. Afterwards
  // there are just two displays, completed in green or not completed in orange; a migration with
  // no checkpoint also falls under the second.
  ui::WidgetPtr statusBlock() {
    const auto& status = model_->migrationStatus();
    if (!status) return line("Loading...", kGrey);
    ui::Color mark = status->completed ? kGreen : kOrange;
    return lines({line("Data migrated from SharedPrefs (previous builds) to SQLite", kGrey),
                  ui::Row({.children = {line(status->completed ? "✓ " : "✗ ", mark, 13, ui::FontWeight::w600),
                                        line(status->completed ? "Completed" : "In Progress", mark, 13, ui::FontWeight::w600)}}),
                  line("Checkpoint: " + status->checkpoint),
                  line("Time: " + status->migrationTime),
                  line("Data Points: " + std::to_string(status->dataPointsMigrated))});
  }

  // The health word comes from the read half alone; the write half only supplies the last three
  // counts. Both halves are expected in any summary the model holds.
  ui::WidgetPtr statisticsBlock() {
    const auto* stats = model_->trackerMigrationStats();
    if (!stats) return line("Loading...", kGrey);
    const auto& read = (*stats)["read"];
    const auto& write = (*stats)["write"];
    std::string health = TrackerMigrationPanelModel::calculateHealthStatus(read);
    // The colours follow numberOf, while the texts follow numberText. With discrepancies_found 2
    // and discrepancy_rate "1.5%" the line reads "Discrepancies: 2 (1.5%)" in orange; with 0 found
    // it is green. A missing shadow_query_errors shows "0", whereas the other counts show "null"
    // when missing.
    bool discrepancies = numberOf(read, "discrepancies_found") > 0;
    bool errors = numberOf(read, "shadow_query_errors") > 0;
    return lines({ui::Wrap({.children = {line(health, kWhite, 16, ui::FontWeight::w700), ui::SizedBox({.width = 8}),
                                         line(TrackerMigrationPanelModel::getHealthDescription(health), kGrey)},
                            .crossAxisAlignment = ui::WrapCrossAlignment::center}),
                  line("Read Ops: " + numberText(read, "total_reads")),
                  line("Shadow Queries: " + numberText(read, "shadow_queries")),
                  line("Discrepancies: " + numberText(read, "discrepancies_found") + " (" +
                           numberText(read, "discrepancy_rate") + ")",
                       discrepancies ? kOrange : kGreen),
                  line("Errors: " + (read.contains("shadow_query_errors") ? numberText(read, "shadow_query_errors") : "0"),
                       errors ? kOrange : kGreen),
                  line("Writes:"),
                  line("  Dual Writes: " + numberText(write, "dual_writes")),
                  line("  SharedPrefs: " + numberText(write, "shared_prefs_writes")),
                  line("  SQLite: " + numberText(write, "sqlite_writes"))});
  }

  ui::WidgetPtr parityTile() {
    ui::WidgetList sub{line("Compare SharedPrefs and SQLite data", kGrey, 13)};
    if (model_->lastParityCheck()) sub.push_back(line("Last checked: " + *model_->lastParityCheck(), kGrey, 10));
    // While a check runs the spinner takes the button's place, so a second check cannot be started
    // from this row. The model's notifications switch between the two.
    ui::WidgetPtr trailing = model_->isVerifyingParity()
                                 ? smallSpinner(kAccent)
                                 : iconButton(glyphs::checkCircle, kAccent, "Verify Data Parity", [this] {
                                     runtime::unawaited(model_->verifyDataParity(), "parity");
                                   });
    return tile({.title = "Verify Data Parity", .subtitle = lines(std::move(sub)), .trailing = trailing});
  }

  // Expects the verdict text to begin with "✓" on success; any other beginning is drawn in red.
  // Changing that mark in the model's verdicts changes the colour here. The live region lets a
  // screen reader announce a new verdict without the user moving to it.
  static ui::WidgetPtr parityBox(const std::string& result) {
    ui::Color color = result.starts_with("✓") ? kGreen : kRed;
    return ui::Container({.padding = ui::EdgeInsets::all(12),
                          .decoration = ui::BoxDecoration{.color = color.withOpacity(0.2),
                                                          .border = ui::Border::all(color, 1),
                                                          .borderRadius = ui::BorderRadius::circular(8)},
                          .margin = ui::EdgeInsets::symmetric(16, 8),
                          .child = ui::Semantics({.label = result,
                                                  .liveRegion = true,
                                                  .identifier = "tracker_migration.parity",
                                                  .child = line(result, color, 14)})});
  }

  runtime::Future<void> resetStatistics() {
    auto alive = lifetime();
    // Holding the model locally keeps it alive during the reset, even if the panel is closed or
    // given another model. The figures redraw through the listener, so only the snack bar is left
    // to do here.
    auto model = model_;
    auto resetting = model->resetStatistics();
    co_await resetting;
    if (alive.expired() || !mounted()) co_return;
    showSnackBar(context(), "Statistics reset");
  }

  runtime::Future<void> confirmRerunMigration() { return confirmReset(false); }
  runtime::Future<void> confirmFullReset() { return confirmReset(true); }

  // The re-run (`full` false) or the clean slate: confirmed, run, reported, then the restart
  // prompt after a success.
  runtime::Future<void> confirmReset(bool full) {
    // Taken before the dialog opens, as the panel may vanish during any of the waits below. Each
    // wait is followed by a test of this token and of mounted() before context() is used again.
    auto alive = lifetime();
    auto asking =
        full ? confirm(context(), "confirm_full_reset", "⚠️ Full Clean Slate?", kRed,
                       "⚠️ WARNING: This will DELETE ALL tracker data!\n\nThis will:\n• Clear the SQLite database "
                       "tables\n• Delete ALL tracker LocalStore\n• Reset feature flags to defaults\n• Reset migration "
                       "completion flag\n\nAfter this reset:\n• App will start completely fresh\n• ALL prayer tracking "
                       "data will be lost\n• ALL fasting data will be lost\n• ALL badge progress will be lost\n\nOnly "
                       "use this for testing fresh installs!",
                       kRed, "DELETE EVERYTHING", kRed)
             : confirm(context(), "confirm_rerun_migration", "🔄 Re-run Migration?", kBlue,
                       "This will:\n• Clear the SQLite database tables\n• Reset the migration completion flag\n• "
                       "Preserve your SharedPrefs (legacy) data\n\nOn next app launch:\n• Migration will run again "
                       "from SharedPrefs → SQLite\n• Your prayer data will NOT be lost\n\nUse this to re-test migration "
                       "without losing data.",
                       kWhite, "Re-run Migration", kBlue);
    auto answer = co_await asking;
    // Nothing has been deleted up to this point. Only an explicit yes, with the panel still on
    // screen, goes on to the reset.
    if (!answeredYes(answer) || alive.expired() || !mounted()) co_return;
    auto resetting = full ? TrackerMigrationReset::fullReset() : TrackerMigrationReset::rerunMigration();
    bool ok = co_await resetting;
    // Closing the panel while the reset runs does not undo it; it only drops the report and the
    // restart prompt.
    if (alive.expired() || !mounted()) co_return;
    std::string text = full ? (ok ? "✓ Full reset complete!" : "✗ Failed to perform full reset. Check logs.")
                            : (ok ? "✓ Migration reset complete!" : "✗ Failed to reset migration. Check logs.");
    showSnackBar(context(), text, ok ? kGreen : kRed, 3);
    // Started without waiting, so this coroutine ends while the prompt is still open. After a
    // failed reset there is no prompt, and the app continues with the red message.
    if (ok) runtime::unawaited(askToRestart(), "restart prompt");
  }

  // Ends the process only after a "Restart Now". "Continue" and a tap outside both return early
  // and leave the reset in place for the next launch.
  runtime::Future<void> askToRestart() {
    auto alive = lifetime();
    if (!mounted()) co_return;
    auto asking = confirm(context(), "ask_to_restart", "Restart App?", kWhite,
                          "Reset complete!\n\nWould you like to restart the app now to apply the changes?\n\nNote: You "
                          "can also continue using the app and restart later.",
                          kWhite, "Restart Now", kAccent, ZandrelColor::navy, "Continue", kAccent);
    auto answer = co_await asking;
    if (!answeredYes(answer) || alive.expired() || !mounted()) co_return;
    // Because the panel is tested again after this half second, closing it in the meantime cancels
    // the exit.
    auto waiting = runtime::delay(core::Duration::milliseconds(500));
    co_await waiting;
    if (alive.expired() || !mounted()) co_return;
    // Writes still queued would be lost with the process: the store is flushed first.
    if (platform::SharedPrefs::isInitialized()) {
      auto flushing = platform::SharedPrefs::instance().flush();
      co_await flushing;
    }
    platform::AppExit::exit(0);
  }

  // Set in initState and not null from then on. Shared with the host when it passed one in, and
  // with the viewers opened from here.
  std::shared_ptr<TrackerMigrationPanelModel> model_;
  // Valid only for the model currently in model_; the two change together in didUpdateWidget.
  runtime::ChangeNotifier::ListenerId listener_ = 0;
};

// State of the bottom sheet. It owns the model for as long as the sheet is open and passes the
// same pointer at each rebuild, so the panel inside sees no change of model and keeps its
// listener.
class TrackerMigrationModalState final : public ui::State<TrackerMigrationModal> {
 public:
  // The panel in the sheet is not marked as being in the developer menu and therefore loads
  // nothing by itself; without these two calls its status and statistics would stay at
  // "Loading...".
  void initState() override {
    model_ = TrackerMigrationPanelModel::create();
    runtime::unawaited(model_->loadTrackerMigrationStats(), "tracker migration stats");
    runtime::unawaited(model_->loadMigrationStatus(), "tracker migration status");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Leaves a twentieth of the screen free above the sheet: a screen 800 high gives a sheet of
    // 760.
    double height = ui::MediaQuery::sizeOf(context).height * 0.95;
    // The title's label replaces the semantics of the text below it, so a screen reader meets it
    // once, as a heading. The close button pops with the state's own context and returns no value.
    auto header = ui::Padding(
        {.padding = ui::EdgeInsets::only(20, 12, 8, 8),
         .child = ui::Row({.children = {ui::Expanded({.child = ui::Semantics({.label = "Tracker Migration",
                                                                               .header = true,
                                                                               .excludeSemantics = true,
                                                                               .child = line("Tracker Migration", kWhite, 18,
                                                                                             ui::FontWeight::w700)})}),
                                        iconButton(glyphs::close, kWhite, "Close",
                                                   [this] { ui::Navigator::pop(this->context()); }, "Close")}})});
    // The fixed height gives the Column a bound, which Expanded needs in order to hand the
    // remaining space to the scroll view. The header and divider stay in place while the panel
    // scrolls beneath them. Only the top corners are rounded.
    auto content = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(20), ui::Radius())},
         .height = height,
         .child = ui::Column({.children = {header, divider(),
                                           ui::Expanded({.child = ui::SingleChildScrollView(
                                                             {.child = TrackerMigrationPanel({.model = model_})})})}})});
    return ScreenshotScope({.labels = {{"sheet", "tracker_migration"}}, .child = content});
  }

 private:
  std::shared_ptr<TrackerMigrationPanelModel> model_;
};

}  // namespace

// The state classes stay private to the anonymous namespace; callers see only the widgets and the
// StateBase pointer returned here.
std::unique_ptr<ui::StateBase> TrackerMigrationPanel::createState() const {
  return std::make_unique<TrackerMigrationPanelState>();
}

std::unique_ptr<ui::StateBase> TrackerMigrationModal::createState() const {
  return std::make_unique<TrackerMigrationModalState>();
}

// Completes when the sheet is closed, so a caller can await it and refresh afterwards. The sheet's
// own background is fully transparent, which lets the rounded top corners of the navy container
// show; its height is set by the modal's build, not here.
runtime::Future<void> TrackerMigrationModal::show(ui::BuildContext& context) {
  auto showing = ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                      return TrackerMigrationModal();
                                                    },
                                                    .backgroundColor = ui::Color(0x00000000),
                                                    .isScrollControlled = true,
                                                    .routeSettings = {.name = "TrackerMigrationModal"}});
  co_await showing;
}

}  // namespace tessarin
