#pragma once
// The class circle feed: a list of circles (picture, name, latest reply, avatars, counts) for the
// user's city and grades. No request fills the list yet, so it shows no rows; a pull on it ends
// at once. Main loop only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "album/Circle.h"
#include "foundation/BaseViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace ql {

namespace ui {
class RefreshControl;
}  // namespace ui

class CircleCell;
class LoginedUser;

class CircleController : public BaseViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
 public:
  ~CircleController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  std::string screenName() const override { return "CircleController"; }

  // Fills nothing: no request serves the circle list yet. A refresh the user started is ended
  // on the next turn of the loop, so the header never keeps spinning.
  void loadCircleList();
  void initCityCodes();
  // A latest reply title's height in system 14 within W − 140 and 200, word wrapped.
  static double getCellHeight(const std::optional<std::string>& text);
  static void setViewFrame(bool tall, CircleCell& cell);
  // A picture under the light sweep: the sweep runs while the download reports progress and
  // stops at its completion, with or without a picture.
  static void loadImage(const std::shared_ptr<ui::ImageView>& view, const ui::ImagePtr& placeholder,
                        CircleCell& cell, const std::string& url, double speed);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;

  std::shared_ptr<ui::TableView> circleTable;
  std::shared_ptr<ui::RefreshControl> refreshHeaderView;
  // Rows in order; nothing fills it yet (tests and a future request set it, then reload).
  std::optional<std::vector<Circle>> circleList;

  const std::shared_ptr<LoginedUser>& user() const { return user_; }
  const std::map<std::string, std::string>& cityCodeDictionary() const { return cityCodes_; }
  const std::string& cityCode() const { return cityCode_; }
  const std::optional<std::vector<std::string>>& gradeCodes() const { return gradeCodes_; }

  static constexpr const char* kPageName = "圈子";

 private:
  std::shared_ptr<LoginedUser> user_;
  std::map<std::string, std::string> cityCodes_;
  std::string cityCode_;
  std::optional<std::vector<std::string>> gradeCodes_;
};

}  // namespace ql
