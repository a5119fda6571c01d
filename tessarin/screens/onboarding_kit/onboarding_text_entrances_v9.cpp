/*
 * Turns the position of a page's animation controller into the progress of separately timed steps,
 * and draws text from it. A sentence is split into words, the words are measured to find a font
 * size, and the headline's builder then recomputes each word's opacity, offset and colour from the
 * controller. Measuring and drawing must agree on word spacing and on the gap before the trailing
 * element, or the computed height no longer matches the lines drawn. The progress animator stands
 * apart, with a controller of its own that its owner must dispose.
 */
#include "tessarin/screens/onboarding_kit/onboarding_text_entrances_v9.h"

#include <algorithm>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

constexpr ui::Color kDimWhite = ui::Colors::white.withAlpha(0x80);
constexpr double kRise = 18;  // unscaled pixels

// No-break spaces (0xA0, 0x202F) count as well, so words joined by one are still split and can
// land on different lines.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

void appendWords(const std::string& text, bool emphasised, std::vector<StatementWordV9>& out) {
  std::vector<char32_t> word;
  auto flush = [&] {
    // Skipping an empty word lets runs of white space, and blanks at either end, produce nothing.
    if (!word.empty()) out.push_back({ui::utf8Encode(word), emphasised});
    word.clear();
  };
  for (char32_t c : ui::utf8Decode(text)) {
    if (isWhiteSpace(c))
      flush();
    else
      word.push_back(c);
  }
  flush();
}

// Only the opacity is clamped, since a curve may leave 0 to 1; the offset follows it freely. At
// progress 0.5 the child is half opaque and 9 pixels below its place.
ui::WidgetPtr risen(double progress, ui::WidgetPtr child) {
  return ui::Opacity({.opacity = std::clamp(progress, 0.0, 1.0),
                      .child = ui::Transform::translate({0, (1 - progress) * kRise}, std::move(child))});
}

}  // namespace

// With a 2000 ms controller at 0.25, 500 ms have elapsed; a step starting at 200 and lasting 600
// is then at t = 0.5 before the curve. The controller must run at least to the end of its last
// step, or that step stops part way.
double entrancePhaseV9(const ui::AnimationController& controller, int startMs, int lengthMs, ui::CurvePtr curve) {
  if (!controller.duration) throw core::StateError("entrancePhaseV9: the controller has no duration");
  const double elapsed = controller.value() * double(controller.duration->inMilliseconds());
  // A length of zero or less becomes a jump from 0 to 1 at the start time, which avoids dividing
  // by zero.
  const double t = lengthMs > 0 ? std::clamp((elapsed - startMs) / lengthMs, 0.0, 1.0) : (elapsed >= startMs ? 1.0 : 0.0);
  return (curve ? curve : onboardingEntranceCurveV9())->transform(t);
}

std::vector<StatementWordV9> statementWordsV9(const std::function<std::string(std::string_view)>& message,
                                              const std::string& highlight) {
  auto highlightSpan = ui::textSpan(highlight);
  auto spans = messageSpans([&](const std::vector<std::string>& args) { return message(args.at(0)); }, {highlightSpan});
  std::vector<StatementWordV9> words;
  for (const auto& span : spans) {
    const auto* text = dynamic_cast<const ui::TextSpan*>(span.get());
    // Emphasis is decided by pointer identity with the span passed in, not by text, so the same
    // words elsewhere in the sentence stay plain. Spans that are not text add no words.
    if (text) appendWords(text->text, span == highlightSpan, words);
  }
  return words;
}

// Letter spacing is derived from the font size (60 gives -1.8 left to right), so a changed size
// has to come through here rather than be set on an existing style.
ui::TextStyle OnboardingStatementV9::styleAt(double fontSize, ui::TextDirection direction) {
  return ui::TextStyle{.fontSize = fontSize,
                       .fontWeight = ui::FontWeight::w500,
                       .letterSpacing = direction == ui::TextDirection::rtl ? 0.0 : -0.03 * fontSize,
                       .height = 1.08,
                       .fontFamily = kOnboardingV9Font};
}

