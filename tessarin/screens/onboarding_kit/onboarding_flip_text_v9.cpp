/*
 * Splits a text into digit tiles and plain runs, and rolls a digit when it changes.
 * OnboardingFlipTextV9State gives its tiles empty digits until the entrance reaches the threshold,
 * then rebuilds with the real ones and staggered delays. Keys counted from the end let a tile keep
 * its state across rebuilds, so a new digit arrives in didUpdateWidget, which starts the roll. All
 * tiles share flipSlotWidth's cache, which has no lock, so calls must stay on one thread.
 */
#include "tessarin/screens/onboarding_kit/onboarding_flip_text_v9.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/intl.h"
#include "runtime/future_utils.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace onboarding_v9 {

namespace {

// Without a MediaQuery above, the answer is false and the second lookup is not made.
bool reducedMotion(ui::BuildContext& context) {
  return ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
}

// Tries the highest zero first, because a test against '0' would also accept the Arabic digits.
// U+06F5 gives U+06F0 and U+0663 gives U+0660; an empty string gives '0'.
char32_t zeroOf(const std::string& digit) {
  auto cps = ui::utf8Decode(digit);
  if (cps.empty()) return U'0';
  for (char32_t zero : {U'\u06F0', U'\u0660', U'0'})
    if (cps.front() >= zero) return zero;
  return U'0';
}

// The width depends on the style, the digit family and the text scale, so all three must match
// before an entry is reused.
struct SlotWidth {
  ui::TextStyle style;
  char32_t zero;
  double scale;
  double width;
};

// The controller's value tells the phase: 1 is at rest with only the current digit, 0 is the start
// of a flip with only the previous one visible.
class FlipTileState final : public ui::State<FlipTile> {
 public:
  void initState() override {
    current_ = widget().args.digit;
    // Starts at 1, so a tile that is new in the text, such as the leading 1 of 10:00, stands still
    // at once.
    controller_ = ui::AnimationController::create(vsync(), {.duration = FlipTile::kFlip, .value = 1.0});
  }

  void didUpdateWidget(const FlipTile&) override {
    const std::string& digit = widget().args.digit;
    // Parents rebuild for other reasons too; an unchanged digit must not restart the roll.
    if (digit == current_) return;
    previous_ = current_;
    current_ = digit;
    // A roll still waiting for its delay belongs to the digit before and must not start this one.
    timer_.cancel();
    if (reducedMotion(context())) {
      controller_->setValue(1);
      return;
    }
    // Goes to 0 at once, not after the delay, so the old digit stays in view while the tile waits.
    controller_->setValue(0);
    timer_ = runtime::Timer::run(widget().args.delay, [this, alive = lifetime()] {
      // The state may be gone when the timer fires. The lifetime has to be checked first, since
      // mounted() already reads the state.
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(controller_->forward(0.0), "flip tile");
    });
  }

  void dispose() override {
    timer_.cancel();
    controller_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const ui::TextStyle style = widget().args.style;
    // A tile that has just been emptied keeps the width of its previous digit's family while that
    // digit rolls out.
    const double width = flipSlotWidth(style, current_.empty() ? previous_ : current_, ui::MediaQuery::textScalerOf(context));
    auto digitText = [style](const std::string& d) -> ui::WidgetPtr {
      // An empty place keeps its height with a transparent zero.
      if (d.empty()) {
        ui::TextStyle clear = style;
        clear.color = ui::Colors::transparent;
        return ui::Text("0", {.style = clear, .textAlign = ui::TextAlign::center, .maxLines = 1});
      }
      return ui::Text(d, {.style = style, .textAlign = ui::TextAlign::center, .maxLines = 1});
    };
    auto controller = controller_;
    std::string current = current_, previous = previous_;
    return ui::ClipRect({.child = ui::SizedBox(
                             {.width = width,
                              .child = ui::AnimatedBuilder(
                                  {.listenable = controller,
                                   .builder = [controller, current, previous, digitText](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
                                     // Halfway through, the curve gives 1 - 0.5³ = 0.875: the old
                                     // digit is 87.5 % of its height up at opacity 0.125, the new
                                     // one 12.5 % below its place at 0.875.
                                     const double t = ui::Curves::easeOutCubic->transform(controller->value());
                                     if (t >= 1) return ui::Center({.child = digitText(current)});
                                     return ui::Stack(
                                         {.children = {ui::Opacity({.opacity = std::clamp(1 - t, 0.0, 1.0),
                                                                    .child = ui::FractionalTranslation(
                                                                        {.translation = {0, -t}, .child = digitText(previous)})}),
                                                       ui::Opacity({.opacity = std::clamp(t, 0.0, 1.0),
                                                                    .child = ui::FractionalTranslation(
                                                                        {.translation = {0, 1 - t}, .child = digitText(current)})})},
                                          .alignment = ui::Alignment::center()});
                                   }})})});
  }

 private:
  std::string current_, previous_;
  ui::AnimationControllerPtr controller_;
  runtime::Timer timer_;
};

}  // namespace

// Exactly one code point is accepted, so a digit with a combining mark counts as plain text.
bool isFlipDigit(const std::string& character) {
  auto cps = ui::utf8Decode(character);
  if (cps.size() != 1) return false;
  const char32_t c = cps.front();
  return (c >= U'0' && c <= U'9') || (c >= U'\u0660' && c <= U'\u0669') || (c >= U'\u06F0' && c <= U'\u06F9');
}

