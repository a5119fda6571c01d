#pragma once
// The official-times manifest: the authorities whose timetables can be downloaded and the
// parts of each. Parsing is strict about parts (one bad part rejects the whole manifest, since
// its hashes and paths end up in file names and requests) and lenient about authorities (a
// bad one is dropped, the rest stay usable).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_fwd.h"
#include "mirvex/src/coordinates.h"

namespace tessarin {

// A box in millionths of a degree; it never wraps across the 180° meridian.
struct Bbox {
  int64_t south = 0;
  int64_t west = 0;
  int64_t north = 0;
  int64_t east = 0;

  // Bounds inclusive; the point is rounded to millionths, halves away from zero. A point that
  // is not finite is in no box.
  bool contains(const mirvex::Coordinates& c) const;
  bool operator==(const Bbox&) const = default;
};

struct ManifestPart {
  std::string id;
  int format = 1;      // the only known format: an "OTT 1" timetable text
  std::string sha256;  // 64 lower-case hexadecimal digits
  int64_t bytes = 0;   // exact size, 1 to kMaxPartBytes
  Bbox bbox;
  std::string path;  // "/v1/artifacts/<authority>/<sha256>.ott"

  static constexpr int64_t kMaxPartBytes = 8'388'608;

  core::Json toJson() const;
  bool operator==(const ManifestPart&) const = default;
};

// Language code → text, in the manifest's order. Compared as a map.
using TextMap = std::vector<std::pair<std::string, std::string>>;

struct ManifestAuthority {
  std::string id;  // a published identifier
  int64_t revision = 0;
  int64_t methodParamInt = 0;           // the app method number the timetable stands for
  std::vector<std::string> countries;   // lower-case, first-seen order, no repeats; a set
  TextMap names;
  TextMap attribution;
  std::pair<std::string, std::string> coverage;  // first and last day, kept as written
  std::vector<int64_t> revoked;                  // revisions that must no longer be used
  std::vector<ManifestPart> parts;

  // The parts whose box contains the point, in manifest order.
  std::vector<ManifestPart> partsCovering(const mirvex::Coordinates& c) const;
  core::Json toJson() const;
  bool operator==(const ManifestAuthority& o) const;
};

struct Manifest {
  int64_t sequence = 0;  // higher is newer
  std::string generatedAt;
  std::vector<ManifestAuthority> authorities;

  // The manifest, or nothing when the text is not a usable manifest. Never throws.
  static std::optional<Manifest> parse(std::string_view text);
  // Exactly what was kept; parse(encode()) equals *this.
  std::string encode() const;

  // The first authority with that identifier, or null.
  const ManifestAuthority* operator[](std::string_view id) const;
  bool operator==(const Manifest&) const = default;
};

enum class ManifestVerdict { accepted, alreadyCurrent, stale };
std::string_view name(ManifestVerdict v);  // "alreadyCurrent"

// Holds the manifest in force and lets only a newer sequence replace it.
class ManifestGate {
 public:
  explicit ManifestGate(std::optional<Manifest> held = std::nullopt) : held_(std::move(held)) {}

  const std::optional<Manifest>& current() const { return held_; }
  // An equal sequence is alreadyCurrent, a lower one stale; both keep what is held.
  ManifestVerdict accept(Manifest manifest);
  // Takes the manifest whatever its sequence (the sync does this once after the service
  // environment changed).
  void replace(Manifest manifest) { held_ = std::move(manifest); }

 private:
  std::optional<Manifest> held_;
};

}  // namespace tessarin
