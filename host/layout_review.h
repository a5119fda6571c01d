#pragma once
// The accepted layout offences the every-view check and the walks' pictures read
// (docs/l10n-review/accepted-layout.txt): lines of place (a view, or "walk-v9.why_zandrel"; ending
// in * every place it begins), language or * for every language, the offence's kind ("under a
// control", "out of view", "broken word", "crowds its control", "control off the screen") and its
// text (a control's label), then the reason naming the rule whose sizes cannot fit, tab-separated.

#include <optional>
#include <string>
#include <vector>

namespace host {

// The lines of a review list (the accepted cuts, the allowed semantics offences, the accepted
// layout offences): neither blank nor a comment ("#"); nullopt when the file cannot be read, so
// that a wrong path is no empty list.
std::optional<std::vector<std::string>> reviewLines(const std::string& path);
// The accepted layout offences' lines, their first four fields; a line without a reason is left
// out.
std::optional<std::vector<std::string>> acceptedLayout(const std::string& path);
// `offence`: kind, text and what it meets, tab-separated, as the screen review gives them.
bool isAcceptedLayout(const std::vector<std::string>& accepted, const std::string& place, const std::string& language,
                      const std::string& offence);
// `under a control: "Ein kleines …" has a line … under button 'Weiter' (…)`.
std::string describeLayoutOffence(const std::string& offence);

}  // namespace host
