#pragma once
// The free-traffic winner's card: over a dimmed page, a card shows the text the link delivered
// and a button "分享给好友" that opens the free-traffic share sheet. The shared text is fixed; the
// card's text is only shown. Main loop only.
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

namespace ql {

class ShareControllerLayout;

class ShareController : public BaseViewController {
 public:
  // The card's text, percent-escaped (UTF-8) as the link delivered it.
  std::string content;

  void viewDidLoad() override;
  std::string screenName() const override { return "ShareController"; }
  // The dimmed layer and the card.
  void initDialogView();
  // The button's action.
  void shareToFriends(const ui::View::Ptr& sender);

  const std::shared_ptr<ShareControllerLayout>& layout() const { return layout_; }
  // `content` unescaped; shown as delivered when it is not valid percent-escaped UTF-8.
  std::string displayedContent() const;

  static constexpr const char* kShareText =
      "我抢到免费流量啦！青萝学客户端正在免费送流量，手慢了可就送完了，赶紧的！青萝学下载地址： ";
  static constexpr const char* kFreeTrafficPage = "/liuliang/shareH5.html";

 private:
  std::shared_ptr<ShareControllerLayout> layout_;
};

}  // namespace ql