ui::TextStyle OnboardingStatementV9::fittedStyle(const std::vector<StatementWordV9>& words, double designSize,
                                                 double maxWidth, ui::TextDirection direction, ui::TextScaler scaler,
                                                 double trailingWidth) {
  const double size = onboardingV9Size(designSize);
  const ui::TextStyle style = styleAt(size, direction);
  // Only a single overlong word shrinks the headline; lines wrap otherwise. The last word keeps
  // the trailing element on its line: its gap shrinks with the font, the element does not.
  double factor = 1;
  for (size_t i = 0; i < words.size(); ++i) {
    double width = ui::singleLineTextWidth(words[i].text, style, direction, scaler);
    double room = maxWidth;
    if (i + 1 == words.size() && trailingWidth > 0) {
      width += 0.22 * size;
      room -= trailingWidth;
    }
    // The tightest word decides. With size 50, `maxWidth` 300 and a trailing element of 40, a last
    // word of 280 needs 280 + 11 in a room of 260, so the factor is 260 / 291 and the size about
    // 44.7. An infinite width never shrinks anything, and a word with no room left is passed over.
    if (width > room && maxWidth > 0 && room > 0) factor = std::min(factor, room / width);
  }
  if (factor < 1) return styleAt(size * factor, direction);
  return style;
}

double OnboardingStatementV9::heightIn(const std::vector<StatementWordV9>& words, const ui::TextStyle& style, double maxWidth,
                                       ui::TextDirection direction, ui::TextScaler scaler, double trailingWidth) {
  if (words.empty()) return 0;
  // The difference between the two widths is what one blank adds between letters, letter spacing
  // included.
  const double spacing =
      ui::singleLineTextWidth("a a", style, direction, scaler) - ui::singleLineTextWidth("aa", style, direction, scaler);
  ui::TextPainter line(ui::textSpan(words.front().text, style), direction);
  line.setTextScaler(scaler);
  line.layout();
  int lines = 1;
  double run = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    double width = ui::singleLineTextWidth(words[i].text, style, direction, scaler);
    if (i + 1 == words.size() && trailingWidth > 0) width += 0.22 * *style.fontSize + trailingWidth;
    // The first word of a line is placed however wide it is. With `maxWidth` 300 and spacing 10,
    // widths 140, 120 and 60 run to 270, then 340 would be too wide, so the third word opens line
    // two.
    if (run > 0 && run + spacing + width > maxWidth) {
      ++lines;
      run = width;
    } else {
      run += (run > 0 ? spacing : 0) + width;
    }
  }
  return lines * line.height();
}

