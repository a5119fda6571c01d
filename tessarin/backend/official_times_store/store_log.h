#pragma once
// The log lines of the official-times client and store (source "official_times"), and the
// text of a caught error. Private to this folder's .cpp files.

#include <exception>
#include <string>
#include <string_view>

#include "platform/log.h"

namespace tessarin::official_times_log {

inline constexpr std::string_view kSource = "official_times";

inline void debug(const std::string& message) { platform::log(platform::LogLevel::debug, kSource, message); }
inline void warning(const std::string& message) { platform::log(platform::LogLevel::warning, kSource, message); }
inline void error(const std::string& message) { platform::log(platform::LogLevel::error, kSource, message); }

inline std::string textOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace tessarin::official_times_log
