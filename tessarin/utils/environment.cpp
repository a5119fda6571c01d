/*
 * Holds one process-wide environment value, starting at development, and translates environments
 * to stored names and display labels. The lookup by name walks the list of values and compares
 * with environmentName, so both directions share one spelling.
 */
#include "tessarin/utils/environment.h"

namespace tessarin {

namespace {

// environmentFromName searches only this list, so an enumerator missing here could be written as a
// name but not read back.
constexpr Environment kAll[] = {Environment::development, Environment::staging, Environment::production};

Environment& inForce() {
  static Environment environment = Environment::development;
  return environment;
}

}  // namespace

std::string_view environmentName(Environment environment) {
  switch (environment) {
    case Environment::development: return "development";
    case Environment::staging: return "staging";
    case Environment::production: return "production";
  }
  // Reached only by a value outside the enumerators, which then counts as production.
  return "production";
}

std::string_view environmentLabel(Environment environment) {
  switch (environment) {
    case Environment::development: return "Development";
    case Environment::staging: return "TestFlight";
    case Environment::production: return "Release";
  }
  return "Release";
}

std::optional<Environment> environmentFromName(std::string_view name) {
  for (auto e : kAll) {
    if (environmentName(e) == name) return e;
  }
  return std::nullopt;
}

Environment currentEnvironment() { return inForce(); }

void setCurrentEnvironment(Environment environment) { inForce() = environment; }

}  // namespace tessarin
