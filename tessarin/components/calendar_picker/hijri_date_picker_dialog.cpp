/*
 * Shows a calendar dialog that returns one chosen day, with that day's Hijri dates written above
 * it. The dialog's state holds a single selected day; the Hijri line, the day line and the
 * calendar are all rebuilt from it. HijriDayPair works out the two Hijri dates, hijriDateSpanTexts
 * turns them into pieces of text, and buildHijriDateSpans styles those. Every way out of the state
 * goes through close, whose popped value showCalendarDateDialog turns into an optional day, empty
 * when nothing was chosen.
 */
#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "mirvex/src/prayer_times.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/calendar_picker/manual_date_input_dialog.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/calendar_date_picker.h"
#include "ui/controls/controls.h"
#include "ui/controls/theme.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kDialogBackground = ZandrelColor::navy;

double rp(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

// A Gregorian day touches two Hijri days, because the Hijri day begins at sunset; hijri is the one
// that holds until then and next the one that follows.
HijriDayPair HijriDayPair::of(const core::DateTime& selected, const core::DateTime& now, int64_t offset,
                              bool afterMaghrib) {
  const core::DateTime today = localMidnightOf(now.toLocal());
  // The distance is counted in calendar days from today's midnight, so the time of day in selected
  // plays no part. It is then added to the user's offset: for a day 3 ahead and an offset of -1,
  // hijri is taken 2 days from today and next 3 days from today.
  const int64_t d = calendarDaysUntil(today, selected.toLocal());
  HijriDayPair p;
  p.hijri = hijriFor(today, d + offset);
  p.next = hijriFor(today, d + offset + 1);
  p.isToday = d == 0;
  // Sunset matters only for today; on other days the flag stays false whatever the hour.
  p.showMaghribOffset = p.isToday && afterMaghrib;
  p.monthsDiffer = p.hijri.month != p.next.month;
  p.yearsDiffer = p.hijri.year != p.next.year;
  return p;
}

std::vector<HijriDateSpanText> hijriDateSpanTexts(const AppLocalizations& l, bool monthsDiffer, bool yearsDiffer,
                                                  const platform::HijriDate& hijri, const platform::HijriDate& next,
                                                  bool isToday, bool showMaghribOffset) {
  // At most one of the two dates is underlined, the one running now: the first before Maghrib, the
  // second after it. On a day other than today both flags are false.
  const bool firstUnderlined = isToday && !showMaghribOffset, nextUnderlined = isToday && showMaghribOffset;
  // Across a month's end the two dates cannot share one month name, so each is written out, as in
  // 29 Ramadan / 1 Shawwal 1447.
  if (monthsDiffer || yearsDiffer) {
    return {{hijriCalendarDateText(l, hijri, yearsDiffer), firstUnderlined},
            {" / ", false},
            {hijriCalendarDateText(l, next, true), nextUnderlined}};
  }
  // Within one month the day numbers share the month and year, as in 14/15 Ramadan 1447. These are
  // taken from next, which here has the same month and year as hijri. The pieces stay separate so
  // that a single day number can carry the underline.
  return {{localizedCalendarDecimal(l, hijri.day), firstUnderlined},
          {"/", false},
          {localizedCalendarDecimal(l, next.day), nextUnderlined},
          {" " + hijriMonthName(l, next.month), false},
          {" " + localizedCalendarYear(l, next.year), false}};
}

std::vector<ui::InlineSpanPtr> buildHijriDateSpans(ui::BuildContext& context, bool monthsDiffer, bool yearsDiffer,
                                                   const platform::HijriDate& hijri, const platform::HijriDate& next,
                                                   bool isToday, bool showMaghribOffset, const ui::TextStyle& style) {
  ui::TextStyle base = style;
  // The size replaces whatever the caller's style had, while the font family is only filled in
  // when the style has none.
  base.fontSize = rp(16);
  if (!base.fontFamily) base.fontFamily = "Poppins";
  std::vector<ui::InlineSpanPtr> spans;
  for (const auto& piece : hijriDateSpanTexts(calendarTexts(context), monthsDiffer, yearsDiffer, hijri, next, isToday,
                                              showMaghribOffset)) {
    ui::TextStyle s = base;
    if (piece.underlined) {
      s.decoration = ui::TextDecoration::underline;
      s.decorationColor = base.color;
    }
    spans.push_back(ui::textSpan(piece.text, s));
  }
  return spans;
}

std::string hijriPickerDayText(const core::DateTime& day, const std::string& locale) {
  // Cuts the locale down to its language, so en_GB and en-GB both give en. Without a separator the
  // search returns npos and substr keeps the whole string.
  const std::string language = locale.substr(0, locale.find_first_of("_-"));
  const platform::Digits digits = FormattingLocale::digitsFor(locale);
  // English gets a fixed order with the full weekday, such as Tuesday, 10 Mar; other languages
  // leave order and punctuation to the locale's own skeleton.
  if (language == "en") return platform::DateFormat::pattern("EEEE, d MMM", locale, digits).format(day);
  return platform::DateFormat::skeleton("MMMEd", locale, digits).format(day);
}

ui::WidgetPtr calendarDialogFrame(ui::BuildContext&, ui::WidgetPtr child) {
  ui::WidgetPtr content = std::move(child);
  // The width limits apply only in fixed reference mode; otherwise the content goes into the
  // dialog without them.
  if (Dimensions::fixedReferenceMode()) {
    content = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minWidth = 280, .maxWidth = 426}, .child = content});
  }
  return ui::Dialog({.child = content,
                     .backgroundColor = kDialogBackground,
                     .insetPadding = ui::EdgeInsets::all(rp(20)),
                     .borderRadius = ui::BorderRadius::circular(rp(28))});
}

