#include "tessarin/components/masjid/masjid_report_pages.h"

#include <algorithm>

#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/widgets/frames.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/controls/text_field.h"

namespace tessarin {
namespace {

const ui::Color kWhite{0xFFFFFFFF};

ui::WidgetPtr tile(const ReportTileSpec& t, double width, double textScale) {
  double circle = MasjidReportGridView::circle(textScale);
  ui::WidgetPtr well = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.gradient = ui::RadialGradient{.colors = {kWhite.withOpacity(0.14), kWhite.withOpacity(0.03)}},
                                       .border = ui::Border::all(kWhite.withOpacity(0.08), 1),
                                       .shape = ui::BoxShape::circle},
       .width = circle,
       .height = circle,
       .child = ui::Image::asset("assets/masjid_report/" + t.image + ".webp",
                                 {.width = circle * 54 / 64, .height = circle * 54 / 64, .excludeFromSemantics = true})});
  ui::WidgetPtr face = ui::SizedBox(
      {.width = width,
       .child = ui::Column({.children = {well, ui::SizedBox({.height = 8}),
                                         // Long languages shrink a little rather than lose words.
                                         ui::MinimumScaleFactor(0.7, ui::Text(t.title, {.style = reportStyle(13, kWhite, ui::FontWeight::w600),
                                                                                        .textAlign = ui::TextAlign::center,
                                                                                        .overflow = ui::TextOverflow::ellipsis,
                                                                                        .maxLines = 2})),
                                         ui::MinimumScaleFactor(0.7, ui::Text(t.subLine, {.style = reportStyle(11, kWhite.withOpacity(0.5)),
                                                                                          .textAlign = ui::TextAlign::center,
                                                                                          .overflow = ui::TextOverflow::ellipsis,
                                                                                          .maxLines = 2}))},
                            .mainAxisSize = ui::MainAxisSize::min})});
  return ui::Semantics({.label = t.title + ". " + t.subLine,
                        .button = true,
                        .onTap = t.onTap,
                        .excludeSemantics = true,
                        .child = ReportPressable({.child = face, .onTap = t.onTap, .pressedScale = 0.92}),
                        .key = ui::Key(t.key())});
}

ui::WidgetPtr tileGrid(ui::BuildContext& context, const std::vector<ReportTileSpec>& tiles) {
  double s = ui::MediaQuery::textScalerOf(context).factor;
  int columns = MasjidReportGridView::columns(s);
  double width = (ui::MediaQuery::sizeOf(context).width - 48 - 6.0 * (columns - 1)) / columns;
  double height = MasjidReportGridView::tileHeight(s);
  ui::WidgetList rows;
  for (size_t i = 0; i < tiles.size(); i += size_t(columns)) {
    ui::WidgetList cells;
    for (size_t j = i; j < std::min(tiles.size(), i + size_t(columns)); ++j) {
      if (j > i) cells.push_back(ui::SizedBox({.width = 6}));
      cells.push_back(ui::SizedBox({.width = width, .height = height, .child = tile(tiles[j], width, s)}));
    }
    if (i > 0) rows.push_back(ui::SizedBox({.height = 18}));
    rows.push_back(ui::Row({.children = std::move(cells), .key = ui::Key("masjidReportTileRow" + std::to_string(i / columns))}));
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = ui::Column({.children = std::move(rows)})});
}

ui::WidgetPtr answersCard(ui::BuildContext& context, const AppLocalizations& l10n, const std::vector<ReportAnswer>& answers) {
  ui::WidgetList rows;
  for (size_t i = 0; i < answers.size(); ++i) {
    const auto& a = answers[i];
    ui::WidgetList line{ui::Padding({.padding = ui::EdgeInsets::only(0, 3, 0, 0), .child = MasjidReportMark(a.stance, true)}),
                        ui::SizedBox({.width = 10}),
                        ui::Expanded({.child = ui::Text(a.text, {.style = reportStyle(13.5, kWhite)})})};
    if (a.onChange)
      line.push_back(ReportLinkButton(l10n.settingsPrivacyChange(), a.onChange, ui::Key("masjidReportAnswerChange" + std::to_string(i))));
    rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 4),
                                .child = ui::Row({.children = std::move(line),
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
  }
  double maxHeight = ui::MediaQuery::textScalerOf(context).scale(132);
  ui::WidgetPtr card = ui::Container(
      {.padding = ui::EdgeInsets::fromLTRB(16, 12, 16, 12),
       .decoration = ui::BoxDecoration{.color = report_colors::navy, .borderRadius = ui::BorderRadius::circular(14)},
       .child = ui::Column(
           {.children = {ui::Text(l10n.masjidReportYourAnswers(),
                                  {.style = reportStyle(12, kWhite.withOpacity(0.5), ui::FontWeight::w600)}),
                         ui::SizedBox({.height = 6}),
                         ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxHeight = maxHeight},
                                             .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(rows)})})}),
                         ui::SizedBox({.height = 6}),
                         ui::Text(l10n.masjidReportOnlyThisPhone(), {.style = reportStyle(11, kWhite.withOpacity(0.36))})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 16),
                      .child = ui::Semantics({.label = l10n.masjidReportYourAnswers(),
                                              .container = true,
                                              .child = card,
                                              .key = ui::Key("masjidReportAnswers")})});
}

}  // namespace

