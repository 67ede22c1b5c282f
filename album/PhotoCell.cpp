/*
 * Builds and drives one album entry's table row: the sender's name, a picture grid, a single sized
 * picture or a video, the time, the praise, comment and delete controls, and a bubble listing
 * praises and comments. initPhotoCell rebuilds everything under a fresh root view, laying parts
 * out top-down so that each part's height sets the next one's top and, in the end, the cell's
 * height. Praise and delete change the local store and the day page before the server is asked,
 * and a refused praise is undone. A process-wide set of uuids allows only one praise request per
 * entry to be unanswered at a time.
 */
#include "album/PhotoCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "album/ClassAlbumCollectionCell.h"
#include "album/ClassAlbumTask.h"
#include "album/ClassAlbumUtils.h"
#include "foundation/AppColor.h"
#include "foundation/DateUtils.h"
#include "foundation/FileUtil.h"
#include "foundation/ServerReply.h"
#include "foundation/StringUtils.h"
#include "foundation/StyleUtil.h"
#include "foundation/TavuAppUtils.h"
#include "foundation/Toast.h"
#include "foundation/Validators.h"
#include "media/VideoView.h"
#include "platform/log/Log.h"
#include "platform/sandbox/Sandbox.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemScreens.h"
#include "platform/ui/Window.h"
#include "store/ClassAlbumDao.h"
#include "store/LoginedUser.h"

namespace ql {
namespace {

double screenWidth() { return ui::Screen::bounds().width(); }

const ui::Color& color(std::string_view text) {
  return AppColor::sharedAppColor().colorWithString(text);
}

// Every location read in this file goes through this one split, so picture tags, grid slots and
// browser indexes all line up.
std::vector<std::string> locationsOf(const std::optional<std::string>& pics) {
  return ClassAlbumTask::splitLocations(pics);
}

// Only an address that begins with the scheme goes to the image cache or the browser.
bool isWebAddress(const std::string& location) {
  return location.starts_with("http://") || location.starts_with("https://");
}

// Swaps every small-picture suffix for ".jpg" to reach the full-size picture. The search resumes
// four characters after each hit, just past the ".jpg" written there, so the inserted text is
// never searched again.
std::string bigLocation(std::string location) {
  static const std::string kSmall = ClassAlbumTask::kSmallSuffix;
  for (size_t at = location.find(kSmall); at != std::string::npos;
       at = location.find(kSmall, at + 4)) {
    location.replace(at, kSmall.size(), ".jpg");
  }
  return location;
}

// The entries whose praise request is unanswered: a second tap must not toggle the server's
// state twice, even from another cell showing the same entry.
std::set<std::string>& praising() {
  // A function-local static, built on first use and shared by every cell for the life of the
  // program.
  static std::set<std::string> uuids;
  return uuids;
}

// A grey, left-aligned 14-point label, used for the time and for the two counts.
std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text) {
  auto l = std::make_shared<ui::Label>(frame);
  l->font = ui::Font::system(14);
  l->textColor = color("#8e8e8e");
  l->alignment = ui::TextAlignment::Left;
  l->setText(text);
  return l;
}

std::string nameOf(const std::optional<std::string>& name) { return name.value_or(""); }

}  // namespace

std::shared_ptr<PhotoCell> PhotoCell::make(const std::string& reuseIdentifier, const Entry& item) {
  auto cell = std::make_shared<PhotoCell>(reuseIdentifier);
  if (item) cell->initPhotoCell(item);
  return cell;
}

PhotoCell::PhotoCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier) {}

// The comment bar sits on the day page, outside this cell's own views, so it is taken down here
// along with the cell.
PhotoCell::~PhotoCell() {
  if (inputBarView) inputBarView->removeFromSuperview();
}

// Copies the entry's uuid, author and class, and the user's id and name, into a new record. The
// two explicit instantiations below let other source files use this template for both record
// types.
template <typename T>
T PhotoCell::replyOfUser(const ClassAlbumItem& item, const LoginedUser& user) {
  T record;
  record.topId = item.uuid;
  record.topUserId = item.userId;
  record.replyUserId = user.userId;
  record.replyUserName = user.name;
  record.classId = item.classId;
  record.creationTime = DateUtils::getNowDate();
  return record;
}
template PraiseItem PhotoCell::replyOfUser(const ClassAlbumItem&, const LoginedUser&);
template CommentItem PhotoCell::replyOfUser(const ClassAlbumItem&, const LoginedUser&);

