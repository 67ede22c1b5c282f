#pragma once
// The personal page, the "我" tab: the user's avatar, name and classes above a short menu (class
// QR code, personal information, account switch, sharing the app, settings). Visitors are sent
// to the login screen instead. Restricted entries ask the user record's right tests first.
// Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "store/LoginedUser.h"

namespace ql {

class IndividualViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  // One menu entry: its text, image and action (given the tapped cell).
  struct Entry {
    std::string title, image;
    std::function<void(IndividualViewController&, const std::shared_ptr<ui::TableViewCell>&)>
        action;
    bool isQrCode = false;
  };

  static std::shared_ptr<IndividualViewController> sharedController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  std::string screenName() const override { return "IndividualViewController"; }

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForHeader(ui::TableView&, int section) override;
  ui::View::Ptr viewForHeader(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  void qrcode();
  // The class QR-code page of the user's one class, or the class list of their several classes
  // (ids split at ",", names paired by position, an empty id left out, a missing name "").
  static ui::ViewController::Ptr classQRCodeScreen(const LoginedUser& user);
  void grxx();
  void qhzh();
  void jfcx();
  void khdfx(const std::shared_ptr<ui::TableViewCell>& cell);
  void setup();
  // The points entry is switched off.
  virtual bool showJfcx() const { return false; }
  double calcLableHeight(const std::string& text, double fontSize) const;
  // The menu for the current record, by section.
  std::vector<std::vector<Entry>> menu() const;
  double tableHeight() const;

  std::shared_ptr<LoginedUser> loginedUser;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::ImageView> headIcon;
  std::shared_ptr<ui::Label> nameLabel, classLabel;
  std::shared_ptr<ui::TableView> userInfoTable;

  static constexpr const char* kPageName = "我";

 private:
  // Visitors go to the login screen: root, main frame, login, none animated.
  bool redirectVisitor();
  // The right gate of the restricted entries.
  bool allowed() const;
  void push(const ui::ViewController::Ptr& screen);
  bool hidesQrCode() const;
};

}  // namespace ql
