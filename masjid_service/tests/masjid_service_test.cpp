/*
 * Runs the mosque service inside the test process and talks to it with the curl client over TLS,
 * so that routing, the app secret, certificate trust and the JSON answers are tested together. The
 * fixture starts a service with a fresh authority for a test, and its helpers send the requests;
 * starting again on the same state directory plays a restart. Tests outside the fixture damage
 * files on disk, then call the functions that read them and count the log lines that follow. A log
 * catcher has to be in place before the call whose lines it counts.
 */
#include "masjid_service/masjid_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>
#include <future>
#include <thread>

#include "core/civil.h"
#include "core/json.h"
#include "masjid_service/masjid_directory.h"
#include "masjid_service/service_identity.h"
#include "platform/atomic_file.h"
#include "platform/http.h"
#include "platform/testing/test_home.h"

namespace masjid_service {
namespace {

using core::Json;

// 'c' is a hexadecimal digit, so this has the same form as a made secret: 48 characters, all
// within 0-9 and a-f.
const std::string kSecret(48, 'c');

class MasjidServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  // Also called by tests to play a restart. The authority is new at every start, so a request made
  // afterwards must trust the current `ca`, not one copied earlier.
  void start(std::filesystem::path state = {}) {
    // The old service goes first: otherwise two of them would be alive over one state directory
    // while the new one is being made.
    service.reset();
    ca = platform::TlsAuthority::make("test", 1);
    service = std::make_unique<MasjidService>(
        MasjidService::Options{.secret = kSecret, .certificate = platform::issueLoopbackCertificate(ca, 1),
                               .stateDirectory = std::move(state)});
  }

  // `target` goes out as given, so callers escape it themselves (%20, %2F). A `secret` of nullopt
  // leaves the header out altogether, which is a different case from sending a wrong one.
  platform::HttpResponse send(std::string method, std::string target, std::string body = {},
                              std::optional<std::string> secret = kSecret) {
    platform::HttpRequest r;
    r.method = std::move(method);
    r.url = service->url() + target;
    if (secret) r.headers.emplace_back("X-App-Secret", *secret);
    r.body = std::move(body);
    r.headTimeout = r.idleTimeout = core::Duration::seconds(30);
    return platform::CurlHttpClient::perform(r, {ca.certPem});
  }
  // The body is parsed whatever the status, so a call made only for its 400 or 404 also needs a
  // JSON body. A wrong status is recorded without stopping the test.
  Json get(const std::string& target, int status = 200) {
    auto r = send("GET", target);
    EXPECT_EQ(r.status, status) << target << " " << r.body;
    return Json::parse(r.body);
  }

  // A complete report the service accepts. Optional facts are present as null, not left out; tests
  // change one key at a time, so a refusal can only come from that key.
  static Json report(std::string id = "r-1") {
    return {{"report_id", id},      {"reporter", "AAAAAAAAAAAAAAAAAAAAAA"},
            {"masjid_id", "lon-al-furqan"}, {"fact", "iqamah:asr"},
            {"v", 1},               {"stance", "confirm"},
            {"observed_on", "2025-03-07"},  {"basis", nullptr},
            {"on_site", nullptr},   {"note", nullptr},
            {"shown", {{"iqamah", "15:30"}, {"athan", "15:12"}}}, {"claim", nullptr}};
  }