ui::IconData reportBackArrow(ui::BuildContext& context) {
  bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  return ui::IconData{.codePoint = rtl ? 0x2192u : 0x2190u, .fontFamily = "DejaVu Sans"};  // → ←
}

int MasjidReportGridView::columns(double textScale) { return textScale > 1.3 ? 2 : 3; }
double MasjidReportGridView::circle(double s) { return std::min(s, 1.2) * 64; }
double MasjidReportGridView::tileHeight(double s) { return circle(s) + 8 + 60 * std::max(1.0, s) + 12; }

ui::WidgetPtr MasjidReportGridView::build(ui::BuildContext& context) const {
  const auto& l10n = args.text.l10n();
  ui::WidgetList body;
  if (!args.answers.empty()) body.push_back(answersCard(context, l10n, args.answers));
  body.push_back(tileGrid(context, args.tiles));
  body.push_back(ui::SizedBox({.height = 22}));
  body.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                              .child = ui::Text(l10n.masjidReportGridFoot(), {.style = reportStyle(12, kWhite.withOpacity(0.5)),
                                                                             .textAlign = ui::TextAlign::center})}));
  std::string problem = l10n.masjidReportAppProblem();
  ui::WidgetPtr link = ui::GestureDetector(
      {.onTap = args.onSupport,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Padding({.padding = ui::EdgeInsets::all(10),
                             .child = ui::Text(problem, {.style = [] {
                                                           auto s = reportStyle(13, report_colors::peach);
                                                           s.decoration = ui::TextDecoration::underline;
                                                           s.decorationColor = report_colors::peach;
                                                           return s;
                                                         }()})})});
  body.push_back(ui::Center({.child = ui::Semantics({.label = problem,
                                                     .button = true,
                                                     .onTap = args.onSupport,
                                                     .excludeSemantics = true,
                                                     .child = link,
                                                     .key = ui::Key("masjidReportAppProblem")})}));
  body.push_back(ui::SizedBox({.height = 12}));
  return BottomSheetWidget({.body = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(body)})}),
                            .title = l10n.masjidReportGridTitle(),
                            .description = l10n.masjidReportGridSub(),
                            .navigationTitle = args.text.nav(reportTitleName(args.displayName), args.day),
                            .heightRatio = heightRatio(!args.answers.empty()),
                            .onBack = args.onClose,
                            .backSemanticsLabel = l10n.campaignClose(),
                            .bodyFillsRemaining = true});
}

ui::WidgetPtr MasjidReportRouterView::build(ui::BuildContext&) const {
  const auto& l10n = args.text.l10n();
  auto markOf = [this](const std::string& fact) -> std::optional<ReportStance> {
    auto it = args.stances.find(fact);
    if (it == args.stances.end()) return std::nullopt;
    return it->second;
  };
  ui::WidgetList rows;
  for (const auto& s : args.target.fridaySessions) {
    std::string title = s.iqamah ? s.label + " · " + args.text.time(*s.iqamah) : s.label;
    auto onTap = [f = args.onSession, s] { f(s); };
    rows.push_back(ReportOptionRow({.icon = ReportIcon::schedule,
                                    .title = title,
                                    .subtitle = l10n.masjidReportSessionOptionSub(),
                                    .onTap = onTap,
                                    .mark = markOf(s.fact()),
                                    .key = ui::Key("masjidReportSession" + std::to_string(s.session.value_or(0)))}));
    rows.push_back(ui::SizedBox({.height = 10}));
  }
  rows.push_back(ReportOptionRow({.icon = ReportIcon::moreTime,
                                  .title = l10n.masjidReportDhuhrToo(),
                                  .subtitle = l10n.masjidReportDhuhrTooSub(),
                                  .onTap = args.onDhuhrToo,
                                  .mark = markOf(args.target.fact()),
                                  .key = ui::Key("masjidReportDhuhrToo")}));
  return BottomSheetWidget(
      {.body = ui::SingleChildScrollView({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                                                                .child = ui::Column({.children = std::move(rows)})})}),
       .title = l10n.masjidReportFridayDhuhr(),
       .description = l10n.masjidReportFridayDhuhrSub(),
       .navigationTitle = args.text.nav(reportTitleName(args.displayName), args.target.day),
       .heightRatio = kHeightRatio,
       .onBack = args.onClose,
       .backSemanticsLabel = l10n.campaignClose(),
       .bodyFillsRemaining = true});
}

