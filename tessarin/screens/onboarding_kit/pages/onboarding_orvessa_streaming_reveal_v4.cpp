/*
 * Flattens the paragraphs into one UTF-16 string when the state starts, then lets a single counter
 * of revealed units climb over it. The counter runs across all paragraphs; at build time each one
 * takes its own share and splits its pieces into a visible head and a transparent rest. Timers
 * hand over from start delay to typing to the closing pause. A tap or reduced motion jumps to the
 * same end state: full count, button shown.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_streaming_reveal_v4.h"

#include <algorithm>
#include <memory>

#include "runtime/change_notifier.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_components_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/utils/dimensions.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

int unitsOf(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// A text piece, decoded once: its code points and the UTF-16 length of each prefix, so a
// count of units maps to whole characters (a pair is never split).
struct Piece {
  std::vector<char32_t> cps;
  // For "a", U+1F600, "b" this is {1, 3, 4}: at a count of 2 the second character is still wholly
  // hidden.
  std::vector<int> ends;  // ends[i]: units up to and including cps[i]
  std::optional<ui::TextStyle> style;
  int units() const { return ends.empty() ? 0 : ends.back(); }
};

class RevealState final : public ui::State<OrvessaStreamingRevealV4> {
 public:
  void initState() override {
    for (const auto& paragraph : widget().args.paragraphs) {
      std::vector<Piece> pieces;
      // Taken before the paragraph's own units are appended, so it is the global count at which
      // this paragraph starts to show.
      paragraphStart_.push_back(static_cast<int>(fullPlain_.size()));
      for (const auto& span : paragraph) {
        const auto* text = dynamic_cast<const ui::TextSpan*>(span.get());
        // A skipped piece adds no units, so it costs no typing time.
        if (!text) continue;
        Piece piece{.cps = ui::utf8Decode(text->text), .ends = {}, .style = text->style};
        int units = 0;
        for (char32_t cp : piece.cps) {
          units += unitsOf(cp);
          piece.ends.push_back(units);
          if (cp > 0xFFFF) {
            // Splits the code point into a surrogate pair: U+1F600 gives v = 0xF600, then 0xD83D
            // and 0xDE00. Both units go in, which keeps fullPlain_ the same length as the sum of
            // the ends.
            const char32_t v = cp - 0x10000;
            fullPlain_.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            fullPlain_.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
          } else {
            fullPlain_.push_back(static_cast<char16_t>(cp));
          }
        }
        pieces.push_back(std::move(piece));
      }
      paragraphs_.push_back(std::move(pieces));
    }
    total_ = static_cast<int>(fullPlain_.size());
  }

  void didChangeDependencies() override {
    // Runs again whenever an inherited value changes; the flag keeps such a change from starting a
    // second typing run.
    if (started_) return;
    started_ = true;
    if (ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context())) {
      // Plain assignments are enough here, as the first build comes after this call.
      revealed_.setValue(total_);
      done_ = true;
      return;
    }
    pending_.push_back(runtime::Timer::run(OrvessaStreamingRevealV4::kStartDelay, [this, alive = lifetime()] {
      // The lifetime is tested first: once it has expired, calling mounted() would touch a
      // destroyed state.
      if (!alive.expired() && mounted()) startTyping();
    }));
  }

  void dispose() override { pending_.clear(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const bool done = done_;
    ui::WidgetPtr button = OnboardingButton({.onPressed = widget().args.onContinue, .label = widget().args.buttonLabel});
    // The button is laid out from the first frame and only faded and shifted by 14 % of its own
    // height, so its arrival moves nothing else. While it is hidden it must not take taps, or an
    // unseen button could continue the flow.
    button = ui::IgnorePointer(
        {.ignoring = !done,
         .child = ui::AnimatedOpacity(
             {.opacity = done ? 1.0 : 0.0,
              .duration = OrvessaStreamingRevealV4::kEntrance,
              .curve = ui::Curves::easeOutQuint,
              .child = ui::AnimatedSlide({.offset = {0, done ? 0.0 : 0.14},
                                          .duration = OrvessaStreamingRevealV4::kEntrance,
                                          .curve = ui::Curves::easeOutQuint,
                                          .child = button})})});
    ui::WidgetPtr text = ui::ValueListenableBuilder<int>(
        {.valueListenable = &revealed_, .builder = [this](ui::BuildContext&, const int& r, const ui::WidgetPtr&) -> ui::WidgetPtr {
           ui::WidgetList column;
           // One line of the base style (font size times its line height), so paragraphs stand a
           // blank line apart.
           const double gap = Dimensions::fontSize26() * 1.28;
           for (size_t i = 0; i < paragraphs_.size(); ++i) {
             if (i > 0) column.push_back(ui::SizedBox({.height = gap}));
             column.push_back(buildParagraph(i, r));
           }
           return ui::Column({.children = std::move(column),
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::start});
         }});
    // Opaque, so that a tap on the empty space between the children counts too.
    return ui::GestureDetector(
        {.onTap = [this] { finishNow(); },
         .behavior = ui::HitTestBehavior::opaque,
         .child = orvessaColumnScaffoldV4({ui::Spacer(3), text, ui::Spacer(5), button})});
  }

 private:
  bool isBreakAt(int n) const { return OrvessaStreamingRevealV4::isBreak(fullPlain_[static_cast<size_t>(n)]); }

  void startTyping() {
    pending_.push_back(runtime::Timer::periodic(OrvessaStreamingRevealV4::kTick, [this, alive = lifetime()](runtime::Timer& timer) {
      if (alive.expired() || !mounted()) return timer.cancel();
      const int n = revealed_.value();
      if (n < total_) {
        revealed_.setValue(n + 1);
        // The unit just shown is n. In "Hi you" the haptic comes at n = 1, as a space follows, and
        // at n = 5, the end of the string; n = 2 is itself a break and gives none. The test
        // against total_ comes first so that isBreakAt is not asked about a position past the end.
        if (!isBreakAt(n) && (n + 1 == total_ || isBreakAt(n + 1))) hapticTick();
        return;
      }
      // Reached on the tick after the last unit, so the button's entrance starts about 24 + 260 ms
      // after that unit. With no text at all the first tick lands here.
      timer.cancel();
      pending_.push_back(runtime::Timer::run(OrvessaStreamingRevealV4::kPause, [this, alive] {
        if (!alive.expired() && mounted()) setState([&] { done_ = true; });
      }));
    }));
  }

  void hapticTick() {
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
    // Without a manager in the tree the haptic is still given; only a setting that is off silences
    // it.
    if (prayers && !prayers->vibrateEnabled()) return;
    ui::HapticFeedback::heavyImpact();
  }

  void finishNow() {
    // Both parts are needed: during the closing pause the count is already full but the button is
    // not in yet, and a tap then should still bring it in.
    if (revealed_.value() == total_ && done_) return;
    // Cancelled before the count is set, so no tick or pause left over acts after the jump.
    for (auto& t : pending_) t.cancel();
    pending_.clear();
    revealed_.setValue(total_);
    setState([&] { done_ = true; });
  }

  ui::WidgetPtr buildParagraph(size_t i, int r) const {
    const int local = r - paragraphStart_[i];
    int passed = 0;
    std::vector<ui::InlineSpanPtr> spans;
    for (const Piece& piece : paragraphs_[i]) {
      // Negative while earlier paragraphs are still typing, which the clamp turns into 0, all
      // hidden. With pieces of 5 and 3 units and local at 6, the first gets 5 and the second 1.
      const int k = std::clamp(local - passed, 0, piece.units());
      passed += piece.units();
      // Counts the characters that end at or before k. With ends {1, 3, 4}, k = 2 gives 1 and k =
      // 3 gives 2, so a pair appears on its second unit.
      const size_t shown = static_cast<size_t>(std::upper_bound(piece.ends.begin(), piece.ends.end(), k) - piece.ends.begin());
      std::vector<char32_t> head(piece.cps.begin(), piece.cps.begin() + static_cast<std::ptrdiff_t>(shown));
      std::vector<char32_t> rest(piece.cps.begin() + static_cast<std::ptrdiff_t>(shown), piece.cps.end());
      if (!head.empty()) spans.push_back(ui::textSpan(ui::utf8Encode(head), piece.style));
      if (!rest.empty()) {
        // Only the colour differs from the visible head; size and weight must stay the same for
        // the line breaks to hold.
        ui::TextStyle hidden = piece.style.value_or(ui::TextStyle{});
        hidden.color = ui::Colors::transparent;
        spans.push_back(ui::textSpan(ui::utf8Encode(rest), hidden));
      }
    }
    return ui::Text::rich(ui::textSpan("", OrvessaStreamingRevealV4::baseStyle(), std::move(spans)), {.textAlign = ui::TextAlign::left});
  }

  std::vector<std::vector<Piece>> paragraphs_;
  std::vector<int> paragraphStart_;
  std::u16string fullPlain_;
  int total_ = 0;
  // Units shown so far over all paragraphs, from 0 to total_. A notifier rather than a plain
  // field, so a tick needs no setState.
  runtime::ValueNotifier<int> revealed_{0};
  // Holds the timer of each stage, so a tap can cancel whichever one is waiting.
  std::vector<runtime::Timer> pending_;
  bool done_ = false;
  bool started_ = false;
};

}  // namespace

bool OrvessaStreamingRevealV4::isBreak(char16_t unit) { return unit == u' ' || unit == u'\n' || unit == u'\t'; }

ui::TextStyle OrvessaStreamingRevealV4::baseStyle() {
  return ui::TextStyle{.color = ui::Colors::white.withOpacity(0.52),
                       .fontSize = Dimensions::fontSize26(),
                       .fontWeight = ui::FontWeight::w600,
                       .height = 1.28,
                       .fontFamily = kOnboardingV9Font};
}

std::unique_ptr<ui::StateBase> OrvessaStreamingRevealV4::createState() const { return std::make_unique<RevealState>(); }

}  // namespace tessarin
