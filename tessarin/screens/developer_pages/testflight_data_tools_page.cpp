/*
 * Lets testers inspect the stored tracker data, switch the tracker page variant, and export,
 * import or clear app data. The page state runs each action as a coroutine that sets its busy
 * flag, awaits the backup service or the flag fetch, and then reports through a snack bar or a
 * dialog. While one flag is set, the action buttons on the page are disabled. The debug card has a
 * state of its own and compares the computed menstruation set with the habit values in the shared
 * preferences. Its counting and report text come from static functions that are given the set and
 * the store. After an await, the page's widgets are updated only once the state's lifetime and
 * mounting have been checked.
 */
#include "tessarin/screens/developer_pages/testflight_data_tools_page.h"

#include <algorithm>
#include <any>

#include "core/civil.h"
#include "core/json.h"
#include "platform/remote_config.h"
#include "platform/sharing.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/menstruation_manager.h"
#include "tessarin/components/developer_tools/dev_tools_kit.h"
#include "tessarin/services/shared_prefs_backup_service.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace dev_tools;

namespace {

// These names form the last part of the habit keys, so their spelling has to match what the store
// holds. Their order is the order of the lines within a day.
const char* const kPrayers[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};

// Fills names up to eight characters so the equals signs line up in monospaced text: "Asr" gets
// five blanks and "Maghrib" one. A longer name is returned unchanged, and the test avoids an
// unsigned subtraction below zero.
std::string padded(const std::string& name) { return name + std::string(name.size() < 8 ? 8 - name.size() : 0, ' '); }

// Month and day are written without leading zeros, so month 3 and day 7 end in ",3,7,Fajr". A
// padded number would make a different key and the lookup would find nothing.
std::string habitKey(int64_t y, int m, int d, const char* prayer) {
  return "habit," + std::to_string(y) + "," + std::to_string(m) + "," + std::to_string(d) + "," + prayer;
}

// Nothing is returned both for a missing key and for a value of another type, so a wrongly typed
// entry is treated as absent and not as an error.
std::optional<int64_t> storedInt(const platform::SharedPreferences& prefs, const std::string& key) {
  auto v = prefs.get(key);
  if (!v) return std::nullopt;
  if (const auto* i = std::get_if<int64_t>(&*v)) return *i;
  return std::nullopt;
}

// The comma belongs to the prefix, so a key that merely begins with the word "habit" isn't taken
// in. The keys come in whatever order the store lists them.
std::vector<std::string> habitKeys(const platform::SharedPreferences& prefs) {
  std::vector<std::string> out;
  for (const auto& k : prefs.getKeys())
    if (k.starts_with("habit,")) out.push_back(k);
  return out;
}

std::string pageVariant(bool old) { return old ? "Old Tracker Page" : "New Tracker Page"; }

ui::InlineSpanPtr run(const std::string& text, const ui::TextStyle& st) { return ui::textSpan(text, st); }

// The outer span has no text of its own and only supplies the basic style around the runs.
ui::WidgetPtr rich(std::vector<ui::InlineSpanPtr> runs) {
  return ui::Text::rich(ui::textSpan("", style(13, kWhite.withOpacity(0.8)), std::move(runs)));
}

ui::TextStyle emphasis() { return style(13, kAccent, ui::FontWeight::w600); }

ui::WidgetPtr card(ui::WidgetList children) {
  return ui::Container({.padding = ui::EdgeInsets::all(16),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(12)},
                        .margin = ui::EdgeInsets::symmetric(16, 8),
                        .child = ui::Column({.children = std::move(children),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// The title takes all the free width, which pushes the optional trailing widget to the right edge.
ui::WidgetPtr cardHeader(const ui::IconData& glyph, const std::string& title, ui::WidgetPtr trailing = nullptr) {
  ui::WidgetList row{icon(glyph, kAccent), ui::SizedBox({.width = 10}),
                     ui::Expanded({.child = ui::Semantics({.label = title,
                                                           .header = true,
                                                           .excludeSemantics = true,
                                                           .child = ui::Text(title, {.style = style(16, kWhite, ui::FontWeight::w700)})})})};
  if (trailing) row.push_back(trailing);
  return ui::Row({.children = std::move(row)});
}

// A full-width button: the label, or a spinner while its own work runs; grey while disabled.
ui::WidgetPtr wideButton(const std::string& label, bool enabled, bool loading, bool danger, std::function<void()> onPressed,
                         ui::WidgetPtr leading = nullptr) {
  // Being disabled wins over danger, so a red button turns grey while any action runs. The text
  // colour depends on danger alone.
  ui::Color bg = !enabled ? kGrey : danger ? kRed : kAccent;
  ui::Color fg = danger ? kWhite : ZandrelColor::navy;
  ui::WidgetList content;
  // The spinner replaces the leading icon and the label but doesn't block taps. Callers have to
  // pass enabled as false as well, and the label stays available through the semantics.
  if (loading) {
    content.push_back(smallSpinner(fg));
  } else {
    if (leading) {
      content.push_back(leading);
      content.push_back(ui::SizedBox({.width = 8}));
    }
    content.push_back(ui::Text(label, {.style = style(15, fg, ui::FontWeight::w600)}));
  }
  // An empty function stands for "no action" and goes to both the semantics and the ink well, so
  // touch and assistive technology are disabled together.
  auto tap = enabled ? onPressed : std::function<void()>();
  return ui::Semantics({.label = label,
                        .button = true,
                        .enabled = enabled,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = ui::InkWell({.onTap = tap,
                                              .borderRadius = ui::BorderRadius::circular(10),
                                              .child = ui::Container({.alignment = ui::Alignment::center(),
                                                                      .padding = ui::EdgeInsets::symmetric(16, 12),
                                                                      .decoration = ui::BoxDecoration{.color = bg, .borderRadius = ui::BorderRadius::circular(10)},
                                                                      .child = ui::Row({.children = std::move(content),
                                                                                        .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                                        .mainAxisSize = ui::MainAxisSize::min})})})});
}

// The debug card: its own state, so that the computed set's arrival redraws the card alone.
class MenstruationDebugCard : public ui::StatefulWidget {
 public:
  struct Args {
    bool expanded = false;
    // The expanded state belongs to the page. The card only asks for the change and gets the new
    // value with the next page build.
    std::function<void()> onToggle{};
    std::function<void(const std::string&)> onCopied{};  // the page's snack bar
    int pageBuild = 0;                                   // a new page build fetches the set again
  };
  // The fixed key lets the framework match the card with the previous one, so its state and the
  // computed set last across page builds.
  explicit MenstruationDebugCard(Args a) : StatefulWidget(ui::Key("testflight.debugCard")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Combines two sources: computed_, which arrives asynchronously, and the preferences, which are
// read again at every build of the expanded card.
class MenstruationDebugCardState final : public ui::State<MenstruationDebugCard> {
 public:
  void initState() override { fetch(); }
  void didUpdateWidget(const MenstruationDebugCard& old) override {
    // The page raises pageBuild each time it builds, so import, clear or a variant switch brings a
    // new fetch. The card's own setState leaves that number alone, so the arrival of a set doesn't
    // start another fetch.
    if (old.args.pageBuild != widget().args.pageBuild) fetch();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    bool expanded = widget().args.expanded;
    auto toggle = iconButton(expanded ? glyphs::collapse : glyphs::expand, kAccent, expanded ? "Collapse" : "Expand",
                             widget().args.onToggle, expanded ? "Collapse" : "Expand");
    ui::WidgetList children{cardHeader(glyphs::bug, "Menstruation & Tracker Debug", toggle)};
    // A collapsed card stops here and reads nothing from the store. The fetch in initState runs
    // regardless, so the set may already be there when the card is opened.
    if (!expanded) return card(std::move(children));
    try {
      auto& prefs = platform::SharedPrefs::instance();
      // body() appends straight to children. If it throws partway, the sections already added stay
      // visible and the error text follows them.
      body(prefs, children);
    } catch (const std::exception& e) {
      children.push_back(ui::Text(e.what(), {.style = style(12, kRed)}));
    }
    return card(std::move(children));
  }

 private:
  // Computes the set in the background while the previous one stays on screen. The lambda takes
  // its data as parameters because these are kept in the coroutine's frame, whereas captures would
  // die with the temporary lambda.
  void fetch() {
    auto alive = lifetime();
    runtime::unawaited(
        [](MenstruationDebugCardState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          std::set<std::string> found;
          try {
            // The manager is a local of the coroutine, so it lives across the await below for as
            // long as the computation needs it.
            MenstruationManager manager;
            auto asking = manager.getMenstruationPrayersWithoutContext();
            auto keys = co_await asking;
            found.insert(keys.begin(), keys.end());
          } catch (const std::exception& e) {
            // After a failure found is still empty and replaces the earlier set, so the card shows
            // zero items and "(none)". The log entry is what distinguishes this from a set that is
            // really empty.
            ZandrelLogger::error(std::string("Debug card: the computed menstruation set failed: ") + e.what());
          }
          // The lifetime is tested before self is touched, because the card may have been
          // destroyed during the await.
          if (alive.expired() || !self->mounted()) co_return;
          self->setState([&] { self->computed_ = std::move(found); });
        }(this, alive),
        "debug card set");
  }

  static ui::WidgetPtr section(const std::string& label, const std::string& value) {
    return ui::Padding({.padding = ui::EdgeInsets::only(0, 8, 0, 0),
                        .child = ui::Column({.children = {ui::Text(label, {.style = style(12, kAccent, ui::FontWeight::w600)}),
                                                          ui::Text(value, {.style = mono(11)})},
                                             .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  }

  static ui::WidgetPtr small(const std::string& text, ui::Color color = kWhite, ui::FontWeight weight = ui::FontWeight::w400,
                             bool monospace = false) {
    ui::TextStyle st = monospace ? mono(11, color) : style(12, color, weight);
    // Set separately because the monospaced style is created without a weight. For the other style
    // it repeats the value already given.
    st.fontWeight = weight;
    return ui::Text(text, {.style = st});
  }

  // Adds the sections from top to bottom: raw preferences, computed set, habit counts, overlap and
  // the last seven days. The numbers come from the store as it is now, while computed_ dates from
  // the last completed fetch.
  void body(platform::SharedPreferences& prefs, ui::WidgetList& children) {
    std::string raw = prefs.getString("menstruationDates").value_or("");
    bool menstruating = prefs.getBool("isMenstruating").value_or(false);
    std::string selected = prefs.getString("selectedMenstruationPrayers").value_or("");
    std::string deselected = prefs.getString("deselectedMenstruationPrayers").value_or("");
    size_t entries = 0;
    // There is one more entry than there are separators, so "a|b|c" has two bars and three
    // entries, which is odd. Empty text is handled apart, because the same formula would give one
    // entry for it.
    if (!raw.empty()) entries = size_t(std::count(raw.begin(), raw.end(), '|')) + 1;
    bool odd = entries % 2 == 1;
    auto keys = habitKeys(prefs);
    int64_t counts[3] = {0, 0, 0};
    for (const auto& k : keys) {
      int64_t v = storedInt(prefs, k).value_or(0);
      // The range test protects the array index. A value other than 0, 1 or 2 is counted nowhere,
      // while a habit key without an integer value counts as 0 through value_or.
      if (v >= 0 && v <= 2) ++counts[v];
    }
    children.push_back(section("isMenstruating", menstruating ? "true" : "false"));
    children.push_back(section("menstruationDates (raw)", raw.empty() ? "(empty)" : raw));
    ui::TextStyle italic = style(12, kWhite.withOpacity(0.8));
    italic.fontStyle = ui::FontStyle::italic;
    ui::TextStyle parity = odd ? style(12, kOrange) : style(12, kWhite.withOpacity(0.5));
    parity.fontStyle = ui::FontStyle::italic;
    children.push_back(ui::Text::rich(ui::textSpan("  → Parsed count: " + std::to_string(entries) + " ", italic,
                                                   {ui::textSpan(odd ? "(ODD - ongoing assumed)" : "(EVEN - completed pairs)", parity)})));
    children.push_back(section("selectedMenstruationPrayers", selected.empty() ? "(empty)" : selected));
    children.push_back(section("deselectedMenstruationPrayers", deselected.empty() ? "(empty)" : deselected));

    children.push_back(ui::SizedBox({.height = 10}));
    children.push_back(small("Computed Menstruation Prayers (" + std::to_string(computed_.size()) + " items):", kWhite,
                             ui::FontWeight::w600));
    std::string listed;
    // The set is sorted as text, and its keys have no leading zeros, so day 10 is listed before
    // day 9 of the same month.
    for (const auto& k : computed_) listed += (listed.empty() ? "" : "\n") + k;
    children.push_back(ui::Container({.padding = ui::EdgeInsets::all(8),
                                      .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05),
                                                                      .borderRadius = ui::BorderRadius::circular(6)},
                                      .constraints = ui::BoxConstraints(0, ui::kInfinity, 0, 150),
                                      .child = ui::SingleChildScrollView({.child = small(listed.empty() ? "(none)" : listed, kWhite,
                                                                                         ui::FontWeight::w400, true)})}));
    children.push_back(ui::SizedBox({.height = 10}));
    children.push_back(small("Habit Keys Summary:", kWhite, ui::FontWeight::w600));
    children.push_back(small("  • Unticked (0): " + std::to_string(counts[0]) + " prayers"));
    children.push_back(small("  • Completed (1): " + std::to_string(counts[1]) + " prayers"));
    children.push_back(small("  • Late (2): " + std::to_string(counts[2]) + " prayers"));

    children.push_back(ui::SizedBox({.height = 10}));
    children.push_back(small("Overlap Analysis:", kWhite, ui::FontWeight::w600));
    // The array is unpacked in the order of the habit values 0, 1 and 2. Below, only counts above
    // zero get a line, and "No overlap found" appears when all three are zero.
    auto [unticked, completed, late] = MenstruationDebugFacts::overlap(computed_, prefs);
    children.push_back(small("Prayers in menstruation set by their habit value:"));
    if (unticked) children.push_back(small("  ⚠️ UNTICKED (0): " + std::to_string(unticked) + " prayers", kOrange, ui::FontWeight::w600));
    if (completed) children.push_back(small("  ✓ COMPLETED (1): " + std::to_string(completed) + " prayers", kGreen));
    if (late) children.push_back(small("  ○ LATE (2): " + std::to_string(late) + " prayers", kYellow));
    if (!unticked && !completed && !late) children.push_back(small("  No overlap found"));

    children.push_back(ui::SizedBox({.height = 10}));
    children.push_back(small("Per-Day Prayer Values (last 7 days):", kWhite, ui::FontWeight::w600));
    ui::WidgetList days;
    auto now = core::DateTime::now();
    bool first = true;
    // The days come newest first, so the first one is today and gets the "(today)" mark. The flag
    // is cleared right after that label.
    for (auto [y, m, d] : MenstruationDebugFacts::lastDays(now, 7)) {
      days.push_back(small(MenstruationDebugFacts::dayLabel(y, m, d, first), kAccent, ui::FontWeight::w400, true));
      first = false;
      for (const char* p : kPrayers) {
        std::string key = habitKey(y, m, d, p);
        auto v = storedInt(prefs, key);
        bool inSet = computed_.count(key) > 0;
        auto [text, tone] = MenstruationDebugFacts::cardLine(p, v, inSet);
        using Tone = MenstruationDebugFacts::Tone;
        // Turns the tone into a colour here, which keeps cardLine free of anything to do with
        // drawing. Red lines are also set in bold.
        ui::Color color = tone == Tone::red ? kRed : tone == Tone::orange ? kOrange : kWhite.withOpacity(0.5);
        days.push_back(small(text, color, tone == Tone::red ? ui::FontWeight::w700 : ui::FontWeight::w400, true));
      }
    }
    children.push_back(ui::Container({.constraints = ui::BoxConstraints(0, ui::kInfinity, 0, 250),
                                      .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(days),
                                                                                               .crossAxisAlignment = ui::CrossAxisAlignment::start})})}));
    children.push_back(ui::SizedBox({.height = 12}));
    children.push_back(wideButton("Copy Debug Report", true, false, false, [this] { copyReport(); }, icon(glyphs::copy, ZandrelColor::navy, 16)));
  }

  // Builds the whole report before the first suspension, so the text matches the data at the
  // moment of the tap. If that throws, the error is logged and the clipboard isn't touched.
  void copyReport() {
    std::string report;
    try {
      report = MenstruationDebugFacts::debugReport(computed_, platform::SharedPrefs::instance(), core::DateTime::now());
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Debug report: ") + e.what());
      return;
    }
    // The callback is copied out of the widget because a page build can replace the widget while
    // the clipboard call is pending.
    auto onCopied = widget().args.onCopied;
    auto alive = lifetime();
    runtime::unawaited(
        [](std::string report, std::function<void(const std::string&)> onCopied, std::weak_ptr<void> alive) -> runtime::Future<void> {
          auto copying = platform::Clipboard::instance().setText(std::move(report));
          co_await copying;
          // The callback reaches back into the page, so it is called only if this card is still
          // alive. The message follows the await and so appears only when copying has finished
          // without an exception.
          if (!alive.expired() && onCopied) onCopied("Debug data copied to clipboard!");
        }(std::move(report), onCopied, alive),
        "debug report copy");
  }

  // Empty until the first fetch ends. Being a set, it holds each prayer key once and answers the
  // lookups for the overlap and the daily lines.
  std::set<std::string> computed_;
};

std::unique_ptr<ui::StateBase> MenstruationDebugCard::createState() const {
  return std::make_unique<MenstruationDebugCardState>();
}

// Each action follows the same pattern: take the lifetime handle, set the flag, work inside a try
// block while keeping the outcome in local variables, check the handle, clear the flag and then
// report. Actions are started without being awaited, so each one has to deal with its own errors.
class TestFlightDataToolsPageState final : public ui::State<TestFlightDataToolsPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    // Counts builds so that the debug card can tell a new page build from its own redraw. It is
    // changed without setState, since it only needs to be right for the build now running.
    ++builds_;
    return ScreenshotScope({.labels = {{"screen", "testflight_data_tools"}},
                            .child = page("TestFlight Data Tools", buildScreenshotContent())});
  }

 private:
  // The environment alone decides. Anywhere but staging and development the page shows a single
  // notice and creates none of the cards, so no action can be started from it.
  static bool isTesterBuild() {
    auto env = EnvironmentManager::instance().environment();
    return env == Environment::staging || env == Environment::development;
  }
  // The four actions exclude one another through this test, because all of them change or read the
  // same stored data. The flags are separate so that the spinner appears only on the button whose
  // work is running.
  bool busy() const { return isExporting_ || isImporting_ || isClearing_ || isRestoringVariant_; }

  ui::WidgetPtr buildScreenshotContent() {
    if (!isTesterBuild()) {
      return ui::Center({.child = ui::Padding({.padding = ui::EdgeInsets::all(24),
                                               .child = ui::Text("This menu is only available for iOS TestFlight testers.",
                                                                 {.style = style(15, kWhite), .textAlign = ui::TextAlign::center})})});
    }
    auto body = style(13, kWhite.withOpacity(0.8));
    ui::WidgetList items{
        card({rich({run("These tools let you share your app state with other testers or start fresh. Exported files are saved as ", body),
                    run(".zandrel", emphasis()), run(" files to the iOS Files app.", body)})}),
        MenstruationDebugCard({.expanded = isDebugCardExpanded_,
                               .onToggle = [this] { setState([&] { isDebugCardExpanded_ = !isDebugCardExpanded_; }); },
                               .onCopied = [this](const std::string& m) {
                                 // The message can come after an await in the card, so mounting is
                                 // checked before the page's context is used.
                                 if (mounted()) showSnackBar(context(), m, ZandrelColor::navy);
                               },
                               .pageBuild = builds_}),
        buildHabitsVariantCard(),
        buildActionCard("Export Backup",
                        rich({run("1. Tap \"Export Backup\" below\n2. Choose a save location in the iOS Files app\n3. A file named ", body),
                              run("user.zandrel", emphasis()),
                              run(" will be saved there\n\nThis file contains all your app settings and data. Share it with other "
                                  "testers or keep it to restore your state later.",
                                  body)}),
                        glyphs::upload, isExporting_, [this] { runtime::unawaited(handleExport(), "export"); }, "Export App Data"),
        buildActionCard("Import Backup",
                        rich({run("1. Tap \"Import Backup\" and confirm\n2. Browse the iOS Files app and select a ", body),
                              run("user.zandrel", emphasis()),
                              run(" file\n3. Force-quit and reopen the app to apply changes\n\nThis fully replaces all current app "
                                  "data with the contents of the selected file.",
                                  body)}),
                        glyphs::download, isImporting_, [this] { runtime::unawaited(handleImport(), "import"); }, "Import App Data",
                        true),
        buildActionCard("Clear Tracker Data",
                        ui::Text("Removes prayer tracker history, fasting logs, menstruation records, and badge progress. "
                                 "Force-quit and reopen the app after clearing.",
                                 {.style = body}),
                        glyphs::sweep, isClearing_, [this] { runtime::unawaited(handleClearHabitsData(), "clear"); },
                        "Clear Tracker Data", true)};
    // The line appears after the first successful import and stays for the life of this page, even
    // if a later import is cancelled or fails.
    if (lastImportedFileName_) {
      items.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(20, 8),
                                   .child = ui::Text("Last imported: " + *lastImportedFileName_,
                                                     {.style = style(12, kWhite.withOpacity(0.5))})}));
    }
    items.push_back(ui::SizedBox({.height = 24}));
    return ui::SingleChildScrollView({.child = ui::Column({.children = std::move(items),
                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  // The loading flag concerns this card's own work and shows the spinner, while busy() disables
  // the button for the others' work too.
  ui::WidgetPtr buildActionCard(const std::string& buttonLabel, ui::WidgetPtr description, const ui::IconData& glyph,
                                bool loading, std::function<void()> onPressed, const std::string& title, bool danger = false) {
    return card({cardHeader(glyph, title), ui::SizedBox({.height = 8}), description, ui::SizedBox({.height = 12}),
                 wideButton(buttonLabel, !busy(), loading, danger, onPressed)});
  }

  ui::WidgetPtr buildHabitsVariantCard() {
    // These values are what the card shows if a lookup throws: the new page and no override.
    // Lookups that succeeded before the exception keep their results, since each is assigned on
    // its own.
    bool effective = false, remote = false;
    std::optional<bool> override;
    try {
      effective = FeatureFlagManager::isEnabled(FeatureFlag::useOldTracker);
      // An optional is needed because there are three cases: forced to old, forced to new, and not
      // overridden. The last one shows as "None".
      override = FeatureFlagManager::getOverride(FeatureFlag::useOldTracker);
      remote = FeatureFlagManager::getRemoteValue(FeatureFlag::useOldTracker);
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Tracker page variant: ") + e.what());
    }
    auto line = [](const std::string& t, ui::Color c = kWhite) { return ui::Text(t, {.style = style(13, c)}); };
    bool enabled = !busy();
    return card(
        {cardHeader(glyphs::swap, "Tracker Page Variant"), ui::SizedBox({.height = 8}),
         line("Switch between the old and new tracker page on this device. Use \"Restore Default\" to go back to the version "
              "everyone else sees.",
              kWhite.withOpacity(0.8)),
         ui::SizedBox({.height = 8}), line("Current: " + pageVariant(effective)),
         line("Override: " + (override ? pageVariant(*override) : std::string("None")), override ? kAccent : kWhite.withOpacity(0.5)),
         line("Default: " + pageVariant(remote)), ui::SizedBox({.height = 4}),
         ui::Row({.children = {ui::Expanded({.child = line("Use old tracker page")}),
                               ui::Semantics({.label = "Use old tracker page",
                                              .enabled = enabled,
                                              .toggled = effective,
                                              .onTap = enabled ? std::function<void()>([this, effective] { setHabitsVariantOverride(!effective); })
                                                               : std::function<void()>(),
                                              .excludeSemantics = true,
                                              .child = ui::Switch({.value = effective,
                                                                   .onChanged = enabled ? std::function<void(bool)>([this](bool v) {
                                                                     // The switch hands over the wanted value itself. The
                                                                     // semantic tap has no value to pass, so it uses the
                                                                     // opposite of the state shown in this build.
                                                                     setHabitsVariantOverride(v);
                                                                   })
                                                                                        : std::function<void(bool)>(),
                                                                   .activeColor = kAccent})})}}),
         ui::SizedBox({.height = 8}),
         wideButton(isRestoringVariant_ ? "Restoring..." : "Restore Default", enabled, false, false,
                    [this] { runtime::unawaited(resetHabitsVariantToFirebase(), "restore variant"); },
                    isRestoringVariant_ ? smallSpinner(ZandrelColor::navy) : icon(glyphs::refresh, ZandrelColor::navy, 16))});
  }

  void setHabitsVariantOverride(bool value) {
    try {
      // The override is set inside setState so that the rebuild that follows reads the new value.
      // If setting it throws, the snack bar is skipped and the error dialog is opened instead.
      setState([&] { FeatureFlagManager::setOverride(FeatureFlag::useOldTracker, value); });
      showSnackBar(context(), "Switched to " + pageVariant(value) + ".", ZandrelColor::navy);
    } catch (const std::exception& e) {
      runtime::unawaited(showErrorDialog(std::string("Failed to switch the tracker page: ") + e.what()), "error dialog");
    }
  }

  // Removes the local override, fetches the remote configuration and stores its value as the local
  // flag, in that order. If the fetch fails, the override is already gone, and the dialog reports
  // that the default couldn't be restored.
  runtime::Future<void> resetHabitsVariantToFirebase() {
    auto alive = lifetime();
    setState([&] { isRestoringVariant_ = true; });
    std::optional<std::string> failure;
    std::optional<bool> remote;
    try {
      FeatureFlagManager::setOverride(FeatureFlag::useOldTracker, std::nullopt);
      auto fetching = platform::Vendors::remoteConfig().fetchAndActivate();
      co_await fetching;
      // Read after fetchAndActivate has completed, so that the copy stored on the next line is
      // made from the activated value and not from the one before the fetch.
      remote = FeatureFlagManager::getRemoteValue(FeatureFlag::useOldTracker);
      FeatureFlagManager::setLocalFeatureFlag(FeatureFlag::useOldTracker, *remote);
    } catch (const std::exception& e) {
      failure = std::string("Failed to restore default tracker page setting: ") + e.what();
    }
    // The work may have taken longer than the page lived. Leaving here keeps setState and the
    // context from being used on a state that has gone, and the flag then needs no reset.
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isRestoringVariant_ = false; });
    if (failure) {
      runtime::unawaited(showErrorDialog(*failure), "error dialog");
    } else {
      // Without a failure the try block ran to its end, so remote has been set and can be read
      // here without a test.
      showSnackBar(context(), "Restored to default: " + pageVariant(*remote) + ".", ZandrelColor::navy);
    }
  }

  // Tries the native save flow first and falls back to the share sheet if that isn't available.
  // Messages are kept in locals until the end, so the page is touched at one place after the last
  // await.
  runtime::Future<void> handleExport() {
    auto alive = lifetime();
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::backupExportTapped,
                                                                 {{"source", "testflight_data_export"},
                                                                  {"content_type", "data_backup"},
                                                                  {"screen", "testflight_data_tools"}}),
                       "export tapped");
    // Taken before the first await, while the context is certainly usable. The share sheet needs
    // the size later, when the page may already have gone.
    ui::Size size = ui::MediaQuery::sizeOf(context());
    setState([&] { isExporting_ = true; });
    std::optional<std::string> snack, error;
    bool noSaveFlow = false;
    try {
      auto saving = backupService_.saveBackupFileOnIOS();
      co_await saving;
      snack = "Backup saved.";
    } catch (const SharedPrefsBackupException& e) {
      // Three outcomes are separated here: the "missing_plugin" code selects the fallback, a
      // cancelled save stays silent, and anything else becomes an error message.
      if (e.code() == "missing_plugin") {
        noSaveFlow = true;
      } else if (!e.isCancelled()) {
        error = e.message();
      }
    } catch (const std::exception& e) {
      error = std::string("Failed to export app data: ") + e.what();
    }
    // The fallback can't run inside the handler above, because C++ doesn't allow co_await in a
    // catch block. The flag carries the decision out of it.
    if (noSaveFlow) {
      // No native save flow: the file goes through the share sheet instead.
      try {
        auto writing = backupService_.exportBackupFile();
        auto file = co_await writing;
        auto sharing = platform::ShareSheet::instance().shareFiles({.paths = {file.string()},
                                                                    .subject = "Zandrel App Data Backup",
                                                                    .text = "Zandrel app data backup file.",
                                                                    .width = size.width,
                                                                    .height = size.height});
        co_await sharing;
        // Set as soon as the awaited call has returned. What the sheet reports isn't looked at, so
        // the wording says that the file is ready and not that it was saved.
        snack = "Backup ready. Save it from the share sheet.";
      } catch (const std::exception& e) {
        error = std::string("Failed to export app data: ") + e.what();
      }
    }
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isExporting_ = false; });
    if (snack) showSnackBar(context(), *snack, ZandrelColor::navy);
    if (error) runtime::unawaited(showErrorDialog(*error), "error dialog");
  }

  // Asks for confirmation, lets the user pick a file, replaces the data and then asks for a
  // restart. The flag is set only after the confirmation, so "Cancel" leaves nothing to undo.
  runtime::Future<void> handleImport() {
    auto alive = lifetime();
    auto asking = confirmDialog("import_confirmation_dialog",
                                "This will erase your current app data (settings, prayer times, habits) and replace it with "
                                "the selected backup file.",
                                "Import", true);
    bool yes = co_await asking;
    if (!yes || alive.expired() || !mounted()) co_return;
    setState([&] { isImporting_ = true; });
    std::optional<std::string> error;
    try {
      auto picking = backupService_.pickBackupFileForImport();
      auto file = co_await picking;
      auto importing = backupService_.importBackupFromBase64(file.base64Content);
      co_await importing;
      if (alive.expired() || !mounted()) co_return;
      setState([&] { lastImportedFileName_ = file.fileName; });
      // Read after the import, so the line describes the state that came with the backup, which is
      // the one that counts at the next start.
      auto line = TestFlightDataToolsPage::migrationStateLine(platform::SharedPrefs::instance().getInt("migration_state"));
      auto telling = showInfoDialog("restart_dialog", "Restart Required",
                                    "Done! Your data has been restored. Force-quit the app and reopen it so the changes take "
                                    "effect.\n\n" + line);
      // Waiting for the dialog keeps isImporting_ set until it is closed, so no other action can
      // be started from the page while the restart notice is open.
      co_await telling;
    } catch (const SharedPrefsBackupException& e) {
      // Closing the file picker without a choice counts as cancelled. The flag is then cleared
      // below and no message is shown.
      if (!e.isCancelled()) error = e.message();
    } catch (const std::exception& e) {
      error = std::string("Failed to import app data: ") + e.what();
    }
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isImporting_ = false; });
    if (error) runtime::unawaited(showErrorDialog(*error), "error dialog");
  }

  // Works like the import but without a file to pick, and it reports how many keys the service
  // removed.
  runtime::Future<void> handleClearHabitsData() {
    auto alive = lifetime();
    auto asking = confirmDialog("clear_habits_confirmation_dialog",
                                "This will remove your prayer tracker history, menstruation records, fasting data, and badge "
                                "progress. Other settings are not affected.",
                                "Clear", false);
    bool yes = co_await asking;
    if (!yes || alive.expired() || !mounted()) co_return;
    setState([&] { isClearing_ = true; });
    std::optional<std::string> error;
    try {
      auto clearing = backupService_.clearHabitsRelatedPrefsData();
      auto result = co_await clearing;
      if (alive.expired() || !mounted()) co_return;
      auto telling = showInfoDialog("restart_dialog", "Restart Required",
                                    "Done! Cleared " + std::to_string(result.removedKeyCount) +
                                        " items. Force-quit the app and reopen it so the changes take effect.");
      co_await telling;
    } catch (const SharedPrefsBackupException& e) {
      // There is no picker here that could be cancelled, so every exception of this kind is shown.
      error = e.message();
    } catch (const std::exception& e) {
      error = std::string("Failed to clear tracker data: ") + e.what();
    }
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isClearing_ = false; });
    if (error) runtime::unawaited(showErrorDialog(*error), "error dialog");
  }

  // Completes with true only if the confirming button was pressed. The strings are taken by value
  // because the coroutine goes on after the caller's temporaries are gone, and the builder keeps
  // copies of its own.
  runtime::Future<bool> confirmDialog(std::string view, std::string text, std::string yes, bool extraBold) {
    auto showing = ui::showDialog(
        context(), {.builder = [view, text, yes, extraBold](ui::BuildContext& c) -> ui::WidgetPtr {
                      // Popping goes through the dialog's own context, the one given to the
                      // builder, and not through the page's.
                      ui::BuildContext* ctx = &c;
                      return ScreenshotScope(
                          {.labels = {{"view", view}},
                           .child = ui::AlertDialog(
                               {.title = ui::Text("⚠️ DANGER ⚠️",
                                                  {.style = style(20, kRed, extraBold ? ui::FontWeight::w800 : ui::FontWeight::w700)}),
                                .content = ui::Text(text, {.style = style(14)}),
                                .actions = {dialogButton("Cancel", [ctx] { ui::Navigator::pop(*ctx, false); }),
                                            filledButton(yes, [ctx] { ui::Navigator::pop(*ctx, true); }, kRed)},
                                .backgroundColor = ZandrelColor::navy})});
                    },
                    .routeSettings = {.name = view}});
    std::any answer = co_await showing;
    // The pointer form of any_cast gives null and doesn't throw when there is no bool inside. A
    // dialog closed without either button therefore counts as "no", just as "Cancel" does with its
    // false.
    const bool* b = std::any_cast<bool>(&answer);
    co_return b && *b;
  }

  // Completes when the dialog has closed, so a caller can wait for the user. The message scrolls,
  // as error texts and the migration line can be long.
  runtime::Future<void> showInfoDialog(std::string view, std::string title, std::string message) {
    auto showing = ui::showDialog(context(), {.builder = [view, title, message](ui::BuildContext& c) -> ui::WidgetPtr {
                                                ui::BuildContext* ctx = &c;
                                                return ScreenshotScope(
                                                    {.labels = {{"view", view}},
                                                     .child = ui::AlertDialog(
                                                         {.title = ui::Text(title, {.style = style(18, kWhite, ui::FontWeight::w700)}),
                                                          .content = ui::SingleChildScrollView({.child = ui::Text(message, {.style = style(14)})}),
                                                          .actions = {dialogButton("OK", [ctx] { ui::Navigator::pop(*ctx); })},
                                                          .backgroundColor = ZandrelColor::navy})});
                                              },
                                              .routeSettings = {.name = view}});
    co_await showing;
  }

  // Checks mounting first because opening the dialog needs the page's context, and the call may
  // come at the end of long work.
  runtime::Future<void> showErrorDialog(std::string message) {
    if (!mounted()) co_return;
    auto showing = showInfoDialog("error_dialog", "Action Failed", std::move(message));
    co_await showing;
  }

  SharedPrefsBackupService backupService_;
  // One flag for each action. Each is set before the action's work begins and cleared after it, on
  // success as well as on failure, as long as the page is still there.
  bool isExporting_ = false, isImporting_ = false, isClearing_ = false, isRestoringVariant_ = false;
  std::optional<std::string> lastImportedFileName_;
  bool isDebugCardExpanded_ = false;
  int builds_ = 0;
};

}  // namespace

