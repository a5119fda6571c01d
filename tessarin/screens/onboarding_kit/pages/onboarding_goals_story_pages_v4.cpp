/*
 * Builds the five story screens of the goals section and chooses the wording of two of them. Each
 * build takes the localized strings, puts a column together from the small helpers in the unnamed
 * namespace and ends it with a button wired to args.onNext. In the v5 flow the testimonials and
 * priority pages first read earlier answers from the shared preferences, split them at the common
 * separator and map them to a text variant; in v4 the preferences stay unread and a fixed variant
 * is used. The one part with state is the priority animation, which cannot play before its asset
 * has loaded and gives way to a still picture on an error.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_goals_story_pages_v4.h"

#include <algorithm>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_rating_page_v4.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// Reviewers of our own, no real person (no closing stop, which a right-to-left line would move).
constexpr const char* kFirstReviewer = "Maryam Ali";
constexpr const char* kSecondReviewer = "Idris Bello";

ui::WidgetPtr gap(double design) { return ui::SizedBox({.height = d(design)}); }

ui::WidgetPtr centred(std::string text, const ui::TextStyle& style) {
  return ui::Text(std::move(text), {.style = style, .textAlign = ui::TextAlign::center});
}

ui::TextStyle eyebrowStyle() { return poppinsStyle(d(14), ui::FontWeight::w600, ZandrelColor::peach); }

// The pictures only decorate, so they are left out of the semantics tree and a screen reader goes
// straight to the text.
ui::WidgetPtr picture(const char* asset, double height) {
  return ui::Center({.child = ui::Image::asset(asset, {.height = d(height), .fit = ui::BoxFit::contain, .excludeFromSemantics = true})});
}

// A message with one piece (`piece` in `pieceStyle`) wherever the language puts it.
ui::WidgetPtr withPiece(const std::function<std::string(std::string_view)>& message, std::string piece,
                        const ui::TextStyle& style, const ui::TextStyle& pieceStyle) {
  // The message is called with a placeholder in the piece's position, p[0] because a single span
  // is handed over, and the styled span then takes that place. The outer span has no text of its
  // own: it carries the base style, which nested spans inherit, so pieceStyle needs to set only
  // what differs, such as the colour.
  auto span = ui::textSpan(std::move(piece), pieceStyle);
  auto spans = messageSpans([&](const std::vector<std::string>& p) { return message(p[0]); }, {span});
  return ui::Text::rich(ui::textSpan("", style, std::move(spans)), {.textAlign = ui::TextAlign::center});
}

// The goals-section frame: the children stretched between the side insets of 24.
ui::WidgetPtr goalsFrame(ui::WidgetList children) { return setupPageScaffold(std::move(children)); }

// The goals page's `_ReviewCard`.
ui::WidgetPtr goalsReviewCard(std::string name, std::string quote) {
  // The name is the expanded part of the row: it takes the width left by the avatar and the stars,
  // which pushes the stars to the far edge and makes a long name wrap instead of overflowing.
  return ui::Container(
      {.padding = ui::EdgeInsets::symmetric(d(22), d(20)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(8))},
       .child = ui::Column(
           {.children = {ui::Row({.children = {avatar(34), ui::SizedBox({.width = d(14)}),
                                               ui::Expanded({.child = ui::Text(std::move(name),
                                                                               {.style = poppinsStyle(d(13), ui::FontWeight::w600,
                                                                                                      ui::Colors::white.withOpacity(0.68))})}),
                                               starsRow(18)}}),
                         gap(26),
                         centred(std::move(quote), poppinsStyle(d(18), ui::FontWeight::w600, ui::Colors::white, 1.42))},
            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// Keeps empty pieces, so the result has at least one element: an empty string gives one empty
// answer, and a trailing separator adds an empty last one. With the separator "|||", "a|||b" is
// found at 1, gives "a", goes on from 4 and gives "b". The separator must not be empty, or the
// search would match forever.
std::vector<std::string> splitAnswers(const std::string& stored) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = stored.find(kOnboardingMultiAnswerSeparator, start);
    out.push_back(stored.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    // At most the string's length, when the separator ends the text; substr accepts that position
    // and returns an empty piece.
    start = at + kOnboardingMultiAnswerSeparator.size();
  }
  return out;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return {};
  // The length counts both ends: for " a b " the first kept index is 1 and the last 3, so 3 - 1 +
  // 1 = 3 characters, with the inner blank untouched.
  return s.substr(first, s.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

// The v5 priority animation, played once by itself; the v4 picture when it cannot load.
class PriorityAnimation : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Holds the controller that drives the view's progress. Loading decides what happens next:
// onLoaded gives the controller its duration and starts it, onError switches to the picture for as
// long as this state lives.
class PriorityAnimationState final : public ui::State<PriorityAnimation> {
 public:
  // Created without a duration, since the length is known only once the asset has loaded; nothing
  // may start it before then.
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {}); }
  void dispose() override { controller_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // Same height as the animation, so the switch does not move the texts around it.
    if (failed_) return picture(kOnboardingPriorityImage, 240);
    // Keeps the repaint of every animation frame to this box instead of the whole page.
    return ui::RepaintBoundary(ui::raster::VectorAnimationView(
        {.asset = kOnboardingPriorityAnimation,
         .progress = controller_,
         .height = d(240),
         .fit = ui::BoxFit::contain,
         .onLoaded = [this, alive = lifetime()](core::Duration duration) {
           // Loading may end after the page has gone. The lifetime token is tested first because
           // mounted() itself needs a living state.
           if (alive.expired() || !mounted()) return;
           // Must come before forward(), which needs a duration to run over.
           controller_->duration = duration;
           // With animations turned off in the system, the last frame is shown at once. A tree
           // without a MediaQuery counts as animations allowed.
           if (ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context())) return controller_->setValue(1);
           runtime::unawaited(controller_->forward(0.0), "priority animation");
         },
         .onError = [this, alive = lifetime()] {
           if (!alive.expired() && mounted()) setState([this] { failed_ = true; });
         },
         .key = ui::Key("priority-animation")}));
  }

 private:
  ui::AnimationControllerPtr controller_;
  bool failed_ = false;
};

std::unique_ptr<ui::StateBase> PriorityAnimation::createState() const { return std::make_unique<PriorityAnimationState>(); }

}  // namespace

ui::WidgetPtr OnboardingGoalsStartPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The spacers share the free height by weight, here 3, 2 and 6: of 220 free units the title gets
  // 60 above it, the picture 40 above it, and 120 separate the picture from the button.
  return goalsFrame({ui::Spacer(3), centred(l10n.onboardingGoalsStartTitle(), pageTitleStyle()), gap(32),
                     centred(l10n.onboardingGoalsStartBody(), pageBodyStyle()), ui::Spacer(2),
                     picture("assets/onboarding/arrow_target.webp", 170), ui::Spacer(6),
                     onboardingButton(l10n.onboardingBismillah(), args.onNext)});
}

ui::WidgetPtr OnboardingPurposePageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The verse is dimmed to 52% white; the emphasised piece overrides the colour alone and so
  // stands out in full white at the same size and weight.
  const auto verse = poppinsStyle(d(33), ui::FontWeight::w600, ui::Colors::white.withOpacity(0.52), 1.45);
  return goalsFrame({ui::Spacer(4), centred(l10n.onboardingLifePurposeTitle(), poppinsStyle(d(18), ui::FontWeight::w600, ZandrelColor::peach)),
                     gap(40),
                     withPiece([&](std::string_view e) { return l10n.onboardingLifePurposeMessage(e); },
                               l10n.onboardingLifePurposeEmphasis(), verse, ui::TextStyle{.color = ui::Colors::white}),
                     ui::Spacer(6), onboardingButton(l10n.onboardingNext(), args.onNext)});
}

ui::WidgetPtr OnboardingPrayerVersePageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList children = {ui::Spacer(2), picture("assets/onboarding/sujood.webp", 190), ui::Spacer(2),
                             centred(l10n.onboardingAllahSays(), eyebrowStyle()), gap(24),
                             centred(l10n.onboardingPrayerVerseFull(), poppinsStyle(d(26), ui::FontWeight::w600, ui::Colors::white, 1.34))};
  if (args.flow == OnboardingPageFlow::v5) {
    children.push_back(gap(28));
    children.push_back(centred(l10n.onboardingPrayerVerseCaption(),
                               poppinsStyle(d(14), ui::FontWeight::w600, ui::Colors::white.withOpacity(0.72), std::nullopt, 1.2)));
  }
  // Appended after the optional caption because the list order is the order on screen: the button
  // has to stay last in both flows.
  children.push_back(ui::Spacer(3));
  children.push_back(onboardingButton(l10n.onboardingNext(), args.onNext));
  return goalsFrame(std::move(children));
}

std::string OnboardingTestimonialsPageV4::eyebrowForFeelings(const AppLocalizations& l10n, const std::vector<std::string>& feelings) {
  // One other answer is enough: "Other" together with "Lost" counts as hurting. The literals are
  // compared with the stored answer text, not with a translation, so an option reworded where it
  // is stored must be changed here too.
  const bool hurting = std::any_of(feelings.begin(), feelings.end(), [](const std::string& f) { return f != "Unbothered" && f != "Other"; });
  return hurting ? l10n.onboardingNotAlone() : l10n.onboardingRightPlace();
}

std::vector<std::string> OnboardingTestimonialsPageV4::storedFeelings(platform::SharedPreferences& prefs) {
  const auto stored = prefs.getString(fullStorageKey(OnboardingQuestionKey::notPrayingFeelingQuestion));
  std::vector<std::string> out;
  if (!stored) return out;
  for (const auto& answer : splitAnswers(*stored)) {
    // Trimming serves the blank test only; the answer is kept as stored. "Lost||| |||Other" gives
    // "Lost" and "Other".
    if (!trimmed(answer).empty()) out.push_back(answer);
  }
  return out;
}

ui::WidgetPtr OnboardingTestimonialsPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const std::string eyebrow = args.flow == OnboardingPageFlow::v5 ? eyebrowForFeelings(l10n, storedFeelings(OnboardingServices::of(context).prefs())) : l10n.onboardingRightPlace();
  // `_TestimonialsTitle`: the brand in the accent colour wherever the language puts it.
  ui::WidgetPtr title = withPiece([&](std::string_view brand) { return l10n.onboardingTestimonialsTitle(brand); }, l10n.zandrelBrandName(),
                                  poppinsStyle(d(30), ui::FontWeight::w600, ui::Colors::white, 1.35), ui::TextStyle{.color = ZandrelColor::peach});
  // The button sits outside the part that fills or scrolls, so it stays in view when long
  // translations make the reviews scroll.
  return goalsFrame(
      {ui::Expanded({.child = OnboardingFillOrScroll(
                         {.children = {ui::Spacer(1), centred(eyebrow, eyebrowStyle()), gap(34), title, ui::Spacer(1),
                                       goalsReviewCard(kFirstReviewer, l10n.onboardingGoalReviewJourney()), gap(26),
                                       goalsReviewCard(kSecondReviewer, l10n.onboardingGoalReviewMotivation()), ui::Spacer(2)},
                          .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
       onboardingButton(l10n.onboardingNext(), args.onNext)});
}

OnboardingPriorityTextsV4::Kind OnboardingPriorityTextsV4::kindFromStoredAnswers(platform::SharedPreferences& prefs) {
  // Tested first, so this answer decides even if barriers are stored as well. A missing key
  // compares unequal and falls through.
  if (prefs.getString(fullStorageKey(OnboardingQuestionKey::prayerRoutineQuestion)) == "I pray 5x a day on time, every day") {
    return Kind::consistentRoutine;
  }
  if (auto barriers = prefs.getString(fullStorageKey(OnboardingQuestionKey::prayerBarriersQuestion))) {
    const auto answers = splitAnswers(*barriers);
    // Matches a whole answer, not a part of one: "Forgetful|||Busy schedule" is found, "Very busy
    // schedule" is not.
    if (std::find(answers.begin(), answers.end(), "Busy schedule") != answers.end()) return Kind::busyBarrier;
  }
  return Kind::general;
}

OnboardingPriorityTextsV4 OnboardingPriorityTextsV4::of(const OnboardingServices& services, const AppLocalizations& l10n,
                                                        OnboardingPageFlow flow) {
  // The v4 flow is treated as the busy case without looking at the answers, which gives it the
  // standard body text.
  const auto kind = flow == OnboardingPageFlow::v5 ? kindFromStoredAnswers(services.prefs()) : Kind::busyBarrier;
  if (kind == Kind::consistentRoutine) {
    // Filled by position as title, body, second line and button. All four are strings, so a
    // swapped pair would still compile.
    return {l10n.onboardingPriorityKeepTitle(), l10n.onboardingPriorityConsistentBody(), l10n.onboardingPriorityConsistentTools(),
            l10n.onboardingPriorityKeepCta()};
  }
  // The general and busy cases differ in the body alone; title, second line and button are shared.
  return {l10n.onboardingPriorityTitle(), kind == Kind::general ? l10n.onboardingPriorityGeneralBody() : l10n.onboardingPriorityBody(),
          l10n.onboardingPriorityReminderTools(), l10n.onboardingPriorityCta()};
}

ui::WidgetPtr OnboardingAllahPriorityPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto texts = OnboardingPriorityTextsV4::of(OnboardingServices::of(context), l10n, args.flow);
  // The explicit WidgetPtr gives both branches of the conditional one type.
  ui::WidgetPtr art = args.flow == OnboardingPageFlow::v5 ? ui::WidgetPtr(PriorityAnimation()) : picture(kOnboardingPriorityImage, 240);
  // The art's box is 240 high whichever branch was taken, so the layout holds still while the
  // animation loads.
  return setupPageScaffold(
      {ui::Spacer(3), centred(texts.title, pageTitleStyle()), ui::Spacer(2), ui::SizedBox({.height = d(240), .child = art}), ui::Spacer(2),
       ui::Padding({.padding = ui::EdgeInsets::symmetric(d(12), 0),
                    .child = ui::Column({.children = {centred(texts.body, pageBodyStyle()), gap(26), centred(texts.secondLine, pageBodyStyle())},
                                         .mainAxisSize = ui::MainAxisSize::min,
                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
       ui::Spacer(3), onboardingButton(texts.button, args.onNext)});
}

}  // namespace tessarin
