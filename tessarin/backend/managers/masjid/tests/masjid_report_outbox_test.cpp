/*
 * Drives a report outbox through its whole life on a hand-advanced loop: a submitted report is
 * held for five seconds, posted, then retried, refused, amended or undone. Checks look at what
 * reached the service, what is left in the queue, and the receipts recording the last answer per
 * masjid, date and subject. Queue, receipts and reporter id live in the preferences, so a second
 * outbox over the same preferences stands for a restart, and two over one file stand for two
 * processes. Timing checks depend on advancing the loop by exact amounts.
 */
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/json.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/shared_preferences.h"
#include "platform/testing/held_liveness.h"
#include "tessarin/backend/managers/masjid/tests/masjid_fixture.h"

namespace tessarin {
namespace {

using core::Duration;
using core::Json;
using masjid_service::Fault;
using masjid_service::Route;

// Tests create the outbox themselves, so each can set service faults or swap the HTTP client
// before anything is drained.
class MasjidReportOutboxTest : public testing::MasjidTest {
 protected:
  void TearDown() override {
    // The outbox uses the fixture's service, preferences and loop, so it is disposed before the
    // base class tears those down. It may be null, because the two-process test builds its own.
    if (outbox) outbox->dispose();
    outbox.reset();
    MasjidTest::TearDown();
  }
  // A second call in one test acts as a restart: the old outbox is disposed and the new one has
  // only the stored preferences to start from. Running the loop until idle lets the work begun by
  // init finish before the test looks.
  void open() {
    if (outbox) outbox->dispose();
    outbox = std::make_shared<MasjidReportOutbox>(service.client(), prefs);
    outbox->init();
    loop.runUntilIdle();
  }
  MasjidReport confirm(MasjidPrayer p = MasjidPrayer::asr) {
    return MasjidReport(IqamahReport::confirm(p, "15:30", "15:12"), "lon-al-furqan", "2025-03-07");
  }
  // Shares masjid, date and prayer with confirm()'s default, so both fall under the receipt key
  // "iqamah:asr" and the later one replaces the earlier.
  MasjidReport later(int minutes = 15) {
    return MasjidReport(IqamahReport::dispute(TimeClaim::later(std::nullopt, minutes), MasjidPrayer::asr, "15:30", "15:12"),
                        "lon-al-furqan", "2025-03-07");
  }
  // Whole seconds until the head of the queue may next be tried. The queue must not be empty, and
  // the division drops any part of a second, so an exact match needs a clock that stands still
  // between the answer and this call.
  int64_t waitOfFirst() const {
    return (outbox->queue().front().notBefore - core::DateTime::now().millisecondsSinceEpoch()) / 1000;
  }

