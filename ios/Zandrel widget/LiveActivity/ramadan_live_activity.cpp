/*
 * Turns the fasting times that the app stores as text into one entry, then draws that entry as the
 * Ramadan Live Activity's lock-screen card and Dynamic Island regions. makeRamadanEntry reads the
 * stored values under keys prefixed with the activity's id and stamps the entry with the caller's
 * time. Each view takes only that entry and derives the phase and the fasting window from it, so
 * views given the same entry agree on what they show. Views that need a build context for asset
 * colours are wrapped in EntryView, and the small helpers for bar, timer and redacted time are
 * shared between card and island.
 */
#include "ios/Zandrel widget/LiveActivity/ramadan_live_activity.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "ios/Shared/Style/widget_style.h"
#include "ios/Shared/View/effects.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/View/image.h"
#include "ios/Shared/View/layout.h"
#include "ios/Shared/View/progress.h"
#include "ios/Shared/hijri_date.h"
#include "ios/Shared/prayer.h"
#include "ios/Shared/text.h"
#include "ios/Zandrel widget/View/FastingCountdownWidget/fasting_widget_views.h"
#include "platform/user_defaults.h"

namespace ios {

using namespace view;

namespace {

// Scaled to microseconds this is 8.64e18, still below the int64_t maximum of about 9.22e18, so the
// conversion in timeOf cannot overflow.
constexpr double kMaxSeconds = 8.64e12;  // the calendar's reach either side of 1970

// Keeps absent and unreadable apart: no suite or no key gives nullopt, while a stored text always
// gives a time. For example "1700000000.5" becomes 1700000000500000 microseconds.
std::optional<core::DateTime> timeOf(platform::UserDefaults* suite, const std::string& key) {
  if (!suite) return std::nullopt;
  auto text = suite->getString(key);
  if (!text) return std::nullopt;
  // A present text that is not a number (or lies beyond the calendar) counts as 1970.
  double v = strictDecimal(*text).value_or(0);
  // A text such as "1e999" passes strictDecimal's grammar and comes back from strtod as infinity,
  // so it has to be caught before llround, whose result is unspecified for values out of range.
  if (!std::isfinite(v) || std::abs(v) > kMaxSeconds) v = 0;
  return core::DateTime::fromMicrosecondsSinceEpoch(int64_t(std::llround(v * 1e6)));
}

ui::WidgetPtr redactedTime() { return redacted(Text::verbatim("00:00 PM")); }

ui::WidgetPtr crescent(double height) { return Frame({.height = height, .child = AspectRatio({.child = hilalImage()})}); }

// The progress style wants its width as a number, which is known only once layout has offered a
// size, hence the geometry reader. The height of 20 is given to both the frame and the style, so
// change the two together.
ui::WidgetPtr bar(double fraction) {
  return geometryReader([fraction](ui::BuildContext& context, ui::Size size) {
    return ui::WidgetPtr(Frame({.height = 20, .child = ProgressView({.value = fraction, .total = 1,
                                                                     .custom = zandrelProgressViewStyle(size.width, 20, assetColor(context, "hilal"))})}));
  });
}

ui::WidgetPtr clock(const core::DateTime& t) { return Text(std::vector<TextPart>{TextPart::time(t)}); }

// Holds its own copy of the entry and delays building until a context exists. Builder is a plain
// function pointer, so the lambdas passed in must capture nothing and take all their data from the
// entry argument.
class EntryView : public ui::StatelessWidget {
 public:
  using Builder = ui::WidgetPtr (*)(ui::BuildContext&, const FastingWidgetEntry&);
  EntryView(FastingWidgetEntry e, Builder b) : entry(std::move(e)), builder(b) {}
  FastingWidgetEntry entry;
  Builder builder;
  ui::WidgetPtr build(ui::BuildContext& context) const override { return builder(context, entry); }
};

// The interval starts at the entry's date, not at the moment of building.
ui::WidgetPtr timerTo(const FastingWidgetEntry& e, const core::DateTime& end) {
  return Text(std::vector<TextPart>{ramadanCountdownText(end, e.date).monospaced()});
}

}  // namespace

// Checks the whole text against a decimal grammar before strtod sees it, because strtod alone
// would accept leading spaces, "inf", hex and trailing junk. "5.", ".5" and "-1e3" pass; "", ".",
// "1e" and " 1" give nullopt.
std::optional<double> strictDecimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // The count covers both sides of the point, so one digit on either side is enough.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exp = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // A string_view need not end in a null character, which strtod requires, so the text is copied
  // first.
  return std::strtod(std::string(text).c_str(), nullptr);  // the C locale's point
}

// Text that does not parse as a signed integer means no shift of the Hijri date.
int64_t hijriOffsetValue(std::string_view text) { return signedDecimalInteger(text).value_or(0); }

