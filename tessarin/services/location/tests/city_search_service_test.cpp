// The city search against the web API played by a real HTTPS server on loopback. The time-out
// case waits in real time (the network is real), with the service's bound cut to three seconds.

#include "tessarin/services/location/city_search_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/errors.h"
#include "core/json.h"
#include "platform/settings.h"
#include "platform/testing/https_test_server.h"
#include "runtime/loop.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

// Forty equal letters do not turn up in a log message by chance, which the search for the key in
// the logs relies on.
const std::string kKey(40, 'k');  // the tests' own key

// Plays the city API with a local HTTPS server and drives the service on a test loop. Each test
// gets a fresh server, loop, answer and list of seen requests, while the certificates are shared
// by the suite. A test sets `answer` before it searches, because the handler returns whatever it
// holds when the request arrives.
class CitySearchTest : public ::testing::Test {
 protected:
  // Runs before the first fixture is built, which the `server` member needs, since its initialiser
  // dereferences certs_.
  static void SetUpTestSuite() { certs_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() { delete certs_; }

  // The log entries and the warned-once flag are process-wide and outlive a test, so both are
  // cleared here; otherwise the counts would depend on the order of the tests.
  void SetUp() override {
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    CitySearchService::resetForTesting();
    server.on("GET", "/v1/city", [this](const TestRequest& r) {
      seen.push_back(r);
      return answer;
    });
  }
  void TearDown() override { ZandrelLogger::resetForTesting(); }

  // The client is given the test authority's certificate so that it accepts the local server.
  CitySearchService service(std::string key = kKey, core::Duration timeout = CitySearchService::kTimeout) {
    return CitySearchService(server.url("/"), std::move(key),
                             std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs_->caPem}),
                             timeout);
  }
  // Runs the loop until nothing is left to do, so the search is complete before `s` can go out of
  // scope and get() has a result to give.
  std::vector<CityData> search(CitySearchService& s, const std::string& query) {
    auto f = s.searchCity(query);
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f.get();
  }
  // rfind with position 0 can match at the start alone, so this counts the messages that begin
  // with the prefix.
  int logged(const std::string& prefix) const {
    int n = 0;
    for (const LogEntry& e : ZandrelLogger::logs()) n += e.message.rfind(prefix, 0) == 0;
    return n;
  }

  static TestCertificates* certs_;
  runtime::TestLoop loop;
  HttpsTestServer server{*certs_};
  TestResponse answer;
  std::vector<TestRequest> seen;
};

TestCertificates* CitySearchTest::certs_ = nullptr;

TEST_F(CitySearchTest, AQueryIsEncodedSendsTheKeyAndKeepsTheAnswersOrder) {
  answer.body = R"([
    {"name": "São Paulo", "latitude": -23.55, "longitude": -46.63, "country": "Brazil", "population": 12325232, "is_capital": false},
    {"name": "Sao Paulo de Olivenca", "latitude": -3, "longitude": -68, "country": "Brazil", "population": null},
    {"name": "Paulo", "latitude": 3, "longitude": 7.5, "country": "Nigeria", "is_capital": null}
  ])";
  CitySearchService s = service();
  std::vector<CityData> cities = search(s, "São Paulo & co/?=#");
  ASSERT_EQ(seen.size(), 1u);
  // The letter ã is two bytes in UTF-8 and becomes %C3%A3. The characters &, / ? = and # are
  // escaped as well; a bare & would begin another parameter and a bare # would cut the query off.
  EXPECT_EQ(seen[0].target, "/v1/city?name=S%C3%A3o%20Paulo%20%26%20co%2F%3F%3D%23");
  EXPECT_EQ(seen[0].header("X-Api-Key"), kKey);
  ASSERT_EQ(cities.size(), 3u);
  EXPECT_EQ(cities[0].displayName(), "São Paulo, Brazil");
  EXPECT_EQ(cities[0].population, 12325232);
  EXPECT_EQ(cities[1].latitude, -3.0);
  EXPECT_FALSE(cities[1].population);
  EXPECT_EQ(cities[2].displayName(), "Paulo, Nigeria");
  EXPECT_EQ(cities[2].latitude, 3.0);
  // The key is never logged.
  for (const LogEntry& e : ZandrelLogger::logs()) EXPECT_EQ(e.message.find(kKey), std::string::npos);
}