namespace {

ui::WidgetPtr framed(ui::BuildContext& context, const MasjidReportText& text, const std::string& name, std::string title,
                     std::string description, double ratio, ui::WidgetList body, std::function<void()> onBack,
                     ui::WidgetPtr footer = {}) {
  const auto& l10n = text.l10n();
  return BottomSheetWidget(
      {.body = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(body),
                                                               .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
       .title = std::move(title),
       .description = std::move(description),
       .navigationTitle = text.nav(reportTitleName(name), isoDay(text.now())),
       .heightRatio = ratio,
       .onBack = std::move(onBack),
       .backIcon = reportBackArrow(context),
       .backSemanticsLabel = l10n.back(),
       .footer = std::move(footer),
       .bodyFillsRemaining = true});
}

class NoteViewState final : public ui::State<MasjidReportNoteView> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    std::string trimmed = trimmedText(controller_.text());
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    // The count reads left to right inside Arabic text.
    std::string counter = l10n.masjidReportNoteCounter(int64_t(codePointCount(controller_.text())));
    if (rtl) counter = "\u2066" + counter + "\u2069";
    ui::WidgetList body{
        ReportLabel(context, {.text = l10n.masjidReportNoteLabel(), .top = 4}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                     .child = ReportTextField({.controller = &controller_,
                                               .hint = l10n.masjidReportNoteHint(),
                                               .maxLines = 5,
                                               .autofocus = true,
                                               .onChanged = [this](const std::string&) {
                                                 if (mounted()) setState([] {});
                                               },
                                               .key = ui::Key("masjidReportNoteField")})}),
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 6, 24, 0),
                     .child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(),
                                         .child = ui::Text(counter, {.style = reportStyle(11, kWhite.withOpacity(0.4)),
                                                                     .key = ui::Key("masjidReportNoteCounter")})})}),
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 10, 24, 0),
                     .child = ui::Text(l10n.masjidReportNotesPrivate(), {.style = reportStyle(12, kWhite.withOpacity(0.5))})})};
    auto send = [this, trimmed] { widget().args.onSend(trimmed); };
    return framed(context, a.text, a.displayName, l10n.masjidReportNoteTitle(), l10n.masjidReportNoteSub(),
                  MasjidReportNoteView::kHeightRatio, std::move(body), a.onBack,
                  ReportFooterButton({.label = l10n.masjidReportSend(),
                                      .onTap = send,
                                      .enabled = !trimmed.empty(),
                                      .key = ui::Key("masjidReportNoteSend")}));
  }

 private:
  ui::TextEditingController controller_;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidReportNoteView::createState() const { return std::make_unique<NoteViewState>(); }

ui::WidgetPtr MasjidReportStatusView::build(ui::BuildContext& context) const {
  const auto& l10n = args.text.l10n();
  auto row = [this](ReportIcon icon, std::string title, std::optional<std::string> sub, std::optional<ClosureStatus> status,
                    const char* key, bool highlighted = false) {
    auto send = [f = args.onSend, status] { f(std::make_shared<StatusReport>(status)); };
    return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 10),
                        .child = ReportOptionRow({.icon = icon,
                                                  .title = std::move(title),
                                                  .subtitle = std::move(sub),
                                                  .onTap = send,
                                                  .highlighted = highlighted,
                                                  .key = ui::Key(key)})});
  };
  ui::WidgetList body{
      ui::SizedBox({.height = 4}),
      row(ReportIcon::check, l10n.masjidReportItsOpen(), l10n.masjidReportItsOpenSub(), std::nullopt, "masjidReportOpen", true),
      ReportLabel(context, {.text = l10n.masjidReportOr(), .top = 6}),
      row(ReportIcon::lock, l10n.masjidReportClosedForNow(), l10n.masjidReportClosedForNowSub(), ClosureStatus::closedTemporarily,
          "masjidReportClosedForNow"),
      row(ReportIcon::lock, l10n.masjidReportClosedForGood(), std::nullopt, ClosureStatus::closedPermanently,
          "masjidReportClosedForGood"),
      row(ReportIcon::location, l10n.masjidReportMoved(), l10n.masjidReportMovedSub(), ClosureStatus::moved, "masjidReportMoved"),
      row(ReportIcon::warning, l10n.masjidReportNotHere(), std::nullopt, ClosureStatus::notHere, "masjidReportNotHere"),
      row(ReportIcon::mosque, l10n.masjidReportNotPublic(), l10n.masjidReportNotPublicSub(), ClosureStatus::notPublic,
          "masjidReportNotPublic")};
  return framed(context, args.text, args.displayName, l10n.masjidReportStatusTitle(reportTitleName(args.displayName)),
                l10n.masjidReportStatusSub(), kHeightRatio, std::move(body), args.onBack);
}

}  // namespace tessarin
