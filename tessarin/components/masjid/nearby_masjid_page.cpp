/*
 * Shows the search for a nearby mosque, from the introduction to the found timetable, and the
 * sheet for choosing among the results. Each build looks up the session and the manager, and the
 * session's status decides the view; taps and animation callbacks go back to the session, whose
 * changes rebuild the page. A found mosque first passes through the radar: its start and its end
 * are reported to the session, and only a session marked as revealed gets the timetable. The sheet
 * works on the same session, so a choice made there also reaches the page.
 */
#include "tessarin/components/masjid/nearby_masjid_page.h"

#include <cmath>
#include <memory>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "tessarin/components/masjid/masjid_page_actions.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_source_card.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/components/masjid/masjid_visuals.h"
#include "tessarin/components/masjid/nearby_radar_animation.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

double nearbySize(double v) { return Dimensions::dynamicSizeOf(v); }

// Nothing waits for the event, so a slow or failing report doesn't hold up the tap that caused it.
void trackNearby(AnalyticsEvent event, core::Json props) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(props)), "mosque analytics");
}

class NearbyMasjidPageState final : public ui::State<NearbyMasjidPage> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    // Both pointers are renewed on every build and are null when nothing above provides them. The
    // callbacks use these fields later, so they test them again at that time.
    session_ = ui::maybeWatch<NearbyMasjidSession>(context);
    manager_ = ui::maybeWatch<MasjidManager>(context);
    ui::WidgetPtr shown = content(context);
    // The cross-fade runs when the child's key changes. The radar keeps the key "nearby_radar"
    // while it searches and while it reveals, so that change happens without a fade.
    return ui::AnimatedSwitcher({.child = shown,
                                 .duration = NearbyMasjidPage::kCrossFade,
                                 .switchInCurve = ui::Curves::easeOut,
                                 .switchOutCurve = ui::Curves::easeIn,
                                 .key = ui::Key("nearby_masjid_switcher")});
  }

 private:
  double radarSize() const { return nearbySize(NearbyMasjidPage::kRadarSize); }

  // The key sits on the outermost widget, the one the switcher compares.
  ui::WidgetPtr centred(ui::WidgetPtr child, const std::string& key) {
    return ui::Padding({.padding = ui::EdgeInsets::only(nearbySize(20), 0, nearbySize(20), widget().args.bottomInset),
                        .child = ui::Center({.child = std::move(child)}),
                        .key = ui::Key(key)});
  }

  // Stands in wherever there is nothing to run: no session or manager, an idle page that isn't
  // active, or a found status without a result. It carries the same spoken label as the moving
  // radar.
  ui::WidgetPtr stillRadar() {
    return centred(ui::Semantics({.label = AppLocalizations::of(context())->masjidNearbySearching(),
                                  .child = NearbyRadarAnimation::buildStandIn(widget().args.ink, radarSize())}),
                   "nearby_still_radar");
  }

  ui::WidgetPtr content(ui::BuildContext& context) {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    if (!session_ || !manager_) return stillRadar();
    NearbyMasjidSession& s = *session_;
    switch (s.status()) {
      case NearbyMasjidStatus::idle:
        // This test comes before the introduction and the search, so an idle page that isn't
        // active starts neither.
        if (!a.isActive) return stillRadar();
        if (a.introUnseen) {
          return MasjidPageMessage({.title = l10n.masjidNearbyIntroTitle(),
                                    .body = l10n.masjidNearbyIntroBody(),
                                    .actionLabel = l10n.masjidNearbyIntroCta(),
                                    .actionKey = "nearbyIntroTryItNow",
                                    .onAction = [this] { tryItNow(); },
                                    .color = a.ink,
                                    .isNight = a.isNight,
                                    .bottomInset = a.bottomInset,
                                    .key = ui::Key("nearbyIntro")});
        }
        // The search changes the session this build is watching, so it can't begin until the frame
        // is done. The moving radar is returned already now, so the page doesn't show the still
        // one in between.
        startSearchAfterFrame();
        return radar(s, false);
      case NearbyMasjidStatus::searching: return radar(s, false);
      case NearbyMasjidStatus::found:
        if (!s.hasResult()) return stillRadar();
        // Found but not yet revealed stays on the radar, which gets readyToReveal() as its signal
        // to finish. Its onDone then marks the session as revealed, and the next build goes on to
        // result().
        if (!s.revealed()) return radar(s, s.readyToReveal());
        return result(context, s);
      case NearbyMasjidStatus::failed: return failure(l10n, s);
    }
    return stillRadar();
  }

  ui::WidgetPtr radar(NearbyMasjidSession& s, bool ready) {
    // The callbacks belong to the search this radar was built for. If a radar of generation 3 ends
    // when the session is already at 4, it must not mark the new search as revealed. The lifetime
    // token is tested first, since mounted() needs a living state.
    int64_t generation = s.generation();
    auto alive = lifetime();
    auto same = [this, alive, generation] {
      return !alive.expired() && mounted() && session_ && session_->generation() == generation;
    };
    return centred(ui::Semantics({.label = AppLocalizations::of(context())->masjidNearbySearching(),
                                  .child = NearbyRadarAnimation({.ready = ready,
                                                                 .color = widget().args.ink,
                                                                 .onFoundStarted = [this, same] {
                                                                   if (same()) session_->markFoundStarted();
                                                                 },
                                                                 .onDone = [this, same] {
                                                                   if (same()) session_->markRevealed();
                                                                 },
                                                                 .haptics = ZandrelHaptics::enabled(context()),
                                                                 .size = radarSize(),
                                                                 .key = ui::Key("nearby_radar_" + std::to_string(generation))})}),
                   "nearby_radar");
  }

  ui::WidgetPtr failure(const AppLocalizations& l10n, const NearbyMasjidSession& s) {
    std::string title, body;
    // A failure without a stated reason is shown as a failed lookup, so the page always has a
    // title and a text.
    switch (s.failure().value_or(NearbyMasjidFailure::lookupFailed)) {
      case NearbyMasjidFailure::noLocation:
        title = l10n.masjidNearbyNoLocationTitle();
        body = l10n.masjidNearbyNoLocation();
        break;
      case NearbyMasjidFailure::noneNearby: {
        // Formatted once, so the title and the body name the same radius in the same unit.
        std::string radius = DistanceUnits::formatRadius();
        title = l10n.masjidNearbyNoneFoundTitle(radius);
        body = l10n.masjidNearbyNoneFoundBody(radius);
        break;
      }
      case NearbyMasjidFailure::lookupFailed:
        title = l10n.masjidNearbyLookupFailed();
        body = l10n.masjidNearbyLookupFailedBody();
        break;
    }
    return MasjidPageMessage({.title = title,
                              .body = body,
                              .actionLabel = l10n.masjidNearbyRetry(),
                              .actionKey = "nearbyFailureTryAgain",
                              .onAction = [this] { retry(); },
                              .color = widget().args.ink,
                              .isNight = widget().args.isNight,
                              .bottomInset = widget().args.bottomInset,
                              .key = ui::Key("nearbyFailure")});
  }

  // Call it only once hasResult() has been checked, as content() does: the mosque is dereferenced
  // without another test.
  ui::WidgetPtr result(ui::BuildContext& context, NearbyMasjidSession& s) {
    const auto& a = widget().args;
    // A copy, because the closures below keep using the mosque after this method has returned,
    // when the session may have moved on to another one.
    MasjidSummary m = *s.masjid();
    // One reading of the clock serves both the date shown and the list's current time, so the two
    // can't fall on different sides of midnight.
    core::DateTime now = core::DateTime::now();
    core::DateTime date = MasjidLocalClock::dateAtOffset(m, a.dayOffset, now);
    bool saved = manager_->isSaved(m.id);
    // The list counts its groups as it builds (before the pills after it): the pills fade in last.
    auto groups = std::make_shared<int>(6);
    int64_t epoch = a.epoch;
    // Runs later, when RowByRowReveal builds, and again on each of its rebuilds. That is why the
    // group count is in shared memory and the mosque, the dates and the epoch are captured by
    // value.
    auto builder = [this, &context, m, date, now, saved, groups, epoch](const RowByRowReveal::Wrap& wrap) -> ui::WidgetPtr {
      const auto& a = widget().args;
      ui::WidgetPtr list = MasjidTimetableList({.masjid = m,
                                                .date = date,
                                                .isToday = a.dayOffset == 0,
                                                .isNight = a.isNight,
                                                .isLargeScreen = a.isLargeScreen,
                                                .militaryTime = a.militaryTime,
                                                .ink = a.ink,
                                                .now = MasjidLocalClock::localNow(m, now),
                                                .accessEpoch = epoch,
                                                .prayerNames = a.prayerNames,
                                                .rowWrapper = [wrap, groups](int i, int n, ui::WidgetPtr row) {
                                                  *groups = n;
                                                  // One place more than the list has is counted, for
                                                  // the pills. With 6 groups the rows are 0 to 5 of 7
                                                  // and the pills 6 of 7, so they fade in from 600 to
                                                  // 700 ms.
                                                  return wrap(i, n + 1, std::move(row));
                                                },
                                                .onRowTap = MasjidReportSheet::rowTap(context, epoch, m, MasjidReportSurface::nearby),
                                                .key = ui::Key("nearby_timetable_" + m.id)});
      ui::WidgetPtr pills = MasjidPageActions({.mosque = m,
                                               .epoch = epoch,
                                               .surface = MasjidReportSurface::nearby,
                                               .isNight = a.isNight,
                                               .active = true,
                                               .onAdd = [this, m] { addToSaved(m); },
                                               .isSaved = saved,
                                               .key = ui::Key("nearby_actions_" + m.id)});
      // The Builder puts off reading the count until the list has been built. Read right here it
      // would still be 6 on the first build: with 8 groups the pills would then take place 6,
      // which belongs to a row of the list.
      ui::WidgetPtr lastRow = ui::Builder([wrap, groups, pills](ui::BuildContext&) { return wrap(*groups, *groups + 1, pills); });
      // The timetable scrolls when the page is short; the pills stay whole below it (in the
      // scroll they stood half under the tab bar).
      return ui::Column({.children = {ui::Flexible({.child = ui::SingleChildScrollView(
                                                        {.padding = ui::EdgeInsets::symmetric(nearbySize(20), 0),
                                                         .child = list,
                                                         .key = ui::Key("nearby_result_" + m.id)})}),
                                      ui::Padding({.padding = ui::EdgeInsets::symmetric(nearbySize(20), 0), .child = lastRow})},
                         .mainAxisSize = ui::MainAxisSize::min,
                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    };
    // Whether this reveal runs is decided when it first shows, so a rebuild mid-run keeps it
    // running; once it has started the session remembers, and a return shows the rows at once.
    std::string revealKey = std::to_string(s.generation()) + "/" + m.id;
    // The key joins the search and the mosque, so a new search or another choice decides afresh.
    // Without this memory the rebuild after onStarted would pass animate as false in mid-run, and
    // the remaining rows would lose their clicks.
    if (revealKey != revealKey_) {
      revealKey_ = revealKey;
      revealAnimates_ = !s.listAnimated();
    }
    auto alive = lifetime();
    // The mosque's id is in the key, so choosing another mosque gives a new reveal with its own
    // run instead of continuing the old one.
    ui::WidgetPtr reveal = RowByRowReveal({.haptics = ZandrelHaptics::enabled(context),
                                           .builder = builder,
                                           .animate = revealAnimates_,
                                           .onStarted = [this, alive] {
                                             if (!alive.expired() && mounted() && session_) session_->markListAnimated();
                                           },
                                           .key = ui::Key("nearby_reveal_" + m.id)});
    return reveal;
  }

  void startSearchAfterFrame() {
    // Several builds can come before the callback runs; the flag lets only the first of them
    // schedule a search.
    if (searchScheduled_) return;
    searchScheduled_ = true;
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      // Cleared before the search starts, so a session that becomes idle again later can schedule
      // the next one.
      searchScheduled_ = false;
      startSearch();
    });
  }

  void startSearch() {
    // Tested again, since a build between the scheduling and this call may have left either
    // pointer null. The epoch and the location mode are likewise read now, not when the search was
    // scheduled.
    if (!session_ || !manager_) return;
    session_->ensureSearched(widget().args.epoch, NearbyMasjidPage::locationIsLive(), *manager_);
  }

  // Reports the introduction as seen before searching. The empty setState only asks for a rebuild,
  // as no field here changes. The search is started directly, so it doesn't depend on the parent
  // having passed introUnseen as false yet.
  void tryItNow() {
    if (ZandrelHaptics::enabled(context())) ui::HapticFeedback::mediumImpact();
    if (widget().args.onIntroSeen) widget().args.onIntroSeen();
    setState([] {});
    startSearch();
  }

  void retry() {
    if (!session_ || !manager_) return;
    // With live location the search is run again. In manual mode no search starts from here: the
    // permission sheet is opened if the parent gave one, and otherwise the tap does nothing.
    if (NearbyMasjidPage::locationIsLive()) {
      runtime::unawaited(session_->search(widget().args.epoch, *manager_, true), "nearby mosque search");
    } else if (widget().args.openPermissionSheet) {
      runtime::unawaited(widget().args.openPermissionSheet(context()), "location permission sheet");
    }
  }

  void addToSaved(const MasjidSummary& m) {
    if (!manager_) return;
    int64_t epoch = widget().args.epoch;
    std::optional<double> km = manager_->distanceKmTo(m);
    // A refused add ends here, so only a mosque that was really added is reported.
    if (!manager_->addMasjid(m, epoch)) return;
    // Adding can notify listeners, so the page and the active epoch are checked again afterwards.
    // If either has changed in the meantime the mosque stays added, but no event is sent.
    if (!mounted() || manager_->activeAccessEpoch() != epoch) return;
    core::Json props = m.analyticsProps();
    props["entry_point"] = "nearby_page";
    // Counted after the add, so the new mosque is included: the first one saved gives 1.
    props["saved_count"] = static_cast<int64_t>(manager_->savedMasjids().size());
    // Rounded to a tenth of a kilometre: 2.347 becomes 23.47, then 23, then 2.3. An unknown
    // distance leaves the property out instead of sending 0.
    if (km) props["distance_km"] = std::round(*km * 10) / 10;
    trackNearby(AnalyticsEvent::masjidAdded, std::move(props));
  }

  // Borrowed from the providers above and not owned here, so dispose has nothing to release.
  NearbyMasjidSession* session_ = nullptr;
  MasjidManager* manager_ = nullptr;
  bool searchScheduled_ = false;
  // The search and mosque that revealAnimates_ was decided for. It is empty until the first
  // result, and a real key contains a slash, so the first result always decides.
  std::string revealKey_;
  bool revealAnimates_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> NearbyMasjidPage::createState() const { return std::make_unique<NearbyMasjidPageState>(); }

