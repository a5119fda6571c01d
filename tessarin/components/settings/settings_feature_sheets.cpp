// The settings tab's everyday sheets: language, theme, other settings and the privacy centre.

#include "tessarin/components/settings/language_bottom_sheet.h"
#include "tessarin/components/settings/other_bottom_sheet.h"
#include "tessarin/components/settings/privacy_centre_bottom_sheet.h"
#include "tessarin/components/settings/theme_bottom_sheet.h"

#include "core/json.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "platform/url_launcher.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/app_locale.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/manager_theme_source.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/settings/settings_sheet_hooks.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/moon_sighting/ramadan_moon_sighting_service.h"
#include "tessarin/services/prayer_la_nudge/prayer_la_nudge_service.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/controls.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

const ui::Color kWhite{0xFFFFFFFF};
// Fill of the language rows and the theme sheet's switch cards. The cards of the other-settings
// and privacy sheets take ZandrelColor::navy or coral instead, so a change here does not reach
// them.
const ui::Color kCard{0xFF041C38};
// Sizes wrapped in this go through Dimensions. Sizes written bare, such as the 20 by 16 flag box
// or the 20 padding in the pledge cards, reach the widgets exactly as written, so adding or
// dropping the wrapper changes the layout.
double d(double v) { return Dimensions::dynamicSizeOf(v); }

// Takes the font size as given and does no scaling. A caller that wants a scaled size passes
// d(...) or one of the Dimensions values; the language rows and sheet overlines pass plain
// numbers.
ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// Read at every build; the manager answers its fallback when a read fails.
bool flag(FeatureFlag f) { return FeatureFlagManager::isEnabled(f); }

// The app's direction (the language manager's language sets the ambient one).
bool isRtl(ui::BuildContext& context) { return ui::Directionality::maybeOf(context) == ui::TextDirection::rtl; }

// The widgets rewritten after a change, through the app's writer.
runtime::Future<void> saveWidgets(ui::BuildContext& context) {
  // Copies the hook into the coroutine's own frame before awaiting it, so replacing the shared
  // hook while the write is suspended does not pull the running callable away. With no hook
  // installed the future simply completes without writing. The context is held by reference for
  // the whole await.
  auto write = SettingsSheetHooks::shared().saveWidgets;
  if (write) co_await write(context);
}

// A language's label: its flag held to the text's height (a colour-emoji font draws at its own
// bitmap size), one blank, its name; the device row's text as it is.
ui::WidgetPtr optionLabel(const std::string& label, const ui::TextStyle& style) {
  // Works on UTF-8 bytes. A flag built from two regional indicators takes four bytes for each, so
  // in a label of flag, blank and "Français" the blank is found at 8: substr(0, 8) is the flag and
  // substr(9) the name.
  auto blank = label.find(' ');
  // A lead byte of 0xF0 or above starts a four-byte character, which is where emoji flags lie,
  // while ordinary letters start lower. That keeps a device label of two words from being split at
  // its blank. The cast matters: with a signed char the byte would be negative and the comparison
  // would fail.
  bool flagged = blank != std::string::npos && blank > 0 && static_cast<unsigned char>(label[0]) >= 0xF0;
  if (!flagged) return ui::Text(label, {.style = style});
  // The box fixes the flag at 20 by 16 and FittedBox shrinks the glyph into it, so an oversized
  // emoji cannot make its row taller than the others. Flexible lets a long language name wrap
  // instead of overflowing the row.
  return ui::Row({.children = {ui::SizedBox({.width = 20, .height = 16,
                                             .child = ui::FittedBox({.child = ui::Text(label.substr(0, blank), {.style = style})})}),
                               ui::SizedBox({.width = 8}),
                               ui::Flexible({.child = ui::Text(label.substr(blank + 1), {.style = style})})}});
}

// A selectable card on the dark card colour: peach border and label when selected.
ui::WidgetPtr languageOption(bool selected, const std::string& label) {
  // An unselected card still gets a border of width 2, in the card's own colour. Leaving the
  // border out would change the card's size and make the list jump whenever the selection moves.
  ui::Color tint = selected ? ZandrelColor::peach : kCard;
  return ui::Container({.padding = ui::EdgeInsets::symmetric(d(16), d(14)),
                        .decoration = ui::BoxDecoration{.color = kCard,
                                                        .border = ui::Border::all(tint, 2),
                                                        .borderRadius = ui::BorderRadius::circular(d(10))},
                        .child = optionLabel(label, poppins(14, selected ? ZandrelColor::peach : kWhite))});
}

ui::WidgetPtr selectable(const std::string& label, bool selected, std::function<void()> onTap, ui::WidgetPtr child) {
  // Gives assistive technology one button with the spoken label, the selected state and its own
  // tap action. The child's semantics are excluded, so its texts are not read a second time;
  // whatever the child shows that must be heard has to be in the label. The opaque hit test makes
  // empty areas of the card tappable too.
  return ui::Semantics({.label = label,
                        .button = true,
                        .selected = selected,
                        .onTap = onTap,
                        .container = true,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = onTap, .behavior = ui::HitTestBehavior::opaque, .child = child})});
}

