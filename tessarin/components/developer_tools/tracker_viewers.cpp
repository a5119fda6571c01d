// The two read-only viewers of the tracker migration panel: the preferences viewer (twelve
// groups, 20 lines per opened group) and the database viewer (eight counts, then the first 50
// rows of one entry in a second dialog). Their data is the panel model's.

#include <any>

#include "runtime/future_utils.h"
#include "tessarin/components/developer_tools/dev_tools_kit.h"
#include "tessarin/components/developer_tools/tracker_migration_panel.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace dev_tools;

namespace {

using Model = TrackerMigrationPanelModel;

ui::WidgetPtr centred(ui::WidgetPtr child) { return ui::Center({.child = std::move(child)}); }

ui::WidgetPtr spinner() { return centred(ui::CircularProgressIndicator({.color = kAccent})); }

// The viewer's dialog: a title row (icon and text) over the content, its actions.
ui::WidgetPtr viewerDialog(const ui::IconData& glyph, const std::string& title, ui::WidgetPtr content,
                           ui::WidgetList actions) {
  // The Expanded gives the title the width the icon leaves over, so a long one, such as a table
  // name from showTableDataModal, is cut with an ellipsis on its single line instead of running
  // past the row.
  return ui::AlertDialog(
      {.title = ui::Row({.children = {icon(glyph, kAccent), ui::SizedBox({.width = 8}),
                                      ui::Expanded({.child = ui::Text(title, {.style = style(17, kWhite, ui::FontWeight::w700),
                                                                              .overflow = ui::TextOverflow::ellipsis,
                                                                              .maxLines = 1})})}}),
       .content = std::move(content),
       .actions = std::move(actions),
       .backgroundColor = ZandrelColor::navy});
}

// A load's result is an optional message: an empty optional means success and shows nothing, so
// callers can pass the result on without testing it first.
void showFailure(ui::BuildContext& context, const std::optional<std::string>& failure) {
  if (failure) showSnackBar(context, *failure, kRed);
}

// One group of the preferences viewer: "No data", or a closed expansion tile titled with the
// whole count that shows the first 20 lines.
ui::WidgetPtr prefsSection(const std::string& title, std::vector<std::string> lines, const ui::IconData& glyph) {
  // An empty group gets a plain box with a grey icon rather than a tile, since there would be
  // nothing to open.
  if (lines.empty()) {
    return ui::Container({.padding = ui::EdgeInsets::symmetric(12, 10),
                          .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05),
                                                          .borderRadius = ui::BorderRadius::circular(8)},
                          .margin = ui::EdgeInsets::symmetric(0, 4),
                          .child = ui::Row({.children = {icon(glyph, kGrey),
                                                         ui::SizedBox({.width = 12}),
                                                         ui::Expanded({.child = ui::Column(
                                                                           {.children = {ui::Text(title, {.style = style(14, kWhite, ui::FontWeight::w700)}),
                                                                                         ui::Text("No data", {.style = style(12, kGrey)})},
                                                                            .crossAxisAlignment = ui::CrossAxisAlignment::start})})}})});
  }
  // The number is taken before the cut to 20 lines: a group of 35 reads "(35)" and lists 20 when
  // opened, so the heading still tells how much is stored.
  std::string heading = title + " (" + std::to_string(lines.size()) + ")";
  // childrenBuilder holds its own copy of the lines, because the tile outlives this call and a
  // reference to the parameter would dangle. The key is made from the title without the count, so
  // the tile keeps its identity when a refresh changes the number of lines. Two groups with the
  // same title would share a key, so titles have to differ.
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05), .borderRadius = ui::BorderRadius::circular(8)},
       .margin = ui::EdgeInsets::symmetric(0, 4),
       .child = ui::ExpansionTile(
           {.title = ui::Row({.children = {icon(glyph, kAccent), ui::SizedBox({.width = 12}),
                                           ui::Expanded({.child = ui::Text(heading, {.style = style(14, kWhite, ui::FontWeight::w700)})})}}),
            .childrenBuilder =
                [lines] {
                  ui::WidgetList out;
                  // Both limits are needed: the size stops a group shorter than 20 from being read
                  // past its end, and the 20 caps a long one.
                  for (size_t i = 0; i < lines.size() && i < 20; ++i) {
                    out.push_back(ui::Padding({.padding = ui::EdgeInsets::only(12, 2, 12, 2),
                                               .child = ui::Align({.alignment = ui::Alignment::centerLeft(),
                                                                   .child = ui::Text(lines[i], {.style = style(11, kWhite.withOpacity(0.85))})})}));
                  }
                  out.push_back(ui::SizedBox({.height = 8}));
                  return out;
                },
            .iconColor = kAccent,
            .collapsedIconColor = kGrey,
            .tilePadding = ui::EdgeInsets::symmetric(12, 0),
            .key = ui::Key("prefs_viewer." + title)})});
}

