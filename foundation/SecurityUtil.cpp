/*
 * Encrypts text with DES-ECB or AES-256-CBC and decrypts DES, carrying ciphertext as Base64
 * through SecurityUtils. The public methods cut the key to the cipher's key length, take the
 * cipher from a lazily built private OpenSSL library context, and make one whole-buffer pass
 * through run(). Every failure, from a short key to bad padding, comes back as an absent result
 * rather than an exception.
 */
#include "foundation/SecurityUtil.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>

#include "foundation/SecurityUtils.h"
#include "foundation/Utf16.h"
#include "platform/log/Log.h"

namespace ql {
namespace {

// DES lives in OpenSSL 3's legacy provider. It is loaded into a private library context so the
// process default context stays as it is.
struct CipherContext {
  OSSL_LIB_CTX* lib = nullptr;
  EVP_CIPHER* des = nullptr;
  EVP_CIPHER* aes = nullptr;

  // If the library context cannot be made, or a provider or algorithm is missing, the matching
  // pointer stays null, and run() turns that into an absent result.
  CipherContext() {
    lib = OSSL_LIB_CTX_new();
    if (!lib) return;
    OSSL_PROVIDER_load(lib, "default");
    OSSL_PROVIDER_load(lib, "legacy");
    des = EVP_CIPHER_fetch(lib, "DES-ECB", nullptr);
    aes = EVP_CIPHER_fetch(lib, "AES-256-CBC", nullptr);
  }
};

const CipherContext& ciphers() {
  // Built on the first call and initialized only once even when first calls overlap, as C++
  // guarantees for function-local statics. It is never deleted, so the returned reference stays
  // valid until the process ends.
  static const CipherContext* context = new CipherContext();
  return *context;
}

std::optional<std::string> run(const EVP_CIPHER* cipher, bool encrypt, std::string_view key,
                               std::string_view input) {
  if (!cipher) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  // A zero IV: DES-ECB ignores it and AES-CBC starts from it.
  unsigned char iv[EVP_MAX_IV_LENGTH] = {};
  // The key pointer is read for the cipher's full key length, so it must hold at least 8 bytes for
  // DES or 32 for AES. encrypt() and decryptUseDES() check this before calling.
  if (!ctx ||
      EVP_CipherInit_ex2(ctx.get(), cipher, reinterpret_cast<const unsigned char*>(key.data()), iv,
                         encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  // Sized from the input, so long texts are not cut off at a fixed buffer.
  std::string out(input.size() + static_cast<size_t>(EVP_CIPHER_get_block_size(cipher)), '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
    return std::nullopt;
  }
  // Padding can grow the output by up to one block. For example, 5 bytes under DES get a 13-byte
  // buffer and come out as 8 bytes. When decrypting, a bad final block makes EVP_CipherFinal_ex
  // fail, and the result is absent.
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

std::optional<std::string> encrypt(const EVP_CIPHER* cipher, size_t keyLength,
                                   const std::string& plain, const std::string& key) {
  if (key.size() < keyLength) return std::nullopt;
  auto out = run(cipher, true, std::string_view(key).substr(0, keyLength), plain);
  if (!out) return std::nullopt;
  return SecurityUtils::base64Encode(*out);
}

}  // namespace

std::optional<std::string> SecurityUtil::encryptUseDES(const std::string& plainText,
                                                       const std::string& key) {
  auto out = encrypt(ciphers().des, 8, plainText, key);
  if (!out) QL_LOGD("DES加密失败");
  return out;
}

std::optional<std::string> SecurityUtil::decryptUseDES(const std::string& base64Text,
                                                       const std::string& key) {
  if (key.size() < 8) return std::nullopt;
  auto data = SecurityUtils::base64Decode(base64Text);
  if (!data) return std::nullopt;
  auto plain = run(ciphers().des, false, std::string_view(key).substr(0, 8), *data);
  // Succeeds only when the padding checks out and the plaintext is valid UTF-8, so binary
  // plaintext always comes back absent.
  if (!plain || !Utf16::isValidUtf8(*plain)) return std::nullopt;
  return plain;
}

std::optional<std::string> SecurityUtil::encryptUseAES(const std::string& plainText,
                                                       const std::string& key) {
  auto out = encrypt(ciphers().aes, 32, plainText, key);
  if (!out) QL_LOGD("AES加密失败");
  return out;
}

}  // namespace ql