// Explains what the restored migration number means for the next start. No value means that all
// migrations run, 2 or less that both parity migrations run, 3 that only the second one does, and
// 4 or more that neither does. The tests go upwards, so the last line needs no condition.
std::string TestFlightDataToolsPage::migrationStateLine(std::optional<int64_t> state) {
  if (!state) return "migration_state: null → Goose will run ALL migrations on restart.";
  std::string head = "migration_state: " + std::to_string(*state);
  if (*state <= 2) return head + " → Both parity migrations WILL auto-run on restart. ✓";
  if (*state == 3) return head + " → Active-period parity migration WILL auto-run on restart. ✓";
  return head + " → Both parity migrations already ran, will NOT re-run. Use \"Reset migration_state to 2\" in "
                "Menstruation Diagnostics if needed.";
}

// The first element is today and each further one is a day earlier. Zero or a negative number of
// days gives an empty list.
std::vector<std::tuple<int64_t, int, int>> MenstruationDebugFacts::lastDays(core::DateTime now, int days) {
  // Calendar days, not 24-hour steps: a 23- or 25-hour day neither skips nor repeats a date.
  auto local = now.toLocal();
  // Turns the local date into a running day number, so going back is a plain subtraction. One less
  // than the first of a month comes out as the last day of the month before, with no special case
  // for month lengths or leap years.
  int64_t today = core::civil::daysFromCivil(local.year(), local.month(), local.day());
  std::vector<std::tuple<int64_t, int, int>> out;
  for (int i = 0; i < days; ++i) {
    auto ymd = core::civil::civilFromDays(today - i);
    out.emplace_back(ymd.year, ymd.month, ymd.day);
  }
  return out;
}