// The first match wins and the order of the tests counts: a key containing both "badge" and
// "menstruation" would get the badge glyph. The first three tests look for a part of the key, so
// "selected_menstruation_prayers" gets the menstruation glyph, while "counters" must match as a
// whole. A key that matches nothing falls back to the check mark.
const ui::IconData& groupGlyph(const std::string& key) {
  if (key.find("badge") != std::string::npos) return glyphs::badge;
  if (key.find("menstruation") != std::string::npos) return glyphs::mens;
  if (key.find("fasting") != std::string::npos) return glyphs::calendar;
  if (key == "counters") return glyphs::counter;
  return glyphs::checkCircle;
}

}  // namespace

// The second dialog: the rows the entry had when it opened.
void showTableDataModal(ui::BuildContext& context, const std::shared_ptr<Model>& model, const std::string& name) {
  // A copy of the model's rows, so a later load that changes the map does not alter a dialog
  // already open. find() leaves the map untouched for an unknown name; an entry that is missing
  // and one without rows both end up as "No data found".
  std::vector<TrackerTableRow> rows;
  if (auto it = model->tableData().find(name); it != model->tableData().end()) rows = it->second;
  runtime::unawaited(
      ui::showDialog(
          context,
          {.builder = [model, name, rows](ui::BuildContext& c) -> ui::WidgetPtr {
             ui::WidgetPtr body;
             // The flag is read from the model at each build, while the rows stay as they were
             // copied. It is tested first, so the spinner takes precedence over both the empty
             // text and the rows.
             if (model->isLoadingTableData()) {
               body = spinner();
             } else if (rows.empty()) {
               body = centred(ui::Text("No data found", {.style = style(14, kGrey)}));
             } else {
               body = ui::ListView(
                   {.itemBuilder = [rows](ui::BuildContext&, int i) -> ui::WidgetPtr {
                      // The index starts at zero and the heading at one: i = 0 reads "Row 1". The
                      // heading is the first child, and the row's fields are added below it.
                      ui::WidgetList fields{ui::Text("Row " + std::to_string(i + 1),
                                                     {.style = style(13, kAccent, ui::FontWeight::w700)})};
                      // A field without a value is written as the word "null", which sets it apart
                      // from an empty string. The names sit in a column 120 wide so that the
                      // values line up, and the start alignment keeps a name at the top when its
                      // value wraps over several lines.
                      for (const auto& [field, value] : rows[size_t(i)]) {
                        fields.push_back(ui::Row(
                            {.children = {ui::SizedBox({.width = 120, .child = ui::Text(field + ":", {.style = style(11, kGrey)})}),
                                          ui::Expanded({.child = ui::Text(value.value_or("null"),
                                                                          {.style = style(11, kWhite, ui::FontWeight::w300)})})},
                             .crossAxisAlignment = ui::CrossAxisAlignment::start}));
                      }
                      return ui::Container({.padding = ui::EdgeInsets::all(10),
                                            .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05),
                                                                            .borderRadius = ui::BorderRadius::circular(8)},
                                            .margin = ui::EdgeInsets::symmetric(0, 4),
                                            .child = ui::Column({.children = std::move(fields),
                                                                 .crossAxisAlignment = ui::CrossAxisAlignment::start})});
                    },
                    .itemCount = int(rows.size())});
             }
             // The dialog's own context, not the caller's, so that Close pops the route this
             // builder belongs to.
             ui::BuildContext* ctx = &c;
             return ScreenshotScope(
                 {.labels = {{"view", "table_data_modal"}},
                  .child = viewerDialog(glyphs::table, name, ui::SizedBox({.width = 100000, .height = 400, .child = body}),
                                        {dialogButton("Close", [ctx] { ui::Navigator::pop(*ctx); })})});
           },
           .routeSettings = {.name = "table_data_modal"}}),
      "table data");
}

