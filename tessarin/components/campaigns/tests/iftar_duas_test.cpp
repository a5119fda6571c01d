// The Iftar sheet (the athan button with the player's events, the dua carousels, the way to the
// tracker) and the duas list and details.

#include <filesystem>
#include <fstream>

#include "platform/audio_player.h"
#include "platform/crypto.h"
#include "platform/json_lines_log.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/iftar_modal.h"
#include "tessarin/components/campaigns/introducing_badges_modal.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/components/campaigns/tests/campaign_test_support.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/text.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

using testing::CampaignTest;
using core::Duration;

class IftarTest : public CampaignTest {
 protected:
  void SetUp() override {
    CampaignTest::SetUp();
    // Sounds last 30 seconds of the tester's time, which is why pumping 31 seconds below takes a
    // playback past its end.
    platform::AudioPlayer::setPlaybackLength(Duration::seconds(30));
  }
  void TearDown() override {
    // The playback length, the failure switch and the tracker hook are static and outlive the
    // fixture. The hook must be cleared in particular: tests store lambdas in it that capture
    // their own locals by reference.
    platform::AudioPlayer::setPlaybackLength(std::nullopt);
    platform::AudioPlayer::setFailing(false);
    IftarModal::openTrackerTab() = nullptr;
    CampaignTest::TearDown();
  }
  void openIftar() {
    mount();
    runtime::unawaited(showIftarModal(*home, "debug_menu"));
    settle();
  }
  void settle() { tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5)); }
  // Walks the semantics tree depth first and returns a copy of the first node whose label matches
  // exactly. Later matches are ignored, and no match gives nullopt, so callers that dereference
  // the result rely on the label being there.
  std::optional<ui::SemanticsNode> node(const std::string& label) {
    std::optional<ui::SemanticsNode> found;
    std::function<void(const ui::SemanticsNode&)> walk = [&](const ui::SemanticsNode& n) {
      if (!found && n.label == label) found = n;
      for (const auto& c : n.children) walk(c);
    };
    walk(tester->semantics());
    return found;
  }
  std::string audioJournal() {
    // Entries reach the file through the log's flush, so the flush is started and the loop drained
    // before reading.
    runtime::unawaited(platform::JsonLinesLog::flush());
    tester->loop().runUntilIdle();
    std::ifstream in(dataDir.path() / "system" / "audio.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Taps the same button through start, natural end, restart and stop, then closes the sheet during
// a third playback. The button's text and its semantics value are checked separately, because
// sighted users and screen readers get the state from different places.
TEST_F(IftarTest, TheAthanButtonFollowsThePlayerAndClosingReleasesIt) {
  recordAnalytics();
  openIftar();
  ASSERT_EQ(captured("iftar_modal_opened").size(), 1u);
  EXPECT_EQ(captured("iftar_modal_opened")[0]["source"], "debug_menu");
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  EXPECT_EQ(captured("iftar_athan_played").size(), 1u);
  EXPECT_TRUE(tester->any(ui::find::text("Stop Full Athan")));
  EXPECT_EQ(node("Iftar Full Athan preview")->value, "Playing");
  // The sound ends by itself.
  tester->pump(Duration::seconds(31));
  EXPECT_TRUE(tester->any(ui::find::text("Play Full Athan")));
  EXPECT_EQ(node("Iftar Full Athan preview")->value, "Stopped");
  // Played again, then stopped by a second tap: no event for the stop.
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  // Three taps so far but two events: the first and second taps started the sound, the third
  // stopped it.
  EXPECT_EQ(captured("iftar_athan_played").size(), 2u);
  EXPECT_TRUE(tester->any(ui::find::text("Play Full Athan")));
  // Starts the sound once more so that the sheet is popped while the player is busy; the journal
  // must then hold a dispose event.
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  ui::Navigator::of(*home).pop();
  settle();
  const std::string journal = audioJournal();
  EXPECT_NE(journal.find("\"event\":\"dispose\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("athan_long.mp3"), std::string::npos);
}

// The failure leaves the button on its play text, so the next tap is a fresh attempt. Failing is
// switched off before that tap, and the error must disappear with it.
TEST_F(IftarTest, APlayerThatFailsShowsTheErrorUntilTheNextTap) {
  platform::AudioPlayer::setFailing(true);
  openIftar();
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  EXPECT_TRUE(tester->any(ui::find::text("Full Athan preview could not be played.")));
  EXPECT_TRUE(tester->any(ui::find::text("Play Full Athan")));
  platform::AudioPlayer::setFailing(false);
  tester->tap(ui::find::bySemanticsLabel("Iftar Full Athan preview"));
  tester->pump();
  EXPECT_FALSE(tester->any(ui::find::text("Full Athan preview could not be played.")));
}

TEST_F(IftarTest, SwipingTheSecondDuaAndTheWayToTheTracker) {
  recordAnalytics();
  openIftar();
  for (int i = 0; i < 2; ++i) {
    // The drag has to start on text that is on the current page: the Arabic on the first page, the
    // transliteration on the second. Two drags of 300 to the left therefore move the carousel from
    // page 0 to page 2.
    tester->drag(ui::find::text(i == 0 ? duahCatalogue()[1].arabic : duahCatalogue()[1].transliteration), {-300, 0});
    settle();
  }
  auto swiped = captured("iftar_duah_swiped");
  ASSERT_EQ(swiped.size(), 2u);
  // Index 1 is the second swipe's event. Its duah_index of 1 names the second dua in the
  // catalogue, and its page is the one arrived at.
  EXPECT_EQ(swiped[1]["duah_index"], 1);
  EXPECT_EQ(swiped[1]["page"], 2);
  // Several scopes may be in the tree, so the one labelled as the Iftar sheet is picked. The count
  // check comes first because at throws on a missing key.
  auto& scope = tester->state<ScreenshotScopeState>(ui::find::byWidgetPredicate([](const ui::Widget& w) {
        auto* s = dynamic_cast<const ScreenshotScope*>(&w);
        return s && s->args.labels.count("sheet") && s->args.labels.at("sheet") == "iftar";
      }));
  EXPECT_EQ(scope.labels().at("second_page_index"), "2");
  // The other carousel was not touched, so its page must still be 0; this shows that the two keep
  // separate positions.
  EXPECT_EQ(scope.labels().at("page_index"), "0");

  int opened = 0;
  IftarModal::openTrackerTab() = [&](ui::BuildContext&, std::function<void(ui::BuildContext&)> onStart) {
    ++opened;
    EXPECT_TRUE(bool(onStart));
  };
  // Scrolls the sheet up so that the tracker button can be tapped.
  tester->drag(ui::find::text("Iftar"), {0, -600});
  settle();
  tester->tap(ui::find::text("Track Missed Fasts"));
  EXPECT_EQ(opened, 1);
}

// "Track Missed Fasts" hands the tabs a start step that opens the fasting tracker on their next
// frame: it opens while the tabs stand, and does nothing once they are gone before that frame.
TEST_F(IftarTest, TheFastingTrackerOpensOnTheTabsNextFrameOnlyWhileTheyStand) {
  // Both passes run the same steps up to the call of start and differ only in what the next frame
  // finds: the tabs still mounted, or a tree without them.
  for (const bool tabsStay : {true, false}) {
    SCOPED_TRACE(tabsStay ? "the tabs stay" : "the tabs are gone");
    std::function<void(ui::BuildContext&)> start;
    IftarModal::openTrackerTab() = [&](ui::BuildContext&, std::function<void(ui::BuildContext&)> onStart) {
      // Keeps the step instead of running it, so the test decides which frame follows the call.
      start = std::move(onStart);
    };
    openIftar();
    tester->drag(ui::find::text("Iftar"), {0, -600});
    settle();
    tester->tap(ui::find::text("Track Missed Fasts"));
    ASSERT_TRUE(bool(start));
    // The app's way there replaces the navigation with the tabs, played by a stateful stand-in
    // under the fasting tracker the sheet reads; the step runs after their first frame.
    auto fasting = std::make_shared<FastingTrackerManager>();
    // Filled by the builder when the tabs are first built. In the second pass it points into a
    // tree that is later replaced, so it is used just once, before that.
    ui::BuildContext* tabs = nullptr;
    // Pumps a tree of the same shape around a different body, so a second call replaces the page
    // while the provider above it keeps the same manager.
    auto app = [&](ui::WidgetPtr body) {
      tester->pumpWidget(ui::ChangeNotifierProvider<FastingTrackerManager>::value(
          fasting, ui::App({.home = std::move(body),
                            .locale = ui::Locale("en"),
                            .localizationsDelegates = {appLocalizationsDelegate()},
                            .debugShowCheckedModeBanner = false})));
      settle();
    };
    app(ui::StatefulBuilder([&](ui::BuildContext& c, const ui::StateSetter&) -> ui::WidgetPtr {
      tabs = &c;
      return ui::SizedBox::expand();
    }));
    ASSERT_NE(tabs, nullptr);
    // Opening is left to the next frame, so nothing is pumped between this call and the branch. An
    // extra pump here would open the sheet in both passes and defeat the second one.
    start(*tabs);
    if (tabsStay) {
      settle();
    } else {
      // The first frame after the call is the one that removes the tabs, so the step finds its
      // context unmounted and no sheet may appear.
      app(ui::SizedBox::expand());
    }
    std::vector<std::string> sheets;
    for (const auto& r : tester->openSheets()) sheets.push_back(r.name);
    EXPECT_EQ(sheets, tabsStay ? std::vector<std::string>{"fasting_tracker"} : std::vector<std::string>{});
    // The tree listens to the manager, so it is taken down before the manager is disposed.
    tester->pumpWidget(ui::SizedBox({}));
    settle();
    fasting->dispose();
  }
}

// Checks the catalogue as one digest and then opens the list and a detail sheet. An intended
// change to a text, or to the order of the duas, needs a new digest.
TEST_F(CampaignTest, DuasAreTheNineTextsExactlyAndTheDetailsFitThem) {
  const auto& duas = duahCatalogue();
  ASSERT_EQ(duas.size(), 9u);
  std::string all;
  for (const auto& d : duas) {
    // The digest covers five lines for each dua in this fixed order. A dua without a source still
    // adds an empty line, so a source that appears or vanishes changes the result too.
    for (const auto* t : {&d.title, &d.meaning, &d.arabic, &d.transliteration}) all += *t + "\n";
    all += d.source.value_or("") + "\n";
  }
  // Drops the newline after the last source, since the digest is taken over lines joined by
  // newlines, not ended by them.
  all.pop_back();
  // An editor that normalises Unicode would change the Arabic marks' order: the digest notices.
  EXPECT_EQ(platform::sha256Hex(all), "91fd36d143bd8b7ce0e7bcfc29cc10043072c0a888ad10d3e4559cbd5f38e3f2");
  EXPECT_FALSE(duas[2].source);
  for (const auto& d : duas) {
    const bool tall = d.title == "For Witr prayers after Isha" || d.title == "Dhikr to repeat";
    EXPECT_EQ(DuahDetailsModal::carouselDesignHeight(d.title), tall ? 210 : 120) << d.title;
  }
  // The title is matched exactly: one trailing space already gives the default height of 120
  // instead of 210. Renaming either of the tall duas therefore also changes its height.
  EXPECT_EQ(DuahDetailsModal::carouselDesignHeight("Dhikr to repeat "), 120);

  recordAnalytics();
  mount();
  runtime::unawaited(showDuahListModal(*home));
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  EXPECT_EQ(captured("duah_list_modal_opened").size(), 1u);
  tester->tap(ui::find::bySemanticsLabel("When frustrated or angry while fasting"));
  tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
  ASSERT_EQ(captured("duah_detail_viewed").size(), 1u);
  EXPECT_EQ(captured("duah_detail_viewed")[0]["duah_name"], "When frustrated or angry while fasting");
  EXPECT_TRUE(tester->any(ui::find::text(duas[2].arabic)));
  // The details open on top of the list, which stays beneath, hence two sheets.
  EXPECT_EQ(tester->openSheets().size(), 2u);
}

// Opens the first dua in a left-to-right and a right-to-left language and measures where its text
// starts.
TEST_F(CampaignTest, ADuaReadsFromTheLanguagesStartOnItsPhysicalInsets) {
  const Duah& dua = duahCatalogue()[0];
  struct Case {
    const char* lang;
    bool rtl;
  } cases[] = {{"en", false}, {"ar", true}};
  for (const auto& c : cases) {
    mount(nullptr, c.lang);
    runtime::unawaited(showDuahListModal(*home));
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
    tester->tap(ui::find::bySemanticsLabel(dua.title));
    tester->pumpAndSettle(Duration::milliseconds(50), Duration::seconds(5));
    const auto sheet = ui::find::byType<DuahDetailsModal>();
    // The search is limited to the details sheet because the list below it is still mounted and
    // shows the same title.
    const auto eyebrow = tester->getRect(
        ui::find::descendant(sheet, ui::find::text(asciiUpper(AppLocalizations::of(*home)->ramadanDuasTitle()))));
    const auto title = tester->getRect(ui::find::descendant(sheet, ui::find::text(dua.title)));
    // The right-hand target follows the sheet's measured width: on a sheet as wide as the 393
    // surface, the Arabic text must end at 373.
    const double width = tester->getSize(sheet).width;
    // 40 from the left and 20 from the right in either direction; the start side is the language's.
    if (c.rtl) {
      EXPECT_NEAR(eyebrow.right, width - 20, 0.5) << c.lang;
      EXPECT_NEAR(title.right, width - 20, 0.5) << c.lang;
    } else {
      EXPECT_NEAR(eyebrow.left, 40, 0.5) << c.lang;
      EXPECT_NEAR(title.left, 40, 0.5) << c.lang;
    }
    // Removes both sheets before the next language, otherwise the next round would start with the
    // old ones open.
    tester->pumpWidget(ui::SizedBox({}));
    tester->loop().runUntilIdle();
  }
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

TEST_F(CampaignTest, BadgesSheetShowsTheSixBadgesAndClosesOnlyItself) {
  mount();
  runtime::unawaited(showIntroducingBadgesModal(*home));
  tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5));
  // Reads the default images from a modal that is built but not shown.
  EXPECT_EQ(IntroducingBadgesModal().badgeImages.size(), 6u);
  EXPECT_EQ(tester->openSheets().size(), 1u);
  tester->tap(ui::find::text("Build My Streak"));
  tester->pumpAndSettle(core::Duration::milliseconds(50), core::Duration::seconds(5));
  EXPECT_TRUE(tester->openSheets().empty());
  // The button must pop the sheet and leave the page under it in place, so home is still mounted.
  EXPECT_TRUE(home->mounted());
}

}  // namespace
}  // namespace tessarin
