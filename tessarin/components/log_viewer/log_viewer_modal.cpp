/*
 * Draws the log viewer sheet: a filtered list of the logger's entries with buttons to copy, share
 * and clear them. The sheet's state keeps only the two filters, the auto-scroll flag, the scroll
 * controller and a timer; the entries stay in ZandrelLogger, and each build reads them afresh. A
 * change in the log therefore reaches the screen only through setState, which the import from the
 * native side, the filters and the clear dialog call. The import runs once on opening and then on
 * the timer until the state is disposed. The static functions at the end hold the filtering,
 * labels and export rules, so the widgets carry none of them.
 */
#include "tessarin/components/log_viewer/log_viewer_modal.h"

#include <any>
#include <cmath>
#include <cstdio>

#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/animation/curves.h"
#include "ui/controls/app.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Fixed colours, not theme lookups, so the sheet keeps one dark look. kCard lies on kPanel for the
// filter box and is also the background of the option dialog.
const ui::Color kPanel(0xFF1C1C1E), kCard(0xFF2C2C2E), kText(0xFFFFFFFF), kMuted(0xFF8E8E93), kAccent(0xFF0A84FF),
    kRed(0xFFFF453A), kOrange(0xFFFF9F0A), kDivider(0x33FFFFFF);
const std::string kMono = "Menlo";  // the phone's monospaced face

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a level is added. The return after it covers a value outside the four.
ui::Color levelColor(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return ui::Color(0xFF00BCD4);
    case LogLevel::info: return ui::Color(0xFF4CAF50);
    case LogLevel::warning: return ui::Color(0xFFFF9800);
    case LogLevel::error: return ui::Color(0xFFF44336);
  }
  return kMuted;
}

// Only the time of day, padded to two digits: 9:05:07 gives "09:05:07". The date is dropped, so
// entries from different days look alike here. Eight characters and the terminator fit well within
// the 16 bytes, and snprintf would cut off anything longer.
std::string clockText(const core::DateTime& t) {
  auto f = t.fields();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(f.hour), int(f.minute), int(f.second));
  return buf;
}

// With no weight given, the style's fontWeight stays unset rather than being forced to a normal
// weight.
ui::TextStyle style(ui::Color color, double size, std::optional<ui::FontWeight> weight = std::nullopt) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight};
}

// The sheet's glyphs, drawn: the app ships no icon font.
enum class Glyph { close, doubleDown, chevronDown, shield, info, warning };