  // Must belong to the running service: `send` trusts this certificate and nothing else it is
  // given.
  platform::TlsAuthority ca;
  std::unique_ptr<MasjidService> service;
};

TEST_F(MasjidServiceTest, NearbyIsWithinTheRadiusNearestFirstAndCut) {
  // `d` is a copy taken out of the temporary answer, so that `list` can refer into it for the rest
  // of the test.
  Json d = get("/v1/masjids/nearby?lat=51.5074&lng=-0.1278&radius_km=32.186889957851264&limit=40")["data"];
  const Json& list = d["masjids"];
  ASSERT_GE(list.size(), 12u);
  // Compared with "not less than", so two mosques at the same distance are in order too.
  double last = 0;
  for (const auto& m : list) {
    EXPECT_LE(m["distance_km"].get<double>(), 32.186889957851264);
    EXPECT_GE(m["distance_km"].get<double>(), last);
    last = m["distance_km"].get<double>();
  }
  // No radius is given here, so this also relies on the default one reaching at least three
  // mosques.
  EXPECT_EQ(get("/v1/masjids/nearby?lat=51.5074&lng=-0.1278&limit=3")["data"]["masjids"].size(), 3u);
  // A point in the mid-Atlantic: finding nothing is a 200 with an empty list, not an error.
  EXPECT_TRUE(get("/v1/masjids/nearby?lat=0&lng=-30")["data"]["masjids"].empty());
  // In turn: a longitude left out, a latitude that is no number, one past 90, a limit of zero, and
  // a limit that is not whole.
  for (const char* bad : {"?lat=51.5", "?lat=x&lng=0", "?lat=91&lng=0", "?lat=51&lng=0&limit=0", "?lat=51&lng=0&limit=2.5"})
    get(std::string("/v1/masjids/nearby") + bad, 400);
}

TEST_F(MasjidServiceTest, SearchFindsNameCityOrAddressInAnyCase) {
  // Keeps the order of the answer, so the comparisons below check order and completeness as well
  // as membership.
  auto ids = [&](const std::string& q) {
    std::vector<std::string> out;
    // Named, not written into the loop: the loop would otherwise run over a part of a temporary
    // already destroyed.
    Json answer = get("/v1/masjids/search?q=" + q);
    for (const auto& m : answer["data"]["masjids"]) out.push_back(m["id"]);
    return out;
  };
  EXPECT_EQ(ids("al-noor"), (std::vector<std::string>{"lei-al-noor"}));
  EXPECT_EQ(ids("LEICESTER"), (std::vector<std::string>{"lei-al-noor", "lei-belgrave"}));
  EXPECT_EQ(ids("varden%20row"), (std::vector<std::string>{"lon-al-furqan"}));
  // No match is an empty list with 200, while a query of nothing but a space is refused with 400.
  EXPECT_TRUE(ids("zzz").empty());
  get("/v1/masjids/search?q=%20", 400);
  // The edge cases of the data: capitals, a former id, no place, no zone.
  Json noor = get("/v1/masjids/search?q=al-noor")["data"]["masjids"][0];
  // The capitals of the data come through unchanged; ignoring case belongs to the matching, not to
  // the answer.
  EXPECT_EQ(noor["name"], "MASJID AL-NOOR");
  EXPECT_EQ(noor["address"], "12 High St, Leicester");
  EXPECT_EQ(noor["city"], "LEICESTER");
  Json salam = get("/v1/masjids/search?q=salam")["data"]["masjids"][0];
  // The former id is given beside the current one, and the timetable route still accepts it.
  EXPECT_EQ(salam["legacy_id"], "ldn-0007");
  Json room = get("/v1/masjids/search?q=paddington")["data"]["masjids"][0];
  // What the data lacks is left out of the object, so a client has to test for the key before
  // reading it.
  EXPECT_FALSE(room.contains("address"));
  EXPECT_FALSE(room.contains("city"));
  EXPECT_FALSE(get("/v1/masjids/search?q=ibrahim")["data"]["masjids"][0].contains("timezone"));
}

// The requests at the end mark the limits. 1 to 31 March is 31 days and is answered; 1 March to 1
// April is 32 and gets 400. So do a range that runs backwards, a day that does not exist (30
// February) and a month without its leading zero. An unknown mosque is 404.
TEST_F(MasjidServiceTest, AWeekOfTimetableWithFridaySessions) {
  // Monday 2025-03-10 to Sunday 2025-03-16; the Friday is the 14th.
  Json d = get("/v1/masjids/lon-al-furqan/timetable?from=2025-03-10&to=2025-03-16")["data"];
  EXPECT_EQ(d["masjid_id"], "lon-al-furqan");
  EXPECT_EQ(d["times_reliable"], true);
  // Both ends of the range count: the 10th to the 16th is seven days.
  ASSERT_EQ(d["days"].size(), 7u);
  EXPECT_EQ(d["days"][0]["date"], "2025-03-10");
  for (const auto& day : d["days"]) {
    bool friday = day["date"] == "2025-03-14";
    // Days other than Friday carry an empty list, so the key can be read on every day of the
    // answer.
    EXPECT_EQ(day["jummah"], friday ? Json::array({"13:15", "14:30"}) : Json::array()) << day["date"];
    EXPECT_EQ(day["iqamah"]["dhuhr"], "13:30");
    // Compared as text, which orders times rightly only while hours have two digits: "9:05" would
    // sort after "13:00". This mosque's times are padded; not all mosques' are.
    for (const char* p : kIqamahPrayers) EXPECT_GE(day["iqamah"][p].get<std::string>(), day["athan"][p].get<std::string>());
    EXPECT_EQ(day["athan"].size(), 6u);
  }
  // A former id answers with the mosque's id; the limits of a request.
  EXPECT_EQ(get("/v1/masjids/ldn-0007/timetable?from=2025-03-10&to=2025-03-10")["data"]["masjid_id"],
            "lon-salam-kings-cross");
  get("/v1/masjids/lon-al-furqan/timetable?from=2025-03-01&to=2025-03-31");
  get("/v1/masjids/lon-al-furqan/timetable?from=2025-03-01&to=2025-04-01", 400);
  get("/v1/masjids/lon-al-furqan/timetable?from=2025-03-12&to=2025-03-11", 400);
  get("/v1/masjids/lon-al-furqan/timetable?from=2025-02-30&to=2025-03-02", 400);
  get("/v1/masjids/lon-al-furqan/timetable?from=2025-3-7&to=2025-03-08", 400);
  get("/v1/masjids/nowhere/timetable?from=2025-03-10&to=2025-03-16", 404);
}

// Each mosque here carries one oddity a client has to cope with. Croydon's stands for a timetable
// that cannot be answered: the mosque is known, yet the status is 500, not 404.
TEST_F(MasjidServiceTest, TheTimetableEdgeCasesOfTheData) {
  const std::string week = "/timetable?from=2025-06-09&to=2025-06-15";
  Json partial = get("/v1/masjids/lon-finsbury-park" + week)["data"]["days"];
  // Seven days are asked for and two come back: days without times are left out, so a client must
  // go by `date` and not by position.
  ASSERT_EQ(partial.size(), 2u);
  EXPECT_EQ(partial[1]["date"], "2025-06-10");
  EXPECT_EQ(get("/v1/masjids/lon-al-huda-lewisham" + week)["data"]["times_reliable"], false);
  // The flag has three states: true, false as for the mosque above, and absent when the data does
  // not say.
  EXPECT_FALSE(get("/v1/masjids/lon-noor-camden" + week)["data"].contains("times_reliable"));
  get("/v1/masjids/lon-ihsan-croydon" + week, 500);
  Json stratford = get("/v1/masjids/lon-al-falah-stratford" + week)["data"]["days"][0];
  // Passed on as the data has it, without the leading zero, so a reader of times must accept a
  // one-digit hour.
  EXPECT_EQ(stratford["iqamah"]["fajr"], "5:45");
  Json room = get("/v1/masjids/lon-paddington-prayer-room" + week)["data"]["days"][0];
  EXPECT_TRUE(room["iqamah"]["isha"].is_null());
}

TEST_F(MasjidServiceTest, AnIdWithASlashAndAQuestionMarkArrivesAsOneSegment) {
  get("/v1/masjids/a%2Fb%3Fc/timetable?from=2025-03-10&to=2025-03-16", 404);
  // The request is recorded as it was sent, with its escapes. The path therefore has to be split
  // into segments before they are decoded.
  EXPECT_EQ(service->requests().back().target, "/v1/masjids/a%2Fb%3Fc/timetable?from=2025-03-10&to=2025-03-16");
  // Decoded by the server into one path, it would not have been a timetable at all.
  EXPECT_EQ(Json::parse(send("GET", "/v1/masjids/a%2Fb%3Fc/timetable?from=2025-03-10&to=2025-03-16").body)["error"],
            "no such masjid");
}

TEST_F(MasjidServiceTest, EveryRouteWantsTheSecret) {
  // No header at all, then a secret of the right form but the wrong value; both get the same 401.
  for (auto secret : {std::optional<std::string>(), std::optional<std::string>(std::string(48, 'd'))}) {
    EXPECT_EQ(send("GET", "/v1/masjids/search?q=noor", {}, secret).status, 401);
    EXPECT_EQ(send("POST", "/v1/reports", report().dump(), secret).status, 401);
  }
  // Sent with the right secret: a known path with the wrong method is 405, an unknown path 404.
  EXPECT_EQ(send("GET", "/v1/reports").status, 405);
  EXPECT_EQ(send("GET", "/v2/other").status, 404);
}

TEST_F(MasjidServiceTest, AReportIsCheckedTakenOnceAndEchoedEveryTime) {
  // The second round is a client's retry with the same report id: it gets the same answer but must
  // not be stored again, as the count below shows.
  for (int i = 0; i < 2; ++i) {
    auto r = send("POST", "/v1/reports", report().dump());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(Json::parse(r.body)["data"]["report_id"], "r-1");
  }
  EXPECT_EQ(service->reports().size(), 1u);
  struct Case {
    std::string key;
    Json value;  // null: the key removed
  };
  // Covers a missing key, an unknown key, a number given as text, words outside the allowed ones,
  // a date without padding, a date that does not exist (2025 is no leap year), and values of the
  // wrong type.
  for (const Case& c : std::vector<Case>{{"fact", nullptr},
                                         {"extra", 1},
                                         {"v", "1"},
                                         {"stance", "maybe"},
                                         {"observed_on", "2025-3-7"},
                                         {"observed_on", "2025-02-29"},
                                         {"basis", "dreamt"},
                                         {"shown", "15:30"},
                                         {"on_site", "yes"}}) {
    // An id not used before, so the service cannot answer it as a repeat of "r-1" without checking
    // it.
    Json r = report("r-bad");
    if (c.value.is_null()) {
      r.erase(c.key);
    } else {
      r[c.key] = c.value;
    }
    auto answer = send("POST", "/v1/reports", r.dump());
    EXPECT_EQ(answer.status, 400) << c.key << " " << c.value.dump();
  }
  EXPECT_EQ(send("POST", "/v1/reports", "{").status, 400);
  Json unknown = report("r-2");
  unknown["masjid_id"] = "nowhere";
  // A well-formed report about an unknown mosque is 422, which sets it apart from the 400 of a
  // malformed one.
  EXPECT_EQ(send("POST", "/v1/reports", unknown.dump()).status, 422);
  // Still only "r-1": none of the refused reports was kept.
  EXPECT_EQ(service->reports().size(), 1u);
}

TEST_F(MasjidServiceTest, FaultsPerRoute) {
  // `remaining` counts the answers the fault still spoils: two posts get 429, the third gets 200,
  // and the used-up fault is gone from `faults()`.
  service->setFault(Route::reports, Fault{.status = 429, .retryAfter = "120", .remaining = 2});
  for (int i = 0; i < 2; ++i) {
    auto r = send("POST", "/v1/reports", report().dump());
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.header("retry-after"), "120");
  }
  EXPECT_EQ(send("POST", "/v1/reports", report().dump()).status, 200);
  EXPECT_TRUE(service->faults().empty());

