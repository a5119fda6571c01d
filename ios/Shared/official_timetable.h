#pragma once
// The official path of the extensions' schedule: the record's choice of an official timetable
// (`OfficialTimetable`, with its JSON form), the verified reader of the timetable files the app
// stored in the app group (`OfficialTimesFiles`: the name must be the SHA-256 of the bytes,
// checked before parsing; the last two parsed timetables kept), and `PrayerTimesFunnel`, which
// turns the choice into an official day or into nothing, whereupon the schedule calculates.
// Nothing here throws, logs or reports.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/ext/official.h"
#include "mirvex/src/ext/prayer_times.h"
#include "mirvex/src/ext/published_timetable.h"

namespace ios {

struct OfficialTimetable {
  // Minutes the extension adds to the official times of the six prayers.
  struct Adjustments {
    int64_t fajr = 0, sunrise = 0, dhuhr = 0, asr = 0, maghrib = 0, isha = 0;
    bool operator==(const Adjustments&) const = default;

    // All six keys required, each an integer; nothing otherwise.
    static std::optional<Adjustments> fromJson(const core::Json& json);
    core::Json toJson() const;
    // The library's adjustments (minutes beyond 32 bits held at its ends).
    mirvex::ext::PrayerAdjustments prayerAdjustments() const;
  };
  // The Malaysian zone timetable that ships with the library.
  struct Jakim {
    std::optional<std::string> zone;  // chosen by hand
    Adjustments adjustments;
    bool operator==(const Jakim&) const = default;
  };
  // A timetable the app downloaded.
  struct Published {
    std::string provider;
    int64_t revision = 0;
    std::vector<std::string> artifacts;   // SHA-256 names, the app's order
    int64_t paramNum = 0;                 // the method number it was granted for
    std::optional<std::string> locality;  // chosen by hand
    Adjustments adjustments;
    bool operator==(const Published&) const = default;

    // Alone, "adjustments" is required; an absent locality is left out when written.
    static std::optional<Published> fromJson(const core::Json& json);
    core::Json toJson() const;
  };
  // A block that could not be decoded; it behaves like no block.
  struct Unsupported {
    bool operator==(const Unsupported&) const = default;
  };

  std::variant<Jakim, Published, Unsupported> value;

  bool operator==(const OfficialTimetable&) const = default;
  const Jakim* jakim() const { return std::get_if<Jakim>(&value); }
  const Published* published() const { return std::get_if<Published>(&value); }
  bool isUnsupported() const { return std::holds_alternative<Unsupported>(value); }

  // Never fails: anything malformed is `Unsupported`.
  static OfficialTimetable fromJson(const core::Json& json);
  // `Unsupported` writes an empty object; absent zone and locality are written as null.
  core::Json toJson() const;
};

// The file name of a timetable: 64 characters of 0-9 and a-f.
class ArtifactHash {
 public:
  static std::optional<ArtifactHash> make(std::string_view rawValue);
  const std::string& rawValue() const { return raw_; }
  bool operator==(const ArtifactHash&) const = default;

 private:
  explicit ArtifactHash(std::string raw) : raw_(std::move(raw)) {}
  std::string raw_;
};

class OfficialTimesFiles {
 public:
  static constexpr size_t kCacheSize = 2;

  // The process's reader over <container of group.com.zandrel>/official-times/v1, resolved
  // once, at first use (no directory without a container).
  static OfficialTimesFiles& shared();
  explicit OfficialTimesFiles(std::optional<std::filesystem::path> directory);

  const std::optional<std::filesystem::path>& directory() const { return directory_; }
  // The verified, parsed timetable of "<hash>.ott", or nothing (a name that is no hash, no
  // directory, a missing or unreadable file, a SHA-256 that differs from the name, a file
  // that breaks the "OTT 1" rules). Failures are tried again in full on every request. Safe
  // from any thread: callers are serialised across lookup, read, hash, parse and cache update.
  std::optional<mirvex::ext::PublishedTimetable> timetable(std::string_view hash);

 private:
  std::optional<std::filesystem::path> directory_;
  std::mutex lock_;
  std::vector<std::pair<ArtifactHash, mirvex::ext::PublishedTimetable>> cache_;  // oldest first
};

struct PrayerTimesFunnel {
  PrayerTimesFunnel() = delete;

  struct OfficialSelection {
    std::shared_ptr<const mirvex::ext::OfficialTimetableSource> source;
    std::optional<mirvex::ext::LocalityId> manualLocality;
    mirvex::ext::PrayerAdjustments adjustments;
  };

  // Whether the source has a locality for the point on the day; an error counts as no.
  static bool covers(const mirvex::ext::OfficialTimetableSource& source,
                     const mirvex::ext::DateComponents& date, const mirvex::ext::Coordinates& coordinates);
  // The granted source for the day: jakim only for method 22 and when the embedded timetable
  // covers the point; published only when its method number is the schedule's, from the first
  // artifact in list order whose file loads and covers the point.
  static std::optional<OfficialSelection> select(const std::optional<OfficialTimetable>& timetable,
                                                 int64_t paramNum,
                                                 const mirvex::ext::Coordinates& coordinates,
                                                 const mirvex::ext::DateComponents& date,
                                                 OfficialTimesFiles& files = OfficialTimesFiles::shared());
  // The day's official times from the selection's row, with its adjustments in place of the
  // parameters' own; nothing for a lookup error, no row, no locality or a row whose Asr
  // cannot be formed.
  static std::optional<mirvex::ext::PrayerTimes> officialTimes(
      const OfficialSelection& selection, const mirvex::ext::Coordinates& coordinates,
      const mirvex::ext::DateComponents& date, const mirvex::ext::CalculationParameters& parameters);
};

}  // namespace ios

template <>
struct std::hash<::ios::OfficialTimetable> {
  size_t operator()(const ::ios::OfficialTimetable& t) const noexcept;
};
template <>
struct std::hash<::ios::ArtifactHash> {
  size_t operator()(const ::ios::ArtifactHash& h) const noexcept {
    return std::hash<std::string>{}(h.rawValue());
  }
};
