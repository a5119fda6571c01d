/*
 * Draws single pieces of the v9 onboarding kit as named preview views. The registration function
 * at the end gives the registry one callback per name; a callback parses its arguments into
 * locals, builds a widget tree from them and wraps it in previewApp. Trees that need translated
 * text are built by ui::Builder or by a widget's own build, because the localizations are looked
 * up from a context inside that wrapper. A refused option value throws core::ArgumentError before
 * the tree is built. The tap handlers passed in here are empty, since the views exist to be drawn.
 */
#include "tessarin/previews/onboarding_v9/onboarding_v9_views.h"

#include <charconv>
#include <memory>

#include "core/errors.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_chrome_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_flip_text_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_option_card_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_system_alert_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_placeholder_page_v9.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Reads the whole of text as a decimal int from low to high, both ends included. from_chars skips
// no blanks and takes no plus sign, so " 2" and "+2" are refused as well.
int intOption(const std::string& option, const std::string& text, int low, int high) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Three kinds of failure meet here: no digits or a number too big for int sets ec, trailing
  // characters leave end short of the text's end, and a well-formed number can still be out of
  // range. For --buttons with its 1 to 3, "2" passes, "2x" stops one character early and "4"
  // parses but exceeds high.
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
    throw core::ArgumentError(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return v;
}

// A navy page inside the phone's safe area, 24 from the sides.
ui::WidgetPtr page(ui::WidgetPtr child) {
  // The colour box sits outside the safe area, so the navy also fills the insets while the child
  // stays clear of them.
  return ui::ColoredBox({.color = OnboardingV9Colors::navy,
                         .child = ui::SafeArea({.child = ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 0), .child = child})})});
}

// Vertical space that goes through onboardingV9Size like the kit's type and marks. The plain
// SizedBox widths in the rows below do not, so the two are not interchangeable.
ui::WidgetPtr gap(double h) { return ui::SizedBox({.height = onboardingV9Size(h)}); }

// --- every control and state ---

