/*
 * Checks the mosque-times client from the exact request it sends to the value or failure its
 * caller gets. Fixture tests drive it through an event loop, against a local HTTPS service that
 * records requests and can be told to fail, or against a client that never answers. The plain
 * tests feed reply bodies and status codes straight to the static readers. Failed reads end in an
 * exception whose message names the cause; posting a report resolves to delivered, rejected or
 * retry later instead.
 */
#include "tessarin/services/masjid/masjid_times_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/json.h"
#include "platform/http.h"
#include "platform/testing/https_test_server.h"
#include "tessarin/services/masjid/masjid_support_diagnostics.h"
#include "tessarin/testing/masjid_test_support.h"
#include "tessarin/testing/telemetry_test_support.h"
#include "tessarin/utils/environment_manager.h"

namespace tessarin {
namespace {

using core::Json;
using masjid_service::Fault;
using masjid_service::Route;

// An HTTP client that never answers.
class SilentHttpClient : public platform::HttpClient {
 public:
  // The completer is kept and never completed, so the future stays open until a timeout in the
  // caller ends the wait.
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    sent.push_back(std::move(request));
    pending_.emplace_back();
    return pending_.back().future();
  }
  std::vector<platform::HttpRequest> sent;

 private:
  std::vector<runtime::Completer<platform::HttpResponse>> pending_;
};

class MasjidTimesClientTest : public testing::TelemetryTest {
 protected:
  void TearDown() override {
    testing::LocalMasjidService::unconfigure();
    TelemetryTest::TearDown();
  }
  std::string failure(runtime::Future<std::vector<MasjidSummary>> f) {
    auto e = failureOf(std::move(f));
    try {
      // An exception_ptr can be read only by rethrowing it. A failure of another type escapes from
      // here and fails the test.
      if (e) std::rethrow_exception(e);
    } catch (const MasjidTimesException& x) {
      return x.message();
    }
    return "no failure";
  }
  testing::LocalMasjidService local;
};

TEST_F(MasjidTimesClientTest, NearbyAsksTheFixedRadiusAndLimitWithTheShortestCoordinates) {
  auto client = local.client();
  auto found = await(client->nearby(51.5, -0.1));
  EXPECT_EQ(local.service().requests().back().target,
            "/v1/masjids/nearby?lat=51.5&lng=-0.1&radius_km=32.186889957851264&limit=40");
  EXPECT_GE(found.size(), 12u);
  // A whole number keeps one decimal, 51 becoming 51.0. The target is compared as text, so the
  // order of the query parameters is fixed too.
  await(client->nearby(51, 0));
  EXPECT_EQ(local.service().requests().back().target,
            "/v1/masjids/nearby?lat=51.0&lng=0.0&radius_km=32.186889957851264&limit=40");
  EXPECT_EQ(masjidCoordinateText(51.5074), "51.5074");
  EXPECT_EQ(masjidCoordinateText(-0.1278), "-0.1278");
}

TEST_F(MasjidTimesClientTest, FailuresNameTheirPath) {
  local.service().setFault(Route::nearby, Fault{.status = 500});
  EXPECT_EQ(failure(local.client()->nearby(51.5, -0.1)), "HTTP 500 for /v1/masjids/nearby");
  // The CA certificate is passed so that the TLS handshake succeeds and the 401 comes from the
  // service's check of the secret. The message gives the path without the query, so the search
  // text stays out of it.
  auto bad = std::make_shared<MasjidTimesClient>(local.service().url(), "wrong", std::nullopt,
                                                 std::make_shared<platform::CurlHttpClient>(
                                                     platform::CurlHttpClient::Options{local.caPem()}));
  EXPECT_EQ(failure(bad->search("noor")), "HTTP 401 for /v1/masjids/search");
  // The search text travels as it is, encoded.
  EXPECT_EQ(await(local.client()->search("Al-Noor ")).size(), 1u);
  EXPECT_EQ(local.service().requests().back().target, "/v1/masjids/search?q=Al-Noor%20");
}

TEST_F(MasjidTimesClientTest, AnIdIsOnePathSegmentWhateverItHolds) {
  // The slash and the question mark must be escaped to %2F and %3F. Left as they are, they would
  // split the path and start the query inside the id.
  auto f = local.client()->timetable("a/b?c", core::DateTime::utc(2025, 3, 10), core::DateTime::utc(2025, 3, 16));
  auto e = failureOf(std::move(f));
  ASSERT_TRUE(e);
  try {
    std::rethrow_exception(e);
  } catch (const MasjidTimesException& x) {
    EXPECT_EQ(x.message(), "HTTP 404 for /v1/masjids/a%2Fb%3Fc/timetable");
  }
  EXPECT_EQ(local.service().requests().back().target, "/v1/masjids/a%2Fb%3Fc/timetable?from=2025-03-10&to=2025-03-16");
}

TEST_F(MasjidTimesClientTest, ATimetableReadsDaysVerdictAndCanonicalId) {
  auto r = await(local.client()->timetable("ldn-0007", core::DateTime::utc(2025, 3, 10), core::DateTime::utc(2025, 3, 16)));
  // The masjid was asked for under another id, so the canonical one has to be taken from the
  // reply. The range includes both ends: 10 to 16 March gives 7 days, and index 4 is Friday the
  // 14th.
  EXPECT_EQ(r.masjidId, "lon-salam-kings-cross");
  EXPECT_EQ(r.timesReliable, true);
  ASSERT_EQ(r.days.size(), 7u);
  EXPECT_EQ(r.days[4].date, "2025-03-14");
  EXPECT_EQ(r.days[4].jummah, (std::vector<std::string>{"13:10", "14:00"}));
  EXPECT_TRUE(r.days[4].athan[1].has_value());  // sunrise
}

TEST_F(MasjidTimesClientTest, TheInstallIdGoesOnReadsOnlyWhenThereIsOne) {
  auto silent = std::make_shared<SilentHttpClient>();
  MasjidTimesClient with("https://svc.test", "s3cret", "device-7", silent);
  MasjidTimesClient without("https://svc.test", "s3cret", "", silent);
  (void)with.search("a");
  (void)without.search("a");
  (void)with.postReport(Json{{"report_id", "x"}});
  // The requests are recorded although the futures were dropped and the loop did not run. An empty
  // install id counts as none, and a posted report leaves that header out even when the client has
  // one.
  ASSERT_EQ(silent->sent.size(), 3u);
  auto has = [](const platform::HttpRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.headers) {
      if (k == name) return v;
    }
    return std::string("<none>");
  };
  EXPECT_EQ(has(silent->sent[0], "X-Install-Id"), "device-7");
  EXPECT_EQ(has(silent->sent[0], "X-App-Secret"), "s3cret");
  EXPECT_EQ(has(silent->sent[1], "X-Install-Id"), "<none>");
  EXPECT_EQ(has(silent->sent[2], "X-Install-Id"), "<none>");
  EXPECT_EQ(has(silent->sent[2], "Content-Type"), "application/json; charset=utf-8");
}

