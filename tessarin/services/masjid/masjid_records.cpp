/*
 * Turns JSON objects into mosque summaries and day timetables and back, and builds the text lines
 * shown for a summary. Both parsers answer none when a required field is missing or of the wrong
 * type, while a bad optional field only leaves its slot empty. The display lines share the casing
 * helpers here, which work on Unicode text through ICU. Day times stay as the received text; they
 * are turned into minutes only when asked, so a parsed day can still hold unreadable times.
 */
#include "tessarin/services/masjid/masjid_records.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/json.h"
#include "tessarin/utils/country_helpers.h"

namespace tessarin {
namespace {

using core::Json;

icu::UnicodeString unicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size())));
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The root locale keeps casing independent of the device language; under Turkish rules "i" would
// become a dotted capital and the comparisons with these results would change.
std::string upper(std::string_view s) { return utf8(unicode(s).toUpper(icu::Locale::getRoot())); }
std::string lower(std::string_view s) { return utf8(unicode(s).toLower(icu::Locale::getRoot())); }

// A text field: absent when missing, not a text, or empty.
std::optional<std::string> text(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  std::string s = it->get<std::string>();
  if (s.empty()) return std::nullopt;
  return s;
}

Json orNull(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// The city as the location and address lines show it.
std::string shownCity(const std::string& city) {
  // Text wholly in one case is recased, so "LONDON" and "london" both give "London"; mixed case
  // such as "McAllen" is taken as deliberate and kept.
  if (city == upper(city) || city == lower(city)) return titleCaseMasjidText(city);
  return city;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether `haystack` holds `word` bounded by its ends or by characters other than ASCII
// letters and digits, compared without case.
bool containsWord(const std::string& haystack, const std::string& word) {
  if (word.empty()) return false;
  std::string h = utf8(unicode(haystack).foldCase()), w = utf8(unicode(word).foldCase());
  // The search resumes one byte after a failed match, so an earlier partial hit does not hide a
  // later whole word: for "York" in "Yorkshire Rd, York" the hit at 0 fails on the "s" and the one
  // at 14 succeeds.
  for (size_t at = h.find(w); at != std::string::npos; at = h.find(w, at + 1)) {
    bool before = at == 0 || !isAsciiAlnum(h[at - 1]);
    size_t end = at + w.size();
    bool after = end == h.size() || !isAsciiAlnum(h[end]);
    if (before && after) return true;
  }
  return false;
}

// One leading sign is accepted, then one to nine digits. The cap keeps std::stoi within int, so it
// cannot throw on text that passed here.
bool isDigits(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string titleCaseMasjidText(std::string_view text) {
  // Lowercasing everything first means the loop only has to raise the first letter of each run;
  // any non-letter ends a run, so "AL-NOOR" becomes "Al-Noor".
  icu::UnicodeString s = unicode(text).toLower(icu::Locale::getRoot());
  icu::UnicodeString out;
  bool inRun = false;
  for (int32_t i = 0; i < s.length();) {
    UChar32 c = s.char32At(i);
    bool letter = (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
    out.append(letter && !inRun ? u_toupper(c) : c);
    inRun = letter;
    // Advances by one or two UTF-16 units, so a character stored as a surrogate pair is not split.
    i += U16_LENGTH(c);
  }
  return utf8(out);
}

std::optional<MasjidSummary> MasjidSummary::fromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto id = j.find("id");
  auto name = j.find("name");
  auto lat = j.find("lat");
  auto lng = j.find("lng");
  if (id == j.end() || !id->is_string() || name == j.end() || !name->is_string() || lat == j.end() ||
      !lat->is_number() || lng == j.end() || !lng->is_number())
    return std::nullopt;
  MasjidSummary m;
  m.id = id->get<std::string>();
  m.name = name->get<std::string>();
  m.lat = lat->get<double>();
  m.lng = lng->get<double>();
  m.legacyId = text(j, "legacy_id");
  m.address = text(j, "address");
  m.city = text(j, "city");
  m.state = text(j, "state");
  m.country = text(j, "country");
  m.timezone = text(j, "timezone");
  return m;
}

Json MasjidSummary::toJson() const {
  // Absent fields are written as null, which `text` reads back as absent, so the optional fields
  // survive a round trip.
  return Json{{"id", id},         {"legacy_id", orNull(legacyId)}, {"name", name},
              {"lat", lat},       {"lng", lng},                    {"address", orNull(address)},
              {"city", orNull(city)}, {"state", orNull(state)},    {"country", orNull(country)},
              {"timezone", orNull(timezone)}};
}

MasjidSummary MasjidSummary::withId(std::string newId) const {
  MasjidSummary m = *this;
  m.id = std::move(newId);
  return m;
}

std::string MasjidSummary::displayName() const {
  // A name without letters equals both its cases and stays as it is.
  if (name == upper(name) && name != lower(name)) return titleCaseMasjidText(name);
  return name;
}

std::string MasjidSummary::locationLine() const {
  std::optional<std::string> flag = countryFlagEmoji(country ? std::optional<std::string_view>(*country) : std::nullopt);
  if (city) {
    std::string c = shownCity(*city);
    if (flag) return c + " " + *flag;
    if (country) return c + ", " + *country;
    return c;
  }
  if (flag) return *flag;
  return country.value_or("");
}

std::string MasjidSummary::addressLine() const {
  if (!address) {
    // `text` rejects only empty strings, so a city of blanks can reach this line; trimming reduces
    // it to an empty result or the bare flag.
    std::string line = locationLine();
    size_t a = line.find_first_not_of(" \t\n\r");
    size_t b = line.find_last_not_of(" \t\n\r");
    return a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
  }
  if (!city) return *address;
  std::string c = shownCity(*city);
  // Compares with the city as shown, ignoring case: "12 High St" with city "LONDON" gives "12 High
  // St, London", while an address already naming London is returned unchanged.
  if (containsWord(*address, c)) return *address;
  return *address + ", " + c;
}

Json MasjidSummary::analyticsProps() const {
  Json p = {{"masjid_id", id}, {"masjid_name", name}};
  // Absent fields are left out rather than sent as null, and the city goes out as stored, without
  // the display casing.
  if (city) p["masjid_city"] = *city;
  if (state) p["masjid_state"] = *state;
  if (country) p["masjid_country"] = *country;
  return p;
}

std::optional<MasjidDay> MasjidDay::fromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto date = j.find("date");
  if (date == j.end() || !date->is_string()) return std::nullopt;
  MasjidDay d;
  d.date = date->get<std::string>();
  // Slots pair with keys by index, so `into` needs at least as many slots as there are keys. A
  // missing group or a non-text entry leaves its slots empty; an empty string is kept, unlike in
  // `text`.
  auto times = [&](const char* key, auto& into, const auto& keys) {
    auto group = j.find(key);
    if (group == j.end() || !group->is_object()) return;
    for (size_t i = 0; i < keys.size(); ++i) {
      auto t = group->find(keys[i]);
      if (t != group->end() && t->is_string()) into[i] = t->template get<std::string>();
    }
  };
  times("athan", d.athan, kAthanKeys);
  times("iqamah", d.iqamah, kIqamahKeys);
  auto jummah = j.find("jummah");
  if (jummah != j.end() && jummah->is_array()) {
    for (const auto& t : *jummah) {
      // Entries that are not text are dropped, so later ones move up and positions may differ from
      // the source array.
      if (t.is_string()) d.jummah.push_back(t.get<std::string>());
    }
  }
  return d;
}

Json MasjidDay::toJson() const {
  Json athanJson = Json::object(), iqamahJson = Json::object();
  for (size_t i = 0; i < kAthanKeys.size(); ++i) athanJson[kAthanKeys[i]] = orNull(athan[i]);
  for (size_t i = 0; i < kIqamahKeys.size(); ++i) iqamahJson[kIqamahKeys[i]] = orNull(iqamah[i]);
  return Json{{"date", date}, {"athan", athanJson}, {"iqamah", iqamahJson}, {"jummah", jummah}};
}

// Minutes since midnight from a 24-hour "hour:minute" text: "13:45" gives 13 * 60 + 45 = 825.
// Exactly one colon is required, so "13:45:00" gives none, as does "1:30 PM" because of its
// suffix.
std::optional<int> masjidTimeMinutes(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  size_t colon = text->find(':');
  if (colon == std::string_view::npos || text->find(':', colon + 1) != std::string_view::npos) return std::nullopt;
  std::string_view h = text->substr(0, colon), m = text->substr(colon + 1);
  if (!isDigits(h) || !isDigits(m)) return std::nullopt;
  int hour = std::stoi(std::string(h)), minute = std::stoi(std::string(m));
  // The lower bounds matter because `isDigits` lets a minus sign through: "-1:30" is turned away
  // here.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

// One readable time in any group is enough; a day holding only texts such as "--" counts as having
// none.
bool masjidDayHasTimes(const MasjidDay& day) {
  auto readable = [](const std::optional<std::string>& t) { return masjidTimeMinutes(t).has_value(); };
  return std::any_of(day.athan.begin(), day.athan.end(), readable) ||
         std::any_of(day.iqamah.begin(), day.iqamah.end(), readable) ||
         std::any_of(day.jummah.begin(), day.jummah.end(), [](const std::string& t) { return masjidTimeMinutes(t).has_value(); });
}

}  // namespace tessarin
