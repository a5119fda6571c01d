/*
 * Draws the bottom sheets through which a user reports on a masjid: a grid of topics, a chooser
 * between Friday sessions and Dhuhr, and forms for status, place, facilities, access and a free
 * note. A view takes its texts, data and callbacks in args and hands an answer back through those
 * callbacks. The grid, router and status views build straight from args, while the other forms
 * keep unfinished choices in a State object that is redrawn through setState. The forms with a
 * back arrow share framed for their sheet. Facilities and place answers also run as coroutines, so
 * their State checks mounted after a wait before touching the screen again.
 */
#include "tessarin/components/masjid/masjid_report_pages.h"

#include <map>
#include <set>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"

#include <algorithm>

#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/controls/text_field.h"

namespace tessarin {
namespace {

// Builds one grid cell: a round well with a picture, then a title and a smaller second line. The
// width is fixed by the caller so that the texts wrap inside the cell, while the height comes from
// tileHeight, which has to leave room for what is stacked here.
ui::WidgetPtr tile(const ReportTileSpec& t, double width, double textScale) {
  // The picture keeps a ratio of 54 to 64 with the well at each size: a scale of 1 gives a 64 well
  // and a 54 picture, and a scale of 1.2 or more gives 76.8 and 64.8.
  double circle = MasjidReportGridView::circle(textScale);
  ui::WidgetPtr well = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.gradient = ui::RadialGradient{.colors = {ui::Colors::white.withOpacity(0.14), ui::Colors::white.withOpacity(0.03)}},
                                       .border = ui::Border::all(ui::Colors::white.withOpacity(0.08), 1),
                                       .shape = ui::BoxShape::circle},
       .width = circle,
       .height = circle,
       .child = ui::Image::asset("assets/masjid_report/" + t.image + ".webp",
                                 {.width = circle * 54 / 64, .height = circle * 54 / 64, .excludeFromSemantics = true})});
  ui::WidgetPtr face = ui::SizedBox(
      {.width = width,
       .child = ui::Column({.children = {well, ui::SizedBox({.height = 8}),
                                         // Long languages shrink a little rather than lose words.
                                         ui::MinimumScaleFactor(0.7, ui::Text(t.title, {.style = reportStyle(13, ui::Colors::white, ui::FontWeight::w600),
                                                                                        .textAlign = ui::TextAlign::center,
                                                                                        .overflow = ui::TextOverflow::ellipsis,
                                                                                        .maxLines = 2})),
                                         ui::MinimumScaleFactor(0.7, ui::Text(t.subLine, {.style = reportStyle(11, ui::Colors::white.withOpacity(0.5)),
                                                                                          .textAlign = ui::TextAlign::center,
                                                                                          .overflow = ui::TextOverflow::ellipsis,
                                                                                          .maxLines = 2}))},
                            .mainAxisSize = ui::MainAxisSize::min})});
  // excludeSemantics hides the child's own semantics, so the label, the button role and the tap
  // action are given again here. Without onTap on this node a screen reader would find a button it
  // cannot press. The key also sits here, outside the pressable face.
  return ui::Semantics({.label = t.title + ". " + t.subLine,
                        .button = true,
                        .onTap = t.onTap,
                        .excludeSemantics = true,
                        .child = ReportPressable({.child = face, .onTap = t.onTap, .pressedScale = 0.92}),
                        .key = ui::Key(t.key())});
}

// Lays the tiles out by hand in rows of equal cells. An empty list gives no rows and so just an
// empty padded column.
ui::WidgetPtr tileGrid(ui::BuildContext& context, const std::vector<ReportTileSpec>& tiles) {
  double s = ui::MediaQuery::textScalerOf(context).factor;
  int columns = MasjidReportGridView::columns(s);
  // 48 is the 24 of padding on both sides and 6 is the gap between neighbours; both must match the
  // values used further down or a row will not fit the screen. On a 390 wide screen three columns
  // get (390 - 48 - 12) / 3 = 110 each, and two columns get (390 - 48 - 6) / 2 = 168.
  double width = (ui::MediaQuery::sizeOf(context).width - 48 - 6.0 * (columns - 1)) / columns;
  double height = MasjidReportGridView::tileHeight(s);
  ui::WidgetList rows;
  for (size_t i = 0; i < tiles.size(); i += size_t(columns)) {
    ui::WidgetList cells;
    // The std::min stops the last row at the end of the list. With 7 tiles in 3 columns the rows
    // hold 3, 3 and 1, and the lone tile keeps its cell width instead of filling the row.
    for (size_t j = i; j < std::min(tiles.size(), i + size_t(columns)); ++j) {
      if (j > i) cells.push_back(ui::SizedBox({.width = 6}));
      cells.push_back(ui::SizedBox({.width = width, .height = height, .child = tile(tiles[j], width, s)}));
    }
    // Gaps go before a row or a cell, never after the last one, so the grid adds no loose space at
    // its edges. The width sum above counts on this, as it allows for columns - 1 gaps.
    if (i > 0) rows.push_back(ui::SizedBox({.height = 18}));
    // i moves in steps of columns, so the whole division gives the row number: with 3 columns, i =
    // 0, 3 and 6 become row keys 0, 1 and 2.
    rows.push_back(ui::Row({.children = std::move(cells), .key = ui::Key("masjidReportTileRow" + std::to_string(i / columns))}));
  }
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = ui::Column({.children = std::move(rows)})});
}

