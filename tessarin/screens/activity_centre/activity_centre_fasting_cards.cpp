/*
 * Draws three cards from the data in their arguments; nothing here loads or saves fasts. Both
 * white-day cards look a month up through recordsOf and sort its records into three slots with
 * whiteDaySlot, so they agree on what counts as filled. The card with the pager alone keeps state:
 * the current month and year, set at the start and again on a page change, which light one of the
 * dots above the pager. Each card goes through cardFrame and sits in one semantics node whose
 * value is a count such as "2/3", which stands in for the dots and pictures.
 */
#include "tessarin/screens/activity_centre/activity_centre_fasting_cards.h"

#include <algorithm>

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kFaint{0x33FFFFFF};
// Indexed by slot, so the order must follow the numbers whiteDaySlot returns.
const char* const kDayPictures[3] = {"assets/Day1.png", "assets/Day2.png", "assets/Day3.png"};

double fastingCardSize(double v) { return Dimensions::dynamicSizeOf(v); }

const std::vector<SunnahFastingDay>& recordsOf(const WhiteDaysSnapshot& snapshot, HijriMonth month) {
  // A month missing from the snapshot reads as one without fasts. The empty list is static because
  // the function returns a reference; a found list belongs to the snapshot and must not be used
  // after it.
  static const std::vector<SunnahFastingDay> none;
  auto it = snapshot.find(month);
  return it == snapshot.end() ? none : it->second;
}

ui::WidgetPtr dot(double size, ui::Color color) {
  return ui::Container({.decoration = ui::BoxDecoration{.color = color, .shape = ui::BoxShape::circle},
                        .width = size,
                        .height = size});
}

// The frame every card shares: 10 above, a navy panel 30 in from each side, the title at the
// top start in white at 50 %, the content centred below.
ui::WidgetPtr cardFrame(const std::string& title, ui::WidgetPtr content, std::optional<double> height = std::nullopt) {
  // A given height makes the column fill it, and Expanded centres the content in what the title
  // leaves. Without a height the column shrinks to its children, since Expanded needs a bounded
  // height to share out.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(fastingCardSize(30), fastingCardSize(10), fastingCardSize(30), 0),
       .child = ui::Container(
           {.padding = ui::EdgeInsets::symmetric(fastingCardSize(16), fastingCardSize(12)),
            .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(fastingCardSize(16))},
            .height = height,
            .child = ui::Column({.children = {ui::Text(title, {.style = ui::TextStyle{.color = ui::Color(0x80FFFFFF),
                                                                                     .fontSize = fastingCardSize(12)}}),
                                              height ? ui::WidgetPtr(ui::Expanded({.child = ui::Center({.child = content})}))
                                                     : ui::WidgetPtr(ui::Center({.child = content}))},
                                 .mainAxisSize = height ? ui::MainAxisSize::max : ui::MainAxisSize::min,
                                 .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
}

// The initial month is read once, in initState. A rebuild with new arguments brings new months and
// records but leaves the selected month and the pager's page as they were.
class WhiteDaysFastsCardState : public ui::State<WhiteDaysFastsCard> {
 public:
  void initState() override {
    // The pager opens on page 0 whatever these say, so the lit dot matches the first page only if
    // the initial pair equals months[0].
    currentMonth_ = widget().args.initialMonth;
    currentYear_ = widget().args.initialYear;
  }
  void dispose() override { controller_.dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    ui::WidgetList dots;
    for (size_t i = 0; i < a.months.size(); ++i) {
      if (i > 0) dots.push_back(ui::SizedBox({.width = fastingCardSize(4)}));
      // Month and year are compared together, so the same month of two different years lights one
      // dot. If the current pair is not in the list, every dot stays faint.
      bool current = a.months[i] == HijriMonth{currentMonth_, currentYear_};
      dots.push_back(dot(fastingCardSize(5), current ? ui::Color(0xFFFFFFFF) : kFaint));
    }
    // The pager needs a fixed height, as a column sets its children no upper limit. The 110 is the
    // 10 above the ticker's frame plus its panel of 100, so a change to either belongs here too.
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, fastingCardSize(10), 0, 0),
         .child = ui::Column(
             {.children = {ui::Row({.children = std::move(dots), .mainAxisAlignment = ui::MainAxisAlignment::center}),
                           ui::SizedBox({.height = fastingCardSize(110),
                                         .child = ui::PageView({.controller = &controller_,
                                                                .onPageChanged =
                                                                    [this](int page) {
                                                                      // The months are read from the widget again, not
                                                                      // captured at build time, and the page is checked
                                                                      // against them, so a page number beyond a shorter
                                                                      // list is ignored. The cast to size_t comes after
                                                                      // the test for negatives.
                                                                      const auto& m = widget().args.months;
                                                                      if (page < 0 || size_t(page) >= m.size()) return;
                                                                      setState([&] {
                                                                        currentMonth_ = m[size_t(page)].first;
                                                                        currentYear_ = m[size_t(page)].second;
                                                                      });
                                                                    },
                                                                .itemBuilder = [this, &context](ui::BuildContext&, int i) -> ui::WidgetPtr {
                                                                  const auto& m = widget().args.months[size_t(i)];
                                                                  // Looked up as the page is built, so a rebuild with
                                                                  // a newer snapshot shows its records.
                                                                  return ticker(context, recordsOf(widget().args.whiteDaysSnapshot, m),
                                                                                m.first, m.second);
                                                                },
                                                                .itemCount = int(a.months.size())})})},
              .mainAxisSize = ui::MainAxisSize::min})});
  }

 private:
  ui::WidgetPtr ticker(ui::BuildContext& context, const std::vector<SunnahFastingDay>& records, int month, int year) {
    const auto& l10n = *AppLocalizations::of(context);
    bool filled[3] = {false, false, false};
    // Days "12" and "13" share slot 0, so a month with "12", "13" and "15" fills slots 0 and 2 and
    // counts as "2/3". The index needs no check because whiteDaySlot returns 0, 1 or 2.
    for (const auto& r : records) filled[whiteDaySlot(r.day)] = true;
    ui::WidgetList slots;
    for (int s = 0; s < 3; ++s) {
      if (s > 0) slots.push_back(ui::SizedBox({.width = fastingCardSize(16)}));
      slots.push_back(filled[s] ? ui::WidgetPtr(ui::Image::asset(kDayPictures[s], {.height = fastingCardSize(24), .excludeFromSemantics = true}))
                                : dot(fastingCardSize(24), kFaint));
    }
    // The month text takes the year before the month, the reverse of the HijriMonth pair; swapping
    // two ints would compile. The locale name goes along because upper-casing depends on the
    // language.
    std::string title = l10n.fastingWhiteDaysTitle(localeUpperCase(hijriMonthYearText(l10n, year, month), l10n.localeName));
    int count = int(filled[0]) + int(filled[1]) + int(filled[2]);
    return ui::Semantics(
        {.label = title,
         .value = std::to_string(count) + "/3",
         .excludeSemantics = true,
         .child = cardFrame(title, ui::Row({.children = std::move(slots), .mainAxisAlignment = ui::MainAxisAlignment::center}),
                            fastingCardSize(100))});
  }

  // Kept in the state so that the page survives the rebuild each page change causes.
  ui::PageController controller_{0, true, 1.0};
  int currentMonth_ = 1, currentYear_ = 1;
};

}  // namespace

