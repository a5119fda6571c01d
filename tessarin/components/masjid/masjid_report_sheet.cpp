/*
 * Runs the report sheet from its opening to the thanks page. One state object holds the page
 * shown, a stack of pages to go back to and the mosque's local time as read at opening; build
 * turns the current page into one of the page views and hands it callbacks that lead back into
 * this state. Most answers pass through send or sendFact into submit, which waits for the outbox
 * and then replaces everything with the thanks page, while facility answers queue separately and
 * leave their page up. Throughout, the sheet follows the access epoch it was opened with and
 * removes itself once that is no longer the active one.
 */
#include "tessarin/components/masjid/masjid_report_sheet.h"

#include <any>
#include <cmath>
#include <vector>

#include "core/json.h"
#include "platform/geolocation.h"
#include "platform/location_manager.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/components/masjid/masjid_report_pages.h"
#include "tessarin/components/masjid/masjid_report_text.h"
#include "tessarin/components/masjid/masjid_report_thanks_view.h"
#include "tessarin/components/masjid/masjid_report_time_view.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/components/masjid/masjid_support_form.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/navigation_state.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

// One counter for all sheets of the process, created on first use. initState adds one and dispose
// takes one away, and both go through setValue so that listeners of openSheetsChanged can follow
// it.
runtime::ValueNotifier<int>& openCount() {
  static runtime::ValueNotifier<int> count(0);
  return count;
}

// "pill" of "MasjidReportEntry.pill".
template <typename E>
std::string enumName(E v) {
  // Without a dot, find gives npos and npos + 1 wraps to 0, so the whole string comes back instead
  // of an exception.
  std::string s = toString(v);
  return s.substr(s.find('.') + 1);
}

// The event is sent without being awaited, so slow or failing analytics never hold up the sheet.
void track(AnalyticsEvent event, core::Json props) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, std::move(props)), "mosque report analytics");
}

enum class PageKind { grid, router, time, access, status, place, facilities, note, thanks };

// A page as plain data, so that the back stack can keep copies of it. A time page may start
// without a target, and pageView fills it in once the day is known; thanks is set only on the page
// that submit builds.
struct ReportPage {
  PageKind kind = PageKind::grid;
  std::optional<MasjidReportTarget> target{};
  bool dhuhrToo = false;
  bool withSwitcher = false;
  bool changing = false;
  std::shared_ptr<const MasjidReportThanks> thanks{};

  // The id becomes the key by which the switcher tells one page from another, so a changed id
  // means a slide. With the prayer switcher every prayer shares "time" and changing prayer does
  // not slide. Without it the fact and the Dhuhr flag are part of the id, so a Friday session and
  // "time:<fact>:true" count as different pages.
  std::string id() const {
    switch (kind) {
      case PageKind::grid: return "grid";
      case PageKind::router: return "router";
      case PageKind::access: return "access";
      case PageKind::status: return "status";
      case PageKind::place: return "place";
      case PageKind::facilities: return "facilities";
      case PageKind::note: return "note";
      case PageKind::thanks: return "thanks";
      case PageKind::time: break;
    }
    if (withSwitcher) return "time";
    return "time:" + (target ? target->fact() : std::string()) + ":" + (dhuhrToo ? "true" : "false");
  }
};

// Page changes go through open, back, switchPrayer and submit, each of which sets the page inside
// setState. Work that resumes after a wait checks mounted() before it touches the page, because
// the sheet may have been closed meanwhile.
class MasjidReportSheetState final : public ui::State<MasjidReportSheet> {
 public:
  void initState() override {
    openCount().setValue(openCount().value() + 1);
    const auto& a = widget().args;
    entry_ = a.entry;
    // Read once and kept: today(), minuteNow() and the dates derived from them do not move while
    // the sheet is up. A sheet opened at 23:58 still reports for that same day after midnight.
    now_ = MasjidLocalClock::localNow(a.mosque);
    if (!a.target) {
      page_ = {.kind = PageKind::grid};
    } else if (a.target->supersededByJumuah()) {
      page_ = {.kind = PageKind::router};
    } else {
      page_ = {.kind = PageKind::time, .target = a.target};
    }
    using P = MasjidReportSheet::Page;
    // Starting on the thanks page means sending a ready report first. It waits for the first frame
    // because submit looks up the outbox through the context and calls setState, neither of which
    // belongs in initState. The token guards against the state being gone by then. Without a
    // report, the page chosen from the target stays.
    if (a.startOn == P::thanks) {
      if (!a.startReport) return;
      ui::Binding::instance().addPostFrameCallback([this, alive = scope().token()](core::Duration) {
        if (alive.expired()) return;
        const auto& args = widget().args;
        if (args.target) {
          send(*args.target, args.startReport);
        } else {
          // rfind with position 0 is a prefix test: only facts that begin with "access:" get the
          // help about the next congregation, as sendAccess gives them.
          sendFact(args.startReport, {}, std::nullopt,
                   args.startReport->fact().rfind("access:", 0) == 0 ? std::optional(help()) : std::nullopt);
        }
      });
      return;
    }
    // These starts keep the page already chosen from the target. Asking for the router alone does
    // not select it: without a superseded target the grid or the time page stands, which is what
    // lets the router page rely on having a target.
    if (a.startOn == P::opening || a.startOn == P::grid || a.startOn == P::router || (a.startOn == P::time && a.target))
      return;
    // A sheet that starts deeper gets the grid placed beneath it, so back leads there instead of
    // finding an empty stack.
    back_.push_back({.kind = PageKind::grid});
    static const std::map<P, PageKind> kinds = {{P::access, PageKind::access},         {P::status, PageKind::status},
                                                {P::place, PageKind::place},           {P::facilities, PageKind::facilities},
                                                {P::note, PageKind::note},             {P::time, PageKind::time}};
    // A time page reached here has no target yet; pageView picks the day's default one when the
    // day is known.
    page_ = {.kind = kinds.at(a.startOn), .withSwitcher = a.startOn == P::time};
  }

