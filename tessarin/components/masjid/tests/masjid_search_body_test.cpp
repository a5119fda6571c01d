// The mosque search body on the headless tester, over a directory the test answers by hand.

#include "tessarin/components/masjid/masjid_search_body.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "platform/testing/recording_vendors.h"
#include "platform/vendors.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/masjid/masjid_timetables_service.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"
#include "tessarin/components/masjid/tests/masjid_ui_test_support.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::Json;

// The manager, the access state, the tester and the fake HTTP queue come from the base fixture;
// the helpers here drive the body through them.
class MasjidSearchBodyTest : public testing::MosqueManagerTest {
 protected:
  // The epoch is dereferenced straight away, so access must be active before this is called.
  void show() {
    t.pumpWidget(ui::ChangeNotifierProvider<MasjidManager>::value(
        manager, ui::App({.home = ui::ColoredBox({.color = ui::Color(0xFF001A3E),
                                                  .child = MasjidSearchBody({.epoch = *access->activeAccessEpoch()})}),
                          .supportedLocales = {ui::Locale("en")},
                          .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
                          .debugShowCheckedModeBanner = false})));
    t.pump();
  }
  void type(const std::string& text) {
    t.enterText(ui::find::byKey(ui::Key("masjid_search_field")), text);
    t.pump();
  }
  // Answers the request at the front of the queue with status 200, lets the loop deliver it, then
  // draws a frame so the finders see the result. An empty list of ids is a search that matched
  // nothing.
  void answer(std::vector<std::string> ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(testing::masjidJson(id, 51.51, -0.12));
    http->answer(200, Json{{"data", {{"masjids", list}}}}.dump());
    t.loop().runUntilIdle();
    t.pump();
  }
  bool shows(const std::string& text) { return t.any(ui::find::text(text)); }

};

TEST_F(MasjidSearchBodyTest, NearbyThenOneDebouncedSearchAndBackOnBlanks) {
  show();
  // This has to be an ASSERT, because front() on an empty queue is undefined.
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_NE(http->pending.front().request.url.find("/v1/masjids/nearby"), std::string::npos);
  answer({"near-1"});
  EXPECT_TRUE(shows("NEARBY"));
  EXPECT_TRUE(shows("Mosque near-1"));

  type("a");
  EXPECT_TRUE(shows("Enter at least 2 characters to search."));
  EXPECT_FALSE(shows("NEARBY"));
  // One second is well past the 400 ms delay, so a single letter is shown to send nothing at all,
  // not merely to send late.
  t.pump(core::Duration::seconds(1));
  EXPECT_TRUE(http->pending.empty());

  // Four letters, each within 400 ms of the last: one request, for all four.
  for (std::string q : {"ab", "abc", "abcd"}) {
    // Each new text restarts the wait: "ab" at 0 ms, "abc" at 300 and "abcd" at 600, so nothing is
    // sent until 1000.
    type(q);
    t.pump(core::Duration::milliseconds(300));
  }
  EXPECT_TRUE(http->pending.empty());
  t.pump(core::Duration::milliseconds(100));
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_NE(http->pending.front().request.url.find("q=abcd"), std::string::npos);
  answer({});
  EXPECT_TRUE(shows("No mosques match your search."));

  // Blanks only count as empty: the nearby list again, with its heading.
  type("   ");
  // No time has been pumped since the blanks went in, so the nearby request skips the debounce.
  // Three blanks would pass a plain two-character minimum, so they must be discounted before the
  // length is judged.
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_NE(http->pending.front().request.url.find("/v1/masjids/nearby"), std::string::npos);
  answer({"near-1"});
  EXPECT_TRUE(shows("NEARBY"));
}

TEST_F(MasjidSearchBodyTest, AnEarlierAnswerArrivingLateIsDropped) {
  show();
  answer({"near-1"});
  type("first");
  // The full delay has to pass before "second" is typed; otherwise the first query would be
  // debounced away and never be in flight to arrive late.
  t.pump(core::Duration::milliseconds(400));
  type("second");
  t.pump(core::Duration::milliseconds(400));
  ASSERT_EQ(http->pending.size(), 2u);
  // The later query's answer first, then the earlier one's.
  std::swap(http->pending.front(), http->pending.back());
  answer({});
  answer({"late-1"});
  // The empty result of the later query must survive the late answer, which would otherwise put a
  // mosque in its place.
  EXPECT_TRUE(shows("No mosques match your search."));
  EXPECT_FALSE(shows("Mosque late-1"));
}

TEST_F(MasjidSearchBodyTest, AFailureShowsTheDirectoryError) {
  show();
  // The answer() helper sends only 200, so the failure is sent directly and the loop and frame are
  // run by hand.
  http->answer(500, "{}");
  t.loop().runUntilIdle();
  t.pump();
  EXPECT_TRUE(shows("Couldn't load mosques. Please try again."));
}

}  // namespace
}  // namespace tessarin