// With a null suite the entry is still complete: the four times are empty, the city is kOutOfSync
// and the offset is zero. An id of "a1" reads "a1_todayFajrTime" and so on.
FastingWidgetEntry makeRamadanEntry(const LiveActivitiesAppAttributes& attributes, platform::UserDefaults* suite,
                                    const core::DateTime& now) {
  const std::string prefix = attributes.id + "_";
  FastingWidgetEntry e;
  e.date = now;
  e.todayFajrTime = timeOf(suite, prefix + "todayFajrTime");
  e.tomorrowFajrTime = timeOf(suite, prefix + "tomorrowFajrTime");
  e.todayMaghribTime = timeOf(suite, prefix + "todayMaghribTime");
  e.yesterdayMaghribTime = timeOf(suite, prefix + "yesterdayMaghribTime");
  std::optional<std::string> city = suite ? suite->getString(prefix + "cityName") : std::nullopt;
  // ramadanCardURL compares against this same constant to decide whether the card links to
  // settings.
  e.cityName = city.value_or(kOutOfSync);
  e.isPreview = false;
  std::optional<std::string> offset = suite ? suite->getString(prefix + "hijriOffset") : std::nullopt;
  // The exact moment of Maghrib already counts as after it. Without a stored Maghrib the flag
  // stays false.
  const bool afterMaghrib = e.todayMaghribTime && now >= *e.todayMaghribTime;
  e.hijriDateInfo = makeHijriDateInfo(now, hijriOffsetValue(offset.value_or("0")), afterMaghrib);
  return e;
}

// Clamping the end keeps the interval from running backwards: at 18:05 with an end of 18:00 it
// becomes 18:05 to 18:05.
TextPart ramadanCountdownText(const core::DateTime& end, const core::DateTime& now) {
  return TextPart::timerInterval(now, std::max(now, end));
}

std::optional<std::string> ramadanCardURL(const FastingWidgetEntry& entry) {
  if (entry.cityName == kOutOfSync) return std::string("zandrel://settings");
  return std::nullopt;
}

// --- the lock screen ---

ui::WidgetPtr RamadanLockScreenView(const FastingWidgetEntry& entry) {
  return EntryView(entry, [](ui::BuildContext& context, const FastingWidgetEntry& e) -> ui::WidgetPtr {
    const double fontSize = ZandrelRamadanLiveActivity::fontSize;
    const auto phase = fastingPhase(e);
    const auto window = fastingWindowProgress(e);

    ui::WidgetList top = fastingHeaderItems(context, e, fontSize, ZandrelRamadanLiveActivity::builtInTextPadding);
    ui::WidgetPtr header = padding({0, 15, 0, 0}, lineLimit(1, minimumScaleFactor(0.9, HStack({.alignment = VerticalAlignment::firstTextBaseline,
                                                                                              .spacing = 4, .children = std::move(top)}))));
    ui::WidgetList line;
    // Emptiness is tested before the phase, so without a window a redacted time is shown even if
    // the phase is iftarTime; the caption then falls back to the suhoor one.
    if (window.isEmpty()) {
      line.push_back(Text(fastingCaptionText(phase == FastingPhase::fasting ? FastingPhase::fasting : FastingPhase::suhoor) +
                          LocalizedText::verbatim(" ")));
      line.push_back(redactedTime());
    } else if (phase == FastingPhase::iftarTime) {
      line.push_back(Text(fastingCaptionText(phase)));
    } else {
      line.push_back(LayoutPriority(1, Text(fastingCaptionText(phase))));
      line.push_back(timerTo(e, window.end));
    }
    ui::WidgetPtr countdown = padding(Insets::vertical(15),
                                      foregroundColor(ui::Colors::white,
                                                      FlexFrame({.maxWidth = kInfinity, .alignment = Alignment::leading(),
                                                                 .child = lineLimit(1, HStack({.spacing = 4, .children = std::move(line)}))})));
    ui::WidgetPtr hijri = padding(Insets::vertical(10),
                                  Text(LocalizedText::verbatim("ZANDREL · ") + hijriDateText(e.hijriDateInfo),
                                       {.font = Font::custom("Poppins-Medium", 11), .uppercased = true}));
    // Font and colour set here are the defaults for the whole column; the countdown overrides the
    // colour with white and the Hijri line overrides the font.
    ui::WidgetPtr card = font(Font::custom("Poppins-SemiBold", fontSize),
                              foregroundColor(assetColor(context, "locationColour"),
                                              padding(Insets::horizontal(25), VStack({.spacing = 0,
                                                                                      .children = {std::move(header), std::move(countdown),
                                                                                                   bar(window.fraction), std::move(hijri)}}))));
    card = background(std::move(card), ColorView(assetColor(context, "zandrelWidgetBackgroundNight")));
    // The link is applied last so that it wraps the background as well as the content.
    if (auto url = ramadanCardURL(e)) card = link(*url, std::move(card));
    return card;
  });
}

// --- the island ---

namespace {

// Without data the prayer's name stays and only the time is redacted, so t is not used in that
// case.
ui::WidgetPtr timeColumn(const FastingWidgetEntry& e, Prayer prayer, const core::DateTime& t, HorizontalAlignment side) {
  ui::WidgetPtr time = fastingShowsNoData(e) ? redactedTime() : clock(t);
  return font(Font::custom("Poppins-Medium", 13),
              VStack({.alignment = side, .spacing = 0, .children = {Text(prayerDisplayText(prayer)), std::move(time)}}));
}

}  // namespace

