/*
 * Turns feature flags, stored state and past dismissals into a list of card ids, then draws that
 * list and logs what the user does with it. Each build recomputes cards_, and the timer, scroll
 * and post-frame callbacks read that same list later, so they work on the cards of the latest
 * build. Auto-advance, page lookup and the list layout share one geometry: page p rests at offset
 * p * extent_ minus the inset. Callbacks that can outlive the state hold a lifetime token and test
 * it before they touch any member.
 */
#include "tessarin/components/settings/settings_setup_carousel.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/backend/managers/widget_data_manager.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/components/orvessa/orvessa_bottom_sheet.h"
#include "tessarin/components/settings/apple_watch_sheets.h"
#include "tessarin/components/settings/feature_sheet_kit.h"
#include "tessarin/components/settings/widget_setup_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/pre_fajr_alarm_resolver.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/nested_pagers.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/notification.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace feature_sheet;

namespace {

// Starts a future that nobody awaits; the label goes along with it to unawaited.
void spawnCarousel(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

// Text is kept as pointers to AppLocalizations getters, so a look holds no language of its own and
// card() resolves the strings against the current context.
struct CardLook {
  const char* icon;
  double iconWidth;
  bool whiteTint;
  std::string (AppLocalizations::*title)() const;
  std::string (AppLocalizations::*description)() const;
};

// Any id not matched above the last return gets the widget look, which is how "premium_widget" is
// served. A new card id needs its own branch here, and in the tap and dismiss handlers of card().
CardLook lookOf(const std::string& id) {
  if (id == "apple_watch")
    return {"settings_watch_icon.png", 13.44, false, &AppLocalizations::setupWatchTitle,
            &AppLocalizations::setupWatchDescription};
  if (id == "fajr_smart_alarm")
    return {"smart_alarm_icon.png", 19, false, &AppLocalizations::setupAlarmTitle,
            &AppLocalizations::setupAlarmDescription};
  if (id == "orvessa")
    return {"orvessa/orvessa_active_icon.png", 19, true, &AppLocalizations::setupOrvessaTitle,
            &AppLocalizations::setupOrvessaDescription};
  return {"banners/widgets_icon.png", 19, true, &AppLocalizations::setupWidgetTitle,
          &AppLocalizations::setupWidgetDescription};
}

// Maps any loop index, negative ones too, to 0..n-1. C++ remainders keep the sign of the dividend,
// hence the second step: for n = 3, index -1 gives -1, then 2, then 2; index 4 gives 1, then 4,
// then 1. n must be above zero.
int wrap(int index, int n) { return ((index % n) + n) % n; }

}  // namespace

// Depends on its argument alone. The push order is the display order and also the card_index sent
// to analytics.
std::vector<std::string> visibleSetupCards(const SetupCardConditions& c) {
  std::vector<std::string> out;
  // watchLoaded holds the card back until load() has finished, so it cannot appear on the default
  // pairing value.
  if (c.watchFlag && c.watchLoaded && c.watchPaired && !c.watchSetUp && !c.watchDismissed)
    out.push_back("apple_watch");
  if (c.fajrCanShow && !c.fajrEnabled && !c.fajrDismissed) out.push_back("fajr_smart_alarm");
  if (c.orvessaFlag && !c.orvessaConfigured && !c.orvessaDismissed) out.push_back("orvessa");
  // The widget card has no set-up check: only a dismissal removes it.
  if (!c.widgetDismissed) out.push_back("premium_widget");
  return out;
}

std::unique_ptr<ui::StateBase> SettingsSetupCarousel::createState() const {
  return std::make_unique<SettingsSetupCarouselState>();
}

void SettingsSetupCarouselState::initState() {
  // build() dereferences complete_ without a null check, so it has to be set here, before the
  // first build.
  complete_ = &PremiumFeaturesSetupStatusNotifier::instance().notifierFor(
      PremiumFeaturesSetupStatusNotifier::kWatchSetupComplete);
  completeSub_ = ui::ListenerSubscription(ui::Listenable(*complete_), [this] { setState(); });
  spawnCarousel(load(), "setup carousel watch state");
}

void SettingsSetupCarouselState::dispose() {
  // The timer goes first, as its ticks use the controller released below.
  timer_.cancel();
  completeSub_.reset();
  controller_.reset();
  ui::State<SettingsSetupCarousel>::dispose();
}

runtime::Future<void> SettingsSetupCarouselState::load() {
  auto alive = lifetime();
  bool paired = co_await refreshWatchSetUpThenPaired();
  // The state may be gone after the await. The token is tested first because mounted() is itself a
  // call on this object.
  if (alive.expired() || !mounted()) co_return;
  setState([&] {
    paired_ = paired;
    loading_ = false;
  });
}

std::optional<int> SettingsSetupCarouselState::currentPage() const {
  // There is no page before the list is attached to the controller, or while only one card is
  // shown.
  if (!controller_ || !controller_->hasClients() || extent_ <= 0) return std::nullopt;
  // Undoes the resting offset and rounds to the nearest page. With an inset of 24 and an extent of
  // 339, offset -24 gives page 0 and offset 654 gives 678 / 339 = 2. The result is a loop index,
  // so it can be negative or beyond the card count; pass it through wrap() before indexing cards_.
  return int(std::lround((controller_->offset() + s(SettingsSetupCarousel::kInset)) / extent_));
}

void SettingsSetupCarouselState::stopAutoAdvance() {
  // Nothing sets this back to false, so later builds cannot restart the movement for this state.
  stopped_ = true;
  timer_.cancel();
}

void SettingsSetupCarouselState::startAutoAdvance() {
  // Called from each build with several cards, so an active timer must be left alone, or frequent
  // rebuilds would keep pushing the first advance back.
  if (stopped_ || timer_.isActive() || ui::MediaQuery::disableAnimationsOf(context())) return;
  auto alive = lifetime();
  timer_ = runtime::Timer::run(SettingsSetupCarousel::kFirstAdvance, [this, alive] {
    if (alive.expired() || !mounted()) return;
    tick();
    // The tick may have stopped the carousel; arming the periodic timer regardless would bring it
    // back to life.
    if (stopped_ || alive.expired() || !mounted()) return;
    timer_ = runtime::Timer::periodic(SettingsSetupCarousel::kAdvancePeriod, [this, alive](runtime::Timer&) {
      if (!alive.expired() && mounted()) tick();
    });
  });
}

void SettingsSetupCarouselState::tick() {
  auto page = currentPage();
  // Without a position the tick is skipped and not counted, so the turn is not lost.
  if (!page) return;
  // With three cards, ticks one to three move the loop through to the first card again, and the
  // fourth one ends it.
  if (advances_ >= int(cards_.size())) {
    stopAutoAdvance();
    return;
  }
  ++advances_;
  // The target is the resting offset of the next page, which always lies forward; the loop never
  // rewinds to reach the first card.
  spawnCarousel(controller_->animateTo((*page + 1) * extent_ - s(SettingsSetupCarousel::kInset),
                               SettingsSetupCarousel::kAdvanceDuration, ui::Curves::easeInOutQuart),
        "setup carousel advance");
}

void SettingsSetupCarouselState::reportViewed(const std::string& id) {
  // The set makes this once per card id for the life of the state, however often the loop passes
  // the card.
  if (!reported_.insert(id).second) return;
  auto at = std::find(cards_.begin(), cards_.end(), id);
  if (at == cards_.end()) return;
  spawnCarousel(AnalyticsService::instance().trackWithMap(
            AnalyticsEvent::settingsSetupCardViewed,
            core::Json{{"card", id},
                       {"surface", "settings"},
                       {"carousel", "settings_setup_carousel"},
                       {"card_index", int64_t(at - cards_.begin())},
                       {"visible_card_count", int64_t(cards_.size())}}),
        "setup card viewed");
}

void SettingsSetupCarouselState::reportCurrent() {
  if (cards_.empty()) return;
  // Before the list has a position, page 0 stands in, which is where the controller starts.
  reportViewed(cards_[wrap(currentPage().value_or(0), int(cards_.size()))]);
}

// Covers changes without a scroll, such as a dismissal that puts another card under the same page:
// page 4 is card 1 of three, but card 0 of two. The flag keeps repeated builds in one frame to a
// single callback.
void SettingsSetupCarouselState::scheduleCurrentReport() {
  if (reportScheduled_ || cards_.empty()) return;
  if (reported_.count(cards_[wrap(currentPage().value_or(0), int(cards_.size()))])) return;
  reportScheduled_ = true;
  auto alive = lifetime();
  ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
    if (alive.expired()) return;
    reportScheduled_ = false;
    if (mounted()) reportCurrent();
  });
}