ui::WidgetPtr calendarDialogDateView(ui::BuildContext& context, const core::DateTime& selected,
                                     const core::DateTime& first, const core::DateTime& last,
                                     std::function<void(core::DateTime)> onPicked, ui::Key key) {
  // The digits come from the same locale name the dialog uses for its day line, so the grid and
  // the header write numbers alike.
  return ui::CalendarDatePicker({.initialDate = selected,
                                 .firstDate = first,
                                 .lastDate = last,
                                 .onDateChanged = std::move(onPicked),
                                 .digits = FormattingLocale::digitsFor(calendarTexts(context).localeName),
                                 .style = {.foreground = kWhite,
                                           .weekdayForeground = kWhite.withOpacity(0.6),
                                           .selectedBackground = kWhite,
                                           .selectedForeground = ui::Color(0xFF000000),
                                           .todayForeground = ZandrelColor::peach,
                                           .disabledOpacity = 0.38,
                                           .fontFamily = "Poppins"},
                                 .key = std::move(key)});
}

ui::WidgetPtr selectedDayHijriLine(ui::BuildContext& context, const core::DateTime& selected) {
  // Watching makes the line rebuild when the manager reports a change, such as a new offset. The
  // prayer manager below is only read, so a change there does not redraw the line by itself.
  // Either may be absent: the offset is then 0, and the evening is judged without prayer times.
  auto* dates = ui::maybeWatch<DateTimeManager>(context);
  const int64_t offset = dates ? dates->hijriOffset() : 0;
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
  // One reading of the clock serves both the evening test and the day pair. Two readings on either
  // side of midnight could disagree about which day is today.
  const core::DateTime now = core::DateTime::now();
  const bool afterMaghrib = (prayers ? prayers->hijriDayAt() : HijriDayAt::withoutTimes(now)).isEveningOf(now);
  const HijriDayPair pair = HijriDayPair::of(selected, now, offset, afterMaghrib);
  ui::TextStyle lineStyle{.color = kWhite};
  // The root span is empty and only carries the children, which bring their own styles.
  return ui::Text::rich(ui::textSpan("", lineStyle,
                                     buildHijriDateSpans(context, pair.monthsDiffer, pair.yearsDiffer, pair.hijri,
                                                         pair.next, pair.isToday, pair.showMaghribOffset, lineStyle)));
}