ui::WidgetPtr controls(ui::BuildContext& context) {
  // This function is handed to ui::Builder instead of being called directly, so that context lies
  // inside previewApp's tree. The lookup is dereferenced at once and must find its localizations.
  const auto& l10n = *AppLocalizations::of(context);
  // The fill's 0.4 is the same progress that the header announces as step 6 of 15 (6 / 15 = 0.4);
  // change them together. centerStart makes the fill grow from the right in a right-to-left
  // language, and a radius of 3 on a height of 6 gives round ends.
  ui::WidgetPtr bar = ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0x33FFFFFF),
                                                                     .borderRadius = ui::BorderRadius::circular(3)},
                                     .width = ui::kInfinity,
                                     .height = 6.0,
                                     .child = ui::FractionallySizedBox({.widthFactor = 0.4,
                                                                        .alignment = ui::AlignmentDirectional::centerStart(),
                                                                        .child = ui::DecoratedBox(
                                                                            {.decoration = {.color = OnboardingV9Colors::coral,
                                                                                            .borderRadius = ui::BorderRadius::circular(3)}})})});
  // The bar is centred in a box inset by 70 on both sides, not just on the button's side. That
  // keeps it off the back button and in the middle of the page in either text direction.
  ui::WidgetPtr header = ui::SizedBox(
      {.height = 45,
       .child = ui::Stack({.children = {OnboardingBackButtonV9({.onPressed = [] {}}),
                                        ui::Padding({.padding = ui::EdgeInsets::symmetric(70, 0),
                                                     .child = ui::Center({.child = OnboardingStepProgressSemanticsV9(
                                                                              {.step = 6, .count = 15, .progressBar = bar})})})}})});
  // Builds one button per state from the two flags. It captures l10n by reference, which is fine
  // because it is called only while this function runs.
  auto button = [&](bool enabled, bool loading) {
    return OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [] {}, .enabled = enabled, .loading = loading});
  };
  // The cards cover a glyph, a selected card with trailing text, a brand mark and a subtitle with
  // no mark, so a change to the card's layout shows up in at least one of them.
  ui::WidgetList body{
      OnboardingOptionCardV9({.title = l10n.onboardingV9TrackerSolo(), .glyph = ZandrelGlyphV9::shield, .onTap = [] {}}),
      gap(18),
      OnboardingOptionCardV9({.title = l10n.onboardingV9TrackerGroup(), .glyph = ZandrelGlyphV9::shield, .selected = true,
                              .trailing = "12", .onTap = [] {}}),
      gap(18),
      OnboardingOptionCardV9({.title = l10n.onboardingSourceTikTok(), .brand = OnboardingBrandV9::tiktok, .onTap = [] {}}),
      gap(18),
      OnboardingOptionCardV9({.title = l10n.onboardingAthanPickerAllFive(), .subtitle = l10n.onboardingV9WatchShowcaseBody(),
                              .onTap = [] {}}),
      gap(14),
      ui::Row({.children = {OnboardingBoldTickV9(onboardingV9Size(22), OnboardingV9Colors::peach), ui::SizedBox({.width = 12}),
                            OnboardingBoldCrossV9(onboardingV9Size(22), ui::Colors::white), ui::SizedBox({.width = 12}),
                            ui::Expanded({.child = OnboardingParagraphV9(l10n.onboardingV9FajrShowcaseBody())})}}),
      gap(14),
      // Disabled, disabled and loading, enabled and loading; the footer holds the enabled one.
      ui::Row({.children = {ui::Expanded({.child = button(false, false)}), ui::SizedBox({.width = 10}),
                            ui::Expanded({.child = button(false, true)}), ui::SizedBox({.width = 10}),
                            ui::Expanded({.child = button(true, true)})}}),
      ui::SizedBox({.height = OnboardingFloatingFooterV9::scrollPadding(true)}),
  };
  // The footer floats over the column instead of taking a row in it, so the scrolling body passes
  // beneath. The spacer that ends the body is what lets its last row scroll clear of the footer.
  // body is moved from here and must not be read afterwards.
  return ui::Stack({.children = {ui::Column({.children = {header, gap(18),
                                                           ui::Expanded({.child = OnboardingFillOrScrollV9(
                                                                             {.children = std::move(body),
                                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}}),
                                 OnboardingFloatingFooterV9({button(true, false), OnboardingAnonymousNoteV9()})}});
}

// --- the headline at a moment of its entrance ---

class StatementPreview : public ui::StatefulWidget {
 public:
  explicit StatementPreview(int atMs) : atMs(atMs) {}
  // Moment of the entrance to show, in milliseconds from 0 to kLength. The range is enforced where
  // --at-ms is parsed, not in the constructor.
  int atMs;
  // One length serves as the controller's duration, as the divisor that turns atMs into a position
  // and as the upper limit of --at-ms. It has to stay beyond the latest delay used in build, 1400,
  // or that part of the entrance could not be reached.
  static constexpr int kLength = 4000;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// Holds a controller that is placed at one position and never started, so the headline and the
// rising line stay at that moment. The position is set in initState alone: rebuilding the widget
// with another atMs under the same state would keep the first moment.
class StatementPreviewState final : public ui::State<StatementPreview> {
 public:
  void initState() override {
    controller_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(StatementPreview::kLength)});
    // The cast comes before the division, which would otherwise be done in int and give 0 for
    // every moment short of the end. The default of 2600 gives 2600 / 4000 = 0.65.
    controller_->setValue(double(widget().atMs) / StatementPreview::kLength);
  }
  // The controller is created with this state's vsync, so it has to be released together with the
  // state.
  void dispose() override { controller_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    // The headline is passed as a function of its highlight, so each translation decides where the
    // highlighted words fall in the sentence.
    auto words = statementWordsV9([&](std::string_view h) { return l10n.onboardingV9StreakHeadline(h); },
                                  l10n.onboardingV9StreakHighlight());
    // The headline needs the width on offer, which is known only at layout. The builder can run
    // after build has returned, so words is captured by value; l10n refers to the localizations
    // object itself, not to a local.
    return ui::LayoutBuilder([this, words, &l10n](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
      return ui::Column(
          {.children = {gap(120),
                        OnboardingStatementV9({.words = words,
                                               .trailing = [](ui::Color colour) -> ui::WidgetPtr {
                                                 // The tick takes the colour it is handed, so the
                                                 // headline stays in charge of how its trailing mark
                                                 // is tinted.
                                                 return OnboardingBoldTickV9(onboardingV9Size(40), colour);
                                               },
                                               .controller = controller_,
                                               .size = 60,
                                               .delayMs = 550,
                                               .emphasisDelayMs = 1400,
                                               .maxWidth = c.maxWidth}),
                        gap(18),
                        OnboardingRiseInV9(controller_, 1400,
                                           ui::Text(l10n.onboardingV9FajrShowcaseBody(), {.style = onboardingSupportingStyleV9()}))},
           .crossAxisAlignment = ui::CrossAxisAlignment::start});
    });
  }

 private:
  // Shared by the headline and the rising line below it, which is why one position fixes both.
  ui::AnimationControllerPtr controller_;
};

// Defined down here because make_unique needs the complete state class, and that class in turn
// needs StatementPreview declared first.
std::unique_ptr<ui::StateBase> StatementPreview::createState() const { return std::make_unique<StatementPreviewState>(); }

// --- the set-up sheet over a dimmed page ---

ui::WidgetPtr setupSheet(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  // The Spacer takes up the height that is left, pushing the button and the privacy note to the
  // foot. This works only while the sheet gives the column a bounded height.
  ui::WidgetPtr step = ui::Column(
      {.children = {ui::Text(l10n.onboardingFajrPermissionTitle(), {.style = onboardingSetupSheetTitleStyleV9(), .textAlign = ui::TextAlign::center}),
                    gap(12),
                    ui::Text(l10n.onboardingFajrPermissionBody(), {.style = onboardingSetupSheetBodyStyleV9(), .textAlign = ui::TextAlign::center}),
                    ui::Spacer(),
                    OnboardingButtonV9({.label = l10n.onboardingOrvessaContinueLabel(), .onTap = [] {}}),
                    OnboardingSetupSheetPrivacyNoteV9(l10n.onboardingOrvessaPrivacyNote())},
       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // The second box lays black at 0xB8 of 0xFF, about 72 percent, over the navy to stand for the
  // dimmed page. With bottom set to false the sheet runs down to the screen's edge instead of
  // stopping at the lower inset.
  return ui::ColoredBox(
      {.color = OnboardingV9Colors::navy,
       .child = ui::ColoredBox({.color = ui::Color(0xB8000000),
                                .child = ui::SafeArea({.bottom = false,
                                                       .child = OnboardingSetupSheetV9({.label = l10n.fajrSmartAlarm(),
                                                                                        .stepKey = "fajr_alarm_permission_step",
                                                                                        .screenProperties = {{"screen", "onboarding_v4"},
                                                                                                             {"sheet", "fajr_alarm_setup"},
                                                                                                             {"view", "fajr_alarm_permission"},
                                                                                                             {"page_index", "0"}},
                                                                                        .body = step})})})});
}

// --- the mock system alert ---

struct AlertOptions {
  // Has to agree with the "default glass27" in the view's description.
  OnboardingSystemAlertStyleV9::Value look = OnboardingSystemAlertStyleV9::glass27;
  bool stacked = false;
  // From 1 to 3, as checked by the option parsing. systemAlert relies on that range for its labels
  // and its target index.
  int buttons = 2;
};

// Builds the alert with as many buttons as asked for, and keeps the ring on the "allow" button
// whatever the count.
ui::WidgetPtr systemAlert(ui::BuildContext& context, const AlertOptions& o) {
  const auto& l10n = *AppLocalizations::of(context);
  std::vector<std::string> labels{l10n.onboardingNotificationsV9DontAllow(), l10n.onboardingNotificationsV9Allow(),
                                  l10n.onboardingFullAthanV9Skip()};
  // Cuts the list from its end: 3 keeps all the labels, 2 drops the skip label. A count above 3
  // would append empty labels.
  labels.resize(size_t(o.buttons));
  // Cutting down to one would leave "don't allow" alone, so a single button is given the "allow"
  // label instead.
  if (o.buttons == 1) labels = {l10n.onboardingNotificationsV9Allow()};
  // Index of the "allow" button: 0 when it stands alone, 1 with two or three buttons. It serves
  // both as the tap target and as the preferred button, so the two cannot part.
  const int target = std::min(1, o.buttons - 1);
  return ui::ColoredBox(
      {.color = OnboardingV9Colors::navy,
       .child = ui::Center({.child = OnboardingSystemAlertV9({.title = l10n.onboardingV9AlarmAlertTitle(),
                                                              .body = l10n.onboardingV9AlarmAlertBody(),
                                                              .buttons = labels,
                                                              .target = {.index = target,
                                                                         .onTap = [] {},
                                                                         .label = l10n.onboardingFullAthanV9AllowCta(),
                                                                         .key = "onboarding_v9_full_athan_permission_target"},
                                                              .stacked = o.stacked,
                                                              .preferred = target,
                                                              .look = o.look})})});
}

// --- the notification face ---

ui::WidgetPtr notificationFace(ui::BuildContext& context, bool banner) {
  const auto& l10n = *AppLocalizations::of(context);
  // Both arms are converted to WidgetPtr so that the conditional has a single type. The banner
  // takes its text from the localizations, while the card is given only the kind of notification.
  ui::WidgetPtr picture =
      banner ? ui::WidgetPtr(MockNotificationBanner({.title = l10n.previewFridayDua(), .body = l10n.previewDuaBody()}))
             : ui::WidgetPtr(MockNotificationCard({.notification = MockNotification::timeToPray}));
  return page(ui::Center({.child = picture}));
}

}  // namespace

// The callbacks capture nothing, so each drawing starts from the defaults declared inside it and
// no option carries over from one view to the next.
void registerOnboardingV9Views(ui::raster::RenderRegistry& registry) {
  addPhoneView(registry, "onboarding-v9-controls",
      "the v9 onboarding controls: back button and progress, answer cards, marks, paragraph, the button's four states, the footer",
      "      --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        return previewApp(page(ui::Builder(controls)), previewAppOptions(lang));
      });

  addPhoneView(registry, "onboarding-statement", "the v9 headline and a rising line at a moment of their entrance (--at-ms N, default 2600)",
      "      --at-ms N  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        int atMs = 2600;
        // The handler is offered an option and returns false to decline it, true once it has dealt
        // with it. It writes to atMs by reference, so atMs may be read only after
        // readPreviewOptions has returned.
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--at-ms") return false;
          atMs = intOption(o, value(), 0, StatementPreview::kLength);
          return true;
        });
        return previewApp(page(StatementPreview(atMs)),
                          previewAppOptions(lang));
      });

  addPhoneView(registry, "onboarding-flip-text", "the v9 flip text at rest (--text T, default 9:59)", "      --text T  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
        std::string text = "9:59";
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--text") return false;
          // The text is taken as given and need not look like a time.
          text = value();
          return true;
        });
        ui::TextStyle style{.color = ui::Colors::white,
                            .fontSize = onboardingV9Size(56),
                            .fontWeight = ui::FontWeight::w600,
                            .fontFamily = kOnboardingV9Font};
        return previewApp(page(ui::Center({.child = OnboardingFlipTextV9({.text = text, .style = style})})),
                          previewAppOptions(lang));
      });

  addPhoneView(registry, "onboarding-setup-sheet", "the v9 set-up sheet's frame with the Fajr alarm's permission step", "      --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        // The sheet brings its own background and safe area, so it is not wrapped in page, whose
        // side padding would narrow it.
        return previewApp(ui::Builder(setupSheet), previewAppOptions(lang));
      });

  addPhoneView(registry, "onboarding-system-alert",
      "the mock permission alert in a system look (--style classic|glass26|glass27, default glass27) with its ring and arrow",
      "      --style classic|glass26|glass27  --stacked  --buttons 1|2|3  --rtl  --lang CODE\n",
      [](const std::vector<std::string>& args) {
        AlertOptions o;
        auto lang = readPreviewOptions(args, [&](const std::string& opt, const std::function<std::string()>& value) {
          // A bare flag: value() is not called, because no text belongs to this option.
          if (opt == "--stacked") {
            o.stacked = true;
          } else if (opt == "--buttons") {
            o.buttons = intOption(opt, value(), 1, 3);
          } else if (opt == "--style") {
            const std::string s = value();
            // The match is exact and case-sensitive; any other name throws and never falls back to
            // the default look.
            if (s == "classic") o.look = OnboardingSystemAlertStyleV9::classic;
            else if (s == "glass26") o.look = OnboardingSystemAlertStyleV9::glass26;
            else if (s == "glass27") o.look = OnboardingSystemAlertStyleV9::glass27;
            else throw core::ArgumentError("--style wants classic, glass26 or glass27");
          } else {
            return false;
          }
          return true;
        });
        // The builder outlives this callback, so it keeps its own copy of the options. A reference
        // to o would dangle by the time the alert is built.
        return previewApp(ui::Builder([o](ui::BuildContext& c) { return systemAlert(c, o); }),
                          previewAppOptions(lang));
      });

  addPhoneView(registry, "mock-notification-face", "the mock notification's face: the stacked card (--layout card) or the banner",
      "      --layout card|banner  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        bool banner = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--layout") return false;
          const std::string v = value();
          // Checked before the comparison below, which would otherwise turn a misspelt layout into
          // the card without a word.
          if (v != "card" && v != "banner") throw core::ArgumentError("--layout wants card or banner");
          banner = v == "banner";
          return true;
        });
        // As with the alert, the flag is captured by value because the builder runs later.
        return previewApp(ui::Builder([banner](ui::BuildContext& c) { return notificationFace(c, banner); }),
                          previewAppOptions(lang));
      });

  addPhoneView(registry, "onboarding-placeholder-notes", "a v9 step's placeholder notes (--step NAME, default widget)",
      "      --step NAME  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        std::string step = "widget";
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--step") return false;
          step = value();
          return true;
        });
        // The step's name is passed on unchecked by the parsing above; only the default, "widget",
        // is fixed here.
        return previewApp(page(ui::Column({.children = {gap(60), OnboardingPlaceholderNotesV9(step)}})),
                          previewAppOptions(lang));
      });
}

}  // namespace tessarin
