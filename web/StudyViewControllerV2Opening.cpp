// Opening a partner from the study page: the row and its try button and the two hot banners; the
// partner itself opens through the shared partner opener.
#include "foundation/Toast.h"
#include "platform/services/Application.h"
#include "store/LoginedUser.h"
#include "web/StudyViewControllerV2.h"

namespace ql {
namespace {

ui::View::Ptr viewOf(ui::View& view) {
  return std::static_pointer_cast<ui::View>(view.shared_from_this());
}

}  // namespace

std::shared_ptr<LoginedUser> StudyViewControllerV2::partnerLogin() {
  return PartnerLinks::usableLogin();
}

std::shared_ptr<ui::ViewController> StudyViewControllerV2::partnerScreen() {
  return self<StudyViewControllerV2>();
}

void StudyViewControllerV2::tyBtnClick(ui::Button& sender) {
  if (isLoading) return;
  auto cell = AppInfoCell::holding(sender);
  if (!cell) return;
  const int row = cell->tag();
  isLoading = true;
  const auto target = sender.subviews().empty() ? viewOf(sender) : sender.subviews().front();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation2(target, [weak, row](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    page->isLoading = false;
    page->openRow(static_cast<size_t>(row));
  });
}

void StudyViewControllerV2::openRow(size_t row) {
  if (row >= appList_.size()) return;
  const ColumnItem item = appList_[row];
  if (!PartnerLinks::usableLogin()) return PartnerLinks::pushLogin(navigationController());
  if (item.cpType == 1) {
    return localAppClick(item.thirdPartUrl.value_or(""), item.source.value_or(""),
                         item.downloadUrl.value_or(""), item.cpId);
  }
  viewDetailPage(item.source.value_or(""), item.thirdPartUrl, false, item.cpId);
}

PartnerOpener& StudyViewControllerV2::opener() {
  if (!opener_) {
    // This page reports no use of the photo search, tags no reading-evaluation page and hands
    // the trust hint's button to its own alert answer.
    PartnerPolicy policy;
    policy.appPage = kAppPage;
    policy.reportTutoringUse = false;
    policy.tagReadingPage = false;
    policy.trustDelegate = self<StudyViewControllerV2>();
    opener_.emplace(std::weak_ptr<PartnerHost>(self<StudyViewControllerV2>()), std::move(policy));
  }
  return *opener_;
}

void StudyViewControllerV2::localAppClick(const std::string& scheme, const std::string& title,
                                          const std::string& downloadUrl, const Text& cpId) {
  opener().localAppClick(scheme, title, downloadUrl, cpId);
}

void StudyViewControllerV2::alertViewClickedButton(ui::AlertView&, int) {
  if (platform::Application::shared().canOpenURL(partners_.tutoringAppLink)) {
    clickQilx(partners_.tutoringAppLink);
  }
}

void StudyViewControllerV2::viewDetailPage(const std::string& title, const Text& urlStr,
                                           bool isNative, const Text& cpId) {
  opener().viewDetailPage(title, urlStr.value_or(""), isNative, cpId);
}

void StudyViewControllerV2::pImageViewTap(const ui::View::Ptr& imageView) {
  if (!imageView) return;
  const int tag = imageView->tag();
  std::weak_ptr<StudyViewControllerV2> weak = self<StudyViewControllerV2>();
  PopUtils::sharePopUtils().addPopAnimation2(imageView, [weak, tag](const auto&, bool) {
    auto page = weak.lock();
    if (!page) return;
    if (tag == 0) {
      page->viewDetailPage(kPhotoSearchTitle, std::nullopt, true, std::nullopt);
    } else if (tag == 1) {
      page->viewDetailPage(page->partners().classroomTitle, page->partners().classroomPage, false,
                           std::nullopt);
    }
  });
}

}  // namespace ql