// index is the place in cards_, not the loop index, so all copies of a card report the same
// card_index.
ui::WidgetPtr SettingsSetupCarouselState::card(ui::BuildContext& context, const std::string& id, int index,
                                               double width, bool fill) {
  const auto& l10n = *AppLocalizations::of(context);
  CardLook look = lookOf(id);
  std::string title = (l10n.*look.title)();
  core::Json props{{"card", id},
                   {"surface", "settings"},
                   {"carousel", "settings_setup_carousel"},
                   {"card_index", int64_t(index)},
                   {"visible_card_count", int64_t(cards_.size())}};
  ui::BuildContext* ctx = &context;
  auto onWatch = widget().onWatchTap;
  auto* banners = ui::maybeRead<BannerStateManager>(context);
  // The event is sent without waiting, so logging does not delay the sheet. props holds the index
  // and count from the build that made the card.
  auto tap = [props, id, ctx, onWatch] {
    spawnCarousel(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardTapped, props),
          "setup card tapped");
    if (id == "apple_watch") {
      if (onWatch) onWatch();
    } else if (id == "fajr_smart_alarm") {
      spawnCarousel(showFajrSmartAlarmBottomSheet(*ctx), "fajr smart alarm sheet");
    } else if (id == "orvessa") {
      spawnCarousel(showOrvessaBottomSheet(*ctx), "orvessa sheet");
    } else {
      spawnCarousel(showWidgetSetupBottomSheet(*ctx), "widget set-up sheet");
    }
  };
  auto dismiss = [props, id, banners]() {
    spawnCarousel(
        [](core::Json props, std::string id, BannerStateManager* banners) -> runtime::Future<void> {
          co_await AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardDismissed, props);
          if (!banners) co_return;
          if (id == "apple_watch") co_await banners->dismissWatchBanner();
          if (id == "fajr_smart_alarm") co_await banners->dismissFajrAlarmCard();
          if (id == "orvessa") co_await banners->dismissOrvessaCard();
          if (id == "premium_widget") co_await banners->dismissPremiumWidgetCard();
        }(props, id, banners),
        "setup card dismissed");
  };
  return setupCard(context, {.icon = look.icon,
                             .iconWidth = look.iconWidth,
                             .whiteIcon = look.whiteTint,
                             .title = title,
                             .description = (l10n.*look.description)(),
                             .dismissLabel = l10n.setupDismissCard(title),
                             .onTap = tap,
                             .onDismiss = dismiss,
                             .width = width,
                             .oneLineTitle = true,
                             .fill = fill});
}