bool PhotoCell::isPraising(const std::string& uuid) { return praising().count(uuid) > 0; }

// Hands FileUtil the size as "w,h" text with 240 as the side limit, then copies back its width and
// height.
ui::Size PhotoCell::getImageViewSize(double w, double h) {
  const auto size = FileUtil::getImageViewSize(fmt::format("{},{}", w, h), kMaxPictureSide);
  return {size.width, size.height};
}

PhotoCell::PictureSize PhotoCell::calcImageHeight(const ClassAlbumItem& item) {
  const double side = kMaxPictureSide;
  // A tip that gives no size draws the picture in the square its row was sized for.
  PictureSize out{side, {side, side}};
  if (!item.picsTip) {
    out.size = {kNoTipSide, kNoTipSide};
    return out;
  }
  // Only a tip whose two parts are both zero falls back here, so a tip such as "0,300" still goes
  // on to getImageViewSize. Each part is read as a number through StringUtils::toInteger.
  if (Validators::isEmpty(item.picsTip)) return out;
  auto parts = locationsOf(item.picsTip);
  if (parts.size() != 2) return out;
  const auto w = StringUtils::toInteger(Json(parts[0]));
  const auto h = StringUtils::toInteger(Json(parts[1]));
  if (w == 0 && h == 0) return out;
  out.size = getImageViewSize(static_cast<double>(w), static_cast<double>(h));
  out.height = out.size.height;
  return out;
}

// The width, W - 58, is the width of praiseNamesView, so the measured height fits the view it is
// later set on.
ui::Size PhotoCell::getPraiseSize(const std::string& text) {
  return StyleUtil::getTextSize(text, ui::Font::system(12),
                                {screenWidth() - 58, ui::Screen::bounds().height()});
}

// Example: praises by X and then Y give the runs "X", ", ", "Y" and " 2人赞". Each name is a link
// run carrying that user's id, and an empty list still gives " 0人赞".
std::vector<ui::MarkupRun> PhotoCell::praiseRuns(const std::vector<PraiseItem>& praises) {
  std::vector<ui::MarkupRun> runs;
  for (size_t i = 0; i < praises.size(); ++i) {
    if (i > 0) runs.push_back({", ", ui::kMarkupDefaultStyle, {}});
    runs.push_back({nameOf(praises[i].replyUserName), ui::kMarkupLinkStyle,
                    praises[i].replyUserId.value_or("")});
  }
  runs.push_back({fmt::format(" {}人赞", praises.size()), ui::kMarkupDefaultStyle, {}});
  return runs;
}

// Each comment gives a link run of the name plus a full-width colon, carrying the user's id, and
// then a plain run of its words. Comments are joined by newline runs with none after the last, and
// an empty list gives no runs.
std::vector<ui::MarkupRun> PhotoCell::commentRuns(const std::vector<CommentItem>& comments) {
  std::vector<ui::MarkupRun> runs;
  for (size_t i = 0; i < comments.size(); ++i) {
    if (i > 0) runs.push_back({"\n", ui::kMarkupDefaultStyle, {}});
    runs.push_back({nameOf(comments[i].replyUserName) + "：", ui::kMarkupLinkStyle,
                    comments[i].replyUserId.value_or("")});
    runs.push_back({comments[i].words.value_or(""), ui::kMarkupDefaultStyle, {}});
  }
  return runs;
}

// Both styles are bold 12 and justified. The single MarkupStyle is set as the default in grey,
// then recoloured blue and set again as the link style.
void PhotoCell::applyMarkupStyles(ui::MarkupTextView& view) {
  view.autoresizingMask = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
  view.setBackgroundColor(ui::Color::clear());
  ui::MarkupStyle plain{ui::Font::boldSystem(12), UIColorRGB::colorWithString("#999999"),
                        ui::TextAlignment::Justified};
  view.setStyle(ui::kMarkupDefaultStyle, plain);
  plain.color = UIColorRGB::colorWithString("#00a0e9");
  view.setStyle(ui::kMarkupLinkStyle, plain);
}

