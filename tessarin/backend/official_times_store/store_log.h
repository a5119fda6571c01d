#pragma once
// The official-times client and store log through the app's logger; a caught error's text is
// the logger's describeError. Private to this folder's .cpp files.

#include <string>

#include "tessarin/utils/zandrel_logger.h"

namespace tessarin::official_times_log {

inline void debug(std::string message) { ZandrelLogger::debug(std::move(message)); }
inline void warning(std::string message) { ZandrelLogger::warning(std::move(message)); }
inline void error(std::string message) { ZandrelLogger::error(std::move(message)); }
inline std::string textOf(const std::exception_ptr& failure) { return describeError(failure); }

}  // namespace tessarin::official_times_log