namespace {

// A viewer's dialog body: redrawn whenever the model changes; its loads report a failure in a
// red snack bar while the dialog is still there.
class ViewerDialogState;

// One widget serves both viewers: the kind selects the loader, the loading flag, the title and the
// content in the state below. It shares ownership of the model, so the data stays alive for as
// long as the dialog does, even if the host that opened it lets go.
class ViewerDialog : public ui::StatefulWidget {
 public:
  enum class Kind { prefs, database };
  ViewerDialog(Kind kind, std::shared_ptr<Model> model) : StatefulWidget(ui::Key{}), kind(kind), model(std::move(model)) {}
  Kind kind;
  // Must not be null: the state dereferences it without a test, from initState on.
  std::shared_ptr<Model> model;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Keeps no viewer data of its own. Each build reads the flags and the data from the model, the
// buttons start a coroutine in load() or view(), and the model's notification leads to the next
// build. Both coroutines can outlast this object, so they check its lifetime token before they
// touch it again.
class ViewerDialogState final : public ui::State<ViewerDialog> {
 public:
  void initState() override {
    // The callback holds a bare `this`, which is why dispose() has to take it back. The mounted()
    // test keeps a notification from calling setState on a state that is no longer in the tree.
    listener_ = model().addListener([this] {
      if (mounted()) setState();
    });
  }
  // The model may belong to the developer menu and outlive this dialog; a listener left behind
  // would then be called on a destroyed state.
  void dispose() override { model().removeListener(listener_); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    bool prefs = widget().kind == ViewerDialog::Kind::prefs;
    ui::WidgetList actions{dialogButton("Close", [this] { ui::Navigator::pop(context()); })};
    bool loading = prefs ? model().isLoadingTrackerSharedPrefs() : model().isLoadingTableCounts();
    // Refresh is left out while a load runs, so this button cannot start a second one on top of
    // it. It returns with the first redraw after the flag has dropped.
    if (!loading) actions.push_back(dialogButton("Refresh", [this] { load(); }));
    return prefs ? viewerDialog(glyphs::storage, "SharedPrefs Data Viewer", prefsContent(), std::move(actions))
                 : viewerDialog(glyphs::storage, "Database State Viewer", countsContent(), std::move(actions));
  }

 private:
  Model& model() { return *widget().model; }

  void load() {
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its frame but not the lambda's captures. The lambda is a temporary that
    // is gone at the end of this statement, so a captured value would be read after its
    // destruction once the load resumes. The shared pointer `m` keeps the model alive until the
    // load ends, even if the dialog closes first.
    runtime::unawaited(
        [](ViewerDialogState* self, std::weak_ptr<void> alive, std::shared_ptr<Model> m,
           bool prefs) -> runtime::Future<void> {
          auto loading = prefs ? m->loadTrackerSharedPrefs() : m->loadTableCounts();
          auto failure = co_await loading;
          // The order matters: the token is tested first because `self` may already be destroyed,
          // and calling mounted() is allowed only once it is known to exist. When the dialog has
          // gone, the failure is dropped without a message.
          if (alive.expired() || !self->mounted()) co_return;
          showFailure(self->context(), failure);
        }(this, lifetime(), widget().model, widget().kind == ViewerDialog::Kind::prefs),
        "viewer load");
  }