ui::WidgetPtr OnboardingStatementV9::build(ui::BuildContext& context) const {
  const auto direction = ui::Directionality::of(context);
  const auto scaler = ui::MediaQuery::textScalerOf(context);
  const double trailingWidth = args.trailing ? args.trailingWidth : 0;
  ui::TextStyle style = fittedStyle(args.words, args.size, args.maxWidth, direction, scaler, trailingWidth);
  // Smaller a design point at a time until its lines fit the height it is given.
  for (double size = args.size - 1; size >= args.minSize && args.maxHeight < ui::kInfinity &&
                                    heightIn(args.words, style, args.maxWidth, direction, scaler, trailingWidth) > args.maxHeight;
       size -= 1) {
    style = fittedStyle(args.words, size, args.maxWidth, direction, scaler, trailingWidth);
  }
  const double wordSpacing =
      ui::singleLineTextWidth("a a", style, direction, scaler) - ui::singleLineTextWidth("aa", style, direction, scaler);
  std::string label;
  for (const auto& w : args.words) label += (label.empty() ? "" : " ") + w.text;

  // The builder runs after build has returned, so it captures copies rather than this widget.
  auto a = args;
  ui::WidgetPtr words = ui::AnimatedBuilder(
      {.listenable = a.controller,
       .builder = [a, style, wordSpacing](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
         const auto& c = *a.controller;
         const double e = entrancePhaseV9(c, a.emphasisDelayMs, 600, ui::Curves::ease);
         const ui::Color emphasis = ui::Color::lerp(kDimWhite, ui::Colors::white, e);
         const int n = int(a.words.size());
         ui::WidgetList children;
         // Start times are staggered by index: with a delay of 200 and five words, the last word
         // runs from 480 to 980 and the trailing element from 630 to 1080. Without words the
         // trailing element is not drawn either.
         for (int i = 0; i < n; ++i) {
           ui::TextStyle s = style;
           s.color = a.words[i].emphasised ? emphasis : kDimWhite;
           ui::WidgetPtr word = risen(entrancePhaseV9(c, a.delayMs + 70 * i, 500), ui::Text(a.words[i].text, {.style = s, .softWrap = false}));
           if (i == n - 1 && a.trailing) {
             // The last word, the gap and the trailing element stay on one line.
             const double q = entrancePhaseV9(c, a.delayMs + 70 * n + 80, 450, ui::Curves::easeOutBack);
             // The ease-out back curve passes 1 before settling, so the scale briefly overshoots
             // while the opacity is clamped.
             word = ui::Row({.children = {word, ui::SizedBox({.width = 0.22 * *style.fontSize}),
                                          ui::Opacity({.opacity = std::clamp(q, 0.0, 1.0),
                                                       .child = ui::Transform::scale(q, a.trailing(emphasis))})},
                             .mainAxisSize = ui::MainAxisSize::min});
           }
           children.push_back(word);
         }
         return ui::Wrap({.children = std::move(children), .spacing = wordSpacing});
       }});
  return ui::Semantics({.label = label, .header = true, .excludeSemantics = true, .child = words});
}

ui::WidgetPtr OnboardingRiseInV9::build(ui::BuildContext&) const {
  auto c = controller;
  const int delay = delayMs;
  return ui::AnimatedBuilder({.listenable = c,
                              .builder = [c, delay](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                // Fade and rise share their timing but not their curve, hence two
                                // phases instead of one call to `risen`.
                                const double fade = entrancePhaseV9(*c, delay, 600, ui::Curves::ease);
                                const double rise = entrancePhaseV9(*c, delay, 600);
                                return ui::Opacity({.opacity = std::clamp(fade, 0.0, 1.0),
                                                    .child = ui::Transform::translate({0, (1 - rise) * kRise}, child)});
                              },
                              .child = child});
}

ui::TextStyle onboardingSupportingStyleV9() {
  return ui::TextStyle{.color = OnboardingV9Colors::supportingWhite,
                       .fontSize = onboardingV9Size(16),
                       .fontWeight = ui::FontWeight::w400,
                       .height = 1.55,
                       .fontFamily = kOnboardingV9Font};
}

// Equal ends make value() return the initial progress wherever the controller stands, until a
// first target is set.
OnboardingProgressAnimatorV9::OnboardingProgressAnimatorV9(ui::TickerProvider& vsync, double initialProgress)
    : controller_(ui::AnimationController::create(vsync, {.duration = core::Duration::milliseconds(800)})),
      progressTween_(initialProgress, initialProgress),
      animation_(ui::CurvedAnimation::create(controller_, ui::Curves::easeOutCubic)) {}

void OnboardingProgressAnimatorV9::animateToProgress(double target) {
  // The tween is replaced before the controller restarts, so a read of value() during the reset
  // already uses the new range. From 0.2, targets 0.4 and then 0.6 make the second run start at
  // 0.4.
  progressTween_ = ui::Tween<double>(progressTween_.end, target);
  animation_ = ui::CurvedAnimation::create(controller_, ui::Curves::easeOutCubic);
  controller_->reset();
  runtime::unawaited(controller_->forward(), "onboarding progress");
}

double OnboardingProgressAnimatorV9::value() const { return progressTween_.transform(animation_->value()); }

void OnboardingProgressAnimatorV9::dispose() { controller_->dispose(); }

}  // namespace tessarin