// Makes one line for the card. "Asr" with the value 1 in the set ends in "= 1  [MENS]" and is red,
// while the same line outside the set has no mark and is dimmed.
std::pair<std::string, MenstruationDebugFacts::Tone> MenstruationDebugFacts::cardLine(const std::string& prayer,
                                                                                  std::optional<int64_t> value, bool inSet) {
  std::string text = "  " + padded(prayer) + " = " + (value ? std::to_string(*value) : "-") + (inSet ? "  [MENS]" : "");
  // The order of the tests carries the rule: outside the set the value doesn't matter. Inside it,
  // any value but 0 is red, and both 0 and a missing value are orange.
  Tone tone = !inSet ? Tone::dimmed : (value && *value != 0) ? Tone::red : Tone::orange;
  return {text, tone};
}

// Goes through the stored habit keys and not through the set, so a computed prayer without a
// stored key isn't counted here, although the daily lines show it in orange. The result is indexed
// by habit value.
std::array<int64_t, 3> MenstruationDebugFacts::overlap(const std::set<std::string>& computed,
                                                       const platform::SharedPreferences& prefs) {
  std::array<int64_t, 3> counts{0, 0, 0};
  for (const auto& k : habitKeys(prefs)) {
    if (!computed.count(k)) continue;
    int64_t v = storedInt(prefs, k).value_or(0);
    // The test comes before the cast, because a negative number turned into size_t would become a
    // huge index.
    if (v >= 0 && v <= 2) ++counts[size_t(v)];
  }
  return counts;
}