  ui::WidgetPtr prefsContent() {
    ui::WidgetPtr body;
    if (model().isLoadingTrackerSharedPrefs()) {
      body = spinner();
    } else if (model().trackerSharedPrefsData().empty()) {
      // Stands for "not loaded yet", but a load that leaves the map empty ends here as well, and
      // the button then simply loads again.
      body = centred(ui::Column({.children = {ui::Text("No SharedPrefs data loaded", {.style = style(14, kGrey)}),
                                              ui::SizedBox({.height = 16}),
                                              filledButton("Load SharedPrefs Data", [this] { load(); }, kAction, ZandrelColor::navy)},
                                 .mainAxisSize = ui::MainAxisSize::min}));
    } else {
      ui::WidgetList sections;
      const auto& data = model().trackerSharedPrefsData();
      // Goes through the fixed list of groups rather than the loaded map. That keeps the order
      // steady, and a group absent from the data still appears, as "No data"; a key in the data
      // that the list does not have is not shown.
      for (const auto& g : trackerPrefsGroups()) {
        std::vector<std::string> shown;
        if (auto it = data.find(g.key); it != data.end()) {
          // The legacy prayer lists are kept raw and formatted here.
          bool raw = std::string(g.key) == "selected_menstruation_prayers" ||
                     std::string(g.key) == "deselected_menstruation_prayers";
          // For those two groups the field named `formatted` still holds the stored text, so it is
          // converted at this point. The other groups arrive ready to show and must not be
          // converted again.
          for (const auto& e : it->second) shown.push_back(raw ? formatMenstruationEntry(e.formatted) : e.formatted);
        }
        sections.push_back(prefsSection(g.title, std::move(shown), groupGlyph(g.key)));
      }
      body = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(sections),
                                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    }
    // The same box surrounds all three states, so the dialog keeps its height when the spinner
    // gives way to the sections.
    return ui::SizedBox({.width = 100000, .height = 500, .child = body});
  }