ui::WidgetPtr SettingsSetupCarouselState::build(ui::BuildContext& context) {
  auto* banners = ui::maybeWatch<BannerStateManager>(context);
  auto* orvessa = ui::maybeWatch<OrvessaStateManager>(context);
  // Without a manager each flag reads as not dismissed, so the cards stay visible.
  auto flag = [&](BannerStateManager::Flag f) { return banners && banners->value(f); };
  bool fajrEnabled = platform::SharedPrefs::isInitialized() &&
                     platform::SharedPrefs::instance().getBool("fajrSmartAlarmEnabled").value_or(false);
  using F = BannerStateManager::Flag;
  cards_ = visibleSetupCards({.watchFlag = FeatureFlagManager::isEnabled(FeatureFlag::appleWatchSetupBanner),
                              .watchLoaded = !loading_,
                              .watchPaired = paired_,
                              .watchSetUp = complete_->value(),
                              .watchDismissed = flag(F::appleWatchSetupBannerDismissed),
                              .fajrCanShow = FajrSmartAlarmAccessPolicy::canShow(true),
                              .fajrEnabled = fajrEnabled,
                              .fajrDismissed = flag(F::fajrSmartAlarmSetupCardDismissed),
                              .orvessaFlag = FeatureFlagManager::isEnabled(FeatureFlag::orvessa),
                              .orvessaConfigured = orvessa && orvessa->isConfigured(),
                              .orvessaDismissed = flag(F::orvessaSetupCardDismissed),
                              .widgetDismissed = flag(F::premiumWidgetSetupCardDismissed)});
  const int n = int(cards_.size());
  if (n == 0) return ui::SizedBox({});
  const double inset = s(SettingsSetupCarousel::kInset);
  const double full = ui::MediaQuery::sizeOf(context).width;
  // Clamped because a view narrower than both insets would give a negative width.
  const double width = std::max(0.0, full - 2 * inset);
  ui::WidgetPtr body;
  if (n == 1) {
    // Builds can repeat before the frame ends; waiting_ keeps them from queuing the same report
    // twice.
    if (!reported_.count(cards_[0]) && !waiting_.count(cards_[0])) {
      std::string id = cards_[0];
      waiting_.insert(id);
      auto alive = lifetime();
      ui::Binding::instance().addPostFrameCallback([this, alive, id](core::Duration) {
        if (alive.expired()) return;
        waiting_.erase(id);
        if (mounted()) reportViewed(id);
      });
    }
    body = ui::Padding({.padding = ui::EdgeInsets::symmetric(inset, 0),
                        .child = ui::Row({.children = {card(context, cards_[0], 0, width, false)}})});
  } else {
    // Stored in the state because tick() and currentPage() need the same page step as the list.
    extent_ = width + s(SettingsSetupCarousel::kGap);
    // Made once, so rebuilds keep the scroll position. Starting at minus the inset leaves that
    // much room before the first card.
    if (!controller_) controller_ = std::make_unique<ui::ScrollController>(-inset);
    // The tallest card sets the height: an unseen, untouchable copy of every card, one over another.
    ui::WidgetList sizing;
    for (int i = 0; i < n; ++i) sizing.push_back(card(context, cards_[i], i, width, false));
    ui::WidgetPtr sizer = ui::ExcludeSemantics(
        {.child = ui::IgnorePointer(
             {.child = ui::Opacity(
                  {.opacity = 0,
                   .child = ui::SizedBox({.width = full, .child = ui::Stack({.children = std::move(sizing)})})})})});
    std::vector<ui::WidgetPtr> built;
    for (int i = 0; i < n; ++i) built.push_back(card(context, cards_[i], i, width, true));
    const double gapWidth = s(SettingsSetupCarousel::kGap);
    ui::WidgetPtr list = ui::CenteredListView(
        {.scrollDirection = ui::Axis::horizontal,
         .controller = controller_.get(),
         .physics = std::make_shared<CardSnapScrollPhysics>(extent_, inset),
         .leadingCount = std::nullopt,
         .trailingCount = std::nullopt,
         .itemExtent = extent_,
         .itemBuilder = [built, n, gapWidth](ui::BuildContext&, int i) -> ui::WidgetPtr {
           // The item index has no bounds in either direction, so it is wrapped: with three cards,
           // item -1 shows card 2 and item 3 shows card 0.
           return ui::Padding({.padding = ui::EdgeInsetsDirectional::only(0, 0, gapWidth, 0),
                               .child = built[wrap(i, n)]});
         },
         .cacheExtent = extent_ * n,
         .key = ui::Key("setup_carousel_center")});
    body = ui::Listener(
        {.onPointerDown = [this](const ui::PointerEvent&) { stopAutoAdvance(); },
         .child = ui::NotificationListener<ui::ScrollEndNotification>(
             {.onNotification =
                  [this](ui::ScrollEndNotification&) {
                    // Runs after automatic advances as well as swipes, so both count as views.
                    // Returning false lets the notification travel on to outer listeners.
                    reportCurrent();
                    return false;
                  },
              .child = ui::Stack({.children = {sizer, ui::Positioned::fill(list)}})})});
    startAutoAdvance();
    scheduleCurrentReport();
  }
  return ui::Column({.children = {ui::SizedBox({.height = 20}), body},
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

}  // namespace tessarin