// The user's id must be present and equal the entry's author id. With no user, no entry or no user
// id, the entry counts as someone else's, which means no delete button is made and deleteData
// refuses.
bool PhotoCell::isOwn() const {
  return loginedUser_ && classAlbumItem && loginedUser_->userId &&
         loginedUser_->userId == classAlbumItem->userId;
}

void PhotoCell::initPhotoCell(const Entry& item) {
  if (!item) return;
  const double W = screenWidth();
  loginedUser_ = LoginedUser::getLoginedUser();
  classAlbumItem = item;
  selectionStyle = ui::SelectionStyle::None;
  // The old root takes every view of the last layout with it. The references below are dropped so
  // that no stale picture, video or delete button survives when the cell is reused.
  if (root) root->removeFromSuperview();
  pictureViews.clear();
  videoView.reset();
  trashButton.reset();
  root = std::make_shared<ui::View>(ui::Rect{0, 0, W, 0});
  addSubview(root);

  nameLabel = std::make_shared<ui::Label>(ui::Rect{15, 20, 200, 15});
  nameLabel->font = ui::Font::system(14);
  nameLabel->setText(item->userName.value_or(""));
  root->addSubview(nameLabel);

  picturesView = std::make_shared<ui::View>(ui::Rect{0, 40, W, 0});
  // addPictures may change both values: h becomes the media height and rows the grid's row count.
  // With no pictures they keep 80 and one row.
  double h = kPictureSide;
  int rows = 1;
  addPictures(h, rows);
  // Each row takes h + 8, plus 10 below the last; for example, four pictures give 2 rows and (80 +
  // 8) x 2 + 10 = 186.
  picturesView->setFrame({0, 40, W, (h + 8) * rows + 10});
  root->addSubview(picturesView);

  // The 50 is the media's top of 40 plus its 10-point bottom margin, so the bottom row starts
  // right below the media: at 226 in the four-picture case.
  bottomView = std::make_shared<ui::View>(ui::Rect{0, (h + 8) * rows + 50, W, 25});
  const auto created = item->creationTime;
  timeLabel = label({15, 0, 150, 20},
                    created ? DateUtils::getTimeStr(DateUtils::getGMTDate(*created)) : "");
  bottomView->addSubview(timeLabel);
  // Must run before addCommentView, whose layout writes the comment count into the commentLabel
  // made here.
  addControls();
  root->addSubview(bottomView);
  // addControls makes the delete button only for the user's own entry and leaves adding it to the
  // view until here.
  if (trashButton) bottomView->addSubview(trashButton);

  // The bottom row grows from its 25-point control line by the bubble's height plus 15. The cell's
  // height is where that row ends, with a half-point divider drawn on its last line.
  const double c = addCommentView();
  bottomView->setFrame({0, bottomView->frame().y(), W, bottomView->height() + c + 15});
  const double height = bottomView->frame().maxY();
  root->setFrame({0, 0, W, height});
  StyleUtil::drawLine(root, {0, height - 0.5, W, 0.5});
  registerGestureNotification();
}

void PhotoCell::addPictures(double& h, int& rows) {
  const auto& item = *classAlbumItem;
  const auto locations = locationsOf(item.pics);
  // Type 2 is a video: the media height matches the 3:4 video frame, (W - 80) x 0.75, which is 180
  // on a 320-wide screen.
  if (item.type == 2) {
    h = (screenWidth() - 80) * 0.75;
    addVideoCell();
    return;
  }
  // A single picture takes its size from the tip, and the row height becomes its drawn height: 116
  // with no tip, 240 for a fallback tip.
  if (locations.size() == 1) {
    imageViewSize = calcImageHeight(item).size;
    h = imageViewSize.height;
    addPicture({15, 8, imageViewSize.width, imageViewSize.height}, locations[0], 0);
    return;
  }
  if (locations.empty()) return;  // one empty row of media
  // Rows round up by threes, so 3 pictures give 1 row and 4 give 2. Picture k sits in column k % 3
  // at x 15 + 85 per column and at y 88 per row, so k = 4 lands at (100, 88).
  rows = static_cast<int>((locations.size() - 1) / 3 + 1);
  for (size_t k = 0; k < locations.size(); ++k) {
    addPicture({15 + 85.0 * static_cast<double>(k % 3), 88.0 * static_cast<double>(k / 3),
                kPictureSide, kPictureSide},
               locations[k], static_cast<int>(k));
  }
}

