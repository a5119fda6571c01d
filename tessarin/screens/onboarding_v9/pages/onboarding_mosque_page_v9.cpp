/*
 * Looks up mosques around the stored position, or a fixed fallback, and shows them as map pins and
 * as cards in a draggable sheet. Nearby and typed-search results are kept apart and merged by
 * shown() whenever needed; pins, cards and the selection all use indexes into that merged order.
 * Cards first appear as the map reports its pins landed, until arrivalDone_ ends that stage for
 * good. Switching a card on opens a preview, and a yes puts the mosque in added_, which the Next
 * button hands on. Coroutines check that the state is still alive after each wait before touching
 * members.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_preview_sheet.h"
#include "tessarin/components/masjid/masjid_visuals.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_preview_sheet_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/distance_units.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/controls/text_field.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {
namespace {

using Point = OnboardingMosquePageV9::Point;

double mosqueSize(double v) { return onboardingV9Size(v); }

// Unscaled design height, passed through mosqueSize where used. The header's rows take 10 + 5 + 14
// + 21.6 (an 18 point title at 1.2) + 14 + 48 = 112.6 of it at normal text size; the rest is space
// under the search field.
constexpr double kHeaderHeight = 132;

// Works byte by byte. The unsigned char parameter matters: bytes of UTF-8 text can be negative as
// plain char, and std::tolower is undefined for such values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Text of nothing but blanks gives npos, which is caught before substr. Otherwise both ends are
// valid: "  noor " has a = 2 and b = 5, so four characters are kept.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\n\r"), b = s.find_last_not_of(" \t\n\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A card arriving with its pin: it fades and rises a quarter of its height over 320 ms.
class CardArrival : public ui::StatefulWidget {
 public:
  CardArrival(bool arriving, ui::WidgetPtr card, ui::Key key) : StatefulWidget(std::move(key)), arriving(arriving), card(std::move(card)) {}
  // Read only when the state is created; changing it on a card already shown replays nothing. The
  // key given by the caller therefore decides whether a card counts as new.
  bool arriving;
  ui::WidgetPtr card;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class CardArrivalState final : public ui::State<CardArrival> {
 public:
  void initState() override {
    // A card that is not arriving starts at 1, its resting place, so the forward below has no
    // distance left to cover.
    arrival_ = ui::AnimationController::create(
        vsync(), {.duration = core::Duration::milliseconds(320), .value = widget().arriving ? 0.0 : 1.0});
    curve_ = ui::CurvedAnimation::create(arrival_, ui::Curves::easeOutCubic);
    runtime::unawaited(arrival_->forward(), "mosque card arrival");
  }
  void dispose() override { arrival_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The offset is a fraction of the card's own height and follows the same eased value as the
    // fade: at an eased 0.5 the card is half opaque and one eighth of its height low.
    ui::AnimationPtr<ui::Offset> slide =
        std::make_shared<ui::TweenAnimation<ui::Offset>>(curve_, [](double t) { return ui::Offset(0, 0.25 * (1 - t)); });
    return ui::FadeTransition({.opacity = curve_, .child = ui::SlideTransition({.position = slide, .child = widget().card})});
  }

 private:
  std::shared_ptr<ui::AnimationController> arrival_;
  std::shared_ptr<ui::CurvedAnimation> curve_;
};

std::unique_ptr<ui::StateBase> CardArrival::createState() const { return std::make_unique<CardArrivalState>(); }

// The add toggle's disc: coral with a check once added, else a ring with a plus.
ui::WidgetPtr toggleCircle(bool added) {
  // The two looks have different keys because both are plain containers: with equal keys the
  // AnimatedSwitcher would take them for the same child and change it in place, without a
  // cross-fade.
  return ui::Container({.decoration = ui::BoxDecoration{.color = added ? OnboardingV9Colors::coral : ui::Colors::transparent,
                                                        .border = added ? std::nullopt
                                                                        : std::optional(ui::Border::all(ui::Colors::white.withOpacity(0.5), 1.5)),
                                                        .shape = ui::BoxShape::circle},
                        .width = mosqueSize(30),
                        .height = mosqueSize(30),
                        .child = ui::Center({.child = pillGlyph(added ? PillGlyph::check : PillGlyph::add, mosqueSize(14),
                                                                added ? OnboardingV9Colors::navy : ui::Colors::white)}),
                        .key = ui::Key(added ? "added" : "not_added")});
}

// toggleLabel is never drawn; it is what a screen reader says for the toggle, which shows only a
// glyph. id becomes part of the widget keys, so it must be unique within the list.
struct CardArgs {
  std::string name, subtitle;
  bool selected = false, added = false, reduceMotion = false;
  std::function<void()> onTap, onToggle;
  std::string toggleLabel;
  std::string id;
};

// The card has two tap targets, the toggle lying inside the card. The inner detector wins a tap on
// the toggle, so onTap does not run as well; toggleAdded selects the card itself for that reason.
ui::WidgetPtr mosqueCard(const CardArgs& c) {
  ui::TextStyle name{.color = c.selected ? OnboardingV9Colors::peach : ui::Colors::white,
                     .fontSize = mosqueSize(16), .fontWeight = ui::FontWeight::w600, .height = 1.3, .fontFamily = kOnboardingV9Font};
  ui::TextStyle sub{.color = ui::Colors::white.withOpacity(0.6), .fontSize = mosqueSize(13), .fontWeight = ui::FontWeight::w500,
                    .height = 1.4, .fontFamily = kOnboardingV9Font};
  ui::WidgetList lines{ui::Text(c.name, {.style = name, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1})};
  // An empty subtitle adds no line at all, so the name stands alone in the middle of the card.
  if (!c.subtitle.empty()) lines.push_back(ui::Text(c.subtitle, {.style = sub, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1}));
  core::Duration change = c.reduceMotion ? core::Duration::zero() : core::Duration::milliseconds(180);
  // The touch area stays at 48 whatever the scale, though the disc is drawn at a scaled 30. Opaque
  // hit testing makes the empty rim around the disc count as well.
  ui::WidgetPtr toggle = ui::Semantics(
      {.label = c.toggleLabel, .button = true, .toggled = c.added, .onTap = c.onToggle, .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = c.onToggle,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::SizedBox(
                {.width = 48,
                 .height = 48,
                 .child = ui::Center({.child = ui::AnimatedSwitcher({.child = toggleCircle(c.added), .duration = change})})}),
            .key = ui::Key("onboarding_mosque_toggle_" + c.id)})});
  // With the height fixed, neither a missing subtitle nor the thicker border of the selected card
  // moves its neighbours.
  ui::WidgetPtr card = ui::Container(
      {.padding = ui::EdgeInsets::symmetric(mosqueSize(12), 0),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::midnightNavy,
                                       .border = ui::Border::all(c.selected ? OnboardingV9Colors::peach : ui::Colors::white.withOpacity(0.06),
                                                                 c.selected ? 2 : 1),
                                       .borderRadius = ui::BorderRadius::circular(mosqueSize(16))},
       .height = mosqueSize(76),
       .child = ui::Row({.children = {ui::Expanded({.child = ui::Column({.children = std::move(lines),
                                                                        .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                        .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                      toggle}})});
  // No label is given and the children are not excluded, so the name and subtitle are what is read
  // out, and the toggle remains a button of its own.
  return ui::Semantics({.button = true, .selected = c.selected, .onTap = c.onTap,
                        .child = ui::GestureDetector({.onTap = c.onTap, .child = card, .key = ui::Key("onboarding_mosque_card_" + c.id)})});
}

// The header's search field: a search mark and a border that turn coral with focus, and a
// clear button while there is text.
class SearchField : public ui::StatefulWidget {
 public:
  // The controller and focus node are borrowed: the page state owns both and has to keep them
  // alive as long as the field.
  struct Args {
    ui::TextEditingController* controller = nullptr;
    ui::FocusNode* focus = nullptr;
    std::function<void(const std::string&)> onChanged;
    std::function<void()> onClear, onTap;
  };
  explicit SearchField(Args a) : StatefulWidget(ui::Key("onboarding_mosque_search")), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class SearchFieldState final : public ui::State<SearchField> {
 public:
  void initState() override {
    // Focus changes do not rebuild the page, so the field listens for them itself to recolour its
    // mark and border. Changes of text need no listener here, since onChanged makes the page
    // rebuild.
    focusListener_ = widget().args.focus->addListener([this] { refresh(); });
  }
  // Relies on the same node being passed for the field's whole life, because no update hook moves
  // the listener to another one.
  void dispose() override { widget().args.focus->removeListener(focusListener_); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    bool focused = a.focus->hasFocus();
    ui::Color mark = focused ? OnboardingV9Colors::coral : ui::Colors::white.withOpacity(0.55);
    ui::TextStyle text{.color = ui::Colors::white, .fontSize = mosqueSize(15), .fontWeight = ui::FontWeight::w500, .fontFamily = kOnboardingV9Font};
    ui::TextStyle hint = text;
    hint.color = ui::Colors::white.withOpacity(0.55);
    ui::WidgetPtr clear;
    // While the text is empty clear stays null, and the field gets no suffix.
    if (!a.controller->text().empty()) {
      // The lookup may find no localizations; a default-constructed set then supplies the label.
      auto* material = ui::Localizations::of<ui::MaterialLocalizations>(context);
      std::string tooltip = material ? material->closeButtonTooltip : ui::MaterialLocalizations{}.closeButtonTooltip;
      clear = ui::Semantics({.label = tooltip, .button = true, .onTap = a.onClear, .excludeSemantics = true,
                             .child = ui::GestureDetector({.onTap = a.onClear,
                                                           .behavior = ui::HitTestBehavior::opaque,
                                                           .child = ui::SizedBox({.width = 40, .height = 40,
                                                                                  .child = ui::Center({.child = pillGlyph(
                                                                                                           PillGlyph::add, mosqueSize(14),
                                                                                                           ui::Colors::white.withOpacity(0.7))})}),
                                                           .key = ui::Key("onboarding_mosque_search_clear")})});
      // An eighth of a turn makes the plus glyph a cross. The whole button is turned about its
      // centre, so the glyph stays in place.
      clear = ui::Transform({.transform = ui::Transform2D::rotation(std::numbers::pi / 4), .alignment = ui::Alignment::center(),
                             .child = clear});
    }
    // Submitting only closes the keyboard: the search has already been set off by the typing.
    return ui::SizedBox(
        {.height = mosqueSize(48),
         .child = ui::TextField({.controller = a.controller,
                                 .focusNode = a.focus,
                                 .decoration = {.hintText = l10n.onboardingMosqueSearchHint(),
                                                .hintStyle = hint,
                                                .prefixIcon = ui::ExcludeSemantics(
                                                    {.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(mosqueSize(12), 0),
                                                                           .child = pillGlyph(PillGlyph::location, mosqueSize(20) * 0 + mosqueSize(18), mark)})}),
                                                .suffixIcon = clear,
                                                .filled = true,
                                                .fillColor = ZandrelColor::midnightNavy,
                                                .borderRadius = ui::BorderRadius::circular(mosqueSize(24)),
                                                .borderColor = focused ? OnboardingV9Colors::coral : ui::Colors::white.withOpacity(0.08)},
                                 .style = text,
                                 .textInputAction = ui::TextInputAction::search,
                                 .onChanged = a.onChanged,
                                 .onSubmitted = [focus = a.focus](const std::string&) { focus->unfocus(); },
                                 .onTap = a.onTap})});
  }

 private:
  // setState is only allowed while the field is in the tree, and the focus node can outlast that.
  void refresh() {
    if (mounted()) setState([] {});
  }
  ui::ListenerId focusListener_ = 0;
};

std::unique_ptr<ui::StateBase> SearchField::createState() const { return std::make_unique<SearchFieldState>(); }

// found means that the lookup is over, whatever it brought: a failed request ends there too, with
// an empty list.
enum class Lookup { searching, found };

// Owns the lookups, the selection, the added mosques and the sheet's height. Two conditions meet
// here in either order, the page settling and the nearby lookup ending, and revealPins is called
// after both so that the later one releases the pins.
class MosquePageState final : public ui::State<OnboardingMosquePageV9> {
 public:
  void initState() override {
    // The map is built only once the page has settled for the first time, and then stays built
    // even if the page is left.
    mapMounted_ = widget().args.isSettled;
    // Unbounded because the value is a fraction of the page height, not progress from 0 to 1. The
    // controller enforces no limits, so whoever sets it has to keep to kSheetMin and the maximum
    // extent.
    extent_ = ui::AnimationController::unbounded(vsync(), OnboardingMosquePageV9::kSheetMin);
    // Drags and animations alike reach sheetExtent_ through this listener, so the drawn height has
    // a single writer.
    extentListener_ = extent_->addListener([this] { onSheetMoved(extent_->value()); });
    sheetIn_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(520)});
    runtime::unawaited(DistanceUnits::ensureLoaded(), "distance units");
  }
  void didChangeDependencies() override {
    // This hook runs again on each change of an inherited value, and the flag keeps the lookup
    // from being repeated. It is started here and not in initState because it reads services
    // through the context.
    if (!started_) {
      started_ = true;
      runtime::unawaited(search(), "onboarding nearby mosques");
      if (!widget().args.initialQuery.empty()) {
        // Text set from code does not pass through the field's onChanged, so the query change has
        // to be reported by hand.
        query_.setText(widget().args.initialQuery);
        onQueryChanged();
      }
    }
    syncSheet();
  }
  void didUpdateWidget(const OnboardingMosquePageV9& old) override {
    // Only the step from unsettled to settled counts. If the nearby lookup ended earlier, its pins
    // have been waiting for this call.
    if (!old.args.isSettled && widget().args.isSettled) {
      mapMounted_ = true;
      revealPins();
    }
    syncSheet();
  }
  void dispose() override {
    // Makes any search still waiting out of date, in addition to the lifetime checks.
    ++queryGeneration_;
    extent_->removeListener(extentListener_);
    extent_->dispose();
    sheetIn_->dispose();
    focus_.dispose();
    query_.dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override;

 private:
  bool reduceMotion() { return ui::MediaQuery::disableAnimationsOf(context()); }
  // Centre for the lookup, the sorting and the map. Without a stored position it is the fallback,
  // so test device_ itself before presenting anything as a distance from the user.
  Point from() const { return device_.value_or(OnboardingMosquePageV9::kLondon); }
  std::string query() const { return trim(query_.text()); }
  // searched_ still holds the previous answer while a new search is running, so it is passed on
  // only once the current one is found. Call this again instead of keeping an index across a
  // change of list.
  std::vector<MasjidSummary> shownNow() const {
    return OnboardingMosquePageV9::shown(nearby_, searchLookup_ == Lookup::found ? searched_ : std::vector<MasjidSummary>{},
                                         query(), from());
  }
  // True while cards are held back for their pins. A typed query or reduced motion turns this off,
  // so those lists show whole at once.
  bool arriving() { return !arrivalDone_ && !reduceMotion() && query().empty(); }

  void readDevice() {
    // Uses preferences only if they are already loaded; otherwise device_ stays empty and the
    // fallback applies. Both coordinates are needed, as one alone is no position.
    auto* store = OnboardingServices::of(context()).loadedPrefs();
    if (!store) return;
    auto& p = *store;
    auto lat = p.getDouble("latitude"), lng = p.getDouble("longitude");
    if (lat && lng) device_ = Point{*lat, *lng};
  }

  runtime::Future<void> search() {
    readDevice();
    // The token is taken before the wait and tested before mounted(), which may not be called on a
    // state that is gone.
    auto alive = lifetime();
    std::vector<MasjidSummary> found;
    // With no client, or after an exception, the list is empty and the lookup still ends below;
    // otherwise the title would go on saying that it is loading.
    if (auto* client = ui::maybeRead<MasjidTimesClient>(context())) {
      try {
        found = co_await client->nearby(from().first, from().second);
      } catch (...) {
        found.clear();
      }
    }
    if (alive.expired() || !mounted()) co_return;
    Point here = from();
    // Sorting comes before the cut so that the nearest are the ones kept. Equal distances keep the
    // order in which the service sent them.
    std::stable_sort(found.begin(), found.end(), [here](const auto& a, const auto& b) {
      return OnboardingMosquePageV9::distanceKm(here, a) < OnboardingMosquePageV9::distanceKm(here, b);
    });
    if (found.size() > OnboardingMosquePageV9::kNearbyShown) found.resize(OnboardingMosquePageV9::kNearbyShown);
    setState([&] {
      lookup_ = Lookup::found;
      // With no pins nothing will ever land, so the arrival stage is closed at once; while it is
      // open, a count of zero reads as still loading.
      if (found.empty()) arrivalDone_ = true;
      nearby_ = std::move(found);
    });
    // Has to follow the setState, because it returns early unless lookup_ is already found.
    revealPins();
  }

  void revealPins() {
    // Each condition can be the last to come true, so callers need not check them. The first flag
    // makes the reveal happen once.
    if (pinsRevealed_ || !widget().args.isSettled || lookup_ != Lookup::found) return;
    setState([this] {
      pinsRevealed_ = true;
      // A pulse for the map's popInTrigger: true for the build that first carries the pins, then
      // set back after that frame so that later rebuilds do not carry it.
      popIn_ = true;
    });
    auto alive = lifetime();
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired() && mounted()) setState([this] { popIn_ = false; });
    });
    runtime::unawaited(landingGrace(), "mosque pins");
  }

  // The map may never report its landings (no map on this device): the cards show anyway.
  runtime::Future<void> landingGrace() {
    auto alive = lifetime();
    co_await runtime::delay(OnboardingMosquePageV9::kLandingGrace);
    // One landed pin shows that the map does report, and onPinsDropped will then end the stage.
    // Only silence for the whole grace period releases the cards here.
    if (alive.expired() || !mounted() || droppedCount_ > 0 || arrivalDone_) co_return;
    setState([this] { arrivalDone_ = true; });
  }

  // Pins and cards share one order, so a count is enough: with 3 of 8 landed, build shows the
  // first three cards. When the count reaches the total the limit is lifted for good.
  void onPinsDropped(int count, int total) {
    setState([&] {
      droppedCount_ = count;
      if (count >= total) arrivalDone_ = true;
    });
  }

  void onQueryChanged() {
    // Each edit gets a new number, and a search carrying an older one drops out at its next check.
    int64_t g = ++queryGeneration_;
    // Measured after trimming: "a " counts as one and asks the service nothing, though the nearby
    // list is still filtered by it. A null searchLookup_ stands for no search at all.
    bool longEnough = query().size() >= 2;
    setState([&] {
      // The selection is an index, and in the newly filtered list the old one could point at a
      // different mosque.
      selected_ = 0;
      searchLookup_ = longEnough ? std::optional(Lookup::searching) : std::nullopt;
    });
    if (!longEnough) return;
    auto* client = ui::maybeRead<MasjidTimesClient>(context());
    runtime::unawaited(searchLater(g, client), "onboarding mosque search");
  }

  // Waits for a pause in typing before asking. If "no", "noo" and "noor" come in quick succession
  // with numbers 1, 2 and 3, the first two find 3 after the delay and leave without a request.
  runtime::Future<void> searchLater(int64_t g, MasjidTimesClient* client) {
    auto alive = lifetime();
    co_await runtime::delay(OnboardingMosquePageV9::kSearchDebounce);
    if (alive.expired() || !mounted() || g != queryGeneration_) co_return;
    std::vector<MasjidSummary> found;
    if (client) {
      try {
        // Reading the text only now is sound because the number is unchanged, so no edit has come
        // in since this search was set off.
        found = co_await client->search(query());
      } catch (...) {
        found.clear();
      }
    }
    // Checked a second time because the text may have changed during the request: a slow answer to
    // an older query must not replace a newer one.
    if (alive.expired() || !mounted() || g != queryGeneration_) co_return;
    setState([&] {
      // Adding the service's hits re-sorts the list by distance, so indexes shift here once more
      // and the selection returns to the first card.
      selected_ = 0;
      searchLookup_ = Lookup::found;
      searched_ = std::move(found);
    });
  }

  // Goes through onQueryChanged so that a waiting search is outdated too; the sheet then falls
  // back to the nearby list.
  void clearQuery() {
    query_.setText("");
    onQueryChanged();
  }

  // Shared by the cards and the map pins, whose indexes mean the same mosque. Selecting the
  // current one again causes no rebuild.
  void select(int i) {
    focus_.unfocus();
    if (i != selected_) setState([&] { selected_ = i; });
  }

  void toggleAdded(int i) {
    focus_.unfocus();
    auto list = shownNow();
    // The index was captured when the card was built, and the list may have become shorter before
    // the tap arrives.
    if (i < 0 || i >= int(list.size())) return;
    MasjidSummary m = list[size_t(i)];
    auto at = std::find_if(added_.begin(), added_.end(), [&](const auto& a) { return a.id == m.id; });
    // Taking a mosque off the list is immediate, while adding one waits for the answer to the
    // preview. The comparison is by id, since the same mosque can come from either source.
    if (at != added_.end()) {
      setState([&] {
        selected_ = i;
        added_.erase(at);
      });
      return;
    }
    setState([&] { selected_ = i; });
    runtime::unawaited(preview(m), "onboarding mosque preview");
  }

  // Takes its own copy of the mosque, because the coroutine outlives the caller's list.
  runtime::Future<void> preview(MasjidSummary m) {
    auto alive = lifetime();
    bool yes = false;
    // A preview passed in args goes first; next comes the full sheet, which needs an access epoch;
    // without one the onboarding's own sheet is shown.
    if (widget().args.preview) {
      yes = co_await widget().args.preview(context(), m);
    } else if (auto epoch = activeEpoch()) {
      yes = co_await MasjidPreviewSheet::show(context(), m, *epoch, true);
    } else {
      yes = co_await OnboardingMosquePreviewSheetV9::show(context(), m);
    }
    if (!yes || alive.expired() || !mounted()) co_return;
    // Looked up again after the wait, as the mosque may have been added meanwhile. This keeps the
    // ids in added_ unique.
    if (std::none_of(added_.begin(), added_.end(), [&](const auto& a) { return a.id == m.id; }))
      setState([&] { added_.push_back(m); });
  }

  // No manager and a manager without active access give the same empty result, so callers test one
  // thing.
  std::optional<int64_t> activeEpoch() {
    auto* manager = ui::maybeRead<MasjidManager>(context());
    return manager ? manager->activeAccessEpoch() : std::nullopt;
  }

  void goOn() {
    focus_.unfocus();
    // An epoch can only have come from a manager, so the pointer below is not null. Without one
    // this step is skipped, and the record written next is the only trace of the choice.
    if (auto epoch = activeEpoch()) {
      auto* manager = ui::maybeRead<MasjidManager>(context());
      for (const auto& m : added_) manager->addMasjid(m, *epoch);
    }
    // Not awaited, so a slow write does not hold up the next page. It is written in every case,
    // also with an empty list.
    runtime::unawaited(OnboardingV9AddedMosques::write(OnboardingServices::of(context()).prefs(), added_),
                       "onboarding added mosques");
    if (widget().args.next) widget().args.next();
  }

  // Both lifecycle hooks call this, so it has to be harmless when repeated: once the sheet is
  // moving or in place it returns. With reduced motion the sheet is there even before the page
  // settles.
  void syncSheet() {
    bool visible = widget().args.isSettled || reduceMotion();
    if (!visible || sheetIn_->isAnimating() || sheetIn_->isCompleted()) return;
    if (reduceMotion()) {
      sheetIn_->setValue(1);
    } else {
      runtime::unawaited(sheetIn_->forward(), "mosque sheet in");
    }
  }

  void onSheetMoved(double extent) {
    // Lowering the sheet closes the keyboard, but only for a step of more than 0.01: from 0.60 to
    // 0.58 it does, to 0.595 it does not. Growth must keep the focus, because tapping the search
    // field raises the sheet.
    if (extent < sheetExtent_ - 0.01) focus_.unfocus();
    if (extent != sheetExtent_ && mounted()) setState([&] { sheetExtent_ = extent; });
  }

  // Used in both directions, in spite of its name: the end of a drag also sends the sheet down
  // with it.
  void expandSheet(double to) {
    if (reduceMotion()) {
      extent_->setValue(to);
    } else {
      runtime::unawaited(extent_->animateTo(to, core::Duration::milliseconds(320), ui::Curves::easeOutCubic), "mosque sheet");
    }
  }

  std::string title(const AppLocalizations& l10n, size_t count) {
    if (!query().empty()) {
      // Nearby matches are counted at once, even while the service is still being asked; the
      // searching text shows only when there is nothing to count yet.
      if (count > 0 || searchLookup_ != Lookup::searching) return l10n.onboardingMosquesFound(int64_t(count));
      return l10n.masjidDirectorySearching() + "…";
    }
    // After the lookup the loading text stays until the first card is out, so the title does not
    // announce zero mosques while pins are still falling.
    if (lookup_ == Lookup::searching || (arriving() && count == 0)) return l10n.masjidDirectoryLoadingNearby() + "…";
    return l10n.onboardingMosquesNearYou(int64_t(count));
  }

  ui::WidgetPtr sheet(ui::BuildContext& context, double height, double maxExtent, const std::vector<MasjidSummary>& cards);

  std::optional<Point> device_;
  Lookup lookup_ = Lookup::searching;
  std::vector<MasjidSummary> nearby_, searched_;
  std::optional<Lookup> searchLookup_;
  int64_t queryGeneration_ = 0;
  // An index into shownNow(), not an id, so each change of the query or its results sets it back
  // to 0.
  int selected_ = 0;
  // Full records instead of indexes or ids, so a choice survives a new query that no longer lists
  // the mosque.
  std::vector<MasjidSummary> added_;
  double sheetExtent_ = OnboardingMosquePageV9::kSheetMin;
  bool pinsRevealed_ = false, popIn_ = false, mapMounted_ = false, arrivalDone_ = false, started_ = false;
  int droppedCount_ = 0;
  std::shared_ptr<ui::AnimationController> extent_, sheetIn_;
  ui::ListenerId extentListener_ = 0;
  ui::TextEditingController query_;
  ui::FocusNode focus_{"onboarding mosque search"};
};

// Builds the sheet's contents for the height it currently has. cards may be shorter than the full
// list during arrival, but it is always its beginning, so the indexes captured here also fit
// shownNow().
ui::WidgetPtr MosquePageState::sheet(ui::BuildContext& context, double height, double maxExtent,
                                     const std::vector<MasjidSummary>& cards) {
  const auto& l10n = *AppLocalizations::of(context);
  bool arrivingNow = arriving();
  bool reduce = reduceMotion();
  ui::WidgetList list;
  for (size_t i = 0; i < cards.size(); ++i) {
    const MasjidSummary& m = cards[i];
    bool added = std::any_of(added_.begin(), added_.end(), [&](const auto& a) { return a.id == m.id; });
    std::vector<std::string> parts;
    // Shown only for a real position; a distance from the fallback would tell the user nothing.
    // With both parts present the line reads distance, dot, address, and with one part there is no
    // dot.
    if (device_) parts.push_back(DistanceUnits::format(OnboardingMosquePageV9::distanceKm(*device_, m)));
    if (!m.addressLine().empty()) parts.push_back(m.addressLine());
    std::string subtitle;
    for (const auto& p : parts) subtitle += (subtitle.empty() ? "" : " · ") + p;
    int index = int(i);
    if (i > 0) list.push_back(ui::SizedBox({.height = mosqueSize(12)}));
    // Keyed by mosque id, so when the list is filtered or re-sorted a card keeps its state and
    // does not play its arrival again.
    list.push_back(CardArrival(arrivingNow,
                               mosqueCard({.name = m.displayName(),
                                           .subtitle = subtitle,
                                           .selected = index == selected_,
                                           .added = added,
                                           .reduceMotion = reduce,
                                           .onTap = [this, index] { select(index); },
                                           .onToggle = [this, index] { toggleAdded(index); },
                                           .toggleLabel = added ? l10n.onboardingMosqueRemove(m.displayName())
                                                                : l10n.onboardingMosqueAdd(m.displayName()),
                                           .id = m.id}),
                               ui::Key("onboarding_mosque_" + m.id)));
  }
  double keyboard = ui::MediaQuery::viewInsetsOf(context).bottom;
  // The list needs enough room below to scroll its last card clear of whatever covers it, the
  // floating footer or the keyboard. The larger one is enough, since they cover the same area.
  double bottom = std::max(OnboardingFloatingFooterV9::scrollPadding(false), keyboard + mosqueSize(16));
  ui::WidgetPtr header = ui::GestureDetector(
      {.onVerticalDragUpdate = [this, height, maxExtent](const ui::DragUpdateDetails& d) {
         // Finger movement is turned into a share of the page: on a page 800 high, 40 upwards is a
         // dy of -40 and adds 0.05. The clamp needs a maximum no smaller than kSheetMin, which
         // build guarantees.
         extent_->setValue(std::clamp(extent_->value() - d.delta.dy / height, OnboardingMosquePageV9::kSheetMin, maxExtent));
       },
       .onVerticalDragEnd = [this, maxExtent](const ui::DragEndDetails& d) {
         double v = extent_->value();
         double mid = (OnboardingMosquePageV9::kSheetMin + maxExtent) / 2;
         // A quick flick decides by direction alone: -500 opens the sheet from any height and 500
         // closes it. At 300 or slower, it goes to whichever end is nearer.
         bool up = d.velocity.pixelsPerSecond.dy < -300 || (std::abs(d.velocity.pixelsPerSecond.dy) <= 300 && v > mid);
         expandSheet(up ? maxExtent : OnboardingMosquePageV9::kSheetMin);
       },
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::SizedBox(
           {.height = mosqueSize(kHeaderHeight),
            .child = ui::Column(
                {.children = {ui::SizedBox({.height = mosqueSize(10)}),
                              ui::Container({.decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.3),
                                                                              .borderRadius = ui::BorderRadius::circular(10)},
                                             .width = mosqueSize(40),
                                             .height = mosqueSize(5)}),
                              ui::SizedBox({.height = mosqueSize(14)}),
                              ui::Semantics({.header = true,
                                             .child = ui::Text(title(l10n, cards.size()),
                                                               {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                       .fontSize = mosqueSize(18),
                                                                                       .fontWeight = ui::FontWeight::w600,
                                                                                       .height = 1.2,
                                                                                       .fontFamily = kOnboardingV9Font},
                                                                .textAlign = ui::TextAlign::center,
                                                                .maxLines = 1,
                                                                .key = ui::Key("onboarding_mosque_title")})}),
                              ui::SizedBox({.height = mosqueSize(14)}),
                              ui::Padding({.padding = ui::EdgeInsets::symmetric(mosqueSize(24), 0),
                                           .child = SearchField({.controller = &query_,
                                                                 .focus = &focus_,
                                                                 .onChanged = [this](const std::string&) { onQueryChanged(); },
                                                                 .onClear = [this] { clearQuery(); },
                                                                 .onTap = [this, maxExtent] { expandSheet(maxExtent); }})})}})}),
       .key = ui::Key("onboarding_mosque_sheet_header")});
  return ui::Container(
      {.decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                       .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(mosqueSize(28)), ui::Radius::circular(0)),
                                       .boxShadow = {ui::BoxShadow{.color = ui::Colors::black.withAlpha(0x66), .blurRadius = 8}}},
       .child = ui::Column(
           {.children = {header,
                         ui::Expanded({.child = ui::SingleChildScrollView(
                                           {.padding = ui::EdgeInsets::only(mosqueSize(24), mosqueSize(4), mosqueSize(24), bottom),
                                            .child = ui::Column({.children = std::move(list),
                                                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
                                            .key = ui::Key("onboarding_mosque_list")})})}})});
}

ui::WidgetPtr MosquePageState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  double pageHeight = ui::MediaQuery::sizeOf(context).height;
  // The status bar and the stage's chrome over this edge-to-edge page (onboardingV9ChromeHeight).
  double chromeInset = ui::MediaQuery::paddingOf(context).top + mosqueSize(52);
  // The sheet may rise until its top meets the chrome: with a page of 800 and an inset of 100 that
  // is 1 - 0.125 = 0.875. The inner maximum avoids dividing by zero, the outer one keeps the drag
  // range from turning inside out.
  double maxExtent = std::max(OnboardingMosquePageV9::kSheetMin, 1 - chromeInset / std::max(pageHeight, 1.0));
  bool reduce = reduceMotion();
  std::vector<MasjidSummary> all = shownNow();
  std::vector<MasjidSummary> cards = all;
  // Only the cards are cut to the landed count. The map still gets the whole list, as it could not
  // drop the remaining pins otherwise.
  if (arriving() && int(cards.size()) > droppedCount_) cards.resize(size_t(std::max(0, droppedCount_)));
  bool sheetVisible = widget().args.isSettled || reduce;

  // Order is depth: map, top shade, sheet, footer. The footer has to come last to stay above the
  // sheet's scrolling list.
  ui::WidgetList layers;
  if (mapMounted_) {
    // Stands in as a mosque only to give the map a point to frame. It is in no list, so it gets
    // neither a pin index nor a card.
    MasjidSummary centre;
    centre.id = "onboarding_centre";
    centre.lat = from().first;
    centre.lng = from().second;
    layers.push_back(MasjidMapView({.pins = pinsRevealed_ ? all : std::vector<MasjidSummary>{},
                                    .selectedPin = selected_,
                                    .onSelectMosque = [this](int i) { select(i); },
                                    .onPinsDropped = [this](int count, int total) { onPinsDropped(count, total); },
                                    .popInTrigger = popIn_ && !reduce,
                                    .frameMasjid = centre,
                                    .revealOnRender = true,
                                    .userPosition = device_,
                                    .isNight = true,
                                    .pillBackground = ZandrelColor::midnightNavy,
                                    .pillForeground = ui::Colors::white,
                                    .pinColor = ui::Colors::white,
                                    .pinGlyphColor = OnboardingV9Colors::navy,
                                    .controlsTopInset = chromeInset + mosqueSize(4),
                                    .fitBottomInset = 0.42 * pageHeight,
                                    .touchTop = chromeInset,
                                    .touchBottom = sheetVisible ? pageHeight * sheetExtent_ : pageHeight,
                                    .fillParent = true,
                                    .key = ui::Key("onboarding_mosque_map")}));
  }
  // Purely a shade behind the chrome, so it ignores touches and lets them through to the map.
  layers.push_back(ui::Positioned(
      {.left = 0.0, .top = 0.0, .right = 0.0, .height = chromeInset + mosqueSize(28),
       .child = ui::IgnorePointer({.child = ui::DecoratedBox(
                                       {.decoration = ui::BoxDecoration{
                                            .gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                           .end = ui::Alignment::bottomCenter(),
                                                                           .colors = {ZandrelColor::navy.withOpacity(0.92), ZandrelColor::navy.withOpacity(0.6),
                                                                                      ZandrelColor::navy.withOpacity(0)},
                                                                           .stops = {0, 0.55, 1}}}})})}));
  // A copy of the shared pointer lets the builder hold the controller itself instead of reaching
  // through this.
  auto in = sheetIn_;
  layers.push_back(ui::Positioned(
      {.left = 0.0, .right = 0.0, .bottom = 0.0, .height = pageHeight * sheetExtent_,
       .child = ui::AnimatedBuilder({.listenable = ui::Listenable(sheetIn_),
                                     .builder = [in](ui::BuildContext&, const ui::WidgetPtr& child) -> ui::WidgetPtr {
                                       // At 0 the sheet is transparent and a fifth of its height
                                       // low, at 1 it is opaque and in place. The sheet is passed
                                       // as the child, so it is not rebuilt on each tick.
                                       double t = in->value();
                                       double fade = ui::Curves::easeOut->transform(t);
                                       double slide = 1 - ui::Curves::easeOutCubic->transform(t);
                                       return ui::FractionalTranslation({.translation = ui::Offset(0, 0.2 * slide),
                                                                         .child = ui::Opacity({.opacity = fade, .child = child})});
                                     },
                                     .child = sheet(context, pageHeight, maxExtent, cards)})}));
  layers.push_back(ui::Positioned(
      {.left = 0.0, .right = 0.0, .bottom = 0.0,
       .child = OnboardingFloatingFooterV9({ui::Padding(
           {.padding = ui::EdgeInsets::symmetric(mosqueSize(24), 0),
            .child = OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { goOn(); },
                                         .key = ui::Key("onboarding_mosque_next")})})})}));
  // The navy ground is what shows behind the sheet until the map is built.
  return ui::ColoredBox({.color = OnboardingV9Colors::navy,
                         .child = ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand})});
}

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMosquePageV9::createState() const { return std::make_unique<MosquePageState>(); }

// Great-circle distance by the haversine formula, with points as latitude then longitude in
// degrees. The radius is in metres, hence the final division: one degree of latitude gives about
// 111.3 km.
double OnboardingMosquePageV9::distanceKm(Point from, const MasjidSummary& to) {
  constexpr double kRadius = 6'378'137.0;
  auto rad = [](double d) { return d * std::numbers::pi / 180; };
  double dLat = rad(to.lat - from.first), dLng = rad(to.lng - from.second);
  double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(rad(from.first)) * std::cos(rad(to.lat)) * std::sin(dLng / 2) * std::sin(dLng / 2);
  return 2 * kRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a)) / 1000;
}

// With a blank query the nearby list comes back untouched, in its own order, and searched is
// ignored. Otherwise the result is a new list without repeated ids, nearest first.
std::vector<MasjidSummary> OnboardingMosquePageV9::shown(const std::vector<MasjidSummary>& nearby,
                                                         const std::vector<MasjidSummary>& searched, const std::string& query,
                                                         Point from) {
  std::string q = lower(trim(query));
  if (q.empty()) return nearby;
  std::vector<MasjidSummary> out;
  auto listed = [&out](const std::string& id) {
    return std::any_of(out.begin(), out.end(), [&](const auto& m) { return m.id == id; });
  };
  // Nearby matches go in first, so when both sources know a mosque the nearby record is the one
  // kept.
  for (const auto& m : nearby) {
    if ((lower(m.displayName()).find(q) != std::string::npos || lower(m.addressLine()).find(q) != std::string::npos) && !listed(m.id))
      out.push_back(m);
  }
  // Taken without a text test: a hit from the service is listed even if the typed words are in
  // neither its name nor its address.
  for (const auto& m : searched)
    if (!listed(m.id)) out.push_back(m);
  // Sorting mixes the two sources by distance; being stable, it leaves nearby matches ahead of
  // service hits that are equally far.
  std::stable_sort(out.begin(), out.end(), [from](const auto& a, const auto& b) { return distanceKm(from, a) < distanceKm(from, b); });
  return out;
}

}  // namespace tessarin