// Each shape is written in fractions of a unit square and scaled when painted, so one set of
// coordinates serves the 14-pixel chevron and the 48-pixel shield alike.
class GlyphPainter final : public ui::CustomPainter {
 public:
  GlyphPainter(Glyph g, ui::Color c) : glyph_(g), color_(c) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // The shorter side sets the scale, so shapes keep their proportions in a box that is not
    // square. They are measured from the top left corner and are not centred along the longer
    // side.
    const double s = std::min(size.width, size.height);
    // The line width scales with the glyph: at size 22 it is 22 * 0.09 = 1.98, at size 48 it is
    // 4.32.
    ui::Paint stroke{.color = color_, .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.09,
                     .strokeCap = ui::StrokeCap::round};
    // Turns unit coordinates into canvas ones: at size 22, at(0.25, 0.75) is the point (5.5,
    // 16.5).
    auto at = [&](double x, double y) { return ui::Offset(x * s, y * s); };
    switch (glyph_) {
      case Glyph::close:
        canvas.drawLine(at(0.25, 0.25), at(0.75, 0.75), stroke);
        canvas.drawLine(at(0.75, 0.25), at(0.25, 0.75), stroke);
        break;
      case Glyph::doubleDown:
        // Two chevrons, one below the other: the first runs from 0.22 down to its tip at 0.47, the
        // second from 0.5 to 0.75, so they do not touch.
        for (double y : {0.22, 0.5}) {
          canvas.drawLine(at(0.25, y), at(0.5, y + 0.25), stroke);
          canvas.drawLine(at(0.5, y + 0.25), at(0.75, y), stroke);
        }
        break;
      case Glyph::chevronDown:
        canvas.drawLine(at(0.25, 0.4), at(0.5, 0.65), stroke);
        canvas.drawLine(at(0.5, 0.65), at(0.75, 0.4), stroke);
        break;
      // The braces give the path its own scope. Without them the later case labels would jump past
      // its initialisation, which C++ rejects.
      case Glyph::shield: {
        ui::Path p;
        p.moveTo(0.5 * s, 0.1 * s);
        p.lineTo(0.85 * s, 0.25 * s);
        p.lineTo(0.8 * s, 0.6 * s);
        p.lineTo(0.5 * s, 0.9 * s);
        p.lineTo(0.2 * s, 0.6 * s);
        p.lineTo(0.15 * s, 0.25 * s);
        p.close();
        canvas.drawPath(p, stroke);
        break;
      }
      case Glyph::info:
        canvas.drawCircle(at(0.5, 0.5), 0.4 * s, stroke);
        canvas.drawLine(at(0.5, 0.45), at(0.5, 0.72), stroke);
        canvas.drawCircle(at(0.5, 0.3), 0.05 * s, ui::Paint{.color = color_});
        break;
      case Glyph::warning: {
        ui::Path p;
        p.moveTo(0.5 * s, 0.12 * s);
        p.lineTo(0.9 * s, 0.85 * s);
        p.lineTo(0.1 * s, 0.85 * s);
        p.close();
        canvas.drawPath(p, stroke);
        canvas.drawLine(at(0.5, 0.4), at(0.5, 0.6), stroke);
        canvas.drawCircle(at(0.5, 0.72), 0.04 * s, ui::Paint{.color = color_});
        break;
      }
    }
  }
  // A painter of another type makes the cast null, and the null test comes first so that o is not
  // dereferenced then. Any new field that affects the drawing has to join this comparison, or a
  // changed glyph may stay on screen in its old form.
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const GlyphPainter*>(&old);
    return !o || o->glyph_ != glyph_ || o->color_ != color_;
  }

 private:
  Glyph glyph_;
  ui::Color color_;
};

// Kept out of the semantics tree because the drawing has no text to read; the widget around it has
// to supply the name, as the close button does with its tooltip.
ui::WidgetPtr glyph(Glyph g, ui::Color c, double size) {
  return ui::ExcludeSemantics(
      {.child = ui::CustomPaint({.painter = std::make_shared<GlyphPainter>(g, c), .size = ui::Size(size, size)})});
}

// A label and the chosen option; a tap lists the options in a dialog.
class FilterDropdown : public ui::StatelessWidget {
 public:
  // `selected` must be a valid index into `options`, so the list cannot be empty. The callback
  // receives a position and not the text, so the caller has to keep its own values in the same
  // order as the labels it passes.
  struct Args {
    std::string label;
    std::vector<std::string> options;
    size_t selected = 0;
    std::function<void(size_t)> onSelected;
  };
  explicit FilterDropdown(Args a) : ui::StatelessWidget(ui::Key{}), args(std::move(a)) {}
  Args args;

