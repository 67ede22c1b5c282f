// Digests, signatures, ciphers, the device identifier and the signed link builders, against
// vectors computed independently (Python hashlib, the openssl command line).
#include "foundation/SecurityUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "foundation/AccessUtil.h"
#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtil.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "platform/config/Config.h"
#include "platform/keychain/Keychain.h"
#include "testing/Fixture.h"

namespace ql {
namespace {

class SecurityTest : public test::Fixture {};

TEST_F(SecurityTest, Md5HexDigest) {
  // An absent text gives "", while an empty text gives a real 32-digit digest, so the two can be
  // told apart.
  EXPECT_EQ(SecurityUtils::md5HexDigest(std::nullopt), "");
  EXPECT_EQ(SecurityUtils::md5HexDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
  // Up to the first NUL only.
  EXPECT_EQ(SecurityUtils::md5HexDigest(std::string("a\0b", 3)),
            "0cc175b9c0f1b6a831c399e269772661");
}

TEST_F(SecurityTest, RequestSignatureVectors) {
  struct Case {
    const char* name;
    Json params;
    std::optional<std::string> expected;
  } cases[] = {
      {"example", {{"accountId", "123"}, {"type", "2"}}, "c9e41ffa7df1d2f62964e4f278d387d3"},
      {"only account", {{"accountId", "7"}}, "2a9631c46042c038c8bfb0db46c2e957"},
      {"securyKey is never signed",
       {{"securyKey", "x"}, {"accountId", "7"}},
       "2a9631c46042c038c8bfb0db46c2e957"},
      {"upper before _ before lower",
       {{"b", "1"}, {"accountId", "9"}, {"_", "3"}, {"B", "2"}},
       "00d18da362900f8f1f4f083a49bca6a3"},
      // UTF-16 order puts U+1F600 (a surrogate pair) before U+FF21; UTF-8 order would not.
      {"UTF-16 order",
       {{"\uFF21", "2"}, {"\U0001F600", "1"}, {"accountId", "5"}},
       "8188f92af9b58d5c567aa5f7ebab447f"},
      {"numbers and booleans",
       {{"t", true}, {"n", 30.0}, {"i", 42}, {"f", 29.9}, {"accountId", "1"}},
       "51866bcae28477106cc098e463ade707"},
      {"& and = unescaped",
       {{"q", "a&b=c"}, {"accountId", "1"}},
       "312ce13a0a00c3a8fdcd5a5730f6dd53"},
      {"Chinese", {{"name", "张三"}, {"accountId", "1"}}, "35487fb31f8a36ba5f7b9237f8891990"},
      {"no accountId", {{"type", "2"}}, std::nullopt},
      {"no pair", Json::object(), std::nullopt},
  };
  // In the mixed-case row the keys sort by code unit as B, _, accountId, b. The signed text is
  // therefore "B=2&_=3&accountId=9&b=1" followed by the tail "9". The "no pair" row is absent
  // because accountId is missing.
  for (const auto& c : cases) {
    EXPECT_EQ(SecurityUtils::createSecureKey(c.params), c.expected) << c.name;
  }
  // Signs "phone=13800000000" with the same number appended as the tail.
  EXPECT_EQ(SecurityUtils::createSecureKeyWithTail({{"phone", "13800000000"}}, "13800000000"),
            "2cbdc549fc3ded92cfa84afc6817f222");
  // An empty object has no pair to sign, so even an explicit tail gives an absent result.
  EXPECT_EQ(SecurityUtils::createSecureKeyWithTail(Json::object(), "1"), std::nullopt);
}

TEST_F(SecurityTest, ShaFamily) {
  struct Case {
    std::optional<std::string> text;
    const char* sha1;
    const char* sha224;
    const char* sha256;
    const char* sha384;
    const char* sha512;
  } cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c"
       "8"
       "25a7",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3f"
       "e"
       "ebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"张三", "ced07fb42b05a2ed9efa330250e2bb9175f962ce",
       "76357c3228f9ce41414b602f494afe4485f7512300ff17d4b4604625",
       "1d841bc0ee98309cb7916670b7f0fdef5f4c35150711a41405ef3633b56322cf",
       "d2e898b92998feeedf58678e8843463aa861fe9584a1d22d67d3eadcec2d3d0476a5e9357f1a00eaad557cac0b"
       "6e00a3",
       "97575326adce5a8df8c8137414bba2e95f70d569b0c2e54a94e6fa104f8eb0c1aeb0402c06b95eb81ba82914b00"
       "d"
       "998bc66c82d95cfb5b8115b68c686b0ae54f"},
      // All bytes, the NUL included.
      {std::string("a\0b", 3), "4a3dec2d1f8245280855c42db0ee4239f917fdb8",
       "ae34ddad87465d32c8b179d811015ee23ef83620db929564d68d2991",
       "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138",
       "5fd7a99c35c0967bb32c5aa842080dfaf74e65f268751387f23272b9506b887a21947a61896b588eececbb9c5d0"
       "9c15e",
       "48dd66f05b49586e072c9f3485a10982231e246b46fd5eb1765721c855610c5a81744d49b1cc7ffeeed783f6819"
       "f"
       "d3702d659ce14b5b9b4f5d14f2e05cc375b5"},
      // Absent is no bytes.
      {std::nullopt, "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f148"
       "98b95b",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877"
       "e"
       "ec2f63b931bd47417a81a538327af927da3e"},
  };
  // Each input is checked against all five digests. The NUL row shows that, unlike md5HexDigest,
  // the SHA functions hash past an embedded NUL. The absent row hashes zero bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(SecurityUtils::sha1(c.text), c.sha1);
    EXPECT_EQ(SecurityUtils::sha224(c.text), c.sha224);
    EXPECT_EQ(SecurityUtils::sha256(c.text), c.sha256);
    EXPECT_EQ(SecurityUtils::sha384(c.text), c.sha384);
    EXPECT_EQ(SecurityUtils::sha512(c.text), c.sha512);
  }
}