// The tag is the location's index, which viewPhoto uses to open the browser on this picture. Web
// addresses load by URL. Other addresses without an http prefix are read only when confinedFile
// finds them among the sender's files, and the rest leave the view empty. The tap holds the view
// weakly, so the recognizer attached to it does not keep it alive.
std::shared_ptr<ui::ImageView> PhotoCell::addPicture(ui::Rect frame, const std::string& location,
                                                     int tag) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->setTag(tag);
  if (isWebAddress(location)) {
    view->setImageURL(location);
  } else if (!TavuAppUtils::hasHttpPrefix(location)) {
    if (auto file = ClassAlbumUtils::confinedFile(*classAlbumItem, location)) {
      if (auto bytes = platform::readFile(*file)) view->setImage(ui::Image::decode(*bytes).image);
    }
  }
  view->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  std::weak_ptr<ui::ImageView> weakView = view;
  tap->addTarget<PhotoCell>(self<PhotoCell>(), [weakView](PhotoCell& cell, ui::GestureRecognizer&) {
    if (auto v = weakView.lock()) cell.viewPhoto(*v);
  });
  view->addGestureRecognizer(tap);
  picturesView->addSubview(view);
  pictureViews.push_back(view);
  return view;
}

void PhotoCell::addVideoCell() {
  const double W = screenWidth();
  const ui::Rect frame{15, 0, W - 80, (W - 80) * 0.75};
  const auto& item = *classAlbumItem;
  const auto locations = locationsOf(item.pics);
  std::optional<std::string> film, cover;
  // Film and cover are taken only from a list of two or more locations. A later .mp4 or .jpg
  // replaces an earlier one, and a location that names both counts as the film.
  if (locations.size() >= 2) {
    for (const auto& location : locations) {
      if (location.find(".mp4") != std::string::npos) {
        film = location;
      } else if (location.find(".jpg") != std::string::npos) {
        cover = location;
      }
    }
  }
  // A local film plays from its file address; a local cover is read below the documents
  // folder by the video view. Locations outside the sender's upload folder show nothing.
  auto usable = [&](std::optional<std::string>& location, bool asFileUrl) {
    if (!location || isWebAddress(*location)) return;
    auto file = TavuAppUtils::hasHttpPrefix(*location)
                    ? std::nullopt
                    : ClassAlbumUtils::confinedFile(item, *location);
    if (!file) {
      location.reset();
    } else if (asFileUrl) {
      location = "file://" + file->string();
    } else if (location->starts_with("/")) {
      location = location->substr(1);
    }
  };
  usable(film, true);
  usable(cover, false);
  // Playing needs both sources, so if either was dropped neither one is passed to the video view.
  if (!film || !cover) {
    film.reset();
    cover.reset();
  }
  videoView = VideoView::make(frame, film, cover);
  // The cell decides whether a tap plays: the preview's own tap is kept out of reach.
  if (auto preview = videoView->cell()) preview->setUserInteractionEnabled(false);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget<PhotoCell>(self<PhotoCell>(),
                            [](PhotoCell& cell, ui::GestureRecognizer&) { cell.videoTap(); });
  videoView->addGestureRecognizer(tap);
  picturesView->addSubview(videoView);
}

