/*
 * Renders the nearest-mosque page, its picker sheet and the radar artwork in a state chosen by
 * options, so that a picture needs no real location or search service. The page and the sheet sit
 * inside a fixture that supplies a manager and an access epoch. Between them and the fixture a
 * holder widget owns a search session, drives it to the wanted state once and provides it to the
 * widgets below. Failures are brought about by changing the inputs of a real search, not by
 * writing a result into the session. The radar skips all this and draws one frame of an animation.
 */
#include "tessarin/previews/masjid/nearby_views.h"

#include <memory>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/nearby_masjid_session.h"
#include "tessarin/components/masjid/nearby_masjid_page.h"
#include "tessarin/components/masjid/nearby_radar_animation.h"
#include "tessarin/components/settings/no_permission_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/masjid/masjid_view_fixture.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/raster/render_registry.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// The backdrop of the page, and of the radar unless it is drawn in navy.
constexpr ui::Color kNight = ZandrelColor::sheetNavy;

// Only found and failed make the holder start a search; for intro and searching it hands the page
// an untouched session.
enum class NearbyState { intro, searching, found, failed };

struct NearbyOptions {
  PreviewLanguage language;
  NearbyState state = NearbyState::found;
  // Read only while state is failed, so "--state failed" by itself shows the none-nearby case.
  NearbyMasjidFailure failure = NearbyMasjidFailure::noneNearby;
};

