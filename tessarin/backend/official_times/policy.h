#pragma once
// The remote official-times policy: which authorities may be offered, their kill switches and
// the experiments that enroll installs into them. The built-in authority's switches are two
// feature flags folded in at parse time, so it works before any remote policy arrives.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessarin {

// The experiment that enrolls installs into the built-in authority.
inline constexpr std::string_view kMalaysiaExperiment = "malaysia-official-timetable";

struct AuthorityPolicy {
  bool enabled = false;
  bool kill = false;
  std::optional<std::string> experiment;  // never empty
  bool operator==(const AuthorityPolicy&) const = default;
};

struct OfficialTimesPolicy {
  bool killAll = false;
  // Always holds "jakim".
  std::map<std::string, AuthorityPolicy, std::less<>> authorities;

  // Never fails: text that is not a JSON object counts as {}. Only the boolean true switches
  // anything on; a "jakim" entry in the text is ignored in favour of the two flags.
  static OfficialTimesPolicy parse(std::string_view json, bool jakimEnabled, bool jakimKill);
  static std::optional<OfficialTimesPolicy> read(const std::optional<std::string>& json, bool jakimEnabled,
                                                 bool jakimKill);

  // The authority's policy; disabled, not killed and without experiment when absent.
  AuthorityPolicy operator[](std::string_view id) const;
  // Enabled authorities other than "jakim".
  std::set<std::string> enabledPublished() const;

  bool operator==(const OfficialTimesPolicy&) const = default;
};

// Which policy text to use, given the remote configuration's server value (absent for the
// in-app default or a failed lookup) and the text cached in the preference store. The owner
// reads both, stores `store` when present, and parses `json`.
struct OfficialTimesPolicyCache {
  OfficialTimesPolicyCache() = delete;

  static constexpr std::string_view kPrefsKey = "official_times.policy";

  struct Resolved {
    std::optional<std::string> json;   // the text to use, or nothing
    std::optional<std::string> store;  // the text to write under kPrefsKey, or nothing to write
    bool operator==(const Resolved&) const = default;
  };
  static Resolved resolve(const std::optional<std::string>& serverValue, const std::optional<std::string>& stored);
};

}  // namespace tessarin