// Lists the answers already given, each with its mark and text, above the grid. The caller leaves
// the card out when there are no answers; called with an empty list it would still draw the
// heading and the note at the foot.
ui::WidgetPtr answersCard(ui::BuildContext& context, const AppLocalizations& l10n, const std::vector<ReportAnswer>& answers) {
  ui::WidgetList rows;
  for (size_t i = 0; i < answers.size(); ++i) {
    const auto& a = answers[i];
    ui::WidgetList line{ui::Padding({.padding = ui::EdgeInsets::only(0, 3, 0, 0), .child = MasjidReportMark(a.stance, true)}),
                        ui::SizedBox({.width = 10}),
                        ui::Expanded({.child = ui::Text(a.text, {.style = reportStyle(13.5, ui::Colors::white)})})};
    // An answer without an onChange callback is shown as plain text with no link. The link's key
    // uses the position in the full list, so the numbers can skip an answer that has no link.
    if (a.onChange)
      line.push_back(ReportLinkButton(l10n.settingsPrivacyChange(), a.onChange, ui::Key("masjidReportAnswerChange" + std::to_string(i))));
    rows.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 4),
                                .child = ui::Row({.children = std::move(line),
                                                  .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
  }
  // The cap grows with the user's text size, so larger text does not cut down how many lines are
  // visible. A longer list scrolls inside the card, and the heading and foot text stay in place
  // because they sit outside the scroll view.
  double maxHeight = ui::MediaQuery::textScalerOf(context).scale(132);
  ui::WidgetPtr card = ui::Container(
      {.padding = ui::EdgeInsets::fromLTRB(16, 12, 16, 12),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(14)},
       .child = ui::Column(
           {.children = {ui::Text(l10n.masjidReportYourAnswers(),
                                  {.style = reportStyle(12, ui::Colors::white.withOpacity(0.5), ui::FontWeight::w600)}),
                         ui::SizedBox({.height = 6}),
                         ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxHeight = maxHeight},
                                             .child = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(rows)})})}),
                         ui::SizedBox({.height = 6}),
                         ui::Text(l10n.masjidReportOnlyThisPhone(), {.style = reportStyle(11, ui::Colors::white.withOpacity(0.36))})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 16),
                      .child = ui::Semantics({.label = l10n.masjidReportYourAnswers(),
                                              .container = true,
                                              .child = card,
                                              .key = ui::Key("masjidReportAnswers")})});
}

}  // namespace

// Picks the arrow that points back towards the start of reading: right in a right-to-left layout
// and left otherwise. The choice follows the surrounding Directionality, so the context must come
// from inside the sheet's tree.
ui::IconData reportBackArrow(ui::BuildContext& context) {
  bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  return ui::IconData{.codePoint = rtl ? 0x2192u : 0x2190u, .fontFamily = "DejaVu Sans"};  // → ←
}

int MasjidReportGridView::columns(double textScale) { return textScale > 1.3 ? 2 : 3; }
// The circle stops growing at a scale of 1.2, which is 76.8, so that big text gets the space
// instead. Below 1 it does shrink: 0.8 gives 51.2.
double MasjidReportGridView::circle(double s) { return std::min(s, 1.2) * 64; }
// Adds up the well, the gap of 8 that tile puts beneath it, the room for the two texts, and 12 to
// spare. The text room never falls below 60, even for small text. A scale of 1 gives 64 + 8 + 60 +
// 12 = 144, and 1.5 gives 76.8 + 8 + 90 + 12 = 186.8. Change this together with the layout in
// tile.
double MasjidReportGridView::tileHeight(double s) { return circle(s) + 8 + 60 * std::max(1.0, s) + 12; }

