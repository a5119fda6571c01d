#include "tessarin/services/onboarding/onboarding_resume_point.h"

#include <variant>

#include "platform/shared_preferences.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

template <class T>
std::optional<T> readAs(const std::string& key, std::string_view expected) {
  auto value = platform::SharedPrefs::instance().get(key);
  if (!value) return std::nullopt;
  if (auto* v = std::get_if<T>(&*value)) return *v;
  ZandrelLogger::warning("Onboarding resume point \"" + key + "\" holds a " + std::string(platform::prefTypeName(*value)) +
                         ", not a " + std::string(expected) + ": starting from the first page");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readOnboardingResumePoint(const std::string& key) { return readAs<std::string>(key, "String"); }

std::optional<int64_t> readOnboardingResumePage(const std::string& key) { return readAs<int64_t>(key, "int"); }

}  // namespace tessarin
