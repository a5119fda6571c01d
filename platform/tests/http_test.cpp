// Against a real HTTPS server on loopback. The time-out cases wait in real time (the server
// and the network are real): their bounds are kept short, 300 ms, and each case checks
// that it ended by that bound and not by another.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/duration.h"
#include "platform/http.h"
#include "platform/testing/fake_http_client.h"
#include "platform/testing/https_test_server.h"
#include "runtime/loop.h"

namespace platform {
namespace {

using core::Duration;
using testing::HttpsTestServer;
using testing::TestCertificates;
using testing::TestRequest;
using testing::TestResponse;

class Http : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    certs_ = new TestCertificates(TestCertificates::make());
    strangers_ = new TestCertificates(TestCertificates::make());
  }
  static void TearDownTestSuite() {
    delete certs_;
    delete strangers_;
  }

  HttpResponse sendOk(HttpRequest r) {
    auto f = client.send(std::move(r));
    loop.runUntilIdle();
    return f.get();
  }
  HttpErrorKind sendFails(HttpRequest r) {
    auto f = client.send(std::move(r));
    loop.runUntilIdle();
    try {
      f.get();
    } catch (const HttpError& e) {
      return e.kind();
    }
    ADD_FAILURE() << "expected an HttpError";
    return HttpErrorKind::protocol;
  }

  static TestCertificates* certs_;
  static TestCertificates* strangers_;
  runtime::TestLoop loop;
  HttpsTestServer server{*certs_};
  CurlHttpClient client{CurlHttpClient::Options{certs_->caPem}};
};

TestCertificates* Http::certs_ = nullptr;
TestCertificates* Http::strangers_ = nullptr;

TEST_F(Http, RequestAndResponseCarryMethodHeadersAndBody) {
  server.on("POST", "/v1/reports", [](const TestRequest& r) {
    TestResponse res;
    res.status = 201;
    res.headers = {{"X-Request-Echo", r.header("X-App-Secret").empty() ? "none" : "secret"}};
    res.body = "{\"got\":" + r.body + "}";
    return res;
  });
  HttpRequest r;
  r.method = "POST";
  r.url = server.url("/v1/reports");
  r.headers = {{"Content-Type", "application/json"}, {"X-App-Secret", "s3"}};
  r.body = "{\"masjid\":1}";
  auto res = sendOk(r);
  EXPECT_EQ(res.status, 201);
  EXPECT_EQ(res.body, "{\"got\":{\"masjid\":1}}");
  EXPECT_EQ(res.header("x-request-echo"), "secret");
  EXPECT_EQ(res.header("content-type"), "application/json");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");

  server.on("GET", "/missing", [](const TestRequest&) { return TestResponse{404, {}, "no", "text/plain"}; });
  EXPECT_EQ(sendOk({.url = server.url("/missing")}).status, 404);  // a status, not an error

  // A body never changes the method the request names (the test server reads no GET body).
  for (std::string method : {"GET", "DELETE", "PUT"}) {
    server.on(method, "/echo", [](const TestRequest& q) {
      return TestResponse{200, {}, q.method + " " + (q.method == "GET" ? "{}" : q.body)};
    });
    EXPECT_EQ(sendOk({.method = method, .url = server.url("/echo"), .body = "{}"}).body, method + " {}") << method;
  }
}

TEST_F(Http, SlowHeadTimesOutAtItsBound) {
  server.holdHead("/v1/manifest.json");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sendFails({.url = server.url("/v1/manifest.json"), .headTimeout = Duration::milliseconds(300),
                       .idleTimeout = Duration::seconds(20)}),
            HttpErrorKind::headTimeout);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(Http, StalledBodyTimesOutAtItsBound) {
  server.stallBody("/v1/artifacts/x.ott", "OTT 1\n");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sendFails({.url = server.url("/v1/artifacts/x.ott"), .headTimeout = Duration::seconds(20),
                       .idleTimeout = Duration::milliseconds(300)}),
            HttpErrorKind::bodyTimeout);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(5));
}

