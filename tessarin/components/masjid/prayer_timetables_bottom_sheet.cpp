/*
 * Shows a modal sheet with two views that slide in place of one another: the prayer-time sources
 * (the user's location and the saved mosques) and the search that adds a mosque. The sheet belongs
 * to the access epoch that was active when show opened it. Selecting, removing, switching view and
 * reporting first check that this epoch is still the manager's, and changes from the manager or
 * its access service run the same check and take the sheet away once it fails. Choosing a source
 * closes the sheet, while adding or removing a mosque leaves it open.
 */
#include "tessarin/components/masjid/prayer_timetables_bottom_sheet.h"

#include <optional>
#include <string>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/solar_day_night.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/components/masjid/masjid_search_body.h"
#include "tessarin/components/masjid/masjid_source_card.h"
#include "tessarin/components/masjid/masjid_support_form.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/dismissible.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

constexpr ui::Color kRemoveRed{0xFFFF3B30};
// Shared by both views, so the sheet keeps its height while they slide past each other.
constexpr double kHeightRatio = 0.92;

double timetableSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Not awaited, so selecting or removing a mosque never waits for analytics.
void trackTimetables(AnalyticsEvent event, core::Json props) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(props)), "mosque analytics");
}

// "Report an Issue": underlined coral, at least 44 × 44, a button.
ui::WidgetPtr reportLink(const std::string& label, std::function<void()> onTap) {
  // The label and tap are given here and the inner semantics excluded, so a screen reader meets
  // one button instead of a button and a separate text.
  return ui::Semantics(
      {.label = label, .button = true, .onTap = onTap, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::ConstrainedBox(
                {.constraints = ui::BoxConstraints{.minWidth = 44, .minHeight = 44},
                 .child = ui::Center({.heightFactor = 1.0,
                                      .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                                       .fontSize = timetableSize(14),
                                                                                       .fontWeight = ui::FontWeight::w500,
                                                                                       .fontFamily = "Poppins",
                                                                                       .decoration = ui::TextDecoration::underline,
                                                                                       .decorationColor = ZandrelColor::peach},
                                                                .textAlign = ui::TextAlign::center})})}),
            .key = ui::Key("prayer_sources_report")})});
}