  // Only the echo is wrong. The report is stored under its true id, so a client that distrusts the
  // answer and sends again repeats a report already taken.
  service->setFault(Route::reports, Fault{.wrongEcho = true});
  auto echoed = send("POST", "/v1/reports", report("r-9").dump());
  EXPECT_EQ(Json::parse(echoed.body)["data"]["report_id"], "r-9-other");
  EXPECT_EQ(service->reports().back()["report_id"], "r-9");  // taken all the same

  service->setFault(Route::search, Fault{.status = 503});
  EXPECT_EQ(send("GET", "/v1/masjids/search?q=noor").status, 503);
  // A fault touches its own route only; search is failing at this moment.
  EXPECT_EQ(send("GET", "/v1/masjids/nearby?lat=51.5&lng=-0.1").status, 200);
  service->setFault(Route::search, std::nullopt);

  service->setFault(Route::nearby, Fault{.hold = true});
  // Needs a thread of its own, since the call blocks until the release. Without
  // `std::launch::async` the task could be deferred until `get()`, and the wait below would never
  // end.
  auto held = std::async(std::launch::async, [&] { return send("GET", "/v1/masjids/nearby?lat=51.5&lng=-0.1").status; });
  auto isHeld = [&] {
    for (const auto& r : service->requests()) {
      // A status of 0 marks a request that has arrived but has not been answered.
      if (r.status == 0) return true;
    }
    return false;
  };
  while (!isHeld()) std::this_thread::yield();
  // Checked only once the request is known to have arrived; before that, a timeout would show
  // nothing about holding.
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  // Must come before `get()`, which waits for the answer. The held request is then answered as
  // usual, with 200.
  service->release();
  EXPECT_EQ(held.get(), 200);
}

