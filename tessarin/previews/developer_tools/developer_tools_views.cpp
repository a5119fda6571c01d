/*
 * Registers the developer pages' views, drawn over the preference store of the data directory.
 * Each builder turns its arguments into a page closure and, for the viewers, an opener;
 * HostStateScene then runs them in order: store first, page next, dialog after the page's frame.
 * The two viewers share the migration sheet as their page and load their model before showing
 * anything. Nothing may read the store before the scene is ready, which is why pages are passed as
 * closures and not as built widgets.
 */
#include "tessarin/previews/developer_tools/developer_tools_views.h"

#include <functional>
#include <memory>

#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/components/developer_tools/tracker_migration_panel.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/developer_pages/background_location_pages.h"
#include "tessarin/screens/developer_pages/testflight_data_tools_page.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace tessarin {

namespace {

using Opener = std::function<runtime::Future<void>(ui::BuildContext&)>;

// The data directory's preference store (a store in memory when it cannot be opened), then the
// page; `open` runs after the page's first frame (a dialog opened over it).
class HostStateScene : public ui::StatefulWidget {
 public:
  // `page` is called on each build once the store is ready, so it must stand being called again.
  // `open` may be null, for a view that shows the page alone.
  HostStateScene(std::function<ui::WidgetPtr()> page, Opener open)
      : StatefulWidget(ui::Key{}), page(std::move(page)), open(std::move(open)) {}
  std::function<ui::WidgetPtr()> page;
  Opener open;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class HostStateSceneState final : public ui::State<HostStateScene> {
 public:
  void initState() override {
    // Log lines are dropped from the console for as long as this sink is set; it is not put back
    // when the scene goes.
    ZandrelLogger::setConsole([](std::string_view) {});
    runtime::unawaited(
        [](HostStateSceneState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          // A store that is already initialised is kept as it is, so scenes in the same process
          // share it.
          if (!platform::SharedPrefs::isInitialized()) {
            bool opened = true;
            try {
              auto opening = platform::SharedPrefs::init();
              co_await opening;
            } catch (...) {
              // Failure is not passed on: the scene falls back to the store in memory, and the
              // page is drawn all the same.
              opened = false;
            }
            if (!opened) usePreviewStore();
          }
          // Opening the store may have suspended the coroutine. `self` is a bare pointer, so the
          // token must be tested before it is used. The lambda takes both as parameters, not
          // captures, because parameters are copied into the coroutine's frame while the closure
          // is a temporary that dies at once.
          if (alive.expired() || !self->mounted()) co_return;
          // From this rebuild on, build() calls the page closure in place of the plain navy box.
          self->setState([&] { self->ready_ = true; });
          if (!self->widget().open) co_return;
          // The setState above only asks for a frame. Waiting for its end puts the page in place
          // before the dialog opens over it; the state is tested again because that is a later
          // moment.
          ui::Binding::instance().addPostFrameCallback([self, alive](core::Duration) {
            if (alive.expired() || !self->mounted()) return;
            runtime::unawaited(self->widget().open(self->context()), "view dialog");
          });
        }(this, lifetime()),
        "view store");
  }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The placeholder has the same navy as the sheet page's ground, so the change to that page
    // does not flash.
    return ready_ ? widget().page() : ui::WidgetPtr(ui::ColoredBox({.color = ZandrelColor::sheetNavy}));
  }

 private:
  bool ready_ = false;
};

std::unique_ptr<ui::StateBase> HostStateScene::createState() const { return std::make_unique<HostStateSceneState>(); }

// The sheet at the foot of a dimmed page, as the settings row opens it.
ui::WidgetPtr sheetPage() {
  return ui::ColoredBox({.color = ZandrelColor::sheetNavy,
                         .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                  .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                      .child = TrackerMigrationModal()})})});
}

// Options for a phone with its safe-area padding, the clock advanced by the given milliseconds.
ui::raster::RenderOptions phone(int advanceMs) {
  ui::raster::RenderOptions o;
  onPhone(o);
  o.advance = core::Duration::milliseconds(advanceMs);
  return o;
}

// Registers one view on the phone frame. The views with an opener pass 900 ms and those with a
// page alone 400, as the former must also get through the load and the dialog's opening.
void addView(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage,
             std::function<ui::WidgetPtr(const std::vector<std::string>&)> build, int advanceMs) {
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.optionsUsage = std::move(usage);
  // The plain build is the same builder with no arguments, so each builder's own defaults decide
  // the picture and there is no second set to keep in step.
  v.build = [build] { return build({}); };
  v.buildWithOptions = build;
  v.defaults = phone(advanceMs);
  registry.add(std::move(v));
}

}  // namespace

