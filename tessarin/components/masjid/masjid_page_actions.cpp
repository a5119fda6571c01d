/*
 * Draws the row of pills under a mosque's timetable and keeps it in step with the outbox, whose
 * newest held report for this mosque turns the report pill into an undo pill. Outbox notices, the
 * report-sheet counter and a one-shot timer all lead to refresh(), which rebuilds the row and sets
 * the next timer. A build first collects the pills as plain data, measures their labels, lets
 * fit() choose which labels stay, and only then makes the widgets. The outbox is not owned here,
 * so its lifetime token is checked before the raw pointer is used.
 */
#include "tessarin/components/masjid/masjid_page_actions.h"

#include <algorithm>

#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "runtime/timer.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/components/masjid/masjid_support_form.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kNightWarning{0xFFF0A852};
constexpr ui::Color kDayWarning{0xFFD00206};
// Both fit() and row() use this gap, so the width that is tested matches the row that is drawn.
constexpr double kGap = 14;
// The pills' room besides the label: padding and a 20-point disc, or padding and a 16-point icon.
constexpr double kDiscPill = 15 + 20, kIconPill = 20 + 16, kLabelGap = 5;

// The state outlives a change of Args, including a change of mosque, so didUpdateWidget() has to
// decide what carries over.
class MasjidPageActionsState : public ui::State<MasjidPageActions> {
 public:
  void initState() override {
    // The listener captures this, so dispose() must remove it by the id kept here.
    sheetsListener_ = MasjidReportSheet::openSheetsChanged().addListener([this] { onSheetsChanged(); });
  }
  // Runs again whenever an inherited value changes; the pointer comparison keeps the listener from
  // being added twice to the same outbox.
  void didChangeDependencies() override {
    auto* outbox = ui::maybeRead<MasjidReportOutbox>(context());
    if (outbox != outbox_) {
      // Must come before the two assignments below: it needs the old pointer and the old lifetime
      // token to detach the listener.
      stopFollowingOutbox();
      outbox_ = outbox;
      outboxAlive_ = outbox ? outbox->lifetime() : std::weak_ptr<void>();
      if (outbox_) outboxListener_ = outbox_->addListener([this] { refresh(); });
    }
    // The mosque's hold may differ in the new outbox, so the timer is set afresh even when the
    // pointer stayed the same.
    rearm();
  }
  void didUpdateWidget(const MasjidPageActions& old) override {
    const auto& a = widget().args;
    // A different mosque is tested first, so moving from an unsaved mosque to a saved one does not
    // count as having just added it.
    if (a.mosque.id != old.args.mosque.id) {
      showAdded_ = false;
      addedTimer_.cancel();
    } else if (a.isSaved && !old.args.isSaved) {
      // Only the step from unsaved to saved shows the "added" pill. It stays for kAddedMs (2.5 s);
      // a mosque that was saved from the start never shows it.
      showAdded_ = true;
      addedTimer_ = runtime::Timer::run(core::Duration::milliseconds(MasjidPageActions::kAddedMs), [this] {
        if (mounted()) setState([this] { showAdded_ = false; });
      });
    } else if (!a.isSaved && old.args.isSaved) {
      // Removing the mosque within those 2.5 s ends the confirmation at once, and row() offers the
      // add pill again if onAdd is set.
      showAdded_ = false;
      addedTimer_.cancel();
    }
    // held() depends on the mosque id, so a timer set for the previous mosque must be replaced.
    rearm();
  }
  // Both timers and both listeners capture this, so all four are released here.
  void dispose() override {
    tick_.cancel();
    addedTimer_.cancel();
    stopFollowingOutbox();
    MasjidReportSheet::openSheetsChanged().removeListener(sheetsListener_);
  }

  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::Padding({.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(15)),
                        .child = ui::LayoutBuilder([this](ui::BuildContext& c, const ui::BoxConstraints& box) {
                          return row(c, box.maxWidth);
                        })});
  }

 private:
  // A pill as data, before any widget exists. row() may clear the label after measuring it, while
  // semantics keeps the full wording for screen readers.
  struct Pill {
    std::string key{}, label{}, semantics{};
    ui::WidgetPtr leading{};
    bool disc = false;
    ui::Color color{};
    std::optional<ui::FontWeight> weight{};
    std::function<void(ui::BuildContext&)> onTap{};  // none: does not react
  };

  // The one place that decides whether undo is offered; row() and rearm() both ask it, so the
  // label and the timer agree. With the feature off, a sheet open or the outbox gone there is no
  // hold to show and no timer runs.
  std::optional<MasjidReportOutbox::Held> held() const {
    if (!FeatureFlagManager::isEnabled(FeatureFlag::masjidReports)) return std::nullopt;
    if (MasjidReportSheet::openSheets() > 0 || !outbox_ || outboxAlive_.expired()) return std::nullopt;
    return outbox_->newestHeldFor(widget().args.mosque.id);
  }

  ui::WidgetPtr row(ui::BuildContext& context, double width) {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    bool fajr = prayers && prayers->getCurrentPrayer() == mirvex::Prayer::fajr;
    // White ink needs night without Fajr: at night during Fajr the ink is navy, as it is by day.
    ui::Color ink = a.isNight && !fajr ? kWhite : ZandrelColor::navy;
    auto upper = [&l10n](const std::string& s) { return localeUpperCase(s, l10n.localeName); };

    Pill report{.key = "masjidPageProblem"};
    if (FeatureFlagManager::isEnabled(FeatureFlag::masjidReports)) {
      auto h = held();
      report.disc = true;
      report.color = ink;
      report.weight = ui::FontWeight::w600;
      std::optional<HoldRing::Args> ring;
      if (h) {
        // Label and ring are both taken from the same h->left, so the number and the ring start
        // from one value in each build.
        int n = MasjidPageActions::undoSeconds(h->left);
        report.label = upper(l10n.masjidReportPillUndo(n));
        report.semantics = l10n.masjidReportPillUndoSemantics(n);
        ring = HoldRing::Args{.remaining = h->left, .color = ZandrelColor::peach, .reducesMotion = reportReducesMotion(context)};
        // The id is copied into the tap, so it undoes the report this pill was built for even if a
        // newer one is held by then.
        std::string id = h->reportId;
        report.onTap = [this, id](ui::BuildContext& c) {
          ZandrelHaptics::light(c);
          runtime::unawaited(undo(id), "masjid report undo");
        };
      } else {
        report.label = upper(l10n.masjidReport());
        report.semantics = l10n.masjidReport();
        // Captures a copy of the Args, because the widget that holds them may be replaced before
        // the tap.
        report.onTap = [a](ui::BuildContext& c) {
          runtime::unawaited(MasjidReportSheet::show(c, a.epoch, MasjidReportEntry::pill, a.mosque, a.surface), "masjid report sheet");
        };
      }
      report.leading = EntryDisc({.fill = ink.withOpacity(0.12),
                                  .iconColor = ink,
                                  .icon = h ? PillGlyph::undo : PillGlyph::chatRead,
                                  .ring = ring});
    } else {
      // Without the feature the pill opens the support form instead, has a plain icon in place of
      // the disc, and takes a warning colour that ignores Fajr.
      report.color = a.isNight ? kNightWarning : kDayWarning;
      report.label = upper(l10n.masjidReport());
      report.semantics = l10n.masjidReport();
      report.leading = pillGlyph(PillGlyph::warning, 16, report.color);
      std::string id = a.mosque.id;
      report.onTap = [id](ui::BuildContext& c) {
        ZandrelHaptics::light(c);
        runtime::unawaited(openMasjidSupportForm(c, id), "masjid support form");
      };
    }

    std::optional<Pill> add;
    // No onAdd means no pill. Otherwise it shows while the mosque is unsaved and, once saved, only
    // until showAdded_ falls back to false.
    if (a.onAdd && (!a.isSaved || showAdded_)) {
      bool saved = a.isSaved;
      add = Pill{.key = "masjidPageAdd",
                 .label = upper(saved ? l10n.masjidNearbyAdded() : l10n.masjidNearbyAdd()),
                 .semantics = saved ? l10n.masjidNearbyAdded() : l10n.masjidNearbyAdd(),
                 .leading = pillGlyph(saved ? PillGlyph::check : PillGlyph::add, 16, ink),
                 .color = ink};
      // The "added" form gets no onTap, so pill() draws it at full strength but without a
      // reaction.
      if (!saved) {
        auto onAdd = a.onAdd;
        add->onTap = [onAdd](ui::BuildContext& c) {
          ZandrelHaptics::light(c);
          onAdd();
        };
      }
    }

    MasjidSummary mosque = a.mosque;
    Pill share{.key = "masjidPageShare",
               .label = upper(l10n.masjidShareLabel()),
               .semantics = l10n.masjidShareLabel(),
               .leading = pillGlyph(PillGlyph::share, 16, ink),
               .color = ink,
               .onTap = [mosque](ui::BuildContext& c) {
                 ZandrelHaptics::light(c);
                 runtime::unawaited(shareMosque(c, mosque), "masjid share");
               }};

    // What the labels need, measured as the pills will draw them.
    ui::TextStyle ambient = ui::DefaultTextStyle::of(context).style;
    // Text scale and direction go into the measurement, so enlarged system text makes labels drop
    // earlier.
    ui::TextScaler scaler = ui::MediaQuery::textScalerOf(context);
    ui::TextDirection direction = ui::Directionality::of(context);
    auto bare = [](const Pill& p) { return p.disc ? kDiscPill : kIconPill; };
    auto full = [&](const Pill& p) {
      ui::TextStyle style = ambient;
      // Weight changes the width of the text, so the report label is measured with its own w600.
      if (p.weight) style.fontWeight = p.weight;
      return bare(p) + kLabelGap + ui::singleLineTextWidth(p.label, style, direction, scaler);
    };
    // The 0 tells fit() that there is no add pill, so its gap is not counted either.
    auto fit = MasjidPageActions::fit(width, full(report), bare(report), full(share), add ? full(*add) : 0);
    // An empty label is the signal for pill() to pass none; the icon or disc remains.
    if (!fit.reportLabel) report.label.clear();
    if (!fit.shareLabel) share.label.clear();

    ui::WidgetList pills{pill(report, fajr)};
    if (add) pills.push_back(pill(*add, fajr));
    pills.push_back(pill(share, fajr));
    ui::WidgetList spaced;
    for (auto& p : pills) {
      // The gap goes before each pill but the first, so two pills give one gap and three give two.
      if (!spaced.empty()) spaced.push_back(ui::SizedBox({.width = kGap}));
      spaced.push_back(std::move(p));
    }
    return ui::Center({.heightFactor = 1.0,
                       .child = ui::Row({.children = std::move(spaced), .mainAxisSize = ui::MainAxisSize::min})});
  }

  // Turns the data into a tappable chip. Opacity follows active alone, so an inactive row looks
  // faded while an "added" pill in an active row does not.
  ui::WidgetPtr pill(const Pill& p, bool fajr) {
    const auto& a = widget().args;
    bool reacts = a.active && p.onTap;
    ui::WidgetPtr chip = ZandrelPill({.label = p.label.empty() ? std::nullopt : std::optional(p.label),
                                      .leading = p.disc ? p.leading : nullptr,
                                      .iconWidget = p.disc ? nullptr : p.leading,
                                      .labelColor = p.color,
                                      .labelWeight = p.weight,
                                      .opacity = a.active ? 1.0 : 0.55,
                                      .isNight = a.isNight,
                                      .fajrTheme = fajr});
    // Copied out because p refers to a local of row() that is gone when the Builder runs.
    auto onTap = p.onTap;
    std::string label = p.semantics, key = p.key;
    // The Builder supplies the pill's own context, which shareMosque() needs to place the share
    // sheet by the pill rather than by the row.
    return ui::Builder([chip, onTap, reacts, label, key](ui::BuildContext& c) -> ui::WidgetPtr {
      ui::BuildContext* ctx = &c;
      std::function<void()> tap;
      if (reacts) tap = [ctx, onTap] { onTap(*ctx); };
      // excludeSemantics hides the chip's upper-case label, so the action is given here as well as
      // on the detector.
      return ui::Semantics({.label = label,
                            .button = true,
                            .enabled = reacts,
                            .onTap = tap,
                            .excludeSemantics = true,
                            .child = ui::GestureDetector({.onTap = tap,
                                                          .behavior = ui::HitTestBehavior::opaque,
                                                          .child = chip,
                                                          .key = ui::Key(key)})});
    });
  }

  // The strings and the pill's rectangle are worked out before the wait, while the context is
  // still in use.
  static runtime::Future<void> shareMosque(ui::BuildContext& context, MasjidSummary mosque) {
    const auto& l10n = *AppLocalizations::of(context);
    ui::Rect origin = shareOrigin(context);
    std::string name = mosque.displayName();
    co_await platform::ShareSheet::instance().share({.text = l10n.masjidShareMessage(name),
                                                     .subject = name,
                                                     .x = origin.left,
                                                     .y = origin.top,
                                                     .width = origin.width(),
                                                     .height = origin.height()});
  }

  runtime::Future<void> undo(std::string id) {
    // The outbox may have gone between the build and the tap.
    if (!outbox_ || outboxAlive_.expired()) co_return;
    bool undone = co_await outbox_->undo(id);
    // A refused undo leaves the row out of date, so the hold is read again.
    if (!undone) refresh();
  }

  // Rebuilds and then sets the timer again; this loop is what makes the seconds count down.
  void refresh() {
    if (!mounted()) return;
    setState([] {});
    rearm();
  }
  // The counter changes while a sheet mounts or goes: rebuild after that frame.
  void onSheetsChanged() {
    // The token guards the callback, since the row may be disposed of before the frame ends.
    ui::Binding::instance().addPostFrameCallback([this, alive = scope().token()](core::Duration) {
      if (!alive.expired()) refresh();
    });
    // Asks for a frame so the callback does not wait for some other change to cause one.
    ui::Binding::instance().scheduleFrame();
  }
  // While a report is held the row is rebuilt each second, or when the hold ends if sooner.
  void rearm() {
    // Cancelling first leaves at most one tick pending, however many notices arrive.
    tick_.cancel();
    auto h = held();
    if (!h) return;
    // With 5 s left the wait is 1 s, with 300 ms left it is 300 ms, and with nothing left it is 1
    // ms, so the timer is never set to zero or less.
    core::Duration wait = std::max(std::min(h->left, core::Duration::seconds(1)), core::Duration::milliseconds(1));
    tick_ = runtime::Timer::run(wait, [this] { refresh(); });
  }
  // Touches the outbox only while it is alive and not disposed of, and can be called repeatedly
  // because the pointer is cleared.
  void stopFollowingOutbox() {
    if (outbox_ && !outboxAlive_.expired() && !outbox_->isDisposed()) outbox_->removeListener(outboxListener_);
    outbox_ = nullptr;
  }

  MasjidReportOutbox* outbox_ = nullptr;
  // Expires with the outbox; outbox_ may be dereferenced only while this has not expired.
  std::weak_ptr<void> outboxAlive_;
  runtime::ChangeNotifier::ListenerId outboxListener_ = 0, sheetsListener_ = 0;
  runtime::Timer tick_, addedTimer_;
  bool showAdded_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidPageActions::createState() const { return std::make_unique<MasjidPageActionsState>(); }

// 4001 ms gives 5 and 4000 ms gives 4; 0 ms would give 0 and is raised to 1.
int MasjidPageActions::undoSeconds(core::Duration left) {
  int64_t ms = left.inMilliseconds();
  return static_cast<int>(std::max<int64_t>(1, (ms + 999) / 1000));
}

// With report 120, reportBare 35, share 90 and no add, all labels need 120 + 14 + 90 = 224. A
// width of 200 drops the report label (139 needed), and 130 drops both. The add pill keeps its
// label in every case, and the last result is returned without a further width check.
MasjidPageActions::Fit MasjidPageActions::fit(double width, double report, double reportBare, double share, double add) {
  double rest = add > 0 ? add + kGap : 0;
  if (width >= report + kGap + share + rest) return {};
  if (width >= reportBare + kGap + share + rest) return {.reportLabel = false};
  return {.reportLabel = false, .shareLabel = false};
}

}  // namespace tessarin
