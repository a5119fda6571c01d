// Every asset the app's code names is in the bundle and decodes. The product sources of
// tessarin/ (outside tests) are read for their string literals: each "assets/…" key; each file
// name the code puts after an "assets/…/" prefix of its own ("more.webp", "settings/x.png");
// and each key the code builds from a part ("assets/Day" + n + ".png"), whose keys the table
// below lists. A missing picture draws as a blank spot, so this is checked before anyone looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/json.h"
#include "runtime/future_utils.h"
#include "ui/painting/asset_bundle.h"
#include "ui/raster/renderer.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/image_precache.h"
#include "ui/widgets/text.h"

namespace {

namespace fs = std::filesystem;

// The keys the code builds from a part that is not a whole name.
const std::map<std::string, std::vector<std::string>> kBuiltKeys = {
    {"assets/Day", {"assets/Day1.png", "assets/Day2.png", "assets/Day3.png"}},
    {"assets/masjid_radar/radar-",
     {"assets/masjid_radar/radar-startup-white.json", "assets/masjid_radar/radar-searching-white.json",
      "assets/masjid_radar/radar-found-white.json", "assets/masjid_radar/radar-startup-navy.json",
      "assets/masjid_radar/radar-searching-navy.json", "assets/masjid_radar/radar-found-navy.json"}},
    {"assets/masjid_report/",
     {"assets/masjid_report/report_iqama_time.webp", "assets/masjid_report/report_cant_get_in.webp",
      "assets/masjid_report/report_closed_moved.webp", "assets/masjid_report/report_address_pin.webp",
      "assets/masjid_report/report_facilities.webp", "assets/masjid_report/report_something_else.webp",
      "assets/masjid_report/facility_wudu.webp", "assets/masjid_report/facility_sisters_area.webp",
      "assets/masjid_report/facility_parking.webp", "assets/masjid_report/facility_step_free.webp"}},
    {"assets/onboarding/post_onboarding_splash_",
     {"assets/onboarding/post_onboarding_splash_premium_day.json",
      "assets/onboarding/post_onboarding_splash_premium_night.json"}},
    {"assets/onboarding/why_zandrel_team_",
     {"assets/onboarding/why_zandrel_team_1.webp", "assets/onboarding/why_zandrel_team_2.webp",
      "assets/onboarding/why_zandrel_team_3.webp", "assets/onboarding/why_zandrel_team_4.webp",
      "assets/onboarding/why_zandrel_team_5.webp", "assets/onboarding/why_zandrel_team_6.webp"}},
    {"assets/onboarding/widget_free_",
     {"assets/onboarding/widget_free_fajr_wave.svg", "assets/onboarding/widget_free_dhuhr_wave.svg",
      "assets/onboarding/widget_free_asr_wave.svg", "assets/onboarding/widget_free_maghrib_wave.svg",
      "assets/onboarding/widget_free_isha_wave.svg"}},
};
// Named by the code but made by the build and registered at run time, not kept in the folder.
const std::set<std::string> kMadeByTheBuild = {"assets/testflight/GeneratedBetaWhatToTest.txt"};
// Files of the data directory the code names by their file name; they are not assets.
const std::set<std::string> kDataFiles = {"standard.json"};

const std::set<std::string> kPictures = {".png", ".webp", ".svg", ".jpg", ".jpeg", ".gif"};

// The string literals of a C++ source, comments left out.
std::vector<std::string> literals(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i + 2);
      if (i != std::string::npos) i += 2;
    } else if (s[i] == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(s[i - 1]))) {
      ++i;  // a digit separator (1'000'000)
    } else if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_') ||
                s[i - 1] == 'L' || s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == '8')) {
      const size_t open = s.find('(', i);
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      const size_t end = s.find(close, open);
      out.push_back(s.substr(open + 1, end - open - 1));
      i = end == std::string::npos ? end : end + close.size();
    } else if (s[i] == '"' || s[i] == '\'') {
      const char quote = s[i];
      std::string text;
      for (++i; i < s.size() && s[i] != quote; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        text += s[i];
      }
      if (quote == '"') out.push_back(text);
      ++i;
    } else {
      ++i;
    }
    if (i == std::string::npos) break;
  }
  return out;
}

std::string extensionOf(const std::string& name) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : name.substr(dot);
}

struct Named {
  std::map<std::string, std::string> keys;      // "assets/…" → where named
  std::map<std::string, std::string> names;     // a name under a prefix → where
  std::map<std::string, std::string> parts;     // a part of a built key → where
  std::set<std::string> prefixes;               // "assets/", "assets/onboarding/"
};

