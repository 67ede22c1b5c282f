/*
 * Fills a table with the message templates fetched for `type`, filters them by a search word, and
 * hands a chosen one back to the composer. loadData keeps the full list in templateArray_ and what
 * the table shows in resultArray_. refreshTemplateData rebuilds resultArray_ from templateArray_,
 * and every data source method reads only resultArray_. cellIndex_ and isOpenCell_ mark the one
 * row shown unfolded, and cellForRow, heightForRow and didSelectRow all decide by them and by
 * getCellHeight, so a row's look and its height stay in step.
 */
#include "messages/compose/TemplateViewController.h"

#include "foundation/AppColor.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "messages/compose/GetMsgTemplateTask.h"
#include "messages/compose/MessageEditViewController.h"
#include "messages/compose/TavuMsgCell.h"
#include "messages/compose/TemplateViewControllerLayout.h"
#include "platform/Json.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"

namespace ql {

void TemplateViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  extendedLayout = false;  // the layout starts under the navigation bar
  // -1 means no row is unfolded; unfold tests for it before folding a previous row.
  cellIndex_ = -1;
  setTitle(titleText());
  // The request starts before layout_ is built, which is why the reply handler and showEmptyLabel
  // check layout_ before touching any view.
  loadData();
  view()->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  layout_ = std::make_shared<TemplateViewControllerLayout>();
  view()->addSubview(layout_->m_InitView(self<TemplateViewController>()));
}

void TemplateViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // titleText also names the analytics page, so the begin and end calls log the same name.
  platform::Analytics::shared().beginLogPageView(titleText());
}

void TemplateViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  platform::Analytics::shared().endLogPageView(titleText());
}

std::string TemplateViewController::titleText() const {
  // messageType is checked before type, so type 1 with messageType 11 or 12 gets its own title,
  // while type 1 with messageType 0 falls through to the last, generic title.
  if (messageType == 11) return "同事留言模板";
  if (messageType == 12) return "日常表现模板";
  if (type == 2) return "班级通知模板";
  if (type == 3) return "家庭作业模板";
  return "消息模板";
}

void TemplateViewController::loadData() {
  templateArray_.clear();
  resultArray_.clear();
  // A weak reference lets a reply that arrives after the screen is gone end without touching it.
  std::weak_ptr<TemplateViewController> weak = self<TemplateViewController>();
  std::make_shared<GetMsgTemplateTask>()->getMsgTemplate4Message(
      type, [weak](bool ok, std::optional<Json> reply) {
        auto s = weak.lock();
        if (!s) return;
        if (!ServerReply::acceptedAsText(ok, reply)) {
          // The server's message is shown when it has one, otherwise kFailedText; the empty label
          // then shows because both lists were cleared before the request.
          Toast::makeText(ServerReply::messageOr(reply, kFailedText), ToastDurationShort);
          s->showEmptyLabel();
          return;
        }
        // Only an object reply with an "objectList" array yields templates; any other shape leaves
        // the list empty without a toast.
        const Json* list =
            reply->is_object() && reply->contains("objectList") ? &(*reply)["objectList"] : nullptr;
        if (list && list->is_array()) {
          // Only text contents are templates; anything else in the list is skipped.
          for (const auto& e : *list) {
            if (e.is_object() && e.contains("content") && e["content"].is_string()) {
              s->templateArray_.push_back(e["content"].get<std::string>());
            }
          }
        }
        // A fresh load shows every template, whatever search word is stored.
        s->resultArray_ = s->templateArray_;
        if (s->layout_) s->layout_->templateTable->reloadData();
        s->showEmptyLabel();
      });
}

void TemplateViewController::showEmptyLabel() {
  if (layout_) layout_->templateLabel->setHidden(!resultArray_.empty());
}

double TemplateViewController::getCellHeight(const std::string& text) {
  // Wrapped at 255 points with a 1000-point cap; cellForRow and heightForRow both measure with
  // this, so labels and rows agree.
  return ui::TextMeasurer::measure(text, ui::Font::system(15), {255, 1000}).height;
}

int TemplateViewController::numberOfRows(ui::TableView&, int) {
  return static_cast<int>(resultArray_.size());
}