ui::WidgetPtr column(ui::WidgetList children, double gap = 0) {
  // Builds a new list by moving the widgets out of the by-value argument. A spacer goes in only
  // when something is already in the list, so three children with a gap of 8 give five entries,
  // with no gap before the first or after the last. Stretching makes the children take the full
  // width.
  ui::WidgetList spaced;
  for (auto& c : children) {
    if (gap > 0 && !spaced.empty()) spaced.push_back(ui::SizedBox({.height = gap}));
    spaced.push_back(std::move(c));
  }
  return ui::Column({.children = std::move(spaced), .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

double safeHeight(ui::BuildContext& context) {
  // The height left between the system insets: 800 high with 50 on top and 30 at the bottom gives
  // 720. Reading it through MediaQuery also makes the calling widget rebuild when the screen
  // metrics change.
  const auto& m = ui::MediaQuery::of(context);
  return m.size.height - m.padding.top - m.padding.bottom;
}

// A rounded switch card: the label (and the LABS tag) at the start, the app's switch at the end.
ui::WidgetPtr toggleCard(bool rtl, const std::string& label, bool value, std::function<void(bool)> onChanged,
                         const std::string& setting, bool busy = false, bool labs = false) {
  // Flexible around the label lets a long translation wrap and leave room for the LABS tag beside
  // it, rather than pushing the tag or the switch out of the card.
  ui::WidgetList lead{ui::Flexible({.child = ui::Text(label, {.style = poppins(Dimensions::fontSize14(), kWhite)})})};
  if (labs) {
    lead.push_back(ui::SizedBox({.width = d(8)}));
    lead.push_back(LabsTag());
  }
  // While busy the switch gets no callback, so it cannot start a second change from here, yet it
  // still draws the value passed in. The setting string is the name the switch is given for
  // analytics and is separate from the translated label.
  ui::WidgetPtr sw = ZandrelSwitch({.value = value, .onChanged = busy ? nullptr : onChanged, .analyticsSetting = setting});
  // The insets are given as left and right, not as start and end, so the two sides are swapped by
  // hand for right-to-left: 16 stays on the label's side and 12 on the switch's side. The height
  // is a minimum, d(46), which lets the card grow when the label wraps or the text size is raised.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(d(24), 0),
       .child = ui::Semantics(
           {.container = true,
            .child = ui::Container(
                {.padding = rtl ? ui::EdgeInsets::only(d(12), 0, d(16), 0) : ui::EdgeInsets::only(d(16), 0, d(12), 0),
                 .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(10))},
                 .constraints = ui::BoxConstraints(0, ui::kInfinity, d(46), ui::kInfinity),
                 .child = ui::Row({.children = {ui::Expanded({.child = ui::Row({.children = std::move(lead)})}), sw}})})})});
}

