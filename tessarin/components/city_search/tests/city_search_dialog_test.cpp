// The city-search dialog driven by the headless tester, its service against the web API played
// by a real HTTPS server on loopback.

#include "tessarin/components/city_search/city_search_dialog.h"

#include <gtest/gtest.h>

#include "platform/testing/https_test_server.h"
#include "runtime/future_utils.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/app.h"
#include "ui/controls/controls.h"
#include "ui/controls/text_field.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using platform::testing::HttpsTestServer;
using platform::testing::TestCertificates;
using platform::testing::TestRequest;
using platform::testing::TestResponse;

const std::string kKey(40, 'k');  // the tests' own key
// Medina has no population, and its latitude is written as an integer, so both the optional field
// and the number conversion are covered.
const char* kCities = R"([
  {"name": "Mecca", "latitude": 21.4225, "longitude": 39.8262, "country": "Saudi Arabia", "population": 1578722, "is_capital": false},
  {"name": "Medina", "latitude": 24, "longitude": 39.6, "country": "Saudi Arabia"}
])";

// Opens the dialog from a button on a bare screen and records how it closed. The usual sequence is
// open(), type(), answered(), then a look at state() or shows().
class CitySearchDialogTest : public ::testing::Test {
 protected:
  // One set of certificates serves the whole suite. It has to exist before a fixture is
  // constructed, because the server member is initialised from *certs_.
  static void SetUpTestSuite() { certs_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() { delete certs_; }

  void SetUp() override {
    // The logger and the service keep static state, so both are reset; otherwise the counts from
    // logged() could include entries of an earlier test.
    ZandrelLogger::resetForTesting();
    ZandrelLogger::setConsole([](std::string_view) {});
    CitySearchService::resetForTesting();
    // answer is read when a request arrives, not when the handler is registered, so a test can
    // change it between searches. Each request's target is noted in order of arrival.
    server.on("GET", "/v1/city", [this](const TestRequest& r) {
      queries.push_back(r.target);
      return answer;
    });
  }
  void TearDown() override { ZandrelLogger::resetForTesting(); }

  // The client is given the test CA, which the loopback server's certificate needs. Tests pass an
  // empty key or a short timeout to reach those paths.
  std::shared_ptr<CitySearchService> service(std::string key = kKey, core::Duration timeout = CitySearchService::kTimeout) {
    return std::make_shared<CitySearchService>(
        server.url("/"), std::move(key),
        std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs_->caPem}), timeout);
  }

  // A screen with one button that opens the dialog and keeps what it closes with.
  void open(std::shared_ptr<CitySearchService> s) {
    t.pumpWidget(ui::App({.home = ui::Builder([this, s](ui::BuildContext& context) -> ui::WidgetPtr {
                            return ui::Center({.child = ui::TextButton(
                                                   {.onPressed =
                                                        [this, s, &context] {
                                                          auto f = CitySearchDialog::show(context, s);
                                                          // closed is set whatever the result, so closed with
                                                          // an empty picked means that the dialog was left
                                                          // without a choice, while closed still false means
                                                          // that it is open.
                                                          f.onComplete([this](const runtime::Future<std::optional<CityData>>& r) {
                                                            closed = true;
                                                            picked = r.get();
                                                          });
                                                        },
                                                    .child = ui::Text("Pick a city")})});
                          }),
                          .debugShowCheckedModeBanner = false}));
    t.tap(ui::find::text("Pick a city"));
    t.pumpAndSettle();
  }
  // Types the text as the user leaves it in the field, then lets the service answer.
  void type(const std::string& text) {
    // Replaces the whole text rather than adding to it, and draws one frame without waiting for
    // the answer, so several searches can be under way at once.
    t.enterText(ui::find::byType<ui::TextField>(), text);
    t.pump();
  }
  void answered() {
    // The loop has to run first, so that the answers reach the dialog's state; the pump then draws
    // that state.
    t.loop().runUntilIdle();
    t.pump();
  }
  // The state as the screen reader and the screenshot labels both tell it.
  std::string state() {
    ui::SemanticsNode root = t.semantics();
    const ui::SemanticsNode* node = root.find([](const ui::SemanticsNode& n) { return n.identifier == "city_search"; });
    // Lets a test check with the same call that the dialog has gone.
    if (!node) return "(no dialog)";
    const auto& labels = t.state<ScreenshotScopeState>(ui::find::byType<ScreenshotScope>()).labels();
    EXPECT_EQ(labels.at("view"), "city_search");
    EXPECT_EQ(labels.at("search_state"), node->value);
    return node->value;
  }
  bool shows(const std::string& text) { return t.any(ui::find::text(text)); }
  int logged(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, which makes it a prefix test; each match
    // adds 1.
    for (const LogEntry& e : ZandrelLogger::logs()) n += e.message.rfind(prefix, 0) == 0;
    return n;
  }

  static TestCertificates* certs_;
  HttpsTestServer server{*certs_};
  TestResponse answer{.body = kCities};
  std::vector<std::string> queries;
  ui::WidgetTester t;
  bool closed = false;
  std::optional<CityData> picked;
};

