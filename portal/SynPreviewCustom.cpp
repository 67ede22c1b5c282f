/*
 * Builds a preview tile: the factory places a multi-line title and a learner-count label on the
 * left and a square picture that takes touches at the right edge; showLearners then writes the
 * count line in two colours.
 */
#include "portal/SynPreviewCustom.h"

#include "foundation/AppColor.h"
#include "foundation/StringUtils.h"

namespace ql {

std::shared_ptr<SynPreviewCustom> SynPreviewCustom::initWithSynPreview(ui::Rect frame) {
  auto tile = std::make_shared<SynPreviewCustom>(frame);
  tile->setBackgroundColor(ui::Color::hex("#dfecf5"));
  // The text column is what is left after the picture and 16 of margins: a 320-wide tile gives 320
  // - 70 - 16 = 234.
  const double textWidth = frame.width() - kPictureSize - 16;
  tile->title = std::make_shared<ui::Label>(ui::Rect{8, 6, textWidth, 40});
  tile->title->font = ui::Font::system(14);
  tile->title->textColor = ui::Color::hex("#333333");
  tile->title->numberOfLines = 0;
  tile->addSubview(tile->title);
  tile->num = std::make_shared<ui::Label>(ui::Rect{8, 50, textWidth, 18});
  tile->num->font = ui::Font::system(12);
  tile->num->textColor = ui::Color::hex("#fa2021");
  tile->addSubview(tile->num);
  tile->imgView = std::make_shared<ui::ImageView>(
      ui::Rect{frame.width() - kPictureSize - 4, 4, kPictureSize, kPictureSize});
  tile->imgView->setUserInteractionEnabled(true);
  tile->addSubview(tile->imgView);
  tile->course = std::make_shared<ui::Label>();
  return tile;
}

void SynPreviewCustom::showLearners(int count) {
  const std::string number = std::to_string(count);
  num->setText(number + "人正在学习");
  // Span offsets are the digit count of the number, one byte per digit: for 42 the first span
  // covers 0..2 in the label's own colour and the grey span starts at 2.
  num->spans = {{0, number.size(), num->textColor, std::nullopt},
                {number.size(), 5, ui::Color::hex("#666666"), std::nullopt}};
}

}  // namespace ql