Named namedInTheSources() {
  Named n;
  const fs::path root = fs::path(ZANDREL_SOURCE_DIR) / "tessarin";
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const auto name = it->path().filename().string();
    if (it->is_directory() && (name == "tests" || name == "testing" || name == "assets" || name == "assets_src" ||
                               name == "fuzz" || name == "generated")) {
      it.disable_recursion_pending();
      continue;
    }
    const auto ext = it->path().extension();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = fs::relative(it->path(), ZANDREL_SOURCE_DIR).string();
    for (const auto& l : literals(text.str())) {
      if (l.starts_with("assets/")) {
        if (l.ends_with("/")) {
          n.prefixes.insert(l);
          n.parts.emplace(l, where);
        } else if (extensionOf(l).empty()) {
          n.parts.emplace(l, where);
        } else {
          n.keys.emplace(l, where);
        }
      } else if (kPictures.contains(extensionOf(l)) || extensionOf(l) == ".json") {
        // A file name, not a fragment ("_wave.svg", ".png") nor a path of the host's own.
        if (l.find_first_of(" <>") == std::string::npos && !l.starts_with("_") && !l.starts_with(".") &&
            !l.starts_with("/") && !kDataFiles.contains(l)) {
          n.names.emplace(l, where);
        }
      }
    }
  }
  return n;
}

// Why the asset does not do: missing, or not readable as its kind.
std::string fault(const std::string& key) {
  if (!ui::hasAsset(key)) return "missing";
  const auto ext = extensionOf(key);
  if (ext == ".json") {
    // Data the code reads, or a vector animation (it has layers) that must load as one.
    const auto j = core::Json::parse(*ui::loadAsset(key), nullptr, false);
    if (j.is_discarded()) return "not JSON";
    if (j.is_object() && j.contains("layers") && !ui::raster::VectorAnimationCache::get(key)) {
      return "not a vector animation";
    }
  }
  if (ext == ".svg" && !ui::precacheVectorImage(key)) return "does not decode";
  if (kPictures.contains(ext) && ext != ".svg" && !ui::precacheImage(key)) return "does not decode";
  return {};
}

class AssetNamesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ui::raster::installRasterBackend();
    ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  }
  // The sources are read once for every test.
  static const Named& named() {
    static const Named n = namedInTheSources();
    return n;
  }
};

TEST_F(AssetNamesTest, EveryKeyTheCodeNamesIsThereAndDecodes) {
  const Named& n = named();
  ASSERT_GT(n.keys.size(), 100u) << "the sources were not read";
  for (const auto& [key, where] : n.keys) {
    if (kMadeByTheBuild.contains(key)) continue;
    if (const auto why = fault(key); !why.empty()) ADD_FAILURE() << key << " (" << where << "): " << why;
  }
}

TEST_F(AssetNamesTest, EveryNameAfterAPrefixIsUnderOneOfThem) {
  const Named& n = named();
  ASSERT_TRUE(n.prefixes.contains("assets/onboarding/"));
  for (const auto& [name, where] : n.names) {
    std::string why = "missing";
    for (const auto& prefix : n.prefixes) {
      if (ui::hasAsset(prefix + name)) {
        why = fault(prefix + name);
        break;
      }
    }
    if (!why.empty()) ADD_FAILURE() << name << " (" << where << "): " << why;
  }
}

TEST_F(AssetNamesTest, EveryBuiltKeyIsThereAndDecodes) {
  const Named& n = named();
  for (const auto& [part, where] : n.parts) {
    if (part.ends_with("/") && !kBuiltKeys.contains(part)) continue;  // a prefix of whole names
    EXPECT_TRUE(kBuiltKeys.contains(part)) << part << " (" << where << ") builds keys the table does not list";
  }
  for (const auto& [part, keys] : kBuiltKeys) {
    EXPECT_TRUE(n.parts.contains(part)) << part << " is no longer in the code";
    for (const auto& key : keys) {
      if (const auto why = fault(key); !why.empty()) ADD_FAILURE() << key << ": " << why;
    }
  }
}

// A demo played as the tour plays it: looping at the file's own length, resting at the end of
// each round.
class LoopingDemo : public ui::StatefulWidget {
 public:
  explicit LoopingDemo(std::string asset) : asset(std::move(asset)) {}
  std::string asset;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class LoopingDemoState final : public ui::State<LoopingDemo> {
 public:
  void initState() override { controller_ = ui::AnimationController::create(vsync(), {}); }
  void dispose() override { controller_->dispose(); }
  ui::WidgetPtr build(ui::BuildContext&) override {
    return ui::raster::VectorAnimationView({.asset = widget().asset,
                                            .progress = controller_,
                                            .fit = ui::BoxFit::fill,
                                            .onLoaded = [this](core::Duration d) {
                                              controller_->duration = d;
                                              runtime::unawaited(controller_->repeat(0.0, 1.0), "demo");
                                              controller_->restAtRoundEnds();
                                            }});
  }

 private:
  ui::AnimationControllerPtr controller_;
};

std::unique_ptr<ui::StateBase> LoopingDemo::createState() const { return std::make_unique<LoopingDemoState>(); }

// How far apart two pictures of one size are: the mean of every pixel's largest channel
// difference, 0 to 255.
double meanDifference(const ui::raster::RasterImage& a, const ui::raster::RasterImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const ui::Color p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::max({std::abs(p.alpha() - q.alpha()), std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                       std::abs(p.blue() - q.blue())});
    }
  return sum / (double(a.width) * a.height);
}

