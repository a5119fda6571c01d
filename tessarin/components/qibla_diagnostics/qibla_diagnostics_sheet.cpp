/*
 * Shows a debug sheet that collects a Qibla diagnostics log, turns it into a readable report and
 * offers it for copying, sharing or sending to support. The button appears when a preference is
 * on, and by default opens the sheet as a modal. The sheet's state starts a collection at once and
 * moves between spinner, error and report as it ends; refresh and retry start the same collection
 * again. Copy, share and support take their text from the last collected log and the
 * precise-location switch. After each wait, code that still needs the state first checks that it
 * is alive and mounted.
 */
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_sheet.h"

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/qibla_diagnostics/qibla_diagnostics_views.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/services/qibla/qibla_diagnostics_presenter.h"
#include "tessarin/services/qibla/qibla_diagnostics_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/controls/tooltip.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Packed as alpha, red, green, blue, with 0xFF in front making the colour opaque. The salmon draws
// the line under the header, and the red marks the error glyph.
constexpr ui::Color kSheetSalmon{0xFFF9A68E};
constexpr ui::Color kSheetRed{0xFFD00206};
constexpr const char* kSheetCategory = "🧭 [QIBLA]";

// Sizes written as design values go through here to follow the device. Thin details, such as the
// 1-high divider and the 4-high drag handle, are given directly and stay fixed.
double sheetSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Without `height` the line height is left unset; the switch's explanatory text passes 1.3 because
// it can wrap over several lines.
ui::TextStyle sheetStyle(ui::Color color, double size, ui::FontWeight weight = ui::FontWeight::w400,
                    std::optional<double> height = std::nullopt) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .height = height, .fontFamily = "Poppins"};
}

// A button as screen readers and taps reach it: one label, the whole area tappable. Disabled
// without `onTap`.
ui::WidgetPtr pressable(std::string label, std::function<void()> onTap, ui::WidgetPtr child) {
  bool enabled = bool(onTap);
  // The callback is copied into both widgets: Semantics serves activation by a screen reader, the
  // GestureDetector serves touch. Excluding the child's semantics keeps a visible text such as
  // "Copy" from being announced again beside the label. An empty callback reaches both, so neither
  // route can act while `enabled` is false.
  return ui::Semantics({.label = std::move(label),
                        .button = true,
                        .enabled = enabled,
                        .onTap = onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector(
                            {.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = std::move(child)})});
}

// A round icon button with its tooltip (the header's refresh and close).
ui::WidgetPtr headerButton(QiblaDiagnosticsGlyph glyph, const char* tooltip, std::function<void()> onPressed) {
  // The tooltip text doubles as the screen-reader label, since the glyph carries no words. The 22
  // glyph sits centred in a 44 square, so the touch target is twice as wide as the drawing.
  return ui::Tooltip(
      {.message = tooltip,
       .child = pressable(tooltip, std::move(onPressed),
                          ui::SizedBox({.width = sheetSize(44),
                                        .height = sheetSize(44),
                                        .child = ui::Center({.child = qiblaDiagnosticsGlyph(
                                                                 glyph, ui::Colors::white.withOpacity(0.85), sheetSize(22))})}))});
}

// An outlined button of the support package (copy, share).
ui::WidgetPtr actionButton(QiblaDiagnosticsGlyph glyph, const char* label, std::function<void()> onPressed) {
  return pressable(
      label, std::move(onPressed),
      ui::Container({.alignment = ui::Alignment::center(),
                     .decoration = ui::BoxDecoration{.border = ui::Border::all(ZandrelColor::peach.withOpacity(0.7), 1),
                                                     .borderRadius = ui::BorderRadius::circular(sheetSize(12))},
                     .height = sheetSize(44),
                     .child = ui::Row({.children = {qiblaDiagnosticsGlyph(glyph, ZandrelColor::peach, sheetSize(18)),
                                                    ui::SizedBox({.width = sheetSize(8)}),
                                                    ui::Text(label, {.style = sheetStyle(ZandrelColor::peach, Dimensions::fontSize14(),
                                                                                    ui::FontWeight::w600)})},
                                       .mainAxisAlignment = ui::MainAxisAlignment::center,
                                       .mainAxisSize = ui::MainAxisSize::min})}));
}