// Stacks the answers card, the tiles, a foot note and the support link in one scrolling body. The
// same test on args.answers decides both whether the card appears and which height ratio the sheet
// gets, so the two must stay in step.
ui::WidgetPtr MasjidReportGridView::build(ui::BuildContext& context) const {
  const auto& l10n = args.text.l10n();
  ui::WidgetList body;
  if (!args.answers.empty()) body.push_back(answersCard(context, l10n, args.answers));
  body.push_back(tileGrid(context, args.tiles));
  body.push_back(ui::SizedBox({.height = 22}));
  body.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                              .child = ui::Text(l10n.masjidReportGridFoot(), {.style = reportStyle(12, ui::Colors::white.withOpacity(0.5)),
                                                                             .textAlign = ui::TextAlign::center})}));
  std::string problem = l10n.masjidReportAppProblem();
  // The opaque hit test makes the padding of 10 around the words tappable too, which gives a small
  // line of text a larger target.
  ui::WidgetPtr link = ui::GestureDetector(
      {.onTap = args.onSupport,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Padding({.padding = ui::EdgeInsets::all(10),
                             .child = ui::Text(problem, {.style = [] {
                                                           // Works on its own copy of the style, made and
                                                           // finished in a lambda called on the spot, since the
                                                           // underline is wanted for this link alone.
                                                           auto s = reportStyle(13, ZandrelColor::peach);
                                                           s.decoration = ui::TextDecoration::underline;
                                                           s.decorationColor = ZandrelColor::peach;
                                                           return s;
                                                         }()})})});
  // As with a tile, the inner semantics are hidden and replaced by one button node, so the text is
  // read once and the tap has to be passed a second time.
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

// Asks which prayer a report is about: one row for each Friday session, then a last row for Dhuhr.
// With no sessions in the target just the Dhuhr row remains.
ui::WidgetPtr MasjidReportRouterView::build(ui::BuildContext&) const {
  const auto& l10n = args.text.l10n();
  // Looks up the stance stored under a fact. A fact with no entry gives nullopt, which is passed
  // on as no mark, so an unanswered row is told apart from each real stance.
  auto markOf = [this](const std::string& fact) -> std::optional<ReportStance> {
    auto it = args.stances.find(fact);
    if (it == args.stances.end()) return std::nullopt;
    return it->second;
  };
  ui::WidgetList rows;
  for (const auto& s : args.target.fridaySessions) {
    // The time is added only when the session has one, giving "label · time"; otherwise the label
    // stands alone and no empty separator is left behind.
    std::string title = s.iqamah ? s.label + " · " + args.text.time(*s.iqamah) : s.label;
    // Holds copies of the callback and the session. The tap comes after this loop and this build
    // are over, when a reference to s may no longer be valid.
    auto onTap = [f = args.onSession, s] { f(s); };
    rows.push_back(ReportOptionRow({.icon = ReportIcon::schedule,
                                    .title = title,
                                    .subtitle = l10n.masjidReportSessionOptionSub(),
                                    .onTap = onTap,
                                    .mark = markOf(s.fact()),
                                    .key = ui::Key("masjidReportSession" + std::to_string(s.session.value_or(0)))}));
    rows.push_back(ui::SizedBox({.height = 10}));
  }
  // This row takes its mark from the fact of the whole target, while the rows above use the fact
  // of their own session, so answering for one does not mark the other.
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

// The common shell of the forms reached from another sheet: a scrolling body stretched to full
// width, a back arrow that follows the reading direction, and an optional footer outside the
// scrolled part. The date in the navigation title is taken from text.now() at each build, unlike
// the grid and the router, which show the day handed to them. Body, texts and callback are moved
// in.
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

// State of the free note form. The controller holds the text and nothing else is stored: the
// trimmed text, the counter and the state of the send button are worked out again in each build.
class NoteViewState final : public ui::State<MasjidReportNoteView> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    // The trimmed text decides whether sending is enabled and is what gets sent, while the counter
    // counts the raw text in code points. Two spaces followed by "hi" count as 4 but send "hi",
    // and a note of spaces alone moves the counter yet leaves the button disabled.
    std::string trimmed = trimmedText(controller_.text());
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    // The count reads left to right inside Arabic text.
    std::string counter = l10n.masjidReportNoteCounter(int64_t(codePointCount(controller_.text())));
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Both are needed, and they are
    // added after the text is made so that they enclose all of it.
    if (rtl) counter = "\u2066" + counter + "\u2069";
    ui::WidgetList body{
        ReportLabel(context, {.text = l10n.masjidReportNoteLabel(), .top = 4}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                     .child = ReportTextField({.controller = &controller_,
                                               .hint = l10n.masjidReportNoteHint(),
                                               .maxLines = 5,
                                               .autofocus = true,
                                               .onChanged = [this](const std::string&) {
                                                 // The empty setState is on purpose: the controller
                                                 // has already changed, and what is needed is a
                                                 // rebuild. Without it the counter, the enabled state
                                                 // and the text captured by send would stay as they
                                                 // were at the last build.
                                                 if (mounted()) setState([] {});
                                               },
                                               .key = ui::Key("masjidReportNoteField")})}),
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 6, 24, 0),
                     .child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(),
                                         .child = ui::Text(counter, {.style = reportStyle(11, ui::Colors::white.withOpacity(0.4)),
                                                                     .key = ui::Key("masjidReportNoteCounter")})})}),
        ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 10, 24, 0),
                     .child = ui::Text(l10n.masjidReportNotesPrivate(), {.style = reportStyle(12, ui::Colors::white.withOpacity(0.5))})})};
    // Captures the trimmed text of this build but reads onSend from the widget at the time of the
    // tap, so a replaced widget's callback is the one used.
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

