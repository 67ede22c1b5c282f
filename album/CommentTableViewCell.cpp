/*
 * Draws one comment as a markup view with three runs: the writer's name styled as a link that
 * targets the writer's id, a full-width colon, and the words. make sets the cell as the view's
 * delegate after construction, so only cells made through make report link taps. The view's height
 * comes from measuring the text in a 12-point system font within the screen width less 40. This is
 * the same measure the list uses for its row heights.
 */
#include "album/CommentTableViewCell.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"
#include "platform/Json.h"
#include "platform/log/Log.h"
#include "platform/ui/TextMeasurer.h"

namespace ql {

std::shared_ptr<CommentTableViewCell> CommentTableViewCell::make(std::string reuseIdentifier) {
  auto cell = std::make_shared<CommentTableViewCell>(std::move(reuseIdentifier));
  cell->messageView->setDelegate(cell);
  return cell;
}

CommentTableViewCell::CommentTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, std::move(reuseIdentifier)) {
  initSubviews();
}

void CommentTableViewCell::initSubviews() {
  ui::MarkupStyle plain;
  plain.font = ui::Font::system(12);
  plain.color = AppColor::sharedAppColor().colorWithString("#525252");
  plain.alignment = ui::TextAlignment::Justified;
  ui::MarkupStyle link = plain;
  link.color = AppColor::sharedAppColor().colorWithString("#00a0e9");
  // The width is the screen's less 40, which matches the width getWordsSize measures within. The
  // height starts at zero and is set for each comment.
  messageView =
      std::make_shared<ui::MarkupTextView>(ui::Rect{5, 0, ui::Screen::bounds().width() - 40, 0});
  messageView->setStyle(ui::kMarkupDefaultStyle, plain);
  messageView->setStyle(ui::kMarkupLinkStyle, link);
  messageView->autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
  messageView->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(messageView);
}

void CommentTableViewCell::setCellContent(const CommentItem& comment) {
  const std::string id = comment.replyUserId.value_or("");
  const std::string name = comment.replyUserName.value_or("");
  const std::string words = comment.words.value_or("");
  // Only measured: the runs below never come from parsing text that other people wrote.
  const std::string measured = "<_link>" + id + "|" + name + "</_link>：" + words;
  auto frame = messageView->frame();
  // Only the height changes; x, y and width keep the values initSubviews gave them.
  messageView->setFrame({frame.x(), frame.y(), frame.width(), getWordsSize(measured).height});
  messageView->setRuns({{name, ui::kMarkupLinkStyle, id},
                        {"：", ui::kMarkupDefaultStyle, ""},
                        {words, ui::kMarkupDefaultStyle, ""}});
}

ui::Size CommentTableViewCell::getWordsSize(const std::string& text) {
  const ui::Rect screen = ui::Screen::bounds();
  // With character wrapping, a word longer than the line is broken in the middle. The screen
  // height caps how tall the measured block can be.
  return ui::TextMeasurer::measure(text, ui::Font::system(12),
                                   {screen.width() - 40, screen.height()},
                                   ui::LineBreakMode::CharWrap);
}

std::string CommentTableViewCell::getTimeLength(const Json& dict) {
  std::string length = "0";
  // A non-object, a missing key or a null value all give "0" followed by two apostrophes.
  if (dict.is_object() && dict.contains("timeLength") && !dict["timeLength"].is_null()) {
    length = StringUtils::toString(dict["timeLength"]);
  }
  return length + "''";
}

void CommentTableViewCell::markupTextViewDidSelectLink(ui::MarkupTextView& view,
                                                       const std::string& target) {
  QL_LOGD("comment link touched: tag _link, target {}, frame ({}, {}, {}, {})", target,
          view.frame().x(), view.frame().y(), view.frame().width(), view.frame().height());
}

}  // namespace ql
