#pragma once
// The prayer-routine question and its reply page, and what they share: the five routines with
// the English answers they store (the same texts the older flows store; the tracker page reads
// them back), the prayer marks and their painter, and the headline split at its highlight.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class AppLocalizations;

namespace onboarding_v9 {

enum class Routine { onTime, late, mostDays, occasionally, starting };
inline constexpr std::array<Routine, 5> kRoutines{Routine::onTime, Routine::late, Routine::mostDays, Routine::occasionally,
                                                  Routine::starting};

// The stored answer ("I pray 5x a day on time, every day" ...), the same in every language.
const char* routineAnswer(Routine routine);
// The answer as the user reads it.
std::string routineText(Routine routine, const AppLocalizations& l10n);
// The routine whose stored answer is exactly `answer`.
std::optional<Routine> fromAnswer(std::string_view answer);
// The routine stored under "onboarding_question_prayer_routine", `late` when none or unknown.
Routine storedRoutineOrLate(platform::SharedPreferences& prefs);

enum class Dot { onTime, late, missed };
// A row's five marks, Fajr first.
std::array<Dot, 5> routineMarks(Routine routine);

// A mark: a disc of `fill`, and a ring of `ringWidth` in `ring` inside its edge when wider than 0.01.
struct DotLook {
  ui::Color fill = ui::Colors::transparent;
  double ringWidth = 0;
  ui::Color ring = ui::Colors::transparent;
  bool operator==(const DotLook&) const = default;
  static DotLook of(Dot dot, double ringWidth);
  static DotLook empty() { return {.fill = ui::Colors::white.withAlpha(0x29)}; }
  static DotLook between(const DotLook& a, const DotLook& b, double t);
};

class DotPainter final : public ui::CustomPainter {
 public:
  explicit DotPainter(DotLook look) : look(look) {}
  DotLook look;
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& old) const override;
};

// A mark `size` square.
ui::WidgetPtr dotMark(const DotLook& look, double size);

// The text with its first comma (Latin or Arabic) that is followed by white space, and that
// white space, turned into the comma and a line break.
std::string breakAtFirstComma(std::string text);

// The headline as runs of plain and highlighted words, each run a statement of its own (so the
// highlight starts on its own line) starting 140 ms × the index of its first word; one header.
class SplitHeadline : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<std::string(std::string_view)> message{};
    std::string highlight;
    ui::AnimationControllerPtr entrance{};
    double size = 28;
    ui::Key key{};
  };
  explicit SplitHeadline(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace onboarding_v9

// The page of the step `prayerRoutineQuestion`: five answer rows with their marks; the answer is
// saved on a tap and cleared by a second tap on it; Next is enabled while one is chosen.
class OnboardingPrayerRoutinePageV9 : public ui::StatefulWidget {
 public:
  OnboardingPrayerRoutinePageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The page of the step `prayerRoutineReply`: the user's week of prayers now, flipping every
// 2.4 s (from 1.2 s) to a full week, with the caption's highlight moving along.
class OnboardingPrayerRoutineReplyPageV9 : public ui::StatefulWidget {
 public:
  OnboardingPrayerRoutineReplyPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The week's pattern, one row per prayer (Fajr first), Monday first.
  static const std::array<std::array<double, 7>, 5>& pattern();
  // The mark of a pattern value for a routine.
  static onboarding_v9::Dot markFor(onboarding_v9::Routine routine, double value);
  static constexpr int kFirstFlipMs = 1200, kFlipEveryMs = 2400;
};

}  // namespace tessarin
