/*
 * Builds the hub's views and its rows and headers. m_InitView runs once per screen: it makes the
 * container, gives the table the screen as both data source and delegate, and wires the picker
 * bar's buttons and the "日期" item back to the screen's methods. The static builders are called
 * from the screen's table callbacks, once per row or header, and only read the Message they are
 * given. A row's geometry rests on two measures: whether its content counts as tall (getCellHeight
 * over 20) and the sender's length in UTF-16 units, which sets where the sign buttons sit.
 */
#include "messages/boxes/TeacherSay4ParentLayout.h"

#include "foundation/AppColor.h"
#include "foundation/ButtonStyleUtil.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "messages/boxes/MessageCell.h"
#include "messages/boxes/TeacherSay4Parent.h"
#include "messages/compose/Message.h"
#include "platform/ui/Image.h"

namespace ql {
namespace {

// Hex strings are turned into colors through the app's shared color table.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

bool blank(const std::string& s) { return StringUtils::trim(s).value_or("").empty(); }

// UTF-16 units, as the phone counts the characters of a name.
size_t utf16Length(const std::string& s) {
  // Counts each UTF-8 lead byte and skips continuation bytes (10xxxxxx). A four-byte lead (0xF0
  // and up) counts two, one surrogate pair. Example: "A" followed by a four-byte emoji gives 1 + 2
  // = 3.
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;
    n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

}  // namespace

// Types 2, 3 and 5 each get their own icon; every other value, 7 or 12 for example, falls to the
// default.
std::string TeacherSay4ParentLayout::iconFor(int type) {
  switch (type) {
    case 2:
      return "icon_lss_bjtz";
    case 3:
      return "icon_lss_bjzy";
    case 5:
      return "icon_lss_jxcj";
    default:
      return "icon_lss_rcbx";
  }
}

ui::View::Ptr TeacherSay4ParentLayout::m_InitView(
    const std::shared_ptr<TeacherSay4Parent>& screen) {
  const auto bounds = ui::Screen::bounds();
  // The container is 64 points shorter than the screen. The picker and its bar are pinned to its
  // bottom edge, with the bar sitting directly on top of the picker.
  const double W = bounds.width(), H = bounds.height() - 64;
  auto container = std::make_shared<ui::View>(ui::Rect{0, 0, W, H});
  container->setBackgroundColor(ui::Color::white());

  // The table fills the whole container and starts with no separators.
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H});
  tableView->rowHeight = kRowHeight;
  tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
  tableView->separatorInset = {0, 74, 0, 0};
  // An empty footer, so that no lines show below the last row.
  tableView->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
  tableView->setDataSource(screen);
  tableView->setTableDelegate(screen);
  container->addSubview(tableView);

  // Centred vertically and hidden until the screen finds no rows to show.
  emptyLabel = std::make_shared<ui::Label>(ui::Rect{0, H / 2 - 20, W, 40});
  emptyLabel->text = "没有信息";
  emptyLabel->font = ui::Font::system(24);
  emptyLabel->textColor = color("#797979");
  emptyLabel->alignment = ui::TextAlignment::Center;
  emptyLabel->setHidden(true);
  container->addSubview(emptyLabel);

  datePicker = std::make_shared<ui::DatePicker>(ui::Rect{0, H - kPickerHeight, W, kPickerHeight});
  datePicker->mode = ui::DatePicker::Mode::Date;
  datePicker->setBackgroundColor(ui::Color::white());
  datePicker->setHidden(true);
  container->addSubview(datePicker);

  pickerBar =
      std::make_shared<ui::View>(ui::Rect{0, H - kPickerHeight - kBarHeight, W, kBarHeight});
  pickerBar->setBackgroundColor(ui::Color::white());
  pickerBar->setHidden(true);
  cancelBtn = ui::Button::make({0, 0, 60, kBarHeight});
  cancelBtn->setTitle("取消");
  queryBtn = ui::Button::make({W - 60, 0, 60, kBarHeight});
  queryBtn->setTitle("查询");
  ButtonStyleUtil::setPickerBarButtonStyle({cancelBtn, queryBtn});
  pickerBar->addSubview(cancelBtn);
  pickerBar->addSubview(queryBtn);
  container->addSubview(pickerBar);
  // Each target holds the screen passed in here and calls it by reference when the button fires.
  cancelBtn->addTarget<TeacherSay4Parent>(
      screen, ui::ControlEvent::TouchUpInside,
      [](TeacherSay4Parent& s, ui::Control&) { s.hideDatePicker(); });
  queryBtn->addTarget<TeacherSay4Parent>(
      screen, ui::ControlEvent::TouchUpInside,
      [](TeacherSay4Parent& s, ui::Control&) { s.getMessageByDay(); });

  // A 2-point line across the top, started here so that it runs during the first load.
  progressBar = std::make_shared<ui::ProgressBar>(ui::Rect{0, 0, W, 2}, true);
  progressBar->tint = color("#1AB0F5");
  progressBar->running = true;
  container->addSubview(progressBar);

  dateItem = ui::BarButtonItem::withTitle("日期");
  dateItem->titleAttributes[ui::ControlState::Normal].font = ui::Font::system(16);
  dateItem->setAction<TeacherSay4Parent>(screen, [](TeacherSay4Parent& s) { s.showDatePicker(); });
  // The item goes on the screen's own navigation item, so the screen must already exist when this
  // runs.
  screen->navigationItem().setRightBarButtonItem(dateItem);
  return container;
}