// Follows the manager and its access service for as long as it is mounted, and holds both in ways
// that let them be destroyed first.
class PrayerTimetablesBottomSheetState final : public ui::State<PrayerTimetablesBottomSheet> {
 public:
  void initState() override { searching_ = widget().args.startInSearch; }
  void didChangeDependencies() override {
    auto* manager = ui::maybeRead<MasjidManager>(context());
    // Kept from the first call that finds a route, because the later removal runs after a frame,
    // when this state's context may be gone.
    if (route_.expired()) route_ = routeOf(context());
    // This method can run many times for one manager; listeners are moved only when the manager
    // itself is another one. stopFollowing clears manager_, so it must come before the assignment.
    if (manager != manager_) {
      stopFollowing();
      manager_ = manager;
      if (manager_) {
        managerAlive_ = manager_->lifetime();
        managerListener_ = manager_->addListener([this] { onManagerChanged(); });
        // A restart of access keeps the manager quiet; its service tells.
        if (const auto& access = manager_->access()) {
          access_ = access;
          accessListener_ = access->addListener([this] { handleAccessChanged(); });
        }
      }
    }
    // Runs even when the manager is unchanged. It also covers a missing manager, which counts as a
    // lost epoch and closes the sheet.
    handleAccessChanged();
  }
  void dispose() override { stopFollowing(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    ui::WidgetPtr view = searching_ ? searchView(context, l10n) : sourcesView(context, l10n);
    // The key tells AnimatedSwitcher which view it holds: a rebuild of the same view updates in
    // place, a different key starts the slide. The transition below reads the same key to choose a
    // side.
    view = ui::KeyedSubtree(view, ui::Key(searching_ ? "mosque_search_view" : "prayer_sources_view"));
    ui::WidgetPtr switcher = ui::AnimatedSwitcher(
        {.child = view,
         .duration = PrayerTimetablesBottomSheet::kSwitch,
         .switchInCurve = ui::Curves::easeOutCubic,
         .switchOutCurve = ui::Curves::easeInCubic,
         .transitionBuilder = [rtl](ui::WidgetPtr child, ui::AnimationPtr<double> animation) -> ui::WidgetPtr {
           // The search view stands beyond the trailing edge, the sources view beyond the
           // leading one: each comes from and goes back to its own side.
           double side = child->key == ui::Key("mosque_search_view") ? 1 : -1;
           // An offset of 1 is one full width to the right. The search view therefore enters from
           // the right in left-to-right text, and with -1 from the left in right-to-left text.
           if (rtl) side = -side;
           return ui::SlideTransition(
               {.position = ui::Tween<ui::Offset>(ui::Offset(side, 0), ui::Offset(0, 0)).animate(animation), .child = child});
         },
         .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
           // Outgoing views stay underneath while they slide away, with the current one on top.
           ui::WidgetList layers = previous;
           if (current) layers.push_back(current);
           return ui::Stack({.children = std::move(layers), .alignment = ui::Alignment::bottomCenter()});
         }});
    return ScreenshotScope(
        {.labels = {{"sheet", "prayer_timetables"}, {"view", searching_ ? "mosque_search" : "prayer_sources"}},
         .child = ui::ClipRRect({.borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(timetableSize(15)), {}),
                                 .child = switcher,
                                 .key = ui::Key("prayer_timetables_sheet")})});
  }

 private:
  // Weak, so the sheet's state doesn't keep its own route alive.
  static std::weak_ptr<ui::Route> routeOf(ui::BuildContext& context) {
    auto* route = ui::ModalRoute::of(context);
    if (!route) return {};
    return std::weak_ptr<ui::Route>(route->shared_from_this());
  }

  // The gate for every action on the sheet. The lifetime token is tested before the manager is
  // called, since the raw pointer may outlive it. A manager without an active epoch yields an
  // empty optional, which equals no epoch.
  bool ownsAccess() const {
    return !closing_ && manager_ && !managerAlive_.expired() &&
           manager_->activeAccessEpoch() == std::optional<int64_t>(widget().args.epoch);
  }

  void onManagerChanged() {
    if (!mounted()) return;
    // Comes before the rebuild: if this change ended the epoch, the closing sheet is left as it is
    // and not redrawn with the new data.
    handleAccessChanged();
    if (!closing_) setState([] {});
  }

  // Once the epoch is over the sheet leaves after the frame, once, without a result.
  void handleAccessChanged() {
    if (!mounted() || closing_) return;
    // Repeats the test of ownsAccess without its closing_ part. A sheet opened for epoch 4 leaves
    // when the manager reports 5 or none.
    bool current = manager_ && !managerAlive_.expired() &&
                   manager_->activeAccessEpoch() == std::optional<int64_t>(widget().args.epoch);
    if (current) return;
    // Set at once, not in the callback, so further changes before the frame ends can't schedule a
    // second removal and taps are refused meanwhile.
    closing_ = true;
    std::weak_ptr<ui::Route> route = route_;
    // Captures the weak route and not this state, which may be disposed by then. The route may
    // also have been closed by the user, hence the checks.
    ui::Binding::instance().addPostFrameCallback([route](core::Duration) {
      auto r = route.lock();
      if (!r || !r->isActive() || !r->navigator()) return;
      // Removes this very route, where a pop would take whatever is on top, such as a support form
      // opened from here.
      r->navigator()->removeRoute(*r);
    });
    ui::Binding::instance().scheduleFrame();
  }

  // Also safe to call when nothing is followed, as dispose may do. Each listener is removed only
  // from an object that still exists, and afterwards manager_ is null, so ownsAccess is false.
  void stopFollowing() {
    if (manager_ && !managerAlive_.expired()) manager_->removeListener(managerListener_);
    if (auto access = access_.lock(); access && !access->isDisposed()) access->removeListener(accessListener_);
    manager_ = nullptr;
    access_.reset();
  }

  // Does nothing when the view is already shown, so a repeated call causes no rebuild.
  void switchTo(bool search) {
    if (!mounted() || !ownsAccess() || searching_ == search) return;
    setState([&] { searching_ = search; });
  }
  // Closes as the user would, through the navigator, so a route may refuse it; the end of an epoch
  // uses removeRoute instead.
  void close() {
    if (!mounted()) return;
    ui::Navigator::maybePop(context());
  }
  void report() {
    if (!ownsAccess()) return;
    runtime::unawaited(openMasjidSupportForm(context()), "mosque support form");
  }

  // Works without any of its providers: no manager leaves just the location card, and no prayer
  // manager leaves the generic title.
  ui::WidgetPtr sourcesView(ui::BuildContext& context, const AppLocalizations& l10n) {
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    auto* theme = ui::maybeRead<ThemeManager>(context);
    bool themeNight = theme && theme->isNight();
    // Source 0 is the location and the saved mosques follow from 1, in the order of savedMasjids.
    int active = manager_ ? manager_->activeSourceIndex() : 0;
    int64_t epoch = widget().args.epoch;

    std::string city = prayers && prayers->cityName() ? trimmed(*prayers->cityName()) : std::string();
    std::string title = l10n.masjidYourLocation();
    // The flag is added only to a city name, and only when the country code gives one; the generic
    // title stays plain.
    if (!city.empty()) {
      title = city;
      std::optional<std::string> code;
      if (prayers && prayers->countryCode())
        code = displayCountryCode(*prayers->countryCode(), prayers->countryName().value_or(""));
      if (auto flag = countryFlagEmoji(code)) title += " " + *flag;
    }
    auto position = manager_ ? manager_->userPosition() : std::nullopt;
    // The location card is coloured for day or night at the user's own position, and follows the
    // theme when that isn't known.
    bool hereNight = position ? SolarDayNight::isNightAt(themeNight, position->first, position->second) : themeNight;

    ui::WidgetList list;
    list.push_back(MasjidSourceCard({.icon = MasjidSourceCard::Icon::location,
                                     .title = title,
                                     .detail = l10n.masjidGpsLocation(),
                                     .subtitle = l10n.masjidExactCoordinatesDescription(),
                                     .selected = active == 0,
                                     .isNight = hereNight,
                                     .onTap = [this, epoch] { select(0, epoch, std::nullopt); },
                                     .key = ui::Key("prayer_source_location")}));
    std::vector<MasjidSummary> saved = manager_ ? manager_->savedMasjids() : std::vector<MasjidSummary>{};
    // The first saved mosque, i = 0, becomes source 1, because 0 is taken by the location. The
    // same number marks the selected card and is passed to selectSourceIndex.
    for (size_t i = 0; i < saved.size(); ++i) list.push_back(savedCard(l10n, saved[i], int(i) + 1, active, themeNight));
    list.push_back(MasjidAddMosqueButton([this] { switchTo(true); }, ui::Key("prayer_sources_add")));

    std::optional<std::string> country = prayers ? prayers->countryCode() : std::nullopt;
    // The cards scroll in the space left over, while the home-page setting and the report link
    // stay visible below them however many mosques are saved.
    ui::WidgetPtr body = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(timetableSize(20), 0),
         .child = ui::Column(
             {.children = {ui::Expanded({.child = ui::SingleChildScrollView(
                                             {.child = ui::Column({.children = std::move(list),
                                                                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
                           ui::SizedBox({.height = timetableSize(16)}),
                           MasjidHomePageSetting(MasjidHomePage::isNearbyPageOffered(country), [this] {
                             // The setting calls back here, possibly after the sheet has gone, so
                             // mounted is checked before the rebuild.
                             if (mounted()) setState([] {});
                           }),
                           ui::SizedBox({.height = timetableSize(8)}),
                           ui::Center({.child = reportLink(l10n.reportAnIssue(), [this] { report(); })})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return BottomSheetWidget({.body = body,
                              .title = l10n.masjidPrayerTimetablesTitle(),
                              .description = l10n.masjidPrayerTimetablesDescription(),
                              .navigationTitle = l10n.masjidPrayerNavigationTitle(),
                              .heightRatio = kHeightRatio,
                              .titleTrailing = LabsTag(),
                              .bodyFillsRemaining = true,
                              .key = ui::Key("prayer_sources_frame")});
  }

  // Uses manager_ without a null check: it is called once per saved mosque, and that list is empty
  // when there is no manager.
  ui::WidgetPtr savedCard(const AppLocalizations& l10n, const MasjidSummary& m, int index, int active, bool themeNight) {
    // Without a distance the card simply has no detail text.
    std::optional<double> km = manager_->distanceKmTo(m);
    std::string line = m.locationLine();
    int64_t epoch = widget().args.epoch;
    // Shared by the card's own remove control and the swipe. It holds a copy of the mosque, since
    // the list it came from is local to the build.
    auto remove = [this, m, epoch] { removeMosque(m, epoch); };
    ui::WidgetPtr card = MasjidSourceCard(
        {.icon = MasjidSourceCard::Icon::mosque,
         .title = m.displayName(),
         .detail = km ? std::optional(DistanceUnits::format(*km)) : std::nullopt,
         .subtitle = line.empty() ? l10n.masjidPublishedTimesDescription() : l10n.masjidPublishedTimesWithLocation(line),
         .selected = active == index,
         .isNight = MasjidPreviewSheet::nightAt(m, themeNight),
         .onTap = [this, index, epoch, m] { select(index, epoch, m); },
         .onRemove = remove,
         .flat = true,
         .key = ui::Key("prayer_source_" + m.id)});
    // The red layer uncovered by the swipe. Its bin sits at the trailing edge, so both alignment
    // and padding depend on the text direction.
    ui::WidgetPtr behind = ui::Container(
        {.alignment = ui::AlignmentDirectional::centerEnd(),
         .padding = ui::EdgeInsetsDirectional{0, 0, timetableSize(20), 0}.resolve(ui::Directionality::of(context())),
         .color = kRemoveRed,
         .child = pillGlyph(PillGlyph::trash, timetableSize(22), ui::Color(0xFFFFFFFF))});
    // The clip surrounds the card and the red layer together, so the corners stay rounded during a
    // swipe. The gap to the next card lies outside the clip and doesn't turn red.
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, 0, 0, timetableSize(12)),
         .child = ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(timetableSize(14)),
                                 .child = ui::Dismissible({.child = card,
                                                           .background = behind,
                                                           .onDismissed = remove,
                                                           .key = ui::Key("prayer_source_dismiss_" + m.id)})})});
  }

  // Takes the epoch from the build that made the card, so the manager can refuse a stale tap. If
  // it refuses, nothing is tracked and the sheet stays open.
  void select(int index, int64_t epoch, std::optional<MasjidSummary> mosque) {
    if (!ownsAccess() || !manager_->selectSourceIndex(index, epoch)) return;
    // A location has no mosque properties, so it starts from an empty object; source and
    // entry_point are added in both cases.
    core::Json props = mosque ? mosque->analyticsProps() : core::Json::object();
    props["source"] = mosque ? "masjid" : "location";
    props["entry_point"] = "timetables_sheet";
    trackTimetables(AnalyticsEvent::masjidSourceSelected, std::move(props));
    close();
  }

  // Reached by tap or swipe. A refused removal is not tracked, and an accepted one leaves the
  // sheet open for more changes.
  void removeMosque(const MasjidSummary& m, int64_t epoch) {
    if (!ownsAccess() || !manager_->removeMasjid(m.id, epoch)) return;
    core::Json props = m.analyticsProps();
    // Read after the removal, so it counts the mosques that remain.
    props["saved_count"] = static_cast<int64_t>(manager_->savedMasjids().size());
    trackTimetables(AnalyticsEvent::masjidRemoved, std::move(props));
  }

  ui::WidgetPtr searchView(ui::BuildContext& context, const AppLocalizations& l10n) {
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    // Back closes the sheet only if it opened on the search and nothing is saved, when the sources
    // view would offer little to return to. Opened from the sources view, or with one mosque
    // saved, back slides to that view instead; the spoken label follows the same choice.
    bool closes = widget().args.startInSearch && (!manager_ || !manager_->hasSavedMasjids());
    return BottomSheetWidget(
        {.body = MasjidSearchBody({.epoch = widget().args.epoch,
                                  .onAdded = [this] { switchTo(false); },
                                  .initialQuery = widget().args.initialQuery}),
         .title = l10n.masjidAddMosqueTitle(),
         .description = l10n.masjidAddMosqueDescription(),
         .navigationTitle = l10n.masjidPrayerNavigationTitle(),
         .heightRatio = kHeightRatio,
         .onBack = [this, closes] {
           if (closes) {
             close();
           } else {
             switchTo(false);
           }
         },
         .backIcon = ui::IconData{.codePoint = rtl ? 0x2192u : 0x2190u, .fontFamily = "DejaVu Sans"},  // → ←
         .backSemanticsLabel = closes ? l10n.back() : l10n.masjidBackToPrayerTimetables(),
         .footer = ui::Center({.child = reportLink(l10n.reportAnIssue(), [this] { report(); })}),
         .bodyFillsRemaining = true,
         .key = ui::Key("mosque_search_frame")});
  }

  MasjidManager* manager_ = nullptr;
  // Expires with the manager, and is checked before manager_ is used from a listener, an action or
  // dispose.
  std::weak_ptr<void> managerAlive_;
  runtime::ChangeNotifier::ListenerId managerListener_ = 0;
  // Weak, because the manager may replace or drop its service while the sheet is open.
  std::weak_ptr<MasjidTimetablesService> access_;
  runtime::ChangeNotifier::ListenerId accessListener_ = 0;
  std::weak_ptr<ui::Route> route_;
  bool searching_ = false;
  // Never reset: once the epoch is lost this sheet can't be used again, even if the same epoch
  // were to return.
  bool closing_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> PrayerTimetablesBottomSheet::createState() const {
  return std::make_unique<PrayerTimetablesBottomSheetState>();
}

// Without a manager or an active epoch it finishes at once, with nothing opened or tracked.
runtime::Future<void> PrayerTimetablesBottomSheet::show(ui::BuildContext& context, bool startInSearch) {
  auto* manager = ui::maybeRead<MasjidManager>(context);
  std::optional<int64_t> epoch = manager ? manager->activeAccessEpoch() : std::nullopt;
  if (!epoch) co_return;
  core::Json props = core::Json::object();
  props["saved_count"] = static_cast<int64_t>(manager->savedMasjids().size());
  trackTimetables(AnalyticsEvent::masjidSelectorViewed, std::move(props));
  // Copied into the builder, so the sheet keeps the epoch it opened with through every rebuild; a
  // later epoch closes it and isn't adopted.
  int64_t e = *epoch;
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [e, startInSearch](ui::BuildContext&) {
                  return PrayerTimetablesBottomSheet({.epoch = e, .startInSearch = startInSearch});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "prayer_timetables"}});
  // Keeps the returned future pending until the sheet's own future completes, so a caller can wait
  // for it to close.
  co_await opening;
}

}  // namespace tessarin
