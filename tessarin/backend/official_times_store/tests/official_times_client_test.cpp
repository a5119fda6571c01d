// The client against the service played by a real HTTPS server on loopback. The time-out
// cases wait in real time (the network is real): the client's bounds are cut to six seconds
// for the head (a TLS connection on a busy machine under the sanitizers takes seconds) and
// two for a gap in the body.

#include "tessarin/backend/official_times_store/official_times_client.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "runtime/loop.h"
#include "tessarin/backend/official_times_store/tests/store_test_support.h"

namespace tessarin {
namespace {

using platform::testing::TestCertificates;
using platform::testing::TestResponse;
using testing::Service;

// Each test gets a fresh loop, log catcher, server and client, while the certificates are made
// once for the suite. The members are built in this order because the client needs the server's
// origin and the certificates; the loop comes first, so it is destroyed last.
class OfficialTimesClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certs_ = new TestCertificates(TestCertificates::make()); }
  static void TearDownTestSuite() { delete certs_; }

  // Draining the loop completes the fetch before get() reads it, which lets the tests read as
  // plain synchronous calls.
  ManifestFetch manifest() {
    auto f = client.fetchManifest();
    loop.runUntilIdle();
    return f.get();
  }
  std::string manifestFailure() {
    ManifestFetch m = manifest();
    if (auto* failed = std::get_if<ManifestFetchFailed>(&m)) return failed->reason;
    ADD_FAILURE() << "the manifest fetch did not fail";
    return {};
  }
  // The part's bytes, or the exception's text.
  std::string part(const ManifestPart& p) {
    auto f = client.fetchPart(p);
    loop.runUntilIdle();
    try {
      // Success and failure both come back as text, so one string comparison covers either
      // outcome. A failure can't pass for bytes, since its text starts with the exception's name.
      return *f.get();
    } catch (const PartDownloadException& e) {
      return e.what();
    }
  }

  static TestCertificates* certs_;
  runtime::TestLoop loop;
  testing::LogCatcher logs;
  Service service{*certs_};
  // The origin is given with a trailing slash here, while the requests must still arrive at
  // /v1/manifest.json, so the client has to join the two without doubling the slash.
  OfficialTimesClient client{service.origin() + "/",
                             std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs_->caPem}),
                             core::Duration::seconds(6), core::Duration::seconds(2)};
};

TestCertificates* OfficialTimesClientTest::certs_ = nullptr;

TEST_F(OfficialTimesClientTest, ManifestAnswersBecomeValues) {
  std::string text = testing::manifestText(7, {testing::authorityOf({testing::partOf(testing::timetable(3))}, 3)});
  service.serve("/v1/manifest.json", text);
  ManifestFetch got = manifest();
  ASSERT_TRUE(std::holds_alternative<ManifestReceived>(got));
  EXPECT_EQ(std::get<ManifestReceived>(got).manifest, *Manifest::parse(text));
  EXPECT_EQ(logs.count("official_times manifest fetch 200 " + std::to_string(text.size()) + "B"), 1);

  struct Case {
    TestResponse answer;
    std::string reason;  // "" for ManifestAbsent
  } cases[] = {
      {{.status = 404, .body = "none"}, ""},
      {{.status = 500, .body = "oops"}, "HTTP 500"},
      {{.status = 301, .headers = {{"Location", "/v1/elsewhere.json"}}}, "HTTP 301"},
      {{.body = "{\"format\": 1}"}, "unparseable"},
      {{.body = "{\"format\": 1, \"generatedAt\": \"\xC3\x28\"}"}, "the manifest is not valid UTF-8"},
  };
  // An empty reason stands for a 404, which is an answer of its own and not a failure. In the last
  // case 0xC3 opens a two-byte UTF-8 sequence but 0x28 is no continuation byte, so the text is
  // refused for its encoding, with another reason than the merely incomplete manifest before it.
  for (const Case& c : cases) {
    service.once("/v1/manifest.json", c.answer);
    ManifestFetch m = manifest();
    if (c.reason.empty()) {
      EXPECT_TRUE(std::holds_alternative<ManifestAbsent>(m)) << c.answer.status;
    } else {
      ASSERT_TRUE(std::holds_alternative<ManifestFetchFailed>(m)) << c.reason;
      EXPECT_EQ(std::get<ManifestFetchFailed>(m).reason, c.reason);
    }
  }
  EXPECT_EQ(service.hits("/v1/elsewhere.json"), 0);  // the redirect was not followed
  for (const auto& r : service.server().requests()) EXPECT_EQ(r.method, "GET");
}

TEST_F(OfficialTimesClientTest, ManifestOfExactlyTheLimitIsReadOneByteMoreIsRefused) {
  std::string text = testing::manifestText(7, {});
  // Trailing spaces are legal JSON whitespace, so the padded text still parses while its length is
  // exactly 1048576 bytes. A refusal here could therefore come from the size check alone.
  std::string padded = text + std::string(OfficialTimesClient::kManifestLimit - text.size(), ' ');
  service.serve("/v1/manifest.json", padded);
  EXPECT_TRUE(std::holds_alternative<ManifestReceived>(manifest()));

  service.once("/v1/manifest.json", {.body = padded + " ", .contentType = "application/octet-stream"});
  // The length of this uncompressed answer is known from its head, so the message can give the
  // full count, 1048576 + 1.
  EXPECT_EQ(manifestFailure(), "body of 1048577 bytes exceeds the 1048576 byte limit");
  // Compressed on the wire, the excess is only seen while reading.
  service.once("/v1/manifest.json", {.body = padded + " ", .contentType = "application/json"});
  EXPECT_EQ(manifestFailure(), "body exceeds the 1048576 byte limit");
  EXPECT_EQ(logs.count("official_times manifest fetch failed: body exceeds the 1048576 byte limit"), 1);
}

