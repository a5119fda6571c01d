#pragma once
// Certificates for services on this machine's loopback (OpenSSL): a certificate authority and
// server certificates for "localhost" and 127.0.0.1 signed by it, all as PEM. A client trusts
// such a server when it is given the authority's certificate (CurlHttpClient's extraCaPem).
// Keys are P-256; nothing here touches the disk. The servers are cpp-httplib's. The last few keys
// and certificates made or read are kept by their PEM, so that reading one back decodes nothing.

#include <memory>
#include <string>

namespace httplib {
class SSLServer;
}

namespace platform {

struct TlsAuthority {
  std::string certPem;
  std::string keyPem;
  // A new authority of `commonName`, valid from an hour ago for `validDays`.
  static TlsAuthority make(const std::string& commonName, int validDays);
};

struct TlsServerCertificate {
  std::string certPem;
  std::string keyPem;
};

// A new key and certificate for "localhost" and 127.0.0.1, valid from an hour ago for
// `validDays`, signed by `authority`. Throws std::runtime_error for an authority that does not
// read back from its PEM, or whose key is not its certificate's.
TlsServerCertificate issueLoopbackCertificate(const TlsAuthority& authority, int validDays);

// Whether the text reads as a PEM certificate, or as a PEM private key: which of an authority's two
// files is damaged.
bool isCertificatePem(const std::string& pem);
bool isPrivateKeyPem(const std::string& pem);

// A cpp-httplib HTTPS server with that certificate and key, not yet bound. Throws
// std::runtime_error when either does not read back or the server refuses them.
std::unique_ptr<httplib::SSLServer> newHttpsServer(const TlsServerCertificate& certificate);

}  // namespace platform
