#pragma once
// Turning catalogue texts into what screens draw: the "<em>" parts of a sentence as styled
// spans, messages whose placeholders (U+E000 + i) stand for views, and upper case that knows
// the Turkish dotted and dotless i.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/painting/text_style.h"

namespace tessarin {

// Text between "<em>" and "</em>" (case-sensitive, the shortest match, across line breaks) in
// `emphasis`, the rest in `style`. An empty marked part still gives its (empty) span.
std::vector<std::shared_ptr<const ui::TextSpan>> emphasisSpans(std::string_view text, const ui::TextStyle& emphasis,
                                                               std::optional<ui::TextStyle> style = std::nullopt);

// `message` receives one placeholder character per span and returns the catalogue text; each
// placeholder in it becomes its span, the text between them unstyled spans.
std::vector<ui::InlineSpanPtr> messageSpans(const std::function<std::string(const std::vector<std::string>&)>& message,
                                            const std::vector<ui::InlineSpanPtr>& spans);

// The placeholder character of span i (U+E000 + i) in UTF-8.
std::string placeholderCharacter(size_t i);

// Upper case for the language: "tr" maps i to İ and ı to I first; then the standard mapping.
std::string localeUpperCase(std::string_view text, std::string_view languageCode);

// A text that is no catalogue entry and reads the same in every language (an age band "46+", a
// platform's name "App Store"): in a right-to-left language it stands in a left-to-right
// isolate (U+2066 ... U+2069), so its figures and marks keep their order ("46+", not "+46").
std::string fixedLeftToRight(std::string text, std::string_view languageCode);

}  // namespace tessarin
