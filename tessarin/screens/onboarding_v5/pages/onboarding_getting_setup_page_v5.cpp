/*
 * Plays a timed checklist on one animation controller and then calls `onNext` without a tap. When
 * the page is first active, maybeStart takes the services, fixes the rows, creates the tracker and
 * the controller and sets a start timer and a failsafe timer. The controller's value times totalMs
 * gives a time in milliseconds, from which the title, the rows and the haptics work out their
 * state. Completion, reduced motion, the failsafe and a return to the page all lead to advance(),
 * which `advanced_` and `isActive` guard. Leaving the page stops the controller and cancels the
 * timers.
 */
#include "tessarin/screens/onboarding_v5/pages/onboarding_getting_setup_page_v5.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/haptics.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace onboarding_v4;
using Page = OnboardingGettingSetupPageV5;

namespace {

// The time from a row's entry to its finished check. The drawing and the haptics both count on it,
// so the haptic falls when the ring is complete.
constexpr int kResolveMs = 820;

using Label = std::string (AppLocalizations::*)() const;

// The rows: the two always there and those of what the user turned on, in the page's order.
std::vector<Label> buildFeatures(platform::SharedPreferences& prefs, const OrvessaStateManager* orvessa) {
  // A key with no stored value counts as off, so its row is left out.
  auto on = [&prefs](const char* key) { return prefs.getBool(key).value_or(false); };
  std::vector<Label> rows{&AppLocalizations::onboardingSetupAccuratePrayerTimes};
  if (on("hasNotificationsPermission")) rows.push_back(&AppLocalizations::onboardingPremiumPrayerNotifications);
  rows.push_back(&AppLocalizations::onboardingPrayerTracker);
  // The order here is the order on screen. For the reminder row the mere presence of "minsOption1"
  // is enough, whatever its value. The Orvessa row needs a manager that is authorized and has apps
  // selected; without a manager it is left out. The whole list has from 2 rows to 2 + 1 + 6 = 9.
  const std::pair<bool, Label> signals[] = {
      {on("prayerReminderOn1") || prefs.containsKey("minsOption1"),
       &AppLocalizations::onboardingPremiumExtraPrayerReminders},
      {on("motivationalNotifications"), &AppLocalizations::onboardingSetupMotivationalReminders},
      {orvessa && orvessa->authorized() && orvessa->appsSelected(), &AppLocalizations::onboardingSetupOrvessaBlocking},
      {on("fajrSmartAlarmEnabled"), &AppLocalizations::onboardingSmartFajrAlarmName},
      {prefs.getString(fullStorageKey(OnboardingQuestionKey::appleWatchQuestion)) == "Yes",
       &AppLocalizations::onboardingSetupAppleWatchSync},
      {on("istijabahNotifications"), &AppLocalizations::onboardingPremiumIstijabaReminders},
  };
  for (const auto& [shown, label] : signals) {
    if (shown) rows.push_back(label);
  }
  return rows;
}

// Maps t to 0..1 over the span from a to b, held at 0 before it and at 1 after it; b must be
// greater than a. Without a curve the result is linear: t = 1,010 over 750 to 1,270 gives 260 /
// 520 = 0.5.
double interval(double t, double a, double b, const ui::CurvePtr& curve = nullptr) {
  const double x = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return curve ? curve->transform(x) : x;
}

// The row's ring: a faint track, the peach arc from the top clockwise, then the peach disc.
class SetupCheckRingPainter final : public ui::CustomPainter {
 public:
  SetupCheckRingPainter(double progress, double fill) : progress(progress), fill(fill) {}
  double progress, fill;