  std::shared_ptr<MasjidReportOutbox> outbox;
};

TEST_F(MasjidReportOutboxTest, AReportIsHeldFiveSecondsThenSent) {
  open();
  int notified = 0;
  outbox->addListener([&] { ++notified; });
  PendingReport pending = await(outbox->submit(confirm()));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(outbox->newestHeldFor("lon-al-furqan")->reportId, pending.reportId);
  // 4999 ms and then 1 ms pin the hold to exactly 5000 ms.
  loop.advance(Duration::milliseconds(4999));
  EXPECT_TRUE(service.service().reports().empty());
  loop.advance(Duration::milliseconds(1));
  ASSERT_EQ(service.service().reports().size(), 1u);
  EXPECT_EQ(service.service().reports()[0]["report_id"], pending.reportId);
  EXPECT_TRUE(outbox->queue().empty());
  EXPECT_EQ(outbox->receiptsFor("lon-al-furqan", "2025-03-07"), (std::map<std::string, ReportStance>{{"iqamah:asr", ReportStance::confirm}}));
  EXPECT_TRUE(outbox->receiptsFor("lon-al-furqan", "2025-03-08").empty());  // a dated fact
  // Once posted, a report can no longer be taken back.
  EXPECT_FALSE(await(outbox->undo(pending.reportId)));
}

TEST_F(MasjidReportOutboxTest, TwoAnswersWithinTheHoldKeepTheSecondAndItsUndoRestoresTheFirstReceipt) {
  open();
  PendingReport before = await(outbox->submit(confirm()));
  // Six seconds outlast the hold, so this confirm is really sent and its receipt is the one the
  // undo must bring back.
  loop.advance(Duration::seconds(6));
  ASSERT_EQ(service.service().reports().size(), 1u);
  PendingReport first = await(outbox->submit(later(15)));
  // Two seconds is inside the hold, so the first dispute is still queued and the second takes its
  // place instead of joining it.
  loop.advance(Duration::seconds(2));
  PendingReport second = await(outbox->submit(later(30)));
  ASSERT_EQ(outbox->queue().size(), 1u);
  EXPECT_EQ(outbox->queue()[0].id, second.reportId);
  EXPECT_EQ(outbox->receiptClaimFor("lon-al-furqan", "2025-03-07", "iqamah:asr")["approx_minutes"], 30);
  EXPECT_TRUE(await(outbox->undo(second.reportId)));
  EXPECT_TRUE(outbox->queue().empty());
  // Undo goes back past the unsent 15-minute answer to the confirm the service has. A confirm
  // carries no claim, so the claim reads null.
  EXPECT_EQ(outbox->receiptsFor("lon-al-furqan", "2025-03-07").at("iqamah:asr"), ReportStance::confirm);
  EXPECT_TRUE(outbox->receiptClaimFor("lon-al-furqan", "2025-03-07", "iqamah:asr").is_null());
  // Ten seconds outlast both holds; a count still at 1 shows that neither dispute was posted.
  loop.advance(Duration::seconds(10));
  EXPECT_EQ(service.service().reports().size(), 1u);
  (void)before;
  (void)first;
}

TEST_F(MasjidReportOutboxTest, AServiceThatFailsEveryTimeBacksOff) {
  auto http = std::make_shared<testing::ScriptedHttpClient>();
  outbox = std::make_shared<MasjidReportOutbox>(std::make_shared<MasjidTimesClient>("https://svc.test", "s", std::nullopt, http),
                                                prefs);
  outbox->init();
  (void)await(outbox->submit(confirm()));
  loop.advance(Duration::seconds(5));
  std::vector<int64_t> waits;
  // Each turn finds one request in flight, fails it, records the wait and advances by exactly that
  // wait, which starts the next attempt. The last turn therefore leaves an eighth request open.
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(http->pending.size(), 1u) << i;
    http->answer(503, "{}");
    loop.runUntilIdle();
    waits.push_back(waitOfFirst());
    loop.advance(Duration::seconds(waits.back()));
  }
  // The wait is 30 s doubled per failed attempt: the sixth would be 960 and is cut to 900.
  EXPECT_EQ(waits, (std::vector<int64_t>{30, 60, 120, 240, 480, 900, 900}));
  EXPECT_TRUE(loggedContaining(LogLevel::info, "report deferred: iqamah:asr confirm, attempt 1, retry in 30s"));
  // Unanswered now: every attempt times out after 8 s and waits 900 s more, until the first
  // drain after seven days drops it unsent.
  loop.advance(Duration::days(7));
  EXPECT_TRUE(outbox->queue().empty());
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "report dropped unsent after 7 days: iqamah:asr confirm"));
}

