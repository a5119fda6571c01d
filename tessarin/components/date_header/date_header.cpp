/*
 * Builds the header of a dated page: the chip that names today's place or masjid, the Gregorian
 * date and the Hijri date. Pages are numbered, and AdditionalPrayersService::calendarStartIndex()
 * is the number of today's page; dates, arrows and tap actions follow from the distance to it.
 * Text is worked out in plain functions such as fit and computeDateInfo, and the build methods
 * gather the inputs, call them and add colours and layout. fajrThemeShown is the shared test that
 * decides between the colours.
 */
#include "tessarin/components/date_header/date_header.h"

#include <regex>
#include <sstream>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/shown_city_name.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/controls.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kSalmon{0xFFF9A68E};

double u(double v) { return Dimensions::dynamicSizeOf(v); }

// Falls back to the default locale where no localizations are found above the context.
std::string localeOf(ui::BuildContext& context) {
  auto* l10n = AppLocalizations::of(context);
  return l10n ? l10n->localeName : FormattingLocale::defaultLocale();
}

core::DateTime now() { return core::DateTime::now(); }

ui::WidgetPtr glyph(const char* text, ui::Color color, double size) {
  return ui::Text(text, {.style = ui::TextStyle{.color = color, .fontSize = size, .height = 1.0, .fontFamily = "Noto Sans"}});
}

// A tap area of at least 44 × 44 design units that reacts over its whole surface.
ui::WidgetPtr tapArea(ui::WidgetPtr child, std::function<void()> onTap, ui::Alignment alignment) {
  // The minimum size enlarges a small child's area and the opaque behaviour makes the added space
  // react too. With both factors at 1.0 the area otherwise hugs its child instead of filling the
  // space offered.
  return ui::GestureDetector(
      {.onTap = std::move(onTap),
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::ConstrainedBox({.constraints = ui::BoxConstraints{.minWidth = u(44), .minHeight = u(44)},
                                    .child = ui::Align({.alignment = alignment, .widthFactor = 1.0, .heightFactor = 1.0,
                                                        .child = std::move(child)})})});
}

}  // namespace

// The checks run in order: a caller that doesn't follow the theme gets false even with the
// override on, and the override wins over the prayer times. After that it must be fajr now and the
// page theme must not be NIGHT.
bool fajrThemeShown(ui::BuildContext& context, bool followsFajrTheme) {
  if (!followsFajrTheme) return false;
  if (ThemeManager::fajrThemeOverrideEnabled()) return true;
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  if (!manager) return false;
  try {
    return manager->getCurrentPrayer() == mirvex::Prayer::fajr && manager->prayerPageTheme() != PrayerPageTheme::NIGHT;
  } catch (const std::exception&) {
    return false;  // no times without a place
  }
}

