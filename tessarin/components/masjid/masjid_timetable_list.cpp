/*
 * Lays out one mosque's prayer times for one day as a column of rows, from a day passed in or one
 * looked up in the manager. Without a day it shows an error with a retry button or a spinner.
 * Otherwise build() walks the six rows from top to bottom, inserts the Friday sessions after the
 * third, and fills a RowSpec for each, which Builder turns into widgets. The walk order matters,
 * because the first iqamah still ahead claims the single countdown. Separators are left out around
 * the current row's box and are joined to the row above when a wrapper is supplied.
 */
#include "tessarin/components/masjid/masjid_timetable_list.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/components/masjid/iqama_countdown.h"
#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kNavy{0xFF001A3E};
const ui::Color kSeparator = ui::Color(0xFFBFC5CF).withOpacity(0.30);
// Row index of each of the report day's five prayers.
constexpr std::array<int, 5> kPrayerRow = {0, 2, 3, 4, 5};

// A 1-point line, 16 in from the sides, 2.5 above and below.
class RowSeparator : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext&) const override {
    return ui::Container({.color = kSeparator, .height = 1, .margin = ui::EdgeInsets::fromLTRB(16, 2.5, 16, 2.5)});
  }
};

ui::WidgetPtr separator() { return RowSeparator(); }

// Recognises a separator by its widget type, so build() can group it with the row above. A
// separator wrapped in another widget would not be found here and would become a group of its own.
bool isSeparator(const ui::WidgetPtr& w) { return dynamic_cast<const RowSeparator*>(w.get()) != nullptr; }

// What one row shows.
struct RowSpec {
  std::string name;
  std::optional<std::string> athan;  // none on Jumuah rows: the column stays empty
  std::optional<std::string> iqamah;
  bool noIqamah = false;  // sunrise, and Dhuhr when Jumuah replaces it: the column stays empty
  bool jumuah = false;
  // Dims the texts of the row, but not its report mark or its border.
  bool faded = false;
  bool current = false;
  // Iqamah in minutes since midnight, set on at most one row of the list; countdownLabel is the
  // spoken form of the same countdown.
  std::optional<int> countdownMinutes;
  std::string countdownLabel;
  // The row can be tapped only when this is set and the list has an onRowTap.
  std::optional<MasjidReportTarget> target;
  std::optional<ReportStance> mark;
  bool witness = false;
};

// Holds references to the list's arguments and strings, so it must not outlive the build() call
// that creates it. Callbacks that stay in the widgets copy what they need instead.
class Builder {
 public:
  Builder(const MasjidTimetableList::Args& a, const AppLocalizations& l10n) : a_(a), l10n_(l10n) {
    w_ = MasjidTimetableList::columnWidth(a.militaryTime);
    // Blends the faint ink with the page colour, so that chip() can judge the brightness of the
    // colour as it is seen.
    quiet_ = a.ink.withOpacity(0.35).over(a.isNight ? kNavy : ui::Color(0xFFFFFFFF));
  }