TEST_F(OfficialTimesClientTest, SlowHeadAndStalledBodyTimeOut) {
  std::string text = testing::manifestText(7, {});
  service.once("/v1/manifest.json", {.body = text, .holdHead = true});
  // This waits six real seconds, the head bound given to the fixture's client.
  EXPECT_EQ(manifestFailure(), "headTimeout: No response head within 6000 ms");
  // The whole transfer would end in time; the gap alone ends it.
  service.once("/v1/manifest.json", {.body = text, .stallAfter = 10});
  // Ten bytes arrive and then nothing, so the two-second gap bound ends the fetch. The prefix
  // differs from the head's, which tells the two waits apart in a log.
  EXPECT_EQ(manifestFailure(), "bodyTimeout: The body stalled for 2000 ms");
  service.server().release();
}

TEST_F(OfficialTimesClientTest, PartFailuresAreOneExceptionAndTheLimitIsThePartsSize) {
  std::string bytes = testing::timetable(3);
  ManifestPart p = testing::partOf(bytes);
  service.serve(p.path, bytes);
  // The part's limit is the size the manifest declares for it, so a body of exactly that size must
  // pass.
  EXPECT_EQ(part(p), bytes);
  EXPECT_EQ(logs.count("official_times part download 200 " + std::to_string(bytes.size()) + "B " + p.sha256.substr(0, 8)), 1);

  service.once(p.path, {.status = 404, .body = "gone"});
  EXPECT_EQ(part(p), "PartDownloadException(HTTP 404)");
  // An error answer is logged with its own size, the 4 bytes of "gone", and the first 8 digits of
  // the part's hash.
  EXPECT_EQ(logs.count("official_times part download 404 4B " + p.sha256.substr(0, 8)), 1);

  service.once(p.path, {.body = bytes + "x", .contentType = "application/octet-stream"});
  EXPECT_EQ(part(p), "PartDownloadException(body of " + std::to_string(bytes.size() + 1) + " bytes exceeds the " +
                         std::to_string(bytes.size()) + " byte limit)");
  // One byte short is the caller's to find (the size check).
  service.once(p.path, {.body = bytes.substr(1)});
  // The client bounds a body from above and does not compare it with the declared size or hash.
  // Whoever calls fetchPart must do both before using the bytes.
  EXPECT_EQ(part(p), bytes.substr(1));
  // A connection that ends short of its announced length.
  service.once(p.path, {.body = bytes, .truncateAfter = 100});
  // Only the start is compared, because the rest is the transport's own wording.
  EXPECT_TRUE(part(p).starts_with("PartDownloadException(connection: "));
}

TEST_F(OfficialTimesClientTest, NoErrorTextOrLogLineCarriesTheServiceAddress) {
  int port;
  {
    // The server lives just long enough to give a port; when the scope ends nothing listens there,
    // so the connection fails.
    Service gone(*certs_);
    port = gone.server().port();
  }
  OfficialTimesClient closed("https://127.0.0.1:" + std::to_string(port),
                             std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{certs_->caPem}));
  auto f = closed.fetchManifest();
  loop.runUntilIdle();
  std::string reason = std::get<ManifestFetchFailed>(f.get()).reason;
  EXPECT_TRUE(reason.starts_with("connection: ")) << reason;
  loop.runUntilIdle();
  EXPECT_EQ(logs.all().find("127.0.0.1"), std::string::npos) << logs.all();
  // The placeholder must be present too: a log without any address would also result from logging
  // nothing.
  EXPECT_NE(logs.all().find("<service>"), std::string::npos) << logs.all();
}

TEST(OfficialTimesClientSetting, TheOriginIsASettingAndOnlyAnHttpsOriginServes) {
  testing::DataDir home;
  testing::LogCatcher logs;
  unsetenv(std::string(OfficialTimesClient::kBaseUrlSetting).c_str());
  EXPECT_FALSE(OfficialTimesClient::forEnvironment(Environment::production));
  EXPECT_EQ(logs.count("official_times service address not set"), 1);

  // In order: plain HTTP, no host, a path, user information, a port that is no number, and another
  // scheme. For each, forEnvironment gives no client, while the constructor throws.
  for (const char* bad : {"http://official.example", "https://", "https://a.example/v1", "https://user@a.example",
                          "https://a.example:port", "ftp://a.example"}) {
    setenv(std::string(OfficialTimesClient::kBaseUrlSetting).c_str(), bad, 1);
    EXPECT_FALSE(OfficialTimesClient::forEnvironment(Environment::production)) << bad;
    EXPECT_THROW(OfficialTimesClient(bad, nullptr), core::ArgumentError) << bad;
  }
  setenv(std::string(OfficialTimesClient::kBaseUrlSetting).c_str(), "https://times.example:8443/", 1);
  // An explicit port and one trailing slash are accepted, and the check at the end makes sure that
  // even a valid address stays out of the log.
  EXPECT_TRUE(OfficialTimesClient::forEnvironment(Environment::staging));
  unsetenv(std::string(OfficialTimesClient::kBaseUrlSetting).c_str());
  EXPECT_EQ(logs.all().find("times.example"), std::string::npos);
}

}  // namespace
}  // namespace tessarin
