/*
 * Turns a diagnostics report into widget trees. A section card makes one tile per row and hands
 * the result to the titled container; a row tile adds a source badge to its heading and, once
 * opened, a list of detail blocks. Expanders receive closures, not finished children, and those
 * closures own shared copies of the report data instead of pointing into the widget. The views
 * keep no open or closed state themselves: they pass ExpansionTile a starting value. Severity
 * colours the verdict card and tone colours the rows, each through its own switch.
 */
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_views.h"

#include <cmath>
#include <numbers>

#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/selectable_text.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The view tests spell out these three values again, so a colour changed here has to be changed
// there as well.
constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kRed{0xFFD00206};
constexpr ui::Color kGreen{0xFF8ED4A7};

// Converts a design length. Border widths of 1 and the 0.5 divider are passed raw, so they do not
// follow this scaling.
double d(double v) { return Dimensions::dynamicSizeOf(v); }

// Leaving out the height keeps it unset in the TextStyle; the longer texts pass 1.32 or 1.35 to
// space their lines.
ui::TextStyle style(ui::Color color, double size, ui::FontWeight weight = ui::FontWeight::w400,
                    std::optional<double> height = std::nullopt) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .height = height, .fontFamily = "Poppins"};
}


// The switch has no default label, so a compiler that checks enum switches can point at a severity
// added later.
QiblaDiagnosticsGlyph severityGlyph(QiblaDiagnosticsSeverity s) {
  switch (s) {
    case QiblaDiagnosticsSeverity::critical: return QiblaDiagnosticsGlyph::error;
    case QiblaDiagnosticsSeverity::warning: return QiblaDiagnosticsGlyph::warning;
    case QiblaDiagnosticsSeverity::info: return QiblaDiagnosticsGlyph::info;
    case QiblaDiagnosticsSeverity::healthy: return QiblaDiagnosticsGlyph::checkCircle;
  }
  // Reached only by a value outside the four enumerators; it then looks like info, as in
  // qiblaDiagnosticsSeverityColor.
  return QiblaDiagnosticsGlyph::info;
}

// Opens the verdict's semantics label, so the severity is also given in words and not by icon and
// colour alone.
const char* severityWord(QiblaDiagnosticsSeverity s) {
  switch (s) {
    case QiblaDiagnosticsSeverity::critical: return "Critical";
    case QiblaDiagnosticsSeverity::warning: return "Warning";
    case QiblaDiagnosticsSeverity::info: return "Information";
    case QiblaDiagnosticsSeverity::healthy: return "Healthy";
  }
  return "";
}

// The view tests count dividers by looking for a Container whose height equals 0.5, so changing
// this height, or giving another Container the same one, changes their counts.
ui::WidgetPtr divider() {
  return ui::Container({.color = kWhite.withAlpha(20), .height = 0.5});
}

}  // namespace

ui::Color qiblaDiagnosticsSeverityColor(QiblaDiagnosticsSeverity severity) {
  switch (severity) {
    case QiblaDiagnosticsSeverity::critical: return kRed;
    case QiblaDiagnosticsSeverity::warning: return ZandrelColor::peach;
    case QiblaDiagnosticsSeverity::info: return ZandrelColor::gradientBlueShade;
    case QiblaDiagnosticsSeverity::healthy: return kGreen;
  }
  // The same colour as info, to match the fallback of severityGlyph.
  return ZandrelColor::gradientBlueShade;
}

// The neutral shade is meant for the dot; the row tile replaces it with full white for the value
// text.
ui::Color qiblaDiagnosticsToneColor(QiblaDiagnosticsVisualTone tone) {
  switch (tone) {
    case QiblaDiagnosticsVisualTone::critical: return kRed;
    case QiblaDiagnosticsVisualTone::warning: return ZandrelColor::peach;
    case QiblaDiagnosticsVisualTone::neutral: return kWhite.withOpacity(0.48);
    case QiblaDiagnosticsVisualTone::waiting: return kWhite.withOpacity(0.38);
  }
  return kWhite;
}

// Mind the order: this takes colour then size, while ZandrelIconView takes size then colour.
ui::WidgetPtr qiblaDiagnosticsGlyph(QiblaDiagnosticsGlyph glyph, ui::Color color, double size) {
  return ZandrelIconView(glyph, size, color);
}

