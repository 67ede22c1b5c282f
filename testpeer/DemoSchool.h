#pragma once
// The demo school the peer answers from when a test scripts nothing: one school with grades and
// classes, teachers with their roles, parents with students, a person with two accounts, message
// templates, columns and banners, and a class group with members (data/school.json).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace ql::peer {

class HttpServer;

// The demo school's accounts (data/school.json), named for the tests, the demo and the
// benchmarks: 王芳, a class-charge teacher who is also a parent (two accounts); 李强, a teacher
// with an open account beside; 张伟 and 陈静, parents.
inline const std::string kWangId = "a1000000000000000000000000000001";
inline const std::string kWangParentId = "a1000000000000000000000000000002";
inline const std::string kLiId = "a1000000000000000000000000000003";
inline const std::string kZhangId = "a1000000000000000000000000000004";
inline const std::string kChenId = "a1000000000000000000000000000005";
inline const std::string kLiOpenId = "a1000000000000000000000000000006";
inline const std::string kZhaoId = "a1000000000000000000000000000007";  // school administrator

class DemoSchool {
 public:
  // Reads the bundled data set; throws std::runtime_error when it is missing or malformed.
  DemoSchool();
  explicit DemoSchool(const std::filesystem::path& file);

  static std::filesystem::path dataDir();
  static std::string dataFile(const std::string& name);  // bytes of a file in dataDir(), or ""

  const Json& data() const { return data_; }
  // The "users" entry of an account (what the login reply carries), if the account exists.
  std::optional<Json> user(const std::string& accountId) const;
  // Every account of the person who owns `accountId`, in data order.
  std::vector<Json> sameAccounts(const std::string& accountId) const;
  // The accounts a password login matches: user name and auth = MD5(user name + password).
  std::vector<Json> login(const std::string& username, const std::string& auth) const;
  // The password of an account, for tests that log in as it.
  std::string password(const std::string& accountId) const;

  // Default routes of the application server and portal, and of the statistics collector.
  void install(HttpServer& app) const;
  static void installCollector(HttpServer& collector);

 private:
  Json data_;
};

}  // namespace ql::peer