std::string TextFormatter::getDayOfMonthSuffix(int day) {
  if (day < 1 || day > 31) throw core::ArgumentError("Invalid day of month");
  // 11 to 13 are caught before the last digit is looked at, or 11 would become "11st"; 21 still
  // gets "st".
  if (day >= 11 && day <= 13) return "th";
  switch (day % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string TextFormatter::ordinalAge(int64_t n) {
  std::string digits = std::to_string(n);
  if (n == 11 || n == 12 || n == 13) return digits + "th";
  // The remainder of a negative number is negative in C++, so 10 is added to bring it into 0 to 9:
  // -3 becomes 7.
  switch (((n % 10) + 10) % 10) {
    case 1: return digits + "st";
    case 2: return digits + "nd";
    case 3: return digits + "rd";
    default: return digits + "th";
  }
}

std::string TextFormatter::getDateFormatted(const core::DateTime& date, const std::string& locale) {
  // Cuts the region off, so "en_GB" and "en-US" both count as "en"; without a separator the whole
  // string is the language.
  std::string language = locale.substr(0, locale.find_first_of("-_"));
  if (language == "en") {
    core::DateTime local = date.toLocal();
    std::string weekday = FormattingLocale::pattern("EEEE", "en").format(local);
    std::string month = FormattingLocale::pattern("MMMM", "en").format(local);
    // English is put together by hand because the ordinal needs its own suffix, as in "Friday 21st
    // March". Other languages leave the order of the parts to the locale's skeleton below.
    return weekday + " " + ordinalAge(local.day()) + " " + month;
  }
  return FormattingLocale::skeleton("MMMMEEEEd", locale).format(date);
}

std::string TextFormatter::getDateFormattedWithDuration(const core::DateTime& now, int64_t page,
                                                        const std::string& locale) {
  return getDateFormatted(calendarDateForPage(page, now, AdditionalPrayersService::calendarStartIndex()), locale);
}

core::DateTime TextFormatter::getCurrentDateTime(int64_t page, const core::DateTime& now) {
  // Moves by 24 hours for each page and keeps the time of day in the count: two pages after today
  // is now plus 48 hours, and earlier pages subtract.
  return now + core::Duration::hours(24 * (page - AdditionalPrayersService::calendarStartIndex()));
}

std::string ampersandForAnd(const std::string& name) {
  // The word boundaries keep "Island" whole while "Noor and Iman" becomes "Noor & Iman". The match
  // is case-sensitive, so "And" stays. The expression is built once, on the first call.
  static const std::regex word("\\band\\b");
  return std::regex_replace(name, word, "&");
}

// Shortens by dropping whole words from the end until the width fits. Four words that don't fit
// are tried as three, then two, and then the first word is returned without measuring, so the
// result can still be wider than maxWidth. The width function is passed in, which leaves this free
// of fonts and widgets.
std::string WholeWordText::fit(const std::string& raw, double maxWidth,
                               const std::function<double(const std::string&)>& width) {
  size_t b = raw.find_first_not_of(" \t\n\r\f\v"), e = raw.find_last_not_of(" \t\n\r\f\v");
  std::string text = b == std::string::npos ? "" : raw.substr(b, e - b + 1);
  if (width(text) <= maxWidth) return text;
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  // Without this, the count below would wrap round from zero and words[0] would not exist.
  if (words.empty()) return text;
  // Stopping at 2 also keeps the unsigned counter from passing below zero; one or two words skip
  // the loop and give the first word.
  for (size_t n = words.size() - 1; n >= 2; --n) {
    std::string candidate = words[0];
    for (size_t i = 1; i < n; ++i) candidate += " " + words[i];
    if (width(candidate) <= maxWidth) return candidate;
  }
  return words[0];
}

ui::WidgetPtr WholeWordText::build(ui::BuildContext& context) const {
  // The text is measured in the style it will be drawn in, inherited parts and the user's text
  // scale included. Measuring the bare style could pick a text that is too wide at a larger scale.
  ui::TextStyle merged = ui::DefaultTextStyle::of(context).style.merge(style);
  double scale = ui::MediaQuery::textScalerOf(context).factor;
  if (merged.fontSize) merged.fontSize = *merged.fontSize * scale;
  ui::TextDirection dir = ui::Directionality::of(context);
  std::string shown = fit(text, maxWidth, [&](const std::string& s) { return ui::singleLineTextWidth(s, merged, dir); });
  return ui::ConstrainedBox({.constraints = ui::BoxConstraints{.maxWidth = maxWidth},
                             .child = ui::ClipRect({.child = ui::Text(shown, {.style = style, .softWrap = false,
                                                                                .overflow = ui::TextOverflow::clip,
                                                                                .maxLines = 1})})});
}

ui::WidgetPtr CityNameTextWidget::build(ui::BuildContext& context) const {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  // The stored flag is read only once the preferences are ready; until then the place counts as
  // not manual.
  bool manual = platform::SharedPrefs::isInitialized() &&
                platform::SharedPrefs::instance().getBool("manualMode").value_or(false);
  ui::Color color = args.color.value_or(fajrThemeShown(context) ? ZandrelColor::navy : args.isNight ? ZandrelColor::peach : ZandrelColor::navy);
  ui::WidgetPtr icon;
  if (manual) {
    icon = ImageAssetWidget({.assetName = "manual_location.png", .height = u(7) + 3, .width = u(7) + 3, .color = color});
  } else {
    // Without a manager the permission counts as absent, so the plain location icon is shown
    // beside an empty city name.
    bool automatic = manager && manager->inAppAutomaticLocationPermission();
    icon = SVGImage({.assetName = automatic ? "auto_location_on.svg" : "location_gps.svg", .color = color,
                     .height = u(15), .width = u(10)});
  }
  std::string city = manager ? shownCityName(manager->cityName().value_or("")) : "";
  return ui::Row({.children = {icon, SmallTextWidget({.color = color, .text = " " + city,
                                                      .fontSize = Dimensions::fontSize11(),
                                                      .fontWeight = ui::FontWeight::w700})},
                  .mainAxisSize = ui::MainAxisSize::min});
}

// An explicit colour wins, then the fajr theme, then night or day. CurrentDateWidget uses it too,
// which keeps the date and the chip in step.
ui::Color TodayWidget::headerColor(std::optional<ui::Color> override, bool fajr, bool night) {
  if (override) return *override;
  if (fajr) return ZandrelColor::deepNavy;
  return night ? ZandrelColor::peach : ZandrelColor::navy;
}

// Assembles the chip from left to right in reading order, then wraps it for taps if there is an
// action for this page. The chip always says today; on another page an arrow and a faded look turn
// it into the way back.
ui::WidgetPtr TodayWidget::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  const int64_t today = AdditionalPrayersService::calendarStartIndex();
  ui::Color color = headerColor(args.colorOverride, fajrThemeShown(context), args.isNightTheme);
  double size11 = Dimensions::fontSize11();
  ui::TextStyle bold{.color = color, .fontSize = size11, .fontWeight = ui::FontWeight::w700, .fontFamily = "Poppins"};
  // The arrows point toward today: right to left they turn with the row.
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  const char* back = rtl ? "\u2192" : "\u2190";
  const char* forward = rtl ? "\u2190" : "\u2192";
  ui::WidgetList label;
  // A later page puts its arrow before the text and an earlier page puts it after, so today's own
  // page has none.
  if (args.pageIndex > today) {
    label.push_back(glyph(back, color, Dimensions::iconSize11()));
    label.push_back(ui::SizedBox({.width = u(5)}));
  }
  label.push_back(ui::Text(l10n->tODAY() + " | ", {.style = bold}));
  // A known masjid name wins over a running search. The spinner shows only while there is no name,
  // and the city stands in when there is neither name nor search.
  if (args.isSearchingMasjid && !args.masjidName) {
    label.push_back(PixelActivityIndicator(color, u(10)));
    label.push_back(ui::SizedBox({.width = u(4)}));
    label.push_back(ui::Text(l10n->masjidNearbySearching(), {.style = bold}));
  } else if (!args.masjidName) {
    label.push_back(CityNameTextWidget({.isNight = args.isNightTheme, .color = args.colorOverride}));
  } else {
    label.push_back(args.isLiveMasjid ? ui::WidgetPtr(RadarIcon(color, u(12))) : pillGlyph(PillGlyph::mosque, u(10), color));
    label.push_back(ui::SizedBox({.width = u(4)}));
    label.push_back(WholeWordText(ampersandForAnd(*args.masjidName), args.maxLabelWidth, bold));
  }
  if (args.pageIndex < today) {
    label.push_back(ui::SizedBox({.width = u(5)}));
    label.push_back(glyph(forward, color, Dimensions::iconSize11()));
  }
  ui::WidgetPtr chip = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(u(5), u(1)),
       .decoration = ui::BoxDecoration{.border = ui::Border::all(args.borderColor, 1),
                                       .borderRadius = ui::BorderRadius::circular(u(4))},
       .child = ui::Row({.children = std::move(label), .mainAxisSize = ui::MainAxisSize::min})});
  // The dot appears only beside the city form of the chip, not during a search or once a masjid is
  // named.
  if (args.showDiscoveryDot && !args.masjidName && !args.isSearchingMasjid)
    chip = DiscoveryDotBeside({.shown = true, .color = args.colorOverride.value_or(color), .child = chip,
                               .size = u(8), .gap = u(6), .key = ui::Key("mosqueListDiscoveryDot")});
  bool onToday = args.pageIndex == today;
  std::function<void()> action = onToday ? args.onTapOnToday : args.onTap;
  // An empty callback leaves a plain chip at full opacity, with no tap area and no button for
  // screen readers; the fading below applies only to a chip that can be tapped.
  if (!action) return chip;
  double opacity = onToday ? 1.0 : args.isNightTheme ? 0.4 : 0.3;
  // One closure serves both touch and screen readers, so both give the same haptic and run the
  // same action.
  auto tap = [action, &context] {
    ZandrelHaptics::medium(context);
    action();
  };
  ui::WidgetPtr area = tapArea(ui::Opacity({.opacity = opacity, .child = chip}), tap, args.tapTargetAlignment);
  std::optional<std::string> value;
  // Screen readers get the full name here, since the visible one may be shortened or carry an
  // ampersand. The chip's own text is excluded below so that it isn't read as well.
  if (args.masjidName) value = *args.masjidName;
  return ui::Semantics({.label = onToday ? l10n->masjidTodayPrayerTimetablesLabel() : l10n->tODAY(),
                        .value = value,
                        .hint = onToday ? l10n->masjidChooseSourceHint() : l10n->masjidReturnToTodayHint(),
                        .button = true,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = area});
}

