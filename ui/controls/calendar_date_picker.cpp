/*
 * Shows a calendar that switches between a pager of month grids and a scrolling list of years. The
 * state keeps three things apart: the allowed day range, the selected day and the displayed month;
 * paging or choosing a year moves only the displayed month, while tapping a day changes the
 * selection. Page numbers are month distances from the first allowed month, so page and month
 * convert both ways. A mode switch makes a new scroll controller and raises a generation number
 * used as the view's key, so the new view opens at the displayed month or year. Day, year and
 * arrow cells share one button widget that handles taps, semantics and dimming.
 */
#include "ui/controls/calendar_date_picker.h"

#include <algorithm>
#include <map>

#include "core/civil.h"
#include "runtime/future_utils.h"
#include "ui/animation/curves.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {

// A calendar month without a day, convertible to a running month count so that distances and steps
// across years are plain arithmetic.
struct Month {
  int64_t year;
  int month;
  // March 2024 gives 2024 * 12 + 3 - 1 = 24290.
  int64_t ordinal() const { return year * 12 + month - 1; }
  // The inverse of ordinal(): 24290 gives year 2024 and remainder 2, hence month 3. Floor division
  // keeps the month in 1 to 12 for negative ordinals too.
  static Month of(int64_t ordinal) { return {core::civil::floorDiv(ordinal, 12), int(core::civil::floorMod(ordinal, 12)) + 1}; }
  static Month of(const core::DateTime& d) { return {d.year(), d.month()}; }
};

// Converts to local time first and then drops the time of day, so that two moments on one local
// day become equal values.
core::DateTime dayOf(const core::DateTime& d) {
  core::DateTime local = d.toLocal();
  return core::DateTime::local(local.year(), local.month(), local.day());
}