TEST_F(MasjidTimesClientTest, NoReplyWithinEightSecondsAndNoAddressFailAsRequestFailures) {
  auto silent = std::make_shared<SilentHttpClient>();
  MasjidTimesClient client("https://svc.test", "s", std::nullopt, silent);
  auto f = client.nearby(51.5, -0.1);
  // The loop's clock is virtual: after 7999 ms the call is still open, and 1 ms later it has
  // failed. rfind with position 0 tests for a prefix, which leaves the printed duration out of the
  // comparison.
  loop.advance(core::Duration::milliseconds(7999));
  EXPECT_FALSE(f.isDone());
  loop.advance(core::Duration::milliseconds(1));
  EXPECT_EQ(failure(std::move(f)).rfind("request failed: Future not completed within", 0), 0u);

  // Without a configured address there is still a client. Its reads fail, but a report gets retry
  // later, so the caller can hold on to it.
  auto unset = MasjidTimesClient::forEnvironment(Environment::production, std::nullopt);
  EXPECT_EQ(failure(unset->nearby(51.5, -0.1)), "request failed: mosque-times service not configured");
  EXPECT_EQ(await(unset->postReport(Json{{"report_id", "r"}})), ReportPostResult(ReportRetryLater{}));
}

// The loop above may stand still while the transfer runs (the host's commands wait on it): the
// transfer's own deadline on the wall clock then ends a server that never answers, and one that
// trickles its reply a byte at a time, with the same failure. The limit is short here; the app's
// is 8 s.
TEST_F(MasjidTimesClientTest, ASilentOrTricklingServerFailsAtTheDeadlineEvenIfTheLoopStandsStill) {
  using platform::testing::TestResponse;
  // The trickling body starts with 4096 spaces, which JSON allows, so it would read well once
  // whole. At one byte per 20 ms they take about 82 s, and since bytes keep arriving, a limit on
  // idle time would not end the transfer.
  struct Case {
    const char* name;
    TestResponse answer;
  } cases[] = {
      {"silent", {.body = "{\"data\":{\"masjids\":[]}}", .holdHead = true}},
      {"trickling", {.body = std::string(4096, ' ') + "{\"data\":{\"masjids\":[]}}", .trickleEvery = std::chrono::milliseconds(20)}},
  };
  const auto certificates = platform::testing::TestCertificates::make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::HttpsTestServer server(certificates);
    server.on("GET", "/v1/masjids/nearby", [&](const platform::testing::TestRequest&) { return c.answer; });
    MasjidTimesClient client(server.url(""), "s", std::nullopt,
                             std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certificates.caPem}),
                             core::Duration::milliseconds(400));
    const auto start = std::chrono::steady_clock::now();
    auto f = client.nearby(51.5, -0.1);
    loop.runUntilIdle();  // no virtual time passes
    EXPECT_EQ(failure(std::move(f)), "request failed: deadline: No whole answer within 400 ms");
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound shows that the limit was waited out, the upper one that the reply of about
    // 82 s was not.
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(5));
    server.release();
  }
}