TEST_F(SecurityTest, CipherVectorsAndRoundTrips) {
  // openssl enc -des-ecb -K 3132333435363738 / -aes-256-cbc with a zero IV.
  EXPECT_EQ(SecurityUtil::encryptUseDES("hello", "12345678"), "uhbGoCVxJa8=");
  EXPECT_EQ(SecurityUtil::encryptUseDES("青萝学", "12345678"), "uHcWGuI1OWfi80vpnP1TCA==");
  EXPECT_EQ(SecurityUtil::encryptUseAES("hello", "0123456789abcdef0123456789abcdef"),
            "pZwJZBLuy3mDACEQT4YTBw==");
  // Only the first 8 / 32 bytes of the key count.
  EXPECT_EQ(SecurityUtil::encryptUseDES("hello", "12345678-and-more"), "uhbGoCVxJa8=");
  EXPECT_EQ(SecurityUtil::encryptUseAES("hello", "0123456789abcdef0123456789abcdef!!"),
            "pZwJZBLuy3mDACEQT4YTBw==");
  // Decrypting the multibyte vector above must give back the exact UTF-8 text.
  EXPECT_EQ(SecurityUtil::decryptUseDES("uHcWGuI1OWfi80vpnP1TCA==", "12345678"), "青萝学");

  // Longer than the old fixed 1024-byte area.
  std::string longText(3000, 'x');
  // 3000 ASCII bytes plus one three-byte UTF-8 character make 3003 bytes. DES pads them to 3008,
  // and Base64 carries those as 4012 characters. The decrypt's UTF-8 check must then accept the
  // final character intact.
  longText += "尾";
  auto encrypted = SecurityUtil::encryptUseDES(longText, "12345678");
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(SecurityUtil::decryptUseDES(*encrypted, "12345678"), longText);
  // The AES key is exactly 32 bytes, the shortest length accepted.
  EXPECT_TRUE(SecurityUtil::encryptUseAES(longText, std::string(32, 'k')));
}

TEST_F(SecurityTest, CipherFailuresGiveAbsent) {
  // Keys one byte short of 8 or 32 are refused before any cipher runs.
  EXPECT_EQ(SecurityUtil::encryptUseDES("hello", "1234567"), std::nullopt);
  EXPECT_EQ(SecurityUtil::encryptUseAES("hello", std::string(31, 'k')), std::nullopt);
  EXPECT_EQ(SecurityUtil::decryptUseDES("uhbGoCVxJa8=", "1234567"), std::nullopt);
  EXPECT_EQ(SecurityUtil::decryptUseDES("uhbGoCVxJa8", "12345678"), std::nullopt);   // no padding
  EXPECT_EQ(SecurityUtil::decryptUseDES("uhbG*CVxJa8=", "12345678"), std::nullopt);  // alphabet
  // Depends on the wrong key leaving this vector's decrypted final block without valid padding.
  EXPECT_EQ(SecurityUtil::decryptUseDES("uhbGoCVxJa8=", "87654321"), std::nullopt);  // padding
  // A ciphertext whose plaintext is not UTF-8 (bytes FF FE).
  auto bytes = SecurityUtil::encryptUseDES(std::string("\xff\xfe", 2), "12345678");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(SecurityUtil::decryptUseDES(*bytes, "12345678"), std::nullopt);
}

