/*
 * Turns a list of text parts into one styled line or paragraph: each part is resolved to a string
 * for the environment's language, locale and moment, and pictures become widget spans. The build
 * makes a single root span, which both the rich text and the line-fitting widget around it hold.
 * At layout the render object picks how many lines to show, then shortens the parts marked as
 * giving way until the rest fits. The formatting functions at the end can be called on their own,
 * and the resolving of parts uses them too.
 */
#include "ios/Shared/View/text.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>

#include "ios/Shared/View/image.h"
#include "platform/intl.h"
#include "ui/rendering/paragraph.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ios::view {

namespace {

// Chooses the digits for the platform's date and number formatters. Timer strings are put together
// by hand, so they go through localizedDigits instead.
platform::Digits digitsOf(std::string_view locale) {
  const auto system = platform::numberingSystemOf(locale);
  return system == "arab" || system == "arabext" ? platform::Digits::arabicIndic : platform::Digits::latin;
}

// Start and end are relative to the reading direction, so leading text sits at the right in a
// right-to-left layout.
ui::TextAlign alignOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::leading: return ui::TextAlign::start;
    case TextAlignment::center: return ui::TextAlign::center;
    case TextAlignment::trailing: return ui::TextAlign::end;
  }
  return ui::TextAlign::start;
}

// A part of the text that gives way: its place among the root span's children, its order
// and its whole text in its style.
struct GivingPart {
  size_t child = 0;
  int order = 0;
  std::string text;
  ui::TextStyle style;
  // Lets RenderTextLines::set see that a part's place, order, text or style changed and lay out
  // again.
  bool operator==(const GivingPart&) const = default;
};

// A text as the platform sizes it: as many lines as its height offers (its line limit at
// most), the last one truncated, but never less than one line: a text offered less height
// than a line takes a line's height and overflows its frame rather than being cut. Where the
// lines do not hold the whole text, its giving parts are cut first.
class RenderTextLines final : public ui::RenderProxyBox {
 public:
  RenderTextLines(std::optional<int> lineLimit, std::shared_ptr<const ui::TextSpan> whole, std::vector<GivingPart> giving)
      : lineLimit_(lineLimit), whole_(std::move(whole)), giving_(std::move(giving)) {}
  void set(std::optional<int> l, std::shared_ptr<const ui::TextSpan> whole, std::vector<GivingPart> giving) {
    // The root span is compared by pointer, and only when parts give way, since layout reads it in
    // no other case. Text::build makes a new root each time, so a rebuild with giving parts always
    // lays out again.
    if (l == lineLimit_ && giving == giving_ && (giving_.empty() || whole == whole_)) return;
    lineLimit_ = l;
    whole_ = std::move(whole);
    giving_ = std::move(giving);
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const ui::BoxConstraints& c = constraints();
    auto* paragraph = dynamic_cast<ui::RenderParagraph*>(child_);
    if (!paragraph) {
      ui::RenderProxyBox::performLayout();
      return;
    }
    // The height is left unbounded so that the paragraph reports what it needs at this width; the
    // offered height is applied afterwards by counting lines.
    const ui::BoxConstraints tall{c.minWidth, c.maxWidth, 0, ui::kInfinity};
    // Each layout starts from the whole text: a wider box may hold what a narrower one cut.
    if (!giving_.empty()) setText(*paragraph, whole_);
    // Undoes a smaller line count left by an earlier layout, which would otherwise stick when the
    // box grows taller.
    setLines(*paragraph, lineLimit_);
    paragraph->layout(tall, true);
    ui::Size s = paragraph->size();
    // The 0.01 absorbs rounding, so a box exactly as tall as its lines does not lose the last one.
    if (std::isfinite(c.maxHeight) && s.height > c.maxHeight + 0.01) {
      int fit = 0;
      if (const auto* laid = paragraph->textPainter().paragraph()) {
        for (const auto& line : laid->lines) {
          if (line.top + line.height > c.maxHeight + 0.01) break;
          ++fit;
        }
      }
      fit = std::max(fit, 1);
      // A second layout is needed only when the height is stricter than the line limit; a count
      // equal to the limit is already laid out.
      if (!lineLimit_ || fit < *lineLimit_) {
        setLines(*paragraph, fit);
        paragraph->layout(tall, true);
        s = paragraph->size();
      }
    }
    // Runs after the line count is settled, because whether the text is too long depends on it.
    if (!giving_.empty() && exceeds(*paragraph)) {
      giveWay(*paragraph, tall);
      s = paragraph->size();
    }
    // The height is raised to the minimum but not held to the maximum: that is how a single line
    // overflows a frame shorter than itself.
    setSize({c.constrainWidth(s.width), std::max(s.height, c.minHeight)});
  }

