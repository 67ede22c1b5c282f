/*
 * Builds one activity card and fills it for each activity. The constructor nests the label in the
 * dark strip and the strip in the picture, once per cell. setExtend sets the picture, then asks
 * the static countdown for the strip's text and hides the strip when there is none. countdown
 * takes the current time as an argument, so the list refreshes it just by reloading. Pressing a
 * card shrinks the picture and springs it back.
 */
#include "portal/ActivityCell.h"

#include "foundation/DateUtils.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"

namespace ql {
namespace {

constexpr const char* kMinuteFormat = "yyyy-MM-dd HH:mm";
// This is the length of a text in kMinuteFormat. Longer server times such as "2026-12-19 12:05:00"
// are cut to it, which drops the seconds.
constexpr size_t kMinuteLength = 16;

// A text shorter than 16 characters, such as a bare date, gives no time.
std::optional<platform::TimePoint> minuteOf(const std::string& text) {
  if (text.size() < kMinuteLength) return std::nullopt;
  return DateUtils::string2Date(text.substr(0, kMinuteLength), kMinuteFormat);
}

}  // namespace

ActivityCell::ActivityCell() : ui::TableViewCell(ui::CellStyle::Default, kReuseIdentifier) {
  selectionStyle = ui::SelectionStyle::None;
  setBackgroundColor(ui::Color::hex("#efefef"));
  const double width = ui::Screen::bounds().width() - 40;
  picture = std::make_shared<ui::ImageView>(ui::Rect{20, 20, width, 160});
  // The strip lies inside the picture from y 130 to 160, so it covers the picture's lowest 30
  // points.
  strip = std::make_shared<ui::View>(ui::Rect{0, 130, width, 30});
  strip->setBackgroundColor(ui::Color::black());
  strip->setAlpha(0.7);
  timeLable = std::make_shared<ui::Label>(ui::Rect{10, 5, width - 20, 20});
  timeLable->textColor = ui::Color::white();
  timeLable->font = ui::Font::system(16);
  timeLable->alignment = ui::TextAlignment::Left;
  strip->addSubview(timeLable);
  picture->addSubview(strip);
  contentView()->addSubview(picture);
}

void ActivityCell::setExtend(const Extend& extend) {
  if (extend.picUrl && !extend.picUrl->empty()) {
    picture->setImageURL(*extend.picUrl, kDefaultPicture);
  } else {
    picture->setImageURL({});
    picture->setImageNamed(kDefaultPicture);
  }
  auto text =
      countdown(DateUtils::now(), extend.beginTime.value_or(""), extend.endTime.value_or(""));
  // A reused cell shows the strip again when its new activity has a countdown.
  strip->setHidden(!text);
  timeLable->setText(text.value_or(""));
}

std::optional<std::string> ActivityCell::countdown(platform::TimePoint now,
                                                   const std::string& begin,
                                                   const std::string& end) {
  auto b = minuteOf(begin), e = minuteOf(end);
  // Formatting and re-parsing cuts now down to the minute in the device's zone, so 10:00:30 counts
  // as 10:00, like the server times.
  auto n = DateUtils::string2Date(DateUtils::date2StringByLocalFormat(now, kMinuteFormat),
                                  kMinuteFormat);
  // An end time that fails to parse also hides the countdown, even for an activity still to come.
  if (!b || !e || !n) return std::nullopt;
  // Running, or over: no countdown (an ended one would count negative).
  if (*n >= *b) return std::nullopt;
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(*b - *n).count();
  // h is the whole hours, m the minutes beyond them, d the days and hours the hours beyond the
  // days. For example, 93900 s gives h 26, m 5, d 1 and hours 2.
  const long long h = s / 3600, m = (s - 3600 * h) / 60, d = h / 24, hours = (s - 86400 * d) / 3600;
  return "倒计时: " + std::to_string(d) + "天" + std::to_string(hours) + "时" + std::to_string(m) +
         "分";
}

void ActivityCell::setHighlighted(bool highlighted, bool animated) {
  ui::TableViewCell::setHighlighted(highlighted, animated);
  if (!highlighted) return;
  ui::BasicAnimation pop;
  pop.keyPath = "transform.scale";
  pop.from = {1};
  pop.to = {0.95};
  pop.duration = 0.1;
  std::weak_ptr<ui::ImageView> weak = picture;
  // The completion scales the picture back to full size. It holds the picture weakly, so a
  // released cell is not kept alive for it and then nothing runs.
  pop.completion = [weak](bool) {
    auto v = weak.lock();
    if (!v) return;
    ui::BasicAnimation back;
    back.keyPath = "transform.scale";
    back.from = {0.95};
    back.to = {1};
    back.duration = 0.1;
    ui::Animator::shared().addBasic(*v, back, "activetyCellAnimation");
  };
  ui::Animator::shared().addBasic(*picture, pop, "activetyCellAnimation");
}

}  // namespace ql
