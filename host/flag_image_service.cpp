/*
 * Runs a small HTTPS server on a background thread that hands out flag pictures from a directory.
 * The constructor reads the certificate, binds the port, starts the thread and waits until the
 * server runs; the destructor stops it and joins the thread. Each GET goes through codeOf, which
 * decides whether a file is looked for at all. startUnlessConfigured publishes the address through
 * the environment, so the service it returns must live as long as the app needs flags.
 */
#include "host/flag_image_service.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/settings.h"
#include "platform/tls_certificates.h"

namespace host {

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("flag image service: cannot read " + path.string() + " (run scripts/setup)");
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// "/32x24/gb.png" gives "gb"; anything else none, so no other file is ever read.
std::optional<std::string> codeOf(const std::string& path) {
  // The length is checked first, so the cuts below stay in range: 7 + 2 + 4 = 13 characters, as in
  // "/32x24/gb.png"; "/32x24/GB.png" has the length but fails the letter test.
  static const std::string prefix = "/32x24/", suffix = ".png";
  if (path.size() != prefix.size() + 2 + suffix.size() || path.rfind(prefix, 0) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  std::string code = path.substr(prefix.size(), 2);
  for (char c : code)
    if (c < 'a' || c > 'z') return std::nullopt;
  return code;
}

}  // namespace

struct FlagImageService::Impl {
  Options options;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  // Lets the constructor's wait end when listening returns at once; is_running alone would keep it
  // spinning.
  std::atomic<bool> listenEnded{false};
  int port = 0;

  // Runs on the server's worker threads: it reads `options`, which is fixed before listening
  // starts, and writes nothing shared.
  void handle(const httplib::Request& req, httplib::Response& res) {
    auto code = codeOf(req.path);
    std::filesystem::path file;
    std::error_code ec;
    if (code) file = options.directory / "32x24" / (*code + ".png");
    if (!code || !std::filesystem::is_regular_file(file, ec)) {
      res.status = 404;
      res.set_content("no such flag\n", "text/plain");
      return;
    }
    try {
      res.set_content(readFile(file), "image/png");
      res.set_header("Cache-Control", "max-age=86400");
    } catch (const std::exception&) {
      res.status = 500;
      res.set_content("unreadable flag\n", "text/plain");
    }
  }
};

std::filesystem::path FlagImageService::setUpDirectory() {
  const char* dir = std::getenv("ZANDREL_FLAG_DATA_DIR");
  // The first name is an environment variable, the second a path compiled in under the same name;
  // an empty variable counts as unset.
  return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(ZANDREL_FLAG_DATA_DIR);
}

FlagImageService::FlagImageService(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  const auto tls = impl_->options.directory / "tls";
  impl_->server = platform::newHttpsServer({readFile(tls / "cert.pem"), readFile(tls / "key.pem")});
  auto* impl = impl_.get();
  // [\s\S] also matches line breaks, which a dot does not, so every GET path reaches handle.
  impl_->server->Get(R"([\s\S]*)", [impl](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); });
  if (impl_->options.port > 0) {
    if (!impl_->server->bind_to_port("127.0.0.1", impl_->options.port))
      throw std::runtime_error("flag image service: cannot listen on 127.0.0.1:" + std::to_string(impl_->options.port));
    impl_->port = impl_->options.port;
  } else {
    impl_->port = impl_->server->bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0) throw std::runtime_error("flag image service: cannot listen on 127.0.0.1");
  }
  impl_->thread = std::thread([impl] {
    impl->server->listen_after_bind();
    impl->listenEnded = true;
  });
  while (!impl_->server->is_running() && !impl_->listenEnded) std::this_thread::yield();
  if (!impl_->server->is_running()) throw std::runtime_error("flag image service: listening failed");
}

FlagImageService::~FlagImageService() {
  // The join must come before Impl goes, since the thread and the handler use it through a plain
  // pointer.
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int FlagImageService::port() const { return impl_->port; }
std::string FlagImageService::url() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }
std::filesystem::path FlagImageService::certificateFile() const { return impl_->options.directory / "tls" / "cert.pem"; }

std::unique_ptr<FlagImageService> FlagImageService::startUnlessConfigured() {
  if (platform::Settings::isSet(kUrlSetting)) return nullptr;
  auto service = std::make_unique<FlagImageService>(Options{.directory = setUpDirectory()});
  // Set once the service listens: if starting it throws, both variables stay as they were.
  setenv(kUrlSetting, service->url().c_str(), 1);
  setenv(kCertificateSetting, service->certificateFile().c_str(), 1);
  platform::Settings::reload();
  return service;
}

}  // namespace host
