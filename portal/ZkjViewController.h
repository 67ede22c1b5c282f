#pragma once
// The exam-season page ("中考季"): four area tiles, each opening its area's exam-result query
// page in the in-app browser once its pop has finished. Hosts, area codes and the resource id are
// configuration ("examResultHost", "examSeasonAreas", "examSeasonResourceId"). Main loop only.
#include <map>
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "platform/ui/Gesture.h"

namespace ql {

class ZkjViewController : public BaseViewController, public ui::GestureRecognizerDelegate {
 public:
  static constexpr const char* kBrowserTitle = "中考成绩查询";
  static constexpr const char* kResultPath = "/zhongkao/exam_3G/index.jsp?areacode=";

  // The tiles by tag (2, 3, 5, 6; tags 1 and 4 have none).
  std::map<int, ui::View::Ptr> tiles;

  void viewDidLoad() override;
  std::string screenName() const override { return "ZkjViewController"; }
  void setupViews();
  void addImageView(const ui::View::Ptr& view, const std::string& imageName, double width);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View&) override {
    return true;
  }
  void viewClick(ui::GestureRecognizer& recognizer);

  // The address a tile opens: empty for a tag without an area.
  static std::string addressOf(int tag);
};

}  // namespace ql