// The card is announced as one header. Its label is joined from severity, title and detail, for
// example "Critical: Compass unavailable", a line break, then the detail; excludeSemantics keeps
// the inner texts from being read a second time.
ui::WidgetPtr QiblaDiagnosticsVerdictSection::build(ui::BuildContext&) const {
  // One colour serves both the icon, at full strength, and the border, at 0.56 opacity.
  ui::Color colour = qiblaDiagnosticsSeverityColor(verdict.severity);
  return ui::Semantics(
      {.label = std::string(severityWord(verdict.severity)) + ": " + verdict.title + "\n" + verdict.detail,
       .header = true,
       .excludeSemantics = true,
       .child = ui::Container(
           {.padding = ui::EdgeInsets::all(d(16)),
            .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.05),
                                            .border = ui::Border::all(colour.withOpacity(0.56), 1),
                                            .borderRadius = ui::BorderRadius::circular(d(14))},
            .child = ui::Row(
                {.children = {qiblaDiagnosticsGlyph(severityGlyph(verdict.severity), colour, d(26)),
                              ui::SizedBox({.width = d(12)}),
                              ui::Expanded({.child = ui::Column(
                                                {.children = {ui::Text(verdict.title,
                                                                       {.style = style(kWhite, Dimensions::fontSize18(),
                                                                                       ui::FontWeight::w600)}),
                                                              ui::SizedBox({.height = d(4)}),
                                                              ui::Text(verdict.detail,
                                                                       {.style = style(kWhite.withOpacity(0.72),
                                                                                       Dimensions::fontSize13(),
                                                                                       ui::FontWeight::w400, 1.35)})},
                                                 .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
                 .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
}

ui::WidgetPtr QiblaDiagnosticsSectionContainer::build(ui::BuildContext&) const {
  // Only the title carries the header flag; the subtitle and content stay ordinary nodes.
  ui::WidgetList children{
      ui::Semantics({.header = true,
                     .child = ui::Text(args.title, {.style = style(kWhite, d(16), ui::FontWeight::w600)})}),
  };
  // The gap is added together with its text, so an empty subtitle leaves no stray space under the
  // title.
  if (!args.subtitle.empty()) {
    children.push_back(ui::SizedBox({.height = d(2)}));
    children.push_back(ui::Text(args.subtitle, {.style = style(kWhite.withOpacity(0.56), Dimensions::fontSize12(),
                                                               ui::FontWeight::w400, 1.32)}));
  }
  // A null content is allowed and gives a card with just its heading; a null pointer must not get
  // into the child list.
  if (args.content) {
    children.push_back(ui::SizedBox({.height = d(10)}));
    children.push_back(args.content);
  }
  return ui::Container({.padding = ui::EdgeInsets::all(d(14)),
                        .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.045),
                                                        .border = ui::Border::all(kWhite.withOpacity(0.08), 1),
                                                        .borderRadius = ui::BorderRadius::circular(d(14))},
                        .child = ui::Column({.children = std::move(children),
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Rows are built at once for a section that is always expanded, and on demand by the expander
// otherwise. The container shows the section title, which leaves the expander's own title free for
// the value count.
ui::WidgetPtr QiblaDiagnosticsReportSectionCard::build(ui::BuildContext&) const {
  // Shared by the rows' builder, which may run after this view is gone.
  auto shared = std::make_shared<const QiblaDiagnosticsReportSection>(section);
  auto open = std::make_shared<const std::set<std::string>>(initiallyOpen);
  // Captures the two shared pointers by value and not `this`, so it can be stored and called
  // later.
  auto rows = [shared, open] {
    ui::WidgetList out;
    // n rows need n tiles and n - 1 dividers: 4 rows make 7 widgets, within the 8 reserved.
    out.reserve(shared->rows.size() * 2);
    for (size_t i = 0; i < shared->rows.size(); ++i) {
      // The divider goes before each row except the first, so a single row has none and 20 rows
      // have 19.
      if (i > 0) out.push_back(divider());
      const auto& row = shared->rows[i];
      // Matching is by label text, so rows that share a label open together.
      out.push_back(QiblaDiagnosticsReportRowTile(row, open->contains(row.label)));
    }
    return out;
  };
  ui::WidgetPtr content;
  if (section.alwaysExpanded) {
    content = ui::Column({.children = rows(), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  } else {
    // The closure is passed uncalled, which leaves it to the expander when the rows are made. A
    // section opens by its title and a row by its label, both looked up in the same set.
    content = ui::ExpansionTile({.title = ui::Text(std::to_string(section.rows.size()) + " values",
                                                   {.style = style(kWhite.withOpacity(0.72), Dimensions::fontSize12())}),
                                 .childrenBuilder = rows,
                                 .initiallyExpanded = initiallyOpen.contains(section.title),
                                 .iconColor = ZandrelColor::peach,
                                 .collapsedIconColor = kWhite.withOpacity(0.54),
                                 .iconSize = d(22),
                                 .tilePadding = ui::EdgeInsets{},
                                 .minTileHeight = d(40),
                                 .expandHint = "Expand",
                                 .collapseHint = "Collapse"});
  }
  return QiblaDiagnosticsSectionContainer({.title = section.title, .content = content, .subtitle = section.description});
}

// The heading is the expander's title, so it stays visible whether or not the details are open.
ui::WidgetPtr QiblaDiagnosticsReportRowTile::build(ui::BuildContext&) const {
  ui::Color toneColour = qiblaDiagnosticsToneColor(row.tone);
  // Neutral values are plain white so that ordinary data stays readable; the other tones give dot
  // and value the same colour, so a warning shows both in peach.
  ui::Color valueColour = row.tone == QiblaDiagnosticsVisualTone::neutral ? kWhite : toneColour;
  ui::WidgetList labelColumn{ui::Text(row.label, {.style = style(kWhite.withOpacity(0.72), Dimensions::fontSize13(),
                                                                 ui::FontWeight::w500)})};
  // Without a source label both gap and badge are dropped; the source key still appears among the
  // details.
  if (!row.sourceLabel.empty()) {
    labelColumn.push_back(ui::SizedBox({.height = d(4)}));
    labelColumn.push_back(QiblaDiagnosticsSourceBadge(row.sourceLabel));
  }
  // Label and value share the width left after the dot and the gaps in the ratio 5 to 4: 180 units
  // left give 100 and 80. The dot has 6 units of padding above it because the row aligns its
  // children at the top, and without it the dot would sit above the middle of the label's first
  // line.
  ui::WidgetPtr heading = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(0, d(8)),
       .child = ui::Row(
           {.children = {ui::Padding({.padding = ui::EdgeInsets::only(0, d(6), 0, 0),
                                      .child = ui::Container({.decoration = ui::BoxDecoration{.color = toneColour,
                                                                                              .shape = ui::BoxShape::circle},
                                                              .width = d(7),
                                                              .height = d(7)})}),
                         ui::SizedBox({.width = d(8)}),
                         ui::Expanded({.flex = 5,
                                       .child = ui::Column({.children = std::move(labelColumn),
                                                            .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                         ui::SizedBox({.width = d(12)}),
                         ui::Expanded({.flex = 4,
                                       .child = ui::SelectableText(
                                           row.value, {.style = style(valueColour, Dimensions::fontSize13(),
                                                                      ui::FontWeight::w600),
                                                       .textAlign = ui::TextAlign::end})})},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The details closure needs its own copy of the row, since it can be called after this tile has
  // been replaced.
  auto shared = std::make_shared<const QiblaDiagnosticsReportRow>(row);
  // The first three details are added unconditionally; the last three depend on whether the row
  // has them set.
  auto details = [shared] {
    const auto& r = *shared;
    ui::WidgetList out{QiblaDiagnosticsRowDetail("Definition", r.definition),
                       QiblaDiagnosticsRowDetail("Why it matters", r.whyItMatters),
                       QiblaDiagnosticsRowDetail("Source", r.sourceKey)};
    if (r.formula) out.push_back(QiblaDiagnosticsRowDetail("Formula", *r.formula));
    if (r.interpretation) out.push_back(QiblaDiagnosticsRowDetail("Interpretation", *r.interpretation));
    if (r.privacy) out.push_back(QiblaDiagnosticsRowDetail("Privacy", *r.privacy));
    return out;
  };
  // The details start 15 units in, which is the dot's 7 plus the gap of 8, so they line up under
  // the label. Change the three numbers together.
  return ui::ExpansionTile({.title = heading,
                            .childrenBuilder = details,
                            .initiallyExpanded = initiallyOpen,
                            .iconColor = ZandrelColor::peach,
                            .collapsedIconColor = kWhite.withOpacity(0.38),
                            .iconSize = d(20),
                            .tilePadding = ui::EdgeInsets{},
                            .childrenPadding = ui::EdgeInsetsDirectional::only(d(15), 0, d(4), d(10)),
                            .minTileHeight = d(36),
                            .expandHint = "Expand",
                            .collapseHint = "Collapse"});
}

// The explanation can be selected for copying; its label is plain text and cannot.
ui::WidgetPtr QiblaDiagnosticsRowDetail::build(ui::BuildContext&) const {
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, d(4), 0, d(4)),
       .child = ui::Column(
           {.children = {ui::Text(label, {.style = style(ZandrelColor::peach.withOpacity(0.82), Dimensions::fontSize11(),
                                                         ui::FontWeight::w600)}),
                         ui::SizedBox({.height = d(2)}),
                         ui::SelectableText(text, {.style = style(kWhite.withOpacity(0.72), Dimensions::fontSize12(),
                                                                  ui::FontWeight::w400, 1.35)})},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// Limited to one line, so a long source name cannot make the badge grow in height.
ui::WidgetPtr QiblaDiagnosticsSourceBadge::build(ui::BuildContext&) const {
  return ui::Container({.padding = ui::EdgeInsets::symmetric(d(6), d(2)),
                        .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.06),
                                                        .border = ui::Border::all(kWhite.withOpacity(0.08), 1),
                                                        .borderRadius = ui::BorderRadius::circular(d(6))},
                        .child = ui::Text(text, {.style = style(kWhite.withOpacity(0.64), Dimensions::fontSize10(),
                                                                ui::FontWeight::w600),
                                                 .maxLines = 1})});
}

}  // namespace tessarin
