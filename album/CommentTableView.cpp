/*
 * Backs a fixed, non-scrolling list of comments and sizes each row by measuring that comment's
 * text. make connects the list to itself as data source and delegate, so a list built with the
 * constructor alone shows no rows. resultList feeds the row count, each cell's content and each
 * row's height.
 */
#include "album/CommentTableView.h"

#include "album/CommentTableViewCell.h"

namespace ql {

std::shared_ptr<CommentTableView> CommentTableView::make(ui::Rect frame) {
  auto list = std::make_shared<CommentTableView>(frame);
  list->setDataSource(list);
  list->setTableDelegate(list);
  return list;
}

CommentTableView::CommentTableView(ui::Rect frame) : ui::TableView(frame) {
  separatorStyle = SeparatorStyle::None;
  scrollEnabled = false;
  setBackgroundColor(ui::Color::clear());
}

ui::Size CommentTableView::getWordsSize(const std::string& text) {
  return CommentTableViewCell::getWordsSize(text);
}

ui::Size CommentTableView::calcHeight(const std::string& words, const std::string& name) {
  // The full-width colon is the same separator the cell draws between the name and the words, so
  // the measured height fits the text that is shown.
  return getWordsSize(name + "：" + words);
}

int CommentTableView::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(resultList.size());
}

std::shared_ptr<ui::TableViewCell> CommentTableView::cellForRow(ui::TableView& table,
                                                                ui::IndexPath ip) {
  auto cell =
      std::dynamic_pointer_cast<CommentTableViewCell>(table.dequeueReusableCell(kReuseIdentifier));
  if (!cell) cell = CommentTableViewCell::make(kReuseIdentifier);
  cell->selectionStyle = ui::SelectionStyle::None;
  if (static_cast<size_t>(ip.row) < resultList.size()) {
    cell->setCellContent(resultList[static_cast<size_t>(ip.row)]);
  }
  cell->setBackgroundColor(ui::Color::clear());
  return cell;
}

double CommentTableView::heightForRow(ui::TableView&, ui::IndexPath ip) {
  // A row past the list gets only the 6-point padding that every row adds below its measured text.
  if (static_cast<size_t>(ip.row) >= resultList.size()) return 6;
  const CommentItem& c = resultList[static_cast<size_t>(ip.row)];
  return calcHeight(c.words.value_or(""), c.replyUserName.value_or("")).height + 6;
}

void CommentTableView::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, false);
}

}  // namespace ql