// Compares calendar fields as they stand, so both dates must be in the same zone; the callers here
// pass local days.
bool sameDay(const core::DateTime& a, const core::DateTime& b) {
  return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

// Counts whole calendar days, so range checks with it do not depend on the time of day or on clock
// changes.
int64_t dayNumber(const core::DateTime& d) { return core::civil::daysFromCivil(d.year(), d.month(), d.day()); }

std::string digitsOf(int64_t n, platform::Digits digits) {
  std::string latin = std::to_string(n);
  // Any setting other than latin is written in Arabic-Indic digits.
  if (digits == platform::Digits::latin) return latin;
  std::string out;
  for (char c : latin) {
    if (c >= '0' && c <= '9') {
      // These digits take two bytes in UTF-8, 0xD9 and then 0xA0 plus the digit: 7 becomes D9 A7.
      // Other characters, such as a minus sign, pass through.
      out += "\xD9";
      out += char(0xA0 + (c - '0'));  // U+0660 + digit
    } else {
      out += c;
    }
  }
  return out;
}

// A chevron pointing left, right or down, stroked in the colour.
class ChevronPainter final : public CustomPainter {
 public:
  // Directions are as seen on the screen; the caller swaps left and right for right-to-left text.
  enum class Way { left, right, down, up };
  ChevronPainter(Way way, Color color) : way_(way), color_(color) {}
  void paint(Canvas& canvas, Size size) const override {
    // The chevron is 2r deep and 4r across its open side. In a box of 24, r is 4.32, so it takes
    // about 8.6 by 17.3 and leaves a margin for the stroke.
    const double cx = size.width / 2, cy = size.height / 2, r = std::min(size.width, size.height) * 0.18;
    Path p;
    switch (way_) {
      case Way::left:
        p.moveTo(cx + r, cy - 2 * r), p.lineTo(cx - r, cy), p.lineTo(cx + r, cy + 2 * r);
        break;
      case Way::right:
        p.moveTo(cx - r, cy - 2 * r), p.lineTo(cx + r, cy), p.lineTo(cx - r, cy + 2 * r);
        break;
      case Way::down:
        p.moveTo(cx - 2 * r, cy - r), p.lineTo(cx, cy + r), p.lineTo(cx + 2 * r, cy - r);
        break;
      case Way::up:
        p.moveTo(cx - 2 * r, cy + r), p.lineTo(cx, cy - r), p.lineTo(cx + 2 * r, cy + r);
        break;
    }
    Paint paint = Paint::stroke(color_, 2);
    paint.strokeCap = StrokeCap::round;
    paint.strokeJoin = StrokeJoin::round;
    canvas.drawPath(p, paint);
  }
  bool shouldRepaint(const CustomPainter& old) const override {
    auto* o = dynamic_cast<const ChevronPainter*>(&old);
    return !o || o->way_ != way_ || o->color_ != color_;
  }

 private:
  Way way_;
  Color color_;
};

WidgetPtr chevron(ChevronPainter::Way way, Color color, double size) {
  return CustomPaint({.painter = std::make_shared<ChevronPainter>(way, color), .size = Size(size, size)});
}

// Keeps first_ <= selected_ <= last_ as set up in initState, and displayed_ between the months of
// first_ and last_. Changes to displayed_ go through showMonth or pickYear, which also report them
// to the caller.
class CalendarDatePickerState final : public State<CalendarDatePicker> {
 public:
  void initState() override {
    const auto& a = widget().args;
    first_ = dayOf(a.firstDate);
    last_ = dayOf(a.lastDate);
    // A reversed range shrinks to the first day. The clamp below needs this, since std::clamp is
    // undefined when the lower bound exceeds the upper one.
    if (last_ < first_) last_ = first_;
    selected_ = std::clamp(dayOf(a.initialDate), first_, last_);
    displayed_ = Month::of(selected_);
    mode_ = a.initialCalendarMode;
    // Page 0 is the month of first_: with a range from November 2023, February 2024 is page 3.
    pages_ = std::make_unique<PageController>(int(displayed_.ordinal() - firstMonth().ordinal()));
    // The year list's controller is made only when that view is opened, so years_ can be null
    // until then.
    if (mode_ == CalendarDatePickerMode::year) freshYears();
  }

  void dispose() override {
    // Controllers replaced during the state's life were only set aside, so they are released here
    // along with the current ones.
    for (auto& c : retired_) c->dispose();
    pages_->dispose();
    if (years_) years_->dispose();
  }

  WidgetPtr build(BuildContext& context) override {
    // Read again in each build, so a change of locale reaches the titles, the weekday row and the
    // format cache key.
    locale_ = "en";
    if (auto l = Localizations::maybeLocaleOf(context)) locale_ = l->toLanguageTag();
    const auto& style = widget().args.style;
    const bool rtl = Directionality::of(context) == TextDirection::rtl;
    auto* texts = Localizations::of<MaterialLocalizations>(context);
    // Default texts for a tree without material localizations. The pointer may refer to this local
    // object, so it must not be kept beyond the build.
    MaterialLocalizations fallback;
    if (!texts) texts = &fallback;

    TextStyle titleStyle{.color = style.foreground, .fontSize = 14, .fontWeight = FontWeight::w600, .fontFamily = style.fontFamily};
    // The day is only a filler, as the format shows just the month and year.
    std::string title = format("yMMMM").format(core::DateTime::local(displayed_.year, displayed_.month, 1));
    // The child's semantics are excluded, so the node carries its own label and tap action next to
    // the gesture detector's.
    WidgetPtr toggle = Semantics(
        {.label = title,
         .hint = texts->selectYearSemanticsLabel,
         .button = true,
         .onTap = [this] { toggleMode(); },
         .excludeSemantics = true,
         .child = GestureDetector(
             {.onTap = [this] { toggleMode(); },
              .behavior = HitTestBehavior::opaque,
              .child = Padding({.padding = EdgeInsetsDirectional::only(16, 0, 4, 0),
                                .child = Row({.children = {Text(title, {.style = titleStyle, .maxLines = 1}),
                                                           chevron(mode_ == CalendarDatePickerMode::day ? ChevronPainter::Way::down
                                                                                                        : ChevronPainter::Way::up,
                                                                   style.foreground, 20)},
                                              .mainAxisSize = MainAxisSize::min})})})});
    WidgetList header{toggle, Spacer()};
    if (mode_ == CalendarDatePickerMode::day) {
      // Derived from displayed_ rather than read from the pager, which may have no view attached
      // yet.
      const int page = int(displayed_.ordinal() - firstMonth().ordinal());
      const bool canBack = page > 0, canForward = page < monthCount() - 1;
      // In right-to-left text the icons swap, but the first arrow still goes to the earlier month.
      header.push_back(arrow(rtl ? ChevronPainter::Way::right : ChevronPainter::Way::left, texts->previousMonthTooltip,
                             canBack, [this, page] { goTo(page - 1); }));
      header.push_back(arrow(rtl ? ChevronPainter::Way::left : ChevronPainter::Way::right, texts->nextMonthTooltip,
                             canForward, [this, page] { goTo(page + 1); }));
    }
    WidgetPtr body = mode_ == CalendarDatePickerMode::day ? dayView() : yearView();
    return SizedBox({.height = CalendarDatePicker::kHeight,
                     .child = Column({.children = {SizedBox({.height = CalendarDatePicker::kHeaderHeight,
                                                             .child = Row({.children = header})}),
                                                   Expanded({.child = body})},
                                      .mainAxisSize = MainAxisSize::min})});
  }

 private:
  Month firstMonth() const { return Month::of(first_); }
  // Both ends count: November 2023 to February 2024 is a distance of 3, so 4 pages.
  int monthCount() const { return int(Month::of(last_).ordinal() - firstMonth().ordinal() + 1); }
  core::DateTime today() const {
    // A date given by the caller replaces the clock, which fixes what is marked as today.
    return dayOf(widget().args.currentDate.value_or(core::DateTime::now()));
  }

  // Builds a format once for a combination of skeleton, locale and digits. The returned reference
  // stays valid as more are added, because a std::map does not move its elements; monthGrid relies
  // on this while it builds cells.
  const platform::DateFormat& format(const std::string& skeleton) {
    // For example "yMMMM|en|l" for Latin digits.
    std::string key = skeleton + "|" + locale_ + "|" + (widget().args.digits == platform::Digits::latin ? "l" : "a");
    auto it = formats_.find(key);
    if (it == formats_.end()) {
      it = formats_.emplace(key, platform::DateFormat::skeleton(skeleton, locale_, widget().args.digits)).first;
    }
    return it->second;
  }

  WidgetPtr arrow(ChevronPainter::Way way, const std::string& tooltip, bool enabled, std::function<void()> onTap) {
    const auto& style = widget().args.style;
    return CalendarCellButton({.label = tooltip,
                               .enabled = enabled,
                               .disabledOpacity = style.disabledOpacity,
                               .onTap = std::move(onTap),
                               .child = SizedBox({.width = 48,
                                                  .height = 48,
                                                  .child = Center({.child = chevron(way, style.foreground, 24)})})});
  }

  void toggleMode() {
    setState([this] {
      mode_ = mode_ == CalendarDatePickerMode::day ? CalendarDatePickerMode::year : CalendarDatePickerMode::day;
      // Either way the new view gets a fresh controller, whose start position comes from
      // displayed_.
      if (mode_ == CalendarDatePickerMode::day) {
        freshPages();
      } else {
        freshYears();
      }
    });
  }

  // A new pager on the displayed month, a new year list around its year (the old controllers
  // stay until the state goes, since their views leave only with the next frame).
  void freshPages() {
    retired_.push_back(std::move(pages_));
    pages_ = std::make_unique<PageController>(int(displayed_.ordinal() - firstMonth().ordinal()));
    // A changed key makes the framework discard the old view's state instead of reusing it, so the
    // new view attaches to the new controller.
    ++pagerGeneration_;
  }
  void freshYears() {
    // Null the first time the year list opens.
    if (years_) retired_.push_back(std::move(years_));
    // Three years share a row. With a first year of 2000, the year 2024 is in row 8.
    const int selectedRow = int((displayed_.year - first_.year()) / 3);
    // Starts one row early, so the displayed year has a row above it: row 8 gives an offset of 7 *
    // 52 = 364. Rows 0 and 1 both start at the top.
    years_ = std::make_unique<ScrollController>(std::max(0, selectedRow - 1) * kYearRowExtent);
    ++pagerGeneration_;
  }

  void goTo(int page) {
    // Out-of-range pages are ignored, and so is a pager without a view, which has nothing to
    // animate.
    if (page < 0 || page >= monthCount() || !pages_->hasClients()) return;
    // displayed_ is not set here; it follows when the pager reports its new page to showMonth.
    runtime::unawaited(pages_->animateToPage(page, core::Duration::milliseconds(200), Curves::easeInOut));
  }

  void showMonth(int page) {
    Month m = Month::of(firstMonth().ordinal() + page);
    // A report of the month already shown causes neither a rebuild nor a callback.
    if (m.ordinal() == displayed_.ordinal()) return;
    setState([&] { displayed_ = m; });
    // Called after the state has changed, with the first day of the month.
    if (widget().args.onDisplayedMonthChanged) widget().args.onDisplayedMonthChanged(core::DateTime::local(m.year, m.month, 1));
  }

  // The day is not checked against the range, because cells outside it have no tap action. Tapping
  // the selected day again still calls onDateChanged.
  void pick(const core::DateTime& day) {
    setState([&] { selected_ = day; });
    if (widget().args.onDateChanged) widget().args.onDateChanged(day);
  }

  WidgetPtr dayView() {
    const auto& style = widget().args.style;
    const auto& names = platform::narrowWeekdayNames(locale_);
    const int firstWeekday = platform::firstWeekdayOf(locale_);
    WidgetList weekdays;
    TextStyle weekdayStyle{.color = style.weekdayForeground, .fontSize = 12, .fontFamily = style.fontFamily};
    for (int i = 0; i < 7; ++i) {
      // Starts the row at the locale's first weekday: with 1, the columns read names 1 to 6 and
      // then 0.
      weekdays.push_back(Expanded({.child = Center({.child = Text(names[size_t((i + firstWeekday) % 7)], {.style = weekdayStyle})})}));
    }
    // The weekday letters are hidden from semantics, since the day cells' labels already include
    // the full weekday.
    return Column({.children = {SizedBox({.height = CalendarDatePicker::kRowHeight,
                                          .child = ExcludeSemantics({.child = Row({.children = weekdays})})}),
                                Expanded({.child = PageView({.controller = pages_.get(),
                                                             .onPageChanged = [this](int page) { showMonth(page); },
                                                             .itemBuilder = [this, firstWeekday](BuildContext&, int page) {
                                                               return monthGrid(Month::of(firstMonth().ordinal() + page), firstWeekday);
                                                             },
                                                             .itemCount = monthCount(),
                                                             .key = ValueKey<int>(pagerGeneration_)})})}});
  }

  // Draws the grid for one month. The days outside the month stay blank, and taps lead to pick.
  WidgetPtr monthGrid(Month m, int firstWeekday) {
    const auto& a = widget().args;
    const auto& style = a.style;
    const int days = core::civil::daysInMonth(m.year, m.month);
    const int weekday = core::civil::weekdayFromDays(core::civil::daysFromCivil(m.year, m.month, 1)) % 7;  // 0 = Sunday
    // Blank cells before day 1. A month starting on Wednesday (3) in a week from Monday (1) has 2;
    // one starting on Sunday (0) has 6. Adding 7 keeps the result from going negative.
    const int leading = (weekday - firstWeekday + 7) % 7;
    const core::DateTime now = today();
    const platform::DateFormat& full = format("yMMMMEEEEd");
    WidgetList rows;
    // Six rows hold the worst case, 6 blanks plus 31 days, and keep the height equal for all
    // months.
    for (int r = 0; r < 6; ++r) {
      WidgetList cells;
      for (int c = 0; c < 7; ++c) {
        // With 2 leading blanks, row 0 column 2 gives day 1 and row 1 column 0 gives day 6.
        const int n = r * 7 + c - leading + 1;
        if (n < 1 || n > days) {
          // An empty cell still takes its seventh of the width, which keeps the columns aligned.
          cells.push_back(Expanded({.child = SizedBox({})}));
          continue;
        }
        core::DateTime day = core::DateTime::local(m.year, m.month, n);
        const bool selected = sameDay(day, selected_), isToday = sameDay(day, now);
        // The first and last days themselves can be chosen.
        const bool enabled = dayNumber(day) >= dayNumber(first_) && dayNumber(day) <= dayNumber(last_);
        BoxDecoration deco{.shape = BoxShape::circle};
        Color text = isToday ? style.todayForeground : style.foreground;
        // Selection outranks today: a selected today gets the filled disc and no ring.
        if (selected) {
          deco.color = style.selectedBackground;
          text = style.selectedForeground;
        } else if (isToday) {
          deco.border = Border::all(style.todayForeground, 1);
        }
        std::string number = digitsOf(n, a.digits);
        WidgetPtr disc = Container({.decoration = deco,
                                    .width = 36,
                                    .height = 36,
                                    .child = Center({.child = Text(number, {.style = TextStyle{.color = text,
                                                                                              .fontSize = 14,
                                                                                              .fontWeight = selected ? FontWeight::w600 : FontWeight::w400,
                                                                                              .fontFamily = style.fontFamily}})})});
        // The label begins with the visible number and continues with the full date, so that it
        // identifies the day outside its grid.
        cells.push_back(Expanded({.child = CalendarCellButton({.label = number + ", " + full.format(day),
                                                               .selected = selected,
                                                               .enabled = enabled,
                                                               .disabledOpacity = style.disabledOpacity,
                                                               .onTap = [this, day] { pick(day); },
                                                               .child = Center({.child = disc})})}));
      }
      rows.push_back(SizedBox({.height = CalendarDatePicker::kRowHeight, .child = Row({.children = cells})}));
    }
    return Column({.children = rows, .mainAxisSize = MainAxisSize::min});
  }

  // Used both as the list's item extent and for the start offset in freshYears; the two must agree
  // for the list to open at the right row.
  static constexpr double kYearRowExtent = 52;

  WidgetPtr yearView() {
    const int64_t firstYear = first_.year(), count = last_.year() - firstYear + 1;
    // Rounds up, so 10 years need (10 + 2) / 3 = 4 rows.
    const int rowsCount = int((count + 2) / 3);
    return ListView({.controller = years_.get(),
                     .itemExtent = kYearRowExtent,
                     .itemBuilder = [this, firstYear, count](BuildContext&, int row) -> WidgetPtr {
                       WidgetList cells;
                       for (int j = 0; j < 3; ++j) {
                         const int64_t n = int64_t(row) * 3 + j;
                         // The last row is filled with empty cells, so its chips keep the same
                         // width as those above.
                         cells.push_back(Expanded({.child = n < count ? yearChip(firstYear + n) : SizedBox({})}));
                       }
                       return Row({.children = cells});
                     },
                     .itemCount = rowsCount,
                     .key = ValueKey<int>(pagerGeneration_)});
  }

  WidgetPtr yearChip(int64_t year) {
    const auto& a = widget().args;
    const auto& style = a.style;
    // Selected means the year of the displayed month, which can differ from the year of the
    // selected day.
    const bool selected = year == displayed_.year, current = year == today().year();
    BoxDecoration deco{.borderRadius = BorderRadius::circular(18)};
    Color text = style.foreground;
    if (selected) {
      deco.color = style.selectedBackground;
      text = style.selectedForeground;
    } else if (current) {
      deco.border = Border::all(style.todayForeground, 1);
      text = style.todayForeground;
    }
    std::string label = digitsOf(year, a.digits);
    // The list holds only years within the range, so no chip needs to be disabled.
    return CalendarCellButton({.label = label,
                               .selected = selected,
                               .onTap = [this, year] { pickYear(year); },
                               .child = Center({.child = Container({.decoration = deco,
                                                                                     .width = 72,
                                                                                     .height = 36,
                                                                                     .child = Center({.child = Text(label, {.style = TextStyle{
                                                                                                                                .color = text,
                                                                                                                                .fontSize = 16,
                                                                                                                                .fontFamily = style.fontFamily}})})})})});
  }

  void pickYear(int64_t year) {
    // Keeps the displayed month of the year where the range allows. With October 2024 shown and a
    // range ending in March 2025, choosing 2025 leads to March 2025.
    const Month target = Month::of(
        std::clamp(Month{year, displayed_.month}.ordinal(), firstMonth().ordinal(), Month::of(last_).ordinal()));
    // Must be worked out before setState overwrites displayed_.
    const bool changed = target.ordinal() != displayed_.ordinal();
    setState([&] {
      displayed_ = target;
      mode_ = CalendarDatePickerMode::day;
      // Comes after the assignment to displayed_, from which the new pager takes its start page.
      freshPages();
    });
    // The new pager opens directly on the target month, so the change is reported here; selected_
    // stays as it was.
    if (changed && widget().args.onDisplayedMonthChanged) {
      widget().args.onDisplayedMonthChanged(core::DateTime::local(target.year, target.month, 1));
    }
  }

  // Days at local midnight, as made by dayOf.
  core::DateTime first_, last_, selected_;
  Month displayed_{};
  CalendarDatePickerMode mode_ = CalendarDatePickerMode::day;
  std::unique_ptr<PageController> pages_;
  // Holds replaced pagers as well as replaced year lists, and grows by one with each replacement
  // until dispose.
  std::vector<std::unique_ptr<ScrollController>> retired_;
  std::unique_ptr<ScrollController> years_;
  // Shared by both views as their key and raised whenever either controller is replaced.
  int pagerGeneration_ = 0;
  std::string locale_ = "en";
  std::map<std::string, platform::DateFormat> formats_;
};

}  // namespace

WidgetPtr CalendarCellButton(CalendarCellButtonArgs a) {
  // A disabled cell loses its action here, which turns off the gesture and the semantic tap
  // together.
  std::function<void()> tap = a.enabled ? std::move(a.onTap) : std::function<void()>{};
  std::optional<std::string> label;
  // A lazy label takes precedence over a given text. The test must run before lazyLabel is moved
  // from below.
  if (!a.lazyLabel) label = std::move(a.label);
  // The child's own semantics are left out, so the cell is read once, by its label, and not again
  // by the text drawn inside it.
  return Semantics({.label = std::move(label),
                    .lazyLabel = std::move(a.lazyLabel),
                    .button = true,
                    .selected = a.selected,
                    .enabled = a.enabled && bool(tap),  // a cell nothing answers is announced as disabled
                    .onTap = tap,
                    .excludeSemantics = true,
                    .child = GestureDetector({.onTap = tap,
                                              .behavior = HitTestBehavior::opaque,
                                              .child = Opacity({.opacity = a.enabled ? 1.0 : a.disabledOpacity,
                                                                .child = std::move(a.child)})})});
}

std::unique_ptr<StateBase> CalendarDatePicker::createState() const { return std::make_unique<CalendarDatePickerState>(); }

}  // namespace ui