// State of the form for a visitor who could not get in. It first settles when that was, then what
// was found, and a tap on a finding sends both at once. The time is either args.present or, for
// earlier today, one of the windows in args.passed.
class AccessViewState final : public ui::State<MasjidReportAccessView> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    MasjidReportFactText facts(l10n);
    auto chips = [](ui::WidgetList list) {
      return ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                          .child = ui::Wrap({.children = std::move(list), .spacing = 8, .runSpacing = 8})});
    };
    auto line = [](std::string text, const char* key) {
      return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 10, 24, 0),
                          .child = ui::Text(std::move(text), {.style = reportStyle(13, ui::Colors::white.withOpacity(0.6)), .key = ui::Key(key)})});
    };
    ui::WidgetList body{ReportLabel(context, {.text = l10n.masjidReportWhenThere(), .top = 4}),
                        chips({ReportChip({.label = l10n.masjidReportJustNow(),
                                           .onTap = [this] { setWhen(false); },
                                           .selected = !earlier_,
                                           .key = ui::Key("masjidReportJustNow")}),
                               ReportChip({.label = l10n.masjidReportEarlierToday(),
                                           .onTap = [this] { setWhen(true); },
                                           .selected = earlier_,
                                           .key = ui::Key("masjidReportEarlierToday")})})};
    // For "just now" the window is already known and is merely shown, with a wording of its own
    // when the moment falls between prayers. For "earlier" the user has to pick one of the passed
    // windows. If there are none, no chips appear and the findings stay disabled until the user
    // goes back to "just now".
    if (!earlier_) {
      body.push_back(line(a.present == AccessWindow::between ? l10n.masjidReportBetweenHint()
                                                             : l10n.masjidReportAroundPrayer(facts.window(a.present)),
                          "masjidReportWindowLine"));
    } else {
      body.push_back(ReportLabel(context, {.text = l10n.masjidReportWhichPrayer()}));
      ui::WidgetList list;
      for (AccessWindow w : a.passed)
        list.push_back(ReportChip({.label = facts.window(w),
                                   .onTap = [this, w] { choose(w); },
                                   .selected = window_ == w,
                                   .key = ui::Key("masjidReportWindow" + std::string(wire(w)))}));
      body.push_back(chips(std::move(list)));
    }
    body.push_back(ReportLabel(context, {.text = l10n.masjidReportWhatFound()}));
    // True just while "earlier" is chosen and no prayer is picked yet. It shows the hint and
    // disables the findings, and matches the case in which found would have no window to send.
    bool waiting = earlier_ && !window_;
    if (waiting) body.push_back(line(l10n.masjidReportPickPrayerFirst(), "masjidReportPickPrayerFirst"));
    body.push_back(ui::SizedBox({.height = 8}));
    // The icon, text and key of a finding sit together in one tuple, so a new finding is one more
    // entry here. The tap handler copies the finding, because the loop variable is gone by the
    // time of a tap.
    for (auto [finding, icon, title, key] :
         {std::tuple{AccessFinding::locked, ReportIcon::lock, l10n.masjidReportFoundLocked(), "masjidReportFoundLocked"},
          std::tuple{AccessFinding::closedSign, ReportIcon::warning, l10n.masjidReportFoundSign(), "masjidReportFoundSign"},
          std::tuple{AccessFinding::boardedUp, ReportIcon::lock, l10n.masjidReportFoundBoarded(), "masjidReportFoundBoarded"},
          std::tuple{AccessFinding::differentOrg, ReportIcon::mosque, l10n.masjidReportFoundOtherOrg(), "masjidReportFoundOtherOrg"}})
      body.push_back(ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 10),
                                  .child = ReportOptionRow({.icon = icon,
                                                            .title = title,
                                                            .onTap = [this, f = finding] { found(f); },
                                                            .enabled = !waiting,
                                                            .key = ui::Key(key)})}));
    return framed(context, a.text, a.displayName, l10n.masjidReportAccessTitle(), l10n.masjidReportAccessSub(),
                  MasjidReportAccessView::kHeightRatio, std::move(body), a.onBack);
  }

 private:
  // Switching between now and earlier clears the picked window as well. Otherwise a prayer picked
  // before could come back unseen: choose earlier, pick a prayer, go to now and return, and the
  // old pick would still count.
  void setWhen(bool earlier) {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    setState([&] {
      earlier_ = earlier;
      window_.reset();
    });
  }
  void choose(AccessWindow w) {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    setState([&] { window_ = w; });
  }
  // Takes the picked window for "earlier" and args.present for "just now". With "earlier" and no
  // pick the optional is empty and nothing is sent, which backs up the disabled rows.
  void found(AccessFinding f) {
    std::optional<AccessWindow> w = earlier_ ? window_ : std::optional(widget().args.present);
    if (w) widget().args.onSend(*w, f);
  }

  bool earlier_ = false;
  std::optional<AccessWindow> window_;
};

