/*
 * Answers questions about a prayer by looking up constant tables with the enumerator's numeric
 * value. The rows must therefore stand in the declaration order of the enums, and a new case needs
 * a row in each table at the same place. `index` is a different number, the position in the
 * nine-time list, and must not be used to address these tables. `fromRawValue` searches the case
 * lists through `rawValue`, so both directions share one set of texts. `adjacentPrayer` chooses a
 * neighbour table by adjacency and a column of it by the two flags.
 */
#include "ios/Shared/prayer.h"

#include <array>

namespace ios {

namespace {

using P = Prayer;

// `accessoryWave15` is the image for a moment 15 minutes later; it differs from `accessoryWave`
// just for Fajr and Maghrib, and the other rows repeat the same name.
struct PrayerRow {
  std::string_view raw;
  int index;
  std::string_view abbreviation, wave, systemName, accessoryWave, accessoryWave15, displayKey;
};

// The second column is not the row number: Duha stands in row 2 with index 6, and Dhuhr in row 3
// with index 2.
constexpr std::array<PrayerRow, 9> kPrayers = {{
    {"Fajr", 0, "FJR", "fajrWave", "light.max", "fajrAccessoryWave", "fajrAccessoryWave15", "Fajr"},
    {"Sunrise", 1, "SUN", "dhuhrWave", "sunrise", "sunriseAccessoryWave", "sunriseAccessoryWave", "Sunrise"},
    {"Duha", 6, "DHA", "threeTrees", "sun.min", "sunriseAccessoryWave", "sunriseAccessoryWave", "Duha"},
    {"Dhuhr", 2, "DHR", "dhuhrWave", "sun.max", "dhuhrAccessoryWave", "dhuhrAccessoryWave", "Dhuhr"},
    {"Asr", 3, "ASR", "asrWave", "sun.horizon", "asrAccessoryWave", "asrAccessoryWave", "Asr"},
    {"Maghrib", 4, "MGB", "maghribWave", "sunset", "maghribAccessoryWave", "maghribAccessoryWave15",
     "Maghrib"},
    {"Isha", 5, "ISH", "ishaWave", "moon", "ishaAccessoryWave", "ishaAccessoryWave", "Isha"},
    {"Middle of the Night", 7, "MID", "threeTrees", "moon.fill", "midnightAccessoryWave",
     "midnightAccessoryWave", "Isha"},
    {"Last Third of the Night", 8, "LTN", "threeTrees", "moon.stars.fill", "lastThirdAccessoryWave",
     "lastThirdAccessoryWave", "Last 3rd"},
}};

constexpr std::array<P, 9> kAllPrayers = {P::fajr,    P::sunrise, P::duha,     P::dhuhr,           P::asr,
                                          P::maghrib, P::isha,    P::midnight, P::lastThirdOfNight};
// Must keep the same order as `ObligatoryPrayerEnum`, because the obligatory representations are
// copied from this list position by position.
constexpr std::array<P, 5> kObligatory = {P::fajr, P::dhuhr, P::asr, P::maghrib, P::isha};
constexpr std::array<ObligatoryPrayerEnum, 5> kObligatoryCases = {
    ObligatoryPrayerEnum::fajr, ObligatoryPrayerEnum::dhuhr, ObligatoryPrayerEnum::asr,
    ObligatoryPrayerEnum::maghrib, ObligatoryPrayerEnum::isha};
constexpr std::array<PrayerAdjacency, 3> kAdjacencies = {PrayerAdjacency::next, PrayerAdjacency::current,
                                                         PrayerAdjacency::previous};
constexpr std::array<std::string_view, 5> kObligatoryRaw = {"fajr", "dhuhr", "asr", "maghrib", "isha"};
constexpr std::array<std::string_view, 3> kAdjacencyRaw = {"next", "current", "previous"};

// The subscript is unchecked, so `p` must be a declared enumerator.
const PrayerRow& row(P p) { return kPrayers[static_cast<size_t>(p)]; }

// Built on the first call and kept, which lets callers hold references to the elements.
const std::array<DisplayRepresentation, 9>& prayerRepresentations() {
  static const std::array<DisplayRepresentation, 9> r = {{
      {"Fajr", "The dawn prayer, performed before sunrise, marking the start of the day.", "light.max"},
      {"Sunrise", "The time of sunrise.", "sunrise"},
      {"Duha", "The forenoon prayer, performed mid-morning between sunrise and noon.", "sun.min"},
      {"Dhuhr", "The midday prayer, performed after the sun has passed its zenith", "sun.max.fill"},
      {"Asr", "The afternoon prayer, performed in the late afternoon before sunset.", "sun.horizon"},
      {"Maghrib", "The evening prayer, performed just after sunset.", "sunset"},
      {"Isha", "The night prayer, performed after the twilight has completely disappeared.", "moon"},
      {"Middle of the Night",
       "The midpoint between sunset and dawn; marks the end of Isha\u2019s preferred time.", "moon.fill"},
      {"Last Third of the Night", "The final third of the night, a blessed time for prayer and supplication.",
       "moon.stars.fill"},
  }};
  return r;
}

// Next and previous in the three columns: plain, extras, obligatory only.
struct Neighbours {
  P plain, extras, obligatory;
};
// The columns differ where a slot may be skipped: after Sunrise comes Dhuhr, but Duha with extras;
// after Isha comes Fajr, but the middle of the night with extras.
constexpr std::array<Neighbours, 9> kNext = {{
    {P::sunrise, P::sunrise, P::dhuhr},       // fajr
    {P::dhuhr, P::duha, P::dhuhr},            // sunrise
    {P::dhuhr, P::dhuhr, P::dhuhr},           // duha
    {P::asr, P::asr, P::asr},                 // dhuhr
    {P::maghrib, P::maghrib, P::maghrib},     // asr
    {P::isha, P::isha, P::isha},              // maghrib
    {P::fajr, P::midnight, P::fajr},          // isha
    {P::fajr, P::lastThirdOfNight, P::fajr},  // midnight
    {P::fajr, P::fajr, P::fajr},              // lastThirdOfNight
}};
// This is not `kNext` reversed, so a change to one table does not carry over to the other. In the
// plain column Fajr leads on to Sunrise and Sunrise to Dhuhr, while Dhuhr leads back to Fajr.
constexpr std::array<Neighbours, 9> kPrevious = {{
    {P::isha, P::lastThirdOfNight, P::isha},  // fajr
    {P::fajr, P::fajr, P::fajr},              // sunrise
    {P::sunrise, P::sunrise, P::fajr},        // duha
    {P::fajr, P::duha, P::fajr},              // dhuhr
    {P::dhuhr, P::dhuhr, P::dhuhr},           // asr
    {P::asr, P::asr, P::asr},                 // maghrib
    {P::maghrib, P::maghrib, P::maghrib},     // isha
    {P::isha, P::isha, P::isha},              // midnight
    {P::isha, P::midnight, P::isha},          // lastThirdOfNight
}};

// `obligatoryOnly` wins when both flags are set.
P pick(const Neighbours& n, bool obligatoryOnly, bool extras) {
  if (obligatoryOnly) return n.obligatory;
  return extras ? n.extras : n.plain;
}

}  // namespace

template <>
std::span<const Prayer> allCases<Prayer>() {
  return kAllPrayers;
}
template <>
std::span<const ObligatoryPrayerEnum> allCases<ObligatoryPrayerEnum>() {
  return kObligatoryCases;
}
template <>
std::span<const PrayerAdjacency> allCases<PrayerAdjacency>() {
  return kAdjacencies;
}

std::string_view rawValue(Prayer p) { return row(p).raw; }
std::string_view rawValue(ObligatoryPrayerEnum p) { return kObligatoryRaw[static_cast<size_t>(p)]; }
std::string_view rawValue(PrayerAdjacency a) { return kAdjacencyRaw[static_cast<size_t>(a)]; }

template <>
std::optional<Prayer> fromRawValue<Prayer>(std::string_view raw) {
  // Compares with the raw text of each case in turn; a text that matches none, the empty one
  // included, gives nothing.
  for (auto p : kAllPrayers) {
    if (rawValue(p) == raw) return p;
  }
  return std::nullopt;
}
template <>
std::optional<ObligatoryPrayerEnum> fromRawValue<ObligatoryPrayerEnum>(std::string_view raw) {
  for (auto p : kObligatoryCases) {
    if (rawValue(p) == raw) return p;
  }
  return std::nullopt;
}
template <>
std::optional<PrayerAdjacency> fromRawValue<PrayerAdjacency>(std::string_view raw) {
  for (auto a : kAdjacencies) {
    if (rawValue(a) == raw) return a;
  }
  return std::nullopt;
}

int index(Prayer p) { return row(p).index; }
std::string_view abbreviation(Prayer p) { return row(p).abbreviation; }
std::string_view wave(Prayer p) { return row(p).wave; }
std::string_view systemName(Prayer p) { return row(p).systemName; }
std::string_view accessoryWave(Prayer p, bool is15MinsLater) {
  return is15MinsLater ? row(p).accessoryWave15 : row(p).accessoryWave;
}

LocalizedText prayerDisplayText(Prayer p) { return LocalizedText::key(std::string(row(p).displayKey)); }
LocalizedText prayerShortText(Prayer p) { return LocalizedText::key(std::string(abbreviation(p))); }
LocalizedText prayerNameText(Prayer p) { return LocalizedText::key(std::string(rawValue(p))); }

std::span<const Prayer> obligatoryPrayers() { return kObligatory; }

bool isExtraPrayer(Prayer p) { return p == P::duha || p == P::midnight || p == P::lastThirdOfNight; }

std::string_view typeDisplayRepresentation(Prayer) { return "Prayer"; }
std::string_view typeDisplayRepresentation(ObligatoryPrayerEnum) { return "Obligatory Prayers"; }
std::string_view typeDisplayRepresentation(PrayerAdjacency) { return "Prayer Adjacency"; }

const DisplayRepresentation& caseDisplayRepresentation(Prayer p) {
  return prayerRepresentations()[static_cast<size_t>(p)];
}

const DisplayRepresentation& caseDisplayRepresentation(ObligatoryPrayerEnum p) {
  // The titles and subtitles of the same prayers, with Dhuhr's filled sun.
  static const std::array<DisplayRepresentation, 5> r = [] {
    std::array<DisplayRepresentation, 5> out;
    // Position i means the same prayer in both enums' lists: i = 1 is Dhuhr, whose entry is copied
    // from row 3 of the nine.
    for (size_t i = 0; i < kObligatory.size(); ++i) out[i] = caseDisplayRepresentation(kObligatory[i]);
    return out;
  }();
  return r[static_cast<size_t>(p)];
}

const DisplayRepresentation& caseDisplayRepresentation(PrayerAdjacency a) {
  static const std::array<DisplayRepresentation, 3> r = {{
      {"Next Prayer", std::nullopt, std::nullopt},
      {"Current Prayer", std::nullopt, std::nullopt},
      {"Previous Prayer", std::nullopt, std::nullopt},
  }};
  return r[static_cast<size_t>(a)];
}

DisplayRepresentation displayRepresentation(Prayer p) {
  return {std::string(rawValue(p)), std::nullopt, std::string(systemName(p))};
}

// Next and previous are a single table lookup; current leaves the switch and is settled below. For
// example, next from Sunrise is Dhuhr with no flags and with `obligatoryOnly`, and Duha with
// `extras` alone.
Prayer adjacentPrayer(PrayerAdjacency adjacency, bool obligatoryOnly, bool extras, Prayer prayer) {
  const auto i = static_cast<size_t>(prayer);
  switch (adjacency) {
    case PrayerAdjacency::next:
      return pick(kNext[i], obligatoryOnly, extras);
    case PrayerAdjacency::previous:
      return pick(kPrevious[i], obligatoryOnly, extras);
    case PrayerAdjacency::current:
      break;
  }
  if (obligatoryOnly) {
    // A slot that is not obligatory counts as part of the obligatory prayer before it: Sunrise and
    // Duha become Fajr, the two night times become Isha.
    return prayer == P::sunrise || isExtraPrayer(prayer) ? kPrevious[i].obligatory : prayer;
  }
  if (extras) return prayer;
  // Without extras Duha folds back into Sunrise and the night times into Isha, while Sunrise
  // itself stays.
  return isExtraPrayer(prayer) ? kPrevious[i].plain : prayer;
}

}  // namespace ios