// What a demo writes, in every frame: times and numbers, never a word of one language.
void expectNoWords(const ui::raster::VectorAnimation& anim) {
  for (size_t f = 0; f < anim.frameCount(); ++f)
    for (const auto& t : anim.textsAt(f))
      EXPECT_TRUE(std::none_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isalpha(c); }))
          << "frame " << f << ": " << t.text;
}

// The feature demos (tessarin/assets_src/onboarding/make_feature_demos.py) show their feature
// to a user of any language, and what they write is times and numbers, never a word of one
// language. Played as the tour plays them, a picture of the page at rest catches each on the
// drawing it ends on: the reference picture of that frame (tessarin/assets_src/tests/
// demo_stills/, its scene's SVG) and, where the tour names a still for it, that still, not the
// empty screen a loop starts on.
TEST_F(AssetNamesTest, TheFeatureDemosRestOnTheirDrawingAndWriteNoWords) {
  ui::registerAssetDirectory("demo_stills/", std::string(ZANDREL_SOURCE_DIR) + "/tessarin/assets_src/tests/demo_stills");
  const struct {
    const char* key;
    const char* still = nullptr;  // what the tour shows when the animation cannot be loaded
  } demos[] = {{"assets/onboarding/orvessa_demo.json", "assets/onboarding/orvessa_intro_preview.webp"},
               {"assets/onboarding/fajr-full-story.json"},
               {"assets/onboarding/apple_watch_onboarding_demo.json", "assets/onboarding/busy_schedule_apple_watch_preview.webp"},
               {"assets/premium/lock_screen_widget_animation.json", "assets/onboarding/busy_schedule_widget_preview.webp"},
               {"assets/premium/day_streak_lockscreen_notification.json", "assets/onboarding/tracker_streak_widget_preview.webp"},
               {"assets/premium/premium_onboarding_notifications_list.json"},
               {"assets/premium/zandrel_weather_animation.json"},
               {"assets/premium/premium_globe_thank_you_animation.json"}};
  for (const auto& demo : demos) {
    SCOPED_TRACE(demo.key);
    auto anim = ui::raster::VectorAnimationCache::get(demo.key);
    ASSERT_NE(anim, nullptr);
    const ui::Size size = anim->size();
    auto draw = [&](ui::WidgetPtr w, bool settle) {
      ui::raster::RenderOptions o;
      o.view.size = size;
      o.view.devicePixelRatio = 1;
      o.settle = settle;
      return ui::raster::renderToImage(std::move(w), o);
    };
    const std::string name = fs::path(demo.key).stem().string();
    const auto rest = draw(ui::WidgetPtr(LoopingDemo(demo.key)), true);
    const auto start = draw(ui::WidgetPtr(LoopingDemo(demo.key)), false);
    const auto reference = draw(ui::WidgetPtr(ui::Image::asset("demo_stills/" + name + ".svg", {.fit = ui::BoxFit::fill})), false);
    ASSERT_EQ(rest.width, reference.width);
    // A few units for the two rasterisers' edges and the texts drawn by the app's text stack; a
    // loop's first frame is 4 to 120 away.
    const double atRest = meanDifference(rest, reference);
    EXPECT_LT(atRest, 3) << "the picture at rest is not the drawing the demo ends on";
    EXPECT_GT(meanDifference(start, reference), atRest) << "the loop's start is nearer the drawing than its rest";
    if (demo.still) {
      const auto still = draw(ui::WidgetPtr(ui::Image::asset(demo.still, {.fit = ui::BoxFit::fill})), false);
      EXPECT_LT(meanDifference(rest, still), 4) << "the picture at rest is not " << demo.still;
    }
    expectNoWords(*anim);
  }
}

// The onboarding pages' demos (make_onboarding_demos.py), played once or looped by their pages:
// each ends on a drawing, and writes no word of one language either.
TEST_F(AssetNamesTest, TheOnboardingDemosEndOnADrawingAndWriteNoWords) {
  const struct {
    const char* key;
    size_t fadeOut = 0;  // the last frames of a loop that fades out to close
  } demos[] = {{"assets/onboarding/zandrel-prayer-page-timelapse.json"},
               {"assets/onboarding/prayer-notification-permission.json"},
               {"assets/onboarding/zandrel-user-counter.json", 12},
               {"assets/onboarding/zandrel-privacy-lock.json"},
               {"assets/onboarding/full-athan-lockscreen.json"}};
  for (const auto& demo : demos) {
    SCOPED_TRACE(demo.key);
    auto anim = ui::raster::VectorAnimationCache::get(demo.key);
    ASSERT_NE(anim, nullptr);
    const auto picture = anim->renderFrame(anim->frameCount() - 1 - demo.fadeOut, 60, 60);
    int inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) inked += picture.pixel(x, y).alpha() > 0;
    EXPECT_GT(inked, 60 * 60 / 10) << "its end is nearly empty";
    expectNoWords(*anim);
  }
}

}  // namespace