std::string CurrentDateWidget::text(const core::DateTime& date, const std::string& locale) {
  return platform::DateFormat::pattern("EEEE d MMMM", locale, FormattingLocale::digitsFor(locale)).format(date);
}

ui::WidgetPtr CurrentDateWidget::build(ui::BuildContext& context) const {
  // An explicit date wins over the one worked out from the page number.
  core::DateTime date = args.date.value_or(
      calendarDateForPage(args.pageIndex, now(), AdditionalPrayersService::calendarStartIndex()));
  ui::Color color = TodayWidget::headerColor(args.colorOverride, fajrThemeShown(context, args.followsFajrTheme),
                                             args.isNightTheme);
  return ui::Text(text(date, localeOf(context)),
                  {.style = ui::TextStyle{.color = color, .fontSize = args.isTablet ? 20.0 : u(16),
                                          .fontWeight = ui::FontWeight::w500, .fontFamily = "Poppins"},
                   .textAlign = ui::TextAlign::center,
                   .maxLines = 1});
}

ui::WidgetPtr DateToggleIcon::build(ui::BuildContext& context) const {
  ui::Color color = args.colorOverride.value_or(
      args.isNightTheme && !fajrThemeShown(context, args.followsFajrTheme) ? ZandrelColor::peach : ZandrelColor::deepNavy);
  return SVGImage({.assetName = args.asset, .color = color, .height = u(16), .width = u(16)});
}