void PhotoCell::addControls() {
  const auto& item = *classAlbumItem;
  const double W = screenWidth();
  // The controls are placed rightward from W - o: 130 leaves room for the delete button on the
  // user's own entry, 100 otherwise. On a 320-wide screen the own entry's like button starts at
  // 190 and its delete button ends at 315.
  const double o = isOwn() ? 130 : 100;
  likeButton = std::make_shared<ui::ParticleButton>(ui::Rect{W - o, 0, 25, 25});
  likeButton->particleImage = "Sparkle";
  likeButton->particleScale = 0.05;
  likeButton->particleScaleRange = 0.02;
  likeButton->normalImage = item.liked ? "Like-Blue" : "Like";
  likeButton->setImageNamed(likeButton->normalImage);
  // likeButtonClick reads the selected state to choose between praising and withdrawing, so the
  // state starts from the entry's liked flag.
  likeButton->setSelected(item.liked);
  likeButton->addTarget<PhotoCell>(self<PhotoCell>(), ui::ControlEvent::TouchUpInside,
                                   [](PhotoCell& c, ui::Control&) { c.likeButtonClick(); });
  bottomView->addSubview(likeButton);

  likeLabel = label({W - o + 28, 0, 25, 25}, fmt::format("{}", item.likeCount));
  bottomView->addSubview(likeLabel);

  commentImage = std::make_shared<ui::Button>(ui::Rect{W - o + 50, 0, 25, 25});
  commentImage->setImageNamed(item.commented ? "icon_xc_pl_sel.png" : "icon_xc_pl.png");
  // The highlighted image is the opposite of the normal one, so a press shows the other state.
  commentImage->setImageNamed(item.commented ? "icon_xc_pl.png" : "icon_xc_pl_sel.png",
                              ui::ControlState::Highlighted);
  commentImage->addTarget<PhotoCell>(self<PhotoCell>(), ui::ControlEvent::TouchUpInside,
                                     [](PhotoCell& c, ui::Control&) { c.commentButtonClick(); });
  bottomView->addSubview(commentImage);

  commentLabel = label({W - o + 78, 0, 25, 25}, fmt::format("{}", item.commentCount));
  bottomView->addSubview(commentLabel);

  if (!isOwn()) return;
  trashButton = std::make_shared<ui::Button>(ui::Rect{W - o + 100, 0, 25, 25});
  trashButton->setImageNamed("icon_xc_del.png");
  trashButton->setImageNamed("icon_xc_del_sel.png", ui::ControlState::Highlighted);
  trashButton->addTarget<PhotoCell>(self<PhotoCell>(), ui::ControlEvent::TouchUpInside,
                                    [](PhotoCell& c, ui::Control&) { c.trashButtonClick(); });
}

// The bubble image stretches with fixed caps taken from the four insets. Its height comes from
// layoutCommentView, which needs praiseNamesView and commentListView to exist first; the 200-point
// height of the names view is only a starting value and gets replaced.
double PhotoCell::addCommentView() {
  const double W = screenWidth();
  commentView = std::make_shared<ui::ImageView>(ui::Rect{10, 25, W - 30, 0});
  if (auto bubble = ui::Image::named("bg_xc_pl.png")) {
    commentView->setImage(bubble->resizable({30, 45, 10, 10}));
  }
  commentView->setUserInteractionEnabled(true);
  bottomView->addSubview(commentView);

  praiseListView = std::make_shared<ui::View>(ui::Rect{0, 12, W - 30, 25});
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{5, 4.5, 16, 16});
  icon->setImageNamed("Like");
  praiseListView->addSubview(icon);
  commentView->addSubview(praiseListView);

  praiseNamesView = std::make_shared<ui::MarkupTextView>(ui::Rect{28, 2.5, W - 58, 200});
  applyMarkupStyles(*praiseNamesView);
  praiseListView->addSubview(praiseNamesView);

  commentListView = std::make_shared<ui::MarkupTextView>(ui::Rect{5, 0, W - 40, 0});
  applyMarkupStyles(*commentListView);
  const double c = layoutCommentView();
  commentView->addSubview(commentListView);
  return c;
}

