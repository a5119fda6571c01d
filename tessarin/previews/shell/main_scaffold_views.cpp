/*
 * Registers three pictures of the app's shell: the main scaffold with its tabs, a gallery of
 * shared components and a sample bottom sheet. Command-line options become a ShellViewOptions, and
 * shellFrame turns that into the common surroundings: preview store, Ramadan flag, rail answer,
 * night theme and language. It makes these settings before returning the widget tree, so they are
 * in place when the tree mounts. scaffoldView adds the compass answer and the starting tab on top;
 * the gallery and the sheet go into the frame directly.
 */
#include "tessarin/previews/shell/main_scaffold_views.h"

#include <algorithm>

#include "core/errors.h"
#include "core/json.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"

namespace tessarin {
namespace {

// Usage text only. What is accepted is decided in ShellViewOptions::parse, so an option added
// there has to be added here by hand.
constexpr const char* kShellOptions =
    "      --tab N  --rail left|right  --no-compass  --ramadan  --dnd  --rtl  --lang CODE\n";

// Stateful so that the first pill toggle and the switch answer to taps when the gallery is shown
// live; a still picture shows the starting values.
class ComponentsGallery : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ComponentsGalleryState : public ui::State<ComponentsGallery> {
 public:
  // Index into the three options made in build, so it stays within 0-2. Only the first pill toggle
  // uses it; the second is disabled and fixed at index 1.
  int toggle = 0;
  bool on = true;
  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* l10n = AppLocalizations::of(context);
    auto gap = [] { return SizedBoxHeight20(); };
    // The gallery borrows words the app already has translated, so --lang and --rtl show on the
    // components without strings made for the preview. The words do not describe the component
    // they stand on.
    std::vector<std::string> options{l10n->prayer(), l10n->tracker(), l10n->settings()};
    return ui::ColoredBox(
        {.color = ZandrelColor::sheetNavy,
         .child = ui::SafeArea({.child = ui::SingleChildScrollView(
                                    {.padding = ui::EdgeInsets::symmetric(0, 12),
                                     .child = ui::Column(
                                         {.children =
                                              {MediumTextWidget({.text = l10n->settings(), .isBold = true}),
                                               SmallTextWidget({.color = ZandrelColor::peach, .text = l10n->tracker()}),
                                               ParagraphTextWidget(l10n->qibla(), ui::Color(0xB3FFFFFF)), gap(),
                                               ui::Row({.children = {LabsTag()}, .mainAxisAlignment = ui::MainAxisAlignment::center}),
                                               gap(),
                                               ZandrelModalButton(l10n->settings(), [] {}), gap(),
                                               ui::Row({.children = {ZandrelPill({.label = l10n->prayer(),
                                                                                  .labelColor = ui::Color(0xFFFFFFFF),
                                                                                  .isNight = true}),
                                                                     ui::SizedBox({.width = 8.0}),
                                                                     ZandrelPill({.label = l10n->qibla(),
                                                                                  .leading = ImageAssetWidget(
                                                                                      {.assetName = "crescent_logo.png",
                                                                                       .height = 14.0, .width = 14.0}),
                                                                                  .labelColor = ZandrelColor::peach,
                                                                                  .isNight = true})},
                                                        .mainAxisAlignment = ui::MainAxisAlignment::center}),
                                               gap(),
                                               ZandrelPillToggle({.options = options,
                                                                  .selectedIndex = toggle,
                                                                  .onChanged = [this](int i) { setState([&] { toggle = i; }); }}),
                                               gap(),
                                               ZandrelPillToggle({.options = options, .selectedIndex = 1, .enabled = false}),
                                               gap(),
                                               ZandrelSwitch({.value = on,
                                                              .onChanged = [this](bool v) { setState([&] { on = v; }); }}),
                                               gap(),
                                               SheetOption({.identity = "option.prayer", .title = l10n->prayer(),
                                                            .subtitle = l10n->tracker(), .selected = true,
                                                            .onTap = [] {}}),
                                               SheetOption({.identity = "option.qibla", .title = l10n->qibla(),
                                                            .dimmed = true}),
                                               gap(),
                                               SmallContainer([] {}, ui::Center({.child = SmallTextWidget(
                                                                                     {.color = ui::Color(0xFFFFFFFF),
                                                                                      .text = l10n->settings()})}))}})})})});
  }
};
std::unique_ptr<ui::StateBase> ComponentsGallery::createState() const {
  // Defined after ComponentsGalleryState because make_unique needs the complete class.
  return std::make_unique<ComponentsGalleryState>();
}

// A feature sheet over the stand-in page: the sheet frame with its header, rows and footer.
class SheetPreview : public ui::StatelessWidget {
 public:
  // Fills the frame's optional parts in one go: title, description, back, footer and the tag after
  // the title. The middle row is marked selected, so both row states are seen together. The
  // callbacks are empty, so taps change nothing.
  ui::WidgetPtr build(ui::BuildContext& context) const override {
    auto* l10n = AppLocalizations::of(context);
    return ui::ColoredBox(
        {.color = ui::Color(0xFF000000),
         .child = ui::Align(
             {.alignment = ui::Alignment::bottomCenter(),
              .child = BottomSheetWidget(
                  {.body = ui::Column({.children = {SheetOption({.identity = "theme.day",
                                                                 .title = l10n->dayThemeDescription(),
                                                                 .onTap = [] {}}),
                                                    SheetOption({.identity = "theme.night",
                                                                 .title = l10n->nightThemeDescription(),
                                                                 .selected = true,
                                                                 .onTap = [] {}}),
                                                    SheetOption({.identity = "theme.auto",
                                                                 .title = l10n->autoThemeDescription(),
                                                                 .onTap = [] {}})}}),
                   .title = l10n->themes(),
                   .description = l10n->themePanelDescription(),
                   .navigationTitle = l10n->settings(),
                   .heightRatio = 0.6,
                   .onBack = [] {},
                   .footer = ui::Center({.child = ZandrelModalButton(l10n->settings(), [] {})}),
                   .titleTrailing = LabsTag()})})});
  }
};

// Accepts one to three decimal digits, so the result lies within 0-999 and std::stoi can neither
// overflow nor meet a sign. "12" gives 12 and "007" gives 7, while "", "-1" and "1000" throw an
// ArgumentError that names the option through what.
int parseInt(const std::string& v, const std::string& what) {
  if (v.empty() || v.size() > 3 || v.find_first_not_of("0123456789") != std::string::npos)
    throw core::ArgumentError("bad " + what + " '" + v + "'");
  return std::stoi(v);
}

}  // namespace

