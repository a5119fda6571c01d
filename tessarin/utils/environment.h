#pragma once
// The kind of build that is running: development, staging (a TestFlight install, the internal
// build) or production (every other install), and the one in force. EnvironmentManager decides
// it at start-up and on the developer menu's choices; the logger, analytics and the services
// read it here synchronously. Until then it is development, so the first start-up lines are
// always kept and printed. Loop-bound.

#include <optional>
#include <string_view>

namespace tessarin {

enum class Environment { development, staging, production };

// The stored name: "development", "staging", "production".
std::string_view environmentName(Environment environment);
// What the log export and the developer menu show: "Development", "TestFlight", "Release".
std::string_view environmentLabel(Environment environment);
// The value whose stored name is exactly `name`.
std::optional<Environment> environmentFromName(std::string_view name);

// The environment in force.
Environment currentEnvironment();
void setCurrentEnvironment(Environment environment);

}  // namespace tessarin