bool NearbyMasjidPage::locationIsLive() {
  // Location counts as live unless the preferences are ready and say manual. Preferences that
  // aren't initialized yet, or hold no such entry, therefore give true.
  return !(platform::SharedPrefs::isInitialized() && platform::SharedPrefs::instance().getBool("manualMode").value_or(false));
}

ui::WidgetPtr NearbyMosquesBottomSheet::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The session is watched, so a new selection or new results redraw the cards. The manager is
  // only read: its changes alone don't rebuild the sheet. Without a session the sheet opens with
  // no cards.
  auto* session = ui::maybeWatch<NearbyMasjidSession>(context);
  auto* manager = ui::maybeRead<MasjidManager>(context);
  ui::WidgetList cards;
  if (session) {
    const auto& results = session->results();
    for (size_t i = 0; i < results.size(); ++i) {
      const MasjidSummary& m = results[i];
      // Without a manager or a known distance the card simply has no detail text.
      std::optional<double> km = manager ? manager->distanceKmTo(m) : std::nullopt;
      std::string line = m.locationLine();
      // The callback keeps its own copy of the index, as the loop's counter moves on.
      int index = int(i);
      cards.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::only(0, 0, 0, nearbySize(12)),
           .child = MasjidSourceCard(
               {.icon = MasjidSourceCard::Icon::mosque,
                .title = m.displayName(),
                .detail = km ? std::optional(DistanceUnits::format(*km)) : std::nullopt,
                .subtitle = line.empty() ? l10n.masjidPublishedTimesDescription() : l10n.masjidPublishedTimesWithLocation(line),
                .selected = index == session->selectedIndex(),
                .isNight = isNight,
                .onTap = [session, m, index, &context] {
                  // The selection comes first and the closing last, so the page beneath already
                  // has the new mosque when the sheet goes. The mosque was captured as a copy:
                  // results refers into the session, whose list may change before the tap or
                  // because of it.
                  session->selectMasjid(index);
                  core::Json props = m.analyticsProps();
                  props["source"] = "nearby";
                  props["entry_point"] = "nearby_sheet";
                  props["index"] = static_cast<int64_t>(index);
                  trackNearby(AnalyticsEvent::masjidSourceSelected, std::move(props));
                  ui::Navigator::maybePop(context);
                },
                .key = ui::Key("nearby_sheet_" + m.id)})}));
    }
  }
  ui::WidgetPtr body = ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(nearbySize(20), 0),
       .child = ui::SingleChildScrollView(
           {.child = ui::Column({.children = std::move(cards), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  return BottomSheetWidget({.body = body,
                            .title = l10n.masjidNearbyMosquesTitle(),
                            .description = l10n.masjidNearbyMosquesDescription(),
                            .navigationTitle = l10n.masjidPrayerNavigationTitle(),
                            .heightRatio = 0.7,
                            .bodyFillsRemaining = true,
                            .key = ui::Key("nearby_mosques_sheet")});
}

runtime::Future<void> NearbyMosquesBottomSheet::show(ui::BuildContext& context, bool isNight) {
  auto* session = ui::maybeRead<NearbyMasjidSession>(context);
  // Without a session the future completes at once: no sheet opens and no event is sent.
  if (!session) co_return;
  trackNearby(AnalyticsEvent::masjidSelectorViewed,
        core::Json{{"entry_point", "nearby_page"}, {"result_count", static_cast<int64_t>(session->results().size())}});
  // The builder runs after this call and takes isNight by value, so an open sheet keeps the look
  // it was opened with. The route's own background is fully transparent, which leaves the visible
  // surface to BottomSheetWidget.
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [isNight](ui::BuildContext&) { return ui::WidgetPtr(NearbyMosquesBottomSheet(isNight)); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "nearby_mosques"}});
  // Waiting here makes the returned future last until the sheet has closed, so a caller can act on
  // its closing.
  co_await opening;
}

}  // namespace tessarin
