/*
 * Turns one request about a blocked app or website into the JSON of a shield. After the arguments
 * are checked, a prayer index is taken from the stored name or, failing that, from the record's
 * times, and buildShieldConfiguration turns that index into title, subtitle and buttons. The index
 * and the remaining time are worked out in separate steps that both load the record and read the
 * clock again, so nothing but the index passes between them. Failures travel as empty optionals
 * and empty strings: without a record the remaining time is left out and the rest of the shield is
 * still built.
 */
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/Shared/extension_process.h"
#include "ios/Shared/prayer_time_manager.h"
#include "mirvex/src/rules/day_hop.h"
#include "mirvex/src/rules/fajr_before_midnight.h"
#include "mirvex/src/rules/isha_after_midnight.h"
#include "mirvex/src/rules/method_numbers.h"
#include "platform/intl.h"
#include "platform/user_defaults.h"

// The extension's string tables, linked into the program as raw bytes with their length beside
// them; bundle() parses them.
extern "C" const unsigned char shield_configuration_strings[];
extern "C" const unsigned long shield_configuration_strings_size;

namespace ios {

namespace method = mirvex::method_number;

namespace {

using mirvex::ext::CalculationMethod;
using mirvex::ext::CalculationParameters;

// Narrows by saturating rather than wrapping: 3000000000 becomes 2147483647, so an absurd number
// of minutes in the record cannot come out with the opposite sign.
int clampToInt(int64_t v) {
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Total over the stored number: whatever is neither 0 nor 1, negative values included, selects the
// twilight angle, so an unknown index cannot fail the request.
mirvex::ext::HighLatitudeRule ruleOf(int64_t index) {
  if (index == 0) return mirvex::ext::HighLatitudeRule::middleOfTheNight;
  if (index == 1) return mirvex::ext::HighLatitudeRule::seventhOfTheNight;
  return mirvex::ext::HighLatitudeRule::twilightAngle;
}

// A bare calendar date without a zone. The helpers below read and write it in the device's zone,
// so two of them compare only under the same device zone.
struct Day {
  int year, month, day;
};

Day dayOf(const core::DateTime& t) {
  const auto f = core::ZonedDateTime(t, core::TimeZone::device()).fields();
  return {int(f.year), f.month, f.day};
}

// Seconds since the epoch with the fraction kept, the same scale on which the prayer times are
// compared with the moment and subtracted from it.
double secondsOf(const core::DateTime& t) { return double(t.microsecondsSinceEpoch()) / 1e6; }

// The calendar day `days` from `d` in the device's zone (`d` itself beyond the calendar's reach).
Day dayFrom(const Day& d, int days) {
  try {
    // The sum is handed over unnormalised: one day after the 31st asks for day 32, one day before
    // the 1st asks for day 0. Noon is used because clock changes cluster around midnight, where a
    // skipped or repeated hour could land on a neighbouring date.
    return dayOf(core::ZonedDateTime::of(core::TimeZone::device(), d.year, d.month, d.day + days, 12).toLocal());
  } catch (const std::exception&) {
    return d;
  }
}
Day dayAfter(const Day& d) { return dayFrom(d, 1); }

// The record's times of the moment's calendar day, and of the day whose prayers the moment is in
// where that is another (mirvex/src/rules): the day before's until its Isha begun after
// midnight, the next day's from its Fajr begun before midnight.
struct PrayerDayAt {
  mirvex::ext::PrayerTimes today;
  // Empty while the moment belongs to its own calendar day. Today's times are kept beside it
  // because the end of the night is still measured against today's Fajr.
  std::optional<mirvex::ext::PrayerTimes> other;
  const mirvex::ext::PrayerTimes& prayerDay() const { return other ? *other : today; }
};

// None without times for the calendar day.
std::optional<PrayerDayAt> prayerDayAt(const HostData& r, const Day& d, double t) {
  auto timesOn = [&](const Day& day) {
    return ShieldConfigurationExtension::shieldPrayerTimes(r, day.year, day.month, day.day);
  };
  // Without today's times there is nothing to compare the moment with, so the neighbouring days
  // are not tried either.
  auto today = timesOn(d);
  if (!today) return std::nullopt;
  PrayerDayAt out{*today, std::nullopt};
  // Written by timeOn as a side effect. The rule asks for a single time, but the whole day
  // computed for it stays here and is moved into the result if the rule says the moment belongs to
  // that day; otherwise it is dropped.
  std::optional<mirvex::ext::PrayerTimes> other;
  // The other day's Fajr or Isha; none where it has no times.
  auto timeOn = [&](int days, mirvex::ext::Prayer p) -> std::optional<double> {
    other = timesOn(dayFrom(d, days));
    if (!other) return std::nullopt;
    return other->time(p);
  };
  // Just the two ends of the day can belong to a neighbour: before today's Fajr the day before is
  // asked, from today's Isha on (the exact moment included) the next day. Between them neither
  // lambda runs and no second day is computed.
  if (t < today->fajr()) {
    if (mirvex::isha_after_midnight::inDayBefore(t, [&] { return timeOn(-1, mirvex::ext::Prayer::isha); },
                                                 logUnansweredDay)) {
      out.other = std::move(other);
    }
  } else if (!(t < today->isha())) {
    if (mirvex::fajr_before_midnight::inNextDay(t, [&] { return timeOn(1, mirvex::ext::Prayer::fajr); },
                                                logUnansweredDay)) {
      out.other = std::move(other);
    }
  }
  return out;
}

core::Json colorJson(const ShieldColor& c) {
  return core::Json{{"red", c.red}, {"green", c.green}, {"blue", c.blue}, {"alpha", c.alpha}};
}

// Lenient about what is absent: a value that is no object gives opaque black, and a missing
// channel gives 0, or 1 for alpha.
ShieldColor colorFrom(const core::Json& j) {
  ShieldColor c;
  if (!j.is_object()) return c;
  c.red = j.value("red", 0);
  c.green = j.value("green", 0);
  c.blue = j.value("blue", 0);
  c.alpha = j.value("alpha", 1.0);
  return c;
}

// The four colours, made once.
const ShieldColor& backgroundColor() {
  static const ShieldColor c{0, 40, 90};
  return c;
}
const ShieldColor& coral() {
  static const ShieldColor c{255, 143, 110};
  return c;
}
const ShieldColor& navyLabel() {
  static const ShieldColor c{6, 36, 71};
  return c;
}
const ShieldColor& symbolTint() {
  static const ShieldColor c{251, 188, 145};
  return c;
}

// A whole number in the language's digits. Minutes and hours left are never negative, so they
// need none of the locale's symbols: their digits are written without ICU's number data.
std::string number(int64_t n, const AppLanguage& language) {
  try {
    // The locale's numbering system decides, not the language code, so an Arabic locale that
    // counts in Latin digits gets Latin digits.
    const auto digits = platform::numberingSystemOf(language.formattingLocale) == "arab" ? platform::Digits::arabicIndic
                                                                                         : platform::Digits::latin;
    // The digit loop below maps '0' to '9' and has no answer for a minus sign, so a negative
    // number goes through the locale's formatter.
    if (n < 0) return platform::NumberFormat::pattern("0", language.formattingLocale, digits).format(n);
    std::string text = std::to_string(n);
    if (digits == platform::Digits::latin) return text;
    std::string arabic;
    // The two bytes are the UTF-8 form of one Arabic-Indic digit: '7' becomes D9 A7, and 12
    // becomes D9 A1 D9 A2.
    for (char c : text) arabic += {char(0xD9), char(0xA0 + (c - '0'))};  // U+0660 + digit
    return arabic;
  } catch (const std::exception&) {
    // A locale that cannot be queried costs the local digits, not the whole text.
    return std::to_string(n);
  }
}

}  // namespace

// --- prayers ---

std::string_view ShieldPrayer::storedName(int index) {
  static constexpr std::string_view kNames[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha", "Prayer"};
  // An index outside 0 to 5 reads the generic entry instead of running off the table; titleKey and
  // fallbackSymbol keep the same bound.
  return kNames[index >= 0 && index <= kGeneric ? index : kGeneric];
}

std::string_view ShieldPrayer::titleKey(int index) {
  static constexpr std::string_view kKeys[] = {"Time to Pray Fajr",    "Time to Pray Dhuhr", "Time to Pray Asr",
                                               "Time to Pray Maghrib", "Time to Pray Isha",  "Time to Pray Prayer"};
  return kKeys[index >= 0 && index <= kGeneric ? index : kGeneric];
}

std::string_view ShieldPrayer::fallbackSymbol(int index) {
  static constexpr std::string_view kSymbols[] = {"sunrise.fill", "sun.max.fill",    "sun.haze.fill",
                                                  "sunset.fill",  "moon.stars.fill", "moon.stars.fill"};
  return kSymbols[index >= 0 && index <= kGeneric ? index : kGeneric];
}

std::optional<int> ShieldPrayer::parse(std::string_view stored) {
  // The loop stops before kGeneric, so a stored "Prayer" is not accepted and shieldPrayerIndex
  // goes on to the record. The comparison is exact, so "fajr" is refused too.
  for (int i = 0; i < kGeneric; ++i) {
    if (storedName(i) == stored) return i;
  }
  return std::nullopt;
}

// --- the configuration's JSON ---

core::Json ShieldConfiguration::toJson() const {
  core::Json j{{"backgroundBlurStyle", backgroundBlurStyle}, {"backgroundColor", colorJson(backgroundColor)}};
  // An image wins over a symbol, and with neither the icon is null. The tint is written with a
  // symbol alone, so a tint set beside an image does not survive toJson and fromJson.
  j["icon"] = iconImage ? core::Json{{"image", *iconImage}}
              : iconSymbol ? core::Json{{"symbol", *iconSymbol}, {"tint", colorJson(iconTint)}}
                           : core::Json(nullptr);
  j["title"] = {{"text", title}, {"color", colorJson(titleColor)}};
  j["subtitle"] = {{"text", subtitle}, {"color", colorJson(subtitleColor)}};
  j["primaryButtonLabel"] = {{"text", primaryButtonLabel}, {"color", colorJson(primaryButtonLabelColor)}};
  j["primaryButtonBackgroundColor"] = colorJson(primaryButtonBackgroundColor);
  j["secondaryButtonLabel"] = {{"text", secondaryButtonLabel}, {"color", colorJson(secondaryButtonLabelColor)}};
  j["language"] = languageCode;
  j["layoutDirection"] = layoutDirection == LayoutDirection::rightToLeft ? "rtl" : "ltr";
  return j;
}

// The four texts are required and the rest has defaults. A missing text throws inside and comes
// out as none, so a caller gets a complete configuration or nothing.
std::optional<ShieldConfiguration> ShieldConfiguration::fromJson(const core::Json& j) {
  if (!j.is_object()) return std::nullopt;
  try {
    ShieldConfiguration c;
    c.backgroundBlurStyle = j.value("backgroundBlurStyle", "dark");
    c.backgroundColor = colorFrom(j.value("backgroundColor", core::Json()));
    // A null icon, as toJson writes it when there is none, is no object and leaves both image and
    // symbol empty.
    if (auto icon = j.value("icon", core::Json()); icon.is_object()) {
      if (icon.contains("image")) c.iconImage = icon["image"].get<std::string>();
      if (icon.contains("symbol")) c.iconSymbol = icon["symbol"].get<std::string>();
      c.iconTint = colorFrom(icon.value("tint", core::Json()));
    }
    // at() throws on a missing entry or text, which is what makes the texts required; the colour
    // is read with value() and may be absent.
    auto text = [&](const char* key, std::string& out, ShieldColor& color) {
      const auto& t = j.at(key);
      out = t.at("text").get<std::string>();
      color = colorFrom(t.value("color", core::Json()));
    };
    text("title", c.title, c.titleColor);
    text("subtitle", c.subtitle, c.subtitleColor);
    text("primaryButtonLabel", c.primaryButtonLabel, c.primaryButtonLabelColor);
    c.primaryButtonBackgroundColor = colorFrom(j.value("primaryButtonBackgroundColor", core::Json()));
    text("secondaryButtonLabel", c.secondaryButtonLabel, c.secondaryButtonLabelColor);
    c.languageCode = j.value("language", "en");
    c.layoutDirection = j.value("layoutDirection", "ltr") == "rtl" ? LayoutDirection::rightToLeft
                                                                    : LayoutDirection::leftToRight;
    return c;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// --- the extension ---

const ExtensionBundle& ShieldConfigurationExtension::bundle() {
  // Parsed on the first call and kept for the life of the process, so the returned reference stays
  // valid and later lookups cost no parsing.
  static const ExtensionBundle b = ExtensionBundle::fromJson(std::string_view(
      reinterpret_cast<const char*>(shield_configuration_strings), shield_configuration_strings_size));
  return b;
}

ShieldConfigurationExtension::ShieldConfigurationExtension(std::optional<AppLanguage> language)
    : language_(std::move(language)) {}

// Without a given language it is resolved again on each call, so a change of the app's language
// shows in the next shield.
AppLanguage ShieldConfigurationExtension::language() { return language_ ? *language_ : AppLanguage::current(); }

std::optional<HostData> ShieldConfigurationExtension::decodeShieldHostData(std::string_view json) {
  // The third argument turns parse exceptions off: malformed text comes back as a discarded value,
  // which has to be tested before the record is read from it.
  const auto j = core::Json::parse(json, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return HostData::fromJson(j, HostData::Reading::strict);
}

std::optional<HostData> ShieldConfigurationExtension::loadShieldHostData() {
  auto suite = orvessa::OrvessaKeys::sharedDefaults();
  if (!suite) return std::nullopt;
  auto text = suite->getString(std::string(orvessa::OrvessaKeys::widgetDataKey));
  if (!text) return std::nullopt;
  return decodeShieldHostData(*text);
}

int ShieldConfigurationExtension::shieldPrayerIndex() {
  // A valid stored name settles the index at once, even when the record is missing or the clock
  // says otherwise. A missing suite, a missing value or an unknown name falls through to the
  // record.
  if (auto suite = orvessa::OrvessaKeys::sharedDefaults()) {
    if (auto stored = suite->getString(std::string(orvessa::OrvessaKeys::currentPrayerKey))) {
      if (auto index = ShieldPrayer::parse(*stored)) return *index;
    }
  }
  auto record = loadShieldHostData();
  if (!record) return ShieldPrayer::kGeneric;
  // The clock is read once, so that the calendar day and the seconds describe the same moment even
  // when the call straddles midnight.
  const auto now = core::DateTime::now();
  const double t = secondsOf(now);
  const auto days = prayerDayAt(*record, dayOf(now), t);
  if (!days) return ShieldPrayer::kGeneric;
  // On the prayer day: the day before's Maghrib until its Isha begun after midnight, the next
  // day's Fajr from it begun before midnight.
  auto current = days->prayerDay().currentPrayer(t);
  if (!current) return 4;  // before today's Fajr: the night's Isha
  switch (*current) {
    case mirvex::ext::Prayer::fajr:
    // Sunrise is no prayer of its own. Between sunrise and Dhuhr the shield still names Fajr,
    // whose window has ended, so its remaining time is then empty.
    case mirvex::ext::Prayer::sunrise:
      return 0;
    case mirvex::ext::Prayer::dhuhr:
      return 1;
    case mirvex::ext::Prayer::asr:
      return 2;
    case mirvex::ext::Prayer::maghrib:
      return 3;
    case mirvex::ext::Prayer::isha:
      return 4;
  }
  return 4;
}

CalculationParameters ShieldConfigurationExtension::shieldPresetParameters(int64_t paramNum) {
  return methodPreset(paramNum);
}

CalculationParameters ShieldConfigurationExtension::shieldCalculationParameters(const HostData& r) {
  // The preset is kept unchanged beside the working copy, because both the Isha angle and the
  // minutes below refer back to its own values.
  const CalculationParameters preset = shieldPresetParameters(r.paramNum);
  CalculationParameters p = preset;
  p.madhab = r.earlierAsr ? mirvex::ext::Madhab::shafi : mirvex::ext::Madhab::hanafi;
  p.highLatitudeRule = ruleOf(r.highLatitudeRule);
  // From firstAppMethod on the record's angles apply whatever autoAngleSet says. Below it they
  // apply when the flag is off; when it is on, neither branch runs and the preset's angles stand.
  if (r.paramNum >= method::firstAppMethod) {
    p.fajrAngle = r.fajrAngle;
    p.ishaAngle = r.ishaAngleGiven ? r.ishaAngle : preset.ishaAngle;
  } else if (!r.autoAngleSet) {
    p.fajrAngle = r.fajrAngle;
    // A method that defines Isha as an interval after Maghrib keeps its preset, so an angle in the
    // record is ignored there while the Fajr angle is still taken.
    p.ishaAngle = r.ishaAngleGiven && !method::hasIshaInterval(r.paramNum) ? r.ishaAngle : preset.ishaAngle;
  }
  // With automatic minutes on a method below firstAppMethod the preset's adjustments stand and the
  // record's are ignored, apart from the fixed Asr value for dubai.
  if (r.paramNum < method::firstAppMethod && r.autoAdjustmentSet) {
    if (r.paramNum == method::dubai) p.adjustments.asr = -2;
  } else {
    const auto& own = preset.adjustments;
    // The record's minutes are reduced by the preset's own: a recorded 7 over an own 2 gives 5,
    // and a recorded 0 gives -2.
    p.adjustments = {clampToInt(r.fajrAdjustment - own.fajr),       clampToInt(r.sunriseAdjustment - own.sunrise),
                     clampToInt(r.dhuhrAdjustment - own.dhuhr),     clampToInt(r.asrAdjustment - own.asr),
                     clampToInt(r.maghribAdjustment - own.maghrib), clampToInt(r.ishaAdjustment - own.isha)};
  }
  return p;
}

std::optional<mirvex::ext::PrayerTimes> ShieldConfigurationExtension::shieldPrayerTimes(const HostData& r,
                                                                                        int year, int month, int day) {
  // Parameters or dates the calculation rejects by throwing become none, which the callers show as
  // the generic prayer or an empty remaining time.
  try {
    // The record's own high-latitude rule stands under the Turkish summer rule here.
    return extensionDayTimes(shieldCalculationParameters(r), r.officialTimetable, r.paramNum, {r.latitude, r.longitude},
                             mirvex::ext::DateComponents(year, month, day), SummerRuleLatitudeRule::asGiven);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string ShieldConfigurationExtension::shieldTitleText(const AppLanguage& language, int index) {
  return language.localizedAppString(ShieldPrayer::titleKey(index), {}, bundle());
}

std::string ShieldConfigurationExtension::remainingTimeText(double secondsLeft, const AppLanguage& language) {
  // Whole minutes, cut toward zero: 59.9 minutes count as 59, and less than one minute counts as
  // 0. Zero and negative results give an empty text, so an ended window shows no time.
  const int64_t minutes = int64_t(std::trunc(secondsLeft / 60.0));
  if (minutes <= 0) return "";
  // In the language's plural forms: "1 hour", "1 min", Arabic's dual and its plurals.
  if (minutes < 60)
    return language.localizedPluralString("There's %lld mins left!", {minutes}, {number(minutes, language)}, bundle());
  // 7500 seconds are 125 minutes, hence 2 hours and 5 minutes. Exactly 120 minutes leave no rest
  // and take the text without minutes.
  const int64_t hours = minutes / 60, rest = minutes % 60;
  if (rest == 0)
    return language.localizedPluralString("There's %lld hours left!", {hours}, {number(hours, language)}, bundle());
  return language.localizedPluralString("There's %lld hours %lld mins left!", {hours, rest},
                                        {number(hours, language), number(rest, language)}, bundle());
}

std::string ShieldConfigurationExtension::shieldRemainingTimeText(int index, const AppLanguage& language) {
  auto record = loadShieldHostData();
  if (!record) return "";
  // The calendar day and the seconds come from one reading of the clock, as in shieldPrayerIndex.
  const auto now = core::DateTime::now();
  const auto d = dayOf(now);
  const double t = secondsOf(now);
  const auto days = prayerDayAt(*record, d, t);
  if (!days) return "";
  const auto& today = days->today;
  // A day's windows end on its prayer day: the next day's sunrise from its Fajr begun before
  // midnight, the day before's Isha until it begins after midnight.
  const auto& day = days->prayerDay();
  double end = 0;
  // The index may come from a stored name and need not match the moment. Each window is ended by
  // the next time of the prayer day: Fajr by sunrise, Dhuhr by Asr, Asr by Maghrib, Maghrib by
  // Isha.
  switch (index) {
    case 0:
      end = day.sunrise();
      break;
    case 1:
      end = day.asr();
      break;
    case 2:
      end = day.maghrib();
      break;
    case 3:
      end = day.isha();
      break;
    // Takes the generic index as well as Isha, so a generic shield with a readable record shows
    // the time left to the next Fajr.
    default: {
      // Isha's window ends at the next Fajr: today's while it lies ahead, else tomorrow's.
      if (!mirvex::day_hop::nextFromDayAfter(std::optional<double>(today.fajr()), t)) {
        end = today.fajr();
        break;
      }
      // Counted from the calendar day, not from the prayer day.
      const Day next = dayAfter(d);
      auto tomorrow = shieldPrayerTimes(*record, next.year, next.month, next.day);
      if (!tomorrow) return "";
      end = tomorrow->fajr();
    }
  }
  // Negative when the named prayer's window is already over; remainingTimeText turns that into an
  // empty text.
  return remainingTimeText(end - t, language);
}

std::optional<std::string> ShieldConfigurationExtension::shieldIcon(int) {
  // The extension ships its image; the symbols stay for a build without it.
  return std::string(kImageAsset);
}

ShieldConfiguration ShieldConfigurationExtension::buildShieldConfiguration(int index, bool website) {
  ShieldConfiguration c;
  c.backgroundBlurStyle = "dark";
  c.backgroundColor = backgroundColor();
  if (auto image = shieldIcon(index)) {
    c.iconImage = *image;
  } else {
    c.iconSymbol = std::string(ShieldPrayer::fallbackSymbol(index));
    c.iconTint = symbolTint();
  }
  // Resolved once for the whole shield, so that the texts, the language code and the layout
  // direction agree.
  const AppLanguage lang = language();
  // The English sentence is also the key of the string table, so a change of wording here has to
  // be made in the tables too.
  const std::string blocked = website ? "This website is blocked until you've logged your prayer."
                                      : "This app is blocked until you've logged your prayer.";
  c.title = shieldTitleText(lang, index);
  c.titleColor = {255, 255, 255, 1};
  // The separators are added even when the remaining time is empty; the subtitle then starts with
  // a blank line.
  c.subtitle = shieldRemainingTimeText(index, lang) + "\n\n" + lang.localizedAppString(blocked, {}, bundle()) +
               "\n\n" + lang.localizedAppString("Remember, Allah SWT is in control of all your affairs!", {}, bundle());
  c.subtitleColor = {255, 255, 255, 0.7};
  c.primaryButtonLabel = lang.localizedAppString("I'll Pray Now", {}, bundle());
  c.primaryButtonLabelColor = navyLabel();
  c.primaryButtonBackgroundColor = coral();
  c.secondaryButtonLabel = lang.localizedAppString("Bypass for 15 min", {}, bundle());
  c.secondaryButtonLabelColor = {255, 255, 255, 0.6};
  c.languageCode = lang.code;
  c.layoutDirection = lang.layoutDirection;
  return c;
}

int runShieldConfiguration(int argc, char** argv) {
  static constexpr const char* kUsage = "usage: ZandrelShieldConfiguration <application|webDomain> [category]\n";
  // A wrong call ends with 2 and prints nothing to standard output, before any record is read.
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string kind = argv[1];
  if (kind != "application" && kind != "webDomain") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Doubles as the success flag: it is assigned in the callback's last step, so a request that
  // throws earlier leaves it empty.
  std::string out;
  int code = runExtensionCallback([&] {
    ShieldConfigurationExtension extension;
    ShieldConfiguration c;
    if (argc == 3) {
      c = kind == "application" ? extension.configurationShieldingApplicationInCategory(argv[2])
                                : extension.configurationShieldingWebDomainInCategory(argv[2]);
    } else {
      c = kind == "application" ? extension.configurationShieldingApplication()
                                : extension.configurationShieldingWebDomain();
    }
    out = c.toJson().dump();
    return 0;
  });
  // The system is always answered: the generic shield when the request failed.
  if (out.empty()) {
    // The language is given explicitly, so this second attempt does not go through
    // AppLanguage::current(). It also skips shieldPrayerIndex, but buildShieldConfiguration still
    // loads the record for the remaining time.
    ShieldConfigurationExtension extension(AppLanguage::resolve({}));
    out = extension.buildShieldConfiguration(ShieldPrayer::kGeneric, kind == "webDomain").toJson().dump();
  }
  // dump() without an indent escapes the line breaks of the subtitle, so the answer is a single
  // line. The callback's code is returned unchanged even when the fallback shield was printed.
  std::printf("%s\n", out.c_str());
  return code;
}

}  // namespace ios