TEST_F(MasjidReportOutboxTest, RetryAfterAndRefusals) {
  // The fault covers one request, so a second post in the same drain would succeed and shorten the
  // queue.
  service.service().setFault(Route::reports, Fault{.status = 429, .retryAfter = "120", .remaining = 1});
  open();
  (void)await(outbox->submit(confirm()));
  (void)await(outbox->submit(MasjidReport(std::make_shared<NoteReport>("wet floor"), "lon-al-furqan", "2025-03-07")));
  loop.advance(Duration::seconds(5));
  EXPECT_EQ(waitOfFirst(), 120);
  EXPECT_EQ(outbox->queue().size(), 2u);  // the one behind waits too
  // 90000 s is more than a day, so the wait is capped at 86,400 s.
  service.service().setFault(Route::reports, Fault{.status = 429, .retryAfter = "90000", .remaining = 1});
  loop.advance(Duration::seconds(120));
  EXPECT_EQ(waitOfFirst(), 86'400);
  // Attempts answered with Retry-After still count: this is the third, and 30 doubled twice gives
  // 120.
  service.service().setFault(Route::reports, Fault{.status = 429, .retryAfter = "0", .remaining = 1});
  loop.advance(Duration::seconds(86'400));
  EXPECT_EQ(waitOfFirst(), 120);  // a zero delay takes the back-off of the third attempt
  // With no limit on its uses, this fault meets both reports. A refusal does not hold up the one
  // behind, so a single drain empties the queue, and the refused report's receipt goes too.
  service.service().setFault(Route::reports, Fault{.status = 422});
  int notified = 0;
  outbox->addListener([&] { ++notified; });
  loop.advance(Duration::seconds(120));
  EXPECT_TRUE(outbox->queue().empty());
  EXPECT_GE(notified, 1);
  EXPECT_TRUE(outbox->receiptsFor("lon-al-furqan", "2025-03-07").empty());
  EXPECT_TRUE(loggedContaining(LogLevel::warning, "report refused for good: iqamah:asr confirm"));
}

TEST_F(MasjidReportOutboxTest, AmendmentsInPlaceAndAsLinkedCopies) {
  open();
  PendingReport p = await(outbox->submit(later(15)));
  // Still within the hold, so the queued report is changed under its own id.
  auto inPlace = await(outbox->amend(p.reportId, {.basis = ReportBasis::prayedThere}));
  ASSERT_TRUE(inPlace);
  EXPECT_EQ(inPlace->reportId, p.reportId);
  EXPECT_EQ((*outbox->queue()[0].wire)["basis"], "prayed_there");
  loop.advance(Duration::seconds(5));
  ASSERT_EQ(service.service().reports().size(), 1u);
  // The original has been posted by now, so the amendment becomes a new queued report with its own
  // id.
  auto copy = await(outbox->amend(p.reportId, {.scope = ReportScope::ongoing}));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->reportId, p.reportId);
  ASSERT_EQ(outbox->queue().size(), 1u);
  EXPECT_TRUE(outbox->queue()[0].copy);
  EXPECT_FALSE(outbox->newestHeldFor("lon-al-furqan"));  // a copy offers no undo
  loop.advance(Duration::seconds(5));
  // A second amendment of the first id follows the link to the copy.
  auto again = await(outbox->amend(p.reportId, {.note = "board said so"}));
  ASSERT_TRUE(again);
  loop.advance(Duration::seconds(5));
  ASSERT_EQ(service.service().reports().size(), 3u);
  // This amendment gave only a note; the ongoing scope comes from the earlier copy, so amendments
  // add up.
  EXPECT_EQ(service.service().reports()[2]["claim"]["scope"], "ongoing");
  EXPECT_EQ(service.service().reports()[2]["note"], "board said so");
  // A note after its hold, and a report whose receipt a newer one replaced, take nothing.
  PendingReport note = await(outbox->submit(MasjidReport(std::make_shared<NoteReport>("hi"), "lon-al-furqan", "2025-03-07")));
  loop.advance(Duration::seconds(5));
  EXPECT_FALSE(await(outbox->amend(note.reportId, {.basis = ReportBasis::sawBoard})));
  PendingReport newer = await(outbox->submit(confirm()));
  EXPECT_FALSE(await(outbox->amend(again->reportId, {.basis = ReportBasis::sawBoard})));
  (void)newer;
}

TEST_F(MasjidReportOutboxTest, ARestartKeepsTheQueueAndReceiptsButNotTheRecentReports) {
  service.service().setFault(Route::reports, Fault{.status = 503});
  open();
  PendingReport p = await(outbox->submit(later()));
  std::string reporter = *prefs->getString(MasjidReportOutbox::kReporterKey);
  EXPECT_EQ(reporter.size(), 22u);
  EXPECT_EQ(reporter.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
  open();
  ASSERT_EQ(outbox->queue().size(), 1u);
  EXPECT_EQ(outbox->receiptsFor("lon-al-furqan", "2025-03-07").at("iqamah:asr"), ReportStance::dispute);
  // The report is still queued, but amending relies on the recent reports kept in memory, which
  // the restart lost.
  EXPECT_FALSE(await(outbox->amend(p.reportId, {.basis = ReportBasis::sawBoard})));
  (void)await(outbox->submit(confirm(MasjidPrayer::isha)));
  EXPECT_EQ(*prefs->getString(MasjidReportOutbox::kReporterKey), reporter);
  EXPECT_EQ((*outbox->queue().back().wire)["reporter"], reporter);
  // Unreadable stored state counts as empty.
  (void)prefs->setString(MasjidReportOutbox::kQueueKey, "[1,{\"id\":2}]");
  (void)prefs->setString(MasjidReportOutbox::kReceiptsKey, "{");
  // The queue text is valid JSON whose elements are not reports, while the receipts text does not
  // parse at all; neither may stop the outbox from starting.
  open();
  EXPECT_TRUE(outbox->queue().empty());
  EXPECT_TRUE(outbox->receiptsFor("lon-al-furqan", "2025-03-07").empty());
}

// Two processes over one preference file, each with the queue it read: a report is posted by one
// of them only, the one whose mark is on it while it posts. A mark of a process that has ended
// counts for nothing; a running one's keeps this process off the report, though its id names
// another process here or its start time reads 0 (a process in another PID namespace, or one
// without /proc): it holds its liveness.
TEST_F(MasjidReportOutboxTest, AReportIsPostedByOneProcessOnly) {
  const auto file = platform::Paths::preferencesDirectory() / "outbox.json";
  // Each call gives a separate store over the same file, so one may hold values the other has
  // since changed.
  auto storeOver = [&] { return await(platform::SharedPreferences::open(file)); };
  const std::string me = platform::processIdentity();
  const std::string startUnknown = std::to_string(getpid()) + "-0";
  struct Case {
    const char* name;
    std::optional<std::string> mark;  // set on the queued report by "another process" before the drains
    bool held;                        // the marking process holds its liveness
    size_t posted;
  } cases[] = {
      {"two drains at once", std::nullopt, false, 1},
      {"the mark of a process that ended", std::string("999999999-1"), false, 1},
      {"a running process's mark", me + "/elsewhere", false, 0},
      {"a live mark whose id is another process's here", std::string("999999998-12345"), true, 0},
      {"a live mark whose start time is 0", startUnknown, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty file, but the service keeps its reports across cases, hence
    // the count taken before each.
    std::filesystem::remove(file);
    std::optional<platform::testing::HeldLiveness> marker;
    if (c.held) marker.emplace(*c.mark);
    const size_t before = service.service().reports().size();
    auto a = storeOver();
    // Distinct sender suffixes let two outboxes in this one test process act as different
    // processes.
    auto first = std::make_shared<MasjidReportOutbox>(service.client(), a, MasjidReportOutbox::Options{.sender = me + "/a"});
    first->init();
    const PendingReport pending = await(first->submit(confirm()));
    // Opened only after the submit has finished, so the second store reads the queued report.
    auto b = storeOver();
    if (c.mark) {
      Json queue = Json::parse(*b->getString(MasjidReportOutbox::kQueueKey));
      // The first outbox queued its report before this mark was written, so it can respect the
      // mark only by looking at the stored queue again before posting.
      queue[0]["sending"] = *c.mark;
      ASSERT_TRUE(await(b->setString(MasjidReportOutbox::kQueueKey, queue.dump())));
    }
    auto second = std::make_shared<MasjidReportOutbox>(service.client(), b, MasjidReportOutbox::Options{.sender = me + "/b"});
    second->init();
    loop.runUntilIdle();
    // Both holds end at the same moment, so both outboxes try to drain.
    loop.advance(Duration::seconds(5));
    loop.runUntilIdle();
    const auto& reports = service.service().reports();
    ASSERT_EQ(reports.size(), before + c.posted);
    if (c.posted) EXPECT_EQ(reports.back()["report_id"], pending.reportId);
    await(a->reload());
    // A posted report must also be gone from the file, and an unposted one must stay there for a
    // later drain.
    EXPECT_EQ(Json::parse(*a->getString(MasjidReportOutbox::kQueueKey)).size(), 1 - c.posted);
    first->dispose();
    second->dispose();
    if (!c.held) continue;
    // Its process ends: the mark is void, and the report is posted once.
    marker.reset();
    auto third = std::make_shared<MasjidReportOutbox>(service.client(), b, MasjidReportOutbox::Options{.sender = me + "/c"});
    third->init();
    loop.runUntilIdle();
    ASSERT_EQ(service.service().reports().size(), before + 1);
    EXPECT_EQ(service.service().reports().back()["report_id"], pending.reportId);
    third->dispose();
  }
}

TEST(MasjidReportBackoff, DoublesToFifteenMinutes) {
  std::vector<int64_t> s;
  // Attempts count from 1, and once the cap is reached at the sixth the wait stays there.
  for (int a = 1; a <= 8; ++a) s.push_back(MasjidReportOutbox::backoff(a).inSeconds());
  EXPECT_EQ(s, (std::vector<int64_t>{30, 60, 120, 240, 480, 900, 900, 900}));
}

}  // namespace
}  // namespace tessarin