  ui::WidgetPtr build(ui::BuildContext& context) const override {
    // at() throws std::out_of_range for a selection outside the options, instead of reading past
    // the end.
    const std::string current = args.options.at(args.selected);
    auto options = args.options;
    auto onSelected = args.onSelected;
    // Holds copies of the options and the callback, so a tap does not reach back into this
    // widget's own fields. The same closure serves the touch area and the semantics node.
    auto open = [&context, options, onSelected]() {
      runtime::unawaited(pick(context, options, onSelected), "log filter");
    };
    // The label has a fixed width so that the boxes of the category and level rows start at the
    // same edge. The texts are set left to right so that brackets and counts keep their order
    // under a right-to-left locale. The outer node replaces the semantics of its child, so it has
    // to state the label, the button role and the tap action itself.
    return ui::Row({.children = {
                        ui::SizedBox({.width = 76, .child = ui::Text(args.label, {.style = style(kMuted, 13), .textDirection = ui::TextDirection::ltr})}),
                        ui::Expanded({.child = ui::Semantics(
                                          {.label = args.label + " " + current,
                                           .button = true,
                                           .onTap = open,
                                           .excludeSemantics = true,
                                           .child = ui::InkWell(
                                               {.onTap = open,
                                                .child = ui::Container(
                                                    {.padding = ui::EdgeInsets::symmetric(10, 6),
                                                     .decoration = ui::BoxDecoration{.color = kPanel,
                                                                                     .borderRadius = ui::BorderRadius::circular(8)},
                                                     .child = ui::Row({.children = {
                                                                           ui::Expanded({.child = ui::Text(current, {.style = style(kText, 13), .textDirection = ui::TextDirection::ltr, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1})}),
                                                                           glyph(Glyph::chevronDown, kMuted, 14),
                                                                       }})})})})}),
                    }});
  }

 private:
  // Options and callback are taken by value because this is a coroutine: its frame owns the copies
  // while it waits for the dialog, whereas references could outlive what they point to.
  static runtime::Future<void> pick(ui::BuildContext& context, std::vector<std::string> options,
                                    std::function<void(size_t)> onSelected) {
    std::any chosen = co_await ui::showDialog(context, {.builder = [options](ui::BuildContext& c) -> ui::WidgetPtr {
      ui::WidgetList rows;
      for (size_t i = 0; i < options.size(); ++i) {
        // The row's index travels back as the dialog's result. It is captured by value, since the
        // loop variable is gone by the time a row is tapped.
        rows.push_back(ui::InkWell({.onTap = [&c, i] { ui::Navigator::pop(c, std::any(i)); },
                                    .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 10),
                                                          .child = ui::Text(options[i], {.style = style(kText, 14)})})}));
      }
      return ui::Dialog({.child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min,
                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
                         .backgroundColor = kCard,
                         .borderRadius = ui::BorderRadius::circular(12)});
    }});
    // The pointer form of any_cast gives null instead of throwing, so a dialog closed without a
    // choice leaves the filter as it was. The type must match exactly: a row that popped an int
    // instead of a size_t would be ignored here.
    if (const size_t* i = std::any_cast<size_t>(&chosen)) onSelected(*i);
  }
};

// The icon is optional; the gap of 4 is added only along with it. The row takes its minimum width,
// which leaves the spare room to the spaceBetween alignment of the action row.
ui::WidgetPtr actionButton(std::string label, ui::Color color, std::function<void()> onTap, ui::WidgetPtr icon = nullptr) {
  ui::WidgetList row;
  if (icon) {
    row.push_back(icon);
    row.push_back(ui::SizedBox({.width = 4}));
  }
  row.push_back(ui::Text(label, {.style = style(color, 13, ui::FontWeight::w600)}));
  return ui::Semantics({.label = label,
                        .button = true,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::InkWell({.onTap = onTap,
                                              .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(10, 8),
                                                                    .child = ui::Row({.children = std::move(row),
                                                                                      .mainAxisSize = ui::MainAxisSize::min})})})});
}

