/*
 * Supplies the default share kit, which only logs and never calls a sheet's result handler or
 * takes a returning link, and the recording kit that tests install. RecordingShareKit appends each
 * call to its operations list and keeps the arguments; a shown sheet becomes a Request holding its
 * handler, which respond later calls to play the user and the target.
 */
#include "platform/services/ShareKit.h"

#include "platform/log/Log.h"
#include "platform/services/CallJournal.h"
#include "platform/services/InstalledService.h"

namespace ql::platform {

const char* shareTargetName(ShareTarget target) {
  switch (target) {
    case ShareTarget::WechatSession:
      return "WechatSession";
    case ShareTarget::WechatTimeline:
      return "WechatTimeline";
    case ShareTarget::Sms:
      return "Sms";
    case ShareTarget::QQ:
      return "QQ";
    case ShareTarget::QZone:
      return "QZone";
    case ShareTarget::SinaWeibo:
      return "SinaWeibo";
  }
  // Reached only for a value outside the enumeration, which then gets an empty name.
  return "";
}

const ShareEntry* ShareSheet::entry(ShareTarget target) const {
  for (const auto& e : entries) {
    // The first entry for a target wins; the pointer stays valid only while the sheet's entries
    // vector is left unchanged.
    if (e.target == target) return &e;
  }
  return nullptr;
}

ShareKit& ShareKit::shared() { return InstalledService<ShareKit>::get(); }

void ShareKit::setShared(std::shared_ptr<ShareKit> kit) {
  InstalledService<ShareKit>::set(std::move(kit));
}

void ShareKit::registerApp(const std::string& appKey) {
  // Only whether a key was given is logged, never the key itself.
  QL_LOGD("share kit: app key {}", appKey.empty() ? "absent" : "present");
}

void ShareKit::connect(const ShareConnection& connection) {
  // The secret stays out of every line.
  QL_LOGD("share target connected: {} {}", shareTargetName(connection.target),
          connection.connector);
}

void ShareKit::setInterfaceOrientationMask(int mask) {
  QL_LOGD("share kit: orientation mask {}", mask);
}

void ShareKit::setQZoneWebAuthorisation(bool allowed) {
  QL_LOGD("share kit: QZone web authorisation {}", allowed ? "on" : "off");
}

void ShareKit::showShareActionSheet(ShareSheet sheet, ResultHandler) {
  QL_LOGI("share sheet for {} targets: no share targets on this platform", sheet.targets.size());
}

bool ShareKit::handleOpenURL(const std::string&) { return false; }

bool ShareKit::handleOpenURL(const std::string&, const std::string&, bool) { return false; }

void RecordingShareKit::registerApp(const std::string& appKey) {
  CallJournal::record("share.register");
  operations_.push_back("registerApp");
  appKey_ = appKey;
}

void RecordingShareKit::connect(const ShareConnection& connection) {
  // Gives "connect QQ qqApi", or "connect Sms" with no trailing space when the connector is empty.
  operations_.push_back(std::string("connect ") + shareTargetName(connection.target) +
                        (connection.connector.empty() ? "" : " " + connection.connector));
  connections_.push_back(connection);
}

void RecordingShareKit::setInterfaceOrientationMask(int mask) {
  operations_.push_back("setInterfaceOrientationMask");
  orientationMask_ = mask;
}

void RecordingShareKit::setQZoneWebAuthorisation(bool allowed) {
  operations_.push_back("setQZoneWebAuthorisation");
  qzoneWebAuthorisation_ = allowed;
}

void RecordingShareKit::showShareActionSheet(ShareSheet sheet, ResultHandler handler) {
  operations_.push_back("showShareActionSheet");
  Request r;
  // The flat fields are copied before the sheet is moved into the request below; reading them
  // afterwards would see a moved-from sheet.
  r.anchor = sheet.anchor;
  r.text = sheet.content.text;
  r.title = sheet.content.title;
  r.url = sheet.content.url;
  for (const auto& e : sheet.entries) {
    // The first entry with a picture address wins; a resource picture has an empty url and is
    // skipped, so a sheet with only resource pictures leaves imageUrl empty.
    if (e.picture && !e.picture->url.empty()) {
      r.imageUrl = e.picture->url;
      break;
    }
  }
  r.sheet = std::move(sheet);
  r.handler = std::move(handler);
  requests_.push_back(std::move(r));
}

bool RecordingShareKit::respond(ShareTarget target, ShareState state, const std::string& error) {
  if (requests_.empty()) return false;
  return respond(requests_.size() - 1, target, state, error);
}

bool RecordingShareKit::respond(size_t index, ShareTarget target, ShareState state,
                                const std::string& error) {
  if (index >= requests_.size()) return false;
  // A copy: the handler may show another sheet, which grows the list.
  auto handler = requests_[index].handler;
  if (handler) handler(target, state, error);
  return true;
}

bool RecordingShareKit::handleOpenURL(const std::string& url) {
  returnLinks_.push_back({url, std::nullopt, false});
  return returnLinkAnswer;
}

bool RecordingShareKit::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                                      bool withAnnotation) {
  returnLinks_.push_back({url, sourceApplication, withAnnotation});
  return returnLinkAnswer;
}

// Only the four lists are emptied; the app key, orientation mask, web-authorisation flag and
// returnLinkAnswer keep their values.
void RecordingShareKit::clear() {
  operations_.clear();
  connections_.clear();
  requests_.clear();
  returnLinks_.clear();
}

}  // namespace ql::platform
