/*
 * Makes P-256 keys and X.509 certificates with OpenSSL, hands them out as PEM text, and turns that
 * text back into objects for signing and for an HTTPS server. The authority comes first; its PEM
 * pair signs the loopback certificate, whose own PEM pair then sets up the server. Both directions
 * share two process-wide stores keyed by the exact PEM text: writing an object fills them, and
 * reading looks there before it decodes. A failed check throws std::runtime_error, which the two
 * PEM tests turn into false.
 */
#include "platform/tls_certificates.h"

#include <httplib.h>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Leaves OpenSSL's per-thread error queue as it is, so code that carries on after a failure has to
// clear the queue itself, as readsBack does.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificates: ") + what);
}

// X509 and EVP_PKEY are reference counted: freeing one here drops a single reference, so an object
// also held by a store outlives its Cert or Key.
struct Free {
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
using Cert = std::unique_ptr<X509, Free>;
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Bio = std::unique_ptr<BIO, Free>;

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  return key;
}

// The context names issuer and subject because some values are computed from them: "hash" from the
// subject's public key, "keyid" from the issuer's key identifier. The certificate's key must
// therefore be set first. X509_add_ext stores a copy, so the extension made here is freed.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate of `key` named `commonName`, signed by `issuer` (self-signed when null).
Cert newCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa, int validDays) {
  Cert cert(X509_new());
  check(cert != nullptr, "certificate");
  X509* c = cert.get();
  // X.509 counts versions from zero: 2 means v3, the version that allows extensions.
  X509_set_version(c, 2);
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // With the top bit clear the serial fits 16 bytes as a positive DER integer: a first byte of
  // 0xFF becomes 0x7F and needs no leading zero byte.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(c));
  BN_free(bn);
  // Both times count from now, so validDays = 1 gives a window of 25 hours.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), long(validDays) * 24 * 3600);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Zandrel"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  // A self-signed certificate is its own signer, so its subject must be complete before the issuer
  // name is copied from it.
  X509* signer = issuer ? issuer : c;
  X509_set_issuer_name(c, X509_get_subject_name(signer));
  if (isCa) {
    addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(c, signer, NID_subject_key_identifier, "hash");
  } else {
    addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
    addExtension(c, signer, NID_ext_key_usage, "serverAuth");
    // Clients match the host against these names, and an address needs an IP entry of its own.
    addExtension(c, signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(c, signer, NID_authority_key_identifier, "keyid");
  }
  // Signing comes last because the signature covers every field and extension above. X509_sign
  // returns the signature's length, hence the test for more than zero.
  check(X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signature");
  return cert;
}

// The keys and certificates this process made or read, by their PEM, the last few of each: a
// start reads back what it has just made (the authority, then the server's certificate) or just
// checked, and reading a key back is the dearest step of it (OpenSSL sets up its decoders anew
// for each). Held to the process's end: OpenSSL may have cleaned up before a static's
// destructor would run.
template <class T, int (*upRef)(T*), void (*unRef)(T*)>
class Kept {
 public:
  // A new reference to the one read from `pem`, or null.
  T* find(const std::string& pem) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [text, object] : kept_) {
      if (text == pem) {
        // The reference is taken under the lock; otherwise another thread's keep could evict and
        // free the object before the caller owns it.
        upRef(object);
        return object;
      }
    }
    return nullptr;
  }
  void keep(std::string pem, T* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& kept : kept_) {
      if (kept.first == pem) return;
    }
    upRef(object);
    // The entry kept longest goes first, and a find does not renew it: a fifth distinct PEM pushes
    // out the first. Only the store's reference is dropped, so callers still holding the object
    // are unaffected.
    if (kept_.size() == kLimit) {
      unRef(kept_.front().second);
      kept_.erase(kept_.begin());
    }
    kept_.emplace_back(std::move(pem), object);
  }

 private:
  static constexpr size_t kLimit = 4;
  std::mutex mutex_;
  std::vector<std::pair<std::string, T*>> kept_;
};

Kept<X509, X509_up_ref, X509_free>& keptCerts() {
  static auto* kept = new Kept<X509, X509_up_ref, X509_free>;
  return *kept;
}
Kept<EVP_PKEY, EVP_PKEY_up_ref, EVP_PKEY_free>& keptKeys() {
  static auto* kept = new Kept<EVP_PKEY, EVP_PKEY_up_ref, EVP_PKEY_free>;
  return *kept;
}

std::string pemOf(BIO* bio) {
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  // The data belongs to the BIO, so it is copied before the caller frees that.
  return std::string(data, size_t(len));
}

std::string pemOf(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  std::string pem = pemOf(bio.get());
  keptCerts().keep(pem, cert);
  return pem;
}

std::string pemOf(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  std::string pem = pemOf(bio.get());
  keptKeys().keep(pem, key);
  return pem;
}

Cert certFromPem(const std::string& pem) {
  // The reference find took passes to the Cert. Text that differs by even a trailing newline
  // misses and is decoded afresh.
  if (X509* kept = keptCerts().find(pem)) return Cert(kept);
  Bio bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
  Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  check(cert != nullptr, "certificate PEM");
  keptCerts().keep(pem, cert.get());
  return cert;
}

Key keyFromPem(const std::string& pem) {
  if (EVP_PKEY* kept = keptKeys().find(pem)) return Key(kept);
  Bio bio(BIO_new_mem_buf(pem.data(), int(pem.size())));
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  check(key != nullptr, "key PEM");
  keptKeys().keep(pem, key.get());
  return key;
}

}  // namespace

TlsAuthority TlsAuthority::make(const std::string& commonName, int validDays) {
  Key key = newKey();
  Cert cert = newCert(key.get(), commonName, nullptr, nullptr, true, validDays);
  return {pemOf(cert.get()), pemOf(key.get())};
}

TlsServerCertificate issueLoopbackCertificate(const TlsAuthority& authority, int validDays) {
  Cert ca = certFromPem(authority.certPem);
  Key caKey = keyFromPem(authority.keyPem);
  // A certificate signed with a key not the authority's would be trusted by no client.
  const bool matches = X509_check_private_key(ca.get(), caKey.get()) == 1;
  // A mismatch leaves entries in the error queue; they are cleared before check can throw, so
  // later OpenSSL calls on this thread do not report them.
  ERR_clear_error();
  check(matches, "the authority's key is not its certificate's");
  Key key = newKey();
  Cert cert = newCert(key.get(), "localhost", ca.get(), caKey.get(), false, validDays);
  return {pemOf(cert.get()), pemOf(key.get())};
}

namespace {

template <class Read>
bool readsBack(Read read, const std::string& pem) {
  // Success also leaves the object in its store, so a later read of the same text is a lookup.
  // Other exceptions, such as std::bad_alloc, pass through.
  try {
    (void)read(pem);
    return true;
  } catch (const std::runtime_error&) {
    ERR_clear_error();
    return false;
  }
}

}  // namespace

bool isCertificatePem(const std::string& pem) { return readsBack(certFromPem, pem); }
bool isPrivateKeyPem(const std::string& pem) { return readsBack(keyFromPem, pem); }

std::unique_ptr<httplib::SSLServer> newHttpsServer(const TlsServerCertificate& certificate) {
  Cert cert = certFromPem(certificate.certPem);
  Key key = keyFromPem(certificate.keyPem);
  // The server's context takes its own references to both.
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  check(server->is_valid(), "server TLS set-up");
  return server;
}

}  // namespace platform