namespace {

ui::TextStyle actionStyle() {
  return ui::TextStyle{.color = ZandrelColor::peach, .fontSize = rp(14), .fontWeight = ui::FontWeight::w600, .fontFamily = "Poppins"};
}

ui::WidgetPtr actionButton(const std::string& label, std::function<void()> onPressed) {
  return ui::TextButton({.onPressed = std::move(onPressed),
                         .style = ui::ButtonStyle{.foregroundColor = ZandrelColor::peach},
                         .child = ui::Text(label, {.style = actionStyle()})});
}

// The action row, its two groups pushed to the two ends; where the labels of a language do not
// fit on one line, the start group stands on a line of its own above the end group, which keeps
// to the end.
ui::WidgetPtr actionRow(std::vector<std::pair<std::string, std::function<void()>>> start,
                        std::vector<std::pair<std::string, std::function<void()>>> end) {
  // The available width is known only during layout, hence the builder. It runs after actionRow
  // has returned, so both groups are captured by copy.
  return ui::LayoutBuilder([start, end](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    const auto direction = ui::Directionality::of(c);
    const auto scaler = ui::MediaQuery::textScalerOf(c);
    double needed = 0;
    // A text button: its label in the theme's button style and 8 on each side, at least 64 wide.
    const ui::TextStyle drawn = ui::Theme::of(c).textTheme.labelLarge.merge(actionStyle());
    // Adds up what all the buttons need side by side. A label 150.3 wide counts as 151 + 16 = 167,
    // and one 30 wide counts as the minimum 64 because 46 is less. The label is measured in the
    // merged style and with the user's text scale, since a bare style could give a different width
    // and choose the wrong layout.
    for (const auto* group : {&start, &end})
      for (const auto& [label, tap] : *group)
        needed += std::max(64.0, std::ceil(ui::singleLineTextWidth(label, drawn, direction, scaler)) + 16);
    auto buttons = [](const std::vector<std::pair<std::string, std::function<void()>>>& group) {
      ui::WidgetList out;
      for (const auto& [label, tap] : group) out.push_back(actionButton(label, tap));
      return ui::Row({.children = std::move(out), .mainAxisSize = ui::MainAxisSize::min});
    };
    // An exact fit still counts as one line. The spacer takes the remaining width and so pushes
    // the groups apart.
    if (needed <= box.maxWidth) return ui::Row({.children = {buttons(start), ui::Spacer(), buttons(end)}});
    return ui::Column({.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerStart(), .child = buttons(start)}),
                                    ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(), .child = buttons(end)})},
                       .mainAxisSize = ui::MainAxisSize::min});
  });
}