// Only the category may be shortened, to a single line with an ellipsis, so a long one cannot push
// the time out of the row. Message and stack trace have no line limit, so rows differ in height.
ui::WidgetPtr entryRow(const LogEntry& e) {
  const ui::Color tint = levelColor(e.level);
  ui::WidgetList lines{
      ui::Row({.children = {
                   ui::Container({.padding = ui::EdgeInsets::symmetric(6, 2),
                                  .decoration = ui::BoxDecoration{.color = tint.withOpacity(0.18),
                                                                  .borderRadius = ui::BorderRadius::circular(6)},
                                  .child = ui::Text(std::string(logLevelIcon(e.level)) + " " + std::string(logLevelLabel(e.level)),
                                                    {.style = style(tint, 11, ui::FontWeight::w600)})}),
                   ui::SizedBox({.width = 8}),
                   ui::Expanded({.child = ui::Text(e.category, {.style = style(kMuted, 12), .overflow = ui::TextOverflow::ellipsis, .maxLines = 1})}),
                   ui::Text(clockText(e.timestamp), {.style = style(kMuted, 12)}),
               }}),
      ui::SizedBox({.height = 6}),
      ui::Text(e.message, {.style = ui::TextStyle{.color = kText, .fontSize = 12, .fontFamily = kMono}, .textDirection = ui::TextDirection::ltr}),
  };
  // The stack trace block, with the gap above it, exists only for entries that carry one; other
  // rows end with the message.
  if (e.stackTrace) {
    lines.push_back(ui::SizedBox({.height = 6}));
    lines.push_back(ui::Container({.padding = ui::EdgeInsets::all(8),
                                   .decoration = ui::BoxDecoration{.color = kRed.withOpacity(0.12),
                                                                   .borderRadius = ui::BorderRadius::circular(6)},
                                   .child = ui::Text("Stack Trace:\n" + *e.stackTrace,
                                                     {.style = ui::TextStyle{.color = kRed, .fontSize = 11, .fontFamily = kMono}, .textDirection = ui::TextDirection::ltr})}));
  }
  // Each entry its own node: a screen reader reads one at a time, not the whole log at once.
  return ui::Semantics(
      {.container = true,
       .child = ui::Container(
           {.padding = ui::EdgeInsets::symmetric(16, 10),
            .decoration = ui::BoxDecoration{.border = ui::Border{.bottom = ui::BorderSide{.color = kDivider,
                                                                                          .width = 0.5}}},
            .child = ui::Column(
                {.children = std::move(lines), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

// A preference that was never written counts as off, so production logging needs an explicit true.
bool productionLoggingOn() {
  return platform::SharedPrefs::instance().getBool(ZandrelLogger::kProductionLoggingKey).value_or(false);
}

// Three outcomes: production without the override shows the shield and the explanation; production
// with it shows the plain headline and an orange notice; any other environment shows the headline
// alone.
ui::WidgetPtr emptyState() {
  const bool production = EnvironmentManager::instance().environment() == Environment::production;
  const bool disabled = LogViewerModal::loggingDisabled();
  ui::WidgetList col{
      glyph(disabled ? Glyph::shield : Glyph::info, kMuted, 48),
      ui::SizedBox({.height = 12}),
      ui::Text(disabled ? "Logging Disabled in Production" : "No logs available",
               {.style = style(kText, 16, ui::FontWeight::w600), .textAlign = ui::TextAlign::center}),
  };
  // The order of the tests matters: `disabled` already implies production, so the second branch is
  // reached in production only when the override is on, which is what its notice says.
  if (disabled) {
    col.push_back(ui::SizedBox({.height = 8}));
    col.push_back(ui::Text("Logs are not collected in production builds for security and privacy.\n\n"
                           "Enable \"Production Logging\" in debug menu to override.",
                           {.style = style(kMuted, 13), .textAlign = ui::TextAlign::center}));
  } else if (production) {
    col.push_back(ui::SizedBox({.height = 12}));
    col.push_back(ui::Container(
        {.padding = ui::EdgeInsets::symmetric(12, 8),
         .decoration = ui::BoxDecoration{.color = kOrange.withOpacity(0.15), .border = ui::Border::all(kOrange, 1),
                                         .borderRadius = ui::BorderRadius::circular(8)},
         .child = ui::Row({.children = {glyph(Glyph::warning, kOrange, 18), ui::SizedBox({.width = 8}),
                                        ui::Text("Production logging override is active", {.style = style(kOrange, 13)})},
                           .mainAxisSize = ui::MainAxisSize::min})}));
  }
  return ui::Center({.child = ui::Padding({.padding = ui::EdgeInsets::all(24),
                                           .child = ui::Column({.children = std::move(col),
                                                                .mainAxisSize = ui::MainAxisSize::min})})});
}

// Needs a context below a ScaffoldMessenger that is still mounted, so callers that have awaited
// something check their state before they call it.
void showMessage(ui::BuildContext& context, const std::string& text) {
  ui::ScaffoldMessenger::of(context).showSnackBar(
      ui::SnackBar({.content = ui::Text(text), .duration = core::Duration::seconds(2)}));
}

// Work that outlives a call follows one pattern here: take lifetime() before waiting, then test
// alive.expired() before mounted(). The order counts, because mounted() is a call on this object
// and may only be made while the object still exists.
class LogViewerModalState final : public ui::State<LogViewerModal> {
 public:
  void initState() override {
    runtime::unawaited(runImport(), "log viewer import");
    // The first import is started directly above because a periodic timer fires only after its
    // first period has passed. The callback holds a bare `this`, which is valid only because
    // dispose() cancels the timer.
    timer_ = runtime::Timer::periodic(LogViewerModal::kImportPeriod,
                                      [this](runtime::Timer&) { runtime::unawaited(runImport(), "log viewer import"); });
    scrollToEndAfterFrame();
  }
  void dispose() override {
    // Cancelled before the base class is disposed, so no further tick can start an import on a
    // state that is going away.
    timer_.cancel();
    ui::State<LogViewerModal>::dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& buildContext) override {
    // One filtered copy per build supplies the list, its length and the semantics value, so the
    // three agree even if the log grows meanwhile.
    const std::vector<LogEntry> entries = LogViewerModal::listed(category_, level_);
    const double height = ui::MediaQuery::sizeOf(buildContext).height * 0.9;

    // Filters.
    const auto& categories = LogViewerModal::categoryOptions();
    // Counted over the whole log and not narrowed by the chosen level: with 12 entries, 3 of them
    // in the error category, the labels end in "(12)" and "(3)" whatever the level filter says.
    const auto counts = ZandrelLogger::logCountByCategory();
    std::vector<std::string> categoryLabels;
    size_t categoryIndex = 0;
    for (size_t i = 0; i < categories.size(); ++i) {
      size_t n = 0;
      // Position 0 is the entry for all categories, which takes the total because no log category
      // bears its name. The order in categoryOptions() has to keep it first.
      if (i == 0) {
        n = ZandrelLogger::logCount();
      } else {
        // A category missing from the counts keeps n at 0, and its label then shows no number.
        for (const auto& [c, k] : counts) {
          if (c == categories[i]) n = k;
        }
      }
      categoryLabels.push_back(LogViewerModal::categoryOptionLabel(categories[i], n));
      if (categories[i] == category_) categoryIndex = i;
    }
    // The empty optional stands for all levels and compares equal to an unset level_, so index 0
    // is selected until a level is picked. Labels are built from this list in the same order,
    // which lets the dropdown's index be used on it directly.
    const std::vector<std::optional<LogLevel>> levels{std::nullopt, LogLevel::debug, LogLevel::info, LogLevel::warning,
                                                      LogLevel::error};
    std::vector<std::string> levelLabels;
    size_t levelIndex = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
      levelLabels.push_back(LogViewerModal::levelOptionLabel(levels[i]));
      if (levels[i] == level_) levelIndex = i;
    }

    // The title gives the logger's total, not the filtered count, so it can read 12 above a list
    // of 3.
    ui::WidgetPtr header = ui::Row({.children = {
        ui::Expanded({.child = ui::Column({.children = {
                                               ui::Text("Logs", {.style = style(kMuted, 12)}),
                                               ui::Semantics({.header = true,
                                                              .child = ui::Text("App Logs (" + std::to_string(ZandrelLogger::logCount()) + ")",
                                                                                {.style = style(kText, 20, ui::FontWeight::w700)})}),
                                           },
                                           .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
        ui::IconButton({.icon = glyph(Glyph::close, kText, 22),
                        .onPressed = [this] { ui::Navigator::pop(context()); },
                        .tooltip = std::string("Close")}),
    }});
    ui::WidgetPtr filters = ui::Container(
        {.padding = ui::EdgeInsets::all(12),
         .decoration = ui::BoxDecoration{.color = kCard, .borderRadius = ui::BorderRadius::circular(12)},
         .child = ui::Column({.children = {
                                  FilterDropdown({.label = "Category:",
                                                  .options = categoryLabels,
                                                  .selected = categoryIndex,
                                                  .onSelected = [this, categories](size_t i) { setState([&] { category_ = categories[i]; }); }}),
                                  ui::SizedBox({.height = 8}),
                                  FilterDropdown({.label = "Level:",
                                                  .options = levelLabels,
                                                  .selected = levelIndex,
                                                  .onSelected = [this, levels](size_t i) { setState([&] { level_ = levels[i]; }); }}),
                              }})});
    // One colour for both the label and its glyph shows the state to the eye; the toggled flag on
    // the semantics node tells it to a screen reader.
    const ui::Color scrollColor = autoScroll_ ? kAccent : kMuted;
    ui::WidgetPtr actions = ui::Row({.children = {
        ui::Semantics({.toggled = autoScroll_,
                       .child = actionButton("Auto-scroll", scrollColor, [this] { toggleAutoScroll(); },
                                             glyph(Glyph::doubleDown, scrollColor, 16))}),
        actionButton("Copy", kText, [this] { runtime::unawaited(copy(), "log viewer copy"); }),
        actionButton("Share", kText, [this] { runtime::unawaited(share(), "log viewer share"); }),
        actionButton("Clear", kRed, [this] { runtime::unawaited(confirmClear(), "log viewer clear"); }),
    },
                                     .mainAxisAlignment = ui::MainAxisAlignment::spaceBetween});

    ui::WidgetPtr body;
    // Decided on the filtered entries, so a filter that matches nothing also leads here while the
    // title still shows a total above zero.
    if (entries.empty()) {
      body = emptyState();
    } else {
      // Rows are built on demand after this function has returned, so the builder shares ownership
      // of the entries instead of pointing at a local variable.
      auto list = std::make_shared<const std::vector<LogEntry>>(entries);
      body = ScreenshotScope({.labels = {{"view", "log_list"}},
                              .child = ui::ListView({.controller = &scroll_,
                                                     .itemBuilder = [list](ui::BuildContext&, int i) -> ui::WidgetPtr {
                                                       // A row kept from a longer list is asked once more as the list shrinks.
                                                       if (i < 0 || size_t(i) >= list->size()) return ui::SizedBox({});
                                                       return entryRow((*list)[size_t(i)]);
                                                     },
                                                     .itemCount = int(list->size())})});
    }

    // The semantics value is the number of entries listed under the current filters. The panel is
    // aligned to the bottom and takes nine tenths of the screen, which is why the safe area leaves
    // out the top inset. The list is the one expanded child and gets the height that header,
    // filters and buttons leave over.
    return ScreenshotScope(
        {.labels = {{"sheet", "debug_logs"}},
         .child = ui::Semantics(
             {.value = std::to_string(entries.size()),
              .identifier = std::string("log_viewer"),
              .container = true,
              .child = ui::Align(
                  {.alignment = ui::Alignment::bottomCenter(),
                   .child = ui::Container(
                       {.decoration = ui::BoxDecoration{.color = kPanel,
                                                        .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(20), ui::Radius{})},
                        .height = height,
                        .child = ui::SafeArea({.top = false,
                                               .child = ui::Column({.children = {
                                                                        ui::Padding({.padding = ui::EdgeInsets::only(16, 16, 8, 8), .child = header}),
                                                                        ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 0), .child = filters}),
                                                                        ui::Padding({.padding = ui::EdgeInsets::symmetric(8, 4), .child = actions}),
                                                                        ui::Container({.color = kDivider, .height = 0.5}),
                                                                        ui::Expanded({.child = body}),
                                                                    },
                                                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})})})});
  }

 private:
  // Rebuilds and scrolls only if the entry count differs after the import, so a tick that brings
  // nothing leaves the list where the user has scrolled it.
  runtime::Future<void> runImport() {
    auto alive = lifetime();
    const size_t before = ZandrelLogger::logCount();
    co_await ZandrelLogger::importNativeLogs();
    // The sheet may have been closed while the import ran; the logger has its entries by then, and
    // only the screen update is skipped.
    if (alive.expired() || !mounted()) co_return;
    if (ZandrelLogger::logCount() != before) {
      setState();
      scrollToEndAfterFrame();
    }
  }

  // Waits for the end of the frame because the new rows add to maxScrollExtent only once they are
  // laid out. On opening, the controller has no list attached before that either.
  void scrollToEndAfterFrame() {
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      // Tested in the callback rather than when it is scheduled, since the flag or the list may
      // change in between. hasClients() is false while the empty state stands in for the list, and
      // position() needs an attached one.
      if (alive.expired() || !mounted() || !autoScroll_ || !scroll_.hasClients()) return;
      runtime::unawaited(scroll_.animateTo(scroll_.position().maxScrollExtent(), core::Duration::milliseconds(300), ui::Curves::easeOut),
                         "log viewer scroll");
    });
  }

  // Flips the flag and repaints the button without moving the list; turned on, it takes effect at
  // the next import that changes the count.
  void toggleAutoScroll() { setState([&] { autoScroll_ = !autoScroll_; }); }

  runtime::Future<void> copy() {
    auto alive = lifetime();
    const size_t listed = LogViewerModal::listed(category_, level_).size();
    co_await platform::Clipboard::instance().setText(LogViewerModal::exportText(category_));
    if (alive.expired() || !mounted()) co_return;
    showMessage(context(), std::to_string(listed) + " logs copied to clipboard");
  }

  runtime::Future<void> share() {
    // Copied before the first wait, so the text and the subject both belong to the category chosen
    // at the tap, even if the filter changes while the analytics call is pending. The text itself
    // is exported after that wait.
    const std::string category = category_;
    co_await AnalyticsService::instance().trackShareTapped("diagnostics", "log_viewer");
    const ui::Size screen = mounted() ? ui::MediaQuery::sizeOf(context()) : ui::Size(0, 0);
    // The rectangle matches the sheet's own area: on a screen 800 high it starts at 80 and is 720
    // high, the same nine tenths that the panel takes.
    co_await platform::ShareSheet::instance().share({.text = LogViewerModal::exportText(category),
                                                     .subject = "Zandrel App Logs - " + category,
                                                     .x = 0,
                                                     .y = screen.height * 0.1,
                                                     .width = screen.width,
                                                     .height = screen.height * 0.9});
  }

  // Nothing is cleared before the dialog's Clear button is pressed; Cancel only closes the dialog.
  // Clearing empties the whole log, whatever filters are set.
  runtime::Future<void> confirmClear() {
    auto alive = lifetime();
    co_await ui::showDialog(context(), {.builder = [this, alive](ui::BuildContext& c) -> ui::WidgetPtr {
      return ScreenshotScope(
          {.labels = {{"view", "clear_logs_confirmation"}},
           .child = ui::AlertDialog(
               {.title = ui::Text("Clear Logs"),
                .content = ui::Text("Are you sure you want to clear all logs? This action cannot be undone."),
                .actions = {ui::TextButton({.onPressed = [&c] { ui::Navigator::pop(c); }, .child = ui::Text("Cancel")}),
                            ui::TextButton({.onPressed =
                                                [this, alive, &c] {
                                                  // Goes first so that the rebuild requested next
                                                  // reads the emptied log. It needs no check of the
                                                  // sheet's state, because the log belongs to the
                                                  // logger.
                                                  ZandrelLogger::clearLogs();
                                                  if (!alive.expired() && mounted()) setState();
                                                  ui::Navigator::pop(c);
                                                  // Tested again because closing the dialog lies
                                                  // between the two uses of the state.
                                                  if (!alive.expired() && mounted()) showMessage(context(), "All logs cleared");
                                                },
                                            .style = ui::ButtonStyle{.foregroundColor = kRed},
                                            .child = ui::Text("Clear")})}})});
    }});
  }

  // Holds one of the categoryOptions() strings. Another value would still filter the list, while
  // the dropdown would show the first option.
  std::string category_ = LogViewerModal::kAllCategories;
  // Unset means all levels.
  std::optional<LogLevel> level_;
  bool autoScroll_ = true;
  ui::ScrollController scroll_;
  runtime::Timer timer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> LogViewerModal::createState() const { return std::make_unique<LogViewerModalState>(); }

// Completes when the sheet is closed. The background is transparent so that the panel's rounded
// top corners are not set against a filled rectangle; the panel paints its own colour.
runtime::Future<void> LogViewerModal::show(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return LogViewerModal(); },
                                              .backgroundColor = ui::Colors::transparent,
                                              .isScrollControlled = true});
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. Each string after the first is compared for equality with an entry's category, emoji
// included; a spelling that differs in one byte would list nothing.
const std::vector<std::string>& LogViewerModal::categoryOptions() {
  static const std::vector<std::string> options{kAllCategories,
                                                ZandrelLogger::kDebugCategory,
                                                ZandrelLogger::kErrorCategory,
                                                ZandrelLogger::kBackgroundCategory,
                                                ZandrelLogger::kLocationCategory,
                                                ZandrelLogger::kNotificationCategory,
                                                "\U0001F54C [PRAYER]",
                                                "\U0001F4CA [ANALYTICS]",
                                                ZandrelLogger::kNativeCategory};
  return options;
}

// The count appears only from 1 upwards: 3 gives the category followed by "(3)", 0 gives no
// brackets.
std::string LogViewerModal::categoryOptionLabel(const std::string& category, size_t count) {
  return category + " " + (count >= 1 ? "(" + std::to_string(count) + ")" : std::string());
}

std::string LogViewerModal::levelOptionLabel(std::optional<LogLevel> level) {
  if (!level) return kAllLevels;
  return std::string(logLevelIcon(*level)) + " " + std::string(logLevelLabel(*level));
}

// Both filters must match, and an entry keeps its place in the logger's order. The category for
// all and an unset level each switch their own test off.
std::vector<LogEntry> LogViewerModal::listed(const std::string& category, std::optional<LogLevel> level) {
  std::vector<LogEntry> out;
  for (auto& e : ZandrelLogger::logs()) {
    if (category != kAllCategories && e.category != category) continue;
    if (level && e.level != *level) continue;
    // Moving spares a second copy of message and stack trace. It relies on logs() returning a list
    // of its own: with a reference to the logger's storage, this would empty the stored entries.
    out.push_back(std::move(e));
  }
  return out;
}

// The name for all categories is a menu entry and no real category, so it must not reach the
// export by category, which would look for entries bearing that name.
std::string LogViewerModal::exportText(const std::string& category) {
  return category == kAllCategories ? ZandrelLogger::exportLogs() : ZandrelLogger::exportLogsByCategory(category);
}

// True only in production with the override off. The preference is read only in production,
// because && stops at the first false operand.
bool LogViewerModal::loggingDisabled() {
  return EnvironmentManager::instance().environment() == Environment::production && !productionLoggingOn();
}

}  // namespace tessarin
