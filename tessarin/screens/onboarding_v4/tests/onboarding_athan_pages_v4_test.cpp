// The v4 full-athan section over the host's audio player and alarm centre: the preview's count
// and events, its failure line and its end, its lock-screen picture; the prayer picker's stored list, events and
// "None of them"; the alarm permission's outcomes and the fallback announcement.

#include "tessarin/screens/onboarding_v4/pages/onboarding_athan_pages_v4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/alarm_centre.h"
#include "platform/audio_player.h"
#include "tessarin/screens/onboarding_kit/tests/onboarding_pages_test_support.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "ui/animation/animation.h"
#include "ui/painting/asset_bundle.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "ui/raster/vector_animation.h"
#include "ui/rendering/semantics.h"

namespace tessarin {
namespace {

using core::Duration;

// Each test shows one page, taps it by its visible text or key, and then reads the stored
// preferences, the captured events and the text on screen. The base fixture supplies the tester,
// the preferences and the continued counter. This one adds an alarm centre and a fixed playback
// length, so both permission answers and the athan's end are under the test's control.
class AthanPagesV4 : public testing::OnboardingV4PagesTest {
 protected:
  std::optional<platform::AlarmCentre> alarms;
  // Counts calls of the picker's second callback, apart from continued, so a test can tell which
  // of the two exits was taken.
  int none = 0;
  void SetUp() override {
    OnboardingV4PagesTest::SetUp();
    alarms.emplace(dataDir.path() / "alarms.json");
    alarms->install();
    // Thirty seconds outlasts the four-second lock-screen picture and still lets a test pump past
    // the athan's end.
    platform::AudioPlayer::setPlaybackLength(Duration::seconds(30));
    // Taking the announcements empties the list, so what an earlier test left cannot be counted
    // here.
    ui::SemanticsService::takeAnnouncements();
  }
  // The base is torn down while the alarm centre still exists. The player's settings are static
  // and outlive the fixture, so a failing player or a short athan would carry over into the next
  // test unless put back.
  void TearDown() override {
    OnboardingV4PagesTest::TearDown();
    alarms.reset();
    platform::AudioPlayer::setFailing(false);
    platform::AudioPlayer::setPlaybackLength(std::nullopt);
  }
  std::function<void()> next() {
    return [this] { ++continued; };
  }
  void showPicker() {
    show(OnboardingAthanPrayerPickerPageV4(next(), [this] { ++none; }));
  }
  // Starts and stops share one event name and differ in "action"; this keeps the counts of one
  // kind in the order they were captured.
  std::vector<int64_t> playCounts(const char* action) {
    std::vector<int64_t> out;
    for (const auto& p : captured("onboarding_v4_athan_upsell_preview_played"))
      if (p["action"] == action) out.push_back(p["play_count"].get<int64_t>());
    return out;
  }
};

TEST_F(AthanPagesV4, EachStartCountsAndAStopReportsTheStoredCount) {
  show(OnboardingAthanUpsellPageV4({.onNext = next()}));
  // Each round is one start and one stop. The start raises the stored count and the stop reports
  // it unchanged, so both lists read 1, 2, 3 and not 1, 3, 5.
  for (int i = 0; i < 3; ++i) {
    tapText("Tap to Preview & Hear the Full Athan");
    EXPECT_TRUE(shows("Tap to Stop the Full Athan"));
    tapText("Tap to Stop the Full Athan");
  }
  EXPECT_EQ(prefs().getInt(kOnboardingAthanPreviewPlayCountKey), 3);
  EXPECT_EQ(playCounts("play"), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(playCounts("stop"), (std::vector<int64_t>{1, 2, 3}));
  for (const auto& p : captured("onboarding_v4_athan_upsell_preview_played")) EXPECT_EQ(p["source"], "onboarding_athan_upsell");
}

TEST_F(AthanPagesV4, AFailedStartCountsAndShowsTheLineAndTheNextTapTriesAgain) {
  platform::AudioPlayer::setFailing(true);
  show(OnboardingAthanUpsellPageV4({.onNext = next()}));
  tapText("Tap to Preview & Hear the Full Athan");
  // The count goes up for the attempt, not for a successful playback: the player refused and the
  // stored value is still 1.
  EXPECT_EQ(prefs().getInt(kOnboardingAthanPreviewPlayCountKey), 1);
  EXPECT_TRUE(shows("Full Athan preview could not be played."));
  EXPECT_TRUE(shows("Tap to Preview & Hear the Full Athan"));
  // The page is not shown again, so the second tap has to recover from the failure by itself and
  // clear its line.
  platform::AudioPlayer::setFailing(false);
  tapText("Tap to Preview & Hear the Full Athan");
  EXPECT_FALSE(shows("Full Athan preview could not be played."));
  EXPECT_TRUE(shows("Tap to Stop the Full Athan"));
}

TEST_F(AthanPagesV4, TheAthansEndShowsThePlayTextAndNextWhilePlayingStoresYes) {
  show(OnboardingAthanUpsellPageV4({.onNext = next()}));
  // 31 seconds pass the 30-second athan, so the text must go back without a tap on stop.
  tapText("Tap to Preview & Hear the Full Athan", Duration::seconds(31));
  EXPECT_TRUE(shows("Tap to Preview & Hear the Full Athan"));
  tapText("Tap to Preview & Hear the Full Athan");
  // The second start is still playing here; "Next" has to store the answer and move on without a
  // stop first.
  tapText("Next");
  EXPECT_EQ(prefs().getString(kOnboardingAthanUpsellKey), "Yes");
  EXPECT_EQ(continued, 1);
}

// In Arabic the page mirrors and the lock screen's notification with it; the row's speaker, on
// the right of its text there, sounds towards it (its waves on the left, the ink of the English
// speaker turned).
TEST_F(AthanPagesV4, InArabicTheNotificationAndTheSpeakerTurnWithThePage) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  struct Look {
    bool mirrored;
    std::vector<int> speaker;  // inked pixels per column of the row's speaker
  };
  // Shows the page in one language and measures it: whether the picture is mirrored, and how much
  // ink each column of the speaker icon holds.
  auto look = [this](const std::string& lang) {
    show(OnboardingAthanUpsellPageV4({.onNext = next()}), {393, 852}, false, lang);
    Look l;
    l.mirrored = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>()).args.mirrored;
    const auto icon = tester->getRect(ui::find::byType<ZandrelIconView>());
    const auto picture = tester->renderToImage(4.0);
    // The icon's rectangle is in layout units and the picture is four times as large, so an icon
    // starting at 20 is read from column 80.
    for (int x = int(icon.left * 4); x < int(icon.right * 4); ++x) {
      int n = 0;
      // A pixel counts as ink when its red is above 200, which relies on the icon being light on a
      // darker ground.
      for (int y = int(icon.top * 4); y < int(icon.bottom * 4); ++y) n += picture.pixel(x, y).red() > 200;
      l.speaker.push_back(n);
    }
    return l;
  };
  const Look en = look("en"), ar = look("ar");
  EXPECT_FALSE(en.mirrored);
  EXPECT_TRUE(ar.mirrored);
  // The inked columns from the first to the last.
  auto inked = [](std::vector<int> c) {
    while (!c.empty() && c.back() == 0) c.pop_back();
    // Drops the empty columns in front, as the loop above did behind: {0, 0, 3, 5, 0} becomes {3,
    // 5}. The icon's place inside its rectangle then no longer matters.
    c.erase(c.begin(), std::find_if(c.begin(), c.end(), [](int n) { return n > 0; }));
    return c;
  };
  const auto a = inked(ar.speaker), e = inked(en.speaker);
  // With hardly any ink the sums below would prove nothing, so the test stops here.
  ASSERT_GT(e.size(), 20u);
  // The two may differ by up to two columns at their edges; the loop below therefore runs only to
  // the shorter one.
  ASSERT_NEAR(double(a.size()), double(e.size()), 2);
  int turned = 0, same = 0;
  // Adds up the column differences against the English speaker read backwards and read forwards.
  // For e = {1, 4, 9} and a = {9, 4, 1}, turned is 0 and same is 8 + 0 + 8 = 16.
  for (size_t k = 0; k < std::min(a.size(), e.size()); ++k) {
    turned += std::abs(a[k] - e[e.size() - 1 - k]);
    same += std::abs(a[k] - e[k]);
  }
  // The turned reading has to fit more than three times as well; a nearly symmetrical icon would
  // fail here.
  EXPECT_LT(turned * 3, same) << "the Arabic speaker is the English one turned";
}

// The picture is the lock screen of the section's own file: it waits on its first frame, runs
// once from the start at each start of the athan (which lasts longer), and stops where the
// preview stops.
TEST_F(AthanPagesV4, TheLockScreenRunsOncePerStartAndStopsWithThePreview) {
  ui::registerAssetDirectory("assets/", ZANDREL_ASSET_DIR);
  show(OnboardingAthanUpsellPageV4({.onNext = next()}));
  const auto& view = tester->widget<ui::raster::VectorAnimationView>(ui::find::byType<ui::raster::VectorAnimationView>());
  EXPECT_EQ(view.args.asset, "assets/onboarding/full-athan-lockscreen.json");
  // The cast is unchecked and relies on the page passing an AnimationController as progress. The
  // reference is read after later pumps too, so the page has to keep the same controller across
  // starts and stops.
  const auto& lockScreen = static_cast<const ui::AnimationController&>(*view.args.progress);
  EXPECT_EQ(lockScreen.duration, Duration::seconds(4)) << "the file's 120 frames at 30 a second";
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(lockScreen.value(), 0);

  tapText("Tap to Preview & Hear the Full Athan", Duration::seconds(1));
  EXPECT_TRUE(lockScreen.isAnimating());
  tapText("Tap to Stop the Full Athan");
  const double stopped = lockScreen.value();
  // About one second of four has run, 0.25; the bounds leave room for the time the taps themselves
  // take.
  EXPECT_GT(stopped, 0.2);
  EXPECT_LT(stopped, 0.4);
  pumpFor(Duration::seconds(2));
  EXPECT_EQ(lockScreen.value(), stopped);

  tapText("Tap to Preview & Hear the Full Athan");
  EXPECT_LT(lockScreen.value(), stopped) << "a new start runs from the first frame";
  // Six seconds are past the picture's four but well inside the athan's thirty, so the picture has
  // ended while the stop text still shows.
  pumpFor(Duration::seconds(6));
  EXPECT_EQ(lockScreen.value(), 1);
  EXPECT_FALSE(lockScreen.isAnimating()) << "once, not in a loop";
  EXPECT_TRUE(shows("Tap to Stop the Full Athan"));
  // The athan's end leaves the picture where it is.
  pumpFor(Duration::seconds(25));
  // The 6 and 25 seconds pumped since the second start add up to 31, just past the athan's end.
  EXPECT_TRUE(shows("Tap to Preview & Hear the Full Athan"));
  EXPECT_EQ(lockScreen.value(), 1);
}

TEST_F(AthanPagesV4, ThePickerStartsWithAllAndSavesTheChosenInOptionOrder) {
  showPicker();
  tapText("Dhuhr");
  tapText("Asr");
  tapText("Maghrib");
  tapText("Isha");
  tapText("Isha");  // back on: Fajr and Isha
  // The event carries the count after the toggle: from five it goes 4, 3, 2, 1 and back to 2.
  EXPECT_EQ(captured("onboarding_v4_athan_prayer_toggled").back()["selected_count"], 2);
  tapText("Next");
  EXPECT_EQ(prefs().getStringList(kOnboardingAthanUpsellPrayersKey), (std::vector<std::string>{"fajr", "isha"}));
  const auto answered = captured("onboarding_v4_athan_upsell_answered");
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0]["prayer_count"], 2);
  EXPECT_EQ(answered[0]["all_prayers"], false);
  EXPECT_EQ(answered[0]["delivery"], "pending");
  EXPECT_EQ(answered[0]["played_athan_preview"], false);
  EXPECT_EQ(answered[0]["preview_play_count"], 0);
  EXPECT_EQ(continued, 1);
}

