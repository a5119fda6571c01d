/*
 * Turns the fasts stored by the manager and the Hijri date of one page into progress cards and
 * option chips. The section hands its loader two functions: a coroutine that gathers four lists
 * into one SunnahData, and a builder that draws everything from that single snapshot. Page and
 * Hijri offset travel together into the Hijri checks, so cards, options and title speak of the
 * same day. Stored days are text and are parsed on the way to the marks.
 */
#include "tessarin/components/fasting_tracker_modal/sunnah_fasts_section.h"

#include <string>
#include <vector>

#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/components/fasting_tracker_modal/fasting_loader.h"
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Result of one load. whiteDays is limited to the page's Hijri month and shawwalOfYear to its
// Hijri year, which makes them fit for counting marks; shawwal is read without a date and serves
// only to test the page's day. fastingDays tells whether a missed fast was made up on that day.
struct SunnahData {
  std::vector<SunnahFastingDay> whiteDays;
  std::vector<SunnahFastingDay> shawwal;
  std::vector<SunnahFastingDay> shawwalOfYear;
  std::vector<FastingDay> fastingDays;
};

ui::TextStyle titleStyle() {
  return ui::TextStyle{.color = ui::Color(0x80FFFFFF),
                       .fontSize = Dimensions::fontSize12(),
                       .fontWeight = ui::FontWeight::w500,
                       .fontFamily = "Poppins"};
}