// The deadline holds the whole exchange, however the server paces it: a head that never comes
// and a body that trickles in faster than the gap bound both end at the deadline, and an answer
// that comes in time is untouched by it.
TEST_F(Http, TheDeadlineEndsASilentOrTricklingServerAtItsBound) {
  struct Case {
    const char* name;
    TestResponse answer;
  } cases[] = {
      {"silent", {.body = "{}", .holdHead = true}},
      {"trickling", {.body = std::string(4096, 'x'), .trickleEvery = std::chrono::milliseconds(20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpsTestServer fresh(*certs_);
    fresh.on("GET", "/v1/masjids/nearby", [&](const TestRequest&) { return c.answer; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sendFails({.url = fresh.url("/v1/masjids/nearby"), .headTimeout = Duration::seconds(20),
                         .idleTimeout = Duration::seconds(20), .deadline = Duration::milliseconds(400)}),
              HttpErrorKind::deadline);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(400));
    EXPECT_LT(took, std::chrono::seconds(5));
  }
  server.on("GET", "/ok", [](const TestRequest&) { return TestResponse{.body = "{}"}; });
  EXPECT_EQ(sendOk({.url = server.url("/ok"), .deadline = Duration::seconds(20)}).body, "{}");
}

// A request that carries a secret never leaves in clear: a plain address, this machine's too,
// is refused before anything connects.
TEST_F(Http, AnHttpsOnlyRequestToAPlainAddressConnectsNowhere) {
  testing::PlainLoopbackPort plain;
  EXPECT_EQ(sendFails({.method = "POST",
                       .url = plain.url("/v1/reports"),
                       .headers = {{"X-App-Secret", "s3"}},
                       .body = "{}",
                       .httpsOnly = true}),
            HttpErrorKind::invalidRequest);
  // Nor does it follow a redirect to one.
  server.redirect("/v1/reports", plain.url("/v1/reports"), 307);
  EXPECT_EQ(sendFails({.url = server.url("/v1/reports"), .httpsOnly = true}), HttpErrorKind::invalidRequest);
  EXPECT_FALSE(plain.knocked());
  server.on("GET", "/fine", [](const TestRequest&) { return TestResponse{.body = "{}"}; });
  EXPECT_EQ(sendOk({.url = server.url("/fine"), .httpsOnly = true}).body, "{}");
  // Without the mark a plain address is spoken to.
  (void)sendFails({.url = plain.url("/"), .deadline = Duration::milliseconds(300)});
  EXPECT_TRUE(plain.knocked());
}

// The faults a route's handler picks per request: here those that ask for one misbehave, the
// others get the whole body.
TEST_F(Http, HandlerChosenFaultsEndTheTransferAsTheirFixedRoutesDo) {
  struct Case {
    TestResponse fault;
    HttpErrorKind kind;
  } cases[] = {
      {{.body = "OTT 1\n0123456789", .holdHead = true}, HttpErrorKind::headTimeout},
      {{.body = "OTT 1\n0123456789", .stallAfter = 6}, HttpErrorKind::bodyTimeout},
      {{.body = "OTT 1\n0123456789", .truncateAfter = 6}, HttpErrorKind::connection},
  };
  for (const Case& c : cases) {
    HttpsTestServer fresh(*certs_);  // release() is for good: a held route needs a server of its own
    fresh.on("GET", "/part.ott", [&](const TestRequest& r) {
      return r.header("X-Fault").empty() ? TestResponse{.body = "whole"} : c.fault;
    });
    // Only the held head waits for the head's bound; the others get their head in time.
    HttpRequest r{.url = fresh.url("/part.ott"),
                  .headers = {{"X-Fault", "1"}},
                  .headTimeout = c.fault.holdHead ? Duration::milliseconds(300) : Duration::seconds(20),
                  .idleTimeout = Duration::milliseconds(300)};
    EXPECT_EQ(sendFails(r), c.kind);
    EXPECT_EQ(sendOk({.url = fresh.url("/part.ott")}).body, "whole");
  }
}

TEST_F(Http, RedirectIsReturnedAndNotFollowedWhenAsked) {
  server.redirect("/v1/manifest.json", "/elsewhere.json");
  server.on("GET", "/elsewhere.json", [](const TestRequest&) { return TestResponse{200, {}, "{}"}; });
  auto res = sendOk({.url = server.url("/v1/manifest.json"), .followRedirects = false});
  EXPECT_EQ(res.status, 302);
  EXPECT_EQ(res.header("Location"), "/elsewhere.json");
  EXPECT_EQ(server.requests().size(), 1u);  // the target was never asked

  auto followed = sendOk({.url = server.url("/v1/manifest.json")});
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.url, server.url("/elsewhere.json"));
}

TEST_F(Http, BodyOverTheLimitIsAbortedWithOrWithoutALength) {
  server.largeBody("/chunked", 4 << 20, false);
  server.largeBody("/sized", 4 << 20, true);
  for (std::string path : {"/chunked", "/sized"}) {
    EXPECT_EQ(sendFails({.url = server.url(path), .maxBodyBytes = 1 << 20}), HttpErrorKind::tooLarge) << path;
  }
  // Only the announced excess is known before the body streams.
  for (auto [path, declared] : {std::pair<std::string, std::optional<uint64_t>>{"/chunked", std::nullopt},
                                {"/sized", uint64_t(4 << 20)}}) {
    auto f = client.send({.url = server.url(path), .maxBodyBytes = 1 << 20});
    loop.runUntilIdle();
    try {
      f.get();
      ADD_FAILURE() << path;
    } catch (const HttpError& e) {
      EXPECT_EQ(e.declaredLength(), declared) << path;
    }
  }
  // A compressed body longer on the wire than its decoded bytes: the limit counts the decoded.
  server.on("GET", "/tiny.json", [](const TestRequest&) { return TestResponse{200, {}, "{\"a\":1}"}; });
  EXPECT_EQ(sendOk({.url = server.url("/tiny.json"), .maxBodyBytes = 7}).body, "{\"a\":1}");
  server.largeBody("/fits", 1 << 20, false);
  EXPECT_EQ(sendOk({.url = server.url("/fits"), .maxBodyBytes = 1 << 20}).body.size(), size_t(1 << 20));
}

TEST_F(Http, CertificateFromAnUnknownCaIsRefused) {
  HttpsTestServer stranger(*strangers_);
  stranger.on("GET", "/", [](const TestRequest&) { return TestResponse{}; });
  EXPECT_EQ(sendFails({.url = stranger.url("/")}), HttpErrorKind::tls);
  EXPECT_TRUE(stranger.requests().empty());
  // The system store alone does not know our CA either.
  CurlHttpClient plain;
  auto f = plain.send({.url = server.url("/")});
  loop.runUntilIdle();
  EXPECT_THROW(f.get(), HttpError);
}

TEST_F(Http, BadRequestsAreRefusedBeforeAnyConnection) {
  const std::vector<HttpRequest> bad = {
      {.url = "ftp://127.0.0.1/file"},
      {.url = "file:///etc/passwd"},
      {.method = "GET\r\nX-Injected: 1", .url = server.url("/")},
      {.url = server.url("/"), .headers = {{"X-Name", "v\r\nX-Injected: 1"}}},
      {.url = server.url("/a b")},
  };
  for (const auto& r : bad) EXPECT_EQ(sendFails(r), HttpErrorKind::invalidRequest) << r.url;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(Http, ClosedPortIsAConnectionFailure) {
  int port;
  {
    HttpsTestServer gone(*certs_);
    port = gone.port();
  }
  EXPECT_EQ(sendFails({.url = "https://127.0.0.1:" + std::to_string(port) + "/"}), HttpErrorKind::connection);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(FakeHttpClient, RecordsAndAnswersLater) {
  runtime::TestLoop loop;
  testing::FakeHttpClient fake;
  fake.respondWith(200, "{}", {{"ETag", "\"1\""}});
  auto f = fake.send({.url = "https://official.example/v1/manifest.json"});
  EXPECT_FALSE(f.isDone());
  loop.runUntilIdle();
  EXPECT_EQ(f.get().header("etag"), "\"1\"");
  fake.failWith(HttpErrorKind::headTimeout);
  auto g = fake.send({.url = "https://official.example/v1/manifest.json"});
  loop.runUntilIdle();
  EXPECT_THROW(g.get(), HttpError);
  EXPECT_EQ(fake.requests().size(), 2u);
}

}  // namespace
}  // namespace platform
