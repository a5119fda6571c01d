/*
 * Draws both pickers through one helper, periodGrid, which lays out three-column rows and asks its
 * caller's functions for each cell's text, state and tap action. The month picker stacks pages of
 * twelve months, snaps to whole pages with CalendarSnapPhysics and reports the year nearest to
 * rest as it scrolls. The year picker is a plain list whose items are one-row grids. Both states
 * read their range once in initState, and picks go back to the holder through the widget's
 * callbacks.
 */
#include "tessarin/components/calendar/calendar_period_picker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "ui/controls/calendar_date_picker.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

constexpr ui::Color kPeriodAccent{0xFFFFBC91};
constexpr ui::Color kHairline{0x1AFFFFFF};

double periodSize(double v) { return Dimensions::dynamicSizeOf(v); }

// The functions take a cell index counted from 0 along the rows, not a month or a year; callers
// convert it. A label of nullopt leaves the cell blank, and the other functions are then not asked
// about it. They are called without a null check, so all of them must be set.
struct PeriodGridArgs {
  int rows = 1;
  double rowHeight = 0;
  int itemCount = 0;
  std::function<std::optional<std::string>(int)> label;
  std::function<bool(int)> isSelected, isEnabled;
  std::function<void(int)> onTap;
  // Needed when rows come from separate one-row grids: each one's row is its first, so no line
  // would otherwise appear between them.
  bool topBorderOnFirstRow = false;
};

// Three columns of tappable cells separated by hairlines, no frame at the sides.
ui::WidgetPtr periodGrid(ui::BuildContext& context, const PeriodGridArgs& a) {
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  const ui::BorderSide line{kHairline, 1.0, ui::BorderStyle::solid};
  ui::WidgetList rows;
  for (int r = 0; r < a.rows; ++r) {
    ui::WidgetList cells;
    for (int c = 0; c < 3; ++c) {
      const int index = r * 3 + c;
      std::optional<std::string> text = index < a.itemCount ? a.label(index) : std::nullopt;
      // The spacer keeps a blank cell's share of the width, so in an unfinished row the remaining
      // cells stay in their columns.
      if (!text) {
        cells.push_back(ui::Spacer());
        continue;
      }
      ui::Border border;
      if (r > 0 || a.topBorderOnFirstRow) border.top = line;
      // Borders name physical sides, so the line between columns moves to the left edge in
      // right-to-left layouts. The last column gets none.
      if (c < 2) (rtl ? border.left : border.right) = line;
      // Independent of each other: a highlighted month outside the range is drawn in the accent
      // colour and dimmed as well.
      const bool selected = a.isSelected(index), enabled = a.isEnabled(index);
      ui::TextStyle style{.color = selected ? kPeriodAccent : ui::Colors::white,
                          .fontSize = periodSize(14),
                          .fontWeight = selected ? ui::FontWeight::w600 : ui::FontWeight::w400,
                          .height = 1.15,
                          .fontFamily = "Poppins"};
      // The hairlines stay at full strength on a dimmed cell.
      cells.push_back(ui::Expanded({.child = ui::DecoratedBox(
                                        {.decoration = ui::BoxDecoration{.border = border},
                                         .child = ui::CalendarCellButton(
                                             {.label = *text,
                                              .selected = selected,
                                              .enabled = enabled,
                                              .disabledOpacity = 0.28,
                                              .onTap = [onTap = a.onTap, index] { onTap(index); },
                                              .child = ui::Center({.child = ui::Text(*text, {.style = style,
                                                                                             .textAlign = ui::TextAlign::center,
                                                                                             .maxLines = 2})})})})}));
    }
    rows.push_back(ui::SizedBox({.height = a.rowHeight, .child = ui::Row({.children = std::move(cells)})}));
  }
  return ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min});
}

class MonthPickerState final : public ui::State<CalendarMonthPicker> {
 public:
  void initState() override {
    const auto& a = widget().args;
    firstYear_ = a.firstMonth.year;
    // Counts years, not months: June 2025 to March 2026 makes two full pages, with the months
    // outside the range disabled.
    itemCount_ = std::max(1, a.lastMonth.year - firstYear_ + 1);
    initialIndex_ = std::clamp(a.initialYear - firstYear_, 0, itemCount_ - 1);
    // Not clamped like the index, so a year outside the range is corrected by the first scroll
    // report.
    visibleYear_ = a.initialYear;
    controller_ = std::make_unique<ui::ScrollController>(initialIndex_ * a.pageExtent);
    listener_ = controller_->addListener([this] { onScroll(); });
    // Pages have no label row to hide, hence a leading offset of 0. Two pages of 240 rest at 0 and
    // 240.
    physics_ = std::make_shared<CalendarSnapPhysics>(a.pageExtent, 0.0, 0.0, (itemCount_ - 1) * a.pageExtent);
  }

  void dispose() override {
    // The listener captures this state, so it is removed before the controller is disposed of.
    controller_->removeListener(listener_);
    controller_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const double extent = widget().args.pageExtent;
    return ui::ListView({.controller = controller_.get(),
                         .physics = physics_,
                         .itemExtent = extent,
                         .itemBuilder = [this](ui::BuildContext& context, int i) { return page(context, i); },
                         .itemCount = itemCount_});
  }

