/*
 * Shows the partner campaign bottom sheets and maps campaign popup names to widgets. A name goes
 * through showCampaignPopup and campaignPopupNamed to a small popup widget, which picks its texts
 * and picture and hands them to one of two stateful modals. Both modals share one layout, one call
 * to action and one analytics path, and differ in a static record per partner. The ctaTapped flag
 * links the button to the closing of the sheet, so a sheet closed by its button does not also
 * count as dismissed.
 */
#include "tessarin/components/campaigns/partner_campaign_modals.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/settings.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/components/mtn/mtn_partner_page.h"
#include "tessarin/components/mtn/mtn_popups.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Scales a design size to the device. Sizes written without it, such as the title's 32 and the
// gaps of 20, stay fixed, so the height sum in the sheet's build has to mix both kinds exactly as
// the column does.
double rp(double v) { return Dimensions::dynamicSizeOf(v); }

// What differs between the partners. It is filled by position, so the order of the fields matters.
// logoHeight is the unscaled design height; the layout applies rp to it.
struct Partner {
  AnalyticsEvent viewed, ctaTapped, dismissed;
  const char* logo;
  double logoHeight;
  const char* urlKey;
  const char* urlSetting;
  std::vector<std::string> campaigns;
};

// A function-local static, built on first use and kept until the program ends. The sheet's
// callbacks hold references to it after build has returned, so it must not become a temporary or a
// per-sheet object.
const Partner& launchGood() {
  static const Partner p{AnalyticsEvent::launchGoodModalViewed,
                         AnalyticsEvent::launchGoodModalCtaTapped,
                         AnalyticsEvent::launchGoodModalDismissed,
                         "ramadan_2026/launch_good_logo.png",
                         11,
                         "ramadan2026LaunchGoodURL",
                         "ZANDREL_LAUNCHGOOD_CAMPAIGN_URL",
                         {"launchGood30dayPopup2026", "launchGoodLast10NightsPopup2026"}};
  return p;
}

// Both popups of this partner use this record, so a tap in either one passes on the same single
// campaign name.
const Partner& nzf() {
  static const Partner p{AnalyticsEvent::nzfModalViewed,
                         AnalyticsEvent::nzfModalCtaTapped,
                         AnalyticsEvent::nzfModalDismissed,
                         "ramadan_2026/charity_right.png",
                         28,
                         "ramadan2026NZFURL",
                         "ZANDREL_NZF_CAMPAIGN_URL",
                         {"nzfPopup2026"}};
  return p;
}

// Sends without waiting, because the callers are initState, dispose and a tap handler, none of
// which can suspend. The modal type is the event's only property.
void track(AnalyticsEvent event, const std::string& modalType) {
  runtime::unawaited(AnalyticsService::instance().trackWithMap(event, core::Json{{"modal_type", modalType}}),
                     "campaign event");
}

// Read at the moment of the tap, not when the sheet is built, so a remote value that arrives while
// the sheet is open is still used.
std::string partnerUrl(const Partner& p) {
  std::string url = FeatureFlagManager::getRemoteString(p.urlKey, "");
  return url.empty() ? platform::Settings::get(p.urlSetting) : url;
}

// The sheet both partners share; `screenshotLabels` empty for none.
class CampaignSheetState {
 public:
  // Lives in the State, so it survives rebuilds. It only goes from false to true; a newly opened
  // sheet starts with a fresh one.
  bool ctaTapped = false;

  void opened(const Partner& p, const std::string& modalType) { track(p.viewed, modalType); }
  // Called from dispose, so it covers every way the sheet can go away, such as a swipe or a tap
  // outside.
  void closed(const Partner& p, const std::string& modalType) {
    if (!ctaTapped) track(p.dismissed, modalType);
  }

  // The flag is set first, because the call to action closes the sheet and the dispose that
  // follows reads it. Set later, one tap could be reported as both a tap and a dismissal.
  void openUrl(ui::BuildContext& context, const Partner& p, const std::string& modalType) {
    ctaTapped = true;
    track(p.ctaTapped, modalType);
    std::string url = partnerUrl(p);
    const bool large = Device::get().isLargeScreen;
    runDonationCallToAction(context, p.campaigns, std::move(url), large, true);
  }