// An unknown state or failure name throws with the accepted names listed; an unknown option
// returns false to the shared reader.
NearbyOptions parseNearby(const std::vector<std::string>& args) {
  NearbyOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--state") {
      std::string v = value();
      if (v == "intro") o.state = NearbyState::intro;
      else if (v == "searching") o.state = NearbyState::searching;
      else if (v == "found") o.state = NearbyState::found;
      else if (v == "failed") o.state = NearbyState::failed;
      else throw core::ArgumentError("--state wants intro, searching, found or failed, not \"" + v + "\"");
    } else if (option == "--failure") {
      std::string v = value();
      if (v == "no-location") o.failure = NearbyMasjidFailure::noLocation;
      else if (v == "none-nearby") o.failure = NearbyMasjidFailure::noneNearby;
      else if (v == "lookup-failed") o.failure = NearbyMasjidFailure::lookupFailed;
      else throw core::ArgumentError("--failure wants no-location, none-nearby or lookup-failed, not \"" + v + "\"");
      // Naming a failure is enough to get the failed state, without --state failed beside it.
      o.state = NearbyState::failed;
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// A nearby session of the view's own over the fixture's manager, brought to the asked state: the
// search answered at once (no three-second floor) and, when found, already revealed.
class NearbySessionHolder : public ui::StatefulWidget {
 public:
  NearbySessionHolder(NearbyOptions options, int64_t epoch, std::function<ui::WidgetPtr()> child)
      : options(options), epoch(epoch), child(std::move(child)) {}
  NearbyOptions options;
  int64_t epoch;
  // A function and not a finished widget: the state calls it on each build, beneath the session's
  // provider.
  std::function<ui::WidgetPtr()> child;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The order carries the work: initState makes the session and prepares the store,
// didChangeDependencies starts the search once, build provides the session, and dispose ends it.
class NearbySessionHolderState final : public ui::State<NearbySessionHolder> {
 public:
  void initState() override {
    NearbyMasjidSession::Options o;
    // Drops the tracking events, so drawing a picture reports nothing.
    o.track = [](std::string, core::Json) {};
    // Waiting is skipped except for searching, which keeps the session's own delay. A search in
    // that state is then still under way when the picture is taken 1.5 seconds in, well below the
    // three-second floor.
    if (widget().options.state != NearbyState::searching)
      o.delay = [](core::Duration) { return runtime::Future<void>::done(); };
    session_ = std::make_shared<NearbyMasjidSession>([] { return int64_t{0}; }, o);
    // The fixture's store stands by now: a location set by hand.
    const NearbyOptions& v = widget().options;
    // Done here because initState comes before didChangeDependencies, so the flag is on its way to
    // the store ahead of the search that depends on it.
    if (v.state == NearbyState::failed && v.failure == NearbyMasjidFailure::noLocation)
      runtime::unawaited(platform::SharedPrefs::instance().setBool("manualMode", true), "nearby view");
  }
  void didChangeDependencies() override {
    // This method can run again when something the widget depends on changes; without the guard a
    // second search would disturb a state already reached.
    if (started_) return;
    started_ = true;
    auto* manager = ui::maybeRead<MasjidManager>(context());
    // With no manager above there is nothing to search with, and the session stays as it was made.
    if (!manager) return;
    const NearbyOptions& o = widget().options;
    if (o.state == NearbyState::found) {
      runtime::unawaited(reveal(*manager), "nearby view");
    } else if (o.state == NearbyState::failed) {
      // The three failures differ only in what the search is given. No-location passes false here,
      // lookup-failed passes the epoch plus one (4 becomes 5), and none-nearby searches normally
      // from a place nearbyView puts far from the mosques.
      bool live = o.failure != NearbyMasjidFailure::noLocation;
      // A stale epoch is refused by the manager: the lookup fails.
      int64_t epoch = o.failure == NearbyMasjidFailure::lookupFailed ? widget().epoch + 1 : widget().epoch;
      runtime::unawaited(session_->search(epoch, *manager, live), "nearby view");
    }
  }
  // The state made the session, so it ends it; the provider is only handed an existing value.
  void dispose() override { session_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::ChangeNotifierProvider<NearbyMasjidSession>::value(session_, widget().child());
  }

 private:
  // Searches, then marks the steps that follow a find as already done, so the page shows its final
  // look and does not play the reveal.
  runtime::Future<void> reveal(MasjidManager& manager) {
    // Taken before the await, while this object surely exists; afterwards even reading a member
    // could touch freed memory.
    auto alive = lifetime();
    co_await session_->search(widget().epoch, manager, true);
    // The widget may have been removed during the search. Its session has then been disposed and
    // must not be marked.
    if (alive.expired()) co_return;
    // The marks follow the order of the real sequence: the find starts, the result is revealed,
    // the list has finished its entrance.
    session_->markFoundStarted();
    session_->markRevealed();
    session_->markListAnimated();
  }
  // Shared with the provider in build, and created once per state, so rebuilds keep the search's
  // result.
  std::shared_ptr<NearbyMasjidSession> session_;
  bool started_ = false;
};

// Defined down here because the state class has to be complete before it can be made.
std::unique_ptr<ui::StateBase> NearbySessionHolder::createState() const { return std::make_unique<NearbySessionHolderState>(); }

// Passed on by position, with sunrise second, between fajr and dhuhr; changing the order would put
// names on the wrong times.
std::array<std::string, 6> prayerNames(const AppLocalizations& l10n) {
  return {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()};
}

ui::WidgetPtr nearbyView(const NearbyOptions& o) {
  // This failure needs a place with no mosque around it: latitude 0, longitude -30 is open
  // Atlantic, while the other cases stay in central London.
  bool none = o.state == NearbyState::failed && o.failure == NearbyMasjidFailure::noneNearby;
  return previewApp(
      ui::ColoredBox(
          {.color = kNight,
           .child = ui::SafeArea({.child = MasjidViewFixture(
                                      {.latitude = none ? 0.0 : 51.5074,
                                       .longitude = none ? -30.0 : -0.1278,
                                       .builder = [o](ui::BuildContext&, int64_t epoch) -> ui::WidgetPtr {
                                         // The options and the epoch are copied into the closures,
                                         // which run on later builds, after nearbyView has
                                         // returned.
                                         return NearbySessionHolder(o, epoch, [o, epoch] {
                                           // Gives a context below the session's provider and the
                                           // app's localizations, which the prayer names are read
                                           // from.
                                           return ui::Builder([o, epoch](ui::BuildContext& c) -> ui::WidgetPtr {
                                             return NearbyMasjidPage({.isNight = true,
                                                                      .ink = ui::Color(0xFFFFFFFF),
                                                                      .prayerNames = prayerNames(*AppLocalizations::of(c)),
                                                                      .epoch = epoch,
                                                                      .isActive = true,
                                                                      .introUnseen = o.state == NearbyState::intro,
                                                                      .openPermissionSheet = openNoPermissionBottomSheet});
                                           });
                                         });
                                       }})})}),
      previewAppOptions(o.language));
}

// The picker over a dimmed page, the session's results from the local directory.
ui::WidgetPtr sheetView(const PreviewLanguage& language) {
  // Fixed to found, so the holder has searched and revealed the results that the picker lists.
  NearbyOptions o{.language = language, .state = NearbyState::found};
  return previewApp(
      ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                      .child = MasjidViewFixture({.builder = [o](ui::BuildContext&, int64_t epoch) -> ui::WidgetPtr {
                        return NearbySessionHolder(o, epoch, [] {
                          return ui::Align({.alignment = ui::Alignment::bottomCenter(), .child = NearbyMosquesBottomSheet(true)});
                        });
                      }})}),
      previewAppOptions(language));
}