// State of the facilities form, where questions are answered one by one and the sheet stays open.
// A chip calls answerWith, which sends the report and stores an Answer; that locks the chips of
// its row and shows a line with an undo link. One shared ticker counts the links down, and undo
// either removes the answer again or ends its countdown.
class FacilitiesViewState final : public ui::State<MasjidReportFacilitiesView> {
 public:
  enum class Facility { wudu, sistersArea, parking, stepFree };
  // What was sent for one facility. pending keeps the report id that undo needs, and secondsLeft
  // drives the display: above 0 the undo link is shown, at 0 the line turns into a plain
  // confirmation.
  struct Answer {
    AmenityPresence presence;
    PendingReport pending;
    int secondsLeft = 5;
  };

  // The ticker's callback holds this, so it has to be stopped when the state goes away.
  void dispose() override { ticker_.cancel(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    ui::WidgetList body;
    struct Row {
      Facility f;
      const char* picture;
      std::string name, question;
      const char* key;
    } rows[] = {{Facility::wudu, "facility_wudu", l10n.masjidReportFacWudu(), l10n.masjidReportFacWuduQ(), "Wudu"},
                {Facility::sistersArea, "facility_sisters_area", l10n.masjidReportFacSisters(), l10n.masjidReportSistersQuestion(), "Sisters"},
                {Facility::parking, "facility_parking", l10n.masjidReportFacParking(), l10n.masjidReportFacParkingQ(), "Parking"},
                {Facility::stepFree, "facility_step_free", l10n.masjidReportFacStepFree(), l10n.masjidReportFacStepFreeQ(), "StepFree"}};
    for (size_t i = 0; i < std::size(rows); ++i) {
      const auto& r = rows[i];
      if (i > 0) body.push_back(ui::Container({.color = ui::Colors::white.withOpacity(0.08), .height = 1, .margin = ui::EdgeInsets::symmetric(24, 12)}));
      auto it = answers_.find(r.f);
      // Null means not answered yet. The pointer leads into answers_ and is used during this build
      // alone; the tap handlers copy the facility and the presence instead of keeping it.
      const Answer* answer = it == answers_.end() ? nullptr : &it->second;
      // Makes one answer chip. An empty presence stands for "didn't use", which is never marked as
      // selected and closes the sheet instead of sending. Once the row has an answer its chips
      // lose their handler, are dimmed and ignore touches, so changing an answer goes through
      // undo.
      auto chip = [&](std::string label, std::optional<AmenityPresence> presence, std::string key) {
        bool selected = answer && presence && answer->presence == *presence;
        std::function<void()> tap;
        Facility f = r.f;
        if (!presence) {
          tap = [this] { didntUse(); };
        } else {
          AmenityPresence p = *presence;
          tap = [this, f, p] { runtime::unawaited(answerWith(f, p), "amenity answer"); };
        }
        ui::WidgetPtr c = ReportChip({.label = std::move(label), .onTap = answer ? std::function<void()>() : tap, .selected = selected,
                                      .enabled = !answer, .key = ui::Key(std::move(key))});
        return answer ? ui::WidgetPtr(ui::Opacity({.opacity = 0.55, .child = ui::IgnorePointer({.child = c})})) : c;
      };
      std::string k = std::string("masjidReportFac") + r.key;
      ui::WidgetList chips;
      // The sisters' area has three choices, and its negative one is "not found" where the other
      // facilities offer a plain no.
      if (r.f == Facility::sistersArea) {
        chips = {chip(l10n.masjidReportSistersUsed(), AmenityPresence::yes, k + "Yes"),
                 chip(l10n.masjidReportSistersNotFound(), AmenityPresence::notFound, k + "NotFound"),
                 chip(l10n.masjidReportSistersDidntUse(), std::nullopt, k + "DidntUse")};
      } else {
        chips = {chip(l10n.onboardingYes(), AmenityPresence::yes, k + "Yes"), chip(l10n.onboardingNo(), AmenityPresence::no, k + "No")};
      }
      ui::WidgetList col{ui::Text(r.name, {.style = reportStyle(14.5, ui::Colors::white, ui::FontWeight::w600)}),
                         ui::Text(r.question, {.style = reportStyle(12.5, ui::Colors::white.withOpacity(0.6))}), ui::SizedBox({.height = 8}),
                         ui::Wrap({.children = std::move(chips), .spacing = 8, .runSpacing = 8})};
      if (answer) col.push_back(sentLine(l10n, r.f, *answer, k));
      body.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::symmetric(24, 0),
           .child = ui::Row({.children = {ui::Image::asset(std::string("assets/masjid_report/") + r.picture + ".webp",
                                                           {.width = 40, .height = 40, .excludeFromSemantics = true}),
                                          ui::SizedBox({.width = 12}),
                                          ui::Expanded({.child = ui::Column({.children = std::move(col),
                                                                             .crossAxisAlignment = ui::CrossAxisAlignment::start})})},
                             .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
    }
    body.push_back(ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 18, 24, 0),
                                .child = ui::Text(l10n.masjidReportNeverAskWho(), {.style = reportStyle(12, ui::Colors::white.withOpacity(0.5))})}));
    return framed(context, a.text, a.displayName, l10n.masjidReportFacilitiesTitle(reportTitleName(a.displayName)),
                  l10n.masjidReportFacilitiesSub(), MasjidReportFacilitiesView::kHeightRatio, std::move(body), a.onBack,
                  ReportFooterButton({.label = l10n.masjidReportDone(), .onTap = a.onClose, .key = ui::Key("masjidReportDone")}));
  }

