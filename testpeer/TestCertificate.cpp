#include "testpeer/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace ql::peer {
namespace {

// Wraps an OpenSSL free function as a unique_ptr deleter, so every early throw frees the key,
// certificate or BIO.
template <class T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  // The context names the certificate as both subject and issuer. This lets "hash" compute the
  // subject key identifier from the certificate's own public key.
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

std::string drain(BIO* bio) {
  char* data = nullptr;
  // The pointer refers to the BIO's own buffer, so its contents are copied into the string before
  // the BIO is freed.
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace

TestCertificate TestCertificate::generate() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key");
  Cert cert(X509_new());
  check(cert != nullptr, "certificate");
  // The version field is zero-based, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Backdating notBefore by an hour lets a client whose clock is up to an hour behind still accept
  // the certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer equals subject, so the certificate signs itself.
  X509_set_issuer_name(cert.get(), name);
  // CA:TRUE lets clients use this same certificate as their CA bundle.
  addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(cert.get(), NID_subject_key_identifier, "hash");
  addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

  TestCertificate out;
  Bio certBio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(certBio.get(), cert.get()) == 1, "certificate PEM");
  out.certPem = drain(certBio.get());
  Bio keyBio(BIO_new(BIO_s_mem()));
  // The key is written unencrypted, because no cipher or passphrase is given.
  check(
      PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
      "key PEM");
  out.keyPem = drain(keyBio.get());
  return out;
}

void TestCertificate::writeTo(const std::filesystem::path& dir) const {
  std::filesystem::create_directories(dir);
  // Existing files of these names are overwritten.
  std::ofstream(certFile(dir), std::ios::binary) << certPem;
  std::ofstream(keyFile(dir), std::ios::binary) << keyPem;
}

}  // namespace ql::peer
