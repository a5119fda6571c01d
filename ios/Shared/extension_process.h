#pragma once
// What every extension program does around its callback: it reads the system's clock (the
// host, playing the system, may give it as ZANDREL_SYSTEM_TIME, an ISO-8601 instant, so a
// scripted day runs at the times it names), runs the callback, and never lets a failure out:
// an exception is written to stderr and the program still ends normally.

#include <functional>
#include <optional>
#include <string_view>

#include "core/date_time.h"

namespace ios {

inline constexpr const char* kSystemTimeVariable = "ZANDREL_SYSTEM_TIME";

// The instant in ZANDREL_SYSTEM_TIME; nothing when it is unset or not a time.
std::optional<core::DateTime> systemTimeFromEnvironment();

// Runs `callback` under the system's clock; its exit code, or 0 after a failure (reported).
int runExtensionCallback(const std::function<int()>& callback);

// Replaces this process with the program `name` in this program's own folder, given the same
// arguments and environment: a program that answers quickly with few libraries hands the runs
// that need many (the pictures) to its whole twin. Returns only when that cannot be started,
// with the reason.
std::string execProgramBeside(std::string_view name, char** argv);

}  // namespace ios