TEST_F(MasjidServiceTest, AStateDirectoryKeepsReportsAndFaultsAcrossStarts) {
  platform::testing::ScopedDataDir home("masjid-service");
  start(home.path() / "masjid-service");
  ASSERT_EQ(send("POST", "/v1/reports", report("kept").dump()).status, 200);
  // Written into the directory, not set on the running service. With one answer to spoil, the
  // first request after the restart gets 502 and the second 200.
  storeFault(home.path() / "masjid-service", Route::timetable, Fault{.status = 502, .remaining = 1});
  start(home.path() / "masjid-service");
  EXPECT_EQ(service->reports().size(), 1u);
  EXPECT_EQ(storedReports(home.path() / "masjid-service")[0]["report_id"], "kept");
  EXPECT_EQ(send("GET", "/v1/masjids/lon-al-furqan/timetable?from=2025-03-10&to=2025-03-10").status, 502);
  EXPECT_EQ(send("GET", "/v1/masjids/lon-al-furqan/timetable?from=2025-03-10&to=2025-03-10").status, 200);
  // A repeat after the restart is still one report.
  ASSERT_EQ(send("POST", "/v1/reports", report("kept").dump()).status, 200);
  // The restarted service knows the ids in the stored log, so the repeat adds no second line for
  // "kept".
  EXPECT_EQ(storedReports(home.path() / "masjid-service").size(), 1u);
}