std::shared_ptr<ui::TableViewCell> TemplateViewController::cellForRow(ui::TableView&,
                                                                      ui::IndexPath ip) {
  auto cell = std::make_shared<TavuMsgCell>();
  cell->initTavuMsgCell(false, false, false, true, "icon_lss_xiala");
  if (ip.row < 0 || ip.row >= static_cast<int>(resultArray_.size())) return cell;
  const std::string& text = resultArray_[ip.row];
  const double height = getCellHeight(text);
  auto& label = cell->label;
  label->numberOfLines = 0;
  label->font = ui::Font::system(15);
  label->setText(text);
  label->setHidden(false);
  // Measured heights of 20 and 40 split the texts: up to 20 the row is 44 with no button; above 20
  // the label moves down 10 in a 62 row; above 40 the unfold button is wired and shown while
  // folded, and the label is cut to TavuMsgCell::kHeight.
  if (height > 20) StyleUtil::setViewTop(label, 10);
  // Only the open row gets its full label height and loses its button; a row reloaded while
  // isOpenCell_ is false is drawn folded.
  if (ip.row == cellIndex_ && isOpenCell_) {
    StyleUtil::setViewHeight(label, height);
    cell->button->setHidden(true);
  } else {
    cell->button->setHidden(false);
    StyleUtil::setViewHeight(label, TavuMsgCell::kHeight);
  }
  if (height > 40) {
    cell->button->addTarget<TemplateViewController>(
        self<TemplateViewController>(), ui::ControlEvent::TouchUpInside,
        [](TemplateViewController& s, ui::Control& b) { s.showFullContent(b); });
  } else {
    cell->button->setHidden(true);
  }
  return cell;
}

double TemplateViewController::heightForRow(ui::TableView&, ui::IndexPath ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(resultArray_.size())) return 44;
  const double height = getCellHeight(resultArray_[ip.row]);
  if (ip.row == cellIndex_) return height + 20;
  // For example, a text measuring 60 gets 80 when it is the unfolded row and 62 otherwise.
  return height > 20 ? 62 : 44;
}

void TemplateViewController::showFullContent(ui::Control& button) {
  // Walks up from the button to the first enclosing table cell; a cell the table no longer lists
  // is ignored.
  for (auto v = button.superview(); v; v = v->superview()) {
    if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(v)) {
      if (auto ip = layout_->templateTable->indexPathForCell(*cell)) unfold(ip->row);
      return;
    }
  }
}

void TemplateViewController::unfold(int row) {
  auto& table = layout_->templateTable;
  // The previously open row is reloaded with isOpenCell_ false first, so it redraws folded before
  // cellIndex_ moves to the new row.
  if (cellIndex_ != -1) {
    isOpenCell_ = false;
    table->reloadRows({{0, cellIndex_}});
  }
  isOpenCell_ = true;
  cellIndex_ = row;
  table->reloadRows({{0, row}});
}

void TemplateViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  if (resultArray_.empty() || ip.row < 0 || ip.row >= static_cast<int>(resultArray_.size())) {
    return;
  }
  auto cell = std::dynamic_pointer_cast<TavuMsgCell>(table.cellForRow(ip));
  // A visible unfold button means a folded long row, so the first tap unfolds it and only a later
  // tap on the open row, whose button is hidden, chooses it; short rows are chosen on the first
  // tap.
  if (cell && !cell->label->isHidden() && !cell->button->isHidden()) {
    unfold(ip.row);
    return;
  }
  chooseTemplate(resultArray_[ip.row]);
}

void TemplateViewController::chooseTemplate(const std::string& text) {
  auto composer = viewController.lock();
  // With the composer gone there is nowhere to return the text, so nothing happens.
  if (!composer) return;
  composer->setContent(text);
  // Pops back to the composer itself, animated, removing every screen above it.
  if (auto nav = navigationController()) nav->popTo(composer, true);
}

bool TemplateViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  // Filtering happens only here and on clear, never while typing.
  searchWord_ = field.text();
  refreshTemplateData();
  return true;
}

bool TemplateViewController::textFieldShouldClear(ui::TextField&) {
  searchWord_.clear();
  refreshTemplateData();
  return true;
}

void TemplateViewController::refreshTemplateData() {
  // The filter always runs over the full list, not over the current results, and a blank word
  // shows everything; for example "GOOD" keeps a template containing "Good".
  if (Validators::isEmpty(searchWord_)) {
    resultArray_ = templateArray_;
  } else {
    resultArray_.clear();
    for (const auto& t : templateArray_) {
      if (StringUtils::containsIgnoringCase(t, searchWord_)) resultArray_.push_back(t);
    }
  }
  layout_->templateTable->reloadData();
  showEmptyLabel();
}

}  // namespace ql