  // For tests: whether the one-second ticker runs.
  bool ticking() const { return ticker_.isActive(); }

 private:
  // The line beneath an answered row. While seconds remain it is coral with an undo link, and at 0
  // it turns green with a check. It is a live region because it appears without the focus moving,
  // so a screen reader is told to announce it.
  ui::WidgetPtr sentLine(const AppLocalizations& l10n, Facility f, const Answer& answer, const std::string& key) {
    bool counting = answer.secondsLeft > 0;
    ui::Color ink = counting ? ZandrelColor::coral : report_colors::green;
    ui::WidgetList row;
    if (!counting) {
      row.push_back(pillGlyph(PillGlyph::check, 14, ink));
      row.push_back(ui::SizedBox({.width = 4}));
    }
    row.push_back(ui::Flexible({.child = ui::Text(l10n.masjidReportSentInline(), {.style = reportStyle(12.5, ink)})}));
    if (counting) {
      row.push_back(ui::SizedBox({.width = 8}));
      row.push_back(ReportLinkButton(l10n.masjidReportUndoSeconds(answer.secondsLeft), [this, f] { runtime::unawaited(undo(f), "amenity undo"); },
                                     ui::Key(key + "Undo")));
    }
    return ui::Semantics({.liveRegion = true,
                          .child = ui::Padding({.padding = ui::EdgeInsets::only(0, 6, 0, 0), .child = ui::Row({.children = std::move(row)})}),
                          .key = ui::Key(key + "Sent")});
  }

  // Sends nothing: someone who did not use the area has nothing to report, so the sheet just
  // closes.
  void didntUse() {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    widget().args.onClose();
  }

  runtime::Future<void> answerWith(Facility f, AmenityPresence presence) {
    // One report per facility at a time. answers_ covers a facility that was answered, and
    // sending_ covers the wait before that, when the chips still look and act enabled and a second
    // tap would send a second report.
    if (answers_.count(f) || sending_.count(f)) co_return;
    sending_.insert(f);
    static const std::map<Facility, std::string> names = {
        {Facility::wudu, "wudu"}, {Facility::sistersArea, "sisters_area"}, {Facility::parking, "parking"}, {Facility::stepFree, "step_free"}};
    // For the sisters' area anything but yes is turned into notFound before sending. The same
    // value is then stored in the Answer, so the chip that lights up agrees with what was sent.
    if (f == Facility::sistersArea && presence != AmenityPresence::yes) presence = AmenityPresence::notFound;
    auto sending = widget().args.onSend(std::make_shared<AmenityReport>(names.at(f), presence));
    std::optional<PendingReport> pending = co_await sending;
    // Released as soon as the send returns and before the checks below. If no pending report came
    // back, the row has no answer and its chips can be tapped again.
    sending_.erase(f);
    if (!pending || !mounted()) co_return;
    setState([&] { answers_[f] = Answer{presence, *pending, 5}; });
    // A running ticker is reused, so a second answer joins its beat. Its first second can then be
    // short: answered 0.9 seconds after a tick, it drops from 5 to 4 after 0.1 seconds.
    if (!ticker_.isActive()) ticker_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer& t) { tick(t); });
  }

  // Takes one second off each open countdown and stops the ticker once none is left. With
  // countdowns at 1 and 3 the first tick leaves 0 and 2, so it goes on; two ticks later both are 0
  // and it stops. A later answer finds it inactive and starts a new one.
  void tick(runtime::Timer& t) {
    if (!mounted()) return;
    bool left = false;
    setState([&] {
      for (auto& [f, a] : answers_) {
        if (a.secondsLeft > 0) --a.secondsLeft;
        left = left || a.secondsLeft > 0;
      }
    });
    if (!left) t.cancel();
  }

  runtime::Future<void> undo(Facility f) {
    auto it = answers_.find(f);
    auto* outbox = widget().args.outbox;
    if (it == answers_.end() || !outbox || !mounted()) co_return;
    ZandrelHaptics::light(context());
    // The id is copied before the wait, since the entry and the iterator may be gone when the
    // coroutine resumes. The code after the wait looks the facility up again for the same reason.
    std::string id = it->second.pending.reportId;
    bool withdrawn = co_await outbox->undo(id);
    if (!mounted()) co_return;
    setState([&] {
      // A withdrawn report clears the row, so it can be answered afresh. If the outbox says no,
      // the answer stands and its countdown is set to 0, which removes the undo link and shows it
      // as sent.
      if (withdrawn) {
        answers_.erase(f);
      } else if (auto a = answers_.find(f); a != answers_.end()) {
        a->second.secondsLeft = 0;
      }
    });
  }

  std::map<Facility, Answer> answers_;
  // Facilities whose send has not returned yet. The build does not read this set, which is why it
  // changes outside setState.
  std::set<Facility> sending_;
  runtime::Timer ticker_;
};