// A reports log grown past what one file may hold goes on being read: the full log becomes a
// part of its own, read back with the rest, so every report taken is still answered, across
// starts too. A part that cannot be read is named with what it is, not taken for no reports.
TEST_F(MasjidServiceTest, ALongReportsLogIsReadWholeAndWhatCannotBeReadIsNamed) {
  platform::testing::ScopedDataDir home("masjid-service-long");
  const auto dir = home.path() / "masjid-service";
  std::filesystem::create_directories(dir);
  {
    // A log just within the 64 MiB a file may hold (the next report takes it past): one report,
    // and lines of no report.
    std::ofstream log(dir / "reports.jsonl", std::ios::binary);
    log << report("early").dump() << "\n";
    // One MiB of 'x' is not JSON, so the reader has to pass over such lines without losing the
    // reports around them.
    const std::string filler(1 << 20, 'x');
    // Leaves 100 bytes of room, less than one report takes, so the next one cannot fit.
    const std::streamoff full = platform::kMaxStoreFileBytes - 100;
    while (log.tellp() + std::streamoff(filler.size() + 1) < full) log << filler << "\n";
    // Brings the log to exactly `full` bytes, newline included. The loop stops while the position
    // is still below `full`, so the length here cannot go negative: 63 whole filler lines fit, and
    // this one takes the rest.
    log << std::string(size_t(full - log.tellp() - 1), 'x') << "\n";
  }
  // The block above has closed the stream, so the whole log is on disk before the service reads
  // it.
  start(dir);
  ASSERT_EQ(service->reports().size(), 1u);
  // The first report is the one that no longer fits; the second shows that reports go on being
  // taken after the change of file.
  for (const char* id : {"late-1", "late-2"})
    ASSERT_EQ(send("POST", "/v1/reports", report(id).dump()).status, 200);
  std::vector<std::string> ids;
  for (const auto& r : storedReports(dir)) ids.push_back(r["report_id"].get<std::string>());
  // Also checks the order: the full part is read before the newer log.
  EXPECT_EQ(ids, (std::vector<std::string>{"early", "late-1", "late-2"}));
  start(dir);
  EXPECT_EQ(service->reports().size(), 3u);
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // The prefix takes in the current log and parts named after it, so that splitting is seen to
    // keep each within the limit.
    if (e.path().filename().string().starts_with("reports.jsonl"))
      EXPECT_LE(std::filesystem::file_size(e.path()), uintmax_t(platform::kMaxStoreFileBytes)) << e.path();
  }

}

