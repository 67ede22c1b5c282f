#pragma once
// The partner row of the older study page: the partner's logo, name, summary, a badge with the
// school sections it serves, the user count over "人在用", an arrow and a grey band with the
// description. It also carries an older way of opening its partner (`tyBtnClick` and what
// follows), classified by the address; the arrow itself reports to the host page.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "web/PartnerOpener.h"

namespace ql {

// The page holding the rows: the arrow's target, and the opening's host (its busy flag, who is
// logged in now, its navigation stack and screen).
class AppInfoCellOwner : public PartnerHost {
 public:
  virtual void tyBtnClick(ui::Button& sender) = 0;
};

class AppInfoCell : public ui::TableViewCell {
 public:
  using Text = std::optional<std::string>;
  AppInfoCell();

  // Builds the views from the name, the logo's picture name, the summary, the sections text,
  // the user count, the description and the right-hand caption.
  void initCell(const Text& name, const Text& logo, const Text& text1, const Text& text2,
                const Text& text3, const Text& detailText, const Text& text5);
  struct Arguments {
    Text name, logo, text1, text2, text3, detailText, text5;
  };
  const std::optional<Arguments>& arguments() const { return arguments_; }

  // The content view shrinks to 0.95 while pressed and grows back when let go.
  void setHighlighted(bool highlighted, bool animated) override;
  // The row never shows a selection.
  void setSelected(bool selected, bool animated) override;

  static double getTitle1Height(const std::string& text);
  static double getDetailtextHeight(const std::string& text);
  static double getTitle5Width(const std::string& text);
  static double getTitle2Width(const std::string& text);
  static double getCellHeight(const std::string& text);
  // The sections text as the badge shows it: every section reads "全部".
  static std::string badgeText(const std::string& sections);

  // The older opening: the arrow's pop, then the partner by its address.
  void tyBtnClick(ui::Button& sender);
  void localAppClick();
  void viewDetailPage(bool isNative);

  Text tyUrl, downloadUrl, columnId;
  std::weak_ptr<AppInfoCellOwner> preController;
  std::shared_ptr<ui::ImageView> imageView;  // the logo
  std::shared_ptr<ui::Label> name, title1, title3, title4, title5, detailUrl;
  std::shared_ptr<ui::Button> title2, tyBtn;
  ui::View::Ptr detailView, separator;

  // The row cell that holds `view`, found by walking up the view tree; none outside a row.
  static std::shared_ptr<AppInfoCell> holding(const ui::View& view);

  static constexpr const char* kPressKey = "appinfoCellAnimation";
  static constexpr const char* kTutoringMark = "DudOz";
  // Configuration: the host of the reading-evaluation partner's page.
  static constexpr const char* kReadingHostKey = "readingEvaluationHost";

 private:
  void openByAddress();
  void raiseShownCount();
  PartnerOpener& opener();

  std::optional<Arguments> arguments_;
  std::optional<PartnerOpener> opener_;
};

}  // namespace ql