 private:
  static void setLines(ui::RenderParagraph& p, std::optional<int> lines) {
    if (p.config().maxLines == lines) return;
    auto config = p.config();
    config.maxLines = lines;
    p.setConfig(std::move(config));
  }
  static void setText(ui::RenderParagraph& p, ui::InlineSpanPtr text) {
    if (p.config().text == text) return;
    auto config = p.config();
    config.text = std::move(text);
    p.setConfig(std::move(config));
  }
  static bool exceeds(const ui::RenderParagraph& p) {
    const auto* laid = p.textPainter().paragraph();
    return laid && laid->didExceedMaxLines;
  }

  // Cuts the giving parts, in their order, each to the longest beginning that lets the text
  // fit (with "…"), or to nothing, until the text fits; leaves the paragraph laid out.
  void giveWay(ui::RenderParagraph& paragraph, const ui::BoxConstraints& tall) {
    // What each giving part shows at present, indexed like giving_. Parts not yet reached stay
    // whole, and parts already used up stay empty.
    std::vector<std::string> shown;
    for (const auto& g : giving_) shown.push_back(g.text);
    // Not a mere test: each call puts the current cuts into the paragraph and lays it out. It
    // works on a copy of the children, so whole_ keeps the full text for the next layout.
    auto fits = [&] {
      auto children = whole_->children;
      for (size_t i = 0; i < giving_.size(); ++i) {
        // Cut for the eye only: a screen reader still reads the whole part.
        auto part = std::make_shared<ui::TextSpan>(shown[i], giving_[i].style);
        part->semanticsLabel = giving_[i].text;
        children[giving_[i].child] = std::move(part);
      }
      setText(paragraph, std::make_shared<ui::TextSpan>(whole_->text, whole_->style, std::move(children)));
      paragraph.layout(tall, true);
      return !exceeds(paragraph);
    };
    std::vector<size_t> order(giving_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Lower orders give way first. With "Sunrise" at 2 and " left" at 1, " left" is cut before the
    // name is touched.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      if (giving_[a].order != giving_[b].order) return giving_[a].order < giving_[b].order;
      return giving_[a].child > giving_[b].child;  // the last first
    });
    for (size_t i : order) {
      const auto characters = platform::splitCharacters(giving_[i].text);
      // Trailing blanks are dropped before the ellipsis. One character of " left" is only a space,
      // so that cut gives nothing at all rather than a lone "…".
      auto cut = [&](size_t n) {
        std::string head;
        for (size_t k = 0; k < n; ++k) head += characters[k];
        while (!head.empty() && (head.back() == ' ' || head.back() == '\n')) head.pop_back();
        return head.empty() ? std::string() : head + "\u2026";
      };
      // Tries the part at nothing first. If that fits, the search below has a lower bound known to
      // work.
      shown[i].clear();
      if (!fits()) continue;  // gone, and still too long: the next part gives way too
      // The longest beginning that fits: fewer characters never make the line longer.
      size_t lo = 0, hi = characters.empty() ? 0 : characters.size() - 1;
      while (lo < hi) {
        // Rounds up, so that with lo 0 and hi 1 it tries 1; rounding down would try 0 again and
        // never end.
        const size_t mid = (lo + hi + 1) / 2;
        shown[i] = cut(mid);
        if (fits()) lo = mid;
        else hi = mid - 1;
      }
      shown[i] = cut(lo);
      // The last probe may have been one that failed, so the chosen cut is laid out once more.
      fits();
      return;
    }
  }

  std::optional<int> lineLimit_;
  std::shared_ptr<const ui::TextSpan> whole_;
  std::vector<GivingPart> giving_;
};

