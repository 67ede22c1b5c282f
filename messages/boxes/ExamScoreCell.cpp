/*
 * Builds the exam card row. The constructor lays out the fixed part: a grey 88-point root, the
 * header picture and the centred exam name. initData is called afterwards with one exam's results.
 * It adds the column heads and one 28-point band per result, then resizes the root to fit.
 * heightFor gives the table the matching row height.
 */
#include "messages/boxes/ExamScoreCell.h"

#include "foundation/AppColor.h"
#include "foundation/StyleUtil.h"
#include "platform/ui/ImageView.h"

namespace ql {
namespace {

// Colors come from hex strings through the app's shared color helper.
ui::Color color(const char* hex) { return AppColor::sharedAppColor().colorWithString(hex); }

std::shared_ptr<ui::Label> column(ui::Rect frame, const std::string& text, const char* hex,
                                  ui::TextAlignment alignment) {
  auto l = std::make_shared<ui::Label>(frame);
  l->text = text;
  l->font = ui::Font::system(15);
  l->textColor = color(hex);
  l->alignment = alignment;
  return l;
}

}  // namespace

ExamScoreCell::ExamScoreCell() { initCell(); }

void ExamScoreCell::initCell() {
  const double W = ui::Screen::bounds().width();
  selectionStyle = ui::SelectionStyle::None;
  setBackgroundColor(color("#ededf3"));
  // The root starts at 88 high, the header and heads alone; initData grows it by the number of
  // results.
  rootView = std::make_shared<ui::View>(ui::Rect{0, 0, W, 88});
  rootView->setBackgroundColor(color("#ededf3"));
  contentView()->addSubview(rootView);
  auto header = std::make_shared<ui::ImageView>(ui::Rect{14, 20, W - 28, 40});
  header->setImageNamed("bg_jzzs_cjcxtoubu");
  rootView->addSubview(header);
  examNameLabel = std::make_shared<ui::Label>(ui::Rect{14, 28, W - 28, 28});
  examNameLabel->font = ui::Font::system(15);
  examNameLabel->alignment = ui::TextAlignment::Center;
  rootView->addSubview(examNameLabel);
}

double ExamScoreCell::heightFor(const std::vector<ExamScore>* scores) {
  // For example, 3 results give (3 + 1) × 28 + 60 = 172, the same as the root's 3 × 28 + 88 set by
  // initData. A null list gives 88.
  return scores ? static_cast<double>(scores->size() + 1) * kBand + 60 : 88;
}

void ExamScoreCell::initData(const std::vector<ExamScore>& scores, const std::string& examName) {
  const double W = ui::Screen::bounds().width();
  const double n = static_cast<double>(scores.size());
  examNameLabel->text = examName;
  // With no results the root stays 88 high and the table below it has zero height.
  rootView->setFrame({0, 0, W, n * kBand + 88});
  const struct {
    double x;
    const char* text;
    ui::TextAlignment alignment;
  } heads[] = {{14, "  学科", ui::TextAlignment::Left},
               {112, "成绩", ui::TextAlignment::Left},
               {210, "班级平均分", ui::TextAlignment::Center}};
  for (const auto& h : heads) {
    // The heads sit at y 60, just under the header (20 + 40). Each is 98 wide, so the x positions
    // 14, 112 and 210 make them abut.
    auto l = column({h.x, 60, 98, kBand}, h.text, "#455863", h.alignment);
    l->setBackgroundColor(color("#dfeaf1"));
    rootView->addSubview(l);
  }
  // The white table starts at 88, right under the heads (60 + 28), and is n bands high.
  examScoreView = std::make_shared<ui::View>(ui::Rect{14, 88, W - 28, n * kBand});
  examScoreView->setBackgroundColor(ui::Color::white());
  rootView->addSubview(examScoreView);
  for (size_t i = 0; i < scores.size(); ++i) {
    const auto texts = examScoreColumns(scores[i]);
    // Each band's top is its index times 28; for example, the third result starts at 56 within the
    // table.
    const double y = kBand * static_cast<double>(i);
    auto band = std::make_shared<ui::View>(ui::Rect{0, y, W - 28, kBand});
    band->addSubview(column({0, 0, 98, kBand}, texts.subject, "#666666", ui::TextAlignment::Left));
    band->addSubview(column({98, 0, 98, kBand}, texts.score, "#666666", ui::TextAlignment::Left));
    band->addSubview(
        column({196, 0, 98, kBand}, texts.average, "#666666", ui::TextAlignment::Center));
    examScoreView->addSubview(band);
    // A half-point hairline is drawn along the bottom edge of every band except the last, so the
    // table has no line under its final row.
    if (i + 1 < scores.size())
      StyleUtil::drawLine(examScoreView, {0, y + kBand - 0.5, W - 28, 0.5});
  }
}

}  // namespace ql