 private:
  ui::WidgetPtr page(ui::BuildContext& context, int i) {
    const auto& a = widget().args;
    const int y = firstYear_ + i;
    // Four rows of a quarter page fill the page exactly. The label function may hold the context
    // by reference because periodGrid calls it while building and keeps only onTap for later.
    return periodGrid(
        context,
        {.rows = 4,
         .rowHeight = a.pageExtent / 4,
         .itemCount = 12,
         .label = [&context, y, system = a.calendarSystem](int k) -> std::optional<std::string> {
           if (system == CalendarSystem::hijri) return hijriMonthName(context, k + 1);
           return gregorianMonthName(context, core::DateTime::local(y, k + 1, 1));
         },
         .isSelected = [y, hy = a.highlightedYear, hm = a.highlightedMonth](int k) { return y == hy && k + 1 == hm; },
         .isEnabled =
             [y, first = a.firstMonth, last = a.lastMonth](int k) {
               CalendarMonthRef m{y, k + 1};
               // Both ends are included. For June 2025 to March 2026, May 2025 fails the first
               // comparison and April 2026 the second.
               return first.compareTo(m) <= 0 && m.compareTo(last) <= 0;
             },
         .onTap = [cb = a.onMonthSelected, y](int k) {
           if (cb) cb(y, k + 1);
         }});
  }

  void onScroll() {
    const double extent = widget().args.pageExtent;
    // The extent is a divisor below, so a zero one must stop here.
    if (!controller_->hasClients() || extent <= 0) return;
    // The year changes at half a page, before the list settles: with pages of 240, offset 132 is
    // 0.55 and rounds to the second page.
    const int i = std::clamp(int(std::lround(controller_->offset() / extent)), 0, itemCount_ - 1);
    const int year = firstYear_ + i;
    if (year == visibleYear_) return;
    visibleYear_ = year;
    if (widget().args.onVisibleYearChanged) widget().args.onVisibleYearChanged(year);
  }

  int firstYear_ = 0, itemCount_ = 1, initialIndex_ = 0, visibleYear_ = 0;
  std::unique_ptr<ui::ScrollController> controller_;
  std::shared_ptr<const CalendarSnapPhysics> physics_;
  runtime::ChangeNotifier::ListenerId listener_ = 0;
};

class YearPickerState final : public ui::State<CalendarYearPicker> {
 public:
  void initState() override {
    const auto& a = widget().args;
    // Both ends count: 1440 to 1450 is 11 years.
    count_ = std::max(1, a.lastYear - a.firstYear + 1);
    // The highlighted year's row second in view (first when it is the first row).
    const int row = std::clamp(a.highlightedYear - a.firstYear, 0, count_ - 1) / 3;
    // For 1453 in a list from 1440, the index 13 falls in row 4, so the list opens at three row
    // extents with 1449 to 1451 on top.
    controller_ = std::make_unique<ui::ScrollController>(std::max(0, row - 1) * a.rowExtent);
  }

  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    // The item count rounds up to whole rows: 11 years give (11 + 2) / 3 = 4. No snap physics is
    // passed, so rows need not come to rest aligned.
    return ui::ListView(
        {.controller = controller_.get(),
         .itemExtent = a.rowExtent,
         .itemBuilder =
             [this](ui::BuildContext& context, int r) {
               // Arguments are read again here because the builder can run after build has
               // returned, when the widget may have been replaced.
               const auto& a = widget().args;
               const int first = a.firstYear, count = count_, highlighted = a.highlightedYear;
               return periodGrid(context,
                                 {.rows = 1,
                                  .rowHeight = a.rowExtent,
                                  .itemCount = 3,
                                  .label = [&context, r, first, count](int j) -> std::optional<std::string> {
                                    const int n = r * 3 + j;
                                    // In the last of four rows for 11 years, j = 2 gives n = 11,
                                    // past the end, and the cell stays blank.
                                    if (n >= count) return std::nullopt;
                                    return localizedCalendarYear(context, first + n);
                                  },
                                  .isSelected = [r, first, count, highlighted](int j) {
                                    const int n = r * 3 + j;
                                    return n < count && first + n == highlighted;
                                  },
                                  .isEnabled = [r, count](int j) { return r * 3 + j < count; },
                                  .onTap = [cb = a.onYearSelected, r, first, count](int j) {
                                    const int n = r * 3 + j;
                                    if (n < count && cb) cb(first + n);
                                  },
                                  .topBorderOnFirstRow = true});
             },
         .itemCount = (count_ + 2) / 3});
  }

 private:
  int count_ = 1;
  std::unique_ptr<ui::ScrollController> controller_;
};

}  // namespace

std::unique_ptr<ui::StateBase> CalendarMonthPicker::createState() const { return std::make_unique<MonthPickerState>(); }
std::unique_ptr<ui::StateBase> CalendarYearPicker::createState() const { return std::make_unique<YearPickerState>(); }

}  // namespace tessarin