  // This can run many times, so the listeners are moved only when the manager really is another
  // one: first off the old, then onto the new. The closing check at the end runs every time, so a
  // sheet whose epoch is already over on its first build is also taken away.
  void didChangeDependencies() override {
    auto* manager = ui::maybeRead<MasjidManager>(context());
    if (route_.expired()) {
      if (auto* route = ui::ModalRoute::of(context())) route_ = std::weak_ptr<ui::Route>(route->shared_from_this());
    }
    if (manager != manager_) {
      stopFollowing();
      manager_ = manager;
      if (manager_) {
        // The manager is held as a raw pointer, so its lifetime token is kept beside it and tested
        // before each later use.
        managerAlive_ = manager_->lifetime();
        managerListener_ = manager_->addListener([this] { onManagerChanged(); });
        if (const auto& access = manager_->access()) {
          access_ = access;
          accessListener_ = access->addListener([this] { handleAccessChanged(); });
        }
      }
    }
    handleAccessChanged();
  }

  void dispose() override {
    stopFollowing();
    openCount().setValue(openCount().value() - 1);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
    bool reduce = reportReducesMotion(context);
    // The builder calls pageView with a context inside the page, while the key comes from the
    // page's id. A rebuild with the same id updates the page in place and keeps the state of its
    // view.
    ui::WidgetPtr view = ui::KeyedSubtree(ui::Builder([this](ui::BuildContext& c) { return pageView(c); }),
                                          ui::Key("masjid_report_page_" + page_.id()));
    bool forward = forward_;
    ui::WidgetPtr switcher = ui::AnimatedSwitcher(
        {.child = view,
         .duration = reportMotion(context, MasjidReportSheet::kSwitchMs),
         .switchInCurve = ui::Curves::easeOutCubic,
         .switchOutCurve = ui::Curves::easeInCubic,
         .transitionBuilder = [rtl, forward, current = view->key](ui::WidgetPtr child,
                                                                  ui::AnimationPtr<double> animation) -> ui::WidgetPtr {
           // The incoming page comes from the trailing side going forward, from the leading
           // side going back; the outgoing one leaves the other way (its animation runs down).
           bool incoming = child->key == current;
           // Going forward the new page starts at +kSlide and the old one ends at -kSlide; going
           // back swaps the two. Right to left flips the sign once more: on going back there, the
           // incoming side is -1 * 1 * kSlide, then negated to +kSlide.
           double side = (forward ? 1 : -1) * (incoming ? 1 : -1) * MasjidReportSheet::kSlide;
           if (rtl) side = -side;
           ui::WidgetPtr moved = ui::SlideTransition(
               {.position = ui::Tween<ui::Offset>(ui::Offset(side, 0), ui::Offset(0, 0)).animate(animation),
                .child = ui::FadeTransition({.opacity = animation, .child = child})});
           // The page on its way out stops taking taps, so a quick second tap cannot press a
           // button of a page that is already left.
           return incoming ? moved : ui::IgnorePointer({.child = moved});
         },
         .layoutBuilder = [](ui::WidgetPtr current, const ui::WidgetList& previous) -> ui::WidgetPtr {
           // The current page goes last and so lies on top of those leaving. Bottom alignment
           // keeps pages of different heights on the same lower edge while the height animates.
           ui::WidgetList layers = previous;
           if (current) layers.push_back(current);
           return ui::Stack({.children = std::move(layers), .alignment = ui::Alignment::bottomCenter()});
         }});
    ui::WidgetPtr sized = reduce ? switcher
                                 : ui::AnimatedSize({.duration = core::Duration::milliseconds(MasjidReportSheet::kHeightMs),
                                                     .curve = ui::Curves::easeOutCubic,
                                                     .alignment = ui::Alignment::bottomCenter(),
                                                     .child = switcher});
    // The corner radius scales with the screen height: 15 at a height of 852, 20 at 1136.
    double radius = 15 * ui::MediaQuery::sizeOf(context).height / 852;
    return ScreenshotScope({.labels = {{"sheet", "masjid_report"}, {"view", page_.id()}},
                            .child = ui::ClipRRect({.borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(radius), {}),
                                                    .child = sized})});
  }

 private:
  // --- access ---
  void onManagerChanged() {
    if (!mounted()) return;
    handleAccessChanged();
    if (!closing_) setState([] {});
  }

  // Once the epoch is over the sheet leaves after the frame, once.
  void handleAccessChanged() {
    // closing_ is set once and never cleared, so repeated notifications schedule a single removal.
    // An absent active epoch compares unequal to the sheet's epoch and closes it as well, as does
    // a manager that is gone.
    if (!mounted() || closing_) return;
    if (manager_ && !managerAlive_.expired() &&
        manager_->activeAccessEpoch() == std::optional<int64_t>(widget().args.epoch))
      return;
    closing_ = true;
    std::weak_ptr<ui::Route> route = route_;
    // This may be called while widgets are being built, when the navigator must not change, hence
    // the wait for the end of the frame. The route is held weakly and tested again because the
    // user may have closed the sheet in between. removeRoute takes out exactly this route, even if
    // another one lies above it; a pop would take the top one.
    ui::Binding::instance().addPostFrameCallback([route](core::Duration) {
      auto r = route.lock();
      if (!r || !r->isActive() || !r->navigator()) return;
      r->navigator()->removeRoute(*r);
    });
    // A notification can come while nothing on screen is changing; asking for a frame makes sure
    // the callback above gets its turn.
    ui::Binding::instance().scheduleFrame();
  }

  // Each listener is removed only from an object that still exists. Clearing both references
  // afterwards makes a second call harmless, as when the manager changes and the sheet is disposed
  // later.
  void stopFollowing() {
    if (manager_ && !managerAlive_.expired()) manager_->removeListener(managerListener_);
    if (auto access = access_.lock(); access && !access->isDisposed()) access->removeListener(accessListener_);
    manager_ = nullptr;
    access_.reset();
  }

  // The same epoch test as in handleAccessChanged, for actions that must not start once the sheet
  // is on its way out.
  bool owned() const {
    return !closing_ && manager_ && !managerAlive_.expired() &&
           manager_->activeAccessEpoch() == std::optional<int64_t>(widget().args.epoch);
  }

  // --- navigation ---
  void open(ReportPage page) {
    // The page being left is pushed as it stands, including a target that pageView filled in, so
    // back returns to the same prayer.
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    setState([&] {
      back_.push_back(page_);
      page_ = std::move(page);
      ++counter_;
      forward_ = true;
    });
  }

  // The entry is reset here because changeAnswer may have set it to receipt; a report sent after
  // going back then counts under the way the sheet was opened. An empty stack makes this a no-op.
  void back() {
    if (!mounted() || back_.empty()) return;
    ZandrelHaptics::light(context());
    setState([&] {
      entry_ = widget().args.entry;
      page_ = back_.back();
      back_.pop_back();
      ++counter_;
      forward_ = false;
    });
  }

  void close() {
    if (mounted()) ui::Navigator::maybePop(context());
  }

  // The page is replaced, not pushed, so after trying several prayers one step back still leads to
  // where the time page was opened from. The new page also drops the changing flag, which belonged
  // to the answer first picked.
  void switchPrayer(const MasjidReportSlot& slot) {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    setState([&] {
      page_ = {.kind = PageKind::time, .target = slot.target, .dhuhrToo = slot.dhuhrToo, .withSwitcher = true};
    });
  }

  // The entry is set before the page opens so that a report sent from it is tracked as coming from
  // a receipt. A row superseded by Jumuah opens with dhuhrToo, because the plain Dhuhr page is not
  // the one that answer belongs to.
  void changeAnswer(const MasjidReportTarget& target) {
    entry_ = MasjidReportEntry::receipt;
    open({.kind = PageKind::time,
          .target = target,
          .dhuhrToo = target.supersededByJumuah(),
          .withSwitcher = true,
          .changing = true});
  }

  // --- data ---
  core::DateTime dateAt(int daysFromToday) const {
    // Relies on the constructor carrying days over the end of a month: from 31 January, one day
    // ahead is passed as 32 January and stands for 1 February. Midnight UTC serves as a bare date,
    // so no clock change can shift it.
    return core::DateTime::utc(now_.year(), now_.month(), now_.day() + daysFromToday);
  }

  std::optional<MasjidReportDay> day(ui::BuildContext& context, int daysFromToday = 0) const {
    if (!manager_ || managerAlive_.expired()) return std::nullopt;
    core::DateTime date = dateAt(daysFromToday);
    auto d = manager_->dayFor(widget().args.mosque.id, date, widget().args.epoch);
    if (!d) return std::nullopt;
    const auto& l10n = *AppLocalizations::of(context);
    return MasjidReportDay::of(
        date, *d, [&l10n](int i, int n) { return l10n.masjidJumuahName(n, i); },
        {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()});
  }

  // Minutes since the mosque's local midnight: 13:05 gives 785.
  int minuteNow() const { return now_.hour() * 60 + now_.minute(); }
  std::string today() const { return isoDay(now_); }

  // Watched, not just read, so that pages showing receipts are rebuilt when the outbox changes. It
  // is null where no outbox is provided, and each caller handles that.
  MasjidReportOutbox* outbox(ui::BuildContext& context) const { return ui::maybeWatch<MasjidReportOutbox>(context); }

  std::map<std::string, ReportStance> stances(ui::BuildContext& context, const std::string& day) const {
    auto* o = outbox(context);
    return o ? o->receiptsFor(widget().args.mosque.id, day) : std::map<std::string, ReportStance>{};
  }

  // Only the Iqama tile needs the day; the other five are there with or without it. Its subtitle
  // and its tap use the same target, so the page that opens is about the prayer the tile named.
  std::vector<ReportTileSpec> tiles(ui::BuildContext& context, const std::optional<MasjidReportDay>& d) {
    const auto& l10n = *AppLocalizations::of(context);
    MasjidReportText text = MasjidReportText::of(context, now_);
    const auto& m = widget().args.mosque;
    std::vector<ReportTileSpec> out;
    if (d) {
      MasjidReportTarget t = d->defaultTarget(minuteNow());
      out.push_back({"Iqama", "report_iqama_time", l10n.masjidReportTileIqama(),
                     l10n.masjidReportTileIqamaSub(t.label, t.iqamah ? text.time(*t.iqamah) : l10n.masjidReportNoTime()),
                     [this, t] {
                       open({.kind = PageKind::time, .target = t, .dhuhrToo = t.supersededByJumuah(), .withSwitcher = true});
                     }});
    }
    auto opens = [this](PageKind k) { return [this, k] { open({.kind = k}); }; };
    out.push_back({"Access", "report_cant_get_in", l10n.masjidReportTileAccess(), l10n.masjidReportTileAccessSub(),
                   opens(PageKind::access)});
    out.push_back({"Status", "report_closed_moved", l10n.masjidReportTileStatus(), l10n.masjidReportTileStatusSub(),
                   opens(PageKind::status)});
    // Address, then city, then a general phrase: the first that is not blank after trimming is
    // shown.
    std::string where = trimmedText(m.address.value_or(""));
    if (where.empty()) where = trimmedText(m.city.value_or(""));
    // Kept in its own direction: a house number stays first in a right-to-left line.
    where = where.empty() ? l10n.masjidReportTileAddressFallback() : "\u2068" + where + "\u2069";
    out.push_back({"Place", "report_address_pin", l10n.masjidReportTileAddress(), where, opens(PageKind::place)});
    out.push_back({"Facilities", "report_facilities", l10n.masjidReportTileFacilities(),
                   l10n.masjidReportTileFacilitiesSub(), opens(PageKind::facilities)});
    out.push_back({"Note", "report_something_else", l10n.masjidReportTileNote(), l10n.masjidReportTileNoteSub(),
                   opens(PageKind::note)});
    return out;
  }

  // Two passes give the card its order: first the day's prayers in timetable order, which can be
  // changed, then answers about the mosque itself, which cannot.
  std::vector<ReportAnswer> answers(ui::BuildContext& context, const std::optional<MasjidReportDay>& d) {
    const auto& l10n = *AppLocalizations::of(context);
    MasjidReportText text = MasjidReportText::of(context, now_);
    const auto& m = widget().args.mosque;
    std::string day = today();
    auto given = stances(context, day);
    auto* o = outbox(context);
    std::vector<ReportAnswer> out;
    std::set<std::string> rowFacts;
    if (d) {
      for (const auto& row : d->rows()) {
        // Every row is noted, answered or not, so that the second pass leaves all prayer facts to
        // the first.
        rowFacts.insert(row.fact());
        auto it = given.find(row.fact());
        if (it == given.end()) continue;
        core::Json claim = o ? o->receiptClaimFor(m.id, day, row.fact()) : core::Json(nullptr);
        auto statement = text.statement(row, it->second, claim);
        // When no full statement can be made from the claim, the line falls back to a plain
        // confirmed or reported mark, so a prayer's answer is never dropped from the card.
        std::string line = statement ? text.receiptLine(*statement, day)
                           : it->second == ReportStance::confirm ? l10n.masjidReportMarkConfirmed()
                                                                 : l10n.masjidReportMarkReported();
        out.push_back({it->second, line, [this, row] { changeAnswer(row); }});
      }
    }
    MasjidReportFactText facts(l10n);
    for (const auto& [fact, stance] : given) {
      if (rowFacts.count(fact)) continue;
      core::Json claim = o ? o->receiptClaimFor(m.id, day, fact) : core::Json(nullptr);
      auto sentence = facts.factStatement(fact, stance, claim, m.displayName());
      // An answer without a sentence of its own is left out, as there would be nothing to print.
      if (!sentence) continue;
      out.push_back({stance, l10n.masjidReportReceiptPlain(*sentence), {}});
    }
    return out;
  }

  void openSupport() {
    if (!mounted() || !owned()) return;
    ZandrelHaptics::light(context());
    runtime::unawaited(openMasjidSupportForm(context(), widget().args.mosque.id), "mosque support form");
  }

  // --- pages ---
  ui::WidgetPtr pageView(ui::BuildContext& context) {
    const auto& m = widget().args.mosque;
    MasjidReportText text = MasjidReportText::of(context, now_);
    switch (page_.kind) {
      case PageKind::grid: {
        auto d = day(context);
        return MasjidReportGridView({.displayName = m.displayName(),
                                     .day = today(),
                                     .text = text,
                                     .tiles = tiles(context, d),
                                     .answers = answers(context, d),
                                     .onSupport = [this] { openSupport(); },
                                     .onClose = [this] { close(); }});
      }
      // The target can be dereferenced here because initState chooses this page only for a target
      // superseded by Jumuah, and no other code opens it. Receipts are read for the target's day,
      // which need not be today.
      case PageKind::router: {
        const auto& target = *widget().args.target;
        return MasjidReportRouterView(
            {.target = target,
             .displayName = m.displayName(),
             .text = text,
             .stances = stances(context, target.day),
             .onSession = [this](const MasjidReportTarget& s) { open({.kind = PageKind::time, .target = s}); },
             .onDhuhrToo = [this, target] { open({.kind = PageKind::time, .target = target, .dhuhrToo = true}); },
             .onClose = [this] { close(); }});
      }
      case PageKind::thanks:
        return MasjidReportThanksView({.thanks = page_.thanks,
                                       .displayName = m.displayName(),
                                       .text = text,
                                       .outbox = outbox(context),
                                       .onDone = [this] { close(); },
                                       .onRefined = [this] { trackRefined(); },
                                       .onOpenQibla = [this] { openQibla(); }});
      // While the day is unknown, both the present and the passed windows fall back to between, so
      // the question can still be answered.
      case PageKind::access: {
        auto d = day(context);
        (void)day(context, 1);  // its week is fetched for the help after the report
        return MasjidReportAccessView(
            {.displayName = m.displayName(),
             .text = text,
             .present = d ? d->nowWindow(minuteNow()) : AccessWindow::between,
             .passed = d ? d->passedWindows(minuteNow()) : std::vector<AccessWindow>{AccessWindow::between},
             .onSend = [this](AccessWindow w, AccessFinding f) { sendAccess(w, f); },
             .onBack = [this] { back(); }});
      }
      case PageKind::facilities:
        return MasjidReportFacilitiesView(
            {.displayName = m.displayName(),
             .text = text,
             .outbox = outbox(context),
             .onSend = [this](MasjidReportBodyPtr body) { return sendAmenity(std::move(body)); },
             .onClose = [this] { close(); },
             .onBack = [this] { back(); }});
      case PageKind::place:
        // Both pin answers carry the mosque's listed coordinates, so the report says which
        // position was confirmed or disputed.
        return MasjidReportPlaceView({.displayName = m.displayName(),
                                      .text = text,
                                      .addressLine = addressLine(),
                                      .onAddress = [this](std::optional<AddressIssue> issue) { sendAddress(issue); },
                                      .onPinRight = [this] { sendFact(PinReport::confirm(widget().args.mosque.lat, widget().args.mosque.lng)); },
                                      .onPinWrong = [this] { sendFact(PinReport::dispute(widget().args.mosque.lat, widget().args.mosque.lng)); },
                                      .onAtEntrance = [this] { return sendPinAtEntrance(); },
                                      .onBack = [this] { back(); }});
      case PageKind::status:
        return MasjidReportStatusView({.displayName = m.displayName(),
                                       .text = text,
                                       .onSend = [this](std::shared_ptr<const StatusReport> body) { sendStatus(std::move(body)); },
                                       .onBack = [this] { back(); }});
      case PageKind::note:
        return MasjidReportNoteView({.displayName = m.displayName(),
                                     .text = text,
                                     .onSend = [this](const std::string& note) { sendNote(note); },
                                     .onBack = [this] { back(); }});
      case PageKind::time: {
        std::optional<MasjidReportDay> d;
        // The day is looked up only when something needs it: the switcher's slots or a missing
        // target. A page opened for a fixed target, such as a Friday session, does without.
        if (page_.withSwitcher || !page_.target) d = day(context);
        if (!page_.target) {
          // The Iqama tile's page before its day is known.
          if (!d) return standInPage(context, text);
          // The default is stored in the page and not worked out on each build, so later rebuilds
          // stay on the same prayer. From here on the target is set.
          page_.target = d->defaultTarget(minuteNow());
          page_.dhuhrToo = page_.target->supersededByJumuah();
        }
        const auto& target = *page_.target;
        std::optional<MasjidReportTimeView::Receipt> receipt;
        auto given = stances(context, target.day);
        if (auto it = given.find(target.fact()); it != given.end()) {
          auto* o = outbox(context);
          receipt = MasjidReportTimeView::Receipt{it->second,
                                                  o ? o->receiptClaimFor(m.id, target.day, target.fact()) : core::Json(nullptr)};
        }
        // The slots stay empty if the day is unknown, even on a page with a switcher; the target
        // alone is enough to show the page.
        std::optional<std::vector<MasjidReportSlot>> slots;
        if (page_.withSwitcher && d) slots = d->slots();
        bool hasBack = !back_.empty();
        return MasjidReportTimeView(
            {.target = target,
             .displayName = m.displayName(),
             .text = text,
             .dhuhrToo = page_.dhuhrToo,
             .receipt = receipt,
             .onSend = [this, target](MasjidReportBodyPtr body) { send(target, std::move(body)); },
             .onClose = [this] { close(); },
             .onBack = hasBack ? std::function<void()>([this] { back(); }) : std::function<void()>(),
             .changing = page_.changing,
             .slots = slots,
             .todayStances = stances(context, today()),
             .onSwitch = [this](const MasjidReportSlot& s) { switchPrayer(s); },
             .initialMode = counter_ == 0 ? widget().args.startMode : MasjidReportTimeView::Mode::none},
            ui::Key("masjid_report_time_view"));
      }
      default: break;
    }
    return standInPage(context, text);
  }

  // --- sending ---
  void send(const MasjidReportTarget& target, MasjidReportBodyPtr body) {
    // The body, the name and the target are copied into the builder because it runs only after the
    // outbox has answered, long after this call has returned.
    std::string name = widget().args.mosque.displayName();
    runtime::unawaited(submit(body, target.day,
                              [body, name, target](const PendingReport& pending, const MasjidReportText& text) {
                                return MasjidReportThanks::forTime(body, name, pending, target, text);
                              }),
                       "mosque report");
  }

  // A report of today about the mosque itself, thanked by its fact's sentence.
  void sendFact(MasjidReportBodyPtr body, std::set<MasjidReportRefine> refinements = {},
                std::optional<std::string> attached = std::nullopt, std::optional<MasjidReportHelp> help = std::nullopt) {
    std::string name = widget().args.mosque.displayName();
    std::string day = today();
    runtime::unawaited(submit(body, day,
                              [=](const PendingReport& pending, const MasjidReportText& text) {
                                return MasjidReportThanks::forFact(body, name, day, pending, text, attached, help, refinements);
                              }),
                       "mosque report");
  }

  // The same properties serve both events of one report: refined is false when the outbox has
  // taken it and true when the user adds detail on the thanks page. entry_ is read at the moment
  // of sending.
  void trackSubmitted(const MasjidReportBody& body, bool refined) {
    core::Json props = widget().args.mosque.analyticsProps();
    props["fact_kind"] = body.kind();
    props["stance"] = std::string(name(body.stance()));
    props["entry"] = enumName(entry_);
    props["surface"] = enumName(widget().args.surface);
    props["refined"] = refined;
    track(AnalyticsEvent::masjidReportSubmitted, std::move(props));
  }
  void trackRefined() {
    if (page_.thanks) trackSubmitted(*page_.thanks->body, true);
  }

  // The next listed congregation, today or else tomorrow's Fajr, for a user who could not get in.
  MasjidReportHelp help() {
    // The third field says whether the time is tomorrow's. After the day's last iqama, the first
    // prayer of the next day is given with true; if that day is unknown or its first prayer has no
    // iqama, the help is empty. It is worked out at the tap, before the report is queued.
    MasjidReportText text = MasjidReportText::of(context(), now_);
    if (auto d = day(context())) {
      if (auto next = d->nextIqama(minuteNow()); next && next->iqamah) return {next->label, text.time(*next->iqamah), false};
    }
    if (auto tomorrow = day(context(), 1); tomorrow && !tomorrow->prayers.empty()) {
      const auto& fajr = tomorrow->prayers.front();
      if (fajr.iqamah) return {fajr.label, text.time(*fajr.iqamah), true};
    }
    return {};
  }

  void sendAccess(AccessWindow w, AccessFinding f) {
    if (!mounted()) return;
    sendFact(std::make_shared<AccessReport>(w, f), {}, std::nullopt, help());
  }

  // Not held by the one-submission rule: each facility sends on its own and the page stays.
  runtime::Future<std::optional<PendingReport>> sendAmenity(MasjidReportBodyPtr body) {
    // No page, no outbox and a failed submit all come back as none, so the view has a single
    // failure case to handle. sending_ is left alone, so several facilities can be under way
    // together.
    if (!mounted()) co_return std::nullopt;
    auto* o = outbox(context());
    if (!o) co_return std::nullopt;
    ZandrelHaptics::medium(context());
    std::optional<PendingReport> pending;
    try {
      auto submitting = o->submit(MasjidReport(body, widget().args.mosque.id, today()));
      pending = co_await submitting;
    } catch (...) {
      co_return std::nullopt;
    }
    trackSubmitted(*body, false);
    co_return pending;
  }

  // The address as the place page shows it: at most 300 code points.
  std::string addressLine() const {
    // The first byte of a UTF-8 character tells its length, so the cut falls between characters:
    // 310 times "é" is 620 bytes and is cut at byte 600. The min below covers a last character
    // whose bytes are incomplete.
    std::string line = widget().args.mosque.addressLine();
    size_t at = 0;
    for (int n = 0; at < line.size() && n < 300; ++n) {
      unsigned char c = static_cast<unsigned char>(line[at]);
      at += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return line.substr(0, std::min(at, line.size()));
  }

  void sendAddress(std::optional<AddressIssue> issue) {
    // The report quotes the clipped line exactly as the page displayed it, so the answer is about
    // the text the user saw. No issue means the address is right, and then there is no address
    // text to refine.
    std::string line = addressLine();
    if (line.empty()) return;
    std::set<MasjidReportRefine> refine;
    if (issue) refine.insert(MasjidReportRefine::addressText);
    sendFact(std::make_shared<AddressReport>(line, issue), std::move(refine));
  }

  // The pin disputed from where the user stands: one fix within 12 s, kept only while the
  // place page this started on is still the one shown; without a fix the dispute goes alone.
  runtime::Future<void> sendPinAtEntrance() {
    if (!mounted()) co_return;
    // The page kind alone would not do for the later check: going back and opening the place page
    // again shows the same kind, but each step raises the counter, so a fix asked for earlier is
    // dropped.
    int counter = counter_;
    const auto& locate = widget().args.deviceLocationOnce;
    std::optional<MasjidPoint> fix;
    try {
      // A timeout gives an empty fix and an error is turned into one below, so both end in a
      // dispute without a proposed position.
      auto taking = runtime::withTimeout(locate ? locate(context()) : MasjidReportSheet::deviceLocationOnce(context()),
                                         core::Duration::seconds(12), std::optional<MasjidPoint>());
      fix = co_await taking;
    } catch (...) {
      fix.reset();
    }
    if (!mounted() || page_.kind != PageKind::place || counter_ != counter) co_return;
    const auto& m = widget().args.mosque;
    std::optional<MasjidPoint> proposal;
    std::optional<std::string> attached;
    // Coordinates that are not finite or lie outside the globe are treated like no fix. The rest
    // are rounded to five decimals, about a metre: 52.123456 becomes 52.12346. The distance is
    // measured from the rounded point, so the text on the thanks page describes what is sent.
    if (fix && std::isfinite(fix->lat) && std::isfinite(fix->lng) && std::abs(fix->lat) <= 90 && std::abs(fix->lng) <= 180) {
      auto round5 = [](double v) { return std::round(v * 1e5) / 1e5; };
      proposal = MasjidPoint{round5(fix->lat), round5(fix->lng)};
      double metres = platform::Geolocation::distanceBetween(m.lat, m.lng, proposal->lat, proposal->lng);
      attached = MasjidReportFactText(*AppLocalizations::of(context())).locationAttached(metres);
    }
    sendFact(PinReport::dispute(m.lat, m.lng, proposal), {}, attached);
  }

  // Back to the tabs, on the Qibla one.
  void openQibla() {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    // Fetched before the pop, because the sheet's context must not be used for lookups once its
    // route is gone.
    auto& navigation = NavigationState::of(context());
    ui::Navigator::of(context()).popUntil([](const ui::Route& r) { return r.isFirst(); });
    navigation.showQiblaTab();
  }

  void sendStatus(std::shared_ptr<const StatusReport> body) {
    // The status is read before body is moved into sendFact. Only a temporary closure leads to the
    // question about reopening; the other states have no such date.
    std::set<MasjidReportRefine> refine;
    if (body->status() == ClosureStatus::closedTemporarily) refine.insert(MasjidReportRefine::reopening);
    sendFact(std::move(body), std::move(refine));
  }

  void sendNote(const std::string& text) {
    std::string note = trimmedText(text);
    if (note.empty()) return;
    sendFact(std::make_shared<NoteReport>(note));
  }

  using ThanksBuilder = std::function<MasjidReportThanks(const PendingReport&, const MasjidReportText&)>;

  // One submission per sheet: a second tap while the first is queued does nothing; a failure
  // leaves the page as it was for another try.
  runtime::Future<void> submit(MasjidReportBodyPtr body, std::string day, ThanksBuilder thanks) {
    // The flag is set before the first wait, so a second tap finds it already up. It is cleared
    // only on failure: after a success it stays set, which limits the sheet to one report of this
    // kind. With no outbox nothing is marked and nothing happens.
    if (sending_ || !mounted()) co_return;
    auto* o = outbox(context());
    if (!o) co_return;
    sending_ = true;
    ZandrelHaptics::medium(context());
    const auto& m = widget().args.mosque;
    std::weak_ptr<void> outboxAlive = o->lifetime();
    PendingReport pending;
    try {
      auto submitting = o->submit(MasjidReport(body, m.id, day));
      pending = co_await submitting;
    } catch (...) {
      // Clearing the flag allows another try; rethrowing passes the error on to the unawaited call
      // that started this. The page was not touched, so the user's choices remain.
      sending_ = false;
      throw;
    }
    // Counted before the mounted check, since the report is queued even if the user has closed the
    // sheet meanwhile.
    trackSubmitted(*body, false);
    if (!mounted()) co_return;
    auto record = std::make_shared<const MasjidReportThanks>(thanks(pending, MasjidReportText::of(context(), now_)));
    // Emptying the stack makes the thanks page final: there is no way back to a form already sent.
    // Raising the counter also makes a location request still running give up its result.
    setState([&] {
      back_.clear();
      page_ = {.kind = PageKind::thanks, .thanks = record};
      ++counter_;
      forward_ = true;
    });
  }

  // A page's frame without its body: the Iqama tile's page while the mosque's day is not known
  // (its week not loaded), with back (or close on the first page).
  ui::WidgetPtr standInPage(ui::BuildContext& context, const MasjidReportText& text) {
    const auto& l10n = text.l10n();
    const auto& m = widget().args.mosque;
    std::string title;
    switch (page_.kind) {
      case PageKind::time: title = page_.target ? page_.target->label : l10n.masjidReportTileIqama(); break;
      case PageKind::access: title = l10n.masjidReportAccessTitle(); break;
      case PageKind::status: title = l10n.masjidReportStatusTitle(m.displayName()); break;
      case PageKind::place: title = l10n.masjidReportPlaceTitle(m.displayName()); break;
      case PageKind::facilities: title = l10n.masjidReportFacilitiesTitle(m.displayName()); break;
      case PageKind::note: title = l10n.masjidReportNoteTitle(); break;
      default: break;
    }
    // With nothing to go back to, the same button closes the sheet, and its icon and spoken label
    // change with it.
    bool hasBack = !back_.empty();
    return BottomSheetWidget({.body = ui::SizedBox({}),
                              .title = title,
                              .description = {},
                              .navigationTitle = text.nav(reportTitleName(m.displayName()),
                                                          page_.target ? page_.target->day : today()),
                              .heightRatio = 0.46,
                              .onBack = [this, hasBack] { hasBack ? back() : close(); },
                              .backIcon = hasBack ? std::optional(reportBackArrow(context)) : std::nullopt,
                              .backSemanticsLabel = hasBack ? l10n.back() : l10n.campaignClose(),
                              .bodyFillsRemaining = true});
  }

  // Valid only while managerAlive_ has not expired; both are tested together wherever the pointer
  // is used.
  MasjidManager* manager_ = nullptr;
  std::weak_ptr<void> managerAlive_;
  runtime::ChangeNotifier::ListenerId managerListener_ = 0;
  std::weak_ptr<MasjidTimetablesService> access_;
  runtime::ChangeNotifier::ListenerId accessListener_ = 0;
  std::weak_ptr<ui::Route> route_;

  ReportPage page_;
  // Oldest page first. Empty means the first page is showing, and then the time page gets no back
  // action.
  std::vector<ReportPage> back_;
  MasjidReportEntry entry_ = MasjidReportEntry::pill;
  // A placeholder until initState puts in the mosque's local time.
  core::DateTime now_ = core::DateTime::fromMillisecondsSinceEpoch(0, true);
  // Raised by open, back and submit, but not by switchPrayer. Zero means the sheet is still on its
  // first page, where the time view gets the start mode; sendPinAtEntrance compares it to notice
  // that the user has moved on.
  int counter_ = 0;
  bool forward_ = true;
  bool sending_ = false;
  bool closing_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidReportSheet::createState() const { return std::make_unique<MasjidReportSheetState>(); }

int MasjidReportSheet::openSheets() { return openCount().value(); }
runtime::ChangeNotifier& MasjidReportSheet::openSheetsChanged() { return openCount(); }

runtime::Future<void> MasjidReportSheet::show(ui::BuildContext& context, int64_t epoch, MasjidReportEntry entry,
                                              const MasjidSummary& mosque, MasjidReportSurface surface,
                                              std::optional<MasjidReportTarget> target) {
  auto* manager = ui::maybeRead<MasjidManager>(context);
  // Nothing opens, and no opening is counted, unless the epoch is the active one at this moment.
  // The sheet repeats the test itself, since access can also end while it is up.
  if (!manager || manager->activeAccessEpoch() != std::optional<int64_t>(epoch)) co_return;
  ZandrelHaptics::light(context);
  core::Json props = mosque.analyticsProps();
  props["entry"] = enumName(entry);
  props["surface"] = enumName(surface);
  track(AnalyticsEvent::masjidReportOpened, std::move(props));
  Args args{.mosque = mosque, .target = std::move(target), .epoch = epoch, .entry = entry, .surface = surface};
  // The background is transparent because the sheet clips its own rounded corners. The builder
  // keeps its own copy of the arguments, and the returned future completes when the sheet is
  // closed.
  std::any closed = co_await ui::showModalBottomSheet(
      context, {.builder = [args](ui::BuildContext&) { return MasjidReportSheet(args); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .animated = !reportReducesMotion(context),
                .routeSettings = {.name = "masjid_report"}});
  (void)closed;
}

MasjidReportSheet::RowTap MasjidReportSheet::rowTap(ui::BuildContext& context, int64_t epoch, const MasjidSummary& mosque,
                                                    MasjidReportSurface surface) {
  // With the feature off the result is an empty function, so a caller can test it to decide
  // whether its rows take taps. The mosque is copied into the tap, which may come long after this
  // call.
  if (!FeatureFlagManager::isEnabled(FeatureFlag::masjidReports)) return {};
  ui::BuildContext* ctx = &context;
  return [ctx, epoch, mosque, surface](MasjidReportTarget target) {
    return show(*ctx, epoch, MasjidReportEntry::row, mosque, surface, std::move(target));
  };
}

runtime::Future<std::optional<MasjidPoint>> MasjidReportSheet::deviceLocationOnce(ui::BuildContext&) {
  // The location manager is a local of the coroutine and so stays alive until the position has
  // arrived. The current time is taken after the wait, so the fix is judged by its age on arrival.
  ZandrelLocationManager location;
  auto getting = location.getLocation();
  std::optional<platform::Position> position = co_await getting;
  if (!position) co_return std::nullopt;
  co_return entranceFixOf(*position, core::DateTime::now());
}

std::optional<MasjidPoint> MasjidReportSheet::entranceFixOf(const platform::Position& p, const core::DateTime& now) {
  // Accuracy must be a real number from 0 to 50 metres. The finite test comes first because NaN
  // would pass both comparisons. The age limit below is also inclusive: a fix exactly 60 seconds
  // old is kept, one a millisecond older is not.
  if (!std::isfinite(p.accuracy) || p.accuracy < 0 || p.accuracy > 50) return std::nullopt;
  if (now.millisecondsSinceEpoch() - p.timestamp.millisecondsSinceEpoch() > 60'000) return std::nullopt;
  return MasjidPoint{p.latitude, p.longitude};
}

}  // namespace tessarin