TEST_F(AthanPagesV4, AllOfThemTogglesEveryPrayerAndNoneLeftDisablesNext) {
  showPicker();
  tapText("All of them");  // all were on: all off
  // With nothing selected this tap must do nothing; the answer is saved only by the second "Next"
  // below.
  tapText("Next");
  EXPECT_EQ(continued, 0);
  EXPECT_EQ(captured("onboarding_v4_athan_prayer_toggled").back()["prayer"], "all");
  tapText("All of them");
  tapText("Next");
  EXPECT_EQ(prefs().getStringList(kOnboardingAthanUpsellPrayersKey)->size(), 5u);
  EXPECT_EQ(captured("onboarding_v4_athan_upsell_answered").back()["all_prayers"], true);
}

TEST_F(AthanPagesV4, NoneOfThemRemovesTheListStoresNoAndCallsOnNone) {
  // A list is stored beforehand, as otherwise its absence afterwards would not show that the page
  // removed it.
  runtime::unawaited(prefs().setStringList(kOnboardingAthanUpsellPrayersKey, {"fajr"}));
  showPicker();
  tapText("None of them");
  EXPECT_FALSE(prefs().containsKey(kOnboardingAthanUpsellPrayersKey));
  EXPECT_EQ(prefs().getString(kOnboardingAthanUpsellKey), "No");
  const auto answered = captured("onboarding_v4_athan_upsell_answered");
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0]["answer"], "No");
  EXPECT_EQ(answered[0]["prayers"], core::Json::array());
  EXPECT_EQ(answered[0]["delivery"], "none");
  EXPECT_EQ(none, 1);
  EXPECT_EQ(continued, 0);
}