  // The layout for both partners. It works in two passes: styles and texts are prepared here, then
  // the LayoutBuilder measures the texts against the real box and gives the picture what is left.
  ui::WidgetPtr build(ui::BuildContext& context, const Partner& p, const std::string& title,
                      const std::string& body, ui::WidgetPtr image, const std::string& label,
                      const std::string& modalType) {
    const auto& l10n = *AppLocalizations::of(context);
    // The button's callback runs long after this call, so it keeps a pointer to the State's
    // context, which is usable while the sheet is mounted.
    ui::BuildContext* c = &context;
    const ui::TextStyle titleStyle{.color = ui::Color(0xF2FFFFFF),
                                   .fontSize = 32,
                                   .fontWeight = ui::FontWeight::w600,
                                   .height = 1.2,
                                   .fontFamily = "Poppins"};
    const ui::TextStyle bodyStyle = poppinsStyle(rp(20), ui::FontWeight::w500, ui::Color(0x99FFFFFF));
    const ui::TextStyle footStyle{.color = ui::Color(0x66FFFFFF),
                                  .fontSize = rp(10),
                                  .fontWeight = ui::FontWeight::w500,
                                  .letterSpacing = 1,
                                  .fontFamily = "Poppins"};
    const std::string foot = l10n.campaignPaidPartnership();
    const ui::TextDirection direction = ui::Directionality::of(context);
    const double side = rp(22);
    // Runs during layout, after build has returned, so it captures copies; only the partner record
    // is taken by reference. The picture is only ever shrunk to its box, never enlarged, and a
    // null image leaves the box empty at the same height. Logo and picture are hidden from screen
    // readers.
    auto column = [=, this, &p](double pictureHeight) {
      return ui::Column(
          {.children = {ui::SizedBox({.height = rp(30)}),
                        ui::ExcludeSemantics({.child = ImageAssetWidget({.assetName = p.logo, .height = rp(p.logoHeight)})}),
                        ui::SizedBox({.height = 20}),
                        ui::Text(title, {.style = titleStyle, .textAlign = ui::TextAlign::center, .directionFromText = true}),
                        ui::SizedBox({.height = 20}),
                        ui::Text(body, {.style = bodyStyle, .textAlign = ui::TextAlign::center, .directionFromText = true}),
                        ui::SizedBox({.height = 10}),
                        ui::SizedBox({.height = pictureHeight,
                                      .child = ui::Center({.child = ui::ExcludeSemantics(
                                                               {.child = ui::FittedBox(
                                                                    {.fit = ui::BoxFit::scaleDown,
                                                                     .child = image ? image : ui::WidgetPtr(ui::SizedBox({}))})})})}),
                        ui::SizedBox({.height = 10}),
                        coralDonateButton(label, rp(50), rp(20), ui::FontWeight::w600,
                                          [this, c, &p, modalType] { openUrl(*c, p, modalType); }),
                        ui::SizedBox({.height = 12}),
                        ui::Text(foot, {.style = footStyle, .textAlign = ui::TextAlign::center}),
                        ui::SizedBox({.height = 20})},
           .mainAxisSize = ui::MainAxisSize::min});
    };
    const double r = rp(15);
    return ui::Container(
        {.decoration = ui::BoxDecoration{.color = kMtnNavy,
                                         .borderRadius = ui::BorderRadius::only(ui::Radius::circular(r),
                                                                                ui::Radius::circular(r))},
         .width = ui::kInfinity,
         .height = 0.77 * safeScreenHeight(context),
         // The sheet may hold the panel lower than 77 % (a modal sheet's 9/16 of the screen): the
         // picture takes the room the rest leaves, down to a third of the design's 200, so the
         // button and the footnote stay on screen; only below that does the column scroll.
         .child = ui::LayoutBuilder([=](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
           // The text width inside the side padding, which must match the scroll view's padding
           // below or lines would wrap differently from the measurement. At a scale of 1, a box of
           // 390 gives 390 - 44 = 346. The clamp keeps a very narrow box from giving a negative
           // width.
           const double width = std::max(0.0, box.maxWidth - 2 * side);
           // Uses the same style, alignment and direction rule as the Text widgets in the column,
           // so that the measured height matches the drawn one.
           auto measure = [&](const std::string& text, const ui::TextStyle& style) {
             ui::TextPainter painter(ui::textSpan(text, style), direction);
             painter.setTextAlign(ui::TextAlign::center);
             painter.setDirectionFromText(true);
             painter.layout(0, width);
             return painter.height();
           };
           // The height of every row except the picture, in the column's order. A row added or
           // resized there must be changed here too. At a scale of 1 and a logo height of 11, the
           // parts other than text come to 183.
           const double fixed = rp(30) + rp(p.logoHeight) + 20 + measure(title, titleStyle) + 20 + measure(body, bodyStyle) +
                                10 + 10 + rp(50) + 12 + measure(foot, footStyle) + 20;
           // With an unbounded height the subtraction would give an infinite picture box, so the
           // design height is used instead. The result can be negative when the texts alone
           // overfill the box; the minimum below deals with that.
           const double room = std::isfinite(box.maxHeight) ? box.maxHeight - fixed : rp(200);
           // At a scale of 1 the minimum is about 66.7. With a box of 600 and fixed rows of 450,
           // the picture gets 150 and everything fits. With a box of 480 the room is 30, the
           // picture still gets 66.7, and the column scrolls by about 36.7.
           return ui::SingleChildScrollView(
               {.padding = ui::EdgeInsets::symmetric(side, 0), .child = column(std::max(rp(200) / 3, room))});
         })});
  }
};

