/*
 * Each view is registered through addProfileView, which turns a page-building lambda into a
 * registry entry. The lambda runs when the view is drawn: it reads its options first, then, in all
 * but the feature wheel view, starts from a fresh preference store, and then constructs the page.
 * What a page shows comes from values seeded in that store or from its constructor arguments. An
 * option value that fails its check throws core::ArgumentError.
 */
#include "tessarin/previews/onboarding_v9_profile/onboarding_v9_profile_views.h"

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/onboarding_v9_page_rules.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_question_key.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_choice_question_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_date_of_birth_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_more_than_prayer_app_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_routine_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_prayer_times_reveal_page_v9.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_records.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_rating_page_v9.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"

namespace tessarin {

namespace {

using OptionReader = std::function<bool(const std::string&, const std::function<std::string()>&)>;

// The page of `step`, in the stage's frame: `build` reads its own options through the reader it
// is handed, then builds the page.
void addProfileView(ui::raster::RenderRegistry& registry, std::string name, onboarding_v9::StepId step, std::string description,
         std::string usage, std::function<ui::WidgetPtr(const std::function<void(OptionReader)>&)> build) {
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.optionsUsage = std::move(usage) + "  --rtl  --lang CODE\n";
  v.buildWithOptions = [build, step](const std::vector<std::string>& args) {
    PreviewLanguage lang;
    // lang is filled from inside build, when the page's lambda calls the reader it was handed, so
    // build has to finish before lang is used below. A lambda that never called the reader would
    // leave --rtl and --lang without effect.
    ui::WidgetPtr page = build([&](OptionReader own) { lang = readPreviewOptions(args, own); });
    // An empty language code becomes nullopt, so previewApp sees that no language was chosen.
    return previewApp(inV9Stage(step, std::move(page)),
                      {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
  };
  // Drawing without options is drawing with an empty argument list, so the defaults live in one
  // place. The closure is copied here, before v is moved into the registry.
  v.build = [b = v.buildWithOptions] { return b({}); };
  onPhone(v.defaults);
  registry.add(std::move(v));
}

// Matches the exact, case-sensitive spelling: late is found, Late gives nullopt, which the caller
// turns into an error. The names are repeated in the usage and error texts of the routine-reply
// view, so a new routine has to be added there too.
std::optional<onboarding_v9::Routine> routineNamed(const std::string& name) {
  static const std::vector<std::pair<std::string, onboarding_v9::Routine>> kNames = {
      {"onTime", onboarding_v9::Routine::onTime},
      {"late", onboarding_v9::Routine::late},
      {"mostDays", onboarding_v9::Routine::mostDays},
      {"occasionally", onboarding_v9::Routine::occasionally},
      {"starting", onboarding_v9::Routine::starting}};
  for (const auto& [n, r] : kNames)
    if (n == name) return r;
  return std::nullopt;
}

}  // namespace

void registerOnboardingV9ProfileViews(ui::raster::RenderRegistry& registry) {
  addProfileView(registry, "onboarding-v9.reveal", onboarding_v9::StepId::prayerTimesReveal,
      "the v9 prayer-times reveal over London's sample day (--mosques N: that many added mosques, their pages and dots)",
      "      --mosques 0|1|3", [](const auto& read) {
        int mosques = 0;
        read([&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--mosques") return false;
          const std::string v = value();
          // Exactly one digit is accepted, so 10, -1 and an empty text are all refused, and the
          // subtraction below gives the count directly: '3' - '0' is 3.
          if (v.size() != 1 || v[0] < '0' || v[0] > '9') throw core::ArgumentError("--mosques wants a count from 0 to 9");
          mosques = v[0] - '0';
          return true;
        });
        freshPreviewStore();
        std::vector<MasjidSummary> added;
        const char* names[] = {"East London Mosque", "Masjid Al-Noor", "Central Jamia Masjid"};
        // Names repeat after three but ids do not: with --mosques 4 the last one is view-3 and is
        // called East London Mosque again.
        for (int i = 0; i < mosques; ++i) {
          MasjidSummary m;
          m.id = "view-" + std::to_string(i);
          m.name = names[i % 3];
          m.lat = 51.5;
          m.lng = -0.1;
          m.city = "London";
          m.country = "GB";
          added.push_back(std::move(m));
        }
        runtime::unawaited(OnboardingV9AddedMosques::write(platform::SharedPrefs::instance(), added), "view");
        runtime::unawaited(platform::SharedPrefs::instance().setBool(OnboardingPrayerTimesRevealPageV9::kCoachShownKey, true), "view");
        return OnboardingPrayerTimesRevealPageV9({.isSettled = true});
      });
  addProfileView(registry, "onboarding-v9.rating", onboarding_v9::StepId::rating, "the v9 rating page (the reviews in the device region's order)", "", [](const auto& read) {
    // No option is claimed, but the call is still required, as it is what reads --rtl and --lang
    // for addProfileView. The other pages without options do the same.
    read([](const std::string&, const auto&) { return false; });
    freshPreviewStore();
    return OnboardingRatingPageV9([] {});
  });
  addProfileView(registry, "onboarding-v9.more-than", onboarding_v9::StepId::moreThanPrayerApp,
      "the v9 more-than-a-prayer-app page with its turning feature wheel (--item N: still, with feature N at the centre line)",
      "      --item N (0-17)", [](const auto& read) {
        std::optional<int> item;
        read([&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--item") return false;
          const std::string v = value();
          // The length test comes before std::stoi, so the number cannot overflow it; 05 passes as
          // 5, while 005 is refused. The 17 in the usage and error texts is written by hand and
          // has to follow kFeatureCount.
          if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) >= OnboardingMoreThanPrayerAppPageV9::kFeatureCount)
            throw core::ArgumentError("--item wants a feature from 0 to 17");
          item = std::stoi(v);
          return true;
        });
        if (!item) return ui::WidgetPtr(OnboardingMoreThanPrayerAppPageV9([] {}, true));
        // Still (the platform's reduced motion), then the feature's label tapped once the page
        // is laid out: it turns to the centre line at once.
        auto key = std::make_shared<ui::GlobalKey<OnboardingMoreThanPrayerAppPageV9State>>();
        // Shared by pointer because the builder can run more than once: the first run clears the
        // flag, so later rebuilds do not select the feature again.
        auto pending = std::make_shared<bool>(true);
        return ui::WidgetPtr(ui::Builder([key, pending, n = *item](ui::BuildContext& context) -> ui::WidgetPtr {
          if (*pending) {
            *pending = false;
            // The selection waits for the end of the frame because the key has no state until the
            // page is in the tree. If the state is gone by then, nothing happens.
            ui::Binding::instance().addPostFrameCallback([key, n](core::Duration) {
              // Feature n is selected by the value 10 * n, so --item 3 passes 30.0.
              if (auto* s = key->currentState()) s->select(10.0 * n);
            });
          }
          // Only one field of the surrounding media data is changed, in a copy, so the page still
          // sees the real values of the others.
          auto data = ui::MediaQuery::of(context);
          data.disableAnimations = true;
          return ui::MediaQuery({.data = data, .child = OnboardingMoreThanPrayerAppPageV9([] {}, true, *key)});
        }));
      });
  addProfileView(registry, "onboarding-v9.date-of-birth", onboarding_v9::StepId::dateOfBirth, "the v9 date-of-birth question, nothing stored (1 January 2000)", "", [](const auto& read) {
    read([](const std::string&, const auto&) { return false; });
    freshPreviewStore();
    return OnboardingDateOfBirthPageV9([] {});
  });
  addProfileView(registry, "onboarding-v9.hijri-age", onboarding_v9::StepId::hijriAgeReveal, "the v9 Hijri age for a stored date of birth (--born yyyy-MM-dd, default 1990-06-01)",
      "      --born yyyy-MM-dd", [](const auto& read) {
        std::string born = "1990-06-01";
        read([&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--born") return false;
          born = value();
          return true;
        });
        auto& prefs = freshPreviewStore();
        runtime::unawaited(prefs.setString(OnboardingDateOfBirthPageV9::kDateKey, born), "view");
        // The date is checked by reading it back, so the view accepts just what savedDateOfBirthV9
        // does. The write is not awaited, so this relies on the value being readable as soon as
        // setString returns.
        if (!savedDateOfBirthV9(platform::SharedPrefs::instance())) throw core::ArgumentError("--born wants a date as yyyy-MM-dd");
        return OnboardingHijriAgeRevealPageV9([] {}, true);
      });
  addProfileView(registry, "onboarding-v9.where-heard", onboarding_v9::StepId::whereHearAboutUs, "the v9 where-did-you-hear question", "", [](const auto& read) {
    read([](const std::string&, const auto&) { return false; });
    freshPreviewStore();
    return OnboardingChoiceQuestionV9({.questionKey = OnboardingQuestionKey::whereHearAboutUs,
                                       .title = [](const AppLocalizations& l) { return l.onboardingDiscoveryQuestion(); },
                                       .options = onboarding_v9::whereHearAboutUsOptions()});
  });
  addProfileView(registry, "onboarding-v9.routine", onboarding_v9::StepId::prayerRoutineQuestion, "the v9 prayer-routine question", "", [](const auto& read) {
    read([](const std::string&, const auto&) { return false; });
    freshPreviewStore();
    return OnboardingPrayerRoutinePageV9([] {}, true);
  });
  addProfileView(registry, "onboarding-v9.routine-reply", onboarding_v9::StepId::prayerRoutineReply,
      "the v9 prayer-routine reply for a stored routine (default late)",
      "      --routine onTime|late|mostDays|occasionally|starting", [](const auto& read) {
        std::optional<onboarding_v9::Routine> routine;
        read([&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--routine") return false;
          routine = routineNamed(value());
          if (!routine) throw core::ArgumentError("--routine wants onTime|late|mostDays|occasionally|starting");
          return true;
        });
        auto& prefs = freshPreviewStore();
        // Without --routine nothing is stored and the reply page falls back to its own default.
        // The key is spelled out here, so it has to stay equal to the one that page reads.
        if (routine)
          runtime::unawaited(prefs.setString("onboarding_question_prayer_routine", onboarding_v9::routineAnswer(*routine)), "view");
        return OnboardingPrayerRoutineReplyPageV9([] {}, true);
      });
}

}  // namespace tessarin
