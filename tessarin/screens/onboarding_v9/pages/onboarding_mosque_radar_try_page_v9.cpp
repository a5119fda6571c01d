/*
 * Runs a two-page pager inside a drawn phone, with the radar at page 0 and the prayer screen at
 * page 1. initState starts the search at once, so its result may arrive before or after the user
 * opens the radar, and phoneArea joins the two through flags that go from false to true and stay
 * there. opened_ lets the radar animation start, searched_ tells it that the search has ended, and
 * radarDone_ together with nearest_ brings in the timetable. Swipes and taps both end in
 * onPageChanged, which sets opened_. syncStep runs the clock and the hint, and work that outlasts
 * a call checks that the state still lives before touching it.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_try_page_v9.h"

#include <algorithm>
#include <exception>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/masjid/nearby_radar_animation.h"
#include "tessarin/components/swipe_glow/swipe_glow.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_screen_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_prayer_timelapse_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/day/onboarding_prayer_day_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_forward_arrow_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_physics.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

namespace {

using Page = OnboardingMosqueRadarTryPageV9;
using Reveal = OnboardingPrayerTimesRevealPageV9;

// Scales a length in the layout around the phone. Lengths inside the mock phone stay plain
// numbers, because the FittedBox in phoneArea scales the whole card at once.
double u(double v) { return onboardingV9Size(v); }

// The floating "swipe" pill under the phone: an arrow bobbing along the reading direction while
// visible and animated, fading in and out; hidden, it takes no taps and says nothing.
class TrySwipeHint : public ui::StatefulWidget {
 public:
  // visible and animate are separate so that the hint can still appear, with a resting arrow, when
  // the user has turned animations off.
  TrySwipeHint(std::string label, bool visible, bool animate, std::function<void()> onTap)
      : label(std::move(label)), visible(visible), animate(animate), onTap(std::move(onTap)) {}
  std::string label;
  bool visible, animate;
  std::function<void()> onTap;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Owns the controller that moves the arrow. Its value runs within 0 to 1 and build turns it into a
// shift, so sync only has to start the controller or put it back to rest.
class TrySwipeHintState final : public ui::State<TrySwipeHint> {
 public:
  void initState() override {
    bob_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1100)});
    // The first widget gets no didUpdateWidget call, so its visible and animate values have to be
    // applied here.
    sync();
  }
  void didUpdateWidget(const TrySwipeHint&) override { sync(); }
  void dispose() override { bob_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& w = widget();
    const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    auto bob = bob_;
    // The sign turns the movement round for right-to-left text. With u(6) equal to 6, a controller
    // value of 0.5 eases to 0.5 and shifts the arrow by 3 to the right, or by 3 to the left in a
    // right-to-left layout.
    const double reach = u(6) * (rtl ? -1 : 1);
    ui::WidgetPtr arrow = ui::AnimatedBuilder({.listenable = ui::Listenable(bob), .builder = [bob, rtl, reach](ui::BuildContext&, const ui::WidgetPtr&) {
      return ui::Transform({.transform = ui::Transform2D::translation(reach * ui::Curves::easeInOut->transform(bob->value()), 0),
                            .child = ui::CustomPaint({.painter = std::make_shared<onboarding_v9::ForwardArrowPainter>(ui::Colors::white, rtl),
                                                      .size = {16, 16}})});
    }});
    ui::WidgetPtr pill = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(u(14), u(7)),
         .decoration = ui::BoxDecoration{.color = ui::Colors::white.withAlpha(0x33), .borderRadius = ui::BorderRadius::circular(20)},
         .child = ui::Row({.children = {arrow, ui::SizedBox({.width = 8}),
                                        ui::Flexible({.child = ui::Text(w.label, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                          .fontSize = Dimensions::fontSize14(),
                                                                                                          .fontWeight = ui::FontWeight::w500},
                                                                                  .overflow = ui::TextOverflow::ellipsis,
                                                                                  .maxLines = 1})})},
                           .mainAxisSize = ui::MainAxisSize::min})});
    ui::WidgetPtr tappable = ui::Semantics({.button = true,
                                            .child = ui::GestureDetector({.onTap = [this] {
                                                                            // The callback is looked up at the moment of the
                                                                            // tap, so a rebuilt widget's newer callback is the
                                                                            // one that runs, and an empty one is skipped.
                                                                            if (widget().onTap) widget().onTap();
                                                                          },
                                                                          .child = pill})});
    // The pill stays in the tree while hidden. AnimatedOpacity needs it there to fade in both
    // directions, so touch and semantics are switched off separately instead of removing the
    // child.
    return ui::IgnorePointer({.ignoring = !w.visible,
                              .child = ui::ExcludeSemantics({.excluding = !w.visible,
                                                             .child = ui::AnimatedOpacity({.opacity = w.visible ? 1.0 : 0.0,
                                                                                           .duration = core::Duration::milliseconds(300),
                                                                                           .child = tappable})})});
  }

 private:
  // Brings the controller in line with the current widget. It runs after each widget update, and
  // the parent rebuilds every second while settled, so a running bob must be left alone or the
  // arrow would jump back to its start on each tick.
  void sync() {
    if (widget().visible && widget().animate) {
      if (!bob_->isAnimating()) runtime::unawaited(bob_->repeat(std::nullopt, std::nullopt, true), "swipe hint bob");
    } else {
      bob_->stop();
      // Stopping alone would leave the arrow wherever it was; zero puts it back at its unshifted
      // position for the fade-out and for the still version.
      bob_->setValue(0);
    }
  }
  ui::AnimationControllerPtr bob_;
};

std::unique_ptr<ui::StateBase> TrySwipeHint::createState() const { return std::make_unique<TrySwipeHintState>(); }

// The radar screen's background by theme: colours and stops, top to bottom.
ui::LinearGradient radarBackground(TimelapseTheme theme) {
  // Each colour is solid up to its own stop and blends between the two. On the 800 high screen the
  // fajr stops 0.07 and 0.25 give plain pink down to 56 and plain white from 200. The pairs equal
  // those of backdropFor in the times screen, so a change has to be made in both or the background
  // will shift when the timetable replaces the radar.
  const auto g = [](ui::Color from, ui::Color to, double a, double b) {
    return ui::LinearGradient{.begin = ui::Alignment::topCenter(), .end = ui::Alignment::bottomCenter(),
                              .colors = {from, to}, .stops = {a, b}};
  };
  switch (theme) {
    case TimelapseTheme::fajr: return g(ZandrelColor::blushPink, ui::Colors::white, 0.07, 0.25);
    case TimelapseTheme::day: return g(ZandrelColor::paleSkyBlue, ui::Colors::white, 0.0, 0.26);
    // Night leaves the switch and takes the return below, which also gives the function a result
    // for a value outside the enum.
    case TimelapseTheme::night: break;
  }
  return g(ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy, 0.2, 0.4);
}

// The mock phone's radar screen: 402 × 800 on its theme's gradient, taking no touches.
ui::WidgetPtr radarScreen(TimelapseTheme theme, ui::WidgetPtr child) {
  return ui::IgnorePointer({.child = ui::SizedBox({.width = Reveal::kScreenWidth, .height = Reveal::kScreenHeight,
                                                   .child = ui::DecoratedBox({.decoration = {.gradient = radarBackground(theme)},
                                                                              .child = std::move(child)})})});
}

}  // namespace

// Defined here so that the header can do with a forward declaration. day is set only when a
// PrayerTimeManager is provided; without it, timelapse holds the London day and phoneArea uses the
// night theme.
struct OnboardingMosqueRadarTryPageV9State::Parts {
  TimelapseDay timelapse;
  std::optional<OnboardingPrayerDayV9> day;
};

OnboardingMosqueRadarTryPageV9State::OnboardingMosqueRadarTryPageV9State() : p_(std::make_unique<Parts>()) {}
// The destructor has to be defined after Parts is complete, because the unique_ptr deletes it
// here. Defaulting it in the header would not compile.
OnboardingMosqueRadarTryPageV9State::~OnboardingMosqueRadarTryPageV9State() = default;

void OnboardingMosqueRadarTryPageV9State::initState() {
  const bool startOpened = widget().args.startOpened;
  pages_ = std::make_unique<ui::PageController>(startOpened ? 0 : 1);
  // Starting on page 0 brings no swipe to report, so the flag is set by hand. It lets the radar
  // animation run from the first build and makes the hint timer return without showing anything.
  opened_ = startOpened;
  if (auto* manager = ui::maybeRead<PrayerTimeManager>(context())) {
    p_->day = OnboardingPrayerDayV9::forToday(OnboardingServices::of(context()).prefs(), *manager);
    p_->timelapse = p_->day->timelapseDay();
    vibrate_ = manager->vibrateEnabled();
    use24h_ = PrayerTimeManager::militaryTimeDebugOverride().value_or(manager->militaryTime());
  } else {
    p_->timelapse = onboardingV9LondonDay(widget().args.clock ? widget().args.clock() : core::DateTime::now());
  }
  // The search does not wait for the page to settle, which gives it a head start on the user's
  // swipe.
  search();
  syncStep();
}

void OnboardingMosqueRadarTryPageV9State::didChangeDependencies() {
  // Without a MediaQuery above, motion stays on. This runs after initState but well before the
  // hint timer started there can fire, so nudge sees the right value.
  reduceMotion_ = ui::MediaQuery::maybeOf(context()) && ui::MediaQuery::disableAnimationsOf(context());
}

void OnboardingMosqueRadarTryPageV9State::didUpdateWidget(const OnboardingMosqueRadarTryPageV9& old) {
  // The parent may rebuild for other reasons; only a change of isSettled has to start or stop the
  // ticker.
  if (old.args.isSettled != widget().args.isSettled) syncStep();
}

void OnboardingMosqueRadarTryPageV9State::dispose() {
  // Both timer callbacks hold a bare this pointer, so they must not outlive the state. The
  // coroutines cannot be cancelled this way and carry a lifetime token instead.
  hintTimer_.cancel();
  ticker_.cancel();
  pages_->dispose();
}

void OnboardingMosqueRadarTryPageV9State::search() {
  auto& prefs = OnboardingServices::of(context()).prefs();
  const double lat = prefs.getDouble("latitude").value_or(Page::kDefaultLatitude);
  const double lng = prefs.getDouble("longitude").value_or(Page::kDefaultLongitude);
  runtime::unawaited(
      [](OnboardingMosqueRadarTryPageV9State* self, std::weak_ptr<void> alive, MasjidTimesClient* client, double lat,
         double lng) -> runtime::Future<void> {
        // The state, token, client and position come in as parameters, not as lambda captures. A
        // coroutine copies its parameters into its own frame, while captures live in the lambda
        // object, which is gone once this statement ends and would dangle after the first
        // co_await.
        std::vector<MasjidSummary> found;
        if (client) {
          try {
            found = co_await runtime::withTimeout(client->nearby(lat, lng), Page::kSearchTimeout);
          } catch (const std::exception&) {
            found.clear();  // an error or no answer in time: nothing found, the radar stays
          }
        }
        const OnboardingMosquePageV9::Point from{lat, lng};
        // Puts the nearest mosque first. The sort is stable, so equal distances keep the order of
        // the answer: with 1.2, 0.4 and 0.4 km, the first of the two 0.4 km entries wins.
        std::stable_sort(found.begin(), found.end(), [&from](const MasjidSummary& a, const MasjidSummary& b) {
          return OnboardingMosquePageV9::distanceKm(from, a) < OnboardingMosquePageV9::distanceKm(from, b);
        });
        // The token has to be tested first, since self may already be destroyed and calling
        // mounted() on it would then be undefined behaviour.
        if (alive.expired() || !self->mounted()) co_return;
        self->setState([&] {
          // searched_ becomes true even when nothing was found, so the radar learns that the wait
          // is over; nearest_ then stays empty and phoneArea never leaves the radar.
          if (!found.empty()) self->nearest_ = found.front();
          self->searched_ = true;
        });
      }(this, lifetime(), ui::maybeRead<MasjidTimesClient>(context()), lat, lng),
      "radar try search");
}

// Called at the start and on each change of isSettled, so it must stand repeated calls: the ticker
// is created only when none is active, and the hint is scheduled once in the life of the state.
void OnboardingMosqueRadarTryPageV9State::syncStep() {
  if (!widget().args.isSettled) {
    ticker_.cancel();
    ticker_ = {};
    return;
  }
  if (!ticker_.isActive())
    ticker_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
      // An empty setState is enough, because phoneArea reads the clock itself on each build; this
      // keeps the mock phone's time moving.
      if (mounted()) setState();
    });
  if (hintStarted_) return;
  // Set when the timer starts, not when the hint appears, so leaving the page and coming back does
  // not schedule a second hint.
  hintStarted_ = true;
  hintTimer_ = runtime::Timer::run(Page::kHintDelay, [this] {
    // The user may have opened the radar within the 900 ms, and a hint or a nudge would then pull
    // at a page that has already been found.
    if (!mounted() || opened_) return;
    setState([&] { hintShown_ = true; });
    if (!reduceMotion_) nudge();
  });
}

// Pulls the pager 36 units towards the radar and lets it spring back. With pages 402 wide the
// offset goes from 402 to 366 and returns. That is about page 0.91, which still rounds to page 1,
// so the nudge does not count as opening; a kNudge above half a page would.
void OnboardingMosqueRadarTryPageV9State::nudge() {
  if (!pages_->hasClients()) return;
  const double p = pages_->offset();
  auto out = pages_->animateTo(p - Page::kNudge, core::Duration::milliseconds(420), ui::Curves::easeOutCubic);
  runtime::unawaited(
      [](OnboardingMosqueRadarTryPageV9State* self, std::weak_ptr<void> alive, runtime::Future<void> out, double p) -> runtime::Future<void> {
        co_await out;
        // Everything is checked again after the first movement. If the user swiped the radar open
        // meanwhile, going back to p would drag them to the prayer screen again.
        if (alive.expired() || !self->mounted() || self->opened_ || !self->pages_->hasClients()) co_return;
        co_await self->pages_->animateTo(p, core::Duration::milliseconds(650), ui::Curves::easeOutBack);
      }(this, lifetime(), std::move(out), p),
      "radar try nudge");
}

void OnboardingMosqueRadarTryPageV9State::onPageChanged(int page) {
  // Only the first arrival at the radar counts. Swiping back to the prayer screen leaves opened_
  // true, so the haptic, the glow and the hint do not come again.
  if (page != 0 || opened_) return;
  if (vibrate_) ui::HapticFeedback::mediumImpact();
  setState([&] {
    opened_ = true;
    hintShown_ = false;
  });
}

// Used by the glow and the hint pill. It only moves the pager and leaves opened_ to onPageChanged,
// so a tap and a swipe have the same effects. With reduced motion the page changes without a
// slide.
void OnboardingMosqueRadarTryPageV9State::open() {
  if (!pages_->hasClients()) return;
  if (reduceMotion_) pages_->jumpToPage(0);
  else runtime::unawaited(pages_->animateToPage(0, core::Duration::milliseconds(350), ui::Curves::easeOutCubic), "radar try open");
}

ui::WidgetPtr OnboardingMosqueRadarTryPageV9State::phoneArea(ui::BuildContext& context, double width, double height) {
  const auto& l10n = *AppLocalizations::of(context);
  const auto now = widget().args.clock ? widget().args.clock() : core::DateTime::now();
  // Minutes since midnight with the seconds as a fraction: 15:30:30 gives 930.5. The theme is
  // taken from the same now, so the clock and the colours cannot disagree within a frame.
  const double minute = now.hour() * 60 + now.minute() + now.second() / 60.0;
  const TimelapseTheme theme = p_->day ? p_->day->themeAt(now) : TimelapseTheme::night;
  TimelapseFrame frame{.day = p_->timelapse, .minute = minute,
                       .fajrWeight = theme == TimelapseTheme::fajr ? 1.0 : 0.0, .dayWeight = theme == TimelapseTheme::day ? 1.0 : 0.0};

  ui::WidgetPtr content;
  // Both conditions matter: radarDone_ lets the found sequence finish even if the search was
  // quick, and nearest_ guards the dereference in the other branch.
  if (!radarDone_ || !nearest_) {
    const ui::Color tone = theme == TimelapseTheme::night ? ui::Colors::white : OnboardingV9Colors::navy;
    ui::WidgetPtr radar = opened_ ? ui::WidgetPtr(NearbyRadarAnimation({.ready = searched_,
                                                                       .color = tone,
                                                                       .onDone = [this] {
                                                                         if (mounted()) setState([&] { radarDone_ = true; });
                                                                       },
                                                                       .haptics = vibrate_,
                                                                       .size = 80}))
                                  : NearbyRadarAnimation::buildStandIn(tone, 80);
    content = ui::Center({.child = radar, .key = ui::Key("radar")});
  } else {
    // The times screen loads its mosque in initState, so the id as key matters: a different mosque
    // would get a new state and with it a new load.
    content = OnboardingMosqueTimesScreenV9({.masjid = *nearest_,
                                            .client = ui::maybeRead<MasjidTimesClient>(context),
                                            .theme = theme,
                                            .screenSize = {Reveal::kScreenWidth, Reveal::kScreenHeight},
                                            .use24h = use24h_,
                                            .key = ui::Key(nearest_->id)});
  }
  ui::WidgetPtr radarPage = radarScreen(
      theme, ui::AnimatedSwitcher({.child = content, .duration = reduceMotion_ ? core::Duration{} : core::Duration::milliseconds(320)}));

  ui::WidgetPtr prayerPage = ui::Stack(
      {.children = {OnboardingPrayerScreenV9({.frame = frame,
                                              .screenSize = {Reveal::kScreenWidth, Reveal::kScreenHeight},
                                              .safeInsets = ui::EdgeInsets::only(0, 62, 0, 34)}),
                    ui::Positioned::directional({.textDirection = ui::Directionality::of(context),
                                                 .start = 0.0,
                                                 .top = 0.0,
                                                 .bottom = 0.0,
                                                 .width = 72.0,
                                                 .child = SwipeGlow({.intensity = opened_ ? 0.0 : 1.0,
                                                                     .color = ZandrelColor::peach,
                                                                     .onTap = [this] { open(); },
                                                                     .semanticsLabel = l10n.masjidNearbyDiscoverHint(),
                                                                     .edge = SwipeGlowEdge::start,
                                                                     .width = 72,
                                                                     .tapStripWidth = 28,
                                                                     .pulsePeriod = core::Duration::milliseconds(1400)})})},
       .fit = ui::StackFit::expand});

  // The order of the children fixes the page numbers that initState, open and onPageChanged rely
  // on. The controller is passed as a plain pointer and remains owned by this state.
  ui::WidgetPtr pager = ui::PageView({.controller = pages_.get(),
                                      .physics = std::make_shared<ui::ClampingScrollPhysics>(),
                                      .onPageChanged = [this](int page) { onPageChanged(page); },
                                      .children = {radarPage, prayerPage}});
  // The fade along the bottom edge lies over the pager, so it ignores touches to let a swipe that
  // begins there through.
  ui::WidgetPtr card = ui::SizedBox(
      {.width = Reveal::kCardWidth,
       .height = Reveal::kCardHeight,
       .child = ui::Stack({.children = {ui::Positioned::fill(OnboardingPhoneFrameV9(ui::Stack(
                                            {.children = {ui::Positioned({.left = 0.0, .top = 0.0, .right = 0.0,
                                                                          .height = Reveal::kScreenHeight, .child = pager})}}))),
                                        ui::Positioned({.left = 0.0, .right = 0.0, .bottom = 0.0, .height = 56.0,
                                                        .child = ui::IgnorePointer({.child = ui::DecoratedBox({.decoration = {.gradient = ui::LinearGradient{
                                                                                                                   .begin = ui::Alignment::topCenter(),
                                                                                                                   .end = ui::Alignment::bottomCenter(),
                                                                                                                   .colors = {ZandrelColor::navy.withAlpha(0x00), OnboardingV9Colors::navy}}}})})})}})});
  // Leaves u(56) for the hint, but never makes the card taller than the width allows. With u(56)
  // equal to 56, a card ratio of 2 and a box of 300 by 500, the height is 444, under the cap of
  // 600; at 300 by 800 the cap of 600 applies and the hint gets 200. A box lower than the reserve
  // gives 0 instead of a negative height.
  const double cardHeight = std::clamp(height - u(56), 0.0, width * Reveal::kCardHeight / Reveal::kCardWidth);
  return ui::Column(
      {.children = {ui::SizedBox({.height = cardHeight, .child = ui::FittedBox({.fit = ui::BoxFit::contain, .child = card})}),
                    ui::Expanded({.child = ui::Center({.child = TrySwipeHint(l10n.masjidNearbyDiscoverHint(), hintShown_ && !opened_,
                                                                             !reduceMotion_, [this] { open(); })})})}});
}

ui::WidgetPtr OnboardingMosqueRadarTryPageV9State::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  // Rebuilt whenever the manager notifies: the mock prayer screen follows the user's settings.
  (void)ui::maybeWatch<PrayerTimeManager>(context);
  // The card's size depends on the room left between the text and the button, which is known only
  // at layout, hence the builder.
  ui::WidgetPtr area = ui::LayoutBuilder([this](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    return phoneArea(c, box.maxWidth, box.maxHeight);
  });
  ui::WidgetList column = {
      ui::Text(l10n.onboardingV9MosqueRadarTryTitle(),
               {.style = ui::TextStyle{.color = ui::Colors::white, .fontSize = Dimensions::fontSize26(),
                                       .fontWeight = ui::FontWeight::w600, .height = 1.2, .fontFamily = kOnboardingV9Font}}),
      ui::SizedBox({.height = u(10)}),
      ui::Text(l10n.onboardingV9MosqueRadarTryBody(),
               {.style = ui::TextStyle{.color = ui::Colors::white.withAlpha(0xB8), .fontSize = u(17.6),
                                       .fontWeight = ui::FontWeight::w500, .height = 1.45, .fontFamily = kOnboardingV9Font}}),
      ui::SizedBox({.height = u(18)}),
      ui::Expanded({.child = area}),
      OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] {
                            if (widget().args.onNext) widget().args.onNext();
                          }})};
  const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
  return ui::GestureDetector({.onHorizontalDragEnd =
                                  [this, rtl](const ui::DragEndDetails& d) {
                                    const double v = d.primaryVelocity.value_or(d.velocity.pixelsPerSecond.dx);
                                    // Velocity is positive to the right, so it is negated for
                                    // right-to-left text: -400 there counts as 400 and goes back,
                                    // as 400 does in a left-to-right layout. Exactly 300 is not
                                    // enough, and slow drags do nothing.
                                    if ((rtl ? -v : v) > 300 && widget().args.onBack) widget().args.onBack();
                                  },
                              .behavior = ui::HitTestBehavior::translucent,
                              .child = ui::Padding({.padding = ui::EdgeInsets::only(u(24), u(8), u(24), 0),
                                                    .child = ui::Column({.children = std::move(column),
                                                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

std::unique_ptr<ui::StateBase> OnboardingMosqueRadarTryPageV9::createState() const {
  return std::make_unique<OnboardingMosqueRadarTryPageV9State>();
}

}  // namespace tessarin