  void paint(ui::Canvas& canvas, ui::Size size) const override {
    // One less than half the box, so that the 2-wide stroke stays inside it: a box of 22 gives r =
    // 10 and an outer edge at 11.
    const double r = std::min(size.width, size.height) / 2 - 1;
    const ui::Offset c(size.width / 2, size.height / 2);
    canvas.drawCircle(c, r, ui::Paint::stroke(ui::Colors::white.withOpacity(0.25), 2));
    if (progress > 0) {
      auto arc = ui::Paint::stroke(ZandrelColor::apricot, 2);
      arc.strokeCap = ui::StrokeCap::round;
      // Angles start at the right, so -pi/2 is the top; a progress of 0.5 sweeps pi, down to the
      // bottom.
      canvas.drawArc(ui::Rect::fromCircle(c, r), -std::numbers::pi / 2, progress * 2 * std::numbers::pi, false, arc);
    }
    // The extra 1 makes the disc cover the outer half of the stroke too.
    if (fill > 0) canvas.drawCircle(c, r + 1, ui::Paint::fill(ZandrelColor::apricot.withOpacity(fill)));
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    const auto* o = dynamic_cast<const SetupCheckRingPainter*>(&old);
    return !o || o->progress != progress || o->fill != fill;
  }
};

// Draws row i as it stands at time t and keeps no state, so setting the controller's value is
// enough to show any moment. Opacity and translation leave the layout alone: a row that has not
// entered yet already holds its place, and the others do not move when it appears.
ui::WidgetPtr featureRow(const std::string& label, double t, int i, int rows) {
  const double start = Page::rowStartMs(i, rows);
  const double e = interval(t, start, start + 340, ui::Curves::easeOutCubic);
  // The ring starts 300 ms into the row, 40 ms before the slide ends, and takes the remaining 520
  // ms. Row 0 starts at 450, so its h runs from 750 to 1,270.
  const double h = interval(t, start + 300, Page::rowResolveEndMs(i, rows));
  // The phases overlap on purpose of the fractions of h: the disc starts at 0.5, the check at
  // 0.55, and the arc closes at 0.6. For row 0 these are 1,010, 1,036 and 1,062 ms.
  const double ringProgress = ui::Curves::easeInOut->transform(std::clamp(h / 0.6, 0.0, 1.0));
  const double ringFill = ui::Curves::easeOut->transform(std::clamp((h - 0.5) / 0.5, 0.0, 1.0));
  const double k = std::clamp((h - 0.55) / 0.45, 0.0, 1.0);
  const double checkOpacity = std::clamp(k / 0.3, 0.0, 1.0);
  // easeOutBack passes 1 before it settles, so the check grows from 0.4 to a little over its full
  // size and ends at exactly 1.
  const double checkScale = 0.4 + 0.6 * ui::Curves::easeOutBack->transform(k);
  const ui::Color colour =
      ui::Color::lerp(ui::Colors::white.withOpacity(0.72), ZandrelColor::apricot, ui::Curves::easeOut->transform(h));
  ui::WidgetPtr ring = ui::SizedBox(
      {.width = d(22),
       .height = d(22),
       .child = ui::Stack(
           {.children = {ui::CustomPaint({.painter = std::make_shared<SetupCheckRingPainter>(ringProgress, ringFill),
                                          .size = {d(22), d(22)}}),
                         ui::Opacity({.opacity = checkOpacity,
                                      .child = ui::Transform({.transform = ui::Transform2D::scaling(checkScale, checkScale),
                                                              .alignment = ui::Alignment::center(),
                                                              .child = optionIcon("assets/onboarding/check.webp", d(14),
                                                                                  ZandrelColor::navy)})})},
            .alignment = ui::Alignment::center()})});
  // A label too long for the row is scaled down on its single line instead of wrapping, which
  // keeps the row heights equal.
  ui::WidgetPtr text = ui::FittedBox(
      {.fit = ui::BoxFit::scaleDown,
       .alignment = ui::AlignmentDirectional::centerStart(),
       .child = ui::Text(label, {.style = poppinsStyle(Dimensions::fontSize20(), ui::FontWeight::w600, colour),
                                 .softWrap = false,
                                 .maxLines = 1})});
  ui::WidgetPtr row = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(0, d(12)),
       .child = ui::Row({.children = {ring, ui::SizedBox({.width = d(16)}), ui::Expanded({.child = text})}})});
  return ui::Opacity({.opacity = e, .child = ui::Transform({.transform = ui::Transform2D::translation(0, (1 - e) * 20),
                                                            .child = row})});
}

class GettingSetupState final : public ui::State<OnboardingGettingSetupPageV5> {
 public:
  // This can run again whenever a dependency changes; `started_` makes the later calls do nothing.
  void didChangeDependencies() override { maybeStart(); }

  void didUpdateWidget(const OnboardingGettingSetupPageV5& old) override {
    const bool active = widget().isActive;
    // The failsafe is cancelled as well, so a page that is no longer current does not move the
    // flow on. `started_` stays set, which sends a later return to the next branch instead of
    // replaying the sequence.
    if (old.isActive && !active) {
      if (controller_) controller_->stop();
      cancelTimers();
    } else if (!old.isActive && active && started_) {
      // Kept while another step was current: the finished picture, then on again.
      tracker_->markShown();
      tracker_->track("not_played");
      jumpToEnd();
      // The page may already have advanced before the user came back; without this reset advance()
      // would return at once and the page would stay.
      advanced_ = false;
      advanceAfter(Page::kReactivationAdvanceMs);
    } else {
      // Reached on the first activation of a page built inactive, and on rebuilds that change
      // nothing, where maybeStart returns early.
      maybeStart();
    }
  }

