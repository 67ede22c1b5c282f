/*
 * Turns a composed message into a signed server request. sendMessage checks the user, the content
 * and the kind, then looks the type up in a static table whose rows give the path, the page-view
 * module, an extra check and the ordered parameter list. valueOf fills each parameter from the
 * message, the user's account id and the class ids derived from grades, and signedPath appends
 * "securyKey" over the signed subset. The voice and multi-file homework senders build their own
 * query and form and go through the same signedPath, while readMessage uses
 * TavuApiHttpUrlString::signedUrl. Each call reads the logged-in user afresh.
 */
#include "messages/compose/SendTavuMsgTask.h"

#include <utility>

#include "foundation/FileUtil.h"
#include "foundation/KeyUtils.h"
#include "foundation/SecurityUtils.h"
#include "foundation/ServerReply.h"
#include "foundation/StatisticsTask.h"
#include "foundation/StringUtils.h"
#include "foundation/TavuApiHttpUrlString.h"
#include "foundation/ToastHook.h"
#include "foundation/Utf16.h"
#include "platform/config/Config.h"
#include "platform/sandbox/Sandbox.h"
#include "store/LoginedUser.h"
#include "store/MsgDetailItem.h"

namespace ql {
namespace {

using Pairs = TavuApiHttpUrlString::QueryPairs;

// What a query parameter of a message is made of.
enum class Field {
  AccountId,
  Content,
  SaveTemplate,
  PlatformType,
  ReceiverIds,
  SendSelf,
  SmsSign,
  DeviceNumber,
  AppVersion,
  ClassIds,
  SubjectId,
  ClassId,
  SendRemark,
  SendAverageScore,
  SendZeroScore,
  ExamId,
  SubjectIds,
};

// One query parameter: its wire name, where its value comes from, and whether it enters the set
// "securyKey" is computed over. In the table, only the exam score's platformType is left out.
struct Param {
  const char* name;
  Field field;
  bool isSigned = true;
};

// The values a query is written from.
struct Values {
  const Message& message;
  std::string accountId;
  std::string classIds;
};

using Check = const char* (*)(const Message&, const LoginedUser&);

// One kind of message: where it goes, its page view, its own checks and its query in wire order
// ("securyKey" follows, over the signed parameters).
struct Kind {
  // kindOf matches type against Message::type. check returns a text to show, or null when the
  // message may go.
  int32_t type;
  const char* path;
  const char* moduleId;  // none for a colleague message
  Check check;
  std::vector<Param> query;
};

// Like the checks below, it returns the text for the first missing choice, or null. sendMessage
// toasts that text and stops.
const char* needsRecipients(const Message& m, const LoginedUser&) {
  return m.reveiverIdArray.empty() ? SendTavuMsgTask::kNoReceiverText : nullptr;
}

const char* needsSubjectAndClass(const Message& m, const LoginedUser&) {
  if (m.subjectId.empty()) return SendTavuMsgTask::kNoSubjectText;
  if (m.classId.empty()) return SendTavuMsgTask::kNoClassText;
  return nullptr;
}

// Chosen classes win; otherwise only an administrator may send to grades.
const char* needsClassesOrGrades(const Message& m, const LoginedUser& user) {
  // For example, an administrator with no chosen classes and grades ["g1"] passes, and classIdsOf
  // then expands the grades.
  if (!m.classIdArray.empty()) return nullptr;
  if (!user.isSchoolAdminBOOL()) return SendTavuMsgTask::kNoClassText;
  if (m.gradeIdArray.empty()) return SendTavuMsgTask::kNoGradeOrClassText;
  return nullptr;
}

const char* needsSubjectsAndClass(const Message& m, const LoginedUser&) {
  if (m.subjectIdArray.empty()) return SendTavuMsgTask::kNoSubjectText;
  if (m.classId.empty()) return SendTavuMsgTask::kNoClassText;
  return nullptr;
}

// Built once on first use and then shared. Rows are searched by type, and each query list is the
// order the parameters are written in. The homework row sends the save-template flag twice, under
// two names, and both are signed.
const std::vector<Kind>& kinds() {
  using F = Field;
  static const std::vector<Kind> table = {
      {Message::kMessage,
       "/message/sendColleagueMessage.htm",
       nullptr,
       needsRecipients,
       {{"accountId", F::AccountId},
        {"content", F::Content},
        {"isSaveTemplateStr", F::SaveTemplate},
        {"platformType", F::PlatformType},
        {"receiverIdsStr", F::ReceiverIds},
        {"isSendSelf", F::SendSelf},
        {"smsSign", F::SmsSign},
        {"deviceNumber", F::DeviceNumber},
        {"appVersion", F::AppVersion}}},
      {Message::kDailyPerformance,
       "/message/sendDailyPerformance.htm",
       "101005",
       needsRecipients,
       {{"accountId", F::AccountId},
        {"content", F::Content},
        {"isSaveTemplateStr", F::SaveTemplate},
        {"platformType", F::PlatformType},
        {"receiverIdsStr", F::ReceiverIds},
        {"smsSign", F::SmsSign},
        {"deviceNumber", F::DeviceNumber},
        {"appVersion", F::AppVersion}}},
      {Message::kNotice,
       "/message/sendClassNotice.htm",
       "101001",
       needsClassesOrGrades,
       {{"accountId", F::AccountId},
        {"content", F::Content},
        {"isSaveTemplateStr", F::SaveTemplate},
        {"platformType", F::PlatformType},
        {"classIdsStr", F::ClassIds},
        {"smsSign", F::SmsSign},
        {"deviceNumber", F::DeviceNumber},
        {"appVersion", F::AppVersion}}},
      {Message::kHomework,
       "/message/sendHomework.htm",
       SendTavuMsgTask::kHomeworkModule,
       needsSubjectAndClass,
       {{"accountId", F::AccountId},
        {"content", F::Content},
        {"isSaveTemplateStr", F::SaveTemplate},
        {"platformType", F::PlatformType},
        {"isSavePersonalTemplate", F::SaveTemplate},
        {"subjectId", F::SubjectId},
        {"classId", F::ClassId},
        {"smsSign", F::SmsSign},
        {"deviceNumber", F::DeviceNumber},
        {"appVersion", F::AppVersion}}},
      {Message::kExamScore,
       "/message/sendScoreIOS.htm",
       "101003",
       needsSubjectsAndClass,
       {{"accountId", F::AccountId},
        {"isSendRemarkStr", F::SendRemark},
        {"isSendAverageScoreStr", F::SendAverageScore},
        {"isSendZeroScoreStr", F::SendZeroScore},
        {"examId", F::ExamId},
        {"classId", F::ClassId},
        {"subjectIdsStr", F::SubjectIds},
        {"platformType", F::PlatformType, false},
        {"smsSign", F::SmsSign},
        {"deviceNumber", F::DeviceNumber},
        {"appVersion", F::AppVersion}}},
  };
  return table;
}

// A linear search. An unknown type gives null, which sendMessage reports as kUnknownKindText and
// handleStatistic ignores.
const Kind* kindOf(int32_t type) {
  for (const auto& k : kinds()) {
    if (k.type == type) return &k;
  }
  return nullptr;
}

// The configured value, with the literal passed to Config as its default.
std::string platformType() { return platform::Config::shared().string("platformType", "5"); }
std::string appVersion() {
  return platform::Config::shared().string(platform::Config::kAppVersion, "3.1.2");
}

// Flags travel as "true" or "0", never "false".
std::string flag(bool on) { return on ? "true" : "0"; }

// Passes ";" as the separator to StringUtils::compose, so the ids travel as one string.
std::string joined(const std::vector<std::string>& ids) {
  return StringUtils::compose(ids, std::string(";"));
}

// Chosen classes joined; else every class of the chosen grades in grade order, each followed by
// ";" (the server has always received it so).
std::string classIdsOf(const Message& m,
                       const std::optional<SendTavuMsgTask::GradeClasses>& gradeClasses) {
  // Example: no chosen classes, grades ["g1","g2"] and map {g1: [c1, c2]}. g2 is skipped and the
  // result is "c1;c2;". Without a map, or with chosen classes, the chosen ids are joined instead.
  if (!m.classIdArray.empty() || !gradeClasses) return joined(m.classIdArray);
  std::string out;
  for (const auto& grade : m.gradeIdArray) {
    auto it = gradeClasses->find(grade);
    if (it == gradeClasses->end()) continue;
    for (const auto& id : it->second) out += id + ";";
  }
  return out;
}

// Maps each field to its text. Flags go through flag() and id lists through joined(), while
// platform type, app version and device number are fetched anew for each parameter that names
// them.
std::string valueOf(Field f, const Values& v) {
  const Message& m = v.message;
  switch (f) {
    case Field::AccountId:
      return v.accountId;
    case Field::Content:
      return m.content;
    case Field::SaveTemplate:
      return flag(m.saveTemplate);
    case Field::PlatformType:
      return platformType();
    case Field::ReceiverIds:
      return joined(m.reveiverIdArray);
    case Field::SendSelf:
      return flag(m.sendSelf);
    case Field::SmsSign:
      return m.smsSign;
    case Field::DeviceNumber:
      return KeyUtils::setKeyChainValue();
    case Field::AppVersion:
      return appVersion();
    case Field::ClassIds:
      return v.classIds;
    case Field::SubjectId:
      return m.subjectId;
    case Field::ClassId:
      return m.classId;
    case Field::SendRemark:
      return flag(m.sendRemark);
    case Field::SendAverageScore:
      return flag(m.sendAverageScore);
    case Field::SendZeroScore:
      return flag(m.sendZeroScore);
    case Field::ExamId:
      return m.examId;
    case Field::SubjectIds:
      return joined(m.subjectIdArray);
  }
  return {};
}

// The query in order with "securyKey" last, signed over `signedSet` (raw values); every key and
// value is encoded on its own, so typed text cannot add or override a parameter.
std::string signedPath(const std::string& path, Pairs query, const Json& signedSet) {
  // The key is made from the raw signed values, before any encoding. If createSecureKey yields
  // nothing, the parameter is still sent with an empty value. `query` is taken by value, so
  // callers keep their own copy.
  query.emplace_back("securyKey", SecurityUtils::createSecureKey(signedSet).value_or(""));
  return TavuApiHttpUrlString::urlWithQuery(path, query);
}

// Blank after trimming, or longer than the server takes.
const char* contentProblem(const std::string& content) {
  // A null result from trim counts as blank. Length is measured in UTF-16 units: 500 common
  // Chinese characters pass, 501 fail, and a character outside the basic plane counts as two.
  if (StringUtils::trim(content).value_or("").empty()) return SendTavuMsgTask::kEmptyContentText;
  if (Utf16::length(content) > SendTavuMsgTask::kMaxContentUnits) {
    return SendTavuMsgTask::kTooLongText;
  }
  return nullptr;
}

// The reply's message when it says anything, else the network text.
std::string failureText(const std::optional<Json>& reply) {
  auto message = ServerReply::messageOf(reply);
  if (!message || StringUtils::trim(*message).value_or("").empty()) {
    return SendTavuMsgTask::kFailedText;
  }
  return *message;
}

void pageview(const std::string& moduleId) {
  StatisticsTask::defaultStatTask()->pageviewStat(moduleId);
}

// Wraps a callback that may be empty so the request layer can call it unconditionally; the reply
// is moved through untouched.
HttpRequest::Completion once(SendTavuMsgTask::ReplyCallback callback) {
  return [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
    if (callback) callback(ok, std::move(reply));
  };
}

// Used by the upload and receipt paths instead of a toast. The callback sees ok as false and a
// JSON object with the text under "error".
void refuse(const SendTavuMsgTask::ReplyCallback& callback, const std::string& text) {
  if (callback) callback(false, Json{{"error", text}});
}

}  // namespace

std::shared_ptr<SendTavuMsgTask> SendTavuMsgTask::defaultMsgTask() {
  return std::make_shared<SendTavuMsgTask>();
}

void SendTavuMsgTask::sendMessage(Message& message,
                                  const std::optional<GradeClasses>& gradeId2ClassArray,
                                  SendCallback callback) {
  // Captures the callback by reference. It is only used synchronously, before the callback is
  // moved into the request's completion. Returning fail(...) ends sendMessage at the first
  // problem.
  auto fail = [&callback](const std::string& text) {
    ToastHook::show(text, ToastHook::kDurationShort);
    if (callback) callback(false, text);
  };
  auto user = LoginedUser::getLoginedUser();
  if (!user) return fail(kNoUserText);
  // The exam score query has no content parameter, so only the other kinds are checked for blank
  // or over-long text.
  if (message.type != Message::kExamScore) {
    if (const char* problem = contentProblem(message.content)) return fail(problem);
  }
  const Kind* kind = kindOf(message.type);
  if (!kind) return fail(kUnknownKindText);
  // Checks run in a fixed order: user, content, known kind, then the kind's own check. The first
  // failure wins.
  if (const char* problem = kind->check(message, *user)) return fail(problem);

  // Values holds a reference to `message` and lives only for this call. classIdsOf runs for every
  // kind, though only the notice row reads its result.
  const Values values{message, user->accountId.value_or(""),
                      classIdsOf(message, gradeId2ClassArray)};
  Pairs query;
  Json signedSet = Json::object();
  // Example for a notice: the pairs follow the row's order, and each signed one is copied into
  // signedSet under the same name, so the key covers all eight.
  for (const auto& p : kind->query) {
    query.emplace_back(p.name, valueOf(p.field, values));
    if (p.isSigned) signedSet[p.name] = query.back().second;
  }
  // The page view is counted once the checks pass and before the request, so a send that later
  // fails is still counted.
  handleStatistic(message);
  // No body is sent; every parameter is in the signed URL.
  HttpRequest::sharedHttpRequest().post(
      signedPath(kind->path, std::move(query), signedSet), std::nullopt,
      [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
        // On acceptance, the callback gets true and the server's message, which may be absent.
        // Otherwise the failure text is toasted here as well.
        if (ServerReply::accepted(ok, reply)) {
          if (callback) callback(true, ServerReply::messageOf(reply));
          return;
        }
        const std::string text = failureText(reply);
        ToastHook::show(text, ToastHook::kDurationShort);
        if (callback) callback(false, text);
      });
}

void SendTavuMsgTask::handleStatistic(const Message& message) {
  // A missing kind, or a colleague message with no module id, reports nothing.
  const Kind* kind = kindOf(message.type);
  if (kind && kind->moduleId) pageview(kind->moduleId);
}

void SendTavuMsgTask::sendVoiceMessage(const Message& message, const MsgDetailItem& item,
                                       ReplyCallback callback) {
  auto user = LoginedUser::getLoginedUser();
  // Failures here answer through refuse, without a toast, in this order: user, clip name, subject,
  // class, then the file itself.
  if (!user) return refuse(callback, kNoUserText);
  const std::string clip = item.content.value_or("");
  if (clip.empty()) return refuse(callback, kNoVoiceText);
  if (message.subjectId.empty()) return refuse(callback, kNoSubjectText);
  if (message.classId.empty()) return refuse(callback, kNoClassText);
  // Only a clip inside the documents folder is read; any other path counts as no clip.
  auto path = FileUtil::resolveConfinedPath(platform::Sandbox::current().documents(), clip);
  // An unreadable file is reported as a missing recording, the same as an empty name.
  auto bytes = path ? platform::readFile(*path) : std::nullopt;
  if (!bytes) return refuse(callback, kNoVoiceText);

  const std::string voiceLength = std::to_string(item.voiceLength);
  // The form fields set here, before uploadName, are both the signed set and the fields uploaded.
  // The query repeats all of them except accountId.
  Json form = Json::object();
  form["accountId"] = user->accountId.value_or("");
  form["voiceFileFormat"] = "amr";
  form["smsSign"] = message.smsSign;
  form["subjectId"] = message.subjectId;
  form["classId"] = message.classId;
  form["type"] = "1";
  form["voiceFileId"] = item.uuid.value_or("");
  form["voiceLength"] = voiceLength;
  const Pairs query = {{"subjectId", message.subjectId},
                       {"classId", message.classId},
                       {"smsSign", message.smsSign},
                       {"voiceFileFormat", "amr"},
                       {"voiceFileId", item.uuid.value_or("")},
                       {"type", "1"},
                       {"voiceLength", voiceLength}};
  const std::string url = signedPath("/message/sendVoiceHomework.htm", query, form);
  form["uploadName"] = "voiceFileItem";  // after signing: not part of the signed set
  // No content type: the upload layer's default, which the server has always been sent.
  HttpRequest::sharedHttpRequest().upload(
      url, form, {UploadFile::bytes(std::move(*bytes), item.fileName)}, once(std::move(callback)));
}

void SendTavuMsgTask::sendHomework(const Message& message, std::vector<UploadFile> files,
                                   const std::vector<std::string>& fileNames,
                                   const std::string& voiceLength, const std::string& picTip,
                                   ReplyCallback callback) {
  auto user = LoginedUser::getLoginedUser();
  if (!user) return refuse(callback, kNoUserText);
  // Checks run in this order: user, blank or over-long content, subject, then class. Each failure
  // is answered through refuse.
  if (const char* problem = contentProblem(message.content)) return refuse(callback, problem);
  if (message.subjectId.empty()) return refuse(callback, kNoSubjectText);
  if (message.classId.empty()) return refuse(callback, kNoClassText);

  const std::string accountId = user->accountId.value_or("");
  const Pairs query = {
      {"accountId", accountId},         {"messageId", message.messageId},
      {"subjectId", message.subjectId}, {"classId", message.classId},
      {"smsSign", message.smsSign},     {"content", message.content},
      {"voiceLength", voiceLength},     {"picTip", picTip},
      {"platformType", platformType()}, {"deviceNumber", KeyUtils::setKeyChainValue()},
      {"appVersion", appVersion()}};
  // The server checks this upload's signature over the account id alone.
  const std::string url =
      signedPath("/message/sendMultiHomework.htm", query, Json{{"accountId", accountId}});
  // Files are renamed only while names last; with 3 files and 2 names, the third keeps the name it
  // came with.
  for (size_t i = 0; i < files.size() && i < fileNames.size(); ++i) files[i].name = fileNames[i];
  const Json form = {{"accountId", accountId}, {"uploadName", "fileItems"}};
  HttpRequest::sharedHttpRequest().upload(
      url, form, files, [callback = std::move(callback)](bool ok, std::optional<Json> reply) {
        if (callback) callback(ok, std::move(reply));
        // Runs after the callback whatever `ok` is, so a failed upload still counts as a homework
        // page view.
        pageview(kHomeworkModule);
      });
}

void SendTavuMsgTask::readMessage(const std::string& messageId, ReplyCallback callback) {
  auto user = LoginedUser::getLoginedUser();
  // With no user, the callback gets a reply shaped like a server refusal, with success "0", and no
  // request is made.
  if (!user) {
    if (callback) callback(false, Json{{"success", "0"}, {"error", kNoUserText}});
    return;
  }
  // An empty id is answered at once, with no reply and no request.
  if (messageId.empty()) {
    if (callback) callback(false, std::nullopt);
    return;
  }
  HttpRequest::sharedHttpRequest().post(
      TavuApiHttpUrlString::signedUrl("/message/updateReceivingReadFlag.htm",
                                      {{"accountId", user->accountId.value_or("")},
                                       {"messageId", messageId},
                                       {"platformType", platformType()},
                                       {"deviceNumber", KeyUtils::setKeyChainValue()},
                                       {"appVersion", appVersion()}}),
      std::nullopt, once(std::move(callback)));
}

}  // namespace ql
