#pragma once
// A module tile of the more-tools grid (icon named by the module id, name, check mark that its
// own tap toggles) and the older module dispatcher: `enterModule` opens the screen of a module
// id on the given navigation controller. `isLoading` keeps a second entry out while one is under
// way. The composers open only for a teacher; an experience account opens nothing but the
// partner modules.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "portal/Module.h"

namespace ql {

class LoginedUser;

class ModuleView : public ui::View {
 public:
  using Ptr = std::shared_ptr<ModuleView>;
  using ui::View::View;

  // A tile of `frame` for the module; none for no module.
  static Ptr initModuleView(ui::Rect frame, const Module* module, bool isChecked);
  // The tile's own tap: toggles the mark and pops.
  void moduleClick();

  void enterModule(const std::shared_ptr<ui::NavigationController>& nav,
                   const std::string& moduleId);
  void enterSchedule(const std::shared_ptr<ui::NavigationController>& nav);
  // A partner module from configuration ("partnerModules"): its page in the browser (with a
  // portal ticket, except the partner-service page and the picture), or the partner app with a
  // ticket, else its download site. A module configuration gives no address for opens nothing.
  void enterThirdPart(const std::shared_ptr<ui::NavigationController>& nav,
                      const std::string& moduleId);
  // Teachers' Day: a teacher's activity page (with a portal ticket), anyone else's wish board.
  void enterJsj(const std::shared_ptr<ui::NavigationController>& nav);
  // The class album: a parent's own class; a teacher's one charged class, else the class chooser
  // (the fetched classes kept in memory for the next time).
  void enterClassAlbum(const std::shared_ptr<ui::NavigationController>& nav);

  std::shared_ptr<ui::ImageView> iconView;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> checkImg;
  bool isChecked = false;
  bool isLoading = false;
  std::string className() const override { return "ModuleView"; }

  static constexpr const char* kClassesFailedText = "获取班级信息失败！";
  static constexpr const char* kTicketFailedText = "加载失败，请重试！";

 private:
  // Holds the entry busy while a ticket is asked for `user`; a refusal toasts the server's words
  // (or the fallback), a ticket goes to `withTicket`. The view stays alive until the reply.
  void requestTicket(const LoginedUser& user, std::function<void(const std::string&)> withTicket);

  std::shared_ptr<LoginedUser> loginedUser_;
};

}  // namespace ql
