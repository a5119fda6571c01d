/*
 * Keeps one list of mosques on screen and swaps what it stands for as the user types. initState,
 * loadNearby and the debounce timer send manager requests through apply; receive stores the
 * outcome in the state fields, and build and results draw from them. Each request carries the
 * generation it was started under, which current compares with generation_ once a wait is over. A
 * tap on a row leads to previewThenAdd, which saves the mosque, tries to select it and then tells
 * the owner through onAdded.
 */
#include "tessarin/components/masjid/masjid_search_body.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/masjid_source_card.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/text.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/controls/text_field.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {


double searchSize(double v) { return Dimensions::dynamicSizeOf(v); }

// Characters, not bytes: "é" alone is still too short.
size_t codePoints(const std::string& s) {
  // A UTF-8 byte of the form 10xxxxxx continues a character, so only the other bytes are counted:
  // "مك" is four bytes and gives 2. A letter followed by a separate combining accent also gives 2.
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

class SearchGlyph final : public ui::CustomPainter {
 public:
  void paint(ui::Canvas& canvas, ui::Size size) const override {
    double s = std::min(size.width, size.height);
    ui::Paint p{.color = ui::Color(0x99FFFFFF), .style = ui::PaintingStyle::stroke, .strokeWidth = s * 0.1,
                .strokeCap = ui::StrokeCap::round};
    // In a box of 20 the ring has its centre at 8.4, a radius of 5.2 and a stroke of 2. The handle
    // starts about 5.7 from the centre, so its round cap overlaps the ring and leaves no gap.
    ui::Offset c(size.width * 0.42, size.height * 0.42);
    canvas.drawCircle(c, s * 0.26, p);
    canvas.drawLine(ui::Offset(c.dx + s * 0.2, c.dy + s * 0.2), ui::Offset(size.width * 0.85, size.height * 0.85), p);
  }
  bool shouldRepaint(const ui::CustomPainter&) const override { return false; }
};

class MasjidSearchBodyState final : public ui::State<MasjidSearchBody> {
 public:
  // Chooses the first load: a search when the trimmed initial query has at least two characters,
  // else the mosques nearby. The fields are set without setState, as no build has run yet.
  void initState() override {
    controller_ = std::make_unique<ui::TextEditingController>();
    manager_ = ui::maybeRead<MasjidManager>(context());
    std::string query = trimmed(widget().args.initialQuery);
    if (codePoints(query) >= 2) {
      controller_->setText(widget().args.initialQuery);
      showingNearby_ = false;
      if (ownsAccess()) apply(manager_->searchMasjids(query, widget().args.epoch), ++generation_);
      return;
    }
    // The state starts as a nearby load; the first answer lands after this frame.
    if (ownsAccess()) apply(manager_->nearbyMasjids(widget().args.epoch), ++generation_);
  }
  // Stops the pending wait, so no search begins after the view has gone. A request already sent is
  // not cancelled here; current turns its answer away.
  void dispose() override {
    debounce_.cancel();
    controller_->dispose();
    ui::State<MasjidSearchBody>::dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::TextStyle white{.color = ui::Color(0xFFFFFFFF), .fontSize = searchSize(16), .fontFamily = "Poppins"};
    ui::WidgetPtr field = ui::TextField(
        {.controller = controller_.get(),
         .decoration = {.hintText = l10n.masjidSearchHint(),
                        .hintStyle = ui::TextStyle{.color = ui::Color(0x99FFFFFF), .fontSize = searchSize(16), .fontFamily = "Poppins"},
                        .prefixIcon = ui::ExcludeSemantics({.child = ui::Padding(
                                                                {.padding = ui::EdgeInsetsDirectional{0, 0, searchSize(8), 0}.resolve(
                                                                     ui::Directionality::of(context)),
                                                                 .child = ui::CustomPaint(
                                                                     {.painter = std::make_shared<SearchGlyph>(),
                                                                      .size = ui::Size(searchSize(20), searchSize(20))})})}),
                        .filled = true,
                        .fillColor = ui::Color(0x1AFFFFFF),
                        .borderRadius = ui::BorderRadius::circular(searchSize(12)),
                        .borderColor = ui::Color(0x00000000)},
         .style = white,
         .textInputAction = ui::TextInputAction::search,
         .onChanged = [this](const std::string& text) { queryChanged(text); },
         .key = ui::Key("masjid_search_field")});
    ui::WidgetList children{field};
    if (showingNearby_ && !loading_ && !failed_ && !mosques_.empty()) {
      children.push_back(ui::SizedBox({.height = searchSize(18)}));
      children.push_back(ui::Semantics(
          {.header = true,
           .child = ui::Text(l10n.masjidNearbyHeading(),
                             {.style = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = searchSize(12), .fontWeight = ui::FontWeight::w600,
                                                     .letterSpacing = 1.1, .fontFamily = "Poppins"}})}));
    }
    children.push_back(ui::SizedBox({.height = searchSize(12)}));
    children.push_back(ui::Expanded({.child = results(l10n)}));
    return ScreenshotScope(
        {.labels = {{"view", "mosque_search"}, {"source_type", showingNearby_ ? "nearby" : "search"}},
         .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(searchSize(20), 0),
                               .child = ui::Column({.children = std::move(children),
                                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  }

 private:
  // A null manager counts as no access. The epoch is compared as an optional, so an absent one
  // equals no number, not even 0, the default in Args.
  bool ownsAccess() const {
    return manager_ && manager_->activeAccessEpoch() == std::optional<int64_t>(widget().args.epoch);
  }
  // Asked after a wait, before anything is written. The lifetime token comes first, because once
  // the state is destroyed not even generation_ may be read, and && stops at the first false.
  bool current(const std::weak_ptr<void>& alive, int generation) const {
    return !alive.expired() && mounted() && generation == generation_ && ownsAccess();
  }

  ui::WidgetPtr message(const std::string& text) const {
    return ui::Semantics(
        {.liveRegion = true,
         .child = ui::Align({.alignment = ui::Alignment::topCenter(),
                             .child = ui::Padding({.padding = ui::EdgeInsets::only(0, searchSize(24)),
                                                   .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Color(0x99FFFFFF),
                                                                                                   .fontSize = searchSize(15),
                                                                                                   .height = 1.4,
                                                                                                   .fontFamily = "Poppins"},
                                                                            .textAlign = ui::TextAlign::center})})})});
  }

  // The order of the checks matters. Loading wins over rows that are still in mosques_ from the
  // last answer. Too short comes before empty, because that state has no mosques either and would
  // otherwise read as a search without results.
  ui::WidgetPtr results(const AppLocalizations& l10n) {
    if (loading_) {
      std::string label = showingNearby_ ? l10n.masjidDirectoryLoadingNearby() : l10n.masjidDirectorySearching();
      return ui::Semantics({.label = label,
                            .liveRegion = true,
                            .child = ui::Align({.alignment = ui::Alignment::topCenter(),
                                                .child = ui::Padding({.padding = ui::EdgeInsets::only(0, searchSize(24)),
                                                                      .child = ui::CircularProgressIndicator(
                                                                          {.color = ZandrelColor::coral, .semanticsLabel = label})})})});
    }
    if (tooShort_) return message(l10n.masjidSearchMinimumCharacters());
    if (failed_) return message(l10n.masjidDirectoryError());
    if (mosques_.empty()) return message(showingNearby_ ? l10n.masjidNoNearbyResults() : l10n.masjidNoSearchResults());
    // The builder holds its own copy, the one itemCount is taken from, so a later answer that
    // replaces mosques_ cannot put an index out of range.
    std::vector<MasjidSummary> list = mosques_;
    return ui::ListView({.itemBuilder =
                             [this, list](ui::BuildContext&, int i) -> ui::WidgetPtr {
                               const MasjidSummary& m = list[size_t(i)];
                               return MasjidResultRow({.manager = manager_,
                                                       .masjid = m,
                                                       .onTap = [this, m] { runtime::unawaited(previewThenAdd(m), "mosque search add"); },
                                                       .key = ui::Key("masjid_result_" + m.id)});
                             },
                         .itemCount = int(list.size())});
  }

  void apply(runtime::Future<std::vector<MasjidSummary>> request, int generation) {
    runtime::unawaited(receive(std::move(request), generation), "mosque search");
  }
  runtime::Future<void> receive(runtime::Future<std::vector<MasjidSummary>> request, int generation) {
    auto alive = lifetime();
    // Empty means the request failed; a list with no entries is a valid answer. The two lead to
    // different messages in results.
    std::optional<std::vector<MasjidSummary>> found;
    try {
      found = co_await std::move(request);
    } catch (...) {
      // Revoked access or a failed request: only a current one shows the error.
    }
    // A stale answer must leave even loading_ alone, as that flag may now belong to a newer
    // request.
    if (!current(alive, generation)) co_return;
    setState([&] {
      loading_ = false;
      failed_ = !found;
      mosques_ = found ? std::move(*found) : std::vector<MasjidSummary>{};
    });
  }

  void loadNearby(int generation) {
    if (!ownsAccess()) return;
    setState([&] {
      loading_ = true;
      failed_ = false;
      tooShort_ = false;
      showingNearby_ = true;
    });
    apply(manager_->nearbyMasjids(widget().args.epoch), generation);
  }

  // Each edit cancels the waiting search and makes earlier requests stale before the text is
  // looked at, so a text too short to search also shuts out an answer on its way. After the first
  // load (1) and an "a" (2), "al" searches under 3; deleting back to "a" makes it 4, and the
  // answer for 3 is dropped.
  void queryChanged(const std::string& text) {
    if (!ownsAccess()) return;
    debounce_.cancel();
    int generation = ++generation_;
    std::string query = trimmed(text);
    if (query.empty()) {
      loadNearby(generation);
      return;
    }
    if (codePoints(query) < 2) {
      setState([&] {
        mosques_.clear();
        loading_ = failed_ = showingNearby_ = false;
        tooShort_ = true;
      });
      return;
    }
    // The spinner covers the wait for the timer as well as the request, so results for the old
    // text do not stand under the new one.
    setState([&] {
      loading_ = true;
      failed_ = showingNearby_ = tooShort_ = false;
    });
    auto alive = lifetime();
    debounce_ = runtime::Timer::run(MasjidSearchBody::kDebounce, [this, alive, generation, query] {
      if (!current(alive, generation)) return;
      apply(manager_->searchMasjids(query, widget().args.epoch), generation);
    });
  }

  // Taken by value, so the coroutine keeps its own mosque while the preview is open, even if the
  // list it came from is replaced.
  runtime::Future<void> previewThenAdd(MasjidSummary mosque) {
    if (!ownsAccess()) co_return;
    auto alive = lifetime();
    int64_t epoch = widget().args.epoch;
    // Origin and distance are fixed before the wait, so the event describes the moment of the tap.
    bool nearby = showingNearby_;
    std::optional<double> distance = manager_->distanceKmTo(mosque);
    bool add = co_await MasjidPreviewSheet::show(context(), mosque, epoch);
    // Like current but without the generation: a newer load does not undo a choice made in the
    // preview.
    auto live = [&] { return !alive.expired() && mounted() && ownsAccess(); };
    if (!add || !live()) co_return;
    if (!manager_->addMasjid(mosque, epoch) || !live()) co_return;
    auto saved = manager_->savedMasjids();
    core::Json props = mosque.analyticsProps();
    props["entry_point"] = nearby ? "nearby" : "search";
    props["saved_count"] = static_cast<int64_t>(saved.size());
    // One decimal is kept: 1.26 km becomes round(12.6) / 10 = 1.3. An unknown distance is left out
    // rather than sent as 0.
    if (distance) props["distance_km"] = std::round(*distance * 10) / 10;
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidAdded, props), "mosque analytics");
    for (size_t i = 0; i < saved.size(); ++i) {
      if (saved[i].id != mosque.id) continue;
      // Sources are numbered one ahead of the saved list: the mosque at saved position 0 is
      // selected as source 1. The event is sent only if the manager accepts the change.
      if (manager_->selectSourceIndex(static_cast<int>(i) + 1, epoch)) {
        core::Json selected = mosque.analyticsProps();
        selected["source"] = "masjid";
        selected["entry_point"] = "after_add";
        runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::masjidSourceSelected, selected),
                           "mosque analytics");
      }
      break;
    }
    if (widget().args.onAdded) widget().args.onAdded();
  }

  MasjidManager* manager_ = nullptr;
  std::unique_ptr<ui::TextEditingController> controller_;
  runtime::Timer debounce_;
  int generation_ = 0;
  std::vector<MasjidSummary> mosques_;
  // While tooShort_ is set the other three are false.
  bool loading_ = true, failed_ = false, showingNearby_ = true, tooShort_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidSearchBody::createState() const { return std::make_unique<MasjidSearchBodyState>(); }

}  // namespace tessarin
