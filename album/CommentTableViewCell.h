#pragma once
// One comment line: the writer's name as a link (its target the writer's id), a full-width
// colon and the words, in the comment styles. The runs are built from the record's fields, so
// a name or comment holding markup stays plain text.
#include <memory>
#include <string>

#include "platform/JsonFwd.h"
#include "platform/ui/MarkupTextView.h"
#include "platform/ui/TableView.h"
#include "store/ClassAlbumItem.h"

namespace ql {

class CommentTableViewCell : public ui::TableViewCell, public ui::MarkupTextViewDelegate {
 public:
  // A new cell with its views, the markup view's delegate being the cell.
  static std::shared_ptr<CommentTableViewCell> make(std::string reuseIdentifier);
  explicit CommentTableViewCell(std::string reuseIdentifier);
  // Builds the styles and the markup view; the view's delegate is this cell.
  void initSubviews();
  void setCellContent(const CommentItem& comment);
  static ui::Size getWordsSize(const std::string& text);
  // The value under "timeLength" (its text form), or "0", then two apostrophes.
  static std::string getTimeLength(const Json& dict);
  void markupTextViewDidSelectLink(ui::MarkupTextView& view, const std::string& target) override;

  std::shared_ptr<ui::MarkupTextView> messageView;
};

}  // namespace ql