// Starts with every part hidden and shows only the parts with content, with d as the running
// height. Worked case: praise text 15 high gives d = 27; comments 30 high then start at 12 + 27 +
// 4 = 43 and make d = 27 + 34 = 61, so the bubble is 61 + 12 + 4 = 77 high, ending at the
// comments' bottom. With neither praises nor comments, the bubble keeps its zero height and adds
// nothing to the cell.
double PhotoCell::layoutCommentView() {
  auto& item = *classAlbumItem;
  const double W = screenWidth();
  commentView->setHidden(true);
  praiseListView->setHidden(true);
  commentListView->setHidden(true);
  double d = 0, gap = 0;
  const size_t p = item.praiseArray ? item.praiseArray->size() : 0;
  if (p > 0) {
    commentView->setHidden(false);
    praiseListView->setHidden(false);
    auto runs = praiseRuns(*item.praiseArray);
    praiseNamesView->setRuns(runs);
    d = getPraiseSize(praiseNamesView->plainText()).height + 12;
    StyleUtil::setViewHeight(praiseNamesView, d);
  }
  const size_t n = item.commentArray ? item.commentArray->size() : 0;
  // The shown comment count is the size of the loaded list, replacing the entry's commentCount
  // that addControls wrote.
  commentLabel->setText(fmt::format("{}", n));
  if (n > 0) {
    // The sort works in place on the entry's own list, oldest first. Because it is stable,
    // comments with equal times keep their order.
    std::stable_sort(
        item.commentArray->begin(), item.commentArray->end(),
        [](const CommentItem& a, const CommentItem& b) { return a.creationTime < b.creationTime; });
  }
  if (n > 0) {
    if (p == 0) {
      StyleUtil::setViewTop(commentListView, 12);
    } else {
      // A half-point line at the bottom of the praise part separates it from the comments, and gap
      // adds the 4 points between the two parts to the bubble's height.
      StyleUtil::drawLine(praiseListView, {5, d - 0.5, W - 40, 0.5});
      StyleUtil::setViewTop(commentListView, praiseListView->frame().y() + d + 4);
      gap = 4;
    }
    commentView->setHidden(false);
    commentListView->setHidden(false);
    commentListView->setRuns(commentRuns(*item.commentArray));
    const double f = commentListView->suggestedHeight();
    StyleUtil::setViewHeight(commentListView, f + 4);
    d += f + 4;
  }
  if (p > 0 || n > 0) StyleUtil::setViewHeight(commentView, d + 12 + gap);
  return commentView->height();
}

void PhotoCell::registerGestureNotification() {
  // Removes the previous pair first, so a cell that is laid out again never listens twice.
  unRegisterGestureNotification();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<PhotoCell> weak = self<PhotoCell>();
  // The observers hold the cell weakly, so a released cell is skipped. Picture, video and like
  // taps stay inert until the enable notification arrives, because gestureEnable starts false.
  disableObserver_ = center.addObserver(kDisableGestureNotification, [weak](const auto&) {
    if (auto c = weak.lock()) c->gestureEnable = false;
  });
  enableObserver_ = center.addObserver(kEnableGestureNotification, [weak](const auto&) {
    if (auto c = weak.lock()) c->gestureEnable = true;
  });
}

void PhotoCell::unRegisterGestureNotification() {
  disableObserver_.reset();
  enableObserver_.reset();
}

void PhotoCell::viewPhoto(const ui::View& tapped) {
  if (!gestureEnable || !classAlbumItem) return;
  const auto locations = locationsOf(classAlbumItem->pics);
  if (locations.empty()) return;
  // A negative tag counts as 0, and the tag must index the split list.
  const size_t tag = static_cast<size_t>(std::max(0, tapped.tag()));
  if (tag >= locations.size()) return;
  auto browser = std::make_shared<ui::PhotoBrowser>();
  // The browser gets the big version of every location that is a web address or a confined file of
  // the sender; any other location is skipped with a log. startIndex is set when the tapped photo
  // is added, so it counts only the photos kept: three locations with the second one skipped and
  // tag 2 give startIndex 1.
  for (size_t k = 0; k < locations.size(); ++k) {
    const std::string big = bigLocation(locations[k]);
    ui::BrowserPhoto photo;
    if (isWebAddress(big)) {
      photo.url = big;
    } else if (auto file = TavuAppUtils::hasHttpPrefix(big)
                               ? std::nullopt
                               : ClassAlbumUtils::confinedFile(*classAlbumItem, big)) {
      photo.path = file->string();
    } else {
      QL_LOGD("album photo {} is not shown: not a web address nor the sender's file", k);
      continue;
    }
    if (k == tag) browser->startIndex = browser->photos.size();
    browser->photos.push_back(std::move(photo));
  }
  if (browser->photos.empty()) return;
  // The clamp keeps startIndex inside the kept photos whatever it held, including when the tapped
  // photo itself was skipped.
  browser->startIndex = std::min(browser->startIndex, browser->photos.size() - 1);
  browser->currentIndex = browser->startIndex;
  // The tapped picture view becomes the browser's source view; a tap from anywhere else leaves the
  // source view unset.
  for (const auto& v : pictureViews) {
    if (v.get() == &tapped) browser->sourceView = v;
  }
  auto window = ui::Window::keyWindow();
  auto over = window ? window->rootViewController() : nullptr;
  // Presents over the topmost controller already presented from the key window's root.
  if (over) {
    while (over->presentedViewController()) over = over->presentedViewController();
  }
  browser->showFrom(over);
}

