#include "platform/testing/https_test_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/tls_certificates.h"

namespace platform::testing {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

}  // namespace

TestCertificates TestCertificates::make() {
  auto ca = TlsAuthority::make("Zandrel test CA", 2);
  auto server = issueLoopbackCertificate(ca, 2);
  return TestCertificates{ca.certPem, server.certPem, server.keyPem};
}

std::string TestRequest::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  }
  return {};
}

struct HttpsTestServer::Impl {
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  std::atomic<bool> listenEnded{false};
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable released;
  bool isReleased = false;
  std::vector<TestRequest> requests;

  void record(const httplib::Request& r) {
    TestRequest t{r.method, r.path, r.body, r.target, {}};
    for (const auto& [k, v] : r.headers) t.headers.emplace(k, v);
    std::lock_guard lock(mutex);
    requests.push_back(std::move(t));
  }
  void waitForRelease() {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return isReleased; });
  }
  // Whether release() came within `d`.
  bool waitForReleaseFor(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex);
    return released.wait_for(lock, d, [&] { return isReleased; });
  }
};

HttpsTestServer::HttpsTestServer(const TestCertificates& certificates) : impl_(std::make_unique<Impl>()) {
  impl_->server = newHttpsServer({certificates.serverCertPem, certificates.serverKeyPem});
  // The TLS handshake is bounded by the read time-out (5 s by default), which a loaded machine
  // running the sanitizers can pass: the clients' own time-outs are what the tests measure.
  impl_->server->set_read_timeout(60, 0);
  impl_->server->set_write_timeout(60, 0);
  impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
  check(impl_->port > 0, "bind");
  auto* impl = impl_.get();
  impl_->thread = std::thread([impl] {
    impl->server->listen_after_bind();
    impl->listenEnded = true;
  });
  // Connections would wait in the listen queue anyway; this wait is for stop(), which does
  // nothing to a server whose accept loop has not started yet.
  while (!impl_->server->is_running() && !impl_->listenEnded) std::this_thread::yield();
  check(impl_->server->is_running(), "listen");
}

HttpsTestServer::~HttpsTestServer() {
  release();
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

int HttpsTestServer::port() const { return impl_->port; }

std::string HttpsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(impl_->port) + path;
}

void HttpsTestServer::on(const std::string& method, const std::string& path,
                         std::function<TestResponse(const TestRequest&)> handler) {
  auto* impl = impl_.get();
  auto h = [impl, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    impl->record(req);
    TestRequest t{req.method, req.path, req.body, req.target, {}};
    for (const auto& [k, v] : req.headers) t.headers.emplace(k, v);
    TestResponse out = handler(t);
    if (out.holdHead) impl->waitForRelease();
    res.status = out.status;
    for (const auto& [k, v] : out.headers) res.set_header(k.c_str(), v);
    if (out.stallAfter) {
      size_t first = std::min(*out.stallAfter, out.body.size());
      res.set_chunked_content_provider(
          out.contentType, [impl, body = std::move(out.body), first](size_t offset, httplib::DataSink& sink) {
            if (offset == 0 && first > 0) return sink.write(body.data(), first);
            impl->waitForRelease();
            if (offset < body.size() && !sink.write(body.data() + offset, body.size() - offset)) return false;
            sink.done();
            return true;
          });
    } else if (out.trickleEvery) {
      res.set_chunked_content_provider(
          out.contentType, [impl, body = std::move(out.body), every = *out.trickleEvery](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
              sink.done();
              return true;
            }
            if (offset > 0 && impl->waitForReleaseFor(every)) {
              if (!sink.write(body.data() + offset, body.size() - offset)) return false;
              sink.done();
              return true;
            }
            return sink.write(body.data() + offset, 1);
          });
    } else if (out.truncateAfter) {
      size_t sent = std::min(*out.truncateAfter, out.body.size());
      res.set_content_provider(out.body.size(), out.contentType,
                               [body = std::move(out.body), sent](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < sent) return sink.write(body.data() + offset, sent - offset);
                                 return false;  // the connection closes short of the announced length
                               });
    } else {
      res.set_content(out.body, out.contentType.c_str());
    }
  };
  if (method == "GET") {
    impl_->server->Get(path, h);
  } else if (method == "POST") {
    impl_->server->Post(path, h);
  } else if (method == "PUT") {
    impl_->server->Put(path, h);
  } else if (method == "DELETE") {
    impl_->server->Delete(path, h);
  } else {
    throw std::invalid_argument("HttpsTestServer: unsupported method " + method);
  }
}

void HttpsTestServer::holdHead(const std::string& path) {
  auto* impl = impl_.get();
  impl_->server->Get(path, [impl](const httplib::Request& req, httplib::Response& res) {
    impl->record(req);
    impl->waitForRelease();
    res.set_content("late", "text/plain");
  });
}

void HttpsTestServer::stallBody(const std::string& path, std::string firstPiece) {
  auto* impl = impl_.get();
  impl_->server->Get(path, [impl, firstPiece](const httplib::Request& req, httplib::Response& res) {
    impl->record(req);
    res.set_chunked_content_provider("text/plain", [impl, firstPiece](size_t offset, httplib::DataSink& sink) {
      if (offset == 0) {
        sink.write(firstPiece.data(), firstPiece.size());
        return true;
      }
      impl->waitForRelease();
      sink.done();
      return true;
    });
  });
}

void HttpsTestServer::largeBody(const std::string& path, size_t bytes, bool withLength) {
  auto* impl = impl_.get();
  impl_->server->Get(path, [impl, bytes, withLength](const httplib::Request& req, httplib::Response& res) {
    impl->record(req);
    auto provide = [bytes](size_t offset, httplib::DataSink& sink) {
      static const std::string piece(64 * 1024, 'x');
      if (offset >= bytes) {
        sink.done();
        return true;
      }
      size_t n = std::min(piece.size(), bytes - offset);
      return sink.write(piece.data(), n);
    };
    if (withLength) {
      res.set_content_provider(bytes, "application/octet-stream",
                               [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
    } else {
      res.set_chunked_content_provider("application/octet-stream", provide);
    }
  });
}

void HttpsTestServer::redirect(const std::string& path, const std::string& location, int status) {
  auto* impl = impl_.get();
  impl_->server->Get(path, [impl, location, status](const httplib::Request& req, httplib::Response& res) {
    impl->record(req);
    res.status = status;
    res.set_header("Location", location);
  });
}

void HttpsTestServer::release() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->isReleased = true;
  }
  impl_->released.notify_all();
}

std::vector<TestRequest> HttpsTestServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

PlainLoopbackPort::PlainLoopbackPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  check(fd_ >= 0, "socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  check(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  check(::listen(fd_, 8) == 0, "listen");
  socklen_t length = sizeof address;
  check(::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0, "getsockname");
  port_ = ntohs(address.sin_port);
}

PlainLoopbackPort::~PlainLoopbackPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string PlainLoopbackPort::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool PlainLoopbackPort::knocked() {
  int c = ::accept(fd_, nullptr, nullptr);
  if (c < 0) return false;
  ::close(c);
  return true;
}

}  // namespace platform::testing
