/*
 * Builds the form's view: a container as large as the screen minus 64 points, holding a
 * non-scrolling table whose data source and delegate are the controller. It also puts a "发送" bar
 * button on the controller's navigation item that calls send. makePicker makes the hidden
 * multi-select pickers that the controller adds at the bottom of that area.
 */
#include "messages/compose/MessageEditViewControllerLayout.h"

#include "foundation/AppColor.h"
#include "messages/compose/MessageEditViewController.h"

namespace ql {
namespace {

// A touch outside the controls puts the keyboard away.
class FormContainer : public ui::View {
 public:
  using ui::View::View;
  void touchesBegan(ui::Point) override { endEditing(true); }
};

}  // namespace

ui::View::Ptr MessageEditViewControllerLayout::m_InitView(
    const std::shared_ptr<MessageEditViewController>& controller) {
  const ui::Rect frame{0, 0, ui::Screen::bounds().width(), ui::Screen::bounds().height() - 64};
  containerView = std::make_shared<FormContainer>(frame);
  tableView = std::make_shared<ui::TableView>(frame);
  tableView->setDataSource(controller);
  tableView->setTableDelegate(controller);
  // The table does not scroll; keyboardWillShow moves the table's frame instead.
  tableView->scrollEnabled = false;
  tableView->setBackgroundColor(AppColor::sharedAppColor().colorWithString("#ededf3"));
  containerView->addSubview(tableView);

  sendButton = ui::BarButtonItem::withTitle("发送");
  sendButton->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  sendButton->setAction<MessageEditViewController>(controller,
                                                   [](MessageEditViewController& s) { s.send(); });
  controller->navigationItem().setRightBarButtonItem(sendButton);
  return containerView;
}

std::shared_ptr<ui::MultiSelectPicker> MessageEditViewControllerLayout::makePicker(
    std::vector<std::string> entries) {
  const double W = ui::Screen::bounds().width();
  const double H = ui::Screen::bounds().height();
  // The picker sits at the bottom of the area, kPickerHeight (260) points tall, so its top is at H
  // - 324.
  auto picker = std::make_shared<ui::MultiSelectPicker>(
      std::move(entries), ui::Rect{0, H - 64 - MessageEditViewController::kPickerHeight, W,
                                   MessageEditViewController::kPickerHeight});
  picker->setHidden(true);
  return picker;
}

}  // namespace ql
