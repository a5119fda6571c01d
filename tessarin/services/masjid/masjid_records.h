#pragma once
// The mosque-times service's records as the app reads and stores them: a mosque
// (`MasjidSummary`), one day of its timetable (`MasjidDay`) and the answer of a timetable
// request (`MasjidTimetableResult`). Reading is lenient element by element (a field of the
// wrong type is absent, a record without its required fields is none); writing gives the one
// form the saved list, the day cache and the discovery tap store.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace tessarin {

struct MasjidSummary {
  std::string id{};
  std::optional<std::string> legacyId{};
  std::string name{};
  double lat = 0;
  double lng = 0;
  std::optional<std::string> address{}, city{}, state{}, country{}, timezone{};

  // None when "id" or "name" is not a text or "lat" or "lng" not a number.
  static std::optional<MasjidSummary> fromJson(const core::Json& json);
  // The ten keys in order, absent values as null.
  core::Json toJson() const;
  MasjidSummary withId(std::string newId) const;

  // The name, title-cased when it is written all in capitals.
  std::string displayName() const;
  // The city (title-cased when all in capitals or all in lower case) and the country's flag,
  // else the country.
  std::string locationLine() const;
  // The address with the city after it unless the address holds it as a word; without an
  // address the location line.
  std::string addressLine() const;
  // "masjid_id", "masjid_name", and "masjid_city", "masjid_state", "masjid_country" when known.
  core::Json analyticsProps() const;

  bool operator==(const MasjidSummary&) const = default;
};

// Lower case, then the first character of every run of letters upper case ("AL-NOOR MASJID"
// becomes "Al-Noor Masjid"); letters as Unicode counts them.
std::string titleCaseMasjidText(std::string_view text);

struct MasjidDay {
  static constexpr std::array<const char*, 6> kAthanKeys = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};
  static constexpr std::array<const char*, 5> kIqamahKeys = {"fajr", "dhuhr", "asr", "maghrib", "isha"};

  std::string date;  // "YYYY-MM-DD"
  std::array<std::optional<std::string>, 6> athan{};
  std::array<std::optional<std::string>, 5> iqamah{};
  std::vector<std::string> jummah;

  // None without a text "date"; a time is kept only when it is a text.
  static std::optional<MasjidDay> fromJson(const core::Json& json);
  core::Json toJson() const;

  bool operator==(const MasjidDay&) const = default;
};

// Minutes of the day of a timetable time: two integers around one ":", the hour 0-23 and the
// minute 0-59 ("5:45" counts); none for anything else.
std::optional<int> masjidTimeMinutes(std::optional<std::string_view> text);
// Whether any athan, iqamah or Jumuah time of the day reads as a time of day.
bool masjidDayHasTimes(const MasjidDay& day);

struct MasjidTimetableResult {
  std::vector<MasjidDay> days;
  std::optional<bool> timesReliable;
  std::optional<std::string> masjidId;  // the canonical id, when the service gave one
};

}  // namespace tessarin