std::shared_ptr<ui::Button> TeacherSay4ParentLayout::addVoiceButton(MessageCell& cell,
                                                                    int seconds) {
  // A fixed frame under the title lines. Tests find the voice button by exactly this rectangle.
  auto button = ui::Button::make({74, 35, 90, 26});
  button->setBackgroundImageNamed("btn_yuyin_play_normal");
  button->setTitle(std::to_string(seconds) + "''");
  button->setTitleColor(color("#000000"));
  button->titleLabel().font = ui::Font::system(15);
  button->titleEdgeInsets = {0, -40, 0, 0};
  cell.contentView()->addSubview(button);
  return button;
}

void TeacherSay4ParentLayout::showSigned(MessageCell& cell, bool isSigned) {
  // Exactly one of the two buttons is visible at any time.
  cell.signedBtn->setHidden(!isSigned);
  cell.signBtn->setHidden(isSigned);
}

std::shared_ptr<MessageCell> TeacherSay4ParentLayout::makeCell(const Message& m, bool last) {
  auto cell = std::make_shared<MessageCell>();
  const double W = ui::Screen::bounds().width();
  auto frame = [](const ui::View::Ptr& v, double x, double y, double w, double h) {
    v->setFrame({x, y, w, h});
  };
  // title2 keeps the y and height it has in MessageCell; only its x and width are set to 74 and
  // 190.
  auto t2 = cell->title2->frame();
  frame(cell->title2, 74, t2.origin.y, 190, t2.size.height);
  cell->unreadPoint->setHidden(true);
  auto tf = cell->time->frame();
  frame(cell->time, MessageCell::kListTimeLeft, tf.origin.y, MessageCell::kListTimeWidth,
        tf.size.height);
  cell->time->text = m.creationTime;
  cell->icon->setImageNamed(iconFor(m.type));
  cell->voiceWorkIcon->setHidden(blank(m.homeWorkVoiceUrl));
  cell->imgWorkIcon->setHidden(blank(m.picUrl));
  cell->title1->text = m.fromUserName;

  // Variant 1 leaves title2 without text, because its content is a clip played through the button
  // from addVoiceButton.
  if (m.homeWorkType != 1) cell->title2->text = m.content;
  // Content that needs more than 20 points makes the row tall: two lines in 34 points, with the
  // icon and the markers moved down.
  if (TeacherSay4Parent::getCellHeight(m.content) > 20) {
    cell->title2->numberOfLines = 2;
    frame(cell->title2, 74, cell->title2->frame().origin.y, 190, 34);
    auto icon = cell->icon->frame();
    frame(cell->icon, icon.origin.x, 20, icon.size.width, icon.size.height);
    for (const auto& marker : {cell->voiceWorkIcon, cell->imgWorkIcon}) {
      auto f = marker->frame();
      frame(marker, f.origin.x, 35, f.size.width, f.size.height);
    }
  } else {
    cell->title2->numberOfLines = 1;
    frame(cell->title2, 74, cell->title2->frame().origin.y, 190, 14);
    auto icon = cell->icon->frame();
    frame(cell->icon, icon.origin.x, 6, icon.size.width, icon.size.height);
  }

  // The sign buttons start after the sender's name at 92 + 14 per UTF-16 unit. A four-character
  // name gives 92 + 56 = 148; an empty name gives 92.
  const double signLeft = 92 + 14.0 * static_cast<double>(utf16Length(m.fromUserName));
  for (const ui::View::Ptr& b : {ui::View::Ptr(cell->signBtn), ui::View::Ptr(cell->signedBtn)}) {
    auto f = b->frame();
    frame(b, signLeft, f.origin.y, f.size.width, f.size.height);
  }
  showSigned(*cell, m.readed);
  // The same tall test picks 80 or 62 here, so the closing line lands on the last half point of
  // the row's real height.
  if (last) {
    const double height =
        TeacherSay4Parent::getCellHeight(m.content) > 20 ? kTallRowHeight : kRowHeight;
    StyleUtil::drawLine(cell->contentView(), {0, height - 0.5, W, 0.5});
  }
  return cell;
}

ui::View::Ptr TeacherSay4ParentLayout::makeHeader(const std::string& text, bool withRows) {
  const double W = ui::Screen::bounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, W, kHeaderHeight});
  header->setBackgroundColor(ui::Color::white());
  // A day with no rows keeps a plain white header with no band and no text.
  if (!withRows) return header;
  auto band = std::make_shared<ui::View>(ui::Rect{0, 0, W, 10});
  band->setBackgroundColor(color("#ededf3"));
  header->addSubview(band);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 10, 185, 30});
  picture->setImageNamed("bg_lss_shijianbiaoti");
  header->addSubview(picture);
  // The label's frame is relative to the picture, 12 points in from its left edge.
  auto label = std::make_shared<ui::Label>(ui::Rect{12, 0, 185 - 12, 30});
  label->text = text;
  label->font = ui::Font::system(14);
  label->textColor = ui::Color::white();
  picture->addSubview(label);
  return header;
}

}  // namespace ql