// Pads month and day to two digits for reading, unlike habitKey, so this text can't be used to
// look anything up.
std::string MenstruationDebugFacts::dayLabel(int64_t year, int month, int day, bool today) {
  // Large enough for any arguments: at most 20 characters for the year, 11 each for month and day,
  // two dashes and the final zero make 45.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld-%02d-%02d", static_cast<long long>(year), month, day);
  return std::string(buf) + (today ? " (today)" : "");
}

// The plain-text counterpart of the card's daily list. It writes "null" where the card has a dash,
// spells the mark out because colour is lost in text, and ends each day with an empty line.
std::string MenstruationDebugFacts::perDayReport(const std::set<std::string>& computed,
                                                 const platform::SharedPreferences& prefs, core::DateTime now, int days) {
  std::string out;
  bool first = true;
  for (auto [y, m, d] : lastDays(now, days)) {
    out += dayLabel(y, m, d, first) + "\n";
    first = false;
    for (const char* p : kPrayers) {
      std::string key = habitKey(y, m, d, p);
      auto v = storedInt(prefs, key);
      out += "  " + padded(p) + " = " + (v ? std::to_string(*v) : "null") +
             (computed.count(key) ? "  [IN MENSTRUATION SET]" : "") + "\n";
    }
    out += "\n";
  }
  return out;
}