// The app secret never goes out in clear: a plain address, this machine's too, is refused
// before anything connects; a report to it waits for a better address.
TEST_F(MasjidTimesClientTest, APlainAddressIsNeverSpokenTo) {
  platform::testing::PlainLoopbackPort plain;
  MasjidTimesClient client(plain.url(""), testing::LocalMasjidService::kSecret, std::nullopt);
  EXPECT_EQ(failure(client.nearby(51.5, -0.1)),
            "request failed: invalidRequest: Only https URLs are allowed for this request");
  EXPECT_EQ(await(client.postReport(Json{{"report_id", "r"}})), ReportPostResult(ReportRetryLater{}));
  EXPECT_FALSE(plain.knocked());
}

TEST_F(MasjidTimesClientTest, TheEnvironmentPicksTheService) {
  testing::LocalMasjidService staging;
  local.configure(dataDir());
  // Two services run so that the base URL tells which one was picked. Staging resolves to the same
  // address as production, and this setting serves development. The reload follows setenv so that
  // the new value is taken in.
  setenv(MasjidTimesClient::kStagingUrlSetting, staging.service().url().c_str(), 1);
  platform::Settings::reload();
  EXPECT_EQ(MasjidTimesClient::forEnvironment(Environment::production, std::nullopt)->baseUrl(), local.service().url());
  EXPECT_EQ(MasjidTimesClient::forEnvironment(Environment::staging, std::nullopt)->baseUrl(), local.service().url());
  EXPECT_EQ(MasjidTimesClient::forEnvironment(Environment::development, std::nullopt)->baseUrl(), staging.service().url());
  // The CA setting is trusted: a read gets through.
  EXPECT_FALSE(await(MasjidTimesClient::forEnvironment(Environment::production, "d")->search("noor")).empty());
}