ui::WidgetPtr RamadanExpandedLeading(const FastingWidgetEntry& entry) {
  return EntryView(entry, [](ui::BuildContext&, const FastingWidgetEntry& e) -> ui::WidgetPtr {
    // The window runs from Fajr to Maghrib while fasting and from Maghrib to Fajr otherwise. This
    // side names its start and RamadanExpandedTrailing its end, so the two choices must stay
    // mirrored.
    const bool fasting = fastingPhase(e) == FastingPhase::fasting;
    return padding({16, 0, 0, 0}, timeColumn(e, fasting ? Prayer::fajr : Prayer::maghrib, fastingWindowProgress(e).start,
                                             HorizontalAlignment::leading));
  });
}

ui::WidgetPtr RamadanExpandedTrailing(const FastingWidgetEntry& entry) {
  return EntryView(entry, [](ui::BuildContext&, const FastingWidgetEntry& e) -> ui::WidgetPtr {
    const bool fasting = fastingPhase(e) == FastingPhase::fasting;
    return padding({0, 0, 16, 0}, timeColumn(e, fasting ? Prayer::maghrib : Prayer::fajr, fastingWindowProgress(e).end,
                                             HorizontalAlignment::trailing));
  });
}

ui::WidgetPtr RamadanExpandedCenter(const FastingWidgetEntry& entry) {
  return EntryView(entry, [](ui::BuildContext&, const FastingWidgetEntry& e) -> ui::WidgetPtr {
    const auto phase = fastingPhase(e);
    ui::WidgetPtr content;
    // Here iftarTime is tested before missing data, the reverse of the lock screen's order, and a
    // label takes the countdown's place.
    if (phase == FastingPhase::iftarTime) {
      content = Text(fastingTargetLabel(phase));
    } else if (fastingShowsNoData(e)) {
      content = redactedTime();
    } else {
      content = timerTo(e, fastingWindowProgress(e).end);
    }
    return font(Font::custom("Poppins-Medium", 13),
                multilineTextAlignment(TextAlignment::center, FlexFrame({.maxWidth = 150, .child = std::move(content)})));
  });
}

ui::WidgetPtr RamadanExpandedBottom(const FastingWidgetEntry& entry) {
  // No EntryView is needed, since bar obtains a context from its own geometry reader.
  return padding({16, 0, 16, 16}, bar(fastingWindowProgress(entry).fraction));
}

ui::WidgetPtr RamadanCompactLeading(const FastingWidgetEntry& entry) {
  const auto phase = fastingPhase(entry);
  ui::WidgetList row;
  // During iftarTime the label stands alone, while RamadanCompactTrailing swaps its timer for the
  // fork and knife.
  if (phase != FastingPhase::iftarTime) row.push_back(crescent(9.5));
  row.push_back(Text(fastingTargetLabel(phase)));
  return padding({5, 0, 0, 0}, font(Font::custom("Poppins-Medium", 12),
                                    HStack({.alignment = VerticalAlignment::firstTextBaseline, .spacing = 4, .children = std::move(row)})));
}

ui::WidgetPtr RamadanCompactTrailing(const FastingWidgetEntry& entry) {
  if (fastingPhase(entry) == FastingPhase::iftarTime) {
    return padding(Insets::all(3), Symbol("fork.knife", {.font = Font::system(14)}));
  }
  ui::WidgetPtr timer = fastingShowsNoData(entry) ? redactedTime() : timerTo(entry, fastingWindowProgress(entry).end);
  // The fixed width of 60 with trailing alignment keeps the timer's right edge in place as its
  // digits change.
  return padding({0, 0, 3, 0}, font(Font::custom("Poppins-Medium", 12),
                                    multilineTextAlignment(TextAlignment::trailing,
                                                           Frame({.width = 60, .alignment = Alignment::trailing(), .child = std::move(timer)}))));
}

ui::WidgetPtr RamadanMinimal(const FastingWidgetEntry& entry) {
  // Decided outside EntryView because the symbol needs no asset colour and so no context.
  if (fastingPhase(entry) == FastingPhase::iftarTime) {
    return Symbol("fork.knife", {.font = Font::system(16)});
  }
  return EntryView(entry, [](ui::BuildContext& context, const FastingWidgetEntry& e) -> ui::WidgetPtr {
    const double fraction = fastingWindowProgress(e).fraction;
    // The ring shows what is left and the bars show what has passed: a fraction of 0.25 fills a
    // bar to a quarter and this ring to 0.75.
    return ZStack({.children = {ProgressView({.value = 1 - fraction, .total = 1, .style = ProgressViewStyle::circular,
                                              .tint = assetColor(context, "hilal")}),
                                padding(Insets::all(7), AspectRatio({.child = hilalImage()}))}});
  });
}

}  // namespace ios