double flipSlotWidth(const ui::TextStyle& style, const std::string& digit, ui::TextScaler scaler) {
  // Process-wide and never emptied: a countdown that changes every second measures nothing.
  static std::vector<SlotWidth> cache;
  const char32_t zero = zeroOf(digit);
  // The scaler enters the key as what it makes of 1; scalers that agree there share an entry.
  const double scale = scaler.scale(1);
  for (const auto& e : cache)
    if (e.zero == zero && e.scale == scale && e.style == style) return e.width;
  double widest = 0;
  for (char32_t d = zero; d <= zero + 9; ++d)
    widest = std::max(widest, ui::singleLineTextWidth(ui::utf8Encode({d}), style, ui::TextDirection::ltr, scaler));
  // Rounded up, so that the tile's ClipRect does not shave the widest digit: 10.2 becomes 11.
  const double width = std::ceil(widest);
  cache.push_back({style, zero, scale, width});
  return width;
}

std::unique_ptr<ui::StateBase> FlipTile::createState() const { return std::make_unique<FlipTileState>(); }

}  // namespace onboarding_v9

namespace {

// The marks that join the digits of one number or clock time.
bool isDigitJoiner(const std::string& ch) {
  // The last two are the Arabic decimal and thousands separators.
  return ch == ":" || ch == "." || ch == "," || ch == "/" || ch == "-" || ch == "\u066B" || ch == "\u066C";
}

class OnboardingFlipTextV9State final : public ui::State<OnboardingFlipTextV9> {
 public:
  void initState() override {
    const auto& a = widget().args;
    // With no entrance, or one already at the threshold, the digits show from the first build and
    // are not staggered.
    entered_ = !a.entrance || a.entrance->value() >= a.threshold;
    if (!entered_) listen(a.entrance);
  }

  void didUpdateWidget(const OnboardingFlipTextV9& old) override {
    // Once entered, the entrance no longer matters, so a new one is not listened to.
    if (entered_ || old.args.entrance == widget().args.entrance) return;
    listen(widget().args.entrance);
  }

  void dispose() override { subscription_.reset(); }

  // Walks the characters once, collecting either digits in tiles or other text in run. For "9:59
  // left" the first four characters become one row; the space flushes it and opens the run "
  // left".
  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    const auto characters = platform::splitCharacters(a.text);
    const int n = int(characters.size());
    ui::WidgetList parts, tiles;
    std::string run;
    int digitsBefore = 0;
    auto flushRun = [&] {
      if (!run.empty()) parts.push_back(ui::Text(run, {.style = a.style, .softWrap = false, .maxLines = 1}));
      run.clear();
    };
    auto flushTiles = [&] {
      if (!tiles.empty())
        parts.push_back(ui::Row({.children = std::move(tiles),
                                 .mainAxisSize = ui::MainAxisSize::min,
                                 .textDirection = ui::TextDirection::ltr}));
      tiles.clear();
    };
    for (int i = 0; i < n; ++i) {
      const std::string& ch = characters[size_t(i)];
      if (!onboarding_v9::isFlipDigit(ch)) {
        // A separator between two digits stays inside their left-to-right row, so that 9:59
        // reads 9:59 in right-to-left text too (not 59:9).
        if (!tiles.empty() && i + 1 < n && isDigitJoiner(ch) && onboarding_v9::isFlipDigit(characters[size_t(i + 1)])) {
          tiles.push_back(ui::Text(ch, {.style = a.style, .softWrap = false, .maxLines = 1}));
          continue;
        }
        flushTiles();
        run += ch;
        continue;
      }
      // Text gathered so far must come before this digit. It also keeps the rule that tiles and
      // run are not both filled, so the order of the two flushes after the loop does not matter.
      flushRun();
      // In 9:59 the digits get keys 4, 2 and 1 and, when staggered, delays of 0, 70 and 140 ms. In
      // 10:00 the keys are 5, 4, 2 and 1, so the old tiles keep their places. Separators use up a
      // number but add no delay.
      tiles.push_back(onboarding_v9::FlipTile(
          {.digit = entered_ ? ch : std::string(),
           .delay = staggering_ ? core::Duration::milliseconds(70 * digitsBefore) : core::Duration::zero(),
           .style = a.style,
           .key = ui::ValueKey<int>(n - i)}));
      ++digitsBefore;
    }
    flushTiles();
    flushRun();
    // The label is the full text even while the tiles are still empty.
    return ui::Semantics({.label = a.text,
                          .excludeSemantics = true,
                          .child = ui::Row({.children = std::move(parts), .mainAxisSize = ui::MainAxisSize::min})});
  }

 private:
  void listen(const ui::AnimationPtr<double>& entrance) {
    // Drops the former subscription first, so that at most one animation is followed.
    subscription_.reset();
    if (!entrance) return;
    subscription_ = ui::ListenerSubscription(entrance, [this] { onEntranceTick(); });
  }

  void onEntranceTick() {
    const auto& a = widget().args;
    // Ticks below the threshold do nothing. The first one at or past it ends the subscription, so
    // the entry happens once.
    if (entered_ || !a.entrance || a.entrance->value() < a.threshold) return;
    subscription_.reset();
    // Both flags change together, because the rebuild that hands out the digits must also hand out
    // their delays.
    setState([this] {
      entered_ = true;
      staggering_ = true;
    });
    // The stagger is for the first frame of digits only; later changes roll at once.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      // No setState is needed: the tiles took their delays during the frame just drawn.
      if (!alive.expired()) staggering_ = false;
    });
  }

  bool entered_ = false;
  bool staggering_ = false;
  ui::ListenerSubscription subscription_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingFlipTextV9::createState() const {
  return std::make_unique<OnboardingFlipTextV9State>();
}

}  // namespace tessarin