// Puts the same facts as the card into text that can be pasted elsewhere, with fourteen days where
// the card has seven. Everything comes from the arguments, the time included, so the same input
// gives the same report.
std::string MenstruationDebugFacts::debugReport(const std::set<std::string>& computed,
                                                const platform::SharedPreferences& prefs, core::DateTime now) {
  std::string raw = prefs.getString("menstruationDates").value_or("");
  std::string selected = prefs.getString("selectedMenstruationPrayers").value_or("");
  std::string deselected = prefs.getString("deselectedMenstruationPrayers").value_or("");
  bool menstruating = prefs.getBool("isMenstruating").value_or(false);
  auto keys = habitKeys(prefs);
  int64_t counts[3] = {0, 0, 0};
  for (const auto& k : keys) {
    int64_t v = storedInt(prefs, k).value_or(0);
    // The counting rule of the card is repeated here, so a change to one has to be made in the
    // other for the numbers to agree.
    if (v >= 0 && v <= 2) ++counts[v];
  }
  std::string out = "=== MENSTRUATION & TRACKER DEBUG REPORT ===\n";
  out += "Generated: " + now.toLocal().toIso8601String() + "\n\n";
  out += "--- RAW SHARED PREFS ---\n";
  out += std::string("isMenstruating: ") + (menstruating ? "true" : "false") + "\n";
  out += "menstruationDates: " + (raw.empty() ? "(empty)" : raw) + "\n";
  out += "selectedMenstruationPrayers: " + (selected.empty() ? "(empty)" : selected) + "\n";
  out += "deselectedMenstruationPrayers: " + (deselected.empty() ? "(empty)" : deselected) + "\n\n";
  out += "--- COMPUTED MENSTRUATION PRAYERS (" + std::to_string(computed.size()) + " items) ---\n";
  if (computed.empty()) out += "(none)\n";
  for (const auto& k : computed) out += k + "\n";
  out += "\n--- HABIT SUMMARY ---\n";
  out += "Unticked (0): " + std::to_string(counts[0]) + "\n";
  out += "Completed (1): " + std::to_string(counts[1]) + "\n";
  out += "Late (2): " + std::to_string(counts[2]) + "\n\n";
  out += "--- OVERLAP ANALYSIS ---\n";
  // Lists the overlapping keys one by one where the card only counts them. Values outside 0 to 2
  // show up here too, and a key without an integer value is written as 0.
  for (const auto& k : keys)
    if (computed.count(k)) out += k + " = " + std::to_string(storedInt(prefs, k).value_or(0)) + " (IN MENSTRUATION SET)\n";
  out += "\n--- PER-DAY PRAYER VALUES (last 14 days) ---\n";
  out += perDayReport(computed, prefs, now, 14);
  out += "=== END REPORT ===\n";
  return out;
}

std::unique_ptr<ui::StateBase> TestFlightDataToolsPage::createState() const {
  return std::make_unique<TestFlightDataToolsPageState>();
}

}  // namespace tessarin