// What the reader refuses of the reports log (a file past what it reads, sparse here and never
// read; a directory) is named with what it is, not answered as no reports without a word.
TEST(MasjidServiceReports, WhatTheReaderRefusesIsNamed) {
  // `make` puts the bad log in place; `said` is the reason the log line has to give.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* said;
  } cases[] = {
      {"over the limit",
       [](const auto& f) {
         // The stream is a temporary and closes at the end of this statement, before the file is
         // stretched to one byte over the limit.
         std::ofstream(f) << "{";
         std::filesystem::resize_file(f, uintmax_t(platform::kMaxStoreFileBytes) + 1);
       },
       "over the 64 MiB"},
      {"a directory", [](const auto& f) { std::filesystem::create_directories(f / "inside"); }, "a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedDataDir home("masjid-service-refused");
    const auto log = home.path() / "masjid-service" / "reports.jsonl";
    std::filesystem::create_directories(log.parent_path());
    c.make(log);
    platform::testing::LogCatcher logs;
    EXPECT_TRUE(storedReports(log.parent_path()).empty());
    // Exactly one mention: silence would pass for having no reports, and more would be noise.
    EXPECT_EQ(logs.count(log.string()), 1) << logs.all();
    EXPECT_EQ(logs.count(c.said), 1) << logs.all();
  }
}

// A faults file the service cannot use (not JSON, not an object, a directory in its place) is
// named once, set aside as it is, and read as no faults; the next fault set writes a fresh one,
// read by the service as it was set.
TEST(MasjidServiceFaults, ADamagedFaultsFileIsSetAsideAndNamed) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* said;
    // Looks at the content, so a file that was emptied or rewritten on its way aside fails the
    // test.
    std::function<bool(const std::filesystem::path&)> isIt;  // the file set aside
  } cases[] = {
      {"not JSON", [](const auto& f) { std::ofstream(f) << R"({"timetable": {"status": 50)"; }, "(not JSON)",
       [](const auto& f) { return platform::readWholeFile(f)->text == R"({"timetable": {"status": 50)"; }},
      {"not an object", [](const auto& f) { std::ofstream(f) << "[502]"; }, "(not an object)",
       [](const auto& f) { return platform::readWholeFile(f)->text == "[502]"; }},
      {"a directory", [](const auto& f) { std::filesystem::create_directories(f / "inside"); },
       "(a directory, not a file)", [](const auto& f) { return std::filesystem::is_directory(f / "inside"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedDataDir home("masjid-service-faults");
    const auto dir = home.path() / "masjid-service";
    std::filesystem::create_directories(dir);
    c.make(dir / "faults.json");
    // Made after the damage and before the first read, which is where the line is expected.
    platform::testing::LogCatcher logs;
    EXPECT_TRUE(storedFaults(dir).empty());
    EXPECT_EQ(logs.count(std::string("faults.json ") + c.said), 1) << logs.all();
    EXPECT_EQ(logs.count("starting with no faults"), 1) << logs.all();
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().filename().string().starts_with("faults.json.corrupt-")) aside.push_back(e.path());
    }
    // One read leaves one file aside.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(c.isIt(aside[0]));
    storeFault(dir, Route::reports, Fault{.status = 503});
    const auto faults = storedFaults(dir);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults.at(Route::reports).status, 503);
    // Still the single mention from the first read: storing a fault and reading it back add no
    // complaint.
    EXPECT_EQ(logs.count("faults.json"), 1) << logs.all();
  }
}