// An address keeps its own direction inside a line of the other (a house number stays first).
std::string isolated(const std::string& text) { return text.empty() ? text : "\u2068" + text + "\u2069"; }

// State of the address and map pin form. Its one piece of state is locating_: while the entrance
// is being located, the rows and chips are disabled and the handlers for the other answers refuse
// to act.
class PlaceViewState final : public ui::State<MasjidReportPlaceView> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    bool idle = !locating_;
    // isolated leaves an empty address empty instead of wrapping it in marks. ReportMiniMap relies
    // on that, as it tests the text for emptiness to decide whether to draw a label.
    std::string shownAddress = isolated(a.addressLine);
    auto row = [idle](ReportIcon icon, std::string title, std::optional<std::string> sub, std::function<void()> tap,
                      const char* key, bool positive) {
      return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 0, 24, 10),
                          .child = ReportOptionRow({.icon = icon,
                                                    .title = std::move(title),
                                                    .subtitle = std::move(sub),
                                                    .onTap = std::move(tap),
                                                    .highlighted = positive,
                                                    .enabled = idle,
                                                    .key = ui::Key(key)})});
    };
    ui::WidgetList body{ui::Padding({.padding = ui::EdgeInsets::fromLTRB(24, 4, 24, 0), .child = ReportMiniMap(context, shownAddress)})};
    // Without a known address there is nothing to confirm or correct, so this whole part is left
    // out and the pin questions follow the map directly.
    if (!a.addressLine.empty()) {
      body.push_back(ReportLabel(context, {.text = l10n.masjidReportAddress()}));
      // An empty issue means the address is right. It goes through the same address handler as the
      // issues below, so one callback receives both outcomes.
      body.push_back(row(ReportIcon::check, l10n.masjidReportAddressRight(), shownAddress,
                         [this] { address(std::nullopt); }, "masjidReportAddressRight", true));
      body.push_back(ReportLabel(context, {.text = l10n.masjidReportWhatsOff(), .top = 8}));
      ui::WidgetList chips;
      for (auto [issue, label, key] : {std::tuple{AddressIssue::street, l10n.masjidReportIssueStreet(), "masjidReportIssueStreet"},
                                       std::tuple{AddressIssue::postcode, l10n.masjidReportIssuePostcode(), "masjidReportIssuePostcode"},
                                       std::tuple{AddressIssue::area, l10n.masjidReportIssueArea(), "masjidReportIssueArea"},
                                       std::tuple{AddressIssue::elsewhere, l10n.masjidReportIssueElsewhere(), "masjidReportIssueElsewhere"},
                                       std::tuple{AddressIssue::other, l10n.other(), "masjidReportIssueOther"}}) {
        ui::WidgetPtr chip = ReportChip({.label = label, .onTap = [this, i = issue] { address(i); }, .key = ui::Key(key)});
        // Chips are dimmed and shut off from touches while locating; the rows get the same effect
        // through their enabled flag.
        chips.push_back(idle ? chip : ui::WidgetPtr(ui::Opacity({.opacity = 0.45, .child = ui::IgnorePointer({.child = chip})})));
      }
      body.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0),
                                  .child = ui::Wrap({.children = std::move(chips), .spacing = 8, .runSpacing = 8})}));
    }
    body.push_back(ReportLabel(context, {.text = l10n.masjidReportPin()}));
    body.push_back(row(ReportIcon::check, l10n.masjidReportPinRight(), l10n.masjidReportPinRightSub(),
                       [this] { pin(widget().args.onPinRight); }, "masjidReportPinRight", true));
    // The second line of this row doubles as the progress text, which changes when locating_ does.
    body.push_back(row(ReportIcon::nearMe, l10n.masjidReportAtEntrance(),
                       locating_ ? l10n.masjidReportLocating() : l10n.masjidReportUsesLocation(),
                       [this] { runtime::unawaited(atEntrance(), "entrance pin"); }, "masjidReportAtEntrance", false));
    body.push_back(row(ReportIcon::wrongLocation, l10n.masjidReportPinWrong(), std::nullopt,
                       [this] { pin(widget().args.onPinWrong); }, "masjidReportPinWrong", false));
    return framed(context, a.text, a.displayName, l10n.masjidReportPlaceTitle(reportTitleName(a.displayName)),
                  l10n.masjidReportPlaceSub(), MasjidReportPlaceView::kHeightRatio, std::move(body), a.onBack);
  }

  bool locating() const { return locating_; }

 private:
  // The flag is checked again at the moment of the tap, because a handler may still run from a
  // build made before locating_ was set.
  void address(std::optional<AddressIssue> issue) {
    if (!locating_) widget().args.onAddress(issue);
  }
  void pin(const std::function<void()>& send) {
    if (!locating_) send();
  }

  // Every other answer waits while the entrance is located; a failure clears the wait and goes on.
  runtime::Future<void> atEntrance() {
    // Stops a second request from starting while one is under way. The flag is set before the wait
    // below, so a second tap finds it set.
    if (locating_ || !mounted()) co_return;
    ZandrelHaptics::light(context());
    setState([&] { locating_ = true; });
    // Called on both the normal and the failing path, so the form does not stay locked. The
    // mounted check is needed because the sheet may have been closed while the location was
    // awaited.
    auto clear = [this] {
      if (mounted()) setState([&] { locating_ = false; });
    };
    try {
      auto sending = widget().args.onAtEntrance();
      co_await sending;
    } catch (...) {
      clear();
      // Rethrown so that the failure still reaches runtime::unawaited, which was handed this
      // future, instead of ending here unnoticed.
      throw;
    }
    clear();
  }

  bool locating_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidReportFacilitiesView::createState() const { return std::make_unique<FacilitiesViewState>(); }