void registerDeveloperToolsViews(ui::raster::RenderRegistry& registry) {
  addView(registry, "tracker-migration",
          "the settings row's tracker migration sheet over the data directory's store (statistics of a fresh process)",
          "      --rtl  --lang CODE\n",
          [](const std::vector<std::string>& args) {
            auto lang = readPreviewOptions(args);
            // The null opener ends the scene's work once the page is up.
            return previewApp(HostStateScene(sheetPage, nullptr), {.lang = lang.lang, .rtl = lang.rtl});
          },
          400);
  addView(registry, "prefs-viewer",
          "the tracker migration panel's SharedPrefs Data Viewer, loaded from the data directory's store",
          "      --rtl  --lang CODE\n",
          [](const std::vector<std::string>& args) {
            auto lang = readPreviewOptions(args);
            // The model is filled before the modal is shown, so the viewer opens with its data.
            // The model is handed over to the modal, as the opener keeps no hold on it after
            // returning.
            Opener opener = [](ui::BuildContext& context) -> runtime::Future<void> {
              auto model = TrackerMigrationPanelModel::create();
              auto loading = model->loadTrackerSharedPrefs();
              co_await loading;
              showSharedPrefsModal(context, model);
            };
            return previewApp(HostStateScene(sheetPage, opener), {.lang = lang.lang, .rtl = lang.rtl});
          },
          900);
  addView(registry, "db-viewer",
          "the tracker migration panel's Database State Viewer with the data directory's tracker database counted",
          "      --rows NAME (the second dialog: the first 50 rows of PrayerHabits, BadgeStatuses, ...)  --rtl  --lang CODE\n",
          [](const std::vector<std::string>& args) {
            std::string rows;
            // `rows` is captured by reference here, which is enough because the reader is used
            // only during this call.
            auto lang = readPreviewOptions(args, [&rows](const std::string& a, const std::function<std::string()>& value) {
              if (a != "--rows") return false;
              rows = value();
              return true;
            });
            // Here `rows` is copied, since the opener runs long after the builder has returned.
            Opener opener = [rows](ui::BuildContext& context) -> runtime::Future<void> {
              auto model = TrackerMigrationPanelModel::create();
              // No --rows means the overview with the table counts. With "--rows PrayerHabits" the
              // counts are skipped and that table's rows are loaded and shown directly. The name
              // goes to the model unchecked.
              if (rows.empty()) {
                auto loading = model->loadTableCounts();
                co_await loading;
                showDatabaseViewer(context, model);
              } else {
                auto loading = model->loadTableData(rows);
                co_await loading;
                showTableDataModal(context, model, rows);
              }
            };
            return previewApp(HostStateScene(sheetPage, opener), {.lang = lang.lang, .rtl = lang.rtl});
          },
          900);
  addView(registry, "testflight-data-tools",
          "the TestFlight data tools page over the data directory's store (--production: the testers-only line)",
          "      --production  --rtl  --lang CODE\n",
          [](const std::vector<std::string>& args) {
            bool production = false;
            // A bare flag: value() is never called, so the argument after --production is read as
            // an option of its own.
            auto lang = readPreviewOptions(args, [&production](const std::string& a, const std::function<std::string()>&) {
              if (a != "--production") return false;
              production = true;
              return true;
            });
            // The played phone's remote configuration: the in-app defaults, nothing fetched.
            runtime::unawaited(platform::Vendors::startRemoteServices(), "view remote services");
            auto page = [production]() -> ui::WidgetPtr {
              // The override stands inside the page closure, so it is made after the store is
              // ready and just before the page is constructed, and again at each rebuild. Without
              // the flag the environment is left alone.
              if (production) EnvironmentManager::instance().overrideEnvironment(Environment::production);
              return TestFlightDataToolsPage();
            };
            return previewApp(HostStateScene(page, nullptr), {.lang = lang.lang, .rtl = lang.rtl});
          },
          400);
  addView(registry, "background-location",
          "the background-location settings page over the data directory's logs and settings",
          "      --tab data|logs|toggles  --rtl  --lang CODE\n",
          [](const std::vector<std::string>& args) {
            // The first tab is the default. "--tab logs" gives 1 and opens the page there; a name
            // outside the three throws and does not fall back to 0.
            int tab = 0;
            auto lang = readPreviewOptions(args, [&tab](const std::string& a, const std::function<std::string()>& value) {
              if (a != "--tab") return false;
              std::string t = value();
              if (t == "data") tab = 0;
              else if (t == "logs") tab = 1;
              else if (t == "toggles") tab = 2;
              else throw core::ArgumentError("--tab is data, logs or toggles, not " + t);
              return true;
            });
            auto page = [tab]() -> ui::WidgetPtr { return BackgroundLocationSettingsPage({.initialTab = tab}); };
            return previewApp(HostStateScene(page, nullptr), {.lang = lang.lang, .rtl = lang.rtl});
          },
          400);
}

}  // namespace tessarin