TEST(ServiceIdentity, MadeOnceKeptPrivateAndTrustedByAClient) {
  platform::testing::ScopedDataDir home("masjid-identity");
  ServiceIdentity first = ServiceIdentity::ofDataDirectory(home.path());
  // Takes the read-only path: the first call left a whole identity, so no lock is taken and
  // nothing is written.
  ServiceIdentity second = ServiceIdentity::ofDataDirectory(home.path());
  EXPECT_EQ(first.secret.size(), 48u);
  EXPECT_EQ(first.secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(first.secret, second.secret);
  EXPECT_EQ(first.authorityFile, home.path() / "masjid-service" / "ca.pem");
  for (const char* f : {"secret", "ca-key.pem"}) {
    struct stat st {};
    ASSERT_EQ(stat((home.path() / "masjid-service" / f).c_str(), &st), 0);
    // The mask drops the file-type bits: a regular file's 0100600 becomes 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600) << f;
  }
  // The service runs on what the second call returned, while the client uses the first call's
  // secret and authority. The server certificate is issued anew in each call, so this works only
  // if both share one authority.
  MasjidService service({.secret = second.secret, .certificate = second.certificate});
  std::ifstream in(first.authorityFile);
  std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::HttpRequest r;
  r.url = service.url() + "/v1/masjids/search?q=noor";
  r.headers.emplace_back("X-App-Secret", first.secret);
  EXPECT_EQ(platform::CurlHttpClient::perform(r, {pem}).status, 200);
}

// A damaged identity file is set aside and made again, as the host's other state is: the next
// start serves, and a client given the (new) authority file trusts it.
TEST(ServiceIdentity, DamagedFilesAreSetAsideAndMadeAgain) {
  namespace fs = std::filesystem;
  // Its key is valid PEM and passes the form check; the mismatch shows only when a certificate is
  // issued with it.
  const auto other = platform::TlsAuthority::make("another authority", 1);
  // The cases reach the remaking by different ways: text that fails the PEM check, a directory
  // that is set aside and then reads as missing, a mismatched pair, and a missing file, where
  // nothing is wrong except that the authority is incomplete.
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"garbled authority", "ca.pem", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "-----BEGIN CERT"; }},
      {"empty key", "ca-key.pem", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); }},
      {"authority a directory", "ca.pem", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
      {"key a directory", "ca-key.pem", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
      {"another authority's key", "ca-key.pem",
       [&other](const fs::path& f) { std::ofstream(f, std::ios::trunc) << other.keyPem; }},
      {"key missing", "ca-key.pem", [](const fs::path& f) { fs::remove(f); }},
      {"secret a directory", "secret", [](const fs::path& f) { fs::remove(f), fs::create_directory(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedDataDir home("masjid-identity");
    const fs::path dir = home.path() / "masjid-service";
    const ServiceIdentity before = ServiceIdentity::ofDataDirectory(home.path());
    // Taken before the damage, because the file at this path is about to be replaced.
    const std::string authorityBefore = platform::readWholeFile(before.authorityFile)->text;
    c.damage(dir / c.file);
    ServiceIdentity after;
    ASSERT_NO_THROW(after = ServiceIdentity::ofDataDirectory(home.path()));
    EXPECT_EQ(after.secret.size(), 48u);
    // What was damaged is kept beside, for whoever wants to look (a certificate without its
    // key too).
    size_t asides = 0;
    // More than zero, not an exact number: damage to the authority can set both files aside, while
    // a bad secret or a missing key leaves one.
    for (const auto& e : fs::directory_iterator(dir)) asides += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_GT(asides, 0u);
    // The secret and the authority are remade independently. Damage to either authority file
    // replaces both, so the certificate changes even when only the key was bad.
    if (std::string(c.file) == "secret") {
      EXPECT_NE(after.secret, before.secret);
    } else {
      EXPECT_NE(platform::readWholeFile(after.authorityFile)->text, authorityBefore);
    }
    MasjidService service({.secret = after.secret, .certificate = after.certificate});
    auto pem = platform::readWholeFile(after.authorityFile);
    ASSERT_TRUE(pem);
    platform::HttpRequest r;
    r.url = service.url() + "/v1/masjids/search?q=noor";
    r.headers.emplace_back("X-App-Secret", after.secret);
    EXPECT_EQ(platform::CurlHttpClient::perform(r, {pem->text}).status, 200);
    // Made again once: the start after that keeps it.
    EXPECT_EQ(ServiceIdentity::ofDataDirectory(home.path()).secret, after.secret);
    EXPECT_EQ(platform::readWholeFile(after.authorityFile)->text, pem->text);
  }
}

// Each file of the authority set aside says what is wrong with it: junk in the key is the key's,
// junk in the certificate the certificate's.
TEST(ServiceIdentity, TheSetAsideLineNamesTheDamagedFile) {
  namespace fs = std::filesystem;
  struct Case {
    const char* damaged;
    const char* said;
  } cases[] = {
      {"ca-key.pem", "ca-key.pem: not a PEM private key"},
      {"ca.pem", "ca.pem: not a PEM certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged);
    platform::testing::ScopedDataDir home("masjid-identity-lines");
    (void)ServiceIdentity::ofDataDirectory(home.path());
    std::ofstream(home.path() / "masjid-service" / c.damaged, std::ios::trunc) << "junk";
    // Starts after the identity was made and damaged, so only the lines of the repair are counted.
    platform::testing::LogCatcher logs;
    (void)ServiceIdentity::ofDataDirectory(home.path());
    // One reason is put together for the pair and given for both files, so it is found twice.
    EXPECT_EQ(logs.count(c.said), 2) << logs.all();  // the damaged file and its partner
    // The colon and space matter: the partner's name may well appear as the file being set aside,
    // but only a reason has them after the name.
    const std::string other = std::string(c.damaged) == "ca.pem" ? "ca-key.pem: " : "ca.pem: ";
    EXPECT_EQ(logs.count(other), 0) << logs.all();
  }
}

TEST(MasjidDirectory, TheBuiltInMosques) {
  const auto& all = MasjidDirectory::builtIn().all();
  EXPECT_GE(all.size(), 30u);
  // The same point and radius as in the nearby test, asked of the directory itself without the
  // service.
  size_t london = MasjidDirectory::builtIn().nearby(51.5074, -0.1278, 32.186889957851264, 100).size();
  EXPECT_GE(london, 12u);
  std::set<std::string> countries;
  // A mosque without a country adds an empty string, which leaves the lookups below unaffected.
  for (const auto& m : all) countries.insert(m.country.value_or(""));
  for (const char* c : {"GB", "US", "CA"}) EXPECT_TRUE(countries.count(c)) << c;
  // An entry with nothing but an id is refused with an exception, not dropped or filled in.
  EXPECT_THROW(MasjidDirectory::parse(R"({"defaults":{"iqamah_after":{}},"masjids":[{"id":"x"}]})"), core::FormatError);
}

}  // namespace
}  // namespace masjid_service