struct RadarOptions {
  PreviewLanguage language;
  RadarPhase phase = RadarPhase::searching;
  // The still radar is not a RadarPhase, so it has a flag of its own, and radarView tests it
  // before the phase.
  bool still = false, navy = false;
};

// "--phase still" sets the flag and leaves phase at its default, which is then not used.
RadarOptions parseRadar(const std::vector<std::string>& args) {
  RadarOptions o;
  o.language = readPreviewOptions(args, [&o](const std::string& option, const std::function<std::string()>& value) {
    if (option == "--phase") {
      std::string v = value();
      if (v == "startup") o.phase = RadarPhase::startup;
      else if (v == "searching") o.phase = RadarPhase::searching;
      else if (v == "found") o.phase = RadarPhase::found;
      else if (v == "done") o.phase = RadarPhase::done;
      else if (v == "still") o.still = true;
      else throw core::ArgumentError("--phase wants startup, searching, found, done or still, not \"" + v + "\"");
    } else if (option == "--navy") {
      o.navy = true;
    } else {
      return false;
    }
    return true;
  });
  return o;
}

// The artwork of a phase at its middle (done: its last frame), 160 points, on its backdrop.
ui::WidgetPtr radarView(const RadarOptions& o) {
  // Ink and backdrop go in opposite pairs, navy on white or white on the night colour; changing
  // one without the other can make the radar vanish.
  ui::Color ink = o.navy ? ZandrelColor::navy : ui::Color(0xFFFFFFFF);
  ui::WidgetPtr radar;
  if (o.still) {
    radar = NearbyRadarAnimation::buildStandIn(ink, 160);
  } else {
    // Done takes the last frame at 1.0, found a later point at 0.75, startup and searching the
    // middle at 0.5.
    double at = o.phase == RadarPhase::done ? 1.0 : o.phase == RadarPhase::found ? 0.75 : 0.5;
    // The stopped animation pins the progress, so the frame does not depend on when it is drawn.
    // The asset is picked by phase and by the tone of the ink.
    radar = ui::raster::VectorAnimationView(
        {.asset = NearbyRadarAnimation::assetFor(o.phase, NearbyRadarAnimation::toneFor(ink)),
         .progress = std::make_shared<ui::AlwaysStoppedAnimation<double>>(at),
         .width = 160.0,
         .height = 160.0});
  }
  return previewApp(ui::ColoredBox({.color = o.navy ? ui::Color(0xFFFFFFFF) : kNight, .child = ui::Center({.child = radar})}),
                    previewAppOptions(o.language));
}

}  // namespace

// Called from registerMasjidViews. As there, a descriptor must be complete before it is moved into
// the registry.
void registerNearbyMosqueViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView page;
  page.name = "nearby-mosque";
  page.description = "the prayers tab's nearest-mosque page: the introduction, the radar, the nearest mosque's day, or why none";
  page.optionsUsage = "      --state intro|searching|found|failed  --failure no-location|none-nearby|lookup-failed\n"
                      "      --rtl  --lang CODE\n";
  page.build = [] { return nearbyView(parseNearby({})); };
  page.buildWithOptions = [](const std::vector<std::string>& args) { return nearbyView(parseNearby(args)); };
  // A fixed clock keeps the found mosque's day, and so its current row, the same from run to run.
  page.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  // Long enough for the page to be built and drawn, short enough that a search with the
  // three-second floor is still running.
  page.defaults.advance = core::Duration::milliseconds(1500);
  onPhone(page.defaults);
  registry.add(std::move(page));
  ui::raster::RenderableView sheet;
  sheet.name = "nearby-mosques-sheet";
  sheet.description = "the picker of the three nearest mosques, the first selected";
  sheet.optionsUsage = "      --rtl  --lang CODE\n";
  sheet.build = [] { return sheetView(readPreviewOptions({})); };
  sheet.buildWithOptions = [](const std::vector<std::string>& args) { return sheetView(readPreviewOptions(args)); };
  sheet.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  sheet.defaults.advance = core::Duration::milliseconds(100);
  onPhone(sheet.defaults);
  registry.add(std::move(sheet));
  ui::raster::RenderableView radar;
  radar.name = "radar";
  radar.description = "the nearest-mosque radar's artwork at a phase (white on the night page, or navy), or the still radar";
  radar.optionsUsage = "      --phase startup|searching|found|done|still  --navy  --rtl  --lang CODE\n";
  radar.build = [] { return radarView(parseRadar({})); };
  radar.buildWithOptions = [](const std::vector<std::string>& args) { return radarView(parseRadar(args)); };
  // Added without a moment, an advance or onPhone, since its frame is fixed by the options alone.
  registry.add(std::move(radar));
}

}  // namespace tessarin