// Carries the root span beside the child because layout swaps the paragraph's text for cut
// versions and needs the whole one to return to.
class TextLines final : public ui::SingleChildRenderObjectWidget {
 public:
  TextLines(std::optional<int> lineLimit, std::shared_ptr<const ui::TextSpan> whole, std::vector<GivingPart> giving,
            ui::WidgetPtr child)
      : SingleChildRenderObjectWidget(std::move(child)), lineLimit(lineLimit), whole(std::move(whole)), giving(std::move(giving)) {}
  std::optional<int> lineLimit;
  std::shared_ptr<const ui::TextSpan> whole;
  std::vector<GivingPart> giving;
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    return std::make_unique<RenderTextLines>(lineLimit, whole, giving);
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderTextLines&>(ro).set(lineLimit, whole, giving);
  }
};

std::string resolvePart(const TextPart& p, const ViewEnvironment& env) {
  switch (p.kind) {
    case TextPart::Kind::text: return p.text.resolve(env.localization);
    case TextPart::Kind::timer:
      // An interval timer stands still outside its bounds. For 12:00 to 12:30 it shows 30:00 at
      // 11:50 and 0:00 at 12:40, where a plain timer would count up again. The inner min keeps the
      // clamp's bounds in order if the lower date lies after the upper.
      if (p.timerLower) return timerText(p.date, std::clamp(env.now, std::min(*p.timerLower, p.date), p.date), env.locale);
      return timerText(p.date, env.now, env.locale);
    case TextPart::Kind::date:
      if (p.datePattern.empty()) return shortTime(p.date, p.dateLocale.value_or(env.locale));
      try {
        // A part's own locale governs both the wording and the digits, whatever the environment's
        // locale is.
        const std::string locale = p.dateLocale.value_or(env.locale);
        auto format = platform::DateFormat::pattern(p.datePattern, locale, digitsOf(locale));
        format.withAmPm(p.amPm.first, p.amPm.second);
        return format.format(p.date.toLocal());
      } catch (const std::exception&) {
        // A pattern or locale the formatter rejects by throwing leaves the part empty instead of
        // failing the whole text.
        return {};
      }
    case TextPart::Kind::image:
    // Pictures add no characters, so plainText passes over them; build handles them before it gets
    // here.
    case TextPart::Kind::symbol: return {};
  }
  return {};
}

}  // namespace