std::unique_ptr<ui::StateBase> MasjidReportAccessView::createState() const { return std::make_unique<AccessViewState>(); }

std::unique_ptr<ui::StateBase> MasjidReportNoteView::createState() const { return std::make_unique<NoteViewState>(); }

std::unique_ptr<ui::StateBase> MasjidReportPlaceView::createState() const { return std::make_unique<PlaceViewState>(); }

// Draws a map-like picture with the address as a label on it. The painter is created without any
// input, so the picture itself does not depend on the address. start and end follow the reading
// direction, and keeping 12 free on both sides makes a long address end in an ellipsis within the
// map.
ui::WidgetPtr ReportMiniMap(ui::BuildContext& context, const std::string& address) {
  ui::WidgetList layers{ui::Positioned::fill(ui::CustomPaint({.painter = std::make_shared<ReportMapPainter>()}))};
  if (!address.empty()) {
    layers.push_back(ui::Positioned::directional(
        {.textDirection = ui::Directionality::of(context),
         .start = 12,
         .end = 12,
         .bottom = 10,
         .child = ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                             .child = ui::Container({.padding = ui::EdgeInsets::symmetric(10, 5),
                                                     .decoration = ui::BoxDecoration{.color = ZandrelColor::navy.withOpacity(0.9),
                                                                                     .borderRadius = ui::BorderRadius::circular(12)},
                                                     .child = ui::Text(address, {.style = reportStyle(12, ui::Colors::white),
                                                                                 .directionFromText = true,
                                                                                 .overflow = ui::TextOverflow::ellipsis,
                                                                                 .maxLines = 1,
                                                                                 .key = ui::Key("masjidReportMapAddress")})})})}));
  }
  // The stack's children either fill it or are positioned, so the fixed height of 104 is what
  // gives the map its size.
  ui::WidgetPtr map = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(14),
                                     .child = ui::Container({.color = ui::Color(0xFF0B2A55),
                                                             .height = 104,
                                                             .child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})})});
  // Without an address the picture is mere decoration and is hidden from screen readers. With one
  // it stays visible to them, so the label can be read.
  return ui::ExcludeSemantics({.excluding = address.empty(), .child = map, .key = ui::Key("masjidReportMiniMap")});
}

// Offers "it's open" first and apart, then the ways in which the place may be closed, moved or not
// public. A tap sends at once, so the view needs no state and no footer button.
ui::WidgetPtr MasjidReportStatusView::build(ui::BuildContext& context) const {
  const auto& l10n = args.text.l10n();
  // Makes one row and its report. An empty status stands for open, and the rows below each carry
  // one ClosureStatus.
  auto row = [this](ReportIcon icon, std::string title, std::optional<std::string> sub, std::optional<ClosureStatus> status,
                    const char* key, bool highlighted = false) {
    // Copies the callback and the status, as the parameters of this lambda end before the tap. The
    // report is made inside the handler, so each tap gets a new object.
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
