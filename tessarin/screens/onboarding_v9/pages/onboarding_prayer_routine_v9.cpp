/*
 * Turns a routine into each form the pages need: the stored answer, the translated text, a row of
 * marks. Reading goes the other way, from the saved string through fromAnswer to a routine. A mark
 * is described by a DotLook, which can be blended with another before DotPainter draws it, so
 * animation needs no state here. The headline widget cuts its words into runs, each animated on
 * its own but read out as one header.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"

#include <cstring>

#include "platform/shared_preferences.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"

namespace tessarin::onboarding_v9 {

namespace {


}  // namespace

// These strings are what fromAnswer compares with, so changing a single character would make
// answers already saved unreadable, and storedRoutineOrLate would turn them into `late`.
const char* routineAnswer(Routine routine) {
  switch (routine) {
    case Routine::onTime: return "I pray 5x a day on time, every day";
    case Routine::late: return "I pray 5x daily, but not always on time";
    case Routine::mostDays: return "I pray most days, but not all 5";
    case Routine::occasionally: return "I pray occasionally";
    case Routine::starting: return "I'm trying to start praying";
  }
  return "";
}

std::string routineText(Routine routine, const AppLocalizations& l10n) {
  switch (routine) {
    case Routine::onTime: return l10n.onboardingPrayFiveEveryDay();
    case Routine::late: return l10n.onboardingPrayFiveLate();
    case Routine::mostDays: return l10n.onboardingPrayMostDays();
    case Routine::occasionally: return l10n.onboardingPrayOccasionally();
    case Routine::starting: return l10n.onboardingStartPraying();
  }
  return {};
}

// Whole strings are compared, with no trimming or change of case. Only routines listed in
// kRoutines can be found, so a new one must be added there as well as to the switches.
std::optional<Routine> fromAnswer(std::string_view answer) {
  for (Routine r : kRoutines)
    if (answer == routineAnswer(r)) return r;
  return std::nullopt;
}

Routine storedRoutineOrLate(platform::SharedPreferences& prefs) {
  const auto stored = prefs.getString(fullStorageKey(OnboardingQuestionKey::prayerRoutineQuestion));
  if (!stored) return Routine::late;
  return fromAnswer(*stored).value_or(Routine::late);
}

std::array<Dot, 5> routineMarks(Routine routine) {
  using enum Dot;
  switch (routine) {
    case Routine::onTime: return {onTime, onTime, onTime, onTime, onTime};
    case Routine::late: return {onTime, onTime, onTime, late, late};
    case Routine::mostDays: return {onTime, onTime, onTime, missed, missed};
    case Routine::occasionally: return {onTime, missed, missed, missed, missed};
    case Routine::starting: return {missed, missed, missed, missed, missed};
  }
  return {};
}

DotLook DotLook::of(Dot dot, double ringWidth) {
  switch (dot) {
    case Dot::onTime: return {.fill = ZandrelColor::coral};
    // The fill is coral at zero alpha, so a blend towards the on-time disc raises its opacity
    // without passing through another hue.
    case Dot::late: return {.fill = ZandrelColor::coral.withAlpha(0x00), .ringWidth = ringWidth, .ring = ZandrelColor::coral};
    case Dot::missed: return empty();
  }
  return empty();
}

// Colours and ring width move together: from a 3-wide ring to a plain disc, t = 0.5 gives a ring
// 1.5 wide. t is not clamped here, so callers keep it within 0 to 1.
DotLook DotLook::between(const DotLook& a, const DotLook& b, double t) {
  return {.fill = ui::Color::lerp(a.fill, b.fill, t),
          .ringWidth = a.ringWidth + (b.ringWidth - a.ringWidth) * t,
          .ring = ui::Color::lerp(a.ring, b.ring, t)};
}

void DotPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  const double side = std::min(size.width, size.height);
  const ui::Offset centre{size.width / 2, size.height / 2};
  canvas.drawCircle(centre, side / 2, ui::Paint{.color = look.fill});
  // A stroke is centred on its path, so the radius is drawn in by half the ring's width to keep it
  // inside the disc. At size 28 with a ring of 3 the path lies at 12.5 and the line covers 11 to
  // 14.
  if (look.ringWidth > 0.01)
    canvas.drawCircle(centre, side / 2 - look.ringWidth / 2,
                      ui::Paint{.color = look.ring, .style = ui::PaintingStyle::stroke, .strokeWidth = look.ringWidth});
}

bool DotPainter::shouldRepaint(const ui::CustomPainter& old) const {
  const auto* o = dynamic_cast<const DotPainter*>(&old);
  return !o || !(o->look == look);
}

ui::WidgetPtr dotMark(const DotLook& look, double size) {
  return ui::CustomPaint({.painter = std::make_shared<DotPainter>(look), .size = {size, size}});
}

std::string breakAtFirstComma(std::string text) {
  static constexpr std::string_view kArabicComma = "\xD8\x8C";  // U+060C
  for (size_t i = 0; i < text.size(); ++i) {
    size_t comma = 0;
    if (text[i] == ',') comma = 1;
    else if (text.compare(i, kArabicComma.size(), kArabicComma) == 0) comma = kArabicComma.size();
    if (!comma) continue;
    size_t end = i + comma;
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\n')) ++end;
    if (end == i + comma) continue;  // no white space after it
    return text.substr(0, i + comma) + "\n" + text.substr(end);
  }
  return text;
}

// Groups neighbouring words of equal emphasis. With four words of which only the third is
// highlighted, the runs start at words 0, 2 and 3, so their delays are 0, 280 and 420 ms.
ui::WidgetPtr SplitHeadline::build(ui::BuildContext& context) const {
  const auto words = statementWordsV9(args.message, args.highlight);
  // The 48 is the 24 of side padding, twice.
  const double width = ui::MediaQuery::sizeOf(context).width - onboardingV9Size(48);
  ui::WidgetList runs;
  std::string label;
  for (size_t i = 0; i < words.size();) {
    size_t end = i;
    std::vector<StatementWordV9> run;
    while (end < words.size() && words[end].emphasised == words[i].emphasised) run.push_back(words[end++]);
    runs.push_back(OnboardingStatementV9({.words = std::move(run),
                                          .controller = args.entrance,
                                          .size = args.size,
                                          .delayMs = static_cast<int>(140 * i),
                                          .emphasisDelayMs = 300,
                                          .maxWidth = width}));
    i = end;
  }
  // The runs' own semantics are excluded below, so the whole sentence is joined here to be read as
  // one heading.
  for (const auto& w : words) label += (label.empty() ? "" : " ") + w.text;
  return ui::Semantics({.label = label,
                        .header = true,
                        .excludeSemantics = true,
                        .child = ui::Column({.children = std::move(runs), .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace tessarin::onboarding_v9