// Absent parts stay absent, because callers choose the layout by which parts exist. A new field
// has to be copied here too, or it is lost on the way to the screen.
HijriDateInfo HijriDateInfo::mapText(const std::function<std::string(const std::string&)>& f) const {
  HijriDateInfo out;
  out.primary = f(primary);
  if (tomorrow) out.tomorrow = f(*tomorrow);
  if (second) out.second = f(*second);
  if (suffix) out.suffix = f(*suffix);
  return out;
}

// Decides by the current prayer when the indicator stays away. At fajr it shows only for a widget
// that follows the fajr theme, and from sunrise to asr only without the night theme. Everything
// else hides it, including none, the value build keeps when no times are available.
bool shouldHideMoonIndicator(mirvex::Prayer current, bool isNightTheme, bool followsFajrTheme) {
  switch (current) {
    case mirvex::Prayer::fajr: return !followsFajrTheme;
    case mirvex::Prayer::sunrise:
    case mirvex::Prayer::dhuhr:
    case mirvex::Prayer::asr: return isNightTheme;
    default: return true;
  }
}

std::string HijriDateWidget::monthName(const AppLocalizations& l, int month) {
  switch (month) {
    case 1: return l.hijriMonthMuharram();
    case 2: return l.hijriMonthSafar();
    case 3: return l.hijriMonthRabiAlAwwal();
    case 4: return l.hijriMonthRabiAlThani();
    case 5: return l.hijriMonthJumadaAlAwwal();
    case 6: return l.hijriMonthJumadaAlThani();
    case 7: return l.hijriMonthRajab();
    case 8: return l.hijriMonthShaban();
    case 9: return l.hijriMonthRamadan();
    case 10: return l.hijriMonthShawwal();
    case 11: return l.hijriMonthDhulQadah();
    case 12: return l.hijriMonthDhulHijjah();
    default: return "";
  }
}

