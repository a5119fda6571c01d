/*
 * Joins the manifest in force, the artifact states and the downloaded data into one registry, then
 * answers questions about it by id or by country. registryFor fills the published entries; the
 * registry's queries put the built-in authority ahead of them and hand out copies wrapped in
 * AuthorityEntry, which hides the difference between the two kinds. PartsSource makes several
 * timetables look like one, and its single-answer queries depend on the order of those timetables.
 */
#include "tessarin/backend/official_times/authority_registry.h"

#include <algorithm>

#include "tessarin/backend/official_times/authority_id.h"

namespace tessarin {

using mirvex::Coordinates;
using mirvex::DateComponents;
using mirvex::Locality;
using mirvex::OfficialLookup;

OfficialLookup PartsSource::lookup(const Coordinates& coordinates, const DateComponents& date,
                                   std::optional<std::string_view> localityId) const {
  // A timetable answers NoLocality exactly when it does not know the id (or, without one,
  // resolves nothing at the point), so the first other answer is the first that knows it.
  for (const Timetable& t : timetables_) {
    OfficialLookup answer = t->lookup(coordinates, date, localityId);
    if (!std::holds_alternative<mirvex::NoLocality>(answer)) return answer;
  }
  return mirvex::NoLocality{};
}

std::optional<Locality> PartsSource::localityAt(const Coordinates& coordinates, const DateComponents& date) const {
  for (const Timetable& t : timetables_) {
    if (std::optional<Locality> l = t->localityAt(coordinates, date)) return l;
  }
  return std::nullopt;
}

// Joins the lists in timetable order and keeps duplicates: an id known to two timetables appears
// twice here, while locality(id) answers from the first of them.
std::vector<Locality> PartsSource::localities() const {
  std::vector<Locality> out;
  for (const Timetable& t : timetables_) {
    std::vector<Locality> some = t->localities();
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

std::optional<Locality> PartsSource::locality(std::string_view id) const {
  for (const Timetable& t : timetables_) {
    if (std::optional<Locality> l = t->locality(id)) return l;
  }
  return std::nullopt;
}

// The result refers into this entry, so it must not outlive it. Languages match exactly: asked for
// "ms" with only "ar" and "en" present, the first loop finds nothing and the second returns the
// "en" text.
const std::string& PublishedAuthority::name(std::string_view languageCode) const {
  for (const auto& [lang, text] : authority.names) {
    if (lang == languageCode) return text;
  }
  for (const auto& [lang, text] : authority.names) {
    if (lang == "en") return text;
  }
  return authority.id;
}

const std::string& AuthorityEntry::id() const {
  // Static because id() returns a reference and the built-in alternative holds no string to refer
  // to.
  static const std::string bundled(AuthorityId::kBundled);
  if (const PublishedAuthority* p = published()) return p->authority.id;
  return bundled;
}

int64_t AuthorityEntry::methodParamInt() const {
  if (const PublishedAuthority* p = published()) return p->authority.methodParamInt;
  return BundledAuthority::kMethodParamInt;
}

std::vector<std::string> AuthorityEntry::countries() const {
  if (const PublishedAuthority* p = published()) return p->authority.countries;
  return {"my"};
}

bool AuthorityEntry::covers(std::optional<std::string_view> countryCode) const {
  if (!countryCode) return false;
  std::string code = normalisedCountryCode(*countryCode);
  if (!published()) return code == "my";
  // The manifest parser stores country codes in lower case, so the normalised code can be compared
  // exactly.
  const std::vector<std::string>& served = published()->authority.countries;
  return std::find(served.begin(), served.end(), code) != served.end();
}

std::vector<AuthorityEntry> AuthorityRegistry::all() const {
  std::vector<AuthorityEntry> out;
  out.reserve(published.size() + 1);
  out.emplace_back(BundledAuthority{});
  for (const PublishedAuthority& p : published) out.emplace_back(p);
  return out;
}

std::optional<AuthorityEntry> AuthorityRegistry::operator[](std::string_view id) const {
  // Tested before the published list, so a published entry cannot take over the built-in id.
  if (AuthorityId::isBundled(id)) return AuthorityEntry(BundledAuthority{});
  for (const PublishedAuthority& p : published) {
    if (p.authority.id == id) return AuthorityEntry(p);
  }
  return std::nullopt;
}

std::optional<AuthorityEntry> AuthorityRegistry::covering(std::optional<std::string_view> countryCode) const {
  AuthorityEntry bundled{BundledAuthority{}};
  // For "my" the built-in authority wins even when a published one lists that country too.
  if (bundled.covers(countryCode)) return bundled;
  for (const PublishedAuthority& p : published) {
    // Only the winner is copied.
    const std::vector<std::string>& served = p.authority.countries;
    if (countryCode && std::find(served.begin(), served.end(), normalisedCountryCode(*countryCode)) != served.end()) {
      return AuthorityEntry(p);
    }
  }
  return std::nullopt;
}

AuthorityRegistry registryFor(const Manifest* manifest, const std::map<std::string, ArtifactState, std::less<>>& states,
                              const std::map<std::string, Downloaded, std::less<>>& downloaded,
                              const std::function<bool(int64_t)>& knowsMethod) {
  AuthorityRegistry registry;
  if (!manifest) return registry;
  for (const ManifestAuthority& a : manifest->authorities) {
    // An authority with an unknown method number is left out entirely, not listed without data.
    if (!knowsMethod(a.methodParamInt)) continue;
    PublishedAuthority entry{a, std::nullopt};
    auto data = downloaded.find(a.id);
    auto state = states.find(a.id);
    if (data != downloaded.end() && state != states.end()) {
      // When the pins differ the authority is still listed, but with downloaded empty, so data
      // placed under another pin is not served for this state. Attaching shares the timetables
      // through their pointer.
      if (std::optional<ArtifactPin> pin = pinOf(state->second); pin && *pin == data->second.pin) {
        entry.downloaded = data->second;
      }
    }
    registry.published.push_back(std::move(entry));
  }
  return registry;
}

}  // namespace tessarin