// Joins the framework's State with the shared sheet logic. Its own build hides the shared one,
// hence the qualified call below.
class LaunchGoodModalState : public ui::State<LaunchGoodModal>, CampaignSheetState {
 public:
  // Runs once per State, so a rebuild does not send the viewed event again.
  void initState() override { opened(launchGood(), widget().args.modalType); }
  void dispose() override { closed(launchGood(), widget().args.modalType); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    // The types that may appear as the screenshot label. Any other type is labelled "campaign",
    // while analytics still receive the type unchanged.
    static const std::set<std::string> kViews{"30_days", "donate_last_10", "ramadan_challenge",
                                              "rewarded_every_night"};
    const std::string view = kViews.count(a.modalType) ? a.modalType : "campaign";
    // The localized default label applies only when the popup left ctaLabel unset, as the 30-day
    // and challenge popups do.
    return ScreenshotScope({.labels = {{"sheet", "launchgood"}, {"view", view}},
                            .child = CampaignSheetState::build(
                                context, launchGood(), a.title, a.body, a.image,
                                a.ctaLabel.value_or(l10n.campaignScheduleGiving()), a.modalType)});
  }
};

// The counterpart for the second partner. Its button label is always the localized one, and the
// modal type is used as the screenshot label without a filter.
class NZFModalState : public ui::State<NZFModal>, CampaignSheetState {
 public:
  void initState() override { opened(nzf(), widget().args.modalType); }
  void dispose() override { closed(nzf(), widget().args.modalType); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    return ScreenshotScope({.labels = {{"sheet", "nzf"}, {"view", a.modalType}},
                            .child = CampaignSheetState::build(context, nzf(), a.title, a.body, a.image,
                                                               l10n.campaignGiveZakat(), a.modalType)});
  }
};

// An empty remote string counts as not set, so a text cannot be blanked remotely. Popups call this
// from build, so each rebuild reads the current remote value.
std::string remoteOr(const char* key, const std::string& fallback) {
  std::string text = FeatureFlagManager::getRemoteString(key, "");
  return text.empty() ? fallback : text;
}

// Scaled like the sheet's own picture box: an image of 200 exactly fills the design height, and
// one of 180 leaves a small margin.
ui::WidgetPtr picture(const char* asset, double height) { return ui::Image(asset, {.height = rp(height)}); }

}  // namespace

std::unique_ptr<ui::StateBase> LaunchGoodModal::createState() const {
  return std::make_unique<LaunchGoodModalState>();
}
std::unique_ptr<ui::StateBase> NZFModal::createState() const { return std::make_unique<NZFModalState>(); }

ui::WidgetPtr LaunchGood30DaysModal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return LaunchGoodModal({.title = remoteOr("ramadan2026LaunchGood30DaysTitle", l.campaignThirtyDaysTitle()),
                          .body = remoteOr("ramadan2026LaunchGood30DaysBody", l.campaignThirtyDaysBody()),
                          .image = picture("assets/ramadan_2026/launch_good_globe_modal.webp", 200),
                          .modalType = "30_days"});
}

