#pragma once
// Text as the extensions' views write it: a line of parts (keys of the string tables resolved
// in the environment's language, fixed text, images inline at the font's size, running timers
// and clock times) with a font, a colour, a line limit, a minimum scale factor, multi-line
// alignment and digits of one width, each falling back to what the environment hands down.
// Running timers show their value at the environment's moment, as the system's timer text
// does: "20:00" under an hour, "1:05:30" from an hour on, in the locale's digits.
// A text is sized as the platform sizes it: as many lines as the offered height holds, never
// less than one (a text offered too little height overflows its frame instead of being cut).
// Where the whole text does not fit its lines, parts marked to give way are cut with "…" (to
// nothing if no character fits) before the text's own ending is; the others stay whole. A
// screen reader reads the whole text still.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "ios/Shared/View/environment.h"
#include "ios/Shared/localized_strings.h"
#include "ui/widgets/framework.h"

namespace ios::view {

struct TextPart {
  enum class Kind { text, image, symbol, timer, date };
  Kind kind = Kind::text;
  LocalizedText text;           // text
  std::string image;            // image: a bundle image name; symbol: a system symbol name
  double imageScale = 1;        // of the font's size (the large image scale is 1.3)
  core::DateTime date;          // timer: its target; date: the instant shown
  std::optional<core::DateTime> timerLower;  // timer: an interval's start (the timer stops at its end)
  std::string datePattern;      // date: a pattern ("HH:mm"); empty: the locale's short time
  std::optional<std::string> dateLocale;  // date: a locale of its own (else the environment's)
  std::pair<std::string, std::string> amPm{"", ""};  // date: the day-period markers of a pattern
  std::optional<Font> font{};
  std::optional<ui::Color> color{};
  bool monospacedDigit = false;
  // 0: kept whole. Else, where the text does not fit its lines, cut with "…", down to nothing,
  // the parts of 1 first (the last of them first), then those of 2, and so on, until it fits.
  int givesWay = 0;

  static TextPart key(std::string key, std::vector<std::string> arguments = {});
  static TextPart localized(LocalizedText text);
  static TextPart verbatim(std::string text);
  static TextPart inlineImage(std::string name, double scale = 1);
  static TextPart inlineSymbol(std::string name, double scale = 1);
  // The system's timer text towards (or, once passed, from) `target`.
  static TextPart timer(core::DateTime target);
  // The system's timer text over the interval lower...upper counting down: the time left to
  // `upper`, resting at zero once it has passed.
  static TextPart timerInterval(core::DateTime lower, core::DateTime upper);
  // The instant as the locale's short time ("3:30 PM"), or by a pattern.
  static TextPart time(core::DateTime instant);
  static TextPart formatted(core::DateTime instant, std::string pattern, std::optional<std::string> locale,
                            std::pair<std::string, std::string> amPm = {"", ""});
  TextPart withFont(Font f) const;
  TextPart withColor(ui::Color c) const;
  TextPart monospaced() const;
  TextPart givingWay(int order = 1) const;
};

// How a text is set (unset: what the environment hands down).
struct TextArgs {
  std::optional<Font> font{};
  std::optional<ui::Color> color{};
  std::optional<int> lineLimit{};
  std::optional<double> minimumScaleFactor{};
  std::optional<TextAlignment> alignment{};  // of the lines among themselves
  bool monospacedDigit = false;
  bool uppercased = false;
  std::optional<std::string> semanticsLabel{};
  ui::Key key{};
};

class Text : public ui::StatelessWidget {
 public:
  using Args = TextArgs;
  explicit Text(std::vector<TextPart> parts, Args a = {});
  explicit Text(LocalizedText text, Args a = {});
  static Text key(std::string key, Args a = {}) { return Text(LocalizedText::key(std::move(key)), std::move(a)); }
  static Text verbatim(std::string text, Args a = {}) { return Text(LocalizedText::verbatim(std::move(text)), std::move(a)); }
  std::vector<TextPart> parts;
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The text the parts read as in an environment (images as nothing), for tests and labels.
  static std::string plainText(const std::vector<TextPart>& parts, const ViewEnvironment& env, bool uppercased = false);
};

// "m:ss" under an hour, "h:mm:ss" from an hour on, of the time between two instants.
std::string timerText(const core::DateTime& target, const core::DateTime& now, std::string_view locale);
// Latin digits written in the locale's numbering system (Arabic-Indic for "ar" with "arab").
std::string localizedDigits(std::string_view latin, std::string_view locale);
// An integer without grouping in the locale's digits.
std::string formatInteger(int64_t n, std::string_view locale);
// The locale's short time of day ("3:30 PM", "15:30").
std::string shortTime(const core::DateTime& instant, std::string_view locale);
// Upper case by the locale's rules.
std::string upperCased(std::string_view text, std::string_view locale);

}  // namespace ios::view
