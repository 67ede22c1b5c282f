#pragma once
// The parent's hub "老师说": the school-home messages of the recent week (or of one day picked in
// the date picker) grouped by day, each row signed for with its button or by opening its detail,
// homework clips played in place, one at a time. The hub holds its rows as shared records and
// hands a detail the very record of the row, so a mark set by either shows in both; a detail that
// deleted its message removes it here by id. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "media/AmrPlayer.h"
#include "messages/boxes/MessageDetailOpener.h"
#include "messages/boxes/VoiceFrames.h"
#include "platform/JsonFwd.h"
#include "platform/ui/TableView.h"

namespace ql {

class MessageCell;
class TeacherSay4ParentLayout;
struct Message;

class TeacherSay4Parent : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public MessageDetailOpener,
                          public AmrPlayerDelegate {
 public:
  // One day of the list: its header text and its rows, in reply order.
  struct Day {
    std::string header;
    std::vector<std::shared_ptr<Message>> messages;
  };

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "TeacherSay4Parent"; }

  // The recent week (true) or the day in `date()` (false); nothing while busy.
  void refresh(bool week);
  void removeRows(const std::string& messageId) override;
  void amrPlayerPlayFinish(const std::string& amrFilePath) override;

  void showDatePicker();
  void hideDatePicker();
  void getMessageByDay();
  // The sign button of the listed message with that id.
  void signMessage(const std::string& messageId);
  void voiceSoundsBtnClick(const std::shared_ptr<ui::Button>& button, const std::string& messageId);

  // The content's height at the row's width, 14-point system font, word wrap, at most 200.
  static double getCellHeight(const std::string& content);

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForHeader(ui::TableView&, int section) override;
  ui::View::Ptr viewForHeader(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  const std::shared_ptr<TeacherSay4ParentLayout>& layout() const { return layout_; }
  const std::vector<Day>& days() const { return days_; }
  bool loading() const { return loading_; }
  const std::string& date() const { return date_; }
  bool isPlaying() const { return isPlaying_; }
  int playImgIndex() const { return playSoundTimer_.index(); }
  const std::shared_ptr<AmrPlayer>& amrPlayer() const { return amrPlayer_; }

  static constexpr const char* kTitle = "老师说";
  static constexpr const char* kPageName = "老师说－家长";
  static constexpr const char* kWeekPath = "/message/getRecentWeekMessage.htm";
  static constexpr const char* kDayPath = "/message/getMessageForDay.htm";
  static constexpr const char* kFailedText = "获取失败！";
  static constexpr const char* kSignFailedText = "签收失败";
  static constexpr double kPopSeconds = 0.4;

 private:
  struct Sign;
  void readList(bool week, bool ok, const std::optional<Json>& reply);
  void showList();
  void listDone();
  std::shared_ptr<Message> listed(const std::string& messageId) const;
  std::shared_ptr<MessageCell> shownCell(const std::string& messageId) const;
  void signSilently(const std::shared_ptr<Message>& message);
  static std::optional<std::string> accountId();

  std::shared_ptr<TeacherSay4ParentLayout> layout_;
  std::vector<Day> days_;
  bool loading_ = false;
  std::string date_;
  std::shared_ptr<AmrPlayer> amrPlayer_;
  bool isPlaying_ = false;
  VoiceFrames playSoundTimer_;  // on the playing row's button
};

}  // namespace ql