TextPart TextPart::key(std::string key, std::vector<std::string> arguments) {
  return localized(LocalizedText::key(std::move(key), std::move(arguments)));
}
TextPart TextPart::localized(LocalizedText text) {
  TextPart p;
  p.text = std::move(text);
  return p;
}
TextPart TextPart::verbatim(std::string text) { return localized(LocalizedText::verbatim(std::move(text))); }
TextPart TextPart::inlineImage(std::string name, double scale) {
  TextPart p;
  p.kind = Kind::image;
  p.image = std::move(name);
  p.imageScale = scale;
  return p;
}
TextPart TextPart::inlineSymbol(std::string name, double scale) {
  TextPart p = inlineImage(std::move(name), scale);
  p.kind = Kind::symbol;
  return p;
}
TextPart TextPart::timer(core::DateTime target) {
  TextPart p;
  p.kind = Kind::timer;
  p.date = target;
  return p;
}
// The upper date is the target counted to; setting the lower one is what makes resolvePart clamp
// the moment.
TextPart TextPart::timerInterval(core::DateTime lower, core::DateTime upper) {
  TextPart p = timer(upper);
  p.timerLower = lower;
  return p;
}
TextPart TextPart::time(core::DateTime instant) {
  TextPart p;
  p.kind = Kind::date;
  p.date = instant;
  return p;
}
TextPart TextPart::formatted(core::DateTime instant, std::string pattern, std::optional<std::string> locale,
                             std::pair<std::string, std::string> amPm) {
  TextPart p = time(instant);
  p.datePattern = std::move(pattern);
  p.dateLocale = std::move(locale);
  p.amPm = std::move(amPm);
  return p;
}
// This and the modifiers after it return a changed copy, so they can be chained and the original
// part can be reused.
TextPart TextPart::withFont(Font f) const {
  TextPart p = *this;
  p.font = std::move(f);
  return p;
}
TextPart TextPart::withColor(ui::Color c) const {
  TextPart p = *this;
  p.color = c;
  return p;
}
TextPart TextPart::monospaced() const {
  TextPart p = *this;
  p.monospacedDigit = true;
  return p;
}
// Only orders above 0 take effect, and the lowest is cut first. On a picture the mark does
// nothing.
TextPart TextPart::givingWay(int order) const {
  TextPart p = *this;
  p.givesWay = order;
  return p;
}

// The base class is initialised before the members, so the key is read before the arguments are
// moved from.
Text::Text(std::vector<TextPart> parts, Args a) : StatelessWidget(a.key), parts(std::move(parts)), args(std::move(a)) {}
Text::Text(LocalizedText text, Args a) : Text(std::vector<TextPart>{TextPart::localized(std::move(text))}, std::move(a)) {}

std::string Text::plainText(const std::vector<TextPart>& parts, const ViewEnvironment& env, bool uppercased) {
  std::string out;
  for (const auto& p : parts) out += resolvePart(p, env);
  return uppercased ? upperCased(out, env.locale) : out;
}

ui::WidgetPtr Text::build(ui::BuildContext& context) const {
  const auto& env = Environment::of(context);
  const Font baseFont = args.font.value_or(env.font.value_or(Font::body()));
  ui::TextStyle base = baseFont.textStyle();
  // The text's own arguments win over the environment, and the environment over the default.
  base.color = args.color ? *args.color : env.foreground.value_or(env.defaultForeground());
  // Asks the font for digits of equal width, so a running timer does not shift the text around it.
  if (args.monospacedDigit || env.monospacedDigit) base.fontFeatures = "tnum 1";

  std::vector<ui::InlineSpanPtr> children;
  std::vector<GivingPart> giving;
  for (const auto& p : parts) {
    // Starts blank and takes only what the part sets; the common style sits on the root span.
    ui::TextStyle style;
    if (p.font) style = p.font->textStyle();
    if (p.color) style.color = p.color;
    if (p.monospacedDigit) style.fontFeatures = "tnum 1";
    if (p.kind == TextPart::Kind::image || p.kind == TextPart::Kind::symbol) {
      // Pictures scale with the font: a scale of 0.8 beside 20 point text gives a size of 16.
      const double size = (p.font ? p.font->size : baseFont.size) * p.imageScale;
      ui::WidgetPtr picture;
      if (p.kind == TextPart::Kind::symbol) {
        picture = Symbol(p.image, {.font = Font::system(size)});
      } else {
        // In a tinted look a picture in a line reads by its light parts, as on the lock screen:
        // a coloured badge would otherwise fill its whole box with the tint.
        picture = Frame({.height = size, .child = Image(p.image, {.resizable = true,
                                                                  .contentMode = ContentMode::fit,
                                                                  .accentedRenderingMode = AccentedRenderingMode::desaturated})});
      }
      children.push_back(ui::widgetSpan(std::move(picture), ui::PlaceholderAlignment::middle));
      continue;
    }
    std::string s = resolvePart(p, env);
    if (args.uppercased) s = upperCased(s, env.locale);
    // Must come before the push below: children.size() is the index this span is about to take,
    // and s is moved away there. Pictures take an index too, so the place is counted in children,
    // not in text parts.
    if (p.givesWay > 0) giving.push_back({children.size(), p.givesWay, s, style});
    children.push_back(ui::textSpan(std::move(s), style));
  }
  auto root = std::make_shared<ui::TextSpan>(std::string(), base, std::move(children));
  const auto lines = args.lineLimit ? args.lineLimit : env.lineLimit;
  ui::WidgetPtr text = ui::RichText({.text = root,
                                     .textAlign = alignOf(args.alignment.value_or(
                                         env.multilineTextAlignment.value_or(TextAlignment::leading))),
                                     .softWrap = true,
                                     .overflow = ui::TextOverflow::ellipsis,
                                     .maxLines = lines,
                                     .redacted = env.redacted});
  // Has to wrap the rich text directly, since its layout looks for a paragraph as its immediate
  // child; the scaling and semantics go outside it.
  text = TextLines(lines, root, std::move(giving), std::move(text));
  const double minimum = args.minimumScaleFactor.value_or(env.minimumScaleFactor.value_or(1.0));
  if (minimum < 1) text = ui::MinimumScaleFactor(minimum, std::move(text));
  // A given label replaces what a screen reader would read from the spans, including the whole
  // texts of cut parts.
  if (args.semanticsLabel) {
    text = ui::Semantics({.label = *args.semanticsLabel, .excludeSemantics = true, .child = std::move(text)});
  }
  return text;
}