  ui::WidgetPtr countsContent() {
    // Here the height follows the state, unlike in prefsContent(): 120 for the spinner, the height
    // of the text and button when nothing is loaded, and 420 with scrolling for the cards.
    if (model().isLoadingTableCounts()) return ui::SizedBox({.width = 100000, .height = 120, .child = spinner()});
    if (model().tableCounts().empty()) {
      return ui::SizedBox(
          {.width = 100000,
           .child = ui::Column({.children = {ui::Text("No table counts loaded", {.style = style(14, kGrey)}),
                                             ui::SizedBox({.height = 16}),
                                             filledButton("Load Table Counts", [this] { load(); }, kAction, ZandrelColor::navy)},
                                .mainAxisSize = ui::MainAxisSize::min})});
    }
    ui::WidgetList cards;
    for (const auto& [name, count] : model().tableCounts()) {
      // A string for the handlers to copy. They run long after this loop, when the map that `name`
      // refers into may have been refilled by a refresh.
      std::string entry = name;
      // Each card's button reads just "View", so the Semantics around it gives a screen reader the
      // table's name too. excludeSemantics hides the button's own entry, and with it its tap,
      // which is why the same action is given twice.
      cards.push_back(ui::Container(
          {.padding = ui::EdgeInsets::symmetric(12, 8),
           .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05), .borderRadius = ui::BorderRadius::circular(8)},
           .margin = ui::EdgeInsets::symmetric(0, 4),
           .child = ui::Row(
               {.children = {ui::Expanded({.child = ui::Column(
                                               // A table's name is one identifier: on one line, smaller
                                               // where it is long.
                                               {.children = {ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                                            .alignment = ui::AlignmentDirectional::centerStart(),
                                                                            .child = ui::Text(name, {.style = style(14, kWhite, ui::FontWeight::w700),
                                                                                                     .softWrap = false})}),
                                                             ui::Text(std::to_string(count) + " rows", {.style = style(12, kGrey)})},
                                                .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                             ui::Semantics({.label = "View " + name,
                                            .button = true,
                                            .onTap = [this, entry] { view(entry); },
                                            .excludeSemantics = true,
                                            .child = dialogButton("View", [this, entry] { view(entry); })})}})}));
    }
    return ui::SizedBox({.width = 100000,
                         .height = 420,
                         .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(cards),
                                                                                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  }

  // Loads the rows; then, when this dialog is still open, closes it and opens the rows' dialog.
  void view(std::string entry) {
    // The navigator is looked up before the load, while this dialog's context is certain to be
    // usable; it is needed again after the dialog has been popped. Without a navigator nothing is
    // loaded.
    auto* nav = ui::Navigator::maybeOf(context());
    if (!nav) return;
    // Built like load(), with parameters instead of captures, but with two lifetime tokens: one
    // for this state and one for the navigator, since either can disappear while the rows are
    // loading.
    runtime::unawaited(
        [](ViewerDialogState* self, std::weak_ptr<void> alive, ui::NavigatorState* nav, std::weak_ptr<void> navAlive,
           std::shared_ptr<Model> m, std::string entry) -> runtime::Future<void> {
          auto loading = m->loadTableData(entry);
          auto failure = co_await loading;
          // Closing the dialog during the load cancels the rest: no message appears and no rows
          // dialog opens.
          if (alive.expired() || !self->mounted()) co_return;
          // Comes before the pop because it uses this dialog's context. A failure does not end the
          // sequence: the rows dialog opens all the same, with whatever the model holds for the
          // entry, or "No data found".
          showFailure(self->context(), failure);
          ui::Navigator::pop(self->context());
          // From here on the viewer is on its way out, so `self` is left alone and the navigator
          // is checked by its own token. Its context carries the next dialog, and
          // showTableDataModal copies the rows at once, which is why the load must have finished
          // before.
          if (navAlive.expired() || !nav->mounted()) co_return;
          showTableDataModal(nav->context(), m, entry);
        }(this, lifetime(), nav, nav->lifetime(), widget().model, std::move(entry)),
        "table rows");
  }

  // Set in initState() and handed back in dispose().
  runtime::ChangeNotifier::ListenerId listener_ = 0;
};

// Defined down here because make_unique needs the complete state class, which in turn needs
// ViewerDialog to be complete.
std::unique_ptr<ui::StateBase> ViewerDialog::createState() const { return std::make_unique<ViewerDialogState>(); }

}  // namespace

// Opening starts no load: the dialog shows what the model already holds, or the button that loads
// it. The builder's copy of the pointer keeps the model alive while the route exists.
void showSharedPrefsModal(ui::BuildContext& context, std::shared_ptr<TrackerMigrationPanelModel> model) {
  runtime::unawaited(ui::showDialog(context, {.builder = [model](ui::BuildContext&) -> ui::WidgetPtr {
                                                return ScreenshotScope({.labels = {{"view", "shared_prefs_modal"}},
                                                                        .child = ViewerDialog(ViewerDialog::Kind::prefs, model)});
                                              },
                                              .routeSettings = {.name = "shared_prefs_modal"}}),
                     "prefs viewer");
}

// Differs from the preferences viewer in the kind and the names. Choosing an entry's rows replaces
// this dialog instead of stacking on it, because view() pops it first.
void showDatabaseViewer(ui::BuildContext& context, std::shared_ptr<TrackerMigrationPanelModel> model) {
  runtime::unawaited(ui::showDialog(context, {.builder = [model](ui::BuildContext&) -> ui::WidgetPtr {
                                                return ScreenshotScope({.labels = {{"view", "database_viewer"}},
                                                                        .child = ViewerDialog(ViewerDialog::Kind::database, model)});
                                              },
                                              .routeSettings = {.name = "database_viewer"}}),
                     "database viewer");
}

}  // namespace tessarin