// addVideoCell switches off the preview's own tap, so the cell forwards a fresh recognizer to the
// video view's tap handler instead.
void PhotoCell::videoTap() {
  if (!gestureEnable || !videoView || !videoView->cell()) return;
  QL_LOGD("playing....");
  ui::TapGestureRecognizer tap;
  videoView->videoTap(tap);
}

void PhotoCell::reloadTable() {
  if (auto p = page()) p->classAlbumTable->reloadData();
}

void PhotoCell::likeButtonClick() {
  // The guards require gestures on, no action running, an entry and a logged-in user, and, below,
  // no unanswered praise for this uuid from any cell.
  if (!gestureEnable || isLoading_ || !classAlbumItem || !loginedUser_) return;
  const Entry item = classAlbumItem;
  const std::string uuid = item->uuid.value_or("");
  if (isPraising(uuid)) return;
  isLoading_ = true;
  std::weak_ptr<ClassAlbumCollectionCell> weakPage = superCell;
  // Runs when the button's pop animation ends: it reloads the entry's praise list from the store
  // and redraws the table. It holds the entry and a weak page rather than the cell.
  auto popped = [item, weakPage] {
    item->praiseArray = ClassAlbumDao::findPraiseByTopId(item->uuid);
    if (auto p = weakPage.lock()) p->classAlbumTable->reloadData();
  };
  // A selected button means the user has already praised, so this tap withdraws. The shown count
  // moves by one from the label's own text, so "3" becomes 4 or 2.
  const bool praise = !likeButton->isSelected();
  const auto shown = StringUtils::toInteger(Json(likeLabel->text));
  if (praise) {
    const auto record = replyOfUser<PraiseItem>(*item, *loginedUser_);
    likeLabel->setText(fmt::format("{}", shown + 1));
    ClassAlbumDao::addPraise(record);
    item->liked = true;
    item->likeCount += 1;
    likeButton->popOutside(0.5, popped);
    likeButton->normalImage = "Like-Blue";
    likeButton->setImageNamed("Like-Blue");
    likeButton->burst();
    likeButton->setSelected(true);
  } else {
    likeButton->setSelected(false);
    likeLabel->setText(fmt::format("{}", shown - 1));
    ClassAlbumDao::deletePraise(item->uuid, loginedUser_->userId);
    item->liked = false;
    item->likeCount -= 1;
    likeButton->popInside(0.4, popped);
    likeButton->normalImage = "Like";
    likeButton->setImageNamed("Like");
  }
  praising().insert(uuid);
  std::weak_ptr<PhotoCell> weak = self<PhotoCell>();
  auto user = loginedUser_;
  std::make_shared<ClassAlbumTask>()->praise(
      item->uuid, item->userId, item->classId,
      [item, praise, weakPage, user, uuid](bool ok, std::optional<Json> reply) {
        // The uuid is released on every reply, refused or not, so that praising this entry can
        // resume.
        praising().erase(uuid);
        if (ServerReply::accepted(ok, reply)) return;
        // The server toggles: a refused toggle leaves the local one inverted, so undo it.
        if (praise) {
          ClassAlbumDao::deletePraise(item->uuid, user->userId);
          item->liked = false;
          item->likeCount -= 1;
        } else {
          ClassAlbumDao::addPraise(replyOfUser<PraiseItem>(*item, *user));
          item->liked = true;
          item->likeCount += 1;
        }
        item->praiseArray = ClassAlbumDao::findPraiseByTopId(item->uuid);
        if (auto p = weakPage.lock()) p->classAlbumTable->reloadData();
        Toast::makeText("点赞失败，请重试");
      });
  // isLoading_ is cleared as soon as the request is sent. What blocks another tap until the reply
  // arrives is the uuid held in the praising set.
  isLoading_ = false;
}

