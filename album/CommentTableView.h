#pragma once
// A list of comment lines ("name：words", the name a link to its writer) that sizes each row to
// its text; it is its own data source and delegate and does not scroll.
#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class CommentTableView : public ui::TableView,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
 public:
  // Makes the list and wires it to itself.
  static std::shared_ptr<CommentTableView> make(ui::Rect frame);
  explicit CommentTableView(ui::Rect frame);

  // The size of "name：words" in the comment lines' font within the lines' width.
  static ui::Size calcHeight(const std::string& words, const std::string& name);
  static ui::Size getWordsSize(const std::string& text);

  // The table's own readers stay visible beside the data source's.
  using ui::TableView::cellForRow;
  using ui::TableView::numberOfRows;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath ip) override;
  double heightForRow(ui::TableView&, ui::IndexPath ip) override;
  void didSelectRow(ui::TableView&, ui::IndexPath ip) override;

  std::vector<CommentItem> resultList;
  size_t rowIndex = 0;  // kept for the owner
  static constexpr const char* kReuseIdentifier = "commentCell";
};

}  // namespace ql