// Holds everything that changes while the sheet is open: the phase, the collected log, the switch
// and the scroll controller. The widget's `args` supply the inputs and are read through `widget()`
// when needed.
class QiblaDiagnosticsSheetState final : public ui::State<QiblaDiagnosticsSheet> {
 public:
  void initState() override {
    // Created once here rather than in `content()`, so rebuilding the list, for instance after
    // flipping the switch, reuses the same controller instead of starting from the initial offset.
    scroll_ = std::make_unique<ui::ScrollController>(widget().args.initialScrollOffset);
    // No `setState` is needed first, because `phase_` already starts as collecting and the first
    // build shows the spinner.
    runtime::unawaited(collect(), "qibla diagnostics collection");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    ui::Size size = ui::MediaQuery::sizeOf(context);
    ui::EdgeInsets pad = ui::MediaQuery::paddingOf(context);
    // Takes nine tenths of the height left between the system insets. With a height of 800 and
    // insets of 40 and 20, that is 0.9 * 740 = 666.
    double height = 0.9 * (size.height - pad.top - pad.bottom);
    ui::WidgetPtr body;
    // Only the area under the header depends on the phase. The header is added in all three, so
    // Refresh and Close can be reached during a collection and after a failure.
    switch (phase_) {
      case Phase::collecting:
        body = ui::Center({.child = ui::SizedBox({.width = sheetSize(32),
                                                  .height = sheetSize(32),
                                                  .child = ui::CircularProgressIndicator(
                                                      {.color = ZandrelColor::peach,
                                                       .strokeWidth = 3,
                                                       .semanticsLabel = std::string("Collecting diagnostics")})})});
        break;
      case Phase::failed:
        body = errorView();
        break;
      case Phase::collected:
        body = content();
        break;
    }
    // The anti-aliased clip cuts scrolling content at the rounded corners. `Expanded` gives the
    // body the height the header leaves over, which bounds the list inside the column.
    auto panel = ui::Container(
        {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                         .borderRadius = ui::BorderRadius::only(ui::Radius::circular(sheetSize(24)),
                                                                                ui::Radius::circular(sheetSize(24)))},
         .width = size.width,
         .height = height,
         .clipBehavior = ui::Clip::antiAlias,
         .child = ui::Column({.children = {header(), ui::Expanded({.child = body})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    return ScreenshotScope({.labels = {{"screen", "qibla"}, {"sheet", "qibla_diagnostics"}}, .active = true, .child = panel});
  }

 private:
  // Selects the body. `error_` is meaningful in `failed` and `log_` in `collected`; either may
  // hold a value from an earlier run in the other phases.
  enum class Phase { collecting, failed, collected };

  // The newest collection wins; an older one that ends later is dropped.
  runtime::Future<void> collect() {
    // Takes this run's number before any wait. If run 1 is still pending when Refresh starts run
    // 2, `generation_` becomes 2, so run 1 finds 1 != 2 at its end and changes nothing, whether it
    // succeeded or failed.
    uint64_t generation = ++generation_;
    // Obtained while the state still exists, so that after a wait the coroutine can ask whether it
    // is gone without touching any member.
    auto alive = lifetime();
    core::Json log;
    std::string failure;
    try {
      if (widget().args.collect) {
        // A supplied collector replaces the service entirely. It is copied into the coroutine
        // first, so the callable stays valid during the wait even if the widget and its `args` are
        // replaced meanwhile.
        auto run = widget().args.collect;
        log = co_await run();
      } else {
        auto service = widget().args.diagnosticsService;
        QiblaViewModel* vm = widget().args.viewModel;
        // Both are needed here, unlike with a supplied collector. The throw lands in the handler
        // below, so a missing dependency shows as the error view with Retry.
        if (!service || !vm) throw core::StateError("The Qibla diagnostics have no view model to read");
        log = co_await service->buildCurrentQiblaLog(*vm);
      }
    } catch (...) {
      failure = describeError(std::current_exception());
      // An empty `failure` means success further down. Without this fallback, an error that has no
      // description would be shown as a collected, empty report.
      if (failure.empty()) failure = "unknown error";
      ZandrelLogger::error("Qibla diagnostics collection failed: " + failure, kSheetCategory);
    }
    // The order matters: `alive` is a local and must be tested first, since `mounted()` and
    // `generation_` belong to the state and may be read only while it exists. The error has
    // already been logged by then, so even a superseded run leaves a trace.
    if (alive.expired() || !mounted() || generation != generation_) co_return;
    setState([&] {
      if (!failure.empty()) {
        phase_ = Phase::failed;
        error_ = failure;
      } else {
        phase_ = Phase::collected;
        log_ = log.is_object() ? std::move(log) : core::Json::object();  // none: the report of an empty log
      }
    });
  }

  // Switches to the spinner before starting, which also takes the report and its copy and share
  // buttons off screen. `log_` keeps its old content until a newer run succeeds. Tapping again
  // during a run is allowed: both runs proceed and the generation check picks the later one.
  void refresh() {
    setState([this] { phase_ = Phase::collecting; });
    runtime::unawaited(collect(), "qibla diagnostics collection");
  }

  ui::WidgetPtr header() {
    return ui::Column(
        {.children =
             {ui::SizedBox({.height = sheetSize(8)}),
              ui::Center({.child = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.3),
                                                                                  .borderRadius = ui::BorderRadius::circular(2)},
                                                  .width = sheetSize(40),
                                                  .height = 4})}),
              ui::Padding(
                  {.padding = ui::EdgeInsetsDirectional::only(sheetSize(20), sheetSize(8), sheetSize(8), sheetSize(10)),
                   .child = ui::Row(
                       {.children = {ui::Expanded({.child = ui::Column(
                                                       {.children = {ui::Semantics(
                                                                         {.header = true,
                                                                          .child = ui::Text("Qibla accuracy check",
                                                                                            {.style = sheetStyle(ui::Colors::white, Dimensions::fontSize20(),
                                                                                                            ui::FontWeight::w600)})}),
                                                                     ui::Text("Native sensors, streams, permissions, and app state",
                                                                              {.style = sheetStyle(ui::Colors::white.withOpacity(0.6),
                                                                                              Dimensions::fontSize12())})},
                                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                     headerButton(QiblaDiagnosticsGlyph::refresh, "Refresh", [this] { refresh(); }),
                                     headerButton(QiblaDiagnosticsGlyph::close, "Close",
                                                  [this] {
                                                    // The pop is requested rather than forced, and its
                                                    // answer is ignored, so the sheet may stay if the
                                                    // route declines.
                                                    if (mounted()) (void)ui::Navigator::maybePop(context());
                                                  })}})}),
              ui::Container({.color = kSheetSalmon, .height = 1})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  // Shows the text stored by `collect()`, which is never empty in this phase. Retry takes the same
  // path as the header's Refresh.
  ui::WidgetPtr errorView() {
    return ui::Center(
        {.child = ui::Padding(
             {.padding = ui::EdgeInsets::all(sheetSize(24)),
              .child = ui::Column(
                  {.children = {qiblaDiagnosticsGlyph(QiblaDiagnosticsGlyph::error, kSheetRed, sheetSize(40)),
                                ui::SizedBox({.height = sheetSize(12)}),
                                ui::Text(error_, {.style = sheetStyle(ui::Colors::white.withOpacity(0.8), Dimensions::fontSize14()),
                                                  .textAlign = ui::TextAlign::center}),
                                ui::SizedBox({.height = sheetSize(8)}),
                                ui::TextButton({.onPressed = [this] { refresh(); },
                                                .style = ui::ButtonStyle{.foregroundColor = ZandrelColor::peach},
                                                .child = ui::Text("Retry", {.style = sheetStyle(ZandrelColor::peach,
                                                                                           Dimensions::fontSize14(),
                                                                                           ui::FontWeight::w600)})})},
                   .mainAxisSize = ui::MainAxisSize::min})})});
  }

  ui::WidgetPtr content() {
    // Built again at every rebuild (the switch), from the log as collected.
    auto report = std::make_shared<const QiblaDiagnosticsReport>(QiblaDiagnosticsPresenter::report(log_));
    auto open = widget().args.initiallyOpen;
    // Two fixed items come before the sections: the verdict at 0 and the support package at 1.
    // With three sections the count is 5, and indexes 2 to 4 map to sections 0 to 2. Another fixed
    // item would have to change both this sum and the `index - 2` below.
    int count = 2 + int(report->sections.size());
    return ui::ListView({.controller = scroll_.get(),
                         .padding = ui::EdgeInsets::only(sheetSize(16), sheetSize(16), sheetSize(16), sheetSize(32)),
                         .itemBuilder = [this, report, open](ui::BuildContext&, int index) -> ui::WidgetPtr {
                           // Returned without the 14 gap the later items get, as the list's own
                           // padding already separates the first item from the header.
                           if (index == 0) return QiblaDiagnosticsVerdictSection(report->verdict);
                           ui::WidgetPtr item = index == 1 ? supportPackage()
                                                           : ui::WidgetPtr(QiblaDiagnosticsReportSectionCard(
                                                                 report->sections[size_t(index - 2)], open));
                           return ui::Padding({.padding = ui::EdgeInsets::only(0, sheetSize(14), 0, 0), .child = item});
                         },
                         .itemCount = count});
  }

  ui::WidgetPtr supportPackage() {
    auto send = SupportDiagnosticsAction(
        {.action = [this] { return openSupport(); },
         .builder = [](ui::BuildContext&, bool running, SupportDiagnosticsAction::Press press) -> ui::WidgetPtr {
           std::function<void()> onTap;
           // Without a `press`, `onTap` stays empty and `pressable` shows a disabled button.
           // Otherwise the callback is wrapped, since a tap handler returns nothing while
           // `press()` returns a future.
           if (press) onTap = [press] { runtime::unawaited(press(), "qibla diagnostics support"); };
           ui::WidgetPtr face =
               running ? ui::WidgetPtr(SupportDiagnosticsIndicator({.size = 18, .color = ZandrelColor::navy}))
                       : qiblaDiagnosticsGlyph(QiblaDiagnosticsGlyph::supportAgent, ZandrelColor::navy, sheetSize(20));
           // One string feeds both the visible text and the screen-reader label, so the two change
           // together while the report is being prepared.
           const char* label = running ? "Preparing support report\u2026" : "Send to support";
           return pressable(
               label, onTap,
               ui::Container({.alignment = ui::Alignment::center(),
                              .decoration = ui::BoxDecoration{.color = running ? ZandrelColor::peach.withOpacity(0.7)
                                                                               : ZandrelColor::peach,
                                                              .borderRadius = ui::BorderRadius::circular(sheetSize(12))},
                              .height = sheetSize(48),
                              .child = ui::Row({.children = {face, ui::SizedBox({.width = sheetSize(10)}),
                                                             ui::Text(label, {.style = sheetStyle(ZandrelColor::navy,
                                                                                             Dimensions::fontSize15(),
                                                                                             ui::FontWeight::w600)})},
                                                .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                .mainAxisSize = ui::MainAxisSize::min})}));
         }});
    auto buttons = ui::Row({.children = {ui::Expanded({.child = actionButton(QiblaDiagnosticsGlyph::copy, "Copy", [this] {
                                                         runtime::unawaited(copyPayload(), "qibla diagnostics copy");
                                                       })}),
                                         ui::SizedBox({.width = sheetSize(10)}),
                                         ui::Expanded({.child = actionButton(QiblaDiagnosticsGlyph::share, "Share", [this] {
                                                         runtime::unawaited(sharePayload(), "qibla diagnostics share");
                                                       })})}});
    // Flipping the switch rebuilds the sheet but collects nothing: the same log is formatted with
    // the new setting the next time text is requested.
    auto onChanged = [this](bool v) {
      if (mounted()) setState([this, v] { precise_ = v; });
    };
    auto toggle = ui::Container(
        {.padding = ui::EdgeInsetsDirectional::only(sheetSize(14), sheetSize(10), sheetSize(10), sheetSize(10)),
         .decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.04),
                                         .border = ui::Border::all(ui::Colors::white.withOpacity(0.08), 1),
                                         .borderRadius = ui::BorderRadius::circular(sheetSize(12))},
         .child = ui::Row(
             {.children = {ui::Expanded({.child = ui::Column(
                                             {.children = {ui::Text("Include precise location",
                                                                    {.style = sheetStyle(ui::Colors::white, Dimensions::fontSize14(),
                                                                                    ui::FontWeight::w600)}),
                                                           ui::SizedBox({.height = sheetSize(2)}),
                                                           ui::Text("Copy, Share, and Support redact exact coordinates unless enabled.",
                                                                    {.style = sheetStyle(ui::Colors::white.withOpacity(0.6),
                                                                                    Dimensions::fontSize12(),
                                                                                    ui::FontWeight::w400, 1.3)})},
                                              .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                           ui::SizedBox({.width = sheetSize(10)}),
                           ui::Semantics({.label = std::string("Include precise location"),
                                          .child = ui::Switch({.value = precise_,
                                                               .onChanged = onChanged,
                                                               .activeColor = ZandrelColor::navy,
                                                               .activeTrackColor = ZandrelColor::peach})})}})});
    return QiblaDiagnosticsSectionContainer(
        {.title = "Support package",
         .content = ui::Column({.children = {send, ui::SizedBox({.height = sheetSize(10)}), buttons,
                                             ui::SizedBox({.height = sheetSize(10)}), toggle},
                                .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
         .subtitle = "Structured report plus raw diagnostics in the clipboard"});
  }

  // The text of the log on show, with the switch as it is now.
  std::string payload() const { return QiblaDiagnosticsPresenter::reportBody(log_, precise_); }

  // Does nothing when no messenger is found above the sheet. It reads `context()`, so callers
  // coming back from a wait must check that the state is alive and mounted first.
  void showSnackBar(const std::string& text) {
    if (auto* messenger = ui::ScaffoldMessenger::maybeOf(context())) {
      messenger->showSnackBar(ui::SnackBar({.content = ui::Text(text), .duration = core::Duration::seconds(4)}));
    }
  }

  runtime::Future<void> copyPayload() {
    auto alive = lifetime();
    // The text is built before the wait, so a refresh or a flipped switch during the write cannot
    // alter it. If the write throws, the confirmation below is never reached.
    co_await platform::Clipboard::instance().setText(payload());
    if (alive.expired() || !mounted()) co_return;
    showSnackBar("Qibla diagnostics copied");
  }

  runtime::Future<void> sharePayload() {
    // Counted at the tap and not waited for, so a slow analytics call does not hold up the share
    // sheet, and a share the user abandons is still counted.
    runtime::unawaited(AnalyticsService::instance().trackShareTapped("diagnostics", "qibla_diagnostics", std::nullopt,
                                                                     "qibla"));
    // Read from the context before the wait. Nothing after the share touches the state, which is
    // why this method needs no lifetime check.
    ui::Rect origin = shareOrigin(context());
    co_await platform::ShareSheet::instance().share({.text = payload(),
                                                     .subject = "Qibla diagnostics snapshot",
                                                     .x = origin.left,
                                                     .y = origin.top,
                                                     .width = origin.width(),
                                                     .height = origin.height()});
  }

  // The clipboard first, so the text is there to paste even when the form cannot open.
  runtime::Future<void> openSupport() {
    auto alive = lifetime();
    // The text and the switch are captured together before the first wait. If the user flips the
    // switch during the clipboard write, the support request still uses the setting the copied
    // text was made with.
    std::string text = payload();
    bool precise = precise_;
    const PrayerTimeManager* manager = widget().args.manager;
    // A manager passed in `args` wins; otherwise one is looked up from the context. The lookup
    // happens here, before any wait, while the context is known to be usable.
    if (!manager) manager = ui::maybeRead<PrayerTimeManager>(context());
    QiblaViewModel* vm = widget().args.viewModel;
    auto service = widget().args.diagnosticsService;
    co_await platform::Clipboard::instance().setText(std::move(text));
    if (alive.expired() || !mounted()) co_return;
    // Checked only after the clipboard write, so a missing dependency stops the form but leaves
    // the diagnostics ready to paste.
    if (!manager || !vm || !service) throw core::StateError("The support report needs the prayer-time manager and the Qibla view model");
    // Built from the manager and the view model, not from `log_`; of the values captured above,
    // only `precise` goes in.
    std::string uri = co_await service->buildQiblaFeedbackUri(*manager, *vm, precise);
    bool opened = co_await SupportDiagnosticsService::launchSupportUri(uri);
    if (alive.expired() || !mounted()) co_return;
    // Both messages can say the text was copied, because this point is reached only after the
    // clipboard write has finished. `opened` decides just the part about the support form.
    showSnackBar(opened ? "Qibla diagnostics copied for support" : "Could not open support. Diagnostics copied.");
  }

  Phase phase_ = Phase::collecting;
  // Number of the newest collection. It only grows, and `collect()` is the one place that raises
  // it.
  uint64_t generation_ = 0;
  // Kept as a JSON object at all times: `collect()` replaces any other kind of value with an empty
  // object, so the presenter can rely on that shape.
  core::Json log_ = core::Json::object();
  std::string error_;
  // Starts off, so exact coordinates are included only after the user asks for them in this sheet.
  // A refresh leaves the choice as it is.
  bool precise_ = false;
  // Owned here; the list view gets a plain pointer, so the controller must outlive the list.
  std::unique_ptr<ui::ScrollController> scroll_;
};

}  // namespace

// An unset preference gives false, so the button stays hidden unless the flag was stored as true.
bool QiblaDiagnosticsButton::shouldShow(const QiblaViewModel& viewModel) {
  try {
    return viewModel.preferences().getBool("debugShowQiblaDiagnostics").value_or(false);
  } catch (...) {
    return false;  // a value of another type
  }
}

runtime::Future<void> QiblaDiagnosticsButton::showDiagnosticsSheet(ui::BuildContext& context, QiblaViewModel& viewModel,
                                                                   std::shared_ptr<QiblaDiagnosticsService> service,
                                                                   const PrayerTimeManager* manager) {
  // A caller may pass no service. The new one is then shared with the sheet through the builder's
  // capture, so collection and support use the same instance.
  if (!service) service = std::make_shared<QiblaDiagnosticsService>();
  // The sheet holds this pointer without owning it, so the view model must outlive the sheet and
  // any collection it has started.
  QiblaViewModel* vm = &viewModel;
  // The fully transparent background and zero elevation leave the visible surface to the sheet's
  // own panel; a filled background would show behind its rounded corners.
  co_await ui::showModalBottomSheet(
      context, {.builder = [vm, service, manager](ui::BuildContext&) -> ui::WidgetPtr {
                  return QiblaDiagnosticsSheet({.viewModel = vm, .diagnosticsService = service, .manager = manager});
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0,
                .isScrollControlled = true});
}

ui::WidgetPtr QiblaDiagnosticsButton::build(ui::BuildContext&) const {
  // The null test has to come first, as `shouldShow` takes a reference. When hidden, the button
  // becomes an empty box and needs no special handling by its parent.
  if (!args.viewModel || !shouldShow(*args.viewModel)) return ui::SizedBox::shrink();
  // Captures copies of the arguments instead of `this`, so a later tap does not depend on this
  // widget object. A supplied `onPressed` replaces opening the sheet altogether.
  auto onTap = [viewModel = args.viewModel, service = args.diagnosticsService,
                onPressed = args.onPressed](ui::BuildContext& context) {
    if (onPressed) {
      onPressed(context);
    } else {
      runtime::unawaited(showDiagnosticsSheet(context, *viewModel, service), "qibla diagnostics sheet");
    }
  };
  double icon = Device::get().isLargeScreen ? 30 : 24;
  // The tap uses the Builder's context, which belongs to the button's own place in the tree, for
  // either the custom handler or the modal sheet.
  return ui::Builder([onTap, icon](ui::BuildContext& context) -> ui::WidgetPtr {
    ui::BuildContext* c = &context;
    auto tap = [onTap, c] { onTap(*c); };
    return ui::Tooltip(
        {.message = "Qibla diagnostics",
         .child = pressable("Qibla diagnostics", tap,
                            ui::Container({.alignment = ui::Alignment::center(),
                                           .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                                           .shape = ui::BoxShape::circle},
                                           .width = sheetSize(56),
                                           .height = sheetSize(56),
                                           .child = qiblaDiagnosticsGlyph(QiblaDiagnosticsGlyph::bug,
                                                                          ZandrelColor::peach, icon)}))});
  });
}

// The state class sits in the unnamed namespace, so other source files can obtain it only through
// this method.
std::unique_ptr<ui::StateBase> QiblaDiagnosticsSheet::createState() const {
  return std::make_unique<QiblaDiagnosticsSheetState>();
}

}  // namespace tessarin