void PhotoCell::trashButtonClick() {
  // isLoading_ stays set until alertViewClickedButton or the delete reply clears it, which keeps a
  // second dialog from opening. In the alert, cancel is index 0 and "确定" is index 1.
  if (isLoading_ || !trashButton) return;
  isLoading_ = true;
  PopUtils::sharePopUtils().addPopAnimation1(trashButton, [](const ui::SpringAnimation&, bool) {});
  trashButton->setHighlighted(true);
  auto alert = ui::AlertView::make(
      "是否删除该条记录？", "", std::static_pointer_cast<ui::AlertViewDelegate>(self<PhotoCell>()),
      "取消", {"确定"});
  alert->show();
}

void PhotoCell::alertViewClickedButton(ui::AlertView&, int index) {
  if (trashButton) trashButton->setHighlighted(false);
  if (index == 1 && classAlbumItem) {
    deleteData(classAlbumItem->uuid.value_or(""));
  } else {
    isLoading_ = false;
  }
}

void PhotoCell::deleteData(const std::string& uuid) {
  QL_LOGD("删除数据的id是：{}", uuid);
  // Only the user's own entry shown here is deleted, locally or on the server.
  if (!classAlbumItem || classAlbumItem->uuid != uuid || !isOwn() || uuid.empty()) {
    QL_LOGE("album delete refused: not the user's own entry shown in this cell");
    isLoading_ = false;
    return;
  }
  // The page's counts drop by one for all, for the author's role as parent or teacher, and for
  // self, and then the top view is redrawn. The row is found by pointer identity in the page's
  // list and removed from both the list and the table together, so their indexes stay equal.
  auto p = page();
  if (p) {
    p->addToCount("all", -1);
    if (loginedUser_->isParent()) {
      p->addToCount("parent", -1);
    } else if (loginedUser_->isTeacher()) {
      p->addToCount("teacher", -1);
    }
    p->addToCount("self", -1);
    p->initTopView();
    auto& list = p->classAlbumList;
    auto at = std::find(list.begin(), list.end(), classAlbumItem);
    if (at != list.end()) {
      const int index = static_cast<int>(at - list.begin());
      list.erase(at);
      p->classAlbumTable->deleteRows({ui::IndexPath{0, index}}, ui::RowAnimation::Fade);
    }
  }
  // The entry, its praises and its comments leave the store before the server answers, and they
  // are not put back on refusal. Instead, one second later a toast shows and the page reloads its
  // data.
  ClassAlbumDao::deleteByUUId(uuid);
  ClassAlbumDao::deletePraiseByTopId(uuid);
  ClassAlbumDao::deleteCommentByTopId(uuid);
  std::weak_ptr<PhotoCell> weak = self<PhotoCell>();
  std::weak_ptr<ClassAlbumCollectionCell> weakPage = superCell;
  std::make_shared<ClassAlbumTask>()->deleteClassPhoto(
      uuid, [weak, weakPage](bool ok, std::optional<Json> reply) {
        // The cell is held weakly, so a cell that is already gone is skipped.
        if (auto cell = weak.lock()) cell->isLoading_ = false;
        if (ServerReply::accepted(ok, reply)) return;
        TavuAppUtils::delay(
            [weakPage] {
              Toast::makeText("删除失败！", ToastDurationLong);
              if (auto p = weakPage.lock()) p->refreshData(false);
            },
            1.0);
      });
}

}  // namespace ql