// The overline, the title and the description of a sheet.
ui::WidgetPtr sheetHeader(const AppLocalizations& l10n, const std::string& title, const std::string& description,
                          ui::EdgeInsets padding, double titleSize, double gap, double descriptionSize) {
  // Used by the sheets that lay out their own body, other settings and the privacy centre; the
  // language and theme sheets hand the same texts to BottomSheetWidget. The title is marked as a
  // header so that screen-reader users can jump to it. The caller supplies padding and sizes
  // because the two sheets differ in them.
  return ui::Padding(
      {.padding = padding,
       .child = ui::Column({.children = {ui::Text(l10n.sETTINGS(), {.style = poppins(10, ui::Color(0xFFFFBC91), ui::FontWeight::w500)}),
                                         ui::Semantics({.header = true,
                                                        .child = ui::Text(title, {.style = poppins(titleSize, kWhite, ui::FontWeight::w500)})}),
                                         ui::SizedBox({.height = gap}),
                                         ui::Text(description, {.style = poppins(descriptionSize, kWhite.withOpacity(0.36))})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace

// ---------------------------------------------------------------- language

SettingsControlCollection<LanguageBottomSheetState> languageSettingsControls() {
  using Control = SettingsControl<LanguageBottomSheetState>;
  // Makes the builder for one row. An empty locale stands for the device row, which lets that row
  // and the named languages share one selection test and one tap. The locale is captured by value
  // because the builder runs long after this function and its loop have returned.
  auto rowFor = [](std::optional<AppLocale> locale) {
    return [locale](ui::BuildContext& c, LanguageBottomSheetState&, const Control& control) -> ui::WidgetPtr {
      // Watching ties the row to the manager, so it redraws when the choice changes. The tap below
      // only reads it, since a callback runs outside a build and must not subscribe. Without a
      // manager the row still draws, unselected, and its tap does nothing.
      auto* manager = ui::maybeWatch<LanguageManager>(c);
      std::string label = control.titleOf(c);
      bool selected = manager && manager->isSelected(locale);
      ui::BuildContext* at = &c;
      auto tap = [at, locale] {
        if (auto* m = ui::maybeRead<LanguageManager>(*at)) m->select(locale);
      };
      // Speaks the native name alone, because the visible label of a language row begins with a
      // flag that a screen reader would announce first. The device row has no locale, so its
      // translated label is spoken.
      std::string spoken = locale ? locale->nativeName : label;
      return ui::Padding({.padding = ui::EdgeInsets::only(d(24), 0, d(24), d(10)),
                          .child = selectable(spoken, selected, tap, languageOption(selected, label))});
    };
  };
  // The device row is put in before the loop, so it heads the list; the languages follow in the
  // order AppLocales::supported() gives them. The locale code serves as the control's id, so the
  // codes need to be distinct from each other and from "device".
  std::vector<Control> children{{.id = "device", .title = SettingsSearchText(&AppLocalizations::deviceLanguage), .builder = rowFor(std::nullopt)}};
  for (const AppLocale& locale : AppLocales::supported()) {
    // The single blank between flag and name is what optionLabel splits on. Another separator here
    // would leave the flag undivided and drawn at the font's own size.
    children.push_back({.id = locale.code, .title = SettingsSearchText(locale.flag + " " + locale.nativeName), .builder = rowFor(locale)});
  }
  Control languages{.id = "languages",
                    .title = SettingsSearchText(&AppLocalizations::languages),
                    .subtitle = SettingsSearchText(&AppLocalizations::languagePanelDescription),
                    .children = std::move(children),
                    .builder = [](ui::BuildContext& c, LanguageBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
                      const auto& l10n = *AppLocalizations::of(c);
                      return BottomSheetWidget({.body = column(control.renderChildren(c, s)),
                                                .title = control.titleOf(c),
                                                .description = control.subtitleOf(c),
                                                .navigationTitle = l10n.sETTINGS()});
                    }};
  // One root control holds the rows as children and draws the sheet frame around them. The sheet's
  // build takes views.front(), so a second control added beside this root would be rendered but
  // not shown.
  return {{std::move(languages)}};
}

std::unique_ptr<ui::StateBase> LanguageBottomSheet::createState() const { return std::make_unique<LanguageBottomSheetState>(); }

ui::WidgetPtr LanguageBottomSheetState::build(ui::BuildContext& context) {
  (void)ui::maybeWatch<LanguageManager>(context);
  // The control tree is built anew on each build, so its texts follow the current localisation.
  // The watch above it makes a language change rebuild the open sheet, title and descriptions
  // included.
  auto views = languageSettingsControls().render(context, *this);
  return ScreenshotScope({.labels = {{"sheet", "languages"}}, .active = true, .child = views.front()});
}

// ---------------------------------------------------------------- theme

namespace {

ui::WidgetPtr labsPill(const std::string& text) {
  // The pill has a fixed size of d(50) by d(20), so a longer badge translation has to fit within
  // that width next to the icon. The text is not flexible and will not wrap.
  return ui::Container({.alignment = ui::Alignment::center(),
                        .decoration = ui::BoxDecoration{.color = kWhite.withOpacity(0.1), .borderRadius = ui::BorderRadius::circular(d(10))},
                        .width = d(50),
                        .height = d(20),
                        .child = ui::Row({.children = {ui::Text(text, {.style = poppins(d(10), ZandrelColor::peach, ui::FontWeight::w600)}),
                                                       ui::SizedBox({.width = 2}),
                                                       ZandrelIconView(ZandrelIcon::science, d(10), ui::Color(0xFFFFBC91))},
                                          .mainAxisAlignment = ui::MainAxisAlignment::center})});
}

// A switch card of the theme sheet: the title and the LABS pill over the description, the
// switch at the end.
ui::WidgetPtr themeSwitchCard(ui::WidgetPtr titleRow, ui::WidgetPtr description, ui::WidgetPtr sw) {
  // The text column is expanded and takes what the switch leaves, so long descriptions wrap and
  // the switch keeps its place at the end. The horizontal margin is part of the card, which is why
  // callers add vertical spacing only.
  return ui::Container({.padding = ui::EdgeInsets::all(d(14)),
                        .decoration = ui::BoxDecoration{.color = kCard, .borderRadius = ui::BorderRadius::circular(d(10))},
                        .margin = ui::EdgeInsets::symmetric(d(24), 0),
                        .child = ui::Row({.children = {ui::Expanded({.child = ui::Column({.children = {titleRow, ui::SizedBox({.height = d(6)}), description},
                                                                                          .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                                       ui::SizedBox({.width = d(10)}), sw}})});
}

}  // namespace

// Cuts a translated sentence at the NUL that stands where the link belongs. "By \0 now" has it at
// 3, giving "By " and " now"; the NUL itself is dropped and the blanks around it stay. Without a
// NUL the whole text comes first and the second part is empty, so the link ends up after the
// sentence.
std::pair<std::string, std::string> splitWeatherDescription(const std::string& text) {
  // Searches for a character, not a string: the literal "\0" would be read as an empty string and
  // match at position 0. std::string keeps its length separately, so text after an embedded NUL is
  // not lost.
  auto at = text.find('\0');
  if (at == std::string::npos) return {text, ""};
  return {text.substr(0, at), text.substr(at + 1)};
}

SettingsControlCollection<ThemeBottomSheetState> themeSettingsControls(bool weatherAvailable, bool transitions) {
  using Control = SettingsControl<ThemeBottomSheetState>;
  // A child control shared by copy between the weather and transitions cards. Each card renders it
  // by hand beside its title through children.front(), so it has to stay the first child there.
  Control labs{.id = "labs", .title = SettingsSearchText(&AppLocalizations::labsBadge),
               .builder = [](ui::BuildContext& c, ThemeBottomSheetState&, const Control& control) -> ui::WidgetPtr {
                 return labsPill(control.titleOf(c));
               }};
  // The index has three jobs that must agree: it is compared with the stored PrayerPageTheme as an
  // integer, passed to selectTheme, and fixed by position in the list below, with 0 for auto, 1
  // for day and 2 for night. Reordering the enum or the indices would mark one option and apply
  // another.
  auto option = [](int index) {
    return [index](ui::BuildContext& c, ThemeBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
      auto* prayers = ui::maybeWatch<PrayerTimeManager>(c);
      bool selected = prayers && int(prayers->prayerPageTheme()) == index;
      std::string title = control.titleOf(c);
      ThemeBottomSheetState* state = &s;
      // The state's address is captured, and the managers are looked up inside selectTheme when
      // the tap comes. The card therefore holds no pointer to a manager that may have been
      // replaced since it was built.
      auto tap = [state, index] { state->selectTheme(index); };
      return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, d(10)),
                          .child = selectable(title, selected, tap,
                                              prayer_settings::CalculationMethodOption(
                                                  {.isSelected = selected, .title = title, .subtitle = control.subtitleOf(c)}))});
    };
  };
  std::vector<Control> children{
      {.id = "auto", .title = SettingsSearchText(&AppLocalizations::auto_), .subtitle = SettingsSearchText(&AppLocalizations::autoThemeDescription), .builder = option(0)},
      {.id = "day", .title = SettingsSearchText(&AppLocalizations::dayMode), .subtitle = SettingsSearchText(&AppLocalizations::dayThemeDescription), .builder = option(1)},
      {.id = "night", .title = SettingsSearchText(&AppLocalizations::nightMode), .subtitle = SettingsSearchText(&AppLocalizations::nightThemeDescription), .builder = option(2)},
  };
  // Wraps the split in a function of the localisation, so it runs again for whichever language is
  // asked for. The sentence is requested with a one-character NUL string as its argument, which
  // the translation places where the link goes. True picks the text before the link, false the
  // text after it.
  auto descriptionPart = [](bool leading) {
    return SettingsSearchText([leading](const AppLocalizations& l) {
      auto parts = splitWeatherDescription(l.settingsWeatherThemesDescription(std::string(1, '\0')));
      return leading ? parts.first : parts.second;
    });
  };
  // The extra texts are read back by position in the builder: 0 is the part before the link, 1 the
  // part after it and 2 the link itself. Display order is thus 0, 2, 1. Inserting a text ahead of
  // these shifts the indices and scrambles the sentence.
  if (weatherAvailable) {
    children.push_back(
        {.id = "weather",
         .title = SettingsSearchText(&AppLocalizations::settingsWeatherThemes),
         .extraSearchTexts = {descriptionPart(true), descriptionPart(false), SettingsSearchText(&AppLocalizations::settingsThemeWeatherAttribution)},
         .children = {labs},
         .builder = [](ui::BuildContext& c, ThemeBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
           std::string title = control.titleOf(c);
           auto link = std::make_shared<ui::TextSpan>(control.extraSearchTextOf(c, 2),
                                                      ui::TextStyle{.decoration = ui::TextDecoration::underline,
                                                                    .decorationColor = kWhite.withOpacity(0.36)});
           // The address is read from the settings at the tap, not at the build, so a value that
           // arrives while the sheet is open is used. When it is empty the tap does nothing. The
           // launch is not awaited because a span's tap handler has nothing to wait with.
           link->onTap = [] {
             auto url = platform::Settings::get(WeatherService::kAttributionSetting);
             if (!url.empty()) {
               runtime::unawaited(platform::UrlLauncher::instance().launch(url, platform::LaunchMode::externalApplication),
                                  "weather attribution");
             }
           };
           // The part before the link ends with the weather service's mark (U+F8FF, drawn by our marks
           // font); a screen reader has no word for that glyph, so it reads that part without it.
           auto leading = std::make_shared<ui::TextSpan>(control.extraSearchTextOf(c, 0));
           {
             std::string spoken = leading->text;
             // The searched glyph is three bytes long in UTF-8, hence erase(at, 3); removing fewer
             // would leave broken bytes in the spoken label. The search starts over after each
             // removal until none is left. The visible text keeps the glyph, as only the copy is
             // changed.
             for (size_t at; (at = spoken.find("\xEF\xA3\xBF")) != std::string::npos;) spoken.erase(at, 3);
             leading->semanticsLabel = spoken;
           }
           // The outer span carries no text of its own and exists for its style, which the three
           // inner spans inherit. The link adds just the underline to it, so its size and colour
           // stay those of the sentence.
           auto text = ui::textSpan("", poppins(d(12), kWhite.withOpacity(0.6)),
                                    {leading, link, ui::textSpan(control.extraSearchTextOf(c, 1))});
           ThemeBottomSheetState* state = &s;
           ui::BuildContext* at = &c;
           // The switch value is read straight from the WeatherService singleton, which the sheet
           // does not watch, so the change is wrapped in setState to get a redraw. The home-screen
           // widgets are refreshed after the new value is set, so that they pick it up; the
           // refresh runs in the background.
           auto onChanged = [state, at](bool v) {
             state->setState([&] { WeatherService::instance().setWeatherServiceEnabled(v); });
             if (auto* p = ui::maybeRead<PrayerTimeManager>(*at)) runtime::unawaited(p->refreshWidget(), "widgets");
           };
           // The label sits on the switch itself, because the visible title row is excluded from
           // semantics just below. Dropping one of the two without the other would have the title
           // read twice or leave the switch unnamed.
           auto sw = ui::Semantics({.label = title,
                                    .child = ZandrelSwitch({.value = WeatherService::instance().weatherServiceEnabled(),
                                                            .onChanged = onChanged,
                                                            .analyticsSetting = std::string("weather_themes")})});
           auto titleRow = ui::ExcludeSemantics(
               {.child = ui::Row({.children = {ui::Flexible({.child = ui::Text(title, {.style = poppins(Dimensions::fontSize14(), kWhite)})}),
                                               ui::SizedBox({.width = d(8)}), control.children.front().render(c, s)}})});
           // The thin line and the gap belong to this control, so they vanish together with the
           // weather card when the feature is unavailable and no stray divider remains under the
           // theme options.
           return column({ui::Container({.color = kWhite.withOpacity(0.2), .height = 1.0}), ui::SizedBox({.height = d(16)}),
                          themeSwitchCard(titleRow, ui::RichText({.text = text}), sw)});
         }});
  }
  if (transitions) {
    children.push_back(
        {.id = "transitions",
         .title = SettingsSearchText(&AppLocalizations::settingsThemeTransitions),
         .subtitle = SettingsSearchText(&AppLocalizations::settingsThemeTransitionsDescription),
         .children = {labs},
         .builder = [](ui::BuildContext& c, ThemeBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
           ThemeBottomSheetState* state = &s;
           ui::BuildContext* at = &c;
           // Same order as for the weather switch: set the value inside setState, since
           // ThemeTransitionService is static and not watched, then refresh the widgets without
           // waiting. With no PrayerTimeManager in the tree the setting still changes and only the
           // refresh is skipped.
           auto onChanged = [state, at](bool v) {
             state->setState([&] { ThemeTransitionService::setThemeTransitionsEnabled(v); });
             if (auto* p = ui::maybeRead<PrayerTimeManager>(*at)) runtime::unawaited(p->refreshWidget(), "widgets");
           };
           auto titleRow = ui::Row({.children = {ui::Flexible({.child = ui::Text(control.titleOf(c), {.style = poppins(Dimensions::fontSize14(), kWhite)})}),
                                                 ui::SizedBox({.width = d(8)}), control.children.front().render(c, s)}});
           auto card = themeSwitchCard(titleRow, ui::Text(control.subtitleOf(c), {.style = poppins(d(12), kWhite.withOpacity(0.6))}),
                                       ZandrelSwitch({.value = ThemeTransitionService::themeTransitionsEnabled(),
                                                      .onChanged = onChanged,
                                                      .analyticsSetting = std::string("theme_transitions")}));
           // Merging joins title, description and switch into one node, so a screen reader names
           // the switch by the text beside it. That is why the title row here is not excluded and
           // the switch has no label of its own, unlike in the weather card.
           return ui::Padding({.padding = ui::EdgeInsets::symmetric(0, d(16)), .child = ui::MergeSemantics(card)});
         }});
  }
  Control themes{.id = "themes",
                 .title = SettingsSearchText(&AppLocalizations::themes),
                 .subtitle = SettingsSearchText(&AppLocalizations::themePanelDescription),
                 .children = std::move(children),
                 .builder = [](ui::BuildContext& c, ThemeBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
                   const auto& l10n = *AppLocalizations::of(c);
                   return BottomSheetWidget({.body = column(control.renderChildren(c, s)),
                                             .title = control.titleOf(c),
                                             .description = control.subtitleOf(c),
                                             .navigationTitle = l10n.sETTINGS()});
                 }};
  return {{std::move(themes)}};
}

std::unique_ptr<ui::StateBase> ThemeBottomSheet::createState() const { return std::make_unique<ThemeBottomSheetState>(); }

void ThemeBottomSheetState::initState() {
  // Changes made elsewhere (labs, the developer menu) show when the sheet opens.
  try {
    // Both calls share one try, so an exception from the first also skips the second. Either way
    // the sheet opens and shows the values the services hold at that point.
    WeatherService::initializeOverrideState();
    ThemeTransitionService::initializeOverrideState();
  } catch (...) {
  }
}

ui::WidgetPtr ThemeBottomSheetState::build(ui::BuildContext& context) {
  // Availability and the transitions flag are looked up on each build and decide whether those
  // controls exist at all; a card that is off is left out of the tree, not drawn disabled. The
  // three theme options are present in either case.
  bool weather = WeatherService::instance().isWeatherFeatureAvailable();
  auto views = themeSettingsControls(weather, flag(FeatureFlag::themeTransitions)).render(context, *this);
  return ScreenshotScope({.labels = {{"sheet", "theme"}}, .active = true, .child = views.front()});
}

void ThemeBottomSheetState::selectTheme(int index) {
  // Expects an index from 0 to 2, as the three options pass. The PrayerTimeManager takes the
  // choice by index, and the options read their selected mark back from it; the ThemeManager takes
  // it as an enum. Either manager may be absent, and the other is then still updated.
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  if (prayers) prayers->setPrayerPageTheme(index);
  if (auto* theme = ui::maybeRead<ThemeManager>(context())) {
    // Auto changes the theme alone and leaves the night flag to the check further down. Day and
    // night set the flag first and the theme second, so the flag already fits by the time the
    // theme is updated: index 2 gives true and NIGHT, index 1 gives false and DAY.
    if (index == 0) {
      theme->updateTheme(PrayerPageTheme::AUTO);
    } else {
      theme->updateIsNight(index == 2);
      theme->updateTheme(index == 1 ? PrayerPageTheme::DAY : PrayerPageTheme::NIGHT);
    }
    // Has to come after the updates above, since it works on the theme just chosen together with
    // the current time. It needs the prayer manager as well, so without one the night flag stays
    // as the branches left it.
    if (prayers) checkThemeIsNight(*theme, *prayers, core::DateTime::now());
  }
  runtime::unawaited(saveWidgets(context()), "theme widgets");
}

// ---------------------------------------------------------------- other

std::string signedOffset(int64_t offset) { return (offset >= 0 ? "+" : "") + std::to_string(offset); }

// With a limit of 2, repeated steps from 0 give -1, -2, 2, 1, 0. An offset outside the range is
// not clamped at once: 7 with limit 2 goes to 6 and walks down, while -7 jumps straight to 2.
int64_t nextHijriOffset(int64_t offset, int64_t limit) { return offset > -limit ? offset - 1 : limit; }

SettingsControlCollection<OtherBottomSheetState> otherSettingsControls(bool tracker, bool fasting) {
  using Control = SettingsControl<OtherBottomSheetState>;
  std::vector<Control> controls;
  // The order of the push_back calls is the order on screen, because build puts the rendered views
  // into one column. The tracker and fasting cards slot in between the Hijri and accessibility
  // cards when their arguments are true.
  controls.push_back(
      {.id = "header",
       .title = SettingsSearchText(&AppLocalizations::other),
       .subtitle = SettingsSearchText(&AppLocalizations::otherPanelDescription),
       .builder = [](ui::BuildContext& c, OtherBottomSheetState&, const Control& control) -> ui::WidgetPtr {
         const auto& l10n = *AppLocalizations::of(c);
         return sheetHeader(l10n, control.titleOf(c), control.subtitleOf(c), ui::EdgeInsets::only(d(27), d(27), d(27), d(20)),
                            Dimensions::fontSize22(), d(3), Dimensions::fontSize14());
       }});
  controls.push_back(
      {.id = "hijri",
       .title = SettingsSearchText(&AppLocalizations::settingsHijriCorrection),
       .subtitle = SettingsSearchText(&AppLocalizations::settingsHijriMaghribNote),
       .builder = [](ui::BuildContext& c, OtherBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
         const auto& l10n = *AppLocalizations::of(c);
         auto* dates = ui::maybeWatch<DateTimeManager>(c);
         // Without a DateTimeManager the card shows an offset of 0, written "+0". With one,
         // watching it redraws the card when the manager announces a change.
         int64_t offset = dates ? dates->hijriOffset() : 0;
         std::string title = control.titleOf(c);
         OtherBottomSheetState* state = &s;
         auto tap = [state] { runtime::unawaited(state->stepHijriOffset(), "hijri offset"); };
         // The string takes two forms of the same number: the absolute value, on which a
         // translation can choose singular or plural, and the signed text to display. An offset of
         // -1 is passed as 1 and "-1", an offset of 2 as 2 and "+2".
         std::string offsetText = l10n.settingsHijriOffsetDays(offset < 0 ? -offset : offset, signedOffset(offset));
         auto card = ui::Container(
             {.padding = ui::EdgeInsets::symmetric(d(16), 0),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(10))},
              .height = d(81),
              .child = ui::Row({.children = {ui::Expanded({.child = ui::Column(
                                                               {.children = {ui::Text(title, {.style = poppins(Dimensions::fontSize14(), kWhite)}),
                                                                             ui::SizedBox({.height = d(6)}),
                                                                             HijriDateWidget({.pageIndex = AdditionalPrayersService::calendarStartIndex(),
                                                                                              .splitAfterMaghrib = true,
                                                                                              .fontWeight = ui::FontWeight::w400,
                                                                                              .textColor = ZandrelColor::peach})},
                                                                .mainAxisAlignment = ui::MainAxisAlignment::center,
                                                                .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                                             ui::Text(offsetText, {.style = poppins(d(16), kWhite.withOpacity(0.3))})}})});
         // The card is spoken as a button named by the title, with the offset text as its value,
         // so a step is heard as a changed value under the same name. The child's semantics are
         // excluded, which also keeps the Hijri date inside the card from being read. The note
         // below lies outside the button and is read separately.
         return ui::Padding(
             {.padding = ui::EdgeInsets::symmetric(d(24), 0),
              .child = column({ui::Semantics({.label = title,
                                               .value = offsetText,
                                               .button = true,
                                               .onTap = tap,
                                               .identifier = "other.hijri",
                                               .excludeSemantics = true,
                                               .child = ui::GestureDetector({.onTap = tap, .behavior = ui::HitTestBehavior::opaque, .child = card})}),
                               ui::SizedBox({.height = d(8)}),
                               ui::Text(control.subtitleOf(c), {.style = poppins(d(11), ui::Color(0xFFFFBC91))}),
                               ui::SizedBox({.height = d(21)})})});
       }});
  if (tracker) {
    controls.push_back(
        {.id = "tracker",
         .title = SettingsSearchText(&AppLocalizations::settingsTrackerLiveActivity),
         .builder = [](ui::BuildContext& c, OtherBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
           // While a change is running the switch shows the value asked for and is disabled. Once
           // the pending value is cleared it shows the prayerLaNudge flag again, so a request that
           // failed or was refused falls back to the real state without any undo step.
           bool pending = s.pendingOptIn().has_value();
           bool value = pending ? *s.pendingOptIn() : flag(FeatureFlag::prayerLaNudge);
           OtherBottomSheetState* state = &s;
           return column({toggleCard(isRtl(c), control.titleOf(c), value,
                                     [state](bool v) { runtime::unawaited(state->changeTrackerOptIn(v), "tracker opt-in"); },
                                     "tracker_live_activity", pending, true),
                          ui::SizedBox({.height = d(21)})});
         }});
  }
  // Builds the two cards that have a heading above a switch: the control's title becomes the
  // heading and its subtitle the switch's label. The value function runs at each build and the
  // change function at each toggle. The setting is kept as a bare pointer, so it must be a string
  // literal or something else that outlives the builder.
  auto section = [](const char* setting, std::function<bool(ui::BuildContext&)> value,
                    std::function<void(OtherBottomSheetState&, ui::BuildContext&, bool)> change) {
    return [setting, value, change](ui::BuildContext& c, OtherBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
      OtherBottomSheetState* state = &s;
      ui::BuildContext* at = &c;
      return column({ui::Padding({.padding = ui::EdgeInsets::symmetric(d(24), 0),
                                  .child = ui::Semantics({.header = true,
                                                          .child = ui::Text(control.titleOf(c), {.style = poppins(d(16), kWhite, ui::FontWeight::w500)})})}),
                     ui::SizedBox({.height = d(10)}),
                     toggleCard(isRtl(c), control.subtitleOf(c), value(c), [state, at, change](bool v) { change(*state, *at, v); }, setting),
                     ui::SizedBox({.height = d(21)})});
    };
  };
  if (fasting) {
    // The switch shows what the service reports, not a stored preference. The boolean from the
    // switch is ignored, because toggleFastingLiveActivity decides between start and end by asking
    // the service itself.
    controls.push_back({.id = "fasting",
                        .title = SettingsSearchText(&AppLocalizations::settingsLiveActivities),
                        .subtitle = SettingsSearchText(&AppLocalizations::settingsFastingLiveActivity),
                        .builder = section(
                            "fasting_live_activity", [](ui::BuildContext&) { return RamadanLiveActivityService::instance().isActive(); },
                            [](OtherBottomSheetState& s, ui::BuildContext&, bool) {
                              runtime::unawaited(s.toggleFastingLiveActivity(), "fasting live activity");
                            })});
  }
  controls.push_back({.id = "accessibility",
                      .title = SettingsSearchText(&AppLocalizations::settingsAccessibility),
                      .subtitle = SettingsSearchText(&AppLocalizations::hapticFeedback),
                      .builder = section(
                          "haptic_feedback",
                          [](ui::BuildContext& c) {
                            // A missing manager counts as haptics on, the same rule
                            // stepHijriOffset uses before it vibrates; the two should be changed
                            // together. The toggle makes no setState call, so the redraw depends
                            // on the PrayerTimeManager, which the sheet's build watches.
                            auto* p = ui::maybeRead<PrayerTimeManager>(c);
                            return !p || p->vibrateEnabled();
                          },
                          [](OtherBottomSheetState&, ui::BuildContext& c, bool v) {
                            if (auto* p = ui::maybeRead<PrayerTimeManager>(c)) p->setVibrateEnabled(v);
                          })});
  return {std::move(controls)};
}

std::unique_ptr<ui::StateBase> OtherBottomSheet::createState() const { return std::make_unique<OtherBottomSheetState>(); }

ui::WidgetPtr OtherBottomSheetState::build(ui::BuildContext& context) {
  (void)ui::maybeWatch<LanguageManager>(context);
  (void)ui::maybeWatch<PrayerTimeManager>(context);
  // The card needs both flags. They decide only whether it is offered; whether the opt-in is on
  // comes from a third flag, prayerLaNudge, read in the card's builder.
  bool tracker = flag(FeatureFlag::labs) && flag(FeatureFlag::trackerLiveActivity);
  auto views = otherSettingsControls(tracker, flag(FeatureFlag::fastingLiveActivityEst2026)).render(context, *this);
  // The sheet takes 85 percent of the height between the system insets, so 720 usable gives 612,
  // and its content scrolls inside that. Only the top corners are rounded, as the lower edge meets
  // the bottom of the screen.
  return ScreenshotScope(
      {.labels = {{"sheet", "other"}},
       .active = true,
       .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                               .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(d(15)), ui::Radius())},
                               .height = 0.85 * safeHeight(context),
                               .child = ui::SingleChildScrollView({.child = column(std::move(views))})})});
}

runtime::Future<void> OtherBottomSheetState::stepHijriOffset() {
  // The lifetime token is taken before the first await and tested after each one. The sheet can be
  // closed while the coroutine is suspended, and the token is a local in the coroutine's frame, so
  // it can be asked without touching the state object.
  auto alive = lifetime();
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  // The haptic comes before the awaited work, so the tap is felt at once and not after the offset
  // has been saved.
  if (!prayers || prayers->vibrateEnabled()) ui::HapticFeedback::lightImpact();
  bool debug = false;
  try {
    // If the debug switch cannot be read, debug stays false and the step falls back to the
    // ordinary limit of 2.
    debug = RamadanMoonSightingService::debugForceShow();
  } catch (...) {
  }
  // The offset is awaited before the widgets are written, so they are not rewritten from the old
  // date. With no DateTimeManager there is nothing to step, but the widgets are still written and
  // the sheet redrawn.
  if (auto* dates = ui::maybeRead<DateTimeManager>(context())) co_await dates->toggleHijriOffset(debug ? 10 : 2);
  if (alive.expired() || !mounted()) co_return;
  co_await saveWidgets(context());
  // Tested again because the widget write is a second suspension. expired() has to stand first:
  // mounted() is a call on the state object, and the short circuit avoids it when that object is
  // gone.
  if (alive.expired() || !mounted()) co_return;
  setState();
}

runtime::Future<void> OtherBottomSheetState::changeTrackerOptIn(bool value) {
  // Drops a request that arrives while another is running. The disabled switch already blocks
  // taps, but this also covers a second call made before the sheet has been redrawn. The pending
  // value is set before the first await, so there is no gap between test and claim.
  if (pendingOptIn_) co_return;
  auto alive = lifetime();
  setState([&] { pendingOptIn_ = value; });
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  PrayerLaNudgeOptInResult result;
  std::exception_ptr error;
  try {
    result = co_await PrayerLaNudgeService::instance().setOptIn(value, prayers, PrayerLaNudgeOptInSource::settings);
  } catch (...) {
    // The error is kept and not handled here, so that success and failure pass through the same
    // reset below. Rethrowing at once would leave pendingOptIn_ set, and the switch would stay
    // disabled for as long as the sheet is open.
    error = std::current_exception();
  }
  if (!alive.expired() && mounted()) setState([&] { pendingOptIn_.reset(); });
  // Rethrown after the reset, so the caller's future still fails. Everything below may therefore
  // rely on result having been filled in by a completed call.
  if (error) std::rethrow_exception(error);
  // Shown when the opt-in call succeeded on the device but reports that deletion on the server is
  // still outstanding. The state is tested once more because the message needs the context, and
  // without a ScaffoldMessenger above the sheet the notice is skipped.
  if (!alive.expired() && mounted() && result.serverDeletionPending) {
    if (auto* messenger = ui::ScaffoldMessenger::maybeOf(context())) {
      messenger->showSnackBar(ui::SnackBar({.content = ui::Text(AppLocalizations::of(context())->settingsLiveActivitiesCleanupPending())}));
    }
  }
}

runtime::Future<void> OtherBottomSheetState::toggleFastingLiveActivity() {
  auto alive = lifetime();
  auto& service = RamadanLiveActivityService::instance();
  // An unsupported device ends here, before anything is started, stored or redrawn. The call
  // stands outside the try, so an exception from it goes directly to the caller.
  if (!co_await service.isSupported()) co_return;
  auto* prayers = ui::maybeRead<PrayerTimeManager>(context());
  std::exception_ptr error;
  try {
    // The direction comes from the service's state at this moment. The results of both calls are
    // discarded, since what counts afterwards is what isActive() reports.
    if (!service.isActive()) {
      (void)co_await service.startLiveActivity(prayers);
    } else {
      (void)co_await service.endLiveActivity();
    }
    // Reads the state again instead of assuming the call worked: if a start returns without
    // becoming active, false is stored for the next launch. An exception skips this line and
    // leaves the earlier launch setting as it was.
    service.setShouldActivateLiveActivityOnLaunch(service.isActive());
  } catch (...) {
    error = std::current_exception();
  }
  // The switch draws from the service, which the sheet does not watch, so this redraw is needed to
  // show the outcome. It happens after a failure too, before the error is passed on.
  if (!alive.expired() && mounted()) setState();
  if (error) std::rethrow_exception(error);
}

// ---------------------------------------------------------------- privacy centre

SettingsControlCollection<PrivacyCentreBottomSheetState> privacyCentreSettingsControls() {
  using Control = SettingsControl<PrivacyCentreBottomSheetState>;
  // Makes one pledge card. Exactly one of icon and image is expected: the icon wins when both are
  // given, and the image is dereferenced without a test when there is no icon, so leaving out both
  // is not allowed.
  auto item = [](const char* id, SettingsSearchText::Getter title, SettingsSearchText::Getter body,
                 std::optional<ZandrelIcon> icon, std::optional<std::string> image) {
    return Control{.id = id,
                   .title = SettingsSearchText(title),
                   .subtitle = SettingsSearchText(body),
                   .builder = [icon, image](ui::BuildContext& c, PrivacyCentreBottomSheetState&, const Control& control) -> ui::WidgetPtr {
                     // The image variant is excluded from semantics because it is decoration
                     // beside a title that already says what the card is about. Both variants are
                     // 18 in size and navy, so the titles line up from card to card.
                     ui::WidgetPtr mark = icon ? ZandrelIconView(*icon, 18, ZandrelColor::navy)
                                               : ui::WidgetPtr(ui::ExcludeSemantics(
                                                     {.child = ImageAssetWidget({.assetName = *image, .height = 18, .width = 18,
                                                                                 .color = ZandrelColor::navy})}));
                     return ui::Container(
                         {.padding = ui::EdgeInsets::all(20),
                          .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(d(10))},
                          .margin = ui::EdgeInsets::only(0, 0, 0, 16),
                          .child = column({ui::Row({.children = {mark, ui::SizedBox({.width = 12}),
                                                                 ui::Flexible({.child = ui::Text(control.titleOf(c),
                                                                                                 {.style = poppins(Dimensions::fontSize14(), ZandrelColor::navy,
                                                                                                                   ui::FontWeight::w600)})})}}),
                                           ui::SizedBox({.height = 8}),
                                           ui::Text(control.subtitleOf(c), {.style = poppins(Dimensions::fontSize12(), ZandrelColor::navy)})})});
                   }};
  };
  std::vector<Control> controls;
  controls.push_back({.id = "header",
                      .title = SettingsSearchText(&AppLocalizations::privacyCentre),
                      .subtitle = SettingsSearchText(&AppLocalizations::dataPriorityMessage),
                      .builder = [](ui::BuildContext& c, PrivacyCentreBottomSheetState&, const Control& control) -> ui::WidgetPtr {
                        const auto& l10n = *AppLocalizations::of(c);
                        return sheetHeader(l10n, control.titleOf(c), control.subtitleOf(c), ui::EdgeInsets::only(30, 27, 30, 20),
                                           Dimensions::fontSize22(), 8, 12);
                      }});
  controls.push_back(
      {.id = "analytics",
       .title = SettingsSearchText(&AppLocalizations::analytics),
       .subtitle = SettingsSearchText(&AppLocalizations::analyticsHelpMessage),
       .builder = [](ui::BuildContext& c, PrivacyCentreBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
         bool rtl = isRtl(c);
         PrivacyCentreBottomSheetState* state = &s;
         ui::WidgetPtr sw = s.analyticsEnabled
                                ? ui::WidgetPtr(ui::Switch({.value = *s.analyticsEnabled,
                                                            .onChanged = [state](bool v) { state->setAnalytics(v); },
                                                            .activeColor = ZandrelColor::coral}))
                                : ui::WidgetPtr(ui::SizedBox({.width = 24, .height = 24, .child = ui::CircularProgressIndicator({.color = ZandrelColor::coral})}));
         // Left and right are swapped by hand for right-to-left, as in toggleCard: the title keeps
         // 20 on its outer edge and the switch 16 on its own, with 0 where the two meet.
         ui::EdgeInsets titlePad = rtl ? ui::EdgeInsets::only(0, 8, 20, 8) : ui::EdgeInsets::only(20, 8, 0, 8);
         ui::EdgeInsets switchPad = rtl ? ui::EdgeInsets::only(16, 8, 0, 8) : ui::EdgeInsets::only(0, 8, 16, 8);
         // The standard switch has no label here, so merging the card joins the title, the switch
         // and the help text into one node that can be named and toggled. The height of 112 is a
         // minimum, which lets a longer translation extend the card.
         return ui::Padding(
             {.padding = ui::EdgeInsets::symmetric(24, 0),
              .child = ui::MergeSemantics(
                  ui::Container(
                       {.decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(d(10))},
                        .constraints = ui::BoxConstraints(0, ui::kInfinity, 112, ui::kInfinity),
                        .child = column({ui::Row({.children = {ui::Expanded({.child = ui::Padding({.padding = titlePad,
                                                                                                   .child = ui::Text(control.titleOf(c), {.style = poppins(14, kWhite)})})}),
                                                               ui::Padding({.padding = switchPad, .child = ui::SizedBox({.height = 35, .child = ui::Center({.child = sw})})})}}),
                                         ui::Padding({.padding = ui::EdgeInsets::only(20, 0, 20, 16),
                                                      .child = ui::Text(control.subtitleOf(c), {.style = poppins(12, kWhite.withOpacity(0.36))})})})}))});
       }});
  controls.push_back(
      {.id = "pledge",
       .title = SettingsSearchText(&AppLocalizations::zandrelPledge),
       .subtitle = SettingsSearchText(&AppLocalizations::zandrelPledgeDescription),
       .children = {item("anonymous", &AppLocalizations::anonymousData, &AppLocalizations::anonymousDataDescription, std::nullopt,
                         std::string("incognito.png")),
                    item("location", &AppLocalizations::noGPSData, &AppLocalizations::noGPSDataDescription, ZandrelIcon::locationOff, std::nullopt),
                    item("opt-out", &AppLocalizations::optOutAnyTime, &AppLocalizations::optOutAnyTimeDescription, ZandrelIcon::logout,
                         std::nullopt)},
       .builder = [](ui::BuildContext& c, PrivacyCentreBottomSheetState& s, const Control& control) -> ui::WidgetPtr {
         ui::WidgetList rows{ui::Row({.children = {ui::Flexible({.child = ui::Semantics({.header = true,
                                                                                         .child = ui::Text(control.titleOf(c),
                                                                                                           {.style = poppins(Dimensions::iconSize16(), ZandrelColor::coral,
                                                                                                                             ui::FontWeight::w600)})})}),
                                                   ui::SizedBox({.width = 8}),
                                                   ZandrelIconView(ZandrelIcon::handshake, 24, ZandrelColor::coral)}}),
                             ui::SizedBox({.height = 8}),
                             ui::Text(control.subtitleOf(c), {.style = poppins(Dimensions::fontSize12(), kWhite.withOpacity(0.36))}),
                             ui::SizedBox({.height = 24})};
         // The pledge cards go below the heading block in the order of the children list. They are
         // moved out of the temporary list that renderChildren returns, which lives until the loop
         // ends.
         for (auto& child : control.renderChildren(c, s)) rows.push_back(std::move(child));
         return ui::Padding({.padding = ui::EdgeInsets::symmetric(30, 24), .child = column(std::move(rows))});
       }});
  return {std::move(controls)};
}

std::unique_ptr<ui::StateBase> PrivacyCentreBottomSheet::createState() const {
  return std::make_unique<PrivacyCentreBottomSheetState>();
}

void PrivacyCentreBottomSheetState::initState() {
  auto& prefs = platform::SharedPrefs::instance();
  // A missing value is told apart from a stored false. Only the missing one is written back, so an
  // earlier choice is not overwritten by opening the sheet. The write is not awaited; the field is
  // set from the value already read, so the first build has it.
  auto stored = prefs.getBool("isAnalyticsEnabled");
  if (!stored) runtime::unawaited(prefs.setBool("isAnalyticsEnabled", false), "analytics consent");
  analyticsEnabled = stored.value_or(false);
  runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::privacyCenterOpened));
}

void PrivacyCentreBottomSheetState::setAnalytics(bool value) {
  // The field changes first, so the switch follows the finger without waiting for storage. The
  // preference uses the same key that initState reads, which is how the choice is found at the
  // next opening. The write and the service call are both started without waiting, so neither
  // depends on the other having finished.
  setState([&] { analyticsEnabled = value; });
  runtime::unawaited(platform::SharedPrefs::instance().setBool("isAnalyticsEnabled", value), "analytics consent");
  runtime::unawaited(value ? AnalyticsService::instance().enable() : AnalyticsService::instance().disable(), "analytics consent");
}

ui::WidgetPtr PrivacyCentreBottomSheetState::build(ui::BuildContext& context) {
  // Unlike the language and theme sheets, the collection here has several top-level controls, so
  // the whole list of views goes into the column rather than the first one. Header, switch and
  // pledge scroll together.
  auto views = privacyCentreSettingsControls().render(context, *this);
  return ScreenshotScope({.labels = {{"sheet", "privacy_center"}},
                          .active = true,
                          .child = ScrollableBottomSheet({.child = ui::SingleChildScrollView({.child = column(std::move(views))}),
                                                          .heightFactor = 0.95})});
}

}  // namespace tessarin