// Answers without a status get as far as the JSON reading, so they log the second kind of message:
// a cut-off text, an object where a list is due, a latitude given as text, and an is_capital of
// the wrong type.
TEST_F(CitySearchTest, EveryFailureOfTheServiceIsAnEmptyListAndALog) {
  struct Case {
    TestResponse answer;
    std::string log;
  } cases[] = {
      {{.status = 401, .body = R"({"error": "invalid key"})"}, R"(City search API error: 401 - {"error": "invalid key"})"},
      {{.status = 404, .body = "no"}, "City search API error: 404 - no"},
      {{.status = 500, .body = "oops"}, "City search API error: 500 - oops"},
      {{.body = "[{\"name\": \"Paris\""}, "Error searching for city: "},
      {{.body = R"({"name": "Paris"})"}, "Error searching for city: "},
      // One malformed element discards the whole answer.
      {{.body = R"([{"name": "Paris", "latitude": 48.8, "longitude": 2.3, "country": "France"},
                   {"name": "Lyon", "latitude": "45.7", "longitude": 4.8, "country": "France"}])"},
       "Error searching for city: "},
      {{.body = R"([{"name": "Rome", "latitude": 41.9, "longitude": 12.5, "country": "Italy", "is_capital": "yes"}])"},
       "Error searching for city: "},
  };
  CitySearchService s = service();
  for (const Case& c : cases) {
    // Cleared for each case, so the count of 1 below belongs to that case alone.
    ZandrelLogger::resetForTesting();
    answer = c.answer;
    EXPECT_TRUE(search(s, "Paris").empty()) << c.log;
    EXPECT_EQ(logged(c.log), 1) << c.log;
  }
}

TEST_F(CitySearchTest, ASlowServiceTimesOutIntoAnEmptyList) {
  answer = {.body = "[]", .holdHead = true};
  CitySearchService s = service(kKey, core::Duration::seconds(3));
  EXPECT_TRUE(search(s, "Mecca").empty());
  // The message names headTimeout, which shows that the wait for the response head ended the
  // search and not the idle limit, although both are set to three seconds.
  EXPECT_EQ(logged("Error searching for city: headTimeout"), 1);
  server.release();
}

// Three searches on two services leave one warning, because the flag belongs to the process and
// not to the instance.
TEST_F(CitySearchTest, WithoutAKeyOrAnAddressNothingIsSentAndTheAnswerIsEmpty) {
  CitySearchService noKey = service("");
  EXPECT_TRUE(search(noKey, "Mecca").empty());
  EXPECT_TRUE(search(noKey, "Medina").empty());
  CitySearchService noAddress("", kKey, platform::defaultHttpClient());
  EXPECT_TRUE(search(noAddress, "Mecca").empty());
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(logged("City search is not configured"), 1);

  // An empty query asks nothing either.
  CitySearchService s = service();
  EXPECT_TRUE(search(s, "").empty());
  EXPECT_TRUE(seen.empty());
}

// The settings are reloaded before the service is made, since its constructor reads them once. The
// checks are EXPECTs, so the test always reaches the clean-up; a failed ASSERT would return early
// and leave the address and key set for later tests.
TEST_F(CitySearchTest, TheDefaultServiceReadsItsSettings) {
  setenv(CitySearchService::kApiKeySetting, kKey.c_str(), 1);
  setenv(CitySearchService::kBaseUrlSetting, "https://127.0.0.1:1", 1);
  platform::Settings::reload();
  CitySearchService s;
  // Configured: the request is sent (and fails to connect), not refused as unconfigured.
  EXPECT_TRUE(search(s, "Mecca").empty());
  EXPECT_EQ(logged("Error searching for city: "), 1);
  EXPECT_EQ(logged("City search is not configured"), 0);
  unsetenv(CitySearchService::kApiKeySetting);
  unsetenv(CitySearchService::kBaseUrlSetting);
  platform::Settings::reload();
}

// Every text here is valid JSON, so a refusal comes from fromJson and not from the parser.
TEST(CityData, RequiredKeysAndTypes) {
  struct Case {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"name": "A", "latitude": 1, "longitude": 2.5, "country": "C"})", true},
      {R"({"name": "A", "latitude": 1, "longitude": 2, "country": "C", "population": 999, "is_capital": true})", true},
      {R"({"latitude": 1, "longitude": 2, "country": "C"})", false},
      {R"({"name": "A", "longitude": 2, "country": "C"})", false},
      {R"({"name": "A", "latitude": 1, "longitude": 2})", false},
      {R"({"name": 7, "latitude": 1, "longitude": 2, "country": "C"})", false},
      {R"({"name": "A", "latitude": null, "longitude": 2, "country": "C"})", false},
      {R"({"name": "A", "latitude": 1, "longitude": 2, "country": "C", "population": "many"})", false},
      {R"({"name": "A", "latitude": 1, "longitude": 2, "country": "C", "population": 1.5})", false},
      {R"({"name": "A", "latitude": 1, "longitude": 2, "country": "C", "is_capital": 1})", false},
      {R"(["A"])", false},
  };
  for (const Case& c : cases) {
    core::Json j = core::Json::parse(c.json);
    if (c.ok) {
      EXPECT_NO_THROW(CityData::fromJson(j)) << c.json;
      // Writing and reading back must give an equal city. In the second case toJson drops
      // is_capital, yet the two still compare equal because CityData has no such field.
      EXPECT_EQ(CityData::fromJson(CityData::fromJson(j).toJson()), CityData::fromJson(j)) << c.json;
    } else {
      EXPECT_THROW(CityData::fromJson(j), core::FormatError) << c.json;
    }
  }
}

}  // namespace
}  // namespace tessarin
