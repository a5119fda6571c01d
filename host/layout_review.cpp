/*
 * Reads the lists of reviewed offences and tells whether one found in a drawn view is on them.
 * reviewLines gives a file's usable lines, acceptedLayout cuts them down to their first four
 * fields, and isAcceptedLayout compares an offence with those. The fields are compared as exact
 * text between tabs, so the tabs are part of the format.
 */
#include "host/layout_review.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::optional<std::vector<std::string>> reviewLines(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return std::nullopt;
  std::vector<std::string> lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    // Both line endings are stripped, so a list saved with CR LF matches as one with LF does.
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  std::fclose(f);
  return lines;
}

std::optional<std::vector<std::string>> acceptedLayout(const std::string& path) {
  auto lines = reviewLines(path);
  if (!lines) return std::nullopt;
  std::vector<std::string> accepted;
  for (const auto& line : *lines) {
    size_t tab = 0;
    // Walks to the fourth tab, each search starting one past the last find. "settings\tde\tbroken
    // word\tKonto\treason" stops before "reason" and is kept as its first four fields.
    for (int field = 0; field < 4 && tab != std::string::npos; ++field) tab = line.find('\t', tab + (field ? 1 : 0));
    // A line without its reason accepts nothing.
    if (tab == std::string::npos || line.find_first_not_of(" \t", tab) == std::string::npos) continue;
    accepted.push_back(line.substr(0, tab));
  }
  return accepted;
}

bool isAcceptedLayout(const std::vector<std::string>& accepted, const std::string& place, const std::string& language,
                      const std::string& offence) {
  // Kind and text: what it meets moves with the layout; the line names the text.
  const std::string key = offence.substr(0, offence.find('\t', offence.find('\t') + 1));
  return std::any_of(accepted.begin(), accepted.end(), [&](const std::string& line) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    // A place ending in * names every place it begins (a view and its namesakes).
    const std::string name = line.substr(0, tab);
    const bool placed = name == place || (name.ends_with("*") && place.starts_with(name.substr(0, name.size() - 1)));
    // What follows the place has to equal language, kind and text as a whole; the star for a
    // language is a literal field here, not a pattern.
    const std::string rest = line.substr(tab + 1);
    return placed && (rest == language + "\t" + key || rest == "*\t" + key);
  });
}

std::string describeLayoutOffence(const std::string& offence) {
  // An offence with fewer than two tabs is given back unchanged, since its parts cannot be told
  // apart.
  const size_t a = offence.find('\t'), b = offence.find('\t', a + 1);
  if (a == std::string::npos || b == std::string::npos) return offence;
  return offence.substr(0, a) + ": \"" + offence.substr(a + 1, b - a - 1) + "\" " + offence.substr(b + 1);
}

}  // namespace host
