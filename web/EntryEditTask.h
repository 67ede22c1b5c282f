#pragma once
// The three application-server requests of an activity work: its record added or changed, and
// its files uploaded. The task keeps nothing between calls; each call builds its request, sends it
// through `HttpRequest` and hands the client's flag and reply to the callback unchanged. Calls
// missing what the server needs send nothing and never call back.
#include <string>
#include <vector>

#include "foundation/HttpRequest.h"

namespace ql {

class EntryEditTask {
 public:
  using Callback = HttpRequest::Completion;

  static constexpr const char* kAddPath = "/act/addEpEntry.htm";
  static constexpr const char* kModifyPath = "/act/modifyEpEntry.htm";
  static constexpr const char* kUploadPath = "/act/uploadeEpEntryFile.htm";

  void addEpEntry(const std::string& accountId, const std::string& uuid, int type, int groupType,
                  int imgNum, int videoNum, const std::string& content, Callback callback);
  void modifyEpEntry(const std::string& accountId, const std::string& uuid, int type, int groupType,
                     int imgNum, int videoNum, const std::string& content, Callback callback);
  // One part per file, named by the name at the same position; every part travels as
  // "image/jpeg" (the server expects it, the video included), pictures at quality code 1.
  void uploadFiles(std::vector<UploadFile> files, const std::vector<std::string>& names, int type,
                   const std::string& userId, const std::string& uuid,
                   HttpRequest::Progress process, Callback callback);

 private:
  void sendRecord(const char* path, const std::string& accountId, const std::string& uuid, int type,
                  int groupType, int imgNum, int videoNum, const std::string& content,
                  Callback callback);
};

}  // namespace ql