  void dispose() override {
    cancelTimers();
    if (controller_) {
      controller_->removeListener(tick_);
      controller_->removeStatusListener(status_);
      controller_->dispose();
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    // The controller does not exist before the start, so there is nothing to listen to yet.
    if (!started_) return ui::SizedBox({});
    const auto* l10n = AppLocalizations::of(context);
    std::vector<std::string> labels;
    // `features_` holds member function pointers, not texts, so each build looks the labels up in
    // the current localizations while the set of rows stays fixed.
    for (Label label : features_) labels.push_back((l10n->*label)());
    const std::string wrapped = l10n->onboardingSetupWrappedTitle(), ready = l10n->onboardingSetupReadyTitle();
    return ui::AnimatedBuilder(
        {.listenable = ui::Listenable(controller_),
         .builder = [this, labels, wrapped, ready](ui::BuildContext&, const ui::WidgetPtr&) -> ui::WidgetPtr {
           const int n = static_cast<int>(labels.size());
           const double t = controller_->value() * Page::totalMs(n);
           const double a = interval(t, 0, 550, ui::Curves::easeOutCubic);
           // Both titles lie in one stack and cross-fade over the last 500 ms, from payoffStartMs
           // to totalMs.
           const double p = interval(t, Page::payoffStartMs(n), Page::totalMs(n), ui::Curves::easeInOutCubic);
           const auto style = poppinsStyle(d(30), ui::FontWeight::w600, ui::Colors::white, 1.2);
           ui::WidgetPtr title = ui::Opacity(
               {.opacity = a,
                .child = ui::Transform(
                    {.transform = ui::Transform2D::translation(0, (1 - a) * 12),
                     .child = ui::Stack(
                         {.children = {ui::Opacity({.opacity = 1 - p, .child = ui::Text(wrapped, {.style = style})}),
                                       ui::Opacity({.opacity = p,
                                                    .child = ui::Transform(
                                                        {.transform = ui::Transform2D::translation(0, (1 - p) * 8),
                                                         .child = ui::Text(ready, {.style = style})})})},
                          .alignment = ui::AlignmentDirectional::topStart()})})});
           ui::WidgetList rows;
           for (int i = 0; i < n; ++i) rows.push_back(featureRow(labels[i], t, i, n));
           return ui::Padding(
               {.padding = ui::EdgeInsets::symmetric(d(24), d(40)),
                .child = ui::Column({.children = {title, ui::SizedBox({.height = d(48)}),
                                                  ui::Expanded({.child = ui::Column(
                                                                    {.children = std::move(rows),
                                                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})},
                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
         }});
  }

 private:
  bool active() const { return widget().isActive; }
  int rows() const { return static_cast<int>(features_.size()); }

  void maybeStart() {
    if (started_ || !active()) return;
    started_ = true;
    services_ = OnboardingServices::of(context());
    // Read once: a setting changed later alters neither the rows nor the timings, which depend on
    // their number.
    features_ = buildFeatures(services_.prefs(), ui::maybeRead<OrvessaStateManager>(context()));
    tracker_.emplace("getting_setup", "setup_theater", OnboardingPageFlow::v5, services_);
    tracker_->markShown();
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Page::totalMs(rows()))});
    tick_ = controller_->addListener([this] { playHaptics(); });
    status_ = controller_->addStatusListener([this](ui::AnimationStatus s) {
      // A jump to the end can report completion too, but each caller of jumpToEnd tracks its own
      // outcome and arranges its own advance.
      if (s != ui::AnimationStatus::completed || skippedToEnd_) return;
      tracker_->track("completed");
      advanceAfter(Page::kAdvanceAfterCompletionMs);
    });
    auto* media = ui::MediaQuery::maybeOf(context());
    // This path returns before the start and failsafe timers are set, so its advance timer is the
    // only one running.
    if (media && media->disableAnimations) {
      jumpToEnd();
      tracker_->track("reduced_motion");
      advanceAfter(Page::kReducedMotionAdvanceMs);
      return;
    }
    // `alive` has to be tested first: the other checks read this state, which may be gone when the
    // timer fires.
    startTimer_ = runtime::Timer::run(core::Duration::milliseconds(Page::kStartDelayMs), [this, alive = lifetime()] {
      if (alive.expired() || !mounted() || !active()) return;
      runtime::unawaited(controller_->forward(), "getting set up");
    });
    // A backstop for an animation that does not finish. With 5 rows it fires 5,380 + 2,900 = 8,280
    // ms from here, while the normal run advances after about 250 + 5,380 + 900 = 6,530 ms.
    failsafeTimer_ = runtime::Timer::run(
        core::Duration::milliseconds(Page::totalMs(rows()) + Page::kFailsafeAfterTotalMs), [this, alive = lifetime()] {
          if (alive.expired() || advanced_ || !mounted() || !active()) return;
          tracker_->track("failsafe");
          jumpToEnd();
          advance();
        });
  }

  // The finished picture, without the completion's advance or any haptic.
  void jumpToEnd() {
    // Set before the value changes, so that the tick and status listeners already see it and stay
    // quiet.
    skippedToEnd_ = true;
    controller_->stop();
    controller_->setValue(1.0);
  }

  void playHaptics() {
    if (skippedToEnd_) return;
    const int n = rows();
    const double t = controller_->value() * Page::totalMs(n);
    auto& haptics = services_.haptics();
    // A loop and not a single test, because one late frame can pass the end of several rows; each
    // still gets its haptic, and the counter keeps any row from getting two.
    while (resolvedRows_ < n && t >= Page::rowStartMs(resolvedRows_, n) + kResolveMs) {
      ++resolvedRows_;
      haptics.mediumImpact();
    }
    if (!payoffFired_ && t >= Page::payoffStartMs(n)) {
      payoffFired_ = true;
      haptics.heavyImpact();
    }
  }

  void advanceAfter(int ms) {
    // Replacing the pending timer leaves at most one scheduled advance.
    if (advanceTimer_) advanceTimer_->cancel();
    advanceTimer_ = runtime::Timer::run(core::Duration::milliseconds(ms), [this, alive = lifetime()] {
      if (!alive.expired()) advance();
    });
  }

  void advance() {
    if (!mounted() || advanced_ || !active()) return;
    // Set before the callback, so that a call made from within `onNext` or by another timer does
    // not advance twice.
    advanced_ = true;
    if (widget().onNext) widget().onNext();
  }

  void cancelTimers() {
    for (auto* timer : {&startTimer_, &advanceTimer_, &failsafeTimer_}) {
      if (*timer) (*timer)->cancel();
    }
  }

  std::optional<OnboardingAnimationOutcomeTracker> tracker_;  // from initState, over the page's services
  std::shared_ptr<ui::AnimationController> controller_;
  ui::ListenerId tick_{}, status_{};
  std::vector<Label> features_;
  std::optional<runtime::Timer> startTimer_, advanceTimer_, failsafeTimer_;
  bool started_ = false, advanced_ = false, skippedToEnd_ = false, payoffFired_ = false;
  // Rows whose haptic has played, which is also the index of the next row to wait for.
  int resolvedRows_ = 0;
  OnboardingServices services_;
};

}  // namespace

// Few rows are spaced widely and many closely: 2 rows give 2,100, cut to 900; 5 give 840; 9 give
// 467. The lower bound of 1 row avoids a division by zero.
int Page::cadenceMs(int rows) {
  const int rounded = static_cast<int>(std::lround(4200.0 / std::max(rows, 1)));
  return std::clamp(rounded, 450, 900);
}
// With 5 rows the last one, i = 4, starts at 450 + 4 * 840 = 3,810 and resolves at 4,630. When the
// cadence is under 820, as with 6 rows at 700, a row enters before the previous one has resolved.
int Page::rowStartMs(int i, int rows) { return 450 + i * cadenceMs(rows); }
int Page::rowResolveEndMs(int i, int rows) { return rowStartMs(i, rows) + kResolveMs; }
// For the same 5 rows the payoff starts at 4,880 and the whole sequence ends at 5,380.
int Page::payoffStartMs(int rows) { return rowResolveEndMs(rows - 1, rows) + 250; }
int Page::totalMs(int rows) { return rowResolveEndMs(rows - 1, rows) + 750; }

std::unique_ptr<ui::StateBase> OnboardingGettingSetupPageV5::createState() const {
  return std::make_unique<GettingSetupState>();
}

}  // namespace tessarin