// Keeps the chosen day while the dialog is open. Picking in the calendar only changes selected_;
// the caller learns of it when OK is pressed.
class HijriDatePickerDialogState final : public ui::State<HijriDatePickerDialog> {
 public:
  // The time is dropped at once, so OK without any picking returns local midnight of the initial
  // day. This happens once, when the state is created; later rebuilds keep the user's choice.
  void initState() override { selected_ = localMidnightOf(widget().args.initialDate.toLocal()); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const AppLocalizations& l10n = calendarTexts(context);
    ui::WidgetPtr hijriLine = selectedDayHijriLine(context, selected_);
    ui::WidgetPtr dayLine = ui::Text(hijriPickerDayText(selected_, l10n.localeName),
                                     {.style = ui::TextStyle{.color = kWhite,
                                                             .fontSize = rp(30),
                                                             .fontWeight = ui::FontWeight::w500,
                                                             .fontFamily = "Poppins"},
                                      .maxLines = 1});
    // Excluding the child's semantics also hides its tap action, so the action is given again on
    // this node; without it a screen reader would find a button that does nothing. The opaque hit
    // test makes the whole 48 square respond, not just the 24 icon in its middle.
    ui::WidgetPtr edit = ui::Semantics(
        {.label = l10n.calendarPickerManualInput(),
         .button = true,
         .onTap = [this] { runtime::unawaited(openTypedEntry()); },
         .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = [this] { runtime::unawaited(openTypedEntry()); },
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::SizedBox({.width = 48,
                                                              .height = 48,
                                                              .child = ui::Center({.child = ui::Image(
                                                                                       "assets/edit_pencil.svg",
                                                                                       {.width = 24, .height = 24, .color = kWhite})})})})});
    // The day line is a single line at a large size, so a long date is scaled down to the width
    // left beside the pencil instead of being cut off. A short one keeps its size.
    ui::WidgetPtr header = ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(rp(24), rp(20), rp(12), rp(12)),
         .child = ui::Column({.children = {hijriLine, ui::SizedBox({.height = rp(8)}),
                                           ui::Row({.children = {ui::Expanded({.child = ui::FittedBox(
                                                                                   {.fit = ui::BoxFit::scaleDown,
                                                                                    .alignment = ui::AlignmentDirectional::centerStart(),
                                                                                    .child = dayLine})}),
                                                                 edit}})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // The new day is set inside setState so that the Hijri line and day line above the grid are
    // rebuilt with it.
    ui::WidgetPtr calendar = calendarDialogDateView(
        context, selected_, widget().args.firstDate, widget().args.lastDate, [this](core::DateTime day) {
          setState([&] { selected_ = day; });
        });
    // The adjust button forms the start group; cancel and OK form the end group. Cancel closes
    // with no value and OK with the selected day.
    ui::WidgetPtr actions = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(rp(8), rp(8)),
         .child = actionRow({{l10n.calendarPickerAdjustHijriDate(), [this] { adjust(); }}},
                            {{l10n.masjidPreviewCancel(), [this] { close({}); }},
                             {l10n.smartAlarmOk(), [this] { close(selected_); }}})});
    // The content scrolls, so the actions can still be reached where the screen is too short for
    // the header and the grid.
    return ScreenshotScope(
        {.labels = {{"view", "date_picker_calendar"}},
         .child = calendarDialogFrame(
             context, ui::SingleChildScrollView(
                          {.child = ui::Column({.children = {header,
                                                             ui::Container({.color = ZandrelColor::deepNavy, .height = 1}),
                                                             calendar, actions},
                                                .mainAxisSize = ui::MainAxisSize::min,
                                                .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}))});
  }

 private:
  // The value must be wrapped as exactly core::DateTime, because showCalendarDateDialog casts to
  // that type and takes anything else, including the empty result of a plain pop, as no choice.
  void close(std::optional<core::DateTime> result) {
    if (result) {
      ui::Navigator::of(context(), true).pop(std::any(*result));
    } else {
      ui::Navigator::of(context(), true).pop();
    }
  }

  void adjust() {
    // The navigation state is looked up before the dialog closes, while this context is still in
    // the tree. The caller gets no day in this case, and the adjustment opens only after the pop.
    NavigationState& navigation = NavigationState::of(context());
    close({});
    navigation.openHijriDateAdjustment();
  }

  runtime::Future<void> openTypedEntry() {
    // The picker can be disposed of while the typed entry is open. The token is a local of the
    // coroutine and so outlives this object. It must be tested first: mounted() and close() both
    // touch the object, which may be gone by then. An empty typed result leaves the picker open
    // with its selection unchanged.
    auto alive = lifetime();
    std::optional<core::DateTime> typed = co_await showManualDateInputDialog(
        context(), {.initialDate = selected_, .firstDate = widget().args.firstDate, .lastDate = widget().args.lastDate});
    if (alive.expired() || !mounted() || !typed) co_return;
    // A typed day goes straight back to whoever opened the picker.
    close(*typed);
  }

  // Local midnight of the initial day at first, then whatever day the calendar reports.
  core::DateTime selected_;
};

}  // namespace

std::unique_ptr<ui::StateBase> HijriDatePickerDialog::createState() const {
  return std::make_unique<HijriDatePickerDialogState>();
}

// Shared by dialogs that pop a day. The dialog widget is captured by copy, since the builder may
// run again while the dialog is open.
runtime::Future<std::optional<core::DateTime>> showCalendarDateDialog(ui::BuildContext& context, ui::WidgetPtr dialog) {
  std::any result =
      co_await ui::showDialog(context, {.builder = [dialog](ui::BuildContext&) -> ui::WidgetPtr { return dialog; }});
  // The pointer form of any_cast gives null for an empty or differently typed value, where the
  // value form would throw. Dismissing the dialog therefore ends as nullopt.
  if (auto* day = std::any_cast<core::DateTime>(&result)) co_return *day;
  co_return std::nullopt;
}

runtime::Future<std::optional<core::DateTime>> showHijriDatePickerDialog(ui::BuildContext& context,
                                                                         HijriDatePickerDialog::Args args) {
  return showCalendarDateDialog(context, HijriDatePickerDialog(std::move(args)));
}

}  // namespace tessarin