ui::WidgetPtr scaffoldView(const ShellViewOptions& o);

// Starts from the default options and changes only what the arguments name. Language and direction
// are handled by readPreviewOptions and copied over at the end; the lambda sees the rest. value is
// called only in the branches whose option takes a value, so a plain switch such as --dnd leaves
// the next argument alone.
ShellViewOptions ShellViewOptions::parse(const std::vector<std::string>& options, const PreviewOptionReader& own) {
  ShellViewOptions o;
  PreviewLanguage language = readPreviewOptions(options, [&o, &own](const std::string& a, const std::function<std::string()>& value) {
    // own may be an empty function, as when parse is called with the arguments alone, so it is
    // tested before the call. If it takes an option that also exists below, the shell's meaning is
    // not applied.
    if (own && own(a, value)) return true;  // the view's own options come first
    if (a == "--tab") {
      o.tab = parseInt(value(), "tab");
    } else if (a == "--rail") {
      std::string v = value();
      if (v == "left") {
        o.rail = NavigationEdge::left;
      } else if (v == "right") {
        o.rail = NavigationEdge::right;
      } else {
        throw core::ArgumentError("bad rail '" + v + "' (left or right)");
      }
    } else if (a == "--no-compass") {
      o.compass = false;
    } else if (a == "--ramadan") {
      o.ramadan = true;
    } else if (a == "--dnd") {
      o.dnd = true;
    } else {
      // Tells readPreviewOptions that neither the view nor the shell knows this option.
      return false;
    }
    return true;
  });
  o.rtl = language.rtl;
  // An empty language means none was given, and the default in ShellViewOptions then stays.
  if (!language.lang.empty()) o.lang = language.lang;
  return o;
}

// Has effects beyond the returned widget: it switches to the preview store, sets a flag override
// and may install a channel handler. Call it when a view is about to be drawn, not while
// registering. The theme provider stands outside previewApp, so the app's frame can read it as
// well as the page that home builds.
ui::WidgetPtr shellFrame(const ShellViewOptions& o, ui::WidgetBuilder home) {
  usePreviewStore();
  // Set on every call, to false as well as true, so a picture drawn after one with --ramadan gets
  // its own value.
  FeatureFlagManager::setOverride(FeatureFlag::ramadanPage2026, o.ramadan);
  auto& host = platform::ChannelRegistry::instance();
  // rail is optional, and without it no handler is installed here. With it, every method called on
  // the channel gets the same answer: --rail left yields {"edge": "left"}.
  if (o.rail) {
    core::Json answer{{"edge", *o.rail == NavigationEdge::left ? "left" : "right"}};
    host.setMethodHandler(NavigationLayout::kChannel, platform::syncHandler([answer](const platform::MethodCall&) {
                            return answer;
                          }));
  }
  // Copied because o is a reference, often to a temporary, and the provider may run create after
  // it has gone.
  bool dnd = o.dnd;
  return ui::ChangeNotifierProvider<ThemeManager>(
      {.create = [dnd](ui::BuildContext&) {
         auto theme = std::make_shared<ThemeManager>(PrayerPageTheme::NIGHT);
         // Done before the manager is handed over, so widgets never see it without the chosen
         // do-not-disturb state.
         theme->toggleDoNotDisturb(dnd);
         return theme;
       },
       .child = previewApp(NavigationLayoutScope(ui::Builder(home)), {.lang = o.lang, .rtl = o.rtl})});
}

