/*
 * Builds the v9 mosque steps as named views and adds them to the render registry. Each view pairs
 * a builder with defaults for the clock and for how far time advances before the picture. A
 * builder first reads its options, so a bad value throws before anything is drawn, then makes the
 * page with callbacks that do nothing and hands it to the preview frame. Route steps stand in the
 * stage on their own step, while the map page, the sheet and the mock screen stand on a plain
 * colour. The pages that read mosque data sit inside the fixture, whose context gives them their
 * client. The question view also replaces the process-wide preference store before its page is
 * built.
 */
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_mosque_views.h"

#include <memory>
#include <string>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/previews/masjid/masjid_view_fixture.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_intro_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_preview_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"
#include "masjid_service/masjid_directory.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_radar_try_page_v9.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

// With no handler passed to readPreviewOptions, this view takes only the options common to all
// previews. Both callbacks are empty, so a tap leaves the page where it is.
ui::WidgetPtr introView(const std::vector<std::string>& args) {
  return previewApp(inV9Stage(onboarding_v9::StepId::mosqueIntro, OnboardingMosqueIntroPageV9({.next = [] {}, .later = [] {}, .isSettled = true})),
                    previewAppOptions(readPreviewOptions(args)));
}

// The mosque page at London over the local directory, edge to edge (no safe area of its own): no
// stop of the route is framed as it would be, so not in the stage.
ui::WidgetPtr mosqueView(const std::vector<std::string>& args) {
  // Stays empty without --query, and the page then gets an empty initial query.
  std::string query;
  // The handler answers false for any name but its own and calls value() only after a match, so it
  // never asks for the argument of an option it does not handle. The other handlers here keep the
  // same order.
  auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
    if (o != "--query") return false;
    query = value();
    return true;
  });
  return previewApp(ui::ColoredBox({.color = OnboardingV9Colors::navy,
                                    .child = MasjidViewFixture({.builder = [query](ui::BuildContext&, int64_t) -> ui::WidgetPtr {
                                      // The query is captured by copy, because the fixture keeps
                                      // this builder and may run it after mosqueView has returned
                                      // and its local is gone.
                                      return OnboardingMosquePageV9({.next = [] {}, .isSettled = true, .initialQuery = query});
                                    }})}),
                    previewAppOptions(lang));
}

// The preview of a London mosque of the local directory over a dimmed page.
ui::WidgetPtr previewView(const std::vector<std::string>& args) {
  // The options are read before the directory lookup, so a wrong option is reported first.
  auto lang = readPreviewOptions(args);
  const auto* m = masjid_service::MasjidDirectory::builtIn().find("lon-al-furqan");
  // The id is fixed in the code, so a directory that drops or renames this mosque stops the view
  // with a clear message instead of a null dereference on the next line.
  if (!m) throw core::ArgumentError("no mosque lon-al-furqan in the local directory");
  // The directory entry and the page use different types, and the entry's JSON form is the bridge
  // between them. The result is copied into a local, which the builder below captures by value, so
  // nothing in the widget tree points back into the directory entry.
  MasjidSummary mosque = *MasjidSummary::fromJson(m->summaryJson());
  return previewApp(ui::ColoredBox({.color = ui::Color(0xFF000B1C),
                                    .child = MasjidViewFixture({.builder = [mosque](ui::BuildContext& c, int64_t) -> ui::WidgetPtr {
                                      // The sheet is held to the bottom edge, leaving the dark
                                      // colour visible above it as the dimmed page. The client is
                                      // looked up from the fixture's own context c, since a
                                      // context from above the fixture would not see what it
                                      // provides. The position is a latitude and longitude pair in
                                      // central London.
                                      return ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                        .child = OnboardingMosquePreviewSheetV9(
                                                            {.mosque = mosque,
                                                             .client = ui::maybeRead<MasjidTimesClient>(c),
                                                             .userPosition = std::pair{51.5074, -0.1278}})});
                                    }})}),
                    previewAppOptions(lang));
}