TEST(MasjidTimesReading, ShapesOfAReply) {
  struct Case {
    std::string body;
    std::string message;  // empty: read
  };
  const std::string path = "/v1/masjids/search";
  for (const Case& c : std::vector<Case>{{R"({"data":[]})", "unexpected shape for /v1/masjids/search"},
                                         {R"([{"data":{}}])", "unexpected shape for /v1/masjids/search"},
                                         {R"({"other":{}})", "unexpected shape for /v1/masjids/search"},
                                         {"<html>", "invalid JSON for /v1/masjids/search"},
                                         {R"({"data":{"masjids":{}}})", "missing masjids list"},
                                         {R"({"data":{"masjids":[]}})", ""}}) {
    // A reading that succeeds is compared with an empty message, so a case that should have failed
    // is reported too. Text that is not JSON, a wrong outer shape and a masjids value that is no
    // list have separate messages.
    try {
      MasjidTimesClient::readMasjids(c.body, path);
      EXPECT_EQ(c.message, "") << c.body;
    } catch (const MasjidTimesException& e) {
      EXPECT_EQ(e.message(), c.message) << c.body;
    }
  }
  // One bad entry does not fail the list. The first has its latitude as a string, the third is a
  // number and the last lacks a name. That leaves b, with its empty address read as absent.
  auto list = MasjidTimesClient::readMasjids(
      R"({"data":{"masjids":[{"id":"a","name":"A","lat":"51.5","lng":0},{"id":"b","name":"B","lat":51,"lng":-1,"address":""},7,)"
      R"({"id":"c","lat":1,"lng":1}]}})",
      path);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "b");
  EXPECT_EQ(list[0].lat, 51.0);
  EXPECT_EQ(list[0].address, std::nullopt);
  try {
    MasjidTimesClient::readTimetable(R"({"data":{"days":null}})", "/p");
    ADD_FAILURE();
  } catch (const MasjidTimesException& e) {
    EXPECT_EQ(e.message(), "timetable: missing days");
    EXPECT_EQ(e.toString(), "MasjidTimesException: timetable: missing days");
  }
  // The entry without a date and the one that is no object are dropped whole, while a kept day
  // loses just its wrong values: the numeric dhuhr becomes null, the iqamah given as a list leaves
  // that table empty, and jummah loses its 1. A times_reliable that is not a boolean stays unknown
  // rather than false.
  auto t = MasjidTimesClient::readTimetable(
      R"({"data":{"days":[{"date":"2025-03-10","athan":{"fajr":"05:01","dhuhr":12},"iqamah":[],"jummah":["13:00",1]},)"
      R"({"athan":{}},"x"],"times_reliable":"yes","masjid_id":""}})",
      "/p");
  ASSERT_EQ(t.days.size(), 1u);
  EXPECT_EQ(t.days[0].athan[0], "05:01");
  EXPECT_EQ(t.days[0].athan[2], std::nullopt);
  EXPECT_EQ(t.days[0].jummah, (std::vector<std::string>{"13:00"}));
  EXPECT_EQ(t.timesReliable, std::nullopt);
  EXPECT_EQ(t.masjidId, std::nullopt);
  EXPECT_EQ(t.days[0].toJson().dump(),
            R"({"date":"2025-03-10","athan":{"fajr":"05:01","sunrise":null,"dhuhr":null,"asr":null,"maghrib":null,)"
            R"("isha":null},"iqamah":{"fajr":null,"dhuhr":null,"asr":null,"maghrib":null,"isha":null},"jummah":["13:00"]})");
}