// Chooses one of three forms: a single date, a date with the coming day as indicator, or a pair of
// days. The filled fields tell build which it was: tomorrow means the indicator and second means a
// pair. Digits stay plain here and are localized afterwards.
HijriDateInfo HijriDateWidget::computeDateInfo(const Inputs& in, const AppLocalizations& l10n) const {
  // h0 is the Hijri day of the page's daytime and h1 the one that follows. In the evening h moves
  // on to h1: with 9 and 10 the page shows 10, and the coming day is 11.
  platform::HijriDate h0 = hijriFor(in.baseDate, in.hijriOffset), h1 = hijriFor(in.baseDate, in.hijriOffset + 1);
  platform::HijriDate h = in.islamicNight ? h1 : h0;
  // The indicator's coming Hijri day is the one after the day shown.
  const platform::HijriDate coming = in.islamicNight ? hijriFor(in.baseDate, in.hijriOffset + 2) : h1;
  auto single = [&](const platform::HijriDate& d) {
    std::string s = std::to_string(d.day) + " " + monthName(l10n, d.month);
    if (args.showYear) s += " " + std::to_string(d.year);
    return s;
  };
  // Within one month the name is written once, as in "14/15 Ramadan". Across a month's end both
  // are named, as in "29 Shaban / 1 Ramadan", and a year is given only after the second.
  auto pair = [&](const platform::HijriDate& a, const platform::HijriDate& b, const platform::HijriDate& named) {
    HijriDateInfo info;
    if (a.month == b.month) {
      info.primary = std::to_string(a.day) + "/";
      info.second = std::to_string(b.day);
      std::string suffix = monthName(l10n, named.month);
      if (args.showYear) suffix += " " + std::to_string(named.year);
      info.suffix = suffix;
    } else {
      info.primary = std::to_string(a.day) + " " + monthName(l10n, a.month) + " / ";
      info.second = std::to_string(b.day);
      std::string suffix = monthName(l10n, b.month);
      if (args.showYear) suffix += " " + std::to_string(b.year);
      info.suffix = suffix;
    }
    return info;
  };
  // This comes before the indicator and the page pair, so it overrides both. The comparison is
  // strict: at the very moment of maghrib the single date still stands.
  if (args.splitAfterMaghrib && in.todaysMaghrib && in.now.isAfter(*in.todaysMaghrib)) return pair(h0, h1, h0);
  HijriDateInfo info;
  info.primary = single(h);
  if (args.showTomorrowIndicator) {
    if (!in.hideIndicator) {
      // The month is left out when both days share it: "14 Ramadan" is followed by just "15".
      if (h.month == coming.month && h.year == coming.year) {
        info.tomorrow = std::to_string(coming.day);
      } else {
        // At a month's end both days carry their month, and the first is written again without its
        // year even when showYear is set.
        info.primary = std::to_string(h.day) + " " + monthName(l10n, h.month);
        info.tomorrow = std::to_string(coming.day) + " " + monthName(l10n, coming.month);
      }
      return info;
    }
    // Reached only when the indicator is asked for but hidden, and never for today's page, which
    // keeps its single date.
    if (args.showDayPair && args.pageIndex != in.todayIndex) return pair(h0, h1, h);
  }
  return info;
}

