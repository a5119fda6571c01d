/*
 * Plays the prayer-times reveal from a single timeline: card, curve, headline, countdown, rows and
 * button each follow their own stretch of it, and the haptics are fired from its ticks. Nothing
 * runs until the page is settled; then a one-second clock also keeps the shown time current. A tap
 * jumps to the end. When mosques have been added, the phone becomes a pager with a page for each,
 * and once the reveal is over a coach and small nudges invite the user to swipe until the first
 * drag ends them.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_forward_arrow_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_swipe_hint_v9.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Page = OnboardingPrayerTimesRevealPageV9;
// A double, so that milliseconds divided by it give a fraction of the timeline rather than an
// integer division.
constexpr double kMs = Page::kTimelineMs;

double u(double v) { return onboardingV9Size(v); }

// The ordered haptics of the reveal: a click every 90 ms under the headline, a light impact as
// each row lands.
struct Haptic {
  // Time from the start of the timeline. Entries must stand in rising order, as onTick stops at
  // the first one not yet due.
  int ms;
  bool click;
};
// Twelve clicks from 1800 to 2790 ms, then six impacts from 3760 to 4860 ms. The impacts repeat
// the end times of the row intervals set in initState, so a change to one must be made in the
// other.
const std::vector<Haptic>& haptics() {
  static const std::vector<Haptic> kHaptics = [] {
    std::vector<Haptic> h;
    for (int k = 0; k < 12; ++k) h.push_back({1800 + 90 * k, true});
    for (int i = 0; i < 6; ++i) h.push_back({3760 + 220 * i, false});
    return h;
  }();
  return kHaptics;
}

// The coach over the phone's pages: a dim veil, an arrow drifting towards the next page and
// the label; it takes no taps.
class SwipeCoach : public ui::StatefulWidget {
 public:
  SwipeCoach(bool visible, bool reduceMotion, std::string label)
      : visible(visible), reduceMotion(reduceMotion), label(std::move(label)) {}
  // A hidden coach stays in the tree and is only faded, which lets it fade out as well as in.
  bool visible, reduceMotion;
  std::string label;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The drift runs only while the coach is visible and motion is allowed, so a hidden arrow costs no
// frames.
class SwipeCoachState final : public ui::State<SwipeCoach> {
 public:
  void initState() override {
    drift_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(900)});
    sync();
  }
  void didUpdateWidget(const SwipeCoach&) override { sync(); }
  void dispose() override { drift_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    auto drift = drift_;
    ui::WidgetPtr arrow = ui::AnimatedBuilder({.listenable = ui::Listenable(drift), .builder = [drift, rtl](ui::BuildContext&, const ui::WidgetPtr&) {
      // The arrow travels up to 22 units towards the next page, which lies to the left in a
      // right-to-left layout; hence the sign, and the direction handed to the painter.
      const double dx = 22 * ui::Curves::easeInOut->transform(drift->value()) * (rtl ? -1 : 1);
      return ui::Transform({.transform = ui::Transform2D::translation(dx, 0),
                            .child = ui::CustomPaint({.painter = std::make_shared<onboarding_v9::ForwardArrowPainter>(ui::Colors::white, rtl), .size = {56, 56}})});
    }});
    // Sizes here are plain numbers, without u(), because the coach lies inside the phone, and
    // card() scales the phone as a whole.
    ui::WidgetPtr content = ui::Container(
        {.color = ZandrelColor::midnightNavy.withAlpha(0x8C),
         .child = ui::Center({.child = ui::Column({.children = {arrow, ui::SizedBox({.height = 16}),
                                                                ui::Padding({.padding = ui::EdgeInsets::symmetric(32, 0),
                                                                             .child = ui::Text(w.label, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                                               .fontSize = 26,
                                                                                                                               .fontWeight = ui::FontWeight::w600,
                                                                                                                               .height = 1.25,
                                                                                                                               .fontFamily = kOnboardingV9Font},
                                                                                                         .textAlign = ui::TextAlign::center})})},
                                                  .mainAxisSize = ui::MainAxisSize::min})})});
    // Pointers are ignored even while the coach is visible, so a swipe made on the veil reaches
    // the pager beneath. Its label is withheld from screen readers while it is hidden.
    return ui::IgnorePointer({.child = ui::ExcludeSemantics({.excluding = !w.visible,
                                                             .child = ui::AnimatedOpacity({.opacity = w.visible ? 1.0 : 0.0,
                                                                                           .duration = core::Duration::milliseconds(350),
                                                                                           .child = content})})});
  }

 private:
  // Runs on each parent update, and the page rebuilds once a second; without the isAnimating test
  // each of those would restart the drift. Stopping leaves the arrow where it is, so it does not
  // jump while the veil fades.
  void sync() {
    if (widget().visible && !widget().reduceMotion) {
      if (!drift_->isAnimating()) runtime::unawaited(drift_->repeat(std::nullopt, std::nullopt, true), "swipe coach");
    } else {
      drift_->stop();
    }
  }
  ui::AnimationControllerPtr drift_;
};

std::unique_ptr<ui::StateBase> SwipeCoach::createState() const { return std::make_unique<SwipeCoachState>(); }

// The London sample when no prayer-time manager is at hand (a view drawn alone).
struct Day {
  std::string city;
  // True makes under() show the note about the default location.
  bool isDefault = true;
  TimelapseDay timelapse;
  // Empty for the sample day; card() then works out the theme from the timelapse times itself.
  std::optional<OnboardingPrayerDayV9> prayerDay;
};

}  // namespace

// What the state needs for drawing, kept behind a pointer. The animations are all stretches of
// `timeline`, so setting its value moves them all at once.
struct OnboardingPrayerTimesRevealPageV9State::Parts {
  Day day;
  ui::AnimationControllerPtr timeline;
  ui::AnimationPtr<double> card, curve, headline, countdown, decor, cta;
  std::array<ui::AnimationPtr<double>, kTimelapsePrayerCount> rows{};
  // Each entry adds a page after the prayer screen. When the list is empty there is no pager, no
  // swipe hint, no coach and no nudge.
  std::vector<MasjidSummary> mosques;
  ui::ListenerId tickListener = 0, statusListener = 0;
  bool use24h = true;
};

OnboardingPrayerTimesRevealPageV9State::OnboardingPrayerTimesRevealPageV9State() : p_(std::make_unique<Parts>()) {}
// Defined here because unique_ptr needs the complete Parts to delete it, and Parts is complete
// only in this file.
OnboardingPrayerTimesRevealPageV9State::~OnboardingPrayerTimesRevealPageV9State() = default;

double OnboardingPrayerTimesRevealPageV9State::timeline() const { return p_->timeline->value(); }
size_t OnboardingPrayerTimesRevealPageV9State::mosqueCount() const { return p_->mosques.size(); }

// Sets everything up at rest: the timeline is built and wired but not started, which is left to
// startIfReady.
void OnboardingPrayerTimesRevealPageV9State::initState() {
  auto* manager = ui::maybeRead<PrayerTimeManager>(context());
  const auto now = widget().args.clock ? widget().args.clock() : core::DateTime::now();
  if (manager) {
    auto day = OnboardingPrayerDayV9::forToday(OnboardingServices::of(context()).prefs(), *manager);
    p_->day = {day.city, day.isDefault, day.timelapseDay(), day};
    vibrate_ = manager->vibrateEnabled();
    // A debug override, when set, wins over the user's own 12 or 24 hour setting.
    p_->use24h = PrayerTimeManager::militaryTimeDebugOverride().value_or(manager->militaryTime());
  } else {
    p_->day = {"London", true, onboardingV9LondonDay(now), std::nullopt};
  }
  p_->timeline = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(Page::kTimelineMs)});
  // Turns a stretch in milliseconds into an interval of the shared timeline: 0 before `from`, 1
  // after `to`, eased between. The end is capped at 1, since an interval may not reach past its
  // parent.
  auto part = [this](double from, double to, ui::CurvePtr curve) -> ui::AnimationPtr<double> {
    return ui::CurvedAnimation::create(p_->timeline, std::make_shared<ui::Interval>(from / kMs, std::min(1.0, to / kMs), std::move(curve)));
  };
  p_->card = part(0, 400, ui::Curves::easeOutCubic);
  p_->curve = part(300, 2600, ui::Curves::easeInOutSine);
  p_->headline = part(1800, 2800, ui::Curves::linear);
  p_->countdown = part(2900, 3300, ui::Curves::easeOut);
  // Rows start 220 ms apart and take 360 ms each, so neighbours overlap by 140 ms: the first runs
  // from 3400 to 3760, the second from 3620 to 3980.
  for (int i = 0; i < kTimelapsePrayerCount; ++i) p_->rows[size_t(i)] = part(3400 + 220.0 * i, 3760 + 220.0 * i, ui::Curves::easeOutQuad);
  p_->decor = part(4800, 5300, ui::Curves::easeOut);
  // The button's opacity, and whether it takes taps, follow this stretch.
  p_->cta = part(5000, 5600, ui::Curves::easeOut);
  p_->tickListener = p_->timeline->addListener([this] { onTick(); });
  p_->statusListener = p_->timeline->addStatusListener([this](ui::AnimationStatus s) { onStatus(s); });
  // Read here so the first build already has the right layout; startIfReady reads the list again
  // when the page is reached.
  p_->mosques = OnboardingV9AddedMosques::read(OnboardingServices::of(context()).prefs());
  pager_ = std::make_unique<ui::PageController>();
  syncClock();
}

// reduceMotion_ has to be set before startIfReady, which chooses between playing the reveal and
// jumping to its end.
void OnboardingPrayerTimesRevealPageV9State::didChangeDependencies() {
  reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
  startIfReady();
}

// isSettled may have changed either way: the clock follows it in both directions, while the reveal
// starts once and is never rewound.
void OnboardingPrayerTimesRevealPageV9State::didUpdateWidget(const OnboardingPrayerTimesRevealPageV9&) {
  syncClock();
  startIfReady();
}

// Timers are cancelled before the timeline and the pager go, since their callbacks use both. The
// listeners are taken off while the timeline still exists.
void OnboardingPrayerTimesRevealPageV9State::dispose() {
  clockTimer_.cancel();
  hintTimer_.cancel();
  nudgeTimer_.cancel();
  coachTimer_.cancel();
  p_->timeline->removeListener(p_->tickListener);
  p_->timeline->removeStatusListener(p_->statusListener);
  p_->timeline->dispose();
  pager_->dispose();
}

// Safe to call again and again: it does nothing before the page is settled, and started_ lets the
// reveal begin once only.
void OnboardingPrayerTimesRevealPageV9State::startIfReady() {
  if (started_ || !widget().args.isSettled) return;
  started_ = true;
  // Mosques may have been added since initState ran. This must come before scheduleHint, which
  // gives up when the list is empty.
  p_->mosques = OnboardingV9AddedMosques::read(OnboardingServices::of(context()).prefs());
  if (reduceMotion_) {
    // Marks the haptics as played before the jump; otherwise the tick from setValue(1) would find
    // all eighteen due and fire them together.
    nextHaptic_ = haptics().size();
    p_->timeline->setValue(1);
    // Called directly, because onStatus passes over the completed status when motion is reduced.
    scheduleHint();
  } else {
    runtime::unawaited(p_->timeline->forward(0.0), "prayer times reveal");
  }
}

// Plays whatever has come due since the last frame, so a slow frame loses nothing: going from 1790
// to 1985 ms fires the clicks at 1800, 1890 and 1980. nextHaptic_ only moves forward, so none is
// played twice.
void OnboardingPrayerTimesRevealPageV9State::onTick() {
  const double t = p_->timeline->value() * kMs;
  const auto& all = haptics();
  while (nextHaptic_ < all.size() && all[nextHaptic_].ms <= t) {
    if (vibrate_) {
      if (all[nextHaptic_].click) ui::HapticFeedback::selectionClick();
      else ui::HapticFeedback::lightImpact();
    }
    // Advanced even with vibration off, or the loop would never end.
    ++nextHaptic_;
  }
}

void OnboardingPrayerTimesRevealPageV9State::onStatus(ui::AnimationStatus status) {
  if (status == ui::AnimationStatus::completed && !reduceMotion_) scheduleHint();
}

// Rebuilds the page every second while it is settled, which is how the time in card() moves on;
// away from it the timer is dropped. An active timer is left alone, as this runs on each widget
// update and a restart would put off the next tick.
void OnboardingPrayerTimesRevealPageV9State::syncClock() {
  if (!widget().args.isSettled) {
    clockTimer_.cancel();
    clockTimer_ = {};
    return;
  }
  if (clockTimer_.isActive()) return;
  clockTimer_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
    if (!mounted()) return;
    // The reveal's first 2.9 s are not disturbed: the countdown only starts then.
    if (p_->timeline->isAnimating() && p_->timeline->value() * kMs < 2900) return;
    setState();
  });
}

// Works only while the reveal is running; a later tap does nothing.
void OnboardingPrayerTimesRevealPageV9State::skipToEnd() {
  if (!p_->timeline->isAnimating()) return;
  // Taken before the jump, after which the timeline would report its full length as the elapsed
  // time.
  const int elapsed = static_cast<int>(std::lround(p_->timeline->value() * kMs));
  runtime::unawaited(OnboardingServices::of(context()).analytics().trackWithMap(
                         AnalyticsEvent::onboardingV9PrayerTimesRevealSkipped, {{"elapsed_ms", elapsed}, {"total_ms", Page::kTimelineMs}}),
                     "onboarding event");
  // Skips the haptics still to come before setValue ticks the timeline; one light impact stands in
  // for them.
  nextHaptic_ = haptics().size();
  if (vibrate_) ui::HapticFeedback::lightImpact();
  p_->timeline->setValue(1);
  // setValue stops the run without a completed status change of its own in every case.
  if (!hintScheduled_) onStatus(ui::AnimationStatus::completed);
}

// Schedules the swipe hints once per state. The flag is set here and not when the timer fires, so
// a second completion within the half second cannot start a second timer.
void OnboardingPrayerTimesRevealPageV9State::scheduleHint() {
  if (p_->mosques.empty() || hintScheduled_) return;
  hintScheduled_ = true;
  hintTimer_ = runtime::Timer::run(core::Duration::milliseconds(500), [this] {
    // stopHints does not cancel hintTimer_, so this test is what keeps the coach away from a user
    // who has already swiped during the half second.
    if (!mounted() || interacted_) return;
    auto& prefs = OnboardingServices::of(context()).prefs();
    // A missing value counts as not shown. The key is written as the coach appears, so leaving the
    // page early does not bring it back next time.
    if (prefs.getBool(Page::kCoachShownKey) != true) {
      runtime::unawaited(prefs.setBool(Page::kCoachShownKey, true), "swipe coach shown");
      setState([&] { coachVisible_ = true; });
      coachTimer_ = runtime::Timer::run(core::Duration::milliseconds(2600), [this] {
        if (mounted()) setState([&] { coachVisible_ = false; });
      });
    }
    // With reduced motion the coach may still appear, its arrow at rest, but the phone's pages are
    // not nudged.
    if (reduceMotion_) return;
    nudge();
    // The first nudge comes together with the coach, the next 4 s later, when the coach's 2.6 s
    // are over. The timer keeps running while the page is not settled and merely skips its turns.
    nudgeTimer_ = runtime::Timer::periodic(core::Duration::seconds(4), [this](runtime::Timer&) {
      if (!interacted_ && widget().args.isSettled && !coachVisible_) nudge();
    });
  });
}

// Without an attached pager there is no position to move, and a scroll already under way is left
// to finish rather than fought over.
void OnboardingPrayerTimesRevealPageV9State::nudge() {
  if (!pager_->hasClients()) return;
  if (auto* activity = pager_->position().activity(); activity && activity->isScrolling()) return;
  if (vibrate_) ui::HapticFeedback::selectionClick();
  // Offsets are absolute: out to 32 to show the edge of the second page, then back to 0, the first
  // page, with a slight overshoot.
  auto out = pager_->animateTo(32, core::Duration::milliseconds(420), ui::Curves::easeOutCubic);
  // The lambda takes what it needs as parameters, not captures: parameters are kept in the
  // coroutine's frame, while captures would die with the temporary lambda at the first suspension.
  runtime::unawaited(
      [](OnboardingPrayerTimesRevealPageV9State* self, std::weak_ptr<void> alive, runtime::Future<void> out) -> runtime::Future<void> {
        co_await out;
        // The state may be gone after the wait, so `alive` is tested before `self` is touched at
        // all. If the user has begun to drag meanwhile, the pages stay where their finger has
        // them.
        if (alive.expired() || !self->mounted() || self->interacted_ || !self->pager_->hasClients()) co_return;
        co_await self->pager_->animateTo(0, core::Duration::milliseconds(650), ui::Curves::easeOutBack);
      }(this, lifetime(), std::move(out)),
      "reveal nudge");
}

// The first drag ends all hints for good, since interacted_ is never cleared. The coach fades out
// through its visible flag.
void OnboardingPrayerTimesRevealPageV9State::stopHints() {
  nudgeTimer_.cancel();
  coachTimer_.cancel();
  setState([&] {
    interacted_ = true;
    coachVisible_ = false;
  });
}

bool OnboardingPrayerTimesRevealPageV9State::onScroll(ui::ScrollNotification& n) {
  if (auto* start = dynamic_cast<ui::ScrollStartNotification*>(&n)) {
    // Only a scroll started by a finger carries drag details. The nudges start scrolls as well and
    // would otherwise count as the user's own and switch themselves off.
    if (start->dragDetails && !interacted_) stopHints();
  } else if (dynamic_cast<ui::ScrollEndNotification*>(&n)) {
    const int page = onboarding_v9::SwipeHint::currentPage(*pager_);
    // An impact is given only when the pages come to rest on another page than before, so a swipe
    // that falls back stays quiet.
    if (page != lastPage_) {
      lastPage_ = page;
      ui::HapticFeedback::lightImpact();
    }
  }
  // False lets the notification travel on to listeners further up.
  return false;
}

// Builds the phone at its fixed design size and leaves the fitting to `height` to the FittedBox at
// the end, so the screens inside never need to know how large they are drawn.
ui::WidgetPtr OnboardingPrayerTimesRevealPageV9State::card(ui::BuildContext& context, double height) {
  const auto& l10n = *AppLocalizations::of(context);
  const auto now = widget().args.clock ? widget().args.clock() : core::DateTime::now();
  // Minutes since midnight with seconds as a fraction: 13:30:30 is 810.5.
  const double minute = now.hour() * 60 + now.minute() + now.second() / 60.0;
  // The prayer day decides when there is one. For the sample, Fajr lasts up to sunrise and day up
  // to Maghrib; each stretch includes its start and not its end, and night is the rest, the hours
  // after midnight included.
  const TimelapseTheme theme = p_->day.prayerDay ? p_->day.prayerDay->themeAt(now) : [&] {
    const auto& d = p_->day.timelapse;
    if (minute >= d.of(TimelapsePrayer::fajr) && minute < d.of(TimelapsePrayer::sunrise)) return TimelapseTheme::fajr;
    if (minute >= d.of(TimelapsePrayer::sunrise) && minute < d.of(TimelapsePrayer::maghrib)) return TimelapseTheme::day;
    return TimelapseTheme::night;
  }();
  // Exactly one theme applies at a time: one weight is 1 and the other 0, or both are 0 at night.
  TimelapseFrame frame{.day = p_->day.timelapse, .minute = minute,
                       .fajrWeight = theme == TimelapseTheme::fajr ? 1.0 : 0.0, .dayWeight = theme == TimelapseTheme::day ? 1.0 : 0.0};
  OnboardingPrayerRevealV9 reveal{
      .headlineText = [&l10n](const std::string& prayer, const std::string& city) { return l10n.onboardingCurrentlyPrayerInCity(prayer, city); },
      .city = p_->day.city,
      .use24h = p_->use24h,
      .headline = p_->headline,
      .countdown = p_->countdown,
      .curve = p_->curve,
      .rows = p_->rows,
      .decor = p_->decor};
  ui::WidgetPtr screen = OnboardingPrayerScreenV9({.frame = frame,
                                                  .screenSize = {Page::kScreenWidth, Page::kScreenHeight},
                                                  .safeInsets = ui::EdgeInsets::only(0, 62, 0, 34),
                                                  .reveal = std::move(reveal)});
  ui::WidgetPtr content = screen;
  // Without mosques the prayer screen stands alone and pager_ is never attached to a view.
  if (!p_->mosques.empty()) {
    ui::WidgetList pages = {screen};
    // The key carries the mosque's id, so the once-a-second rebuild matches each page with its own
    // state.
    for (const auto& m : p_->mosques)
      pages.push_back(OnboardingMosqueTimesScreenV9({.masjid = m,
                                                     .client = ui::maybeRead<MasjidTimesClient>(context),
                                                     .screenSize = {Page::kScreenWidth, Page::kScreenHeight},
                                                     .key = ui::Key("onboarding-v9-mosque-" + m.id)}));
    // A click is given as the page in view changes and an impact by onScroll when the pages
    // settle.
    content = ui::NotificationListener<ui::ScrollNotification>(
        {.onNotification = [this](ui::ScrollNotification& n) { return onScroll(n); },
         .child = ui::PageView({.controller = pager_.get(),
                                .physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                .onPageChanged = [](int) { ui::HapticFeedback::selectionClick(); },
                                .children = std::move(pages)})});
  }
  // The coach lies above all the pages, inside the frame, and so is clipped and scaled with the
  // phone.
  ui::WidgetPtr phone = ui::Stack({.children = {ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0, .height = Page::kScreenHeight,
                                                                .child = content}),
                                                ui::Positioned::fill(SwipeCoach(coachVisible_, reduceMotion_, l10n.onboardingV9SwipeForMosqueTimes(int64_t(p_->mosques.size()))))}});
  // The last 56 units fade into the page's navy, so the phone seems to sink into the background;
  // the gradient ignores pointers, so swipes can start there too.
  ui::WidgetPtr body = ui::SizedBox(
      {.width = Page::kCardWidth,
       .height = Page::kCardHeight,
       .child = ui::Stack({.children = {ui::Positioned::fill(OnboardingPhoneFrameV9(phone)),
                                        ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0, .height = 56.0,
                                                        .child = ui::IgnorePointer({.child = ui::DecoratedBox({.decoration = {.gradient = ui::LinearGradient{
                                                                                                                   .begin = ui::Alignment::topCenter(),
                                                                                                                   .end = ui::Alignment::bottomCenter(),
                                                                                                                   .colors = {ZandrelColor::navy.withAlpha(0x00), OnboardingV9Colors::navy}}}})})})}})});
  const auto scale = ui::Tween<double>(0.94, 1.0).animate(p_->card);
  return ui::SizedBox({.height = height,
                       .child = ui::FadeTransition({.opacity = p_->card,
                                                    .child = ui::ScaleTransition({.scale = scale, .child = ui::FittedBox({.fit = ui::BoxFit::contain, .child = body})})})});
}

// The default-location note and the swipe hint each appear on their own condition, with the 12
// between them only when both are there. The hint counts one page more than the mosques, for the
// prayer screen in front.
ui::WidgetPtr OnboardingPrayerTimesRevealPageV9State::under(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList parts;
  if (p_->day.isDefault) {
    parts.push_back(ui::FadeTransition({.opacity = p_->decor,
                                        .child = ui::Text(l10n.onboardingV9UsingDefaultLocation(),
                                                          {.style = ui::TextStyle{.color = ui::Colors::white.withAlpha(0x80), .fontSize = u(13),
                                                                                  .fontWeight = ui::FontWeight::w400, .fontFamily = kOnboardingV9Font},
                                                           .textAlign = ui::TextAlign::center})}));
    if (!p_->mosques.empty()) parts.push_back(ui::SizedBox({.height = u(12)}));
  }
  if (!p_->mosques.empty())
    parts.push_back(ui::FadeTransition({.opacity = p_->cta, .child = onboarding_v9::SwipeHint(*pager_, int(p_->mosques.size()) + 1)}));
  // -1 is the top and 0 the middle, so the texts sit a little above the middle of the space left
  // below the card.
  return ui::Align({.alignment = ui::Alignment(0, -0.35),
                    .child = ui::Column({.children = std::move(parts), .mainAxisSize = ui::MainAxisSize::min})});
}

ui::WidgetPtr OnboardingPrayerTimesRevealPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const bool withMosques = !p_->mosques.empty();
  ui::WidgetPtr area = ui::LayoutBuilder([this, withMosques](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    const double reserved = withMosques ? u(64) : 0;
    // The upper limit is the height at which the card is exactly as wide as the box, so a tall
    // narrow space leaves room below instead of a card that is too wide. Where there is less
    // height than is reserved, the card gets 0.
    const double h = std::clamp(box.maxHeight - reserved, 0.0, box.maxWidth * Page::kCardHeight / Page::kCardWidth);
    return ui::Column({.children = {card(c, h), ui::Expanded({.child = under(c)})}});
  });
  auto cta = p_->cta;
  ui::WidgetPtr button = ui::AnimatedBuilder({.listenable = ui::Listenable(cta), .builder = [cta, &l10n, this](ui::BuildContext&, const ui::WidgetPtr&) {
    const double v = cta->value();
    // Screen readers find the button as soon as it begins to appear, while taps count only once it
    // is fully there. Until then a tap falls through to the page and ends the reveal.
    return ui::ExcludeSemantics({.excluding = v == 0,
                                 .child = ui::IgnorePointer({.ignoring = v < 1,
                                                             .child = ui::Opacity({.opacity = v,
                                                                                   .child = OnboardingButtonV9({.label = l10n.onboardingV9ContinueOnboarding(),
                                                                                                                .onTap = [this] {
                                                                                                                  if (widget().args.next) widget().args.next();
                                                                                                                }})})})});
  }});
  ui::WidgetList column = {ui::Expanded({.child = area})};
  if (!withMosques) column.push_back(ui::SizedBox({.height = u(24)}));
  column.push_back(button);
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  // A tap anywhere that no child claims skips the reveal; translucent lets the empty areas of the
  // page count as well.
  return ui::GestureDetector({.onTap = [this] { skipToEnd(); },
                              .onHorizontalDragEnd =
                                  [this, rtl](const ui::DragEndDetails& d) {
                                    const double v = d.primaryVelocity.value_or(d.velocity.pixelsPerSecond.dx);
                                    // Back is a fling in the direction the pages came from:
                                    // rightwards at more than 300, or leftwards in a right-to-left
                                    // layout, where -400 is turned into 400.
                                    if ((rtl ? -v : v) > 300 && widget().args.back) widget().args.back();
                                  },
                              .behavior = ui::HitTestBehavior::translucent,
                              // The page-wide skip is for the eye; screen readers have the button.
                              .excludeFromSemantics = true,
                              .child = ui::Padding({.padding = ui::EdgeInsets::only(u(24), u(8), u(24), 0),
                                                    .child = ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

ui::WidgetPtr OnboardingPhoneFrameV9::build(ui::BuildContext&) const {
  const auto top = [](double r) { return ui::BorderRadius::vertical(ui::Radius::circular(r), ui::Radius::circular(0)); };
  // The outer radius 62 less the 8 of border gives the inner 54, so both curves share a centre.
  // The bottom has neither border nor rounding, as the phone fades out there.
  ui::WidgetPtr framed = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0x73C6CDD8), .borderRadius = top(62)},
                                        .child = ui::Padding({.padding = ui::EdgeInsets::only(8, 8, 8, 0),
                                                              .child = ui::ClipRRect({.borderRadius = top(54), .child = child})})});
  // dstIn keeps the phone's pixels in proportion to the gradient's alpha, so only the alpha counts
  // and not the white. The phone is whole down to 95.5% of its height and gone at 100%; on one
  // 1000 high the fade starts at 955 and is about half way at 978. Colours and stops pair up one
  // to one, so a change to one list needs the same in the other.
  return ui::ShaderMask({.shaderCallback = [](const ui::Rect& r) {
                           return ui::LinearGradient{.begin = ui::Alignment::topCenter(), .end = ui::Alignment::bottomCenter(),
                                                     .colors = {ui::Colors::white, ui::Colors::white, ui::Colors::white.withAlpha(0xD9), ui::Colors::white.withAlpha(0x80),
                                                                ui::Colors::white.withAlpha(0x26), ui::Colors::white.withAlpha(0x00)},
                                                     .stops = {0, 0.955, 0.967, 0.978, 0.989, 1.0}}
                               .createShader(r);
                         },
                         .blendMode = ui::BlendMode::dstIn,
                         .child = framed});
}

std::unique_ptr<ui::StateBase> OnboardingPrayerTimesRevealPageV9::createState() const {
  return std::make_unique<OnboardingPrayerTimesRevealPageV9State>();
}

}  // namespace tessarin