// Checks the tab before calling shellFrame, so a bad number throws before the store, flag or
// channel is touched. The hooks are shared with the home closure, which keeps them alive for as
// long as the scaffold can be built.
ui::WidgetPtr scaffoldView(const ShellViewOptions& o) {
  auto hooks = std::make_shared<MainScaffoldHooks>();
  bool compass = o.compass;
  // Replaces the device's compass check with a future that already holds the chosen answer, so the
  // picture does not depend on the machine that draws it.
  hooks->deviceHasCompass = [compass] { return runtime::Future<bool>::value(compass); };
  // The index counts among the tabs the options show; the scaffold mounts with the compass
  // assumed and keeps the shown tab when the check answers.
  auto finalTabs = TabHelper::tabs(o.compass, o.ramadan), mounted = TabHelper::tabs(true, o.ramadan);
  // Only the upper bound needs a test, since parseInt lets no negative number through. With three
  // tabs, --tab 3 fails with "bad tab 3 (0-2)".
  if (o.tab >= int(finalTabs.size()))
    throw core::ArgumentError("bad tab " + std::to_string(o.tab) + " (0-" + std::to_string(finalTabs.size() - 1) + ")");
  // Translates the position by looking the tab itself up in the longer list. If the mounted tabs
  // are A, B, C and B goes away without a compass, --tab 1 means C, which is at index 2 when
  // mounting. Passing 1 on would open B. With a compass both lists are the same and the number
  // stays as it is.
  int tab = int(std::find(mounted.begin(), mounted.end(), finalTabs[size_t(o.tab)]) - mounted.begin());
  return shellFrame(o, [hooks, tab](ui::BuildContext&) -> ui::WidgetPtr {
    return MainScaffold({.initialIndex = tab, .hooks = hooks});
  });
}

// Each view gets two builders: build for a call without options, which uses the default
// ShellViewOptions, and buildWithOptions, which parses the arguments afresh each time. The
// descriptors are moved into the registry, so they must be complete before add.
void registerShellRenderableViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView scaffold;
  scaffold.name = "main-scaffold";
  scaffold.description = "the main tabs with the bottom bar or a side rail (stand-in tab pages)";
  scaffold.optionsUsage = kShellOptions;
  scaffold.build = [] { return scaffoldView({}); };
  scaffold.buildWithOptions = [](const std::vector<std::string>& args) { return scaffoldView(ShellViewOptions::parse(args)); };
  onPhone(scaffold.defaults);
  // Assigned after onPhone so that this value stands whatever onPhone puts in the defaults. The
  // other two views have no compass check to wait for and keep the defaults as onPhone leaves
  // them.
  scaffold.defaults.advance = core::Duration::milliseconds(100);  // the compass check's answer
  registry.add(std::move(scaffold));

  ui::raster::RenderableView components;
  components.name = "components";
  components.description = "the shared components: texts, labs tag, button, pills, toggle, switch, rows, card";
  components.optionsUsage = "      --rtl  --lang CODE\n";
  components.build = [] { return shellFrame({}, [](ui::BuildContext&) -> ui::WidgetPtr { return ComponentsGallery(); }); };
  components.buildWithOptions = [](const std::vector<std::string>& args) {
    // Uses the full shell parser, so --rail, --dnd and --ramadan are accepted here too and reach
    // shellFrame. --tab and --no-compass also parse but have no effect, because only scaffoldView
    // reads them.
    return shellFrame(ShellViewOptions::parse(args),
                      [](ui::BuildContext&) -> ui::WidgetPtr { return ComponentsGallery(); });
  };
  onPhone(components.defaults);
  registry.add(std::move(components));

  ui::raster::RenderableView sheet;
  sheet.name = "bottom-sheet";
  sheet.description = "the modal sheet frame: overline, title with the labs tag, description, rows, back, footer";
  sheet.optionsUsage = "      --rtl  --lang CODE\n";
  sheet.build = [] { return shellFrame({}, [](ui::BuildContext&) -> ui::WidgetPtr { return SheetPreview(); }); };
  sheet.buildWithOptions = [](const std::vector<std::string>& args) {
    // Takes the same path as the gallery; shellFrame supplies the localisations that SheetPreview
    // looks up from its context.
    return shellFrame(ShellViewOptions::parse(args), [](ui::BuildContext&) -> ui::WidgetPtr { return SheetPreview(); });
  };
  onPhone(sheet.defaults);
  registry.add(std::move(sheet));
}

}  // namespace tessarin