  // Builds the cells from start to end: name and mark, countdown, witness label, athan, iqamah.
  // The last two have fixed widths, so the name's Expanded takes up whatever the optional cells
  // leave and the times stay in their columns.
  ui::WidgetPtr row(const RowSpec& r) const {
    ui::TextStyle name = ZandrelTextStyle::prayerSlotName(a_.ink, r.current, a_.isLargeScreen);
    auto fade = [&](ui::WidgetPtr w) { return r.faded ? ui::Opacity({.opacity = 0.35, .child = w}) : w; };
    // An empty cell differs from a missing time: the first draws nothing but keeps its width, the
    // second draws a dash. Long times shrink to the column instead of wrapping.
    auto timeCell = [&](const std::optional<std::string>& t, bool empty) {
      return ui::SizedBox(
          {.width = w_,
           .child = fade(ui::Align(
               {.alignment = ui::AlignmentDirectional::centerEnd(),
                .child = ui::FittedBox(
                    {.fit = ui::BoxFit::scaleDown,
                     .child = ui::Text(empty ? "" : MasjidTimetableList::display(t, a_.militaryTime),
                                       {.style = name, .maxLines = 1})})}))});
    };
    ui::WidgetList nameRow = {ui::Flexible({.child = fade(ui::FittedBox(
                                                {.fit = ui::BoxFit::scaleDown,
                                                 .alignment = ui::AlignmentDirectional::centerStart(),
                                                 .child = ui::Text(r.name, {.style = name, .maxLines = 1})}))})};
    if (r.mark) {
      nameRow.push_back(ui::SizedBox({.width = 7}));
      nameRow.push_back(MasjidReportMark(*r.mark, a_.isNight));
    }
    ui::WidgetList cells = {ui::Expanded({.child = ui::Row({.children = std::move(nameRow)})})};
    if (r.countdownMinutes) {
      ui::TextStyle cs = name;
      cs.color = quiet_;
      cells.push_back(ui::SizedBox({.width = 8}));  // a long name shrinks before it meets the digits
      cells.push_back(fade(IqamaCountdown({.summary = a_.masjid, .iqamaMinutes = *r.countdownMinutes, .now = a_.now,
                                           .style = cs, .key = ui::Key("masjid_iqama_countdown")})));
      cells.push_back(ui::SizedBox({.width = 5}));
    }
    if (r.witness) {
      // Half of what the two time columns and the gaps leave. With a row of 360 and columns of 86
      // this is (360 - 177 - 5) / 2 = 89. The clamp keeps at least 56 when wide columns use up the
      // row.
      double maxWidth = std::clamp((rowWidth_ - (2 * w_ + 5) - 5) / 2, 56.0, 400.0);
      cells.push_back(fade(witnessLabel(maxWidth)));
      cells.push_back(ui::SizedBox({.width = 5}));
    }
    // A Jumuah row keeps the athan column's place empty: what comes before it (the countdown)
    // never stands under ATHAN, where it would read as a time.
    cells.push_back(timeCell(r.athan, r.jumuah));
    cells.push_back(ui::SizedBox({.width = 5}));
    cells.push_back(timeCell(r.iqamah, r.noIqamah));
    // The current row's 3-point border takes the place of padding: 13 + 3 = 16 and 11 + 3 = 14.
    // Its text therefore lines up with the plain rows; change the border and these numbers
    // together.
    double pad = r.current ? 13 : 16;
    ui::WidgetPtr box = ui::Container(
        {.padding = ui::EdgeInsets::fromLTRB(pad, r.current ? 11 : 14, pad, r.current ? 11 : 14),
         .decoration = r.current ? std::optional(ui::BoxDecoration{.border = ui::Border::all(a_.ink, 3),
                                                                   .borderRadius = ui::BorderRadius::circular(10)})
                                 : std::nullopt,
         .child = ui::Row({.children = std::move(cells)})});
    // The row's own texts are excluded from semantics below, so whatever it shows must be repeated
    // in this label, including the countdown, the mark and the witness question.
    std::vector<std::string> parts = {semanticsLabel(r)};
    if (r.countdownMinutes) parts.push_back(r.countdownLabel);
    if (r.mark)
      parts.push_back(*r.mark == ReportStance::confirm ? l10n_.masjidReportMarkConfirmed() : l10n_.masjidReportMarkReported());
    if (r.witness) parts.push_back(l10n_.masjidReportWitness());
    std::string label;
    for (const auto& p : parts) label += (label.empty() ? "" : ", ") + p;
    std::function<void()> tap;
    if (r.target && a_.onRowTap) {
      // Copied because the closure is kept by the widget, while the RowSpec and the Builder are
      // gone once build() returns.
      auto target = *r.target;
      auto onTap = a_.onRowTap;
      tap = [onTap, target] { runtime::unawaited(onTap(target), "mosque row report"); };
    }
    ui::WidgetPtr node = ui::Semantics({.label = label,
                                        .hint = tap ? std::optional(l10n_.masjidReportRowHint()) : std::nullopt,
                                        .button = tap ? std::optional(true) : std::nullopt,
                                        .onTap = tap,
                                        .container = true,
                                        .excludeSemantics = true,
                                        .child = box});
    // A row without an action gets no gesture detector, and the null hint and button above keep it
    // from being announced as something to press.
    if (!tap) return node;
    return ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = node,
                                .key = ui::Key("masjid_row_" + r.name)});
  }

  // Picks the sentence by which times can be read, and a time that does not parse counts as
  // missing. Sunrise, and Dhuhr on a day with sessions, carry no iqamah and so get the athan
  // sentence.
  std::string semanticsLabel(const RowSpec& r) const {
    // The "not available" wording is reached only from a Jumuah row, since the other sentences are
    // chosen after checking that their times exist.
    auto spoken = [&](const std::optional<std::string>& t) {
      return masjidTimeMinutes(t) ? MasjidTimetableList::display(t, a_.militaryTime) : l10n_.notAvailable();
    };
    if (r.jumuah) return l10n_.masjidPrayerIqamaSemantics(r.name, spoken(r.iqamah));
    bool athan = masjidTimeMinutes(r.athan).has_value(), iqamah = masjidTimeMinutes(r.iqamah).has_value();
    if (!athan && !iqamah) return l10n_.masjidPrayerUnavailableSemantics(r.name);
    if (!iqamah) return l10n_.masjidPrayerAthanSemantics(r.name, spoken(r.athan));
    if (!athan) return l10n_.masjidPrayerIqamaSemantics(r.name, spoken(r.iqamah));
    return l10n_.masjidPrayerAthanIqamaSemantics(r.name, spoken(r.athan), spoken(r.iqamah));
  }

  // The dot is peach by day and by night, while the text turns navy by day. The row takes only the
  // width it needs, up to maxWidth, and the text may use two lines.
  ui::WidgetPtr witnessLabel(double maxWidth) const {
    ui::Color c = a_.isNight ? ZandrelColor::peach : ZandrelColor::navy;
    return ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints(0, maxWidth, 0, ui::kInfinity),
         .child = ui::Row({.children = {ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                                                                       .shape = ui::BoxShape::circle}, .width = 6,
                                                       .height = 6}),
                                        ui::SizedBox({.width = 5}),
                                        ui::Flexible({.child = ui::Text(
                                                          l10n_.masjidReportWitness(),
                                                          {.style = ui::TextStyle{.color = c,
                                                                                  .fontSize = a_.isLargeScreen ? 13.0 : 11.0,
                                                                                  .fontWeight = ui::FontWeight::w600,
                                                                                  .height = 1.15,
                                                                                  .fontFamily = "Poppins"},
                                                           .maxLines = 2})})},
                           .mainAxisSize = ui::MainAxisSize::min})});
  }

  ui::WidgetPtr chip(const std::string& text, ui::Color background) const {
    // Dark text on a light chip and white on a dark one, because the background comes from the ink
    // colour, which the caller chooses.
    ui::Color fg = background.computeLuminance() > 0.5 ? kNavy : ui::Color(0xFFFFFFFF);
    return ui::Container(
        {.padding = ui::EdgeInsets::symmetric(7, 1.5),
         .decoration = ui::BoxDecoration{.color = background, .borderRadius = ui::BorderRadius::circular(20)},
         .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                 .child = ui::Text(text, {.style = ui::TextStyle{.color = fg,
                                                                                 .fontSize = a_.isLargeScreen ? 10.0 : 9.0,
                                                                                 .fontWeight = ui::FontWeight::w700,
                                                                                 .letterSpacing = 1.1,
                                                                                 .fontFamily = "Poppins"},
                                                          .maxLines = 1})})});
  }

  // Repeats the end of a prayer row, two cells of w_ with a gap of 5, so each heading stands over
  // its column. A change to the cells in row() has to be made here too.
  ui::WidgetPtr chipRow(ui::Color background) const {
    return ui::Row({.children = {ui::Spacer(),
                                 ui::SizedBox({.width = w_, .child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(),
                                                                                .child = chip(l10n_.masjidAthanHeading(), background)})}),
                                 ui::SizedBox({.width = 5}),
                                 ui::SizedBox({.width = w_, .child = ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(),
                                                                                .child = chip(l10n_.masjidIqamaHeading(), background)})})}});
  }

  // Draws the headings above the first row, or only reserves space for them when Fajr is current
  // and carries them itself. Either way they are hidden from screen readers, as each row's label
  // already says which time is which.
  ui::WidgetPtr headers(bool hidden) const {
    ui::WidgetPtr chips = ui::Padding({.padding = ui::EdgeInsets::fromLTRB(16, 10, 16, 0), .child = chipRow(quiet_)});
    if (hidden) {
      // Half the row's height, invisible and silent: the chips ride on Fajr's border instead.
      return ui::ExcludeSemantics({.child = ui::Opacity({.opacity = 0, .child = ui::Align({.heightFactor = 0.5, .child = chips})})});
    }
    // The chip row alone sizes the stack. The line is listed first, so it is painted beneath the
    // chips along their bottom edge.
    return ui::ExcludeSemantics({.child = ui::Padding(
        {.padding = ui::EdgeInsets::fromLTRB(0, 0, 0, 2.5),
         .child = ui::Stack({.children = {ui::Positioned({.left = 0, .right = 0, .bottom = 0, .child = ui::Align(
                                                              {.alignment = ui::Alignment::bottomCenter(),
                                                               .child = ui::Container({.color = kSeparator, .height = 1})})}),
                                          chips},
                             .clipBehavior = ui::Clip::none})}),
        .key = ui::Key("masjid_column_headers")});
  }

  // Places the headings across the top border of Fajr's box. The 1.5 is the middle of the 3-point
  // border, and the chips start 9 above it, at -7.5. That lies outside the stack, so clipping must
  // stay off. The side insets of 16 match the row's content.
  ui::WidgetPtr chipsOnBorder(ui::WidgetPtr fajr) const {
    return ui::Stack({.children = {fajr, ui::Positioned({.left = 16, .top = 1.5 - 9, .right = 16,
                                                         .child = ui::ExcludeSemantics({.child = chipRow(a_.ink)})})},
                      .clipBehavior = ui::Clip::none});
  }

  ui::WidgetPtr outdatedWarning() const {
    ui::Color fg = a_.ink.withOpacity(0.8);
    std::string text = l10n_.masjidTimesLookIncorrect();
    return ui::Semantics(
        {.label = text,
         .container = true,
         .excludeSemantics = true,
         .child = ui::Container(
             {.padding = ui::EdgeInsets::symmetric(10, 6),
              .decoration = ui::BoxDecoration{.color = a_.ink.withOpacity(0.10), .borderRadius = ui::BorderRadius::circular(8)},
              .margin = ui::EdgeInsets::fromLTRB(16, 0, 16, 8),
              .child = ui::Row({.children = {ui::Text("\u24D8", {.style = ui::TextStyle{.color = fg, .fontSize = 14}}),
                                             ui::SizedBox({.width = 6}),
                                             ui::Expanded({.child = ui::Text(text, {.style = ui::TextStyle{
                                                                                        .color = fg,
                                                                                        .fontSize = a_.isLargeScreen ? 13.0 : 11.0,
                                                                                        .fontWeight = ui::FontWeight::w500,
                                                                                        .fontFamily = "Poppins"}})})},
                                .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
         .key = ui::Key("masjid-times-incorrect-warning")});
  }

  double rowWidth_ = 360;

 private:
  const MasjidTimetableList::Args& a_;
  const AppLocalizations& l10n_;
  double w_ = 86;
  ui::Color quiet_;
};

}  // namespace

double MasjidTimetableList::columnWidth(bool militaryTime) { return Dimensions::dynamicSizeOf(militaryTime ? 64 : 86); }

// Gives a dash for a time that cannot be read. The date is only a carrier for the clock time: 815
// minutes becomes 13:35 on it.
std::string MasjidTimetableList::display(const std::optional<std::string>& time, bool militaryTime) {
  auto minutes = masjidTimeMinutes(time);
  if (!minutes) return "\u2014";
  return formatPrayerTimeForDisplay(militaryTime, core::DateTime::utc(2000, 1, 1, *minutes / 60, *minutes % 60));
}

// Finds the last row whose athan has come, or -1 on another day or before the first one. Sunrise
// counts as a row, so it can be the current one.
int MasjidTimetableList::currentIndex(const MasjidDay& day, bool isToday, const core::DateTime& now) {
  if (!isToday) return -1;
  int minute = now.hour() * 60 + now.minute(), current = -1;
  // Runs through all six rows rather than stopping early, so a missing time is passed over. With
  // athans at 300, none and 780, minute 800 gives row 2 and minute 400 gives row 0.
  for (int i = 0; i < 6; ++i) {
    auto m = masjidTimeMinutes(day.athan[i]);
    if (m && *m <= minute) current = i;
  }
  return current;
}

ui::WidgetPtr MasjidTimetableList::build(ui::BuildContext& context) const {
  const auto& a = args;
  const auto& l10n = *AppLocalizations::of(context);
  auto* manager = ui::maybeWatch<MasjidManager>(context);
  std::optional<MasjidDay> day = a.day;
  // A day passed in by the caller wins; the manager is asked only when there is none and an access
  // epoch is known.
  if (!day && a.accessEpoch && manager) day = manager->dayFor(a.masjid.id, a.date, *a.accessEpoch);
  if (!day) {
    if (a.accessEpoch && manager && manager->hasFailedFetch(a.masjid.id, a.date, *a.accessEpoch)) {
      // The button can be pressed after this widget has been replaced, so its callback takes
      // copies instead of reading args.
      auto epoch = *a.accessEpoch;
      auto id = a.masjid.id;
      auto date = a.date;
      return ui::Center({.child = ui::Column(
                             {.children = {ui::Text(l10n.masjidTimesLoadError(a.masjid.displayName()),
                                                    {.style = ui::TextStyle{.color = a.ink.withOpacity(0.8), .fontSize = 14},
                                                     .textAlign = ui::TextAlign::center}),
                                           ui::TextButton({.onPressed = [manager, id, date, epoch] { manager->retry(id, date, epoch); },
                                                           .child = ui::Text(l10n.retry(), {.style = ui::TextStyle{
                                                                                                .color = a.ink,
                                                                                                .fontWeight = ui::FontWeight::w600}}),
                                                           .key = ui::Key("masjid_times_retry")})},
                              .mainAxisSize = ui::MainAxisSize::min}),
                         .key = ui::Key("masjid_times_error")});
    }
    // Also shown when there is no manager or no access epoch, as neither case can report a failed
    // fetch.
    return ui::Center({.child = ui::Semantics({.label = l10n.masjidTimesLoading(), .liveRegion = true,
                                               .child = ui::CircularProgressIndicator({.color = ZandrelColor::coral})}),
                       .key = ui::Key("masjid_times_loading")});
  }

  int current = currentIndex(*day, a.isToday, a.now);
  int minuteNow = a.now.hour() * 60 + a.now.minute();
  bool pastDay = !a.isToday && MasjidLocalClock::calendarDayOffset(a.date, a.now) > 0;
  Builder b(a, l10n);

  ui::WidgetList items;
  // The caller's verdict comes first, then the manager's; with neither, the times count as
  // reliable.
  bool reliable = a.timesReliable ? *a.timesReliable : (!manager || manager->timesReliableFor(a.masjid.id));
  if (!reliable) items.push_back(b.outdatedWarning());
  // Uses the same test as the first row below: the headings are hidden here exactly when
  // chipsOnBorder() draws them on Fajr.
  items.push_back(b.headers(current == 0));

  // Stays empty except on a Friday, even if the day lists sessions. An empty list also keeps
  // Dhuhr's own iqamah in place.
  std::vector<std::string> sessions;
  if (a.date.weekday() == 5) sessions = day->jummah;  // Friday
  int offset = MasjidLocalClock::calendarDayOffset(a.date, a.now);
  // Rows can be reported for the day of `now` and for offsets up to 6, counted in the direction
  // that pastDay treats as past.
  bool links = a.onRowTap && offset >= 0 && offset <= 6;
  std::map<std::string, ReportStance> receipts;
  std::optional<MasjidReportDay> reportDay;
  std::optional<MasjidReportTarget> witness;
  if (links) {
    if (auto* outbox = ui::maybeWatch<MasjidReportOutbox>(context)) receipts = outbox->receiptsFor(a.masjid.id, isoDay(a.date));
    // The localized name takes the number of sessions first and the session's own number second,
    // so the lambda swaps its arguments. The session rows below build their names in the same way.
    reportDay = MasjidReportDay::of(
        a.date, *day, [&l10n](int i, int n) { return l10n.masjidJumuahName(n, i); }, a.prayerNames);
    if (a.isToday) {
      witness = reportDay->witness(minuteNow);
      // A receipt for the same fact means the user has already answered, so the question is
      // dropped.
      if (witness && receipts.count(witness->fact())) witness.reset();
    }
  }

  bool countdownGiven = false;
  // Gives the countdown to the first row whose iqamah is still ahead, so it must be called in
  // display order. At the iqamah's own minute the row no longer qualifies: with iqamahs at 330 and
  // 795, minute 329 picks the first and minute 330 the second.
  auto countdownFor = [&](RowSpec& r, const std::optional<std::string>& time) {
    auto m = masjidTimeMinutes(time);
    if (!a.showCountdown || !a.isToday || countdownGiven || !m || minuteNow >= *m) return;
    countdownGiven = true;
    r.countdownMinutes = *m;
    r.countdownLabel = l10n.masjidIqamaCountdown(IqamaCountdown::durationText(l10n, IqamaCountdown::secondsLeft(*m, a.now)));
  };
  // Matches receipts and the witness question to the row by the target's fact, so r.target must be
  // set before this call.
  auto marked = [&](RowSpec& r) {
    if (!r.target) return;
    if (auto it = receipts.find(r.target->fact()); it != receipts.end()) r.mark = it->second;
    r.witness = witness && witness->fact() == r.target->fact();
  };

  for (int i = 0; i < 6; ++i) {
    RowSpec r;
    r.name = a.prayerNames[i];
    r.athan = day->athan[i];
    // Turns a row index into a prayer index by searching kPrayerRow: row 3 gives 2. Sunrise, row
    // 1, is not in the table and gives 5, one past the end, so each use below must first rule that
    // row out.
    int prayer = static_cast<int>(std::find(kPrayerRow.begin(), kPrayerRow.end(), i) - kPrayerRow.begin());
    // On a day with sessions, Dhuhr shows only its athan; the iqamahs are on the session rows that
    // follow it.
    r.noIqamah = i == 1 || (i == 2 && !sessions.empty());
    if (!r.noIqamah) r.iqamah = day->iqamah[prayer];
    countdownFor(r, r.iqamah);
    // Today only the rows before the current one fade. When current is -1, none do.
    r.faded = pastDay || (a.isToday && i < current);
    if (reportDay && i != 1) r.target = reportDay->prayers[prayer];
    marked(r);
    r.current = i == current;
    ui::WidgetPtr w = b.row(r);
    items.push_back(i == 0 && r.current ? b.chipsOnBorder(w) : w);
    // The current row's border replaces the lines on both sides of it. With sessions, the row
    // after Dhuhr is a session and not Asr, so Dhuhr keeps its line even when Asr is current.
    bool nextCurrent = i + 1 == current && !(i == 2 && !sessions.empty());
    if (!(r.current || nextCurrent || (i == 5 && !a.separatorAfterLast))) items.push_back(separator());
    if (i == 2) {
      int n = static_cast<int>(sessions.size());
      for (int j = 0; j < n; ++j) {
        RowSpec s;
        s.jumuah = true;
        s.name = l10n.masjidJumuahName(n, j + 1);
        s.iqamah = sessions[j];
        countdownFor(s, s.iqamah);
        auto m = masjidTimeMinutes(s.iqamah);
        // A session fades by its own time, not by the current row. In the minute it starts it is
        // not yet faded, though its countdown has already ended.
        s.faded = pastDay || (a.isToday && m && *m < minuteNow);
        // The report day may hold fewer sessions than the timetable; a row beyond its end gets no
        // target and cannot be tapped.
        if (reportDay && j < static_cast<int>(reportDay->sessions.size())) s.target = reportDay->sessions[j];
        marked(s);
        items.push_back(b.row(s));
        // Only the last session touches Asr, so only it drops its line when Asr is current. With
        // two sessions, the first keeps its line.
        if (!(j == n - 1 && current == 3)) items.push_back(separator());
      }
    }
  }

  // Hands the wrapper whole groups, each an item with the separator that follows it, so a line
  // stays with its row. Headings, Fajr, line, sunrise, line makes three groups. The warning and
  // the headings count too, so the index passed on is not a prayer's row number.
  if (a.rowWrapper) {
    std::vector<ui::WidgetList> groups;
    for (auto& w : items) {
      if (isSeparator(w) && !groups.empty()) {
        groups.back().push_back(w);
      } else {
        groups.push_back({w});
      }
    }
    items.clear();
    int m = static_cast<int>(groups.size());
    for (int k = 0; k < m; ++k) {
      ui::WidgetPtr g = groups[k].size() == 1 ? groups[k][0]
                                              : ui::Column({.children = groups[k], .mainAxisSize = ui::MainAxisSize::min});
      items.push_back(a.rowWrapper(k, m, g));
    }
  }
  return ui::Column({.children = std::move(items), .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

}  // namespace tessarin