// The mock mosque screen of a London mosque, at its 402 × 800 size, centred on navy.
ui::WidgetPtr timesView(const std::vector<std::string>& args) {
  // The theme used when --theme is absent. The handler overwrites it only with one of the three
  // accepted names and throws for any other, so the page never gets an unknown theme.
  TimelapseTheme theme = TimelapseTheme::night;
  auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
    if (o != "--theme") return false;
    // Read once into a local, since the value is compared up to three times and used again in the
    // error message.
    std::string v = value();
    if (v == "night") theme = TimelapseTheme::night;
    else if (v == "fajr") theme = TimelapseTheme::fajr;
    else if (v == "day") theme = TimelapseTheme::day;
    else throw core::ArgumentError("--theme wants night, fajr or day, not \"" + v + "\"");
    return true;
  });
  // Same mosque and same conversion as in previewView, so the sheet and the mock screen can be
  // compared for one place.
  const auto* m = masjid_service::MasjidDirectory::builtIn().find("lon-al-furqan");
  if (!m) throw core::ArgumentError("no mosque lon-al-furqan in the local directory");
  MasjidSummary mosque = *MasjidSummary::fromJson(m->summaryJson());
  return previewApp(ui::ColoredBox({.color = OnboardingV9Colors::navy,
                                    .child = MasjidViewFixture({.builder = [mosque, theme](ui::BuildContext& c, int64_t) -> ui::WidgetPtr {
                                      // The screen has a fixed size, and contain scales it by the
                                      // smaller of the two ratios so that none of it is cut. In a
                                      // box of 390 × 844, for example, the ratios are 390/402 =
                                      // 0.97 and 844/800 = 1.055, so it is drawn at 0.97, about
                                      // 390 × 776, with navy above and below.
                                      return ui::Center({.child = ui::FittedBox({.fit = ui::BoxFit::contain,
                                                                                 .child = OnboardingMosqueTimesScreenV9(
                                                                                     {.masjid = mosque,
                                                                                      .client = ui::maybeRead<MasjidTimesClient>(c),
                                                                                      .theme = theme})})});
                                    }})}),
                    previewAppOptions(lang));
}

// The builder takes no option for the moment shown: that comes from the advance set at
// registration or from the host's --at-ms.
ui::WidgetPtr radarView(const std::vector<std::string>& args) {
  return previewApp(inV9Stage(onboarding_v9::StepId::mosqueRadar, OnboardingMosqueRadarPageV9([] {}, true)),
                    previewAppOptions(readPreviewOptions(args)));
}

// The radar to try at London over the local directory: the prayer screen with its glow and hint,
// or (--opened) the radar screen, which finds the nearest mosque and shows its timetable.
ui::WidgetPtr tryView(const std::vector<std::string>& args) {
  // A plain switch: the handler leaves its value function unnamed and uncalled, so the argument
  // after --opened is read as the next option.
  bool opened = false;
  auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>&) {
    if (o != "--opened") return false;
    opened = true;
    return true;
  });
  // Here the fixture lies inside the stage, so the mosque data is provided to the page alone and
  // the frame around it is the same as for the other route steps.
  return previewApp(inV9Stage(onboarding_v9::StepId::mosqueRadarTry, MasjidViewFixture({.builder = [opened](ui::BuildContext&, int64_t) -> ui::WidgetPtr {
                      return OnboardingMosqueRadarTryPageV9({.onNext = [] {}, .onBack = [] {}, .isSettled = true, .startOpened = opened});
                    }})),
                    previewAppOptions(lang));
}

ui::WidgetPtr questionView(const std::vector<std::string>& args) {
  // Empty means that no answer was given, and the store is then left without one, so the question
  // opens unanswered.
  std::string answer;
  auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
    if (o != "--answer") return false;
    answer = value();
    // Checked while the options are read, so the code below can treat whatever is not "yes" as
    // "no".
    if (answer != "yes" && answer != "no") throw core::ArgumentError("--answer wants yes or no, not \"" + answer + "\"");
    return true;
  });
  // The answer in a store of the view's own.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  // This must come after the store is replaced, or the answer would go into the previous one, and
  // before the page is built, so that the page finds it. The option is in lower case but the
  // stored text is capitalised: --answer yes stores "Yes". The returned future is dropped on
  // purpose, as the builder cannot wait.
  if (!answer.empty())
    runtime::unawaited(platform::SharedPrefs::instance().setString(OnboardingMosqueRadarQuestionPageV9::kAnswerKey,
                                                                   answer == "yes" ? "Yes" : "No"),
                       "preview store");
  // The analytics callback does nothing, so drawing or tapping this view reports no event.
  auto answers = std::make_shared<OnboardingProviderV3>(
      "v9", previewOnboardingServices(), [](AnalyticsEvent, std::shared_ptr<const AnalyticsProperties>) {});
  // The provider wraps the whole stage, so the page can find the answers from its own context. The
  // value form takes an object that already exists rather than creating one.
  return previewApp(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(
                        answers, inV9Stage(onboarding_v9::StepId::mosqueRadarQuestion, OnboardingMosqueRadarQuestionPageV9([] {}, true))),
                    previewAppOptions(lang));
}

}  // namespace

