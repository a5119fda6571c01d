/*
 * Decodes the choice of an official prayer timetable, loads published timetables from files named
 * by their hash, and looks up a day's times in the one that applies. The decoded block is the
 * embedded Malaysian source, a published timetable or Unsupported. The funnel's select matches it
 * against the calculation method, place and date, taking published files through
 * OfficialTimesFiles and its locked cache; officialTimes then asks the selected source for the
 * day's row. Bad data, unreadable files and exceptions from a source end as Unsupported or as no
 * result.
 */
#include "ios/Shared/official_timetable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/json.h"
#include "ios/Shared/json_values.h"
#include "mirvex/src/ext/malaysia_timetable.h"
#include "mirvex/src/rules/method_numbers.h"
#include "platform/atomic_file.h"
#include "platform/crypto.h"
#include "platform/paths.h"

namespace ios {

namespace method = mirvex::method_number;

namespace {

using mirvex::ext::Coordinates;
using mirvex::ext::DateComponents;

// Adjustments::fromJson fills the struct by position from this list, so the order here must stay
// that of the struct's fields.
const char* const kAdjustmentKeys[] = {"fajr", "sunrise", "dhuhr", "asr", "maghrib", "isha"};

// The pointer leads into the object itself and is good only while that object lives unchanged.
const core::Json* member(const core::Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Present and not null.
const core::Json* given(const core::Json& object, const char* key) {
  const auto* v = member(object, key);
  return v && !v->is_null() ? v : nullptr;
}

// Absent or null: nothing; a string: it; anything else refuses the block.
bool optionalString(const core::Json& object, const char* key, std::optional<std::string>& out) {
  const auto* v = given(object, key);
  if (!v) return true;
  // On refusal, as on absence, out keeps the value it had.
  if (!v->is_string()) return false;
  out = v->get<std::string>();
  return true;
}

// Adjustments given, else zero; a malformed object refuses the block.
bool adjustmentsIn(const core::Json& object, OfficialTimetable::Adjustments& out) {
  const auto* v = given(object, "adjustments");
  if (!v) return true;
  auto a = OfficialTimetable::Adjustments::fromJson(*v);
  if (!a) return false;
  out = *a;
  return true;
}

// Reads the fields both published readers share and leaves the adjustments to the caller, because
// they differ there: Published::fromJson requires them, while OfficialTimetable::fromJson takes
// their absence as zero.
std::optional<OfficialTimetable::Published> publishedBody(const core::Json& object, std::string provider) {
  const auto* revision = member(object, "revision");
  const auto* artifacts = member(object, "artifacts");
  const auto* paramNum = member(object, "paramNum");
  if (!revision || !artifacts || !paramNum || !artifacts->is_array()) return std::nullopt;
  OfficialTimetable::Published p;
  p.provider = std::move(provider);
  // A null revision or paramNum gets this far, since member counts null as present, and is refused
  // here as not an integer.
  auto r = exactInteger(*revision);
  auto n = exactInteger(*paramNum);
  if (!r || !n) return std::nullopt;
  p.revision = *r;
  p.paramNum = *n;
  for (const auto& a : *artifacts) {
    if (!a.is_string()) return std::nullopt;
    p.artifacts.push_back(a.get<std::string>());
  }
  if (!optionalString(object, "locality", p.locality)) return std::nullopt;
  return p;
}

// Limits instead of a bare cast, which could wrap: with a 32-bit int, 3000000000 becomes
// 2147483647.
int clampToInt(int64_t v) {
  return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

core::Json textOrNull(const std::optional<std::string>& s) {
  return s ? core::Json(*s) : core::Json(nullptr);
}

// A source that lives for the process (the embedded Malaysian one), not owned.
std::shared_ptr<const mirvex::ext::OfficialTimetableSource> unowned(
    const mirvex::ext::OfficialTimetableSource& s) {
  // The empty deleter leaves the source alone when the last pointer goes.
  return std::shared_ptr<const mirvex::ext::OfficialTimetableSource>(&s, [](const auto*) {});
}

}  // namespace

// --- the record's block ---

std::optional<OfficialTimetable::Adjustments> OfficialTimetable::Adjustments::fromJson(
    const core::Json& json) {
  if (!json.is_object()) return std::nullopt;
  int64_t values[6];
  for (int i = 0; i < 6; ++i) {
    const auto* v = member(json, kAdjustmentKeys[i]);
    auto n = v ? exactInteger(*v) : std::nullopt;
    // All six keys must hold whole numbers; one missing or null refuses the object, while other
    // keys are ignored.
    if (!n) return std::nullopt;
    values[i] = *n;
  }
  return Adjustments{values[0], values[1], values[2], values[3], values[4], values[5]};
}

core::Json OfficialTimetable::Adjustments::toJson() const {
  return core::Json{{"fajr", fajr}, {"sunrise", sunrise}, {"dhuhr", dhuhr},
                    {"asr", asr},   {"maghrib", maghrib}, {"isha", isha}};
}

// Values are limited only on the way to the calculation. The stored fields keep their 64 bits, so
// toJson writes back what was read.
mirvex::ext::PrayerAdjustments OfficialTimetable::Adjustments::prayerAdjustments() const {
  return {clampToInt(fajr), clampToInt(sunrise), clampToInt(dhuhr),
          clampToInt(asr),  clampToInt(maghrib), clampToInt(isha)};
}

std::optional<OfficialTimetable::Published> OfficialTimetable::Published::fromJson(const core::Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto* provider = member(json, "provider");
  const auto* adjustments = member(json, "adjustments");
  if (!provider || !provider->is_string() || !adjustments) return std::nullopt;
  auto p = publishedBody(json, provider->get<std::string>());
  auto a = Adjustments::fromJson(*adjustments);
  if (!p || !a) return std::nullopt;
  p->adjustments = *a;
  return p;
}

core::Json OfficialTimetable::Published::toJson() const {
  core::Json j{
      {"provider", provider}, {"revision", revision}, {"artifacts", artifacts}, {"paramNum", paramNum}};
  // Left out when absent, where OfficialTimetable::toJson writes null; optionalString reads both
  // as no locality.
  if (locality) j["locality"] = *locality;
  j["adjustments"] = adjustments.toJson();
  return j;
}

OfficialTimetable OfficialTimetable::fromJson(const core::Json& json) {
  try {
    if (!json.is_object()) return {Unsupported{}};
    const auto* provider = member(json, "provider");
    if (!provider || !provider->is_string()) return {Unsupported{}};
    Adjustments adjustments;
    // Checked before the provider is told apart, so malformed adjustments make either kind of
    // block unsupported.
    if (!adjustmentsIn(json, adjustments)) return {Unsupported{}};
    auto name = provider->get<std::string>();
    // This one name selects the embedded source, and fields such as revision or artifacts are then
    // not looked at. Any other name is kept as the provider of a published timetable and must
    // bring those fields.
    if (name == "jakim") {
      Jakim j;
      if (!optionalString(json, "zone", j.zone)) return {Unsupported{}};
      j.adjustments = adjustments;
      return {std::move(j)};
    }
    auto p = publishedBody(json, std::move(name));
    if (!p) return {Unsupported{}};
    p->adjustments = adjustments;
    return {std::move(*p)};
  } catch (const std::exception&) {
    return {Unsupported{}};
  }
}

core::Json OfficialTimetable::toJson() const {
  if (const auto* j = jakim()) {
    return core::Json{
        {"provider", "jakim"}, {"zone", textOrNull(j->zone)}, {"adjustments", j->adjustments.toJson()}};
  }
  if (const auto* p = published()) {
    return core::Json{{"provider", p->provider},
                      {"revision", p->revision},
                      {"artifacts", p->artifacts},
                      {"paramNum", p->paramNum},
                      {"locality", textOrNull(p->locality)},
                      {"adjustments", p->adjustments.toJson()}};
  }
  // An unsupported block is written as an empty object, which fromJson reads as unsupported again
  // because it has no provider. Its original content is not kept.
  return core::Json::object();
}

// --- files ---

std::optional<ArtifactHash> ArtifactHash::make(std::string_view raw) {
  // Exactly 64 characters from 0-9 and a-f, so a hash can serve as a file name without a path
  // separator in it. Capital digits are refused rather than converted.
  if (raw.size() != 64) return std::nullopt;
  const bool hex = std::all_of(raw.begin(), raw.end(),
                               [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  if (!hex) return std::nullopt;
  return ArtifactHash(std::string(raw));
}

OfficialTimesFiles& OfficialTimesFiles::shared() {
  static OfficialTimesFiles files(platform::AppGroup::officialTimesDirectory());
  return files;
}

OfficialTimesFiles::OfficialTimesFiles(std::optional<std::filesystem::path> directory)
    : directory_(std::move(directory)) {}

std::optional<mirvex::ext::PublishedTimetable> OfficialTimesFiles::timetable(std::string_view text) {
  const auto hash = ArtifactHash::make(text);
  if (!hash) return std::nullopt;
  // Held through the reading and parsing too: two callers wanting the same file read it once, and
  // callers wanting another one wait.
  std::lock_guard lock(lock_);
  for (const auto& [h, t] : cache_) {
    if (h == *hash) return t;
  }
  if (!directory_) return std::nullopt;
  std::string bytes;
  try {
    // Not waiting on a FIFO in the file's place; anything unreadable is no timetable.
    auto read = platform::readWholeFile(*directory_ / (hash->rawValue() + ".ott"));
    if (!read) return std::nullopt;
    bytes = std::move(read->text);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  // The name promises the content, so a damaged or half-written file is no timetable. Failures are
  // not cached, and the next call reads the file again.
  if (platform::sha256Hex(bytes) != hash->rawValue()) return std::nullopt;
  try {
    mirvex::ext::PublishedTimetable parsed(std::move(bytes));
    // Reached only after parsing succeeded, so a bad file pushes nothing out. The entry loaded
    // first goes, however recently it was used, since a hit does not reorder the cache.
    if (cache_.size() >= kCacheSize) cache_.erase(cache_.begin());
    cache_.emplace_back(*hash, parsed);
    return parsed;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// --- the funnel ---

bool PrayerTimesFunnel::covers(const mirvex::ext::OfficialTimetableSource& source, const DateComponents& date,
                               const Coordinates& coordinates) {
  // A source that throws counts as not covering the place, which lets select go on to the next
  // artifact.
  try {
    return source.localityAt(coordinates, date).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<PrayerTimesFunnel::OfficialSelection> PrayerTimesFunnel::select(
    const std::optional<OfficialTimetable>& timetable, int64_t paramNum, const Coordinates& coordinates,
    const DateComponents& date, OfficialTimesFiles& files) {
  if (!timetable) return std::nullopt;
  if (const auto* j = timetable->jakim()) {
    // The block counts only while the calculation method is the one it belongs to; after a change
    // of method it is passed over.
    if (paramNum != method::malaysia) return std::nullopt;
    const auto& source = mirvex::ext::MalaysiaTimetable::source();
    // Coverage is judged by the coordinates even when a zone was chosen by hand: the zone steers
    // the later lookup but does not extend the area.
    if (!covers(source, date, coordinates)) return std::nullopt;
    OfficialSelection s{unowned(source), std::nullopt, j->adjustments.prayerAdjustments()};
    if (j->zone) s.manualLocality = mirvex::ext::LocalityId(*j->zone);
    return s;
  }
  if (const auto* p = timetable->published()) {
    if (p->paramNum != paramNum) return std::nullopt;
    for (const auto& artifact : p->artifacts) {
      auto t = files.timetable(artifact);
      // Artifacts are tried in their listed order and the first usable one wins: if the first file
      // is missing or does not cover the date, the second is taken.
      if (!t || !covers(*t, date, coordinates)) continue;
      // The selection owns its timetable, so it stays valid after the cache drops that entry.
      OfficialSelection s{std::make_shared<const mirvex::ext::PublishedTimetable>(std::move(*t)),
                          std::nullopt, p->adjustments.prayerAdjustments()};
      if (p->locality) s.manualLocality = mirvex::ext::LocalityId(*p->locality);
      return s;
    }
  }
  return std::nullopt;
}

std::optional<mirvex::ext::PrayerTimes> PrayerTimesFunnel::officialTimes(
    const OfficialSelection& selection, const Coordinates& coordinates, const DateComponents& date,
    const mirvex::ext::CalculationParameters& parameters) {
  if (!selection.source) return std::nullopt;
  try {
    // The answer stays in a named variable because the row is a pointer obtained from it and is
    // still read below.
    const auto answer = selection.source->lookup(coordinates, date, selection.manualLocality);
    const auto* row = answer.row();
    // A selected source may still have no row for this lookup; that gives no times, not an error.
    if (!row) return std::nullopt;
    return mirvex::ext::PrayerTimes::init(*row, parameters, selection.adjustments);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace ios

// The case's index goes in front of the coded form. Bytes that are not UTF-8 are replaced because
// dump would otherwise throw, and an exception leaving a noexcept function ends the process. Two
// values that differ only in such bytes may share a hash, which a hash allows.
size_t std::hash<::ios::OfficialTimetable>::operator()(const ::ios::OfficialTimetable& t) const noexcept {
  // The coded form holds every field of every case.
  return std::hash<std::string>{}(std::to_string(t.value.index()) +
                                  t.toJson().dump(-1, ' ', false, core::Json::error_handler_t::replace));
}
