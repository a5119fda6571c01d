#pragma once
// The extensions' names for the times of a day: the five obligatory prayers, sunrise, Duha
// and the two night times (`Prayer`, nine cases, wider than the library's six), the five
// obligatory prayers alone and next / current / previous as intent parameters, with their
// presentation data, and `adjacentPrayer`, which turns the slot of the moment into the prayer
// a widget shows. Constant data and pure functions.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ios/Shared/localized_strings.h"

namespace ios {

enum class Prayer { fajr, sunrise, duha, dhuhr, asr, maghrib, isha, midnight, lastThirdOfNight };
enum class ObligatoryPrayerEnum { fajr, dhuhr, asr, maghrib, isha };
enum class PrayerAdjacency { next, current, previous };

// Declaration order.
template <class E>
std::span<const E> allCases();
template <>
std::span<const Prayer> allCases<Prayer>();
template <>
std::span<const ObligatoryPrayerEnum> allCases<ObligatoryPrayerEnum>();
template <>
std::span<const PrayerAdjacency> allCases<PrayerAdjacency>();

// Raw values: "Fajr" ... "Middle of the Night" (also the id and the name), "fajr" ... "isha",
// "next", "current", "previous". fromRawValue matches exactly, case and all.
std::string_view rawValue(Prayer p);
std::string_view rawValue(ObligatoryPrayerEnum p);
std::string_view rawValue(PrayerAdjacency a);
template <class E>
std::optional<E> fromRawValue(std::string_view raw);
template <>
std::optional<Prayer> fromRawValue<Prayer>(std::string_view raw);
template <>
std::optional<ObligatoryPrayerEnum> fromRawValue<ObligatoryPrayerEnum>(std::string_view raw);
template <>
std::optional<PrayerAdjacency> fromRawValue<PrayerAdjacency>(std::string_view raw);

// The position in the schedule's nine-time list: the six times of the library first (0-5),
// then Duha (6) and the two night times (7, 8).
int index(Prayer p);
std::string_view abbreviation(Prayer p);  // "FJR"
std::string_view wave(Prayer p);          // image of the widgets' assets
std::string_view systemName(Prayer p);    // system symbol
std::string_view accessoryWave(Prayer p, bool is15MinsLater);

// The label texts: the display key ("Isha" for the middle of the night, "Last 3rd" for its
// last third), the abbreviation, the raw value.
LocalizedText prayerDisplayText(Prayer p);
LocalizedText prayerShortText(Prayer p);
LocalizedText prayerNameText(Prayer p);

// Fajr, Dhuhr, Asr, Maghrib, Isha: what the tracker widgets go through.
std::span<const Prayer> obligatoryPrayers();
// Duha and the two night times: slots of their own only in the wave widget.
bool isExtraPrayer(Prayer p);

// How the system's intents and widget configuration show a value.
struct DisplayRepresentation {
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> image;  // system symbol
  bool operator==(const DisplayRepresentation&) const = default;
};
std::string_view typeDisplayRepresentation(Prayer);                // "Prayer"
std::string_view typeDisplayRepresentation(ObligatoryPrayerEnum);  // "Obligatory Prayers"
std::string_view typeDisplayRepresentation(PrayerAdjacency);       // "Prayer Adjacency"
const DisplayRepresentation& caseDisplayRepresentation(Prayer p);
const DisplayRepresentation& caseDisplayRepresentation(ObligatoryPrayerEnum p);
const DisplayRepresentation& caseDisplayRepresentation(PrayerAdjacency a);
// A single value: its raw value and its symbol ("sun.max" for Dhuhr, not "sun.max.fill").
DisplayRepresentation displayRepresentation(Prayer p);

// The prayer next to, at or before `prayer` (the slot of the moment, as a rule). With
// `obligatoryOnly` sunrise, Duha and the night times give way to the obligatory prayers; with
// `extras` Duha and the night times are slots of their own; with neither, Sunrise is its own
// slot until Dhuhr and Isha lasts until Fajr.
Prayer adjacentPrayer(PrayerAdjacency adjacency, bool obligatoryOnly, bool extras, Prayer prayer);

}  // namespace ios