// Takes the marks by value and puts the gap between them, not before the first or after the last.
// Opacity wraps the card even at 1.0, so the widget tree has the same shape whether dimmed or not.
ui::WidgetPtr progressCard(const std::string& title, ui::WidgetList marks, double gap, bool dimmed) {
  ui::WidgetList row;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i) row.push_back(ui::SizedBox({.width = gap}));
    row.push_back(marks[i]);
  }
  auto card = ui::Container(
      {.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(14)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
       .child = ui::Column({.children = {ui::Text(title, {.style = titleStyle()}), ui::SizedBox({.height = 10}),
                                         ui::Row({.children = std::move(row)})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  return ui::Opacity({.opacity = dimmed ? 0.5 : 1.0, .child = card});
}

// The day is stored as text; text that does not parse yields nullopt, and the callers decide what
// that means: whiteMarksByDay skips the entry, whiteMarksInOrder falls back to 0.
std::optional<int> dayOf(const SunnahFastingDay& d) {
  int64_t v = 0;
  if (!parseInt64(d.day, v)) return std::nullopt;
  return int(v);
}

// The three marks placed by day: the 13th, 14th and 15th, left to right.
ui::WidgetList whiteMarksByDay(const std::vector<SunnahFastingDay>& days) {
  // Index is day minus 13, so a stored "14" sets filled[1] and lights the middle moon. The range
  // check keeps other days from indexing outside the array, and a duplicate day merely sets the
  // same flag again.
  bool filled[3] = {false, false, false};
  for (const auto& d : days) {
    auto day = dayOf(d);
    if (day && *day >= 13 && *day <= 15) filled[*day - 13] = true;
  }
  ui::WidgetList out;
  for (int i = 0; i < 3; ++i) {
    out.push_back(SunnahButton({.isFilled = filled[i], .day = filled[i] ? std::optional<int>(13 + i) : std::nullopt}));
  }
  return out;
}

// The three marks in recorded order: mark n is the n-th white-day fast stored.
ui::WidgetList whiteMarksInOrder(const std::vector<SunnahFastingDay>& days) {
  // Stored days 15 then 13 give the moon of the 15th, the moon of the 13th and an empty circle. An
  // unreadable day becomes 0 instead of nullopt because SunnahButton draws a filled mark only when
  // it has a day; 0 then takes moonAsset's last image. Entries after the third are not drawn.
  ui::WidgetList out;
  for (size_t i = 0; i < 3; ++i) {
    if (i < days.size()) {
      out.push_back(SunnahButton({.isFilled = true, .day = dayOf(days[i]).value_or(0)}));
    } else {
      out.push_back(SunnahButton({}));
    }
  }
  return out;
}

// storedValue is the untranslated key, used here only to look up the label. Semantics replaces the
// chip's own semantics, so a screen reader hears the action text once and not the bare label as
// well.
ui::WidgetPtr sunnahFastOption(const AppLocalizations& l10n, const std::string& storedValue, const std::string& icon,
                               bool selected, int kind, int64_t page, const SunnahFastsSection::Args& a) {
  std::string label = fastingOptionLabel(l10n, storedValue);
  ui::WidgetPtr chip = ui::Semantics({.label = l10n.fastingSunnahAction(label),
                                      .button = true,
                                      .selected = selected,
                                      .excludeSemantics = true,
                                      .child = FastingReasonChip({.label = label, .icon = icon, .selected = selected})});
  if (a.isMadeUpOnPageDay) return chip;  // no tap action at all
  auto onTap = a.onOptionTap;
  // The callback is copied into the closure, which therefore does not depend on the Args reference
  // after this function returns. An empty callback makes the tap do nothing.
  return ui::GestureDetector({.onTap = [onTap, kind, page] {
                                if (onTap) onTap(kind, page);
                              },
                              .child = chip});
}

// A coroutine of its own: a capturing lambda's captures die with the loader's function object
// while the read is still waiting.
runtime::Future<SunnahData> loadSunnahData(FastingTrackerManager* m, platform::HijriDate hijri) {
  // Both parameters are copied into the coroutine frame and so survive the waits, but the manager
  // is a bare pointer and must outlive the load. The reads run one after another.
  SunnahData d;
  d.whiteDays = co_await m->getWhiteFastingDays(hijri.year, hijri.month);
  d.shawwal = co_await m->shawwalFastingDays();
  d.shawwalOfYear = co_await m->shawwalFastsOfYear(hijri.year);
  d.fastingDays = co_await m->fastingDays();
  co_return d;
}

}  // namespace

ui::WidgetPtr SunnahFastsSection::build(ui::BuildContext&) const {
  // Without a manager there is nothing to read, so the section takes no space and starts no load.
  if (!args.manager) return ui::SizedBox({.width = 0, .height = 0});
  FastingTrackerManager* m = args.manager;
  int64_t page = args.currentDayPage, offset = args.hijriOffset;
  auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
  Args a = args;
  // The closures hold copies of the Args, the manager pointer and the Hijri date instead of
  // capturing this, so they do not depend on the widget object. The same hijri selects the lists
  // and names the month in the title.
  return FastingLoader<SunnahData>(
      {.load = [m, hijri] { return loadSunnahData(m, hijri); },
       .builder = [a, hijri](ui::BuildContext& context, const SunnahData& d) -> ui::WidgetPtr {
         const auto& l10n = *AppLocalizations::of(context);
         int64_t page = a.currentDayPage, offset = a.hijriOffset;
         bool shawwalTest = FastingTrackerManager::checkIfFastToday(d.shawwal, page, offset);
         bool whiteTest = FastingTrackerManager::checkIfFastToday(d.whiteDays, page, offset);
         bool notRamadan = !FastingTrackerManager::isHijriMonthRamadan(page, offset);
         bool dimmed = FastingTrackerManager::isFastMadeUpOnDay(d.fastingDays, page);
         bool whiteDay = FastingTrackerManager::isWhiteDay(page, offset);
         // A true result is what adds the Shawwal option below; it must not be negated.
         bool shawwalDay = FastingTrackerManager::hideShawwal(page, offset);
         // Keeps the part before the underscore: "pt_BR" gives "pt". With no underscore find
         // returns npos and substr keeps the whole name.
         std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
         std::string whiteTitle =
             l10n.fastingWhiteDaysTitle(localeUpperCase(hijriMonthName(l10n, int(hijri.month)), language));
         double squareGap = Dimensions::dynamicSizeOf(6), circleGap = Dimensions::dynamicSizeOf(10);
         double gap = Dimensions::dynamicSizeOf(12);

         ui::WidgetList parts;
         // At most one card comes from this block, with Shawwal taking precedence. If the day is
         // recorded as both kinds, the white-day card follows after the gap, with its marks in
         // recorded order; if only as a white day, it stands here with its marks placed by day.
         if ((shawwalTest || whiteTest) && notRamadan) {
           if (shawwalTest) {
             ui::WidgetList squares;
             // Squares fill by count, not by date: four recorded fasts fill the first four, and
             // more than six still show six.
             for (size_t i = 0; i < 6; ++i) {
               squares.push_back(SunnahButton({.isFilled = i < d.shawwalOfYear.size(), .isShawwal = true}));
             }
             parts.push_back(progressCard(l10n.sixFastsOfShawwal(), std::move(squares), squareGap, dimmed));
           } else {
             parts.push_back(progressCard(whiteTitle, whiteMarksByDay(d.whiteDays), circleGap, dimmed));
           }
         }
         parts.push_back(ui::SizedBox({.height = gap}));
         if (shawwalTest && whiteTest && notRamadan) {
           parts.push_back(progressCard(whiteTitle, whiteMarksInOrder(d.whiteDays), circleGap, dimmed));
         }
         // These are conditions on the date, not on what is recorded, so the options also appear
         // before any fast is stored. On 14 Shawwal both chips show, with the spacer between them;
         // on 20 Shawwal only the first. The 0 and 1 passed along are the kinds that onOptionTap
         // expects.
         if ((whiteDay || shawwalDay) && notRamadan) {
           parts.push_back(ui::SizedBox({.height = gap}));
           parts.push_back(ui::Text(l10n.fastingSunnahOnDayTitle(), {.style = titleStyle()}));
           parts.push_back(ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}));
           ui::WidgetList options;
           if (shawwalDay) options.push_back(sunnahFastOption(l10n, "Shawwal", "stars.svg", shawwalTest, 0, page, a));
           if (whiteDay) {
             if (!options.empty()) options.push_back(ui::SizedBox({.width = Dimensions::dynamicSizeOf(8)}));
             options.push_back(sunnahFastOption(l10n, "White Days", "moon_icon.png", whiteTest, 1, page, a));
           }
           auto card = ui::Container(
               {.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(14)),
                .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
                .child = ui::SingleChildScrollView({.scrollDirection = ui::Axis::horizontal,
                                                    .child = ui::Row({.children = std::move(options)})})});
           // Dimming is only visual and comes from the loaded days; the tap is withheld
           // separately, in sunnahFastOption, through isMadeUpOnPageDay.
           parts.push_back(ui::Opacity({.opacity = dimmed ? 0.5 : 1.0, .child = card}));
         }
         return ui::Column({.children = std::move(parts), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
       }});
}

const char* SunnahButton::moonAsset(int day) {
  if (day == 13) return "Day1.png";
  if (day == 14) return "Day2.png";
  return "Day3.png";
}

ui::WidgetPtr SunnahButton::build(ui::BuildContext&) const {
  double size = Dimensions::dynamicSizeOf(30);
  if (args.isShawwal) {
    return ui::Container({.decoration = ui::BoxDecoration{.color = args.isFilled ? ZandrelColor::peach : ui::Color(0x33FFFFFF),
                                                          .borderRadius = ui::BorderRadius::circular(6)},
                          .width = size,
                          .height = size});
  }
  // A filled mark without a day falls through to the empty circle, since there is no moon to pick.
  // Shawwal squares have returned already and never look at the day.
  if (args.isFilled && args.day) {
    return ImageAssetWidget({.assetName = moonAsset(*args.day), .height = size, .width = size});
  }
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = ui::Color(0x33FFFFFF), .shape = ui::BoxShape::circle}, .width = size, .height = size});
}

}  // namespace tessarin
