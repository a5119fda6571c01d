/*
 * Builds the authority policy from JSON text and two local flags, and picks which text to build it
 * from. The resolve step chooses between server and cached text, its caller passes the chosen text
 * to read, and lookups then go through operator[], which answers a default policy for an unknown
 * identifier.
 */
#include "tessarin/backend/official_times/policy.h"

#include "tessarin/backend/official_times/authority_id.h"
#include "tessarin/backend/official_times/json_values.h"

namespace tessarin {

using core::Json;

namespace {

bool isTrue(const Json& object, std::string_view key) {
  const Json* v = core::jsonMember(object, key);
  // The string "true" or the number 1 counts as false, as does a missing key.
  return v && v->is_boolean() && v->get<bool>();
}

}  // namespace

OfficialTimesPolicy OfficialTimesPolicy::parse(std::string_view json, bool jakimEnabled, bool jakimKill) {
  Json root = json_values::decode(json);
  if (!root.is_object()) root = Json::object();
  OfficialTimesPolicy p;
  // This must go in before the loop: emplace never replaces an existing key, so no entry in the
  // text can override the two flags.
  p.authorities.emplace(std::string(AuthorityId::kBundled),
                        AuthorityPolicy{jakimEnabled, jakimKill, std::string(kMalaysiaExperiment)});
  if (const Json* list = core::jsonMember(root, "authorities"); list && list->is_object()) {
    for (const auto& [key, value] : list->items()) {
      if (!AuthorityId::isPublished(key) || !value.is_object()) continue;
      AuthorityPolicy a{isTrue(value, "enabled"), isTrue(value, "kill"), std::nullopt};
      // An empty experiment name is treated like a missing one, which keeps the field's
      // never-empty rule.
      if (const std::string* e = json_values::textMember(value, "experiment"); e && !e->empty()) a.experiment = *e;
      p.authorities.emplace(key, std::move(a));
    }
  }
  p.killAll = isTrue(root, "killAll");
  return p;
}

std::optional<OfficialTimesPolicy> OfficialTimesPolicy::read(const std::optional<std::string>& json, bool jakimEnabled,
                                                             bool jakimKill) {
  if (!json) return std::nullopt;
  return parse(*json, jakimEnabled, jakimKill);
}

AuthorityPolicy OfficialTimesPolicy::operator[](std::string_view id) const {
  auto it = authorities.find(id);
  return it == authorities.end() ? AuthorityPolicy{} : it->second;
}

std::set<std::string> OfficialTimesPolicy::enabledPublished() const {
  std::set<std::string> out;
  for (const auto& [id, policy] : authorities) {
    // The kill switch is not consulted here, so an authority that is both enabled and killed is
    // still listed.
    if (policy.enabled && !AuthorityId::isBundled(id)) out.insert(id);
  }
  return out;
}

OfficialTimesPolicyCache::Resolved OfficialTimesPolicyCache::resolve(const std::optional<std::string>& serverValue,
                                                                     const std::optional<std::string>& stored) {
  if (!serverValue) return {stored, std::nullopt};
  // Equal text needs no write. With "A" stored and "B" from the server, the result uses "B" and
  // asks for it to be stored.
  if (stored == serverValue) return {serverValue, std::nullopt};
  return {serverValue, serverValue};
}

}  // namespace tessarin