TEST(MasjidSummaryText, NamesAndLines) {
  auto mosque = [](std::string name, std::optional<std::string> address, std::optional<std::string> city,
                   std::optional<std::string> country) {
    MasjidSummary m;
    m.id = "x";
    m.name = std::move(name);
    m.address = std::move(address);
    m.city = std::move(city);
    m.country = std::move(country);
    return m;
  };
  // Text in capitals is recased, mixed case is kept as it came, and a name without letters passes
  // unchanged.
  EXPECT_EQ(mosque("MASJID AL-NOOR", {}, {}, {}).displayName(), "Masjid Al-Noor");
  EXPECT_EQ(mosque("Masjid al-Noor", {}, {}, {}).displayName(), "Masjid al-Noor");
  EXPECT_EQ(mosque("1234", {}, {}, {}).displayName(), "1234");
  EXPECT_EQ(mosque("M", "12 High St, Leicester", "LEICESTER", "GB").addressLine(), "12 High St, Leicester");
  // The city is added unless the address already holds it as a whole word, whatever the case.
  // Leicestershire merely starts with Leicester, so the city is added; in the next case the hyphen
  // ends the word, so it is not.
  EXPECT_EQ(mosque("M", "12 Leicestershire Rd", "LEICESTER", "GB").addressLine(), "12 Leicestershire Rd, Leicester");
  EXPECT_EQ(mosque("M", "5 leicester-road", "Leicester", {}).addressLine(), "5 leicester-road");
  EXPECT_EQ(mosque("M", "9 Oak St", {}, "GB").addressLine(), "9 Oak St");
  EXPECT_EQ(mosque("M", {}, "london", "GB").locationLine(), "London 🇬🇧");
  EXPECT_EQ(mosque("M", {}, "New York", "Atlantis").locationLine(), "New York, Atlantis");
  EXPECT_EQ(mosque("M", {}, "Paris", {}).locationLine(), "Paris");
  EXPECT_EQ(mosque("M", {}, {}, "GB").locationLine(), "🇬🇧");
  EXPECT_EQ(mosque("M", {}, {}, "Atlantis").locationLine(), "Atlantis");
  EXPECT_EQ(mosque("M", {}, {}, {}).addressLine(), "");
  // An empty address is read as absent, so the line falls back to the location, here the flag
  // alone.
  auto read = MasjidSummary::fromJson(Json{{"id", "x"}, {"name", "M"}, {"lat", 1}, {"lng", 2}, {"address", ""}, {"country", "GB"}});
  EXPECT_EQ(read->addressLine(), "🇬🇧");
  MasjidSummary m = mosque("MASJID", {}, "Leicester", "GB");
  EXPECT_EQ(m.analyticsProps(), (Json{{"masjid_id", "x"}, {"masjid_name", "MASJID"}, {"masjid_city", "Leicester"},
                                      {"masjid_country", "GB"}}));
  EXPECT_EQ(m.toJson().dump(),
            R"({"id":"x","legacy_id":null,"name":"MASJID","lat":0.0,"lng":0.0,"address":null,"city":"Leicester",)"
            R"("state":null,"country":"GB","timezone":null})");
  EXPECT_EQ(MasjidSummary::fromJson(m.toJson()), m);
  EXPECT_EQ(titleCaseMasjidText("AL-NOOR MASJID"), "Al-Noor Masjid");
}

TEST(MasjidTimeMinutes, OnlyTwoIntegersAroundOneColon) {
  // The hour needs no leading zero: 5:45 gives 5 * 60 + 45 = 345. Hours stop at 23 and minutes at
  // 59, so the highest result is 1439.
  EXPECT_EQ(masjidTimeMinutes("5:45"), 345);
  EXPECT_EQ(masjidTimeMinutes("23:59"), 1439);
  for (const char* bad : {"24:00", "12:60", "12", "1:2:3", "a:10", "", ":30"}) EXPECT_EQ(masjidTimeMinutes(bad), std::nullopt) << bad;
  EXPECT_EQ(masjidTimeMinutes(std::nullopt), std::nullopt);
}