TEST_F(SecurityTest, DeviceIdentifierIsCreatedOnceAndKept) {
  // The id must be upper-case hex in 8-4-4-4-12 form, with version digit 4 and a variant digit of
  // 8, 9, A or B. A second call must return the stored value.
  std::string id = KeyUtils::setKeyChainValue();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]"
                                              "{3}-[0-9A-F]{12}")))
      << id;
  EXPECT_EQ(KeyUtils::setKeyChainValue(), id);

  // A fresh keychain object reading the same file (a later run) sees the same id.
  platform::Keychain later(platform::Keychain::shared().file());
  // Reading the shared keychain's file through a new object checks that the id reached the file
  // and is not only held in memory.
  EXPECT_EQ(later.get(KeyUtils::keychainService(), KeyUtils::kDeviceIdAccount), id);
  struct stat st {};
  ASSERT_EQ(::stat(platform::Keychain::shared().file().c_str(), &st), 0);
  // The keychain file must be readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // An empty item is replaced.
  platform::Keychain::shared().set(KeyUtils::keychainService(), KeyUtils::kDeviceIdAccount, "");
  std::string replaced = KeyUtils::setKeyChainValue();
  EXPECT_EQ(replaced.size(), 36u);
  EXPECT_NE(replaced, id);
  // Two UUIDs made one after the other must differ.
  EXPECT_NE(KeyUtils::gen_uuid(), KeyUtils::gen_uuid());
}

TEST_F(SecurityTest, SignedLinkBuilders) {
  // Points the app server at a local address so the expected GET URL is fixed.
  platform::Config::shared().set(platform::Config::kAppServer, "http://127.0.0.1:8080");
  std::string device = KeyUtils::setKeyChainValue();
  Json params = {{"accountId", "42"}, {"q", "a b&c=d"}};
  auto post = TavuApiHttpUrlString::createParamsPOST(params);
  ASSERT_TRUE(post);
  EXPECT_EQ((*post)["platformType"], "5");
  EXPECT_EQ((*post)["appVersion"], "3.1.2");
  EXPECT_EQ((*post)["deviceNumber"], device);
  Json unsignedCopy = *post;
  unsignedCopy.erase("securyKey");
  // Signing the POST params again without securyKey must give the same value, so the signature
  // also covers the added platformType, appVersion and deviceNumber fields.
  EXPECT_EQ((*post)["securyKey"], *SecurityUtils::createSecureKey(unsignedCopy));

  auto url = TavuApiHttpUrlString::createHttpUrlGET("/api/x.htm", params);
  ASSERT_TRUE(url);
  // The GET URL keeps the pairs in order and percent-encodes space, '&' and '=' inside values. It
  // ends with a trailing '&' and carries the same signature as the POST params.
  std::string expected =
      "http://127.0.0.1:8080/api/x.htm?accountId=42&q=a%20b%26c%3Dd&"
      "platformType=5&deviceNumber=" +
      device + "&appVersion=3.1.2&securyKey=" + post->at("securyKey").get<std::string>() + "&";
  EXPECT_EQ(*url, expected);
  // Params without accountId must give no URL, matching createSecureKey's rule.
  EXPECT_EQ(TavuApiHttpUrlString::createHttpUrlGET("/api/x.htm", {{"type", "1"}}), std::nullopt);
}

TEST_F(SecurityTest, ImageVariants) {
  EXPECT_EQ(AccessUtil::getLargeImage("http://h/p/s123.jpg"), "http://h/p/l123.jpg");
  EXPECT_EQ(AccessUtil::getMiddleImage("http://h/p/s123.jpg"), "http://h/p/m123.jpg");
  // "a.jpg" must become "s.jpg". A URL with nothing after its last '/', or a text with no '/',
  // must come back unchanged.
  EXPECT_EQ(AccessUtil::getSmallImage("http://h/a.jpg"), "http://h/s.jpg");
  EXPECT_EQ(AccessUtil::getSmallImage("http://h/"), "http://h/");
  EXPECT_EQ(AccessUtil::getSmallImage("nolink"), "nolink");
  // hasSmallSuffix must be false both for a segment named only "_small.jpg" and for an empty text.
  EXPECT_FALSE(AccessUtil::hasSmallSuffix("http://h/_small.jpg"));
  EXPECT_FALSE(AccessUtil::hasSmallSuffix(""));
}

}  // namespace
}  // namespace ql
