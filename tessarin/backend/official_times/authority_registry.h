#pragma once
// The authorities the app can offer: the built-in one (JAKIM, whose zones ship with the
// library) and the published ones of the manifest in force, each with its downloaded data
// once its files are placed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mirvex/src/data/official_row.h"
#include "mirvex/src/malaysia/malaysia_official_source.h"
#include "tessarin/backend/official_times/artifact_state.h"
#include "tessarin/backend/official_times/manifest.h"

namespace tessarin {

// One authority's downloaded timetables as one source: the first timetable that knows the
// locality (by id, or without one the locality at the point on the day) answers.
class PartsSource final : public mirvex::OfficialTimetableSource {
 public:
  using Timetable = std::shared_ptr<const mirvex::OfficialTimetableSource>;
  explicit PartsSource(std::vector<Timetable> timetables) : timetables_(std::move(timetables)) {}

  mirvex::OfficialLookup lookup(const mirvex::Coordinates& coordinates, const mirvex::DateComponents& date,
                                std::optional<std::string_view> localityId) const override;
  std::optional<mirvex::Locality> localityAt(const mirvex::Coordinates& coordinates,
                                             const mirvex::DateComponents& date) const override;
  std::vector<mirvex::Locality> localities() const override;
  std::optional<mirvex::Locality> locality(std::string_view id) const override;

 private:
  std::vector<Timetable> timetables_;
};

// The data of one placed authority: its pin and its timetables in part order.
struct Downloaded {
  ArtifactPin pin;
  std::shared_ptr<const mirvex::OfficialTimetableSource> parts;  // a PartsSource
  // The same placement: equal pins over the same source.
  bool operator==(const Downloaded& o) const { return pin == o.pin && parts == o.parts; }
};

struct BundledAuthority {
  static constexpr int64_t kMethodParamInt = 22;  // the app's method number of the JAKIM timetable
  bool operator==(const BundledAuthority&) const = default;
};

struct PublishedAuthority {
  ManifestAuthority authority;
  std::optional<Downloaded> downloaded;

  // The manifest name in that language, else the "en" one, else the identifier.
  const std::string& name(std::string_view languageCode) const;
  bool operator==(const PublishedAuthority&) const = default;
};

class AuthorityEntry {
 public:
  AuthorityEntry(BundledAuthority b) : v_(b) {}
  AuthorityEntry(PublishedAuthority p) : v_(std::move(p)) {}

  const std::string& id() const;
  int64_t methodParamInt() const;
  std::vector<std::string> countries() const;
  // The code trimmed and lower-cased; nothing covers an absent code.
  bool covers(std::optional<std::string_view> countryCode) const;
  bool isBundled() const { return std::holds_alternative<BundledAuthority>(v_); }
  const PublishedAuthority* published() const { return std::get_if<PublishedAuthority>(&v_); }

  bool operator==(const AuthorityEntry&) const = default;

 private:
  std::variant<BundledAuthority, PublishedAuthority> v_;
};

struct AuthorityRegistry {
  std::vector<PublishedAuthority> published;  // manifest order
  // The built-in authority's data: the library's Malaysian zones (a test may put its own).
  const mirvex::OfficialTimetableSource* malaysia = &mirvex::malaysiaOfficialSource();

  // The built-in authority first, then the published ones in order.
  std::vector<AuthorityEntry> all() const;
  std::optional<AuthorityEntry> operator[](std::string_view id) const;
  // The first entry of all() that covers the country.
  std::optional<AuthorityEntry> covering(std::optional<std::string_view> countryCode) const;
};

// The registry for the manifest in force (none gives the empty registry): every manifest
// authority whose method number the presets know, with its downloaded data attached only when
// the pin of its artifact state (pinOf; an absent state is Empty) equals the data's pin.
AuthorityRegistry registryFor(const Manifest* manifest, const std::map<std::string, ArtifactState, std::less<>>& states,
                              const std::map<std::string, Downloaded, std::less<>>& downloaded,
                              const std::function<bool(int64_t)>& knowsMethod);

}  // namespace tessarin