TEST(ReportReplies, WhatEachAnswerMeans) {
  using R = ReportPostResult;
  auto result = [](int status, std::optional<std::string> after = std::nullopt,
                   std::string body = R"({"data":{"report_id":"r1"}})") {
    return MasjidTimesClient::reportResult(status, std::move(after), body, "r1");
  };
  EXPECT_EQ(result(200), R(ReportDelivered{}));
  // A 200 counts as delivered only if the reply repeats the id that was sent; otherwise the report
  // is to be tried again.
  EXPECT_EQ(result(200, {}, R"({"data":{"report_id":"r2"}})"), R(ReportRetryLater{}));
  EXPECT_EQ(result(200, {}, "ok"), R(ReportRetryLater{}));
  EXPECT_EQ(result(429, "120"), R(ReportRetryLater{core::Duration::seconds(120)}));
  EXPECT_EQ(result(429, "0"), R(ReportRetryLater{core::Duration::seconds(0)}));
  // 90000 seconds is cut to 86400, one day, so a reply cannot put a report off for longer. A wait
  // of 0 is kept as a wait, whereas a negative number, a date or an empty text counts as none
  // given.
  EXPECT_EQ(result(429, "90000"), R(ReportRetryLater{core::Duration::seconds(86'400)}));
  for (const char* none : {"-5", "Wed, 21 Oct 2025 07:28:00 GMT", ""}) EXPECT_EQ(result(429, none), R(ReportRetryLater{})) << none;
  EXPECT_EQ(result(429), R(ReportRetryLater{}));
  // These answers are final for the report. The next group allows a later try, including 401 and
  // also 204, which is a success status but not the 200 that can confirm delivery.
  for (int s : {400, 404, 409, 410, 422}) EXPECT_EQ(result(s), R(ReportRejected{})) << s;
  for (int s : {401, 405, 408, 500, 503, 204, 302}) EXPECT_EQ(result(s), R(ReportRetryLater{})) << s;
}

TEST_F(MasjidTimesClientTest, AReportPostedToTheService) {
  Json wire = {{"report_id", "rep-1"}, {"reporter", "me"}, {"masjid_id", "lon-al-furqan"}, {"fact", "note"},
               {"v", 1}, {"stance", "inform"}, {"observed_on", "2025-03-07"}, {"basis", nullptr},
               {"on_site", nullptr}, {"note", "hello"}, {"shown", nullptr}, {"claim", nullptr}};
  EXPECT_EQ(await(local.client()->postReport(wire)), ReportPostResult(ReportDelivered{}));
  // The wrong echo makes the client answer retry later although rep-1 is already stored; posting
  // the same id again still leaves one report.
  local.service().setFault(Route::reports, Fault{.wrongEcho = true});
  EXPECT_EQ(await(local.client()->postReport(wire)), ReportPostResult(ReportRetryLater{}));
  EXPECT_EQ(local.service().reports().size(), 1u);
  // A null claim is accepted but a missing key is not. The fault is cleared before posting, so the
  // rejection comes from the key.
  wire.erase("claim");
  local.service().setFault(Route::reports, std::nullopt);
  EXPECT_EQ(await(local.client()->postReport(wire)), ReportPostResult(ReportRejected{}));
}

TEST(MasjidSupportDiagnostics, OnlyForANonBlankId) {
  EXPECT_TRUE(buildMasjidSupportDiagnostics(std::nullopt).empty());
  EXPECT_TRUE(buildMasjidSupportDiagnostics("   ").empty());
  auto adapters = buildMasjidSupportDiagnostics("  lon-al-furqan ");
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0]->key(), "masjid");
  // The adapter holds the trimmed id. The pointer is borrowed, as the list keeps ownership.
  auto* m = dynamic_cast<MasjidSupportDiagnosticsAdapter*>(adapters[0].get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->masjidId(), "lon-al-furqan");
}

}  // namespace
}  // namespace tessarin
