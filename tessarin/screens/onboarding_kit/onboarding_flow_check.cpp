/*
 * Compares a flow's ids with the registry's keys and throws on a mismatch; unregistered ids are
 * looked for before repeats, so a list with both reports only the first kind.
 */
#include "tessarin/screens/onboarding_kit/onboarding_flow_check.h"

#include <set>

#include "core/errors.h"

namespace tessarin {

namespace {

std::string listed(const std::vector<std::string>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + ids[i];
  return out + "]";
}

}  // namespace

void checkOnboardingFlowSteps(const std::vector<std::string>& ids, const std::map<std::string, OnboardingStep>& registry,
                              const std::string& flow) {
  std::vector<std::string> missing;
  for (const auto& id : ids) {
    if (!registry.count(id)) missing.push_back(id);
  }
  if (!missing.empty()) {
    throw core::ArgumentError("Onboarding " + flow + " flow config references unregistered steps: " + listed(missing));
  }
  // The set drops repeats, so a smaller size gives a duplicate away: a, b, a makes 2 against 3.
  std::set<std::string> seen(ids.begin(), ids.end());
  if (seen.size() != ids.size()) {
    throw core::ArgumentError("Onboarding " + flow + " flow config contains duplicate step ids: " + listed(ids));
  }
}

}  // namespace tessarin