// Each block below fills one local view and moves it into the registry, after which the local must
// not be used again. The block's build is its builder with an empty argument list, so a view drawn
// without options equals one drawn with its defaults. To add a view, keep both functions on the
// same builder.
void registerOnboardingV9MosqueViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView intro;
  intro.name = "onboarding-v9.mosque-intro";
  intro.description = "the v9 invitation to add the user's mosque, its texts in";
  intro.optionsUsage = "      --rtl  --lang CODE\n";
  intro.build = [] { return introView({}); };
  intro.buildWithOptions = introView;
  // Long enough for the texts promised in the description to have come in. A view without a fixed
  // clock, such as this one, sets only its advance.
  intro.defaults.advance = core::Duration::milliseconds(2200);
  onPhone(intro.defaults);
  registry.add(std::move(intro));
  ui::raster::RenderableView mosque;
  mosque.name = "onboarding-v9.mosque";
  mosque.description = "the v9 mosque page at London: the night map, the list sheet of the nearest mosques, Next";
  mosque.optionsUsage = "      --query Q (searched and filtered)  --rtl  --lang CODE\n";
  mosque.build = [] { return mosqueView({}); };
  mosque.buildWithOptions = mosqueView;
  // A fixed instant keeps the date, the next prayer and the times the same on every run. London is
  // on winter time then, so 13:00:05 UTC is also its local time. The views that show times share
  // this instant.
  mosque.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  mosque.defaults.advance = core::Duration::milliseconds(2800);
  onPhone(mosque.defaults);
  registry.add(std::move(mosque));
  ui::raster::RenderableView preview;
  preview.name = "onboarding-v9.mosque-preview";
  preview.description = "the v9 preview of a mosque: its map, today's dates and times, Add Mosque, Report and Cancel";
  preview.optionsUsage = "      --rtl  --lang CODE\n";
  preview.build = [] { return previewView({}); };
  preview.buildWithOptions = previewView;
  preview.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  preview.defaults.advance = core::Duration::milliseconds(200);
  onPhone(preview.defaults);
  registry.add(std::move(preview));
  ui::raster::RenderableView times;
  times.name = "onboarding-v9.mosque-times";
  times.description = "the v9 mock mosque screen: the map with the route, today's dates and the mosque's times";
  times.optionsUsage = "      --theme night|fajr|day  --rtl  --lang CODE\n";
  times.build = [] { return timesView({}); };
  times.buildWithOptions = timesView;
  times.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  times.defaults.advance = core::Duration::milliseconds(200);
  onPhone(times.defaults);
  registry.add(std::move(times));
  ui::raster::RenderableView radar;
  radar.name = "onboarding-v9.mosque-radar";
  radar.description = "the v9 mosque radar demo: a walker passes two rising mosques with their Asr and walking times";
  radar.optionsUsage = "      --at-ms N (into the demo; 4500: its rest frame)  --rtl  --lang CODE\n";
  radar.build = [] { return radarView({}); };
  radar.buildWithOptions = radarView;
  // This lies 100 ms past the rest frame at 4500 that the usage text names, so the default picture
  // shows the demo at rest.
  radar.defaults.advance = core::Duration::milliseconds(4600);
  onPhone(radar.defaults);
  registry.add(std::move(radar));
  ui::raster::RenderableView tryIt;
  tryIt.name = "onboarding-v9.mosque-radar-try";
  tryIt.description =
      "the v9 mosque radar to try on a mock phone: the prayer screen with its glow and hint, or (--opened) the radar screen with the "
      "nearest mosque's timetable once found";
  tryIt.optionsUsage = "      --opened  --rtl  --lang CODE\n";
  tryIt.build = [] { return tryView({}); };
  tryIt.buildWithOptions = tryView;
  tryIt.defaults.at = core::DateTime::utc(2026, 3, 6, 13, 0, 5);
  // One advance serves both states. With --opened the timetable appears only once the nearest
  // mosque is found, so a shorter advance could show the search instead.
  tryIt.defaults.advance = core::Duration::milliseconds(6000);
  onPhone(tryIt.defaults);
  registry.add(std::move(tryIt));
  ui::raster::RenderableView question;
  question.name = "onboarding-v9.mosque-radar-question";
  question.description = "the v9 question \"Want Mosque Radar On?\" over the turning radar";
  question.optionsUsage = "      --answer yes|no  --rtl  --lang CODE\n";
  question.build = [] { return questionView({}); };
  question.buildWithOptions = questionView;
  question.defaults.advance = core::Duration::milliseconds(400);
  onPhone(question.defaults);
  registry.add(std::move(question));
}

}  // namespace tessarin
