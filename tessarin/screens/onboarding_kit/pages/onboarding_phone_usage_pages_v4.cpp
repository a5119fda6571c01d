/*
 * Asks for the daily phone hours, stores the answer as text, and turns that text into yearly and
 * lifetime figures on the following page. The question page and the result page share no object:
 * the stored preference is their only link, so both must be given the same flow to meet at the
 * same key. The result page computes its figures from the preference when it builds, with a
 * default of 4 hours when no known answer is found. The last page shows fixed messages and reads
 * nothing stored.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_phone_usage_pages_v4.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/json.h"
#include "platform/haptics.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_components_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_streaming_reveal_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {

using namespace onboarding_v4;

namespace onboarding_v4 {

// Every flow other than v5 shares the v4 key, so an answer given in one of them is found again in
// the others.
const char* phoneUsageKey(OnboardingPageFlow flow) {
  return flow == OnboardingPageFlow::v5 ? "onboarding_v5_phone_usage" : "onboarding_v4_phone_usage";
}

// Ranges count as their midpoint and the open last answer as its lower bound: "2-3 hours" gives
// 2.5 and "6+ hours" gives 6. The comparison is exact, so a changed answer text would no longer
// match what is already stored.
double PhoneUsageStats::dailyHoursForAnswer(const std::optional<std::string>& answer) {
  // Runs parallel to kPhoneUsageAnswers: the same index must mean the same answer, so the two
  // lists have to be reordered or extended together.
  constexpr std::array<double, 6> kHours{1.5, 2.5, 3.5, 4.5, 5.5, 6};
  if (answer) {
    for (std::size_t i = 0; i < kPhoneUsageAnswers.size(); ++i) {
      if (*answer == kPhoneUsageAnswers[i]) return kHours[i];
    }
  }
  return 4;
}

// For 1.5 hours a day: 547.5 rounds to 548 yearly hours, 548 / 24 gives 22 days, and 1.5 / 24 * 70
// gives 4.375 years.
PhoneUsageStats PhoneUsageStats::fromDailyHours(double hours) {
  PhoneUsageStats s;
  s.yearlyHours = std::llround(hours * 365);  // halves away from zero
  // Integer division drops the started day. It works on the rounded hours, so the days agree with
  // the hours shown beside them.
  s.yearlyDays = s.yearlyHours / 24;
  s.lifetimeYears = hours / 24 * 70;
  return s;
}

// With nothing stored the figures come from 4 hours: 1460 hours, 60 days and about 11.7 years.
PhoneUsageStats PhoneUsageStats::fromSavedAnswer(OnboardingPageFlow flow) {
  return fromDailyHours(dailyHoursForAnswer(platform::SharedPrefs::instance().getString(phoneUsageKey(flow))));
}

namespace {

// Built anew for each figure from the current default locale, so pattern and digits belong to the
// same locale.
platform::NumberFormat decimalFormat() {
  const auto locale = FormattingLocale::defaultLocale();
  return platform::NumberFormat::decimal(locale, FormattingLocale::digitsFor(locale));
}

}  // namespace

std::string PhoneUsageStats::formattedYearlyHours() const { return decimalFormat().format(yearlyHours); }
std::string PhoneUsageStats::formattedYearlyDays() const { return decimalFormat().format(yearlyDays); }

std::string PhoneUsageStats::formattedLifetimeYears() const {
  // One decimal first (a half up), then at most one fraction digit: 16, not 16.0.
  char fixed[32];
  // For 5.5 hours a day the years are about 16.04: times 10 plus a half is about 160.9, the floor
  // is 160, and the text is "16.0". Read back as a number it is shown as 16, while 4.375 becomes
  // 4.4.
  std::snprintf(fixed, sizeof fixed, "%.1f", std::floor(lifetimeYears * 10 + 0.5) / 10);
  auto format = decimalFormat();
  format.setFractionDigits(0, 1);
  return format.format(std::strtod(fixed, nullptr));
}

}  // namespace onboarding_v4

namespace {

// Index 0 gives the range 1 to 2 and index 4 the range 5 to 6; the last index gives "6" with the
// plus wording. These labels are translated and are not what is stored.
std::string optionLabel(std::size_t i, const AppLocalizations& l10n) {
  if (i + 1 == kPhoneUsageAnswers.size()) return l10n.onboardingPhoneHoursPlus("6");
  return l10n.onboardingPhoneHoursRange(std::to_string(i + 1), std::to_string(i + 2));
}

class PhoneUsageQuestionState final : public ui::State<OnboardingPhoneUsageQuestionPageV4> {
 public:
  // The preference is read synchronously, so the first build already shows the choice and no
  // setState is needed. A text that matches no answer leaves the page unanswered.
  void initState() override {
    const auto stored = platform::SharedPrefs::instance().getString(key());
    for (std::size_t i = 0; stored && i < kPhoneUsageAnswers.size(); ++i) {
      if (*stored == kPhoneUsageAnswers[i]) selected_ = int(i);
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::WidgetList cards;
    for (int i = 0; i < int(kPhoneUsageAnswers.size()); ++i) {
      if (i) cards.push_back(ui::SizedBox({.height = d(15)}));
      // Each card gets a builder for a context of its own, which the scroll correction needs to
      // find that card.
      cards.push_back(ui::Builder([this, i, &l10n](ui::BuildContext& c) -> ui::WidgetPtr {
        auto* cardContext = &c;
        return OrvessaOptionCardV4({.label = optionLabel(i, l10n),
                                    .iconAsset = "assets/onboarding/clock.webp",
                                    .selected = selected_ == i,
                                    .onTap = [this, i, cardContext] {
                                      // The choice changes first, then the card is brought clear
                                      // of the footer that floats over the list.
                                      select(i);
                                      ensureOnboardingAnswerVisibleAboveFooter(*cardContext,
                                                                               OnboardingFloatingFooter::scrollPadding(true));
                                    }});
      }));
    }
    // The bottom padding equals the footer's room, so the last card can be scrolled out from under
    // it.
    ui::WidgetPtr list = ui::ListView(
        {.physics = std::make_shared<ui::ClampingScrollPhysics>(),
         .padding = ui::EdgeInsets::only(0, d(12), 0, OnboardingFloatingFooter::scrollPadding(true)),
         .children = std::move(cards)});
    // Stays empty until an answer is chosen, in step with the enabled flag passed to the button.
    std::function<void()> next;
    if (selected_) next = [this] { handleNext(); };
    ui::WidgetPtr footer = OnboardingFloatingFooter({ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(d(24), 0),
         .child = ui::Column({.children = {OnboardingAnonymousNote(),
                                           onboardingButton(l10n.onboardingNext(), next, bool(selected_))},
                              .mainAxisSize = ui::MainAxisSize::min})})});
    return ui::Stack(
        {.children = {orvessaColumnScaffoldV4({OrvessaQuestionHeaderV4(l10n.onboardingPhoneUsageQuestion(),
                                                                       l10n.onboardingPhoneUsageBody()),
                                               ui::SizedBox({.height = d(12)}), ui::Expanded({.child = list})}),
                      footer}});
  }

 private:
  const char* key() const { return phoneUsageKey(widget().args.flow); }

  // The state changes at once and the write is not awaited, so the card does not wait for storage.
  // What is written is the fixed text at the index, which keeps the answer readable after a change
  // of language.
  void select(int i) {
    platform::Haptics::instance().selectionClick();
    auto& prefs = platform::SharedPrefs::instance();
    if (selected_ == i) {
      setState([&] { selected_.reset(); });
      runtime::unawaited(prefs.remove(key()), "phone usage answer");
    } else {
      setState([&] { selected_ = i; });
      runtime::unawaited(prefs.setString(key(), kPhoneUsageAnswers[i]), "phone usage answer");
    }
  }

  // Only the v5 flow reports the answer; the event is not awaited, so it does not delay the next
  // page.
  void handleNext() {
    if (!selected_) return;
    if (widget().args.flow == OnboardingPageFlow::v5) {
      runtime::unawaited(AnalyticsService::instance().trackWithMap(
                             AnalyticsEvent::onboardingV5PhoneUsageCompleted,
                             core::Json{{"source", "onboarding_v5"},
                                        {"step_id", "phone_usage_question"},
                                        {"selected_answer", kPhoneUsageAnswers[*selected_]}}),
                         "phone usage event");
    }
    if (widget().args.onNext) widget().args.onNext();
  }

  // Index into kPhoneUsageAnswers; empty means no answer.
  std::optional<int> selected_;
};

// A catalogue message with its figure in full white at the placeholder.
OrvessaStreamingRevealV4::Paragraph figureParagraph(const std::function<std::string(std::string_view)>& message,
                                                     std::string figure) {
  auto white = OrvessaStreamingRevealV4::baseStyle();
  white.color = ui::Colors::white;
  // The message has one placeholder, filled by the white span. Its position comes from the
  // catalogue, so a translation may put the figure anywhere in the sentence.
  return messageSpans([&](const std::vector<std::string>& a) { return message(a.at(0)); },
                      {ui::textSpan(std::move(figure), white)});
}

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPhoneUsageQuestionPageV4::createState() const {
  return std::make_unique<PhoneUsageQuestionState>();
}

// Each figure is wrapped twice: the formatted number goes into a short text with its unit, and
// that text goes white into the sentence.
ui::WidgetPtr OnboardingPhoneUsageResultHoursPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto stats = PhoneUsageStats::fromSavedAnswer(args.flow);
  std::vector<OrvessaStreamingRevealV4::Paragraph> paragraphs{
      figureParagraph([&](std::string_view p) { return l10n.onboardingPhoneYearHoursMessage(p); },
                      l10n.onboardingPhoneYearHours(stats.formattedYearlyHours())),
      figureParagraph([&](std::string_view p) { return l10n.onboardingPhoneYearDaysMessage(p); },
                      l10n.onboardingPhoneYearDays(stats.formattedYearlyDays())),
      figureParagraph([&](std::string_view p) { return l10n.onboardingPhoneLifetimeMessage(p); },
                      l10n.onboardingPhoneLifetimeYears(stats.formattedLifetimeYears()))};
  return OrvessaStreamingRevealV4(
      {.paragraphs = std::move(paragraphs), .buttonLabel = l10n.onboardingNext(), .onContinue = args.onNext});
}

ui::WidgetPtr OnboardingPhoneUsageResultBreakCyclePageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto base = OrvessaStreamingRevealV4::baseStyle();
  auto white = base;
  white.color = ui::Colors::white;
  // The spans fill the placeholders in order, so in the last message the first emphasis belongs to
  // a.at(0) and the name to a.at(1).
  std::vector<OrvessaStreamingRevealV4::Paragraph> paragraphs{
      {ui::textSpan(l10n.onboardingPhoneGoodNews(), base)},
      messageSpans([&](const std::vector<std::string>& a) { return l10n.onboardingPhoneBreakCycleMessage(a.at(0)); },
                   {ui::textSpan(l10n.onboardingPhoneBreakCycleEmphasis(), white)}),
      messageSpans(
          [&](const std::vector<std::string>& a) { return l10n.onboardingPhonePriorityMessage(a.at(0), a.at(1)); },
          {ui::textSpan(l10n.onboardingPhoneBlocksEmphasis(), white), ui::textSpan(l10n.allahName(), white)})};
  return OrvessaStreamingRevealV4(
      {.paragraphs = std::move(paragraphs), .buttonLabel = l10n.onboardingPhoneShowHow(), .onContinue = onNext});
}

}  // namespace tessarin