int whiteDaySlot(const std::string& day) {
  // The text must match exactly; "15", "1" and an empty day all fall through to slot 2.
  if (day == "12" || day == "13") return 0;
  if (day == "14") return 1;
  return 2;
}

bool whiteDaySlotFilled(int slot, const std::vector<SunnahFastingDay>& records) {
  // False for an empty list. Several records in one slot still fill it once.
  return std::any_of(records.begin(), records.end(), [slot](const SunnahFastingDay& r) { return whiteDaySlot(r.day) == slot; });
}

std::unique_ptr<ui::StateBase> WhiteDaysFastsCard::createState() const { return std::make_unique<WhiteDaysFastsCardState>(); }

ui::WidgetPtr WhiteDaysYearlyCard::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList columns;
  int filledCount = 0;
  // Walks the list backwards: with the newest month first, as activityCentreMonths returns it, the
  // oldest month comes first in the row and the newest last.
  for (auto it = args.months.rbegin(); it != args.months.rend(); ++it) {
    const auto& records = recordsOf(args.whiteDaysSnapshot, *it);
    ui::WidgetList slots;
    for (int s = 0; s < 3; ++s) {
      bool filled = whiteDaySlotFilled(s, records);
      // The bool adds 1 or 0, so this counts filled slots, not records.
      filledCount += filled;
      if (s > 0) slots.push_back(ui::SizedBox({.height = fastingCardSize(4)}));
      slots.push_back(dot(fastingCardSize(11), filled ? ui::Color(0xFFFFFFFF) : kFaint));
    }
    if (!columns.empty()) columns.push_back(ui::SizedBox({.width = fastingCardSize(8)}));
    columns.push_back(ui::Column({.children = std::move(slots), .mainAxisSize = ui::MainAxisSize::min}));
  }
  std::string title = l10n.trackerWhiteFastsYear();
  // The total follows the list: twelve months give 36, so five filled slots read "5/36", and an
  // empty list reads "0/0". No height is passed to cardFrame, so the panel fits the three dots of
  // a column.
  return ui::Semantics(
      {.label = title,
       .value = std::to_string(filledCount) + "/" + std::to_string(3 * args.months.size()),
       .excludeSemantics = true,
       .child = cardFrame(title, ui::Padding({.padding = ui::EdgeInsets::only(0, fastingCardSize(10), 0, 0),
                                              .child = ui::Row({.children = std::move(columns),
                                                                .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                .mainAxisSize = ui::MainAxisSize::min})}))});
}

ui::WidgetPtr ShawwalFastsCard::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList squares;
  for (size_t i = 0; i < 6; ++i) {
    if (i > 0) squares.push_back(ui::SizedBox({.width = fastingCardSize(10)}));
    // Only the number of fasts counts here; neither their dates nor their season is read, so the
    // caller must pass one season's fasts, and a duplicate would fill a second square.
    squares.push_back(ui::Container(
        {.decoration = ui::BoxDecoration{.color = i < shawwalFasts.size() ? ZandrelColor::peach : kFaint,
                                         .borderRadius = ui::BorderRadius::circular(fastingCardSize(5))},
         .width = fastingCardSize(22),
         .height = fastingCardSize(22)}));
  }
  std::string title = l10n.sixFastsOfShawwal();
  // Capped at 6 to match the squares: eight fasts fill all six and read "6/6".
  return ui::Semantics({.label = title,
                        .value = std::to_string(std::min<size_t>(6, shawwalFasts.size())) + "/6",
                        .excludeSemantics = true,
                        .child = cardFrame(title, ui::Row({.children = std::move(squares),
                                                           .mainAxisAlignment = ui::MainAxisAlignment::center}),
                                           fastingCardSize(100))});
}

}  // namespace tessarin