TEST_F(AthanPagesV4, AFailedSaveLeavesThePickerUsable) {
  showPicker();
  platform::SharedPrefs::reset();  // every read and write now fails
  tapText("Next");
  // A failed save must not move on, or the answer would be lost unnoticed.
  EXPECT_EQ(continued, 0);
  // The same page is still up, so its second attempt has to reach the store that is set now.
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  tapText("Next");
  EXPECT_EQ(continued, 1);
}

TEST_F(AthanPagesV4, ThePermissionOutcomes) {
  // The first field is the authorization before the page opens, status is what gets stored, and
  // outcome is what the event reports. The two refusals are the cases that announce the fallback.
  struct Case {
    std::string before;
    bool skip;
    std::string status, outcome;
    bool announced;
  };
  // The host's prompt allows an undecided request; "restricted" plays one that is not granted.
  for (const Case& c : {Case{"authorized", false, "authorized", "already_granted", false},
                        Case{"denied", false, "denied", "already_denied", true},
                        Case{"notDetermined", false, "authorized", "granted", false},
                        Case{"restricted", false, "restricted", "not_granted", true},
                        Case{"notDetermined", true, "not_requested", "skipped", false}}) {
    alarms->setAuthorization(c.before);
    continued = 0;
    show(OnboardingAthanPermissionPageV4(next()));
    if (c.skip) {
      tapText("Continue without alarm permission");
    } else {
      tester->tap(ui::find::byKey(ui::Key("athan_permission_prompt_continue_target")));
      pumpFor(Duration::milliseconds(200));
    }
    EXPECT_EQ(continued, 1) << c.outcome;
    EXPECT_EQ(prefs().getString(kOnboardingAthanPermissionStatusKey), c.status) << c.outcome;
    // Captured events pile up over the cases, so the last one belongs to this case.
    const auto result = captured("onboarding_v4_athan_permission_result").back();
    EXPECT_EQ(result["outcome"], c.outcome);
    EXPECT_EQ(result["is_authorized"], c.status == "authorized");
    // Taking empties the list, so each case counts its own announcements.
    EXPECT_EQ(ui::SemanticsService::takeAnnouncements().size(), c.announced ? 1u : 0u) << c.outcome;
    // Removes the page, so the next case starts with fresh state instead of updating this one.
    tester->pumpWidget(ui::SizedBox({}));
  }
  EXPECT_EQ(captured("onboarding_v4_athan_permission_flow_opened").front()["alarm_available"], true);
}

}  // namespace
}  // namespace tessarin