TestCertificates* CitySearchDialogTest::certs_ = nullptr;

// A client whose answers the test gives, in any order.
class HeldClient final : public platform::HttpClient {
 public:
  // Index i stands for the same request in urls and pending, counted in the order sent. The future
  // stays open until answer(i) completes it.
  runtime::Future<platform::HttpResponse> send(platform::HttpRequest request) override {
    urls.push_back(request.url);
    pending.push_back(std::make_shared<runtime::Completer<platform::HttpResponse>>());
    return pending.back()->future();
  }
  // Goes through at(), so an index for which no request was sent throws instead of reading past
  // the end.
  void answer(size_t i, std::string body) {
    platform::HttpResponse r;
    r.status = 200;
    r.body = std::move(body);
    pending.at(i)->complete(std::move(r));
  }
  std::vector<std::string> urls;
  std::vector<std::shared_ptr<runtime::Completer<platform::HttpResponse>>> pending;
};

// Sends four searches and answers them in the order 3, 1, 2, 0, so that the order of arrival
// differs from the order of typing at every step.
TEST_F(CitySearchDialogTest, EveryLetterSearchesAndTheLastAnswerToArriveIsShown) {
  auto client = std::make_shared<HeldClient>();
  open(std::make_shared<CitySearchService>("https://cities.test", kKey, client));
  EXPECT_TRUE(shows(CitySearchDialog::kStartTyping));
  EXPECT_EQ(state(), "empty");
  for (const char* text : {"M", "Me", "Mec", "Mecc"}) type(text);
  EXPECT_EQ(client->urls.size(), 4u);
  EXPECT_EQ(client->urls.back(), "https://cities.test/v1/city?name=Mecc");
  // No answer has been given yet, and loading takes the place of the prompt.
  EXPECT_EQ(state(), "loading");
  EXPECT_FALSE(shows(CitySearchDialog::kStartTyping));

  // The newest search is answered first. Its result shows at once although three others are still
  // open.
  client->answer(3, R"([{"name": "Mecca", "latitude": 21.4, "longitude": 39.8, "country": "Saudi Arabia"}])");
  t.pump();
  EXPECT_TRUE(shows("Mecca, Saudi Arabia"));
  // The answer to "M" comes last: it is what the dialog shows.
  client->answer(1, "[]");
  t.pump();
  // The empty list for "Me" replaces the Mecca row with the no-cities message, which counts as
  // "error".
  EXPECT_EQ(state(), "error");
  // Results after an error must clear the message, or the state would stay "error" with a filled
  // list behind it.
  client->answer(2, R"([{"name": "Mecca", "latitude": 21.4, "longitude": 39.8, "country": "Saudi Arabia"}])");
  t.pump();
  client->answer(0, R"([{"name": "Madrid", "latitude": 40.4, "longitude": -3.7, "country": "Spain", "population": 3223334}])");
  t.pump();
  EXPECT_EQ(state(), "results");
  EXPECT_TRUE(shows("Madrid, Spain"));
  EXPECT_TRUE(shows("Population: 3,223,334"));
  // The list is replaced, not added to: only the row of the last answer is left.
  EXPECT_FALSE(shows("Mecca, Saudi Arabia"));
}

TEST_F(CitySearchDialogTest, EachChangeSearchesAndATappedCityClosesTheDialog) {
  open(service());
  EXPECT_TRUE(shows("Search City"));
  EXPECT_TRUE(shows(CitySearchDialog::kStartTyping));
  EXPECT_EQ(state(), "empty");
  EXPECT_FALSE(t.any(ui::find::byTooltip("Clear")));

  type("M");
  EXPECT_TRUE(t.any(ui::find::byTooltip("Clear")));
  // Typed before the first answer is taken in; answered() then settles all three searches
  // together.
  type("Me");
  type("Mec");
  answered();
  // Three changes give three requests, each with the full text of its moment, none merged or
  // skipped.
  EXPECT_EQ(queries, (std::vector<std::string>{"/v1/city?name=M", "/v1/city?name=Me", "/v1/city?name=Mec"}));
  EXPECT_EQ(state(), "results");
  EXPECT_TRUE(shows("Mecca, Saudi Arabia"));
  EXPECT_TRUE(shows("Population: 1,578,722"));
  EXPECT_TRUE(shows("Medina, Saudi Arabia"));
  EXPECT_EQ(t.count(ui::find::textContaining("Population: ")), 1u);  // Medina has none

  t.tap(ui::find::text("Medina, Saudi Arabia"));
  t.pumpAndSettle();
  ASSERT_TRUE(closed);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->name, "Medina");
  // The integer 24 in the JSON arrives as a double.
  EXPECT_EQ(picked->latitude, 24.0);
  EXPECT_EQ(state(), "(no dialog)");
}