// Gathers the clock, the prayer times and the Hijri offset into Inputs, lets computeDateInfo
// decide the text, and lays out whichever parts come back.
ui::WidgetPtr HijriDateWidget::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  auto* dates = ui::maybeWatch<DateTimeManager>(context);
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  const int64_t today = AdditionalPrayersService::calendarStartIndex();
  core::DateTime t = now();
  mirvex::Prayer current = mirvex::Prayer::none;
  // Starting values for when there is no manager or its times can't be had; together with no
  // current prayer and no maghrib they leave a plain date.
  HijriDayAt hijriDay = HijriDayAt::withoutTimes(t);
  std::optional<core::DateTime> maghrib;
  if (manager) {
    try {
      const DaySchedule schedule = manager->daySchedule();
      current = schedule.currentPrayer();
      hijriDay = HijriDayAt::of(schedule);
      // Read last, so if only this call throws, the prayer and the Hijri day found above are kept
      // and just the split after maghrib is off.
      maghrib = manager->getPrayerTime(PrayerTime::maghrib);
    } catch (const std::exception&) {
      // No times without a place: neither night nor an indicator.
    }
  }
  const core::DateTime pageDate = args.date.value_or(calendarDateForPage(args.pageIndex, t, today));
  // The day the caller counts its pages from (the prayers screen's is the prayer day, the
  // tracker's the calendar's): the Hijri day at the moment is read against it.
  const core::DateTime pagesFrom = addCalendarDays(pageDate, today - args.pageIndex);
  // Values given by the caller win over computed ones. The evening is tested against the day the
  // pages count from and not against the page's own date, so after nightfall a page three days
  // ahead also moves on one Hijri day.
  Inputs in{.baseDate = pageDate,
            .hijriOffset = dates ? dates->hijriOffset() : 0,
            .islamicNight = args.isIslamicNight.value_or(hijriDay.isEveningOf(pagesFrom)),
            .hideIndicator = args.hideIndicator.value_or(
                shouldHideMoonIndicator(current, args.isNightTheme, args.followsFajrTheme)),
            .todaysMaghrib = maghrib,
            .now = t,
            .todayIndex = today};
  HijriDateInfo info = computeDateInfo(in, *l10n).mapText([&](const std::string& s) {
    return localizeCalendarDigits(context, s);
  });

  bool fajr = fajrThemeShown(context, args.followsFajrTheme);
  ui::Color color = args.textColor.value_or(args.isNightTheme && !fajr ? ZandrelColor::peach : kSalmon);
  // The tablet size is a fixed 20 and doesn't go through the design scaling the other sizes use.
  double size = args.isTablet ? 20.0 : args.showYear ? u(16) : Dimensions::fontSize14();
  ui::FontWeight weight = args.fontWeight.value_or(ui::FontWeight::w500);
  ui::TextStyle base{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};

  ui::WidgetPtr line;
  if ((args.splitAfterMaghrib || args.showDayPair) && info.second) {
    ui::TextStyle second = base;
    // The underline marks the second day of a split after maghrib. It is left off when showDayPair
    // is set as well, since the two forms then share one look.
    if (args.splitAfterMaghrib && !args.showDayPair) {
      second.decoration = ui::TextDecoration::underline;
      second.decorationColor = color.withOpacity(0.6);
    }
    std::vector<ui::InlineSpanPtr> spans{ui::textSpan(info.primary, base), ui::textSpan(*info.second, second)};
    // The space is added here because the suffix comes without one: "14/", "15" and " Ramadan"
    // join into one line.
    if (info.suffix) spans.push_back(ui::textSpan(" " + *info.suffix, base));
    line = ui::Text::rich(ui::textSpan("", base, std::move(spans)), {.textAlign = ui::TextAlign::center, .maxLines = 1});
  } else if (!info.tomorrow) {
    line = ui::Text(info.primary, {.style = base, .maxLines = 1});
  } else {
    ui::Color ind = args.indicatorColor.value_or(ui::Color(0x4000193E));
    ui::TextStyle indStyle = base;
    indStyle.color = ind;
    ui::WidgetPtr indicator = ui::Row(
        {.children = {ui::SizedBox({.width = u(4)}), ui::Text("|", {.style = indStyle}), ui::SizedBox({.width = u(4)}),
                      SVGImage({.assetName = "tomorrow_moon.svg", .color = args.indicatorColor, .height = u(14),
                                .width = u(14)}),
                      ui::SizedBox({.width = u(4)}), ui::Text(*info.tomorrow, {.style = indStyle}),
                      ui::SizedBox({.width = u(4)})},
         .mainAxisSize = ui::MainAxisSize::min});
    // With a tap handler the whole indicator becomes one labelled button; its bar and number are
    // then not read out separately.
    if (args.onIndicatorTap) {
      indicator = ui::Semantics({.label = l10n->accessibilityNextHijriDay(), .button = true,
                                 .onTap = args.onIndicatorTap, .excludeSemantics = true,
                                 .child = tapArea(indicator, args.onIndicatorTap, ui::Alignment::center())});
    }
    // The factor scales the indicator's width in the row: at 0 it takes no room, and at 0.5 the
    // left half shows. Clamping keeps a value that overshoots from giving a negative or oversized
    // width.
    double reveal = std::clamp(args.indicatorReveal, 0.0, 1.0);
    // Align only makes the box narrower, so the clip is needed to cut off what would be painted
    // past its right edge.
    indicator = ui::ClipRect({.child = ui::Align({.alignment = ui::Alignment::centerLeft(), .widthFactor = reveal,
                                                  .child = ui::Opacity({.opacity = args.indicatorOpacity,
                                                                        .child = indicator})})});
    line = ui::Row({.children = {ui::Text(info.primary, {.style = base, .maxLines = 1}), indicator},
                    .mainAxisSize = ui::MainAxisSize::min});
  }
  // Shrinks a line that is too wide for its place and never enlarges a short one.
  return ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = line});
}

}  // namespace tessarin