std::string localizedDigits(std::string_view latin, std::string_view locale) {
  const auto system = platform::numberingSystemOf(locale);
  char32_t zero = 0;
  if (system == "arab") zero = U'\u0660';
  if (system == "arabext") zero = U'\u06F0';
  if (!zero) return std::string(latin);
  std::string out;
  // Going byte by byte leaves other UTF-8 text intact, because no byte of a multi-byte character
  // falls in the range of ASCII digits.
  for (char c : latin) {
    if (c >= '0' && c <= '9') {
      const char32_t cp = zero + char32_t(c - '0');
      // Both digit ranges lie in the two-byte part of UTF-8. For '2' in "arab", U+0662 becomes the
      // bytes D9 A2.
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

std::string timerText(const core::DateTime& target, const core::DateTime& now, std::string_view locale) {
  // The sign is dropped and part seconds are cut off, so a target 59.9 seconds away shows 0:59.
  // For 3930 seconds the hour is 1, the minutes 65 % 60 = 5 and the seconds 30, giving 1:05:30.
  const int64_t total = std::llabs((target - now).inMicroseconds()) / 1000000;
  const int64_t h = total / 3600, m = (total / 60) % 60, s = total % 60;
  char buf[48];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", (long long)h, (long long)m, (long long)s);
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", (long long)m, (long long)s);
  }
  return localizedDigits(buf, locale);
}

std::string formatInteger(int64_t n, std::string_view locale) {
  try {
    // The pattern has no grouping, so 1234 stays without a separator. If the formatter throws, the
    // number comes out in plain ASCII digits.
    return platform::NumberFormat::pattern("0", locale, digitsOf(locale)).format(n);
  } catch (const std::exception&) {
    return std::to_string(n);
  }
}

std::string shortTime(const core::DateTime& instant, std::string_view locale) {
  try {
    // The "j" stands for the hour in the locale's preferred cycle, 12 or 24 hours, and the instant
    // is shown in the device's time zone.
    return platform::DateFormat::skeleton("jmm", locale, digitsOf(locale)).format(instant.toLocal());
  } catch (const std::exception&) {
    return {};
  }
}

std::string upperCased(std::string_view text, std::string_view locale) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  // Casing follows the language and may change the length, so the result cannot be matched to the
  // input byte by byte. In Turkish, "isha" starts with a dotted capital İ, which takes two bytes.
  u.toUpper(icu::Locale(std::string(locale).c_str()));
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace ios::view
