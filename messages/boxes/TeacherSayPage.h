#pragma once
// The teacher's hub "老师说": one row per box the teacher's duties allow (colleague messages,
// class notices, homework, daily-performance remarks), each with the newest message of its kind
// from one latest-messages request, and the unread counts of the two inboxes as badges. The
// details lower those counts through this page (`UnreadCountPage`); every appearance shows the
// stored counts again. The request goes once, when the screen is built. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "messages/boxes/MessageDetailOpener.h"
#include "platform/JsonFwd.h"
#include "platform/ui/TableView.h"

namespace ql {

struct Message;

class TeacherSayPage : public BaseViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public UnreadCountPage {
 public:
  enum Row : int { kColleagueRow, kNoticeRow, kHomeworkRow, kCommentRow, kRowCount };

  TeacherSayPage();
  ~TeacherSayPage() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "TeacherSayPage"; }

  // The newest message of each kind, once.
  void loadLatestMsgs();
  std::map<std::string, std::string>& unreadDictionary() override { return unreadDictionary_; }

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  bool rowVisible(int row) const { return visible_[static_cast<size_t>(row)]; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::optional<std::vector<Message>>& messageArray() const { return messageArray_; }
  bool loading() const { return loading_; }
  bool loaded() const { return loaded_; }
  bool faild() const { return faild_; }

  static constexpr const char* kTitle = "老师说";
  static constexpr const char* kPageName = "老师说－教师";
  static constexpr const char* kPath = "/message/getLatestMsg.htm";
  static constexpr const char* kFailedText = "获取失败！";
  static constexpr const char* kLoadingText = "加载中...";
  static constexpr const char* kNothingText = "最近没有相关消息哦！";
  static constexpr const char* kInboxModuleId = "102004";
  static constexpr double kRowHeight = 62;

 private:
  void readLatest(bool ok, const std::optional<Json>& reply);
  // Rows 0 and 3 show their stored counts; below 1 hides the badge.
  void refreshBadges();
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<bool> visible_ = std::vector<bool>(kRowCount, false);
  std::map<std::string, std::string> unreadDictionary_;
  std::optional<std::vector<Message>> messageArray_;
  bool loading_ = false;
  bool loaded_ = false;
  bool faild_ = false;
};

}  // namespace ql
