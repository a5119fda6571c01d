/*
 * Asks for a birth date on three linked wheels, then shows the person's age in the Gregorian and
 * Hijri calendars. The two pages share no object: the first writes the date to the preferences as
 * text and saves an age bracket as a quiz answer, and the second reads the date back each time it
 * builds. Skipping removes both entries, so the second page also has to work with no stored date.
 * Ages on both calendars come from one year, month and day comparison at the end. Each page hands
 * control on through its widget's next callback, which may be empty.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_date_of_birth_pages_v9.h"

#include <algorithm>
#include <cstdio>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/hijri_age_facts.h"
#include "tessarin/screens/onboarding_v9/icons/zandrel_icon_v9.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/session_replay_mask.h"
#include "ui/controls/wheel_picker.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using core::civil::Ymd;

// Stands in wherever no date is stored: it sets the wheels' first position and is the birth date
// the Hijri page counts from.
constexpr Ymd kDefaultDateOfBirth{2000, 1, 1};
// Alpha 0x80 is 128 of 255, about half. It is the resting colour of headlines and the colour the
// Hijri highlight fades from.
constexpr ui::Color kHalfWhite = ui::Colors::white.withAlpha(0x80);

// Lengths and font sizes given in design units pass through here. Ratios such as line height and
// letter-spacing factors must not, or they would be scaled twice.
double dobSize(double v) { return onboardingV9Size(v); }
// The maybeOf test comes first so that a tree without a MediaQuery counts as normal motion and the
// second lookup is not made.
bool dobReducedMotion(ui::BuildContext& c) { return ui::MediaQuery::maybeOf(c) && ui::MediaQuery::disableAnimationsOf(c); }
ui::TextStyle dobPoppins(double size, ui::FontWeight weight, double height, ui::Color color) {
  return ui::TextStyle{.color = color, .fontSize = dobSize(size), .fontWeight = weight, .height = height, .fontFamily = kOnboardingV9Font};
}
// Keeps the date parts and drops the time, so an age changes with the calendar day and not with
// the hour.
Ymd today() {
  const auto now = core::DateTime::now();
  return {now.year(), now.month(), now.day()};
}
// The newest year on offer, from the year number alone: in 2030 it is 2020. initState clamps to it
// and build ends the year list with it, so both must use the same limit or the selected index
// could fall past the list.
int lastYear() { return static_cast<int>(core::DateTime::now().year()) - 10; }
core::DateTime asDate(const Ymd& d) { return core::DateTime::local(d.year, d.month, d.day); }

// Letters are tightened by 3% of the font size, which is −1.38 for a size of 46. Right-to-left
// text gets 0, because spacing changes would disturb the joins of cursive scripts such as Arabic.
ui::TextStyle headlineStyle(ui::TextDirection direction) {
  auto s = dobPoppins(46, ui::FontWeight::w500, 1.1, kHalfWhite);
  s.letterSpacing = direction == ui::TextDirection::rtl ? 0 : -0.03 * dobSize(46);
  return s;
}

// One header: a line per span, each unwrapped and scaled down to fit, at the start edge.
ui::WidgetPtr headline(const std::string& label, std::vector<ui::InlineSpanPtr> lines, const ui::TextStyle& base) {
  // Each line gets its own FittedBox, so a long translation shrinks only its own line and the two
  // lines of a headline can end up at different sizes. Wrapping must stay off: a line that wrapped
  // would fit the width and never be scaled down.
  ui::WidgetList column;
  for (auto& line : lines)
    column.push_back(ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                    .alignment = ui::AlignmentDirectional::centerStart(),
                                    .child = ui::Text::rich(std::make_shared<ui::TextSpan>("", base, std::vector<ui::InlineSpanPtr>{line}),
                                                            {.softWrap = false, .maxLines = 1})}));
  // The separate lines are hidden from screen readers, which hear the label as one heading. The
  // caller must therefore pass the full text in it.
  return ui::Semantics({.label = label,
                        .header = true,
                        .excludeSemantics = true,
                        .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// ---- the date-of-birth page ----

class DateOfBirthState final : public ui::State<OnboardingDateOfBirthPageV9> {
 public:
  // The order matters: the day limit needs the final year and month. A saved 29 February whose
  // year is clamped to a non-leap year opens as 28 February. The clamp also keeps the year wheel's
  // index, the year minus kFirstYear, inside its list.
  void initState() override {
    const Ymd date = savedDateOfBirthV9(OnboardingServices::of(context()).prefs()).value_or(kDefaultDateOfBirth);
    year_ = static_cast<int>(std::clamp<int64_t>(date.year, OnboardingDateOfBirthPageV9::kFirstYear, lastYear()));
    month_ = date.month;
    day_ = std::min(date.day, core::civil::daysInMonth(year_, month_));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto direction = ui::Directionality::of(context);
    const auto base = headlineStyle(direction);
    auto white = base;
    white.color = ui::Colors::white;
    const std::string lead = l10n.onboardingDateOfBirthQuestionLead(), end = l10n.onboardingDateOfBirthQuestionEnd();

    // The day list is rebuilt for the month in hand, so it has 28 to 31 entries and its length can
    // change under a wheel that is already showing. In the month names the year 2000 and day 1
    // only complete a valid date.
    std::vector<std::string> days, months, years;
    for (int d = 1; d <= core::civil::daysInMonth(year_, month_); ++d) days.push_back(localizedCalendarDecimal(l10n, d));
    for (int m = 1; m <= 12; ++m) months.push_back(gregorianMonthName(l10n, core::DateTime::local(2000, m, 1)));
    for (int y = OnboardingDateOfBirthPageV9::kFirstYear; y <= lastYear(); ++y) years.push_back(localizedCalendarYear(l10n, y));

    // Wheel indexes count from 0, so days and months are shifted by one and years by kFirstYear.
    // Each callback passes only the part its wheel changed; nullopt tells select to keep the
    // others.
    ui::WidgetPtr wheels = ui::Row({.children = {
        ui::SizedBox({.width = dobSize(72), .child = wheel(l10n.onboardingDateOfBirthDay(), days_, std::move(days), day_ - 1,
                                                     [this](int i) { select(i + 1, std::nullopt, std::nullopt); })}),
        ui::SizedBox({.width = dobSize(8)}),
        ui::Expanded({.child = wheel(l10n.onboardingDateOfBirthMonth(), months_, std::move(months), month_ - 1,
                                     [this](int i) { select(std::nullopt, i + 1, std::nullopt); })}),
        ui::SizedBox({.width = dobSize(8)}),
        ui::SizedBox({.width = dobSize(96), .child = wheel(l10n.onboardingDateOfBirthYear(), years_, std::move(years),
                                                     year_ - OnboardingDateOfBirthPageV9::kFirstYear,
                                                     [this](int i) { select(std::nullopt, std::nullopt, OnboardingDateOfBirthPageV9::kFirstYear + i); })})}});
    // With dstIn the wheels keep their own colours and take only the gradient's alpha, so white
    // here is just a carrier. In the five-row picker, stops 0.32 and 0.68 fall at 1.6 and 3.4
    // rows: the middle row, from 2 to 3, stays fully opaque while the outer rows fade out.
    ui::WidgetPtr masked = ui::ShaderMask({.shaderCallback = [](const ui::Rect& r) {
                                             return ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                       .end = ui::Alignment::bottomCenter(),
                                                                       .colors = {ui::Colors::white.withAlpha(0x00), ui::Colors::white, ui::Colors::white, ui::Colors::white.withAlpha(0x00)},
                                                                       .stops = {0, 0.32, 0.68, 1}}
                                                 .createShader(r);
                                           },
                                           .blendMode = ui::BlendMode::dstIn,
                                           .child = wheels});
    // This must equal the wheels' itemExtent, or the band would not line up with the selected row.
    // Five rows are visible, so the band starts two rows down. It is drawn first, beneath the
    // wheels and outside the mask, so it does not fade with them.
    const double row = dobSize(OnboardingDateOfBirthPageV9::kItemExtent);
    ui::WidgetPtr picker = ui::SizedBox({.height = row * 5,
                                         .child = ui::Stack({.children = {ui::Positioned({.left = 0.0, .top = row * 2, .right = 0.0, .height = row,
                                                                                           .child = ui::DecoratedBox({.decoration = {.color = OnboardingV9Colors::midnightNavy,
                                                                                                                                     .borderRadius = ui::BorderRadius::circular(dobSize(15))}})}),
                                                                          ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0, .bottom = 0.0, .child = masked})}})});
    // Spare height is split 1 to 2 above and below the picker. The fixed 24 boxes beside the
    // spacers keep a gap when there is no spare height.
    ui::WidgetList column = {ui::SizedBox({.height = dobSize(5)}),
                             headline(lead + " " + end, {ui::textSpan(lead), ui::textSpan(end, white)}, base),
                             ui::SizedBox({.height = dobSize(14)}),
                             ui::Text(l10n.onboardingDateOfBirthBody(), {.style = onboardingSupportingStyleV9(), .textAlign = ui::TextAlign::start}),
                             ui::Spacer(1),
                             ui::SizedBox({.height = dobSize(24)}),
                             picker,
                             ui::Spacer(2),
                             ui::SizedBox({.height = dobSize(24)})};
    const std::string skip = l10n.onboardingV9Skip();
    // The tap is given twice on purpose. excludeSemantics drops what the GestureDetector would
    // report, so assistive technology needs its own onTap, while touches reach the detector.
    // Opaque hit testing makes the whole 56-high strip respond, not just the letters.
    ui::WidgetPtr skipLink = ui::Semantics(
        {.label = skip, .button = true, .onTap = [this] { runtime::unawaited(skipPage(), "date of birth skip"); }, .container = true, .excludeSemantics = true,
         .child = ui::GestureDetector({.onTap = [this] { runtime::unawaited(skipPage(), "date of birth skip"); },
                                       .behavior = ui::HitTestBehavior::opaque,
                                       .child = ui::SizedBox({.height = dobSize(56),
                                                              .child = ui::Center({.child = ui::Text(skip, {.style = ui::TextStyle{
                                                                                                                .color = OnboardingV9Colors::noteWhite,
                                                                                                                .fontSize = Dimensions::fontSize14(),
                                                                                                                .fontWeight = ui::FontWeight::w500,
                                                                                                                .height = 1.0,
                                                                                                                .fontFamily = kOnboardingV9Font}})})})})});
    // The note, the button and the skip link sit outside the Expanded part, so they keep their
    // place at the bottom however tall the question and picker become.
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(dobSize(24), 0),
                        .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(column),
                                                                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                                          OnboardingAnonymousNoteV9(),
                                                          OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { nextPage(); }}),
                                                          skipLink},
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  int year() const { return year_; }
  int month() const { return month_; }
  int day() const { return day_; }

 private:
  // The controller is passed by address, so it must outlive the picker; the callers pass members
  // of this state. The built-in band is off because build draws its own behind the wheels.
  ui::WidgetPtr wheel(const std::string& name, ui::WheelPickerController& controller, std::vector<std::string> items, int selected,
                      std::function<void(int)> onChange) {
    return SessionReplayMask(ui::WheelPicker({.items = std::move(items),
                                              .initialIndex = selected,
                                              .onSelectedItemChanged = std::move(onChange),
                                              .itemExtent = dobSize(OnboardingDateOfBirthPageV9::kItemExtent),
                                              .semanticsLabel = name,
                                              .controller = &controller,
                                              .textStyle = dobPoppins(22, ui::FontWeight::w600, 1.2, ui::Colors::white),
                                              .offAxisOpacity = 0.4,
                                              .magnification = 1.1,
                                              .diameterRatio = 1.6,
                                              .perspective = 0.003,
                                              .showBand = false,
                                              .stepDuration = core::Duration::milliseconds(200)}));
  }

  // The wheel already clicked for its change; the date follows it, the day cut to the month.
  void select(std::optional<int> day, std::optional<int> month, std::optional<int> year) {
    // A part that was not passed keeps its current value. The day is then cut to the month: 31
    // January moved to February 2023 gives requested 31 and d 28. The 31 is not remembered, so
    // going on to March leaves 28.
    const int y = year.value_or(year_), m = month.value_or(month_);
    const int requested = day.value_or(day_);
    const int d = std::min(requested, core::civil::daysInMonth(y, m));
    setState([&] {
      year_ = y;
      month_ = m;
      day_ = d;
    });
    // The day wheel needs moving only when the day was cut; otherwise it already stands on the
    // right item.
    if (d == requested) return;
    // The jump waits until after the frame, when the day wheel has been rebuilt with its shorter
    // list. By then the page may be gone, so the lifetime token is tested first: the other tests
    // read this object and are reached only while it exists. For day 28 the wheel jumps to item
    // 27.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime(), d](core::Duration) {
      if (alive.expired() || !mounted() || !days_.hasClients()) return;
      days_.jumpToItem(d - 1);
    });
  }

  // Neither write is awaited, so the page moves on without waiting for storage. Without a provider
  // in the tree the bracket is not saved, but the date still is and the page still moves.
  void nextPage() {
    auto& prefs = OnboardingServices::of(context()).prefs();  // throws before the store is ready: nothing stored, no move
    const Ymd birth{year_, month_, day_};
    // The text is padded to fixed widths, such as 2000-01-01: ten characters and the terminating
    // zero, which fit in 16. Its form has to match what savedDateOfBirthV9 reads back.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year_, month_, day_);
    runtime::unawaited(prefs.setString(OnboardingDateOfBirthPageV9::kDateKey, text), "date of birth");
    const std::string bracket = onboardingV9AgeBracket(onboardingV9AgeOn(birth, today()));
    if (auto* answers = ui::maybeRead<OnboardingProviderV3>(context()))
      runtime::unawaited(answers->saveQuizAnswer(OnboardingQuestionKey::ageQuestion, bracket), "age bracket");
    if (widget().next) widget().next();
  }

  // Unlike nextPage, this waits for both removals before moving on, so the following page cannot
  // find an old answer. If a removal throws, the coroutine ends there and next is not called.
  runtime::Future<void> skipPage() {
    auto alive = lifetime();
    const auto& services = OnboardingServices::of(context());
    runtime::unawaited(services.analytics().track(AnalyticsEvent::onboardingV9DateOfBirthSkipped), "onboarding event");
    auto& prefs = services.prefs();
    co_await prefs.remove(OnboardingDateOfBirthPageV9::kDateKey);
    co_await prefs.remove(fullStorageKey(OnboardingQuestionKey::ageQuestion));
    // The state may have been destroyed during the awaits. Up to here only locals and constants
    // are used after them; widget() may be touched only once this check has passed.
    if (alive.expired() || !mounted()) co_return;
    if (widget().next) widget().next();
  }

  // Placeholders until initState runs. From then on the three always form a real date, because
  // select cuts the day before storing it.
  int year_ = 2000, month_ = 1, day_ = 1;
  // Kept in the state, not made in build, so that each wheel has the same controller across
  // rebuilds and select can still reach the day wheel after the frame.
  ui::WheelPickerController days_, months_, years_;
};

// ---- the Hijri age page ----

struct DateCard {
  // The strings are already localized; the card only lays them out.
  std::string label;
  ZandrelGlyphV9 glyph;
  std::string date, age;
  // ink colours the icon and all three texts, so it has to be readable on fill.
  ui::Color fill, ink;
};

// One unwrapped line scaled down to fit, in a box exactly one line high.
ui::WidgetPtr oneLine(ui::BuildContext& context, const std::string& text, const ui::TextStyle& style) {
  // The box height comes from the unshrunk style, so a long date that is scaled down leaves the
  // card as tall as a short one. A size of 24 with line height 1.25 and no text scaling gives 30.
  // The style must have a font size, as it is dereferenced unchecked.
  const double height = ui::MediaQuery::textScalerOf(context).scale(*style.fontSize) * style.height.value_or(1);
  return ui::SizedBox({.width = ui::kInfinity, .height = height,
                       .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                               .alignment = ui::AlignmentDirectional::centerStart(),
                                               .child = ui::Text(text, {.style = style, .softWrap = false, .maxLines = 1})})});
}

// Merged semantics let a screen reader speak label, date and age as one item. The label is cut
// with an ellipsis when too long, whereas the date and age shrink, so that no digits are lost.
ui::WidgetPtr dateCard(ui::BuildContext& context, const DateCard& c) {
  return SessionReplayMask(ui::MergeSemantics(ui::Container(
      {.padding = ui::EdgeInsets::symmetric(dobSize(20), dobSize(18)),
       .decoration = ui::BoxDecoration{.color = c.fill, .borderRadius = ui::BorderRadius::circular(dobSize(24))},
       .child = ui::Column({.children = {ui::Row({.children = {ZandrelIconV9({.glyph = c.glyph, .size = dobSize(15), .color = c.ink}),
                                                               ui::SizedBox({.width = dobSize(6)}),
                                                               ui::Flexible({.child = ui::Text(c.label, {.style = dobPoppins(13, ui::FontWeight::w600, 1.4, c.ink),
                                                                                                         .overflow = ui::TextOverflow::ellipsis,
                                                                                                         .maxLines = 1})})}}),
                                         ui::SizedBox({.height = dobSize(6)}),
                                         oneLine(context, c.date, dobPoppins(24, ui::FontWeight::w600, 1.25, c.ink)),
                                         ui::SizedBox({.height = dobSize(10)}),
                                         oneLine(context, c.age, dobPoppins(14, ui::FontWeight::w400, 1.4, c.ink))},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})})));
}

// The fact has no line limit, so this card grows with its text, unlike the fixed-height lines of
// dateCard.
ui::WidgetPtr factCard(const std::string& eyebrow, const std::string& fact) {
  return ui::MergeSemantics(ui::Container(
      {.padding = ui::EdgeInsets::symmetric(dobSize(18), dobSize(14)),
       .decoration = ui::BoxDecoration{.color = OnboardingV9Colors::midnightNavy, .borderRadius = ui::BorderRadius::circular(dobSize(20))},
       .child = ui::Column({.children = {ui::Row({.children = {ZandrelIconV9({.glyph = ZandrelGlyphV9::sparkle, .size = dobSize(14), .color = kHalfWhite}),
                                                               ui::SizedBox({.width = dobSize(6)}),
                                                               ui::Flexible({.child = ui::Text(eyebrow, {.style = dobPoppins(12, ui::FontWeight::w600, 1.4, kHalfWhite)})})}}),
                                         ui::SizedBox({.height = dobSize(6)}),
                                         ui::Text(fact, {.style = dobPoppins(14, ui::FontWeight::w400, 1.45, ui::Colors::white)})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})}));
}

// Runs one entrance animation that the rows of the page share. It starts only when the page has
// settled, and sync is the one place that starts it or skips to its end.
class HijriAgeState final : public ui::State<OnboardingHijriAgeRevealPageV9> {
 public:
  // Both hooks lead to sync, since either a change in the reduced-motion setting or a new
  // isSettled value can decide whether the entrance should run.
  void didChangeDependencies() override { sync(); }
  void didUpdateWidget(const OnboardingHijriAgeRevealPageV9&) override { sync(); }
  void dispose() override {
    if (entrance_) entrance_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto entrance = controller();
    const auto stored = savedDateOfBirthV9(OnboardingServices::of(context).prefs());
    const Ymd birth = stored.value_or(kDefaultDateOfBirth);
    const Ymd now = today();
    // The Hijri age is counted between two Hijri dates, not converted from the Gregorian age. A
    // Hijri year is about 11 days shorter, so the Hijri age gains roughly one year in 33.
    const auto hijriBirth = hijriFor(asDate(birth));
    const auto hijriToday = hijriFor(asDate(now));
    const int gregorianAge = onboardingV9AgeOn(birth, now);
    const int hijriAge = onboardingV9AgeOn({hijriBirth.year, hijriBirth.month, hijriBirth.day}, {hijriToday.year, hijriToday.month, hijriToday.day});
    const std::string hijriAgeText = localizedCalendarDecimal(l10n, hijriAge);

    ui::WidgetList column = {
        ui::SizedBox({.height = dobSize(5)}),
        OnboardingRiseInV9(entrance, 150, dateCard(context, {l10n.onboardingHijriAgeGregorianLabel(), ZandrelGlyphV9::sun, gregorianDateText(l10n, asDate(birth)),
                                                             l10n.onboardingHijriAgeCardAge(localizedCalendarDecimal(l10n, gregorianAge)),
                                                             ZandrelColor::slateBlue, ui::Colors::white})),
        ui::SizedBox({.height = dobSize(12)}),
        OnboardingRiseInV9(entrance, 350, dateCard(context, {l10n.onboardingHijriAgeHijriLabel(), ZandrelGlyphV9::crescent, hijriCalendarDateText(l10n, hijriBirth),
                                                             l10n.onboardingHijriAgeCardAge(hijriAgeText), OnboardingV9Colors::coral, OnboardingV9Colors::navy}))};
    // Without a stored date the cards above still show the default one, but the fact about the
    // person's age is left out.
    if (stored) {
      column.push_back(ui::SizedBox({.height = dobSize(12)}));
      column.push_back(OnboardingRiseInV9(entrance, 650, factCard(l10n.onboardingHijriAgeFactEyebrow(), onboardingV9HijriAgeFactText(l10n, hijriAge))));
    }
    column.push_back(ui::Spacer());
    column.push_back(ui::SizedBox({.height = dobSize(32)}));
    // The builder runs again as the animation ticks, after build has returned, so the controller
    // and the age text are captured by value. Only the headline is rebuilt this way, because its
    // highlight colour changes with the animation.
    column.push_back(OnboardingRiseInV9(entrance, 600, ui::AnimatedBuilder({.listenable = ui::Listenable(entrance), .builder = [&l10n, entrance, hijriAgeText](ui::BuildContext& c, const ui::WidgetPtr&) {
      const auto base = headlineStyle(ui::Directionality::of(c));
      auto highlight = base;
      // The 1400 and 600 add up to the 2000 ms set in controller(), so the highlight uses the last
      // part of the entrance. Shortening one means adjusting the other.
      highlight.color = ui::Color::lerp(kHalfWhite, ui::Colors::white, entrancePhaseV9(*entrance, 1400, 600, ui::Curves::ease));
      // The sentence goes through a callback so that the age can be a span with its own colour
      // wherever a translation places it.
      auto first = messageSpans([&](const std::vector<std::string>& args) { return l10n.onboardingHijriAgeHeadline(args.at(0)); },
                                {ui::textSpan(hijriAgeText, highlight)});
      const std::string end = l10n.onboardingHijriAgeHeadlineEnd();
      return headline(l10n.onboardingHijriAgeHeadline(hijriAgeText) + " " + end,
                      {std::make_shared<ui::TextSpan>("", std::nullopt, std::move(first)), ui::textSpan(end, highlight)}, base);
    }})));
    // The text is shown only when the two ages differ; for a young person they can still be equal.
    if (hijriAge != gregorianAge) {
      column.push_back(ui::SizedBox({.height = dobSize(14)}));
      column.push_back(OnboardingRiseInV9(entrance, 1000, ui::Text(l10n.onboardingHijriAgeBody(), {.style = onboardingSupportingStyleV9()})));
    }
    column.push_back(ui::SizedBox({.height = dobSize(32)}));
    // Copied so that the button's closure does not depend on this state. A rebuild picks up a new
    // callback.
    const auto next = widget().next;
    return ui::Padding({.padding = ui::EdgeInsets::symmetric(dobSize(24), 0),
                        .child = ui::Column({.children = {ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(column),
                                                                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                                          OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [next] { if (next) next(); }})},
                                             .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Created on first use, so sync and build can run in either order and still get the same
  // controller.
  ui::AnimationControllerPtr controller() {
    if (!entrance_) entrance_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(2000)});
    return entrance_;
  }
  void sync() {
    auto c = controller();
    // With reduced motion the page jumps to its final look, settled or not, and returns before the
    // animation can start.
    if (dobReducedMotion(context())) {
      c->setValue(1);
      return;
    }
    // sync can run many times, so a running entrance is not restarted and a finished one is not
    // replayed. A later change of isSettled to false does not stop it.
    if (widget().isSettled && !c->isAnimating() && c->status() != ui::AnimationStatus::completed)
      runtime::unawaited(c->forward(), "hijri age entrance");
  }

  ui::AnimationControllerPtr entrance_;
};

}  // namespace

// Works for any calendar as long as both dates belong to the same one. The year difference is
// lowered by one until the birthday is reached: from 2000-06-15 to 2025-06-14 it is 25 − 1 = 24,
// and a day later 25. Someone born on 29 February turns a year older on 1 March in a common year.
// A birth date after today gives a negative result.
int onboardingV9AgeOn(const Ymd& birth, const Ymd& today) {
  int age = static_cast<int>(today.year - birth.year);
  if (today.month < birth.month || (today.month == birth.month && today.day < birth.day)) --age;
  return age;
}

// Upper limits are inclusive and tested in rising order, so 15 falls in the first bracket and 16
// in the second. The first has no lower test and takes every smaller age. nextPage saves these
// strings as the quiz answer, so they are data and must not be translated.
std::string onboardingV9AgeBracket(int age) {
  if (age <= 15) return "10-15";
  if (age <= 20) return "16-20";
  if (age <= 25) return "21-25";
  if (age <= 30) return "26-30";
  if (age <= 45) return "31-45";
  return "46+";
}

// The fact's sentence comes first, and a comparison is added only if the fact carries an offset.
// The sign picks the wording and the number is passed as positive: −3 becomes 3 years ago, 3
// becomes 3 years ahead, and 0 has its own sentence. Each count goes in twice, as a number and as
// localized digits.
std::string onboardingV9HijriAgeFactText(const AppLocalizations& l10n, int hijriAge) {
  const auto pick = pickHijriAgeFact(hijriAge);
  std::string text = pick.sentence(l10n);
  if (!pick.offset) return text;
  const int d = *pick.offset;
  if (d == 0) return text + " " + l10n.onboardingHijriAgeFactSameAge();
  if (d < 0) return text + " " + l10n.onboardingHijriAgeFactYearsAgo(-d, localizedCalendarDecimal(l10n, -d));
  return text + " " + l10n.onboardingHijriAgeFactYearsAhead(d, localizedCalendarDecimal(l10n, d));
}

// The state classes are local to this source file, so other code gets them only as StateBase
// through these two functions.
std::unique_ptr<ui::StateBase> OnboardingDateOfBirthPageV9::createState() const { return std::make_unique<DateOfBirthState>(); }
std::unique_ptr<ui::StateBase> OnboardingHijriAgeRevealPageV9::createState() const { return std::make_unique<HijriAgeState>(); }

}  // namespace tessarin
