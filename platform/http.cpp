/*
 * Runs an HTTP exchange with libcurl on a worker thread and gives the whole answer or an
 * HttpError. The request is checked first, then a curl easy handle is driven through a multi
 * handle in a loop that keeps its own time limits. Meanwhile the header and body callbacks fill a
 * Transfer, from which the loop learns which limit applies and the error mapping learns why curl
 * stopped. sendWithin puts a further limit around any client; it ends the caller's wait, not the
 * transfer.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "runtime/worker.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 can have,
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// curl hands over header lines with their CR LF; with it gone, the line that ends a head is empty.
// The result points into the caller's bytes and is valid as long as they are.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// This is narrower than HTTP's own token rule: a name with '!' or '+' is refused too.
bool isToken(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
  });
}

// A NUL counts as a break because curl takes C strings and would cut the text there. It needs its
// own search, since the "\r\n" literal ends at its first NUL.
bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos; }

// Refuses what would change the request's meaning: header injection, odd methods, other schemes.
void validate(const HttpRequest& r) {
  if (!startsWithIgnoreCase(r.url, "https://") && !startsWithIgnoreCase(r.url, "http://")) {
    throw HttpError(HttpErrorKind::invalidRequest, "Only http and https URLs are allowed");
  }
  if (r.httpsOnly && !startsWithIgnoreCase(r.url, "https://")) {
    throw HttpError(HttpErrorKind::invalidRequest, "Only https URLs are allowed for this request");
  }
  if (hasLineBreak(r.url) || r.url.find(' ') != std::string::npos) {
    throw HttpError(HttpErrorKind::invalidRequest, "The URL contains blanks or line breaks");
  }
  if (!isToken(r.method)) throw HttpError(HttpErrorKind::invalidRequest, "Not an HTTP method: " + r.method);
  for (const auto& [name, value] : r.headers) {
    if (!isToken(name) || hasLineBreak(value)) {
      // The value is left out of the message, and the name is shown only when it is well formed.
      throw HttpError(HttpErrorKind::invalidRequest, "Malformed header " + (isToken(name) ? name : std::string("name")));
    }
  }
}

void globalInit() {
  static std::once_flag once;
  // Transfers start on worker threads, so several may arrive here at once; call_once makes the
  // others wait until curl is set up.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The Content-Length of a head, when it holds a plain decimal number.
std::optional<uint64_t> declaredLength(const HttpResponse& head) {
  std::optional<std::string> text = head.header("content-length");
  // Nineteen digits reach at most 9999999999999999999, which is below 2^64 (about 1.8e19), so the
  // sum below cannot overflow. A longer text counts as no announced length, and the limit is then
  // left to onBody.
  if (!text || text->empty() || text->size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + uint64_t(c - '0');
  }
  return n;
}

// The state shared by the callbacks and the loop in perform. It needs no lock, because curl calls
// back on the thread that is driving the handles. lastData has a meaning only once headDone is
// set.
struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse response;
  int headStatus = 0;
  bool headDone = false;
  bool tooLarge = false;
  std::optional<uint64_t> declared;  // an announced length over the limit
  Clock::time_point lastData;
};

// Tells whether curl will go on to another address, so that this head is not the final one. A 302
// without a Location is not followed and counts as the answer itself.
bool isFollowedRedirect(const Transfer& t, int status) {
  if (!t.request->followRedirects) return false;
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
  return std::any_of(t.response.headers.begin(), t.response.headers.end(),
                     [](const auto& h) { return equalsIgnoreCase(h.first, "location"); });
}

// curl calls this for each header line, the status line and the closing empty line included. A
// return value other than the line's length aborts the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * count;
  std::string_view line = trim(std::string_view(data, len));
  if (startsWithIgnoreCase(line, "HTTP/")) {
    // A new head (after 100 Continue or a followed redirect) replaces the last one's headers.
    t->response.headers.clear();
    auto sp = line.find(' ');
    // The three characters after the first blank are the code: "HTTP/1.1 404 Not Found" gives 404.
    // A line without a blank gives 0, which is not taken for a final head.
    t->headStatus = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
    return len;
  }
  if (line.empty()) {
    int s = t->headStatus;
    // A 1xx head is provisional and a followed redirect leads to another head, so the head limit
    // keeps running for both.
    if (s >= 200 && !isFollowedRedirect(*t, s)) {
      t->headDone = true;
      // The idle limit takes over from the head limit here and is measured from this moment,
      // before any body byte has come.
      t->lastData = Clock::now();
      // An announced length is the body's only when nothing is encoded; a compressed body's
      // decoded size is known only while it streams (onBody).
      auto encoding = t->response.header("content-encoding");
      if (t->request->maxBodyBytes && (!encoding || equalsIgnoreCase(*encoding, "identity"))) {
        auto declared = declaredLength(t->response);
        if (declared && *declared > *t->request->maxBodyBytes) {
          t->tooLarge = true;
          t->declared = declared;
          return 0;  // refused before the body streams
        }
      }
    }
    return len;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    // The split is at the first colon, so a value such as 12:30:00 keeps its own. Repeated headers
    // stay separate entries in the order they came.
    t->response.headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return len;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * count;
  t->lastData = Clock::now();
  // The check comes before the append, so the body never grows past the limit. With a limit of 10
  // and 8 bytes held, a piece of 2 fits exactly, while a piece of 3 is refused whole.
  if (t->request->maxBodyBytes && t->response.body.size() + len > *t->request->maxBodyBytes) {
    t->tooLarge = true;
    return 0;  // anything but len aborts the transfer
  }
  t->response.body.append(data, len);
  return len;
}

// Adds certificates to the trust the context already has, so the usual authorities still count.
CURLcode addExtraCa(CURL*, void* sslctx, void* user) {
  const auto* pem = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
  // The BIO reads the text in place without copying it, so the string must stay alive until
  // BIO_free.
  BIO* bio = BIO_new_mem_buf(pem->data(), int(pem->size()));
  if (!bio) return CURLE_OUT_OF_MEMORY;
  int added = 0;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    // The store takes its own reference to a certificate it accepts, so this one is released
    // either way.
    X509_free(cert);
  }
  BIO_free(bio);
  ERR_clear_error();  // the end of the PEM text reads as an error
  // A text that yields no certificate fails the connection instead of going on without the extra
  // trust.
  return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// The context's trust becomes the pinned certificates alone.
CURLcode pinCertificates(CURL*, void* sslctx, void* user) {
  const auto* pem = static_cast<const std::string*>(user);
  // A new store starts empty, so nothing the context trusted before carries over.
  X509_STORE* store = X509_STORE_new();
  if (!store) return CURLE_OUT_OF_MEMORY;
  BIO* bio = BIO_new_mem_buf(pem->data(), int(pem->size()));
  if (!bio) {
    X509_STORE_free(store);
    return CURLE_OUT_OF_MEMORY;
  }
  int added = 0;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, cert) == 1) ++added;
    X509_free(cert);
  }
  BIO_free(bio);
  ERR_clear_error();
  if (added == 0) {
    // Until the context takes the store over, it must be freed here on failure.
    X509_STORE_free(store);
    return CURLE_SSL_CACERT_BADFILE;
  }
  SSL_CTX_set_cert_store(static_cast<SSL_CTX*>(sslctx), store);  // the context owns it now
  return CURLE_OK;
}

HttpErrorKind kindOf(CURLcode code, const Transfer& t) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return HttpErrorKind::invalidRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return HttpErrorKind::connection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
      return HttpErrorKind::tls;
    case CURLE_FILESIZE_EXCEEDED:
      return HttpErrorKind::tooLarge;
    case CURLE_WRITE_ERROR:
      // curl reports a callback's refusal as a write error, so the flag tells a body over the
      // limit from other causes.
      return t.tooLarge ? HttpErrorKind::tooLarge : HttpErrorKind::protocol;
    case CURLE_OPERATION_TIMEDOUT:
      // The limit given to curl itself is the one on connecting; the loop in perform throws its
      // own timeouts without coming through here.
      return t.headDone ? HttpErrorKind::bodyTimeout : HttpErrorKind::headTimeout;
    default:
      return HttpErrorKind::protocol;
  }
}

// Frees the curl handles on every way out of perform, exceptions included. The easy handle must
// leave the multi handle before either is cleaned up, and the header list goes last because the
// easy handle points to it without a copy.
struct Handles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;
  ~Handles() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }
};

// At least 1, because curl reads a connect timeout of 0 as its default of 300 seconds.
long millis(core::Duration d) { return long(std::max<int64_t>(d.inMilliseconds(), 1)); }

}  // namespace

// Gives a copy of the first match; later headers of the same name are reached through the list.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (equalsIgnoreCase(k, name)) return v;
  }
  return std::nullopt;
}

std::string_view toString(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::invalidRequest: return "invalidRequest";
    case HttpErrorKind::connection: return "connection";
    case HttpErrorKind::tls: return "tls";
    case HttpErrorKind::headTimeout: return "headTimeout";
    case HttpErrorKind::bodyTimeout: return "bodyTimeout";
    case HttpErrorKind::deadline: return "deadline";
    case HttpErrorKind::tooLarge: return "tooLarge";
    case HttpErrorKind::protocol: return "protocol";
  }
  return "protocol";
}

// The kind's name leads the text, as in "deadline: No whole answer within 500 ms".
HttpError::HttpError(HttpErrorKind kind, const std::string& message, std::optional<uint64_t> declaredLength)
    : std::runtime_error(std::string(toString(kind)) + ": " + message), kind_(kind), declaredLength_(declaredLength) {}

CurlHttpClient::CurlHttpClient() = default;
CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {}

runtime::Future<HttpResponse> CurlHttpClient::send(HttpRequest request) {
  // The worker gets its own request and options, so the client object may go away while the
  // transfer runs.
  return runtime::runOnWorker(
      [request = std::move(request), options = options_]() -> HttpResponse { return perform(request, options); });
}

HttpResponse CurlHttpClient::perform(const HttpRequest& request, const Options& options) {
  validate(request);
  globalInit();
  // What the handles write into lives longer than they do: removing the easy handle at the end
  // can still report into the error buffer and call back into the transfer.
  Transfer t;
  t.request = &request;
  char errorText[CURL_ERROR_SIZE] = {};
  Handles h;
  h.easy = curl_easy_init();
  h.multi = curl_multi_init();
  if (!h.easy || !h.multi) throw HttpError(HttpErrorKind::protocol, "Cannot start a transfer");
  CURL* e = h.easy;
  curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
  const char* protocols = request.httpsOnly ? "https" : "http,https";
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects are held to the same protocols, so an https-only request cannot be led to plain
  // http.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  // Keeps curl from using signals for its timeouts, which does not suit a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Loopback addresses are reached directly even when the environment names a proxy.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the limit then counts decoded bytes
  // The tighter bound applies: a head limit of 5 s with a deadline of 3 s gives 3000 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(std::min(request.headTimeout, request.deadline)));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  // Pinned certificates win over extra ones when both are given. curl keeps just the pointer, and
  // the options outlive the handles.
  if (!options.pinnedPem.empty()) {
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, pinCertificates);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &options.pinnedPem);
  } else if (!options.extraCaPem.empty()) {
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, addExtraCa);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &options.extraCaPem);
  }

  if (request.method == "HEAD") {
    // With NOBODY curl does not wait for a body; setting only the method's name would leave it
    // waiting for the announced length.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  } else if (request.method != "GET") {
    // This changes the word sent, not how curl handles the exchange.
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
    // The size is given explicitly because the body may hold NUL bytes. An empty POST needs it as
    // well, or curl would try to read a body from its read callback. The bytes are not copied, so
    // the request must outlive the transfer.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
    // A body makes curl send POST; the request's own method stays.
    if (request.method == "GET") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
  }
  for (const auto& [name, value] : request.headers) {
    // curl copies the string, so a temporary is enough here.
    h.headers = curl_slist_append(h.headers, (name + ": " + value).c_str());
  }
  h.headers = curl_slist_append(h.headers, "Expect:");  // no 100-continue round trip
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, h.headers);

  curl_multi_add_handle(h.multi, e);
  h.added = true;

  // Our own clock on all three bounds: curl has none for "the head" or "a gap between pieces",
  // and the whole exchange is held to its deadline however the server paces its bytes.
  const auto start = Clock::now();
  const auto headBudget = std::chrono::microseconds(request.headTimeout.inMicroseconds());
  const auto idleBudget = std::chrono::microseconds(request.idleTimeout.inMicroseconds());
  const auto end = start + std::chrono::microseconds(request.deadline.inMicroseconds());
  for (;;) {
    int running = 0;
    if (curl_multi_perform(h.multi, &running) != CURLM_OK) throw HttpError(HttpErrorKind::protocol, "Transfer failed");
    // Zero means finished, well or badly; which one is read after the loop. The test comes before
    // the clocks, so an answer completed in this step counts even if a limit has just passed.
    if (running == 0) break;
    auto now = Clock::now();
    if (now >= end) {
      throw HttpError(HttpErrorKind::deadline,
                      "No whole answer within " + std::to_string(request.deadline.inMilliseconds()) + " ms");
    }
    // The next moment at which a limit could pass. With the last data at 7 s, an idle limit of 2 s
    // and a deadline of 8 s, it is 9 s, cut to 8 s below.
    Clock::time_point deadline;
    if (!t.headDone) {
      deadline = start + headBudget;
      if (now >= deadline) {
        throw HttpError(HttpErrorKind::headTimeout,
                        "No response head within " + std::to_string(request.headTimeout.inMilliseconds()) + " ms");
      }
    } else {
      deadline = t.lastData + idleBudget;
      if (now >= deadline) {
        throw HttpError(HttpErrorKind::bodyTimeout,
                        "The body stalled for " + std::to_string(request.idleTimeout.inMilliseconds()) + " ms");
      }
    }
    deadline = std::min(deadline, end);
    // The cast rounds down, so 1 ms is added: with 0.4 ms left the wait is 1 ms, not 0, and the
    // loop does not spin. The poll returns sooner when the socket has something, and after 50 ms
    // at the latest.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    curl_multi_poll(h.multi, nullptr, 0, int(std::clamp<int64_t>(wait, 1, 50)), nullptr);
  }

  CURLcode result = CURLE_OK;
  int left = 0;
  // The multi handle holds a single transfer, so its completion message is the one that sets the
  // result.
  while (CURLMsg* msg = curl_multi_info_read(h.multi, &left)) {
    if (msg->msg == CURLMSG_DONE) result = msg->data.result;
  }
  if (result != CURLE_OK) {
    auto kind = kindOf(result, t);
    // The buffer starts zeroed, so an empty text means that curl wrote no details.
    std::string message = errorText[0] ? errorText : curl_easy_strerror(result);
    std::optional<uint64_t> declared;
    if (kind == HttpErrorKind::tooLarge) {
      // The limit is present here, as the callbacks set tooLarge only when the request has one.
      message = "The body passed " + std::to_string(*request.maxBodyBytes) + " bytes";
      declared = t.declared;
    }
    throw HttpError(kind, message, declared);
  }
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = int(status);
  char* effective = nullptr;
  curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective);
  // The address belongs to the easy handle, so it is copied before the handle is cleaned up. After
  // redirects it is the last one reached.
  t.response.url = effective ? effective : request.url;
  // A member is not moved on return by itself; without std::move the whole body would be copied.
  return std::move(t.response);
}

std::shared_ptr<HttpClient> defaultHttpClient() {
  // Made on the first call and shared from then on, with neither pinned nor extra certificates.
  static auto client = std::make_shared<CurlHttpClient>();
  return client;
}

runtime::Future<HttpResponse> sendWithin(HttpClient& client, HttpRequest request, core::Duration limit) {
  auto done = std::make_shared<runtime::Completer<HttpResponse>>();
  runtime::Future<HttpResponse> answer = done->future();
  // The timer is shared so that the completion callback can cancel it after this function has
  // returned.
  auto timer = std::make_shared<runtime::Timer>(runtime::Timer::run(limit, [done, limit] {
    // The timer and the answer race to complete the same future, so each checks whether the other
    // was first.
    if (!done->isCompleted()) done->completeError(std::make_exception_ptr(runtime::TimeoutError(limit)));
  }));
  client.send(std::move(request)).onComplete([done, timer](const runtime::Future<HttpResponse>& f) {
    // Without this the timer would stay pending until the limit, long after a quick answer.
    timer->cancel();
    // An answer after the limit is dropped, since the caller has already had the TimeoutError.
    if (done->isCompleted()) return;
    try {
      // get rethrows the transfer's own failure, which the handler below passes on unchanged.
      done->complete(f.get());
    } catch (...) {
      done->completeError(std::current_exception());
    }
  });
  return answer;
}

}  // namespace platform
