#pragma once
// An HTTPS server on loopback for tests (cpp-httplib with OpenSSL), with certificates made
// when the test runs: a CA and a server certificate for 127.0.0.1 and localhost signed by
// it. A client trusts the server when it is given `certificates.caPem`.
//
// Besides plain routes it has the misbehaviours the client must survive: a head that never
// comes, a body that stops after its first piece, a body that trickles in a byte at a time,
// a body larger than any limit, redirects. Held responses wait until release() (or the
// server's end), never on a clock, so tests do not sleep; the client's own time-outs end them.
// Only a trickle keeps a pace of its own, between its bytes. A route's handler can also pick a fault per
// request (TestResponse's fault fields).

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

struct TestCertificates {
  std::string caPem;
  std::string serverCertPem;
  std::string serverKeyPem;
  // A fresh CA and a server certificate for "localhost" and 127.0.0.1.
  static TestCertificates make();
};

struct TestRequest {
  std::string method, path, body;
  std::string target;  // the request line's target as sent: the path and the query, still encoded
  std::multimap<std::string, std::string> headers;  // names as sent
  std::string header(const std::string& name) const;  // "" when absent
};

struct TestResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  std::string contentType = "application/json";
  // Faults a handler may choose per request (the first request fails, the retry succeeds):
  bool holdHead = false;                // no head until release()
  std::optional<size_t> stallAfter{};   // the head and this many body bytes, the rest after release()
  std::optional<size_t> truncateAfter{};  // announces the whole length, sends this many bytes, closes
  // The head at once, then the body a byte at a time this far apart, the rest at release().
  std::optional<std::chrono::milliseconds> trickleEvery{};
};

class HttpsTestServer {
 public:
  explicit HttpsTestServer(const TestCertificates& certificates);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const;
  std::string url(const std::string& path) const;  // "https://127.0.0.1:<port><path>"

  void on(const std::string& method, const std::string& path, std::function<TestResponse(const TestRequest&)> handler);
  // Sends no head until release().
  void holdHead(const std::string& path);
  // Sends the head and `firstPiece`, then nothing until release().
  void stallBody(const std::string& path, std::string firstPiece);
  // A body of `bytes` bytes in pieces, with (`withLength`) or without a Content-Length.
  void largeBody(const std::string& path, size_t bytes, bool withLength);
  void redirect(const std::string& path, const std::string& location, int status = 302);

  void release();
  std::vector<TestRequest> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A plain TCP port on loopback that nobody answers: whether a client knocked shows that a
// request went out in clear.
class PlainLoopbackPort {
 public:
  PlainLoopbackPort();
  ~PlainLoopbackPort();
  PlainLoopbackPort(const PlainLoopbackPort&) = delete;
  PlainLoopbackPort& operator=(const PlainLoopbackPort&) = delete;
  std::string url(const std::string& path) const;  // "http://127.0.0.1:<port><path>"
  // Whether a connection is waiting (taken, so each is counted once).
  bool knocked();

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace platform::testing
