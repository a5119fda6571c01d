#pragma once
// The host's strict readers of command-line values, and the front every subcommand shares.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A whole decimal number (strtod), nothing after it.
inline bool parseNumber(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

// A whole decimal integer with an optional sign, at most 18 digits.
inline bool parseInteger(std::string_view text, int64_t& out) {
  if (text.empty() || text.size() > 18) return false;
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = v * 10 + (text[k] - '0');
  }
  out = text[0] == '-' ? -v : v;
  return true;
}

// --lat or --lon in degrees (latitude -90 to 90, longitude -180 to 180) into `out`; the reason
// when the value is missing or bad.
inline std::optional<std::string> readCoordinate(std::string_view option, std::optional<std::string_view> text,
                                                 double& out) {
  const bool lat = option == "--lat";
  const std::string what = lat ? "latitude" : "longitude";
  if (!text) return std::string(option) + " needs a number";
  if (!parseNumber(*text, out) || !std::isfinite(out)) return what + " '" + std::string(*text) + "' is not a number";
  if (lat ? (out < -90 || out > 90) : (out < -180 || out > 180))
    return what + " " + std::string(*text) + " is outside " + (lat ? "-90 to 90" : "-180 to 180");
  return std::nullopt;
}

// One line "zandrel <command>: <message>" on stderr; the exit code of bad input.
inline int refuse(std::string_view command, const std::string& message) {
  std::fprintf(stderr, "zandrel %.*s: %s\n", int(command.size()), command.data(), message.c_str());
  return 2;
}

// The front of a subcommand with verbs: no words prints the usage on stderr (exit code 2);
// --help, -h or help prints it on stdout (0); otherwise nothing, and the command goes on.
inline std::optional<int> usageOrHelp(const std::vector<std::string_view>& args, const char* usage) {
  if (args.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(usage, stdout);
    return 0;
  }
  return std::nullopt;
}

}  // namespace host
