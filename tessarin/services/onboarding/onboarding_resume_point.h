#pragma once
// Where a flow left off, as its stored text. The store may hold anything under the key (a damaged
// file, a restored backup): a value that is not a text reads as absent, with one warning naming
// the key, so a start never fails on it and the flow begins again from its first page.

#include <cstdint>
#include <optional>
#include <string>

namespace tessarin {

std::optional<std::string> readOnboardingResumePoint(const std::string& key);
// The same for a stored page number.
std::optional<int64_t> readOnboardingResumePage(const std::string& key);

}  // namespace tessarin