// The service's failures reach the dialog as an empty list, not as an exception, so the message is
// kNoCities and not kSearchFailed. What went wrong can be told only from the log.
TEST_F(CitySearchDialogTest, EveryFailureOfTheServiceShowsNoCitiesFound) {
  open(service());
  struct Case {
    TestResponse answer;
    std::string log;
  } cases[] = {
      {{.status = 401, .body = "unauthorised"}, "City search API error: 401 - unauthorised"},
      {{.status = 503, .body = "down"}, "City search API error: 503 - down"},
      {{.body = "[{"}, "Error searching for city: "},
  };
  std::string text = "x";
  for (const Case& c : cases) {
    answer = c.answer;
    // Each case lengthens the text (xy, xyy, xyyy), so each one is a change and starts a search of
    // its own.
    type(text += "y");
    answered();
    EXPECT_EQ(state(), "error") << c.log;
    EXPECT_TRUE(shows(CitySearchDialog::kNoCities)) << c.log;
    // Log entries pile up over the loop, but the three prefixes differ, so each is expected
    // exactly once.
    EXPECT_EQ(logged(c.log), 1) << c.log;
  }
}

TEST_F(CitySearchDialogTest, ASlowServiceShowsNoCitiesFound) {
  // Three seconds replace the default timeout, because answered() has to wait until it runs out.
  open(service(kKey, core::Duration::seconds(3)));
  // Set before typing, since the handler copies answer when the request comes in. The server then
  // holds back the response head, and the timeout ends the search.
  answer = {.body = "[]", .holdHead = true};
  type("Mecca");
  answered();
  EXPECT_EQ(state(), "error");
  EXPECT_TRUE(shows(CitySearchDialog::kNoCities));
  EXPECT_EQ(logged("Error searching for city: headTimeout"), 1);
  server.release();
}

TEST_F(CitySearchDialogTest, WithoutTheKeyNothingIsSentAndNoCitiesAreFound) {
  open(service(""));
  type("Mecca");
  answered();
  EXPECT_TRUE(queries.empty());
  // queries is filled only by the /v1/city handler, so the server's own list of requests is
  // checked as well.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(shows(CitySearchDialog::kNoCities));
  EXPECT_EQ(state(), "error");
}

TEST_F(CitySearchDialogTest, ClearingStartsNoSearchAndCancelClosesWithNothing) {
  open(service());
  type("Mec");
  answered();
  ASSERT_EQ(queries.size(), 1u);
  t.tap(ui::find::byTooltip("Clear"));
  t.pump();
  // Gives a search started by the clear button the chance to reach the server before the count is
  // compared.
  answered();
  EXPECT_EQ(queries.size(), 1u);
  EXPECT_TRUE(shows(CitySearchDialog::kStartTyping));
  EXPECT_FALSE(t.any(ui::find::byTooltip("Clear")));
  EXPECT_EQ(state(), "empty");

  // Emptied by typing: no search either.
  type("Me");
  type("");
  answered();
  // One request from "Mec" and one from "Me"; clearing and emptying added none.
  EXPECT_EQ(queries.size(), 2u);

  t.tap(ui::find::text("Cancel"));
  t.pumpAndSettle();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(picked);
}

TEST_F(CitySearchDialogTest, AnAnswerAfterTheDialogClosedIsDropped) {
  // Holding the response keeps the search open until the dialog has closed. Without it the answer
  // could arrive before Cancel, and the late path would not be reached.
  answer.holdHead = true;
  open(service());
  type("Mecca");
  t.tap(ui::find::text("Cancel"));
  t.pumpAndSettle();
  ASSERT_TRUE(closed);
  // Must come after the check that the dialog has closed; search() then resumes, finds its state
  // gone and returns without setting anything.
  server.release();
  answered();  // the late answer finds no dialog, and nothing fails
  EXPECT_FALSE(picked);
}

TEST(CitySearchPopulation, GroupsOfThreeFromTheRight) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {{0, "Population: 0"},           {999, "Population: 999"},         {1000, "Population: 1,000"},
               {123456, "Population: 123,456"}, {1234567, "Population: 1,234,567"}, {-4500, "Population: -4,500"}};
  for (const Case& c : cases) EXPECT_EQ(populationText(c.n), c.text);
}

}  // namespace
}  // namespace tessarin