ui::WidgetPtr LaunchGoodRamadanChallengeModal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return LaunchGoodModal(
      {.title = remoteOr("ramadan2026LaunchGoodChallengeTitle", l.campaignChallengeTitle()),
       .body = remoteOr("ramadan2026LaunchGoodChallengeBody", l.campaignChallengeBody()),
       .image = picture("assets/share_the_app_heart.png", 180),
       .modalType = "ramadan_challenge"});
}

// Passes a label even when the remote one is empty, so the sheet's own default label is not
// reached from here.
ui::WidgetPtr LaunchGoodDonateLast10Modal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return LaunchGoodModal(
      {.title = remoteOr("ramadan2026LaunchGoodLast10Title", l.campaignLastTenTitle()),
       .body = remoteOr("ramadan2026LaunchGoodLast10Body", l.campaignBlessedNightsBody()),
       .image = picture("assets/ramadan_2026/finding_crescent.png", 200),
       .ctaLabel = remoteOr("ramadan2026LaunchGoodLast10CTA", l.campaignScheduleDonations()),
       .modalType = "donate_last_10"});
}

// Falls back to the same localized body as the last-ten popup, but reads its own remote key, so
// the two can be worded apart remotely.
ui::WidgetPtr LaunchGoodRewardedEveryNightModal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return LaunchGoodModal(
      {.title = remoteOr("ramadan2026LaunchGoodRewardedTitle", l.campaignRewardedTitle()),
       .body = remoteOr("ramadan2026LaunchGoodRewardedBody", l.campaignBlessedNightsBody()),
       .image = picture("assets/ramadan_2026/crescent_dua.webp", 200),
       .ctaLabel = remoteOr("ramadan2026LaunchGoodRewardedCTA", l.campaignScheduleDonations()),
       .modalType = "rewarded_every_night"});
}

ui::WidgetPtr NZFGiveLocallyModal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return NZFModal({.title = remoteOr("ramadan2026NZFGiveLocallyTitle", l.campaignFeedChildrenTitle()),
                   .body = remoteOr("ramadan2026NZFGiveLocallyBody", l.campaignFeedChildrenBody()),
                   .image = picture("assets/share_the_app_heart.png", 180),
                   .modalType = "nzf_give_locally"});
}

ui::WidgetPtr NZFSupportNeighboursModal::build(ui::BuildContext& context) const {
  const auto& l = *AppLocalizations::of(context);
  return NZFModal(
      {.title = remoteOr("ramadan2026NZFSupportNeighboursTitle", l.campaignSupportNeighboursTitle()),
       .body = remoteOr("ramadan2026NZFSupportNeighboursBody", l.campaignSupportNeighboursBody()),
       .image = picture("assets/share_the_app_heart.png", 180),
       .modalType = "nzf_support_neighbours"});
}

// The match is exact and case-sensitive. A new popup needs a line here, or its name yields the
// empty box.
ui::WidgetPtr campaignPopupNamed(const std::string& name) {
  if (name == "MtnGazaPopUpBottomSheet") return MtnGazaPopUpBottomSheet();
  if (name == "MtnRamadanDoneRightPopUpBottomSheet") return MtnRamadanDoneRightPopUpBottomSheet();
  if (name == "MtnLaylatulQadrPopupMain") return MtnLaylatulQadrPopupMain();
  if (name == "MtnLaylatulQadrPopupCalculator") return MtnLaylatulQadrPopupCalculator();
  if (name == "LaunchGood30DaysModal") return LaunchGood30DaysModal();
  if (name == "LaunchGoodRamadanChallengeModal") return LaunchGoodRamadanChallengeModal();
  if (name == "LaunchGoodDonateLast10Modal") return LaunchGoodDonateLast10Modal();
  if (name == "LaunchGoodRewardedEveryNightModal") return LaunchGoodRewardedEveryNightModal();
  if (name == "NZFGiveLocallyModal") return NZFGiveLocallyModal();
  if (name == "NZFSupportNeighboursModal") return NZFSupportNeighboursModal();
  return ui::SizedBox({});
}

// The builder keeps its own copy of the name, as it can run again while the sheet is open. The
// transparent background lets the panel's own colour and rounded corners show. The name is not
// checked first, so an unknown one still opens a sheet, with nothing in it.
runtime::Future<void> showCampaignPopup(ui::BuildContext& context, const std::string& name) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [name](ui::BuildContext&) -> ui::WidgetPtr { return campaignPopupNamed(name); },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .routeSettings = {.name = name}});
}

}  // namespace tessarin
