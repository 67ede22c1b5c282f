// The demo's video step: the class album opens the short-video camera over the app's stack, the
// teacher taps "完成" once a second and a half is recorded, and the album gets the success flag
// and its cover/video pair. The film is then read back (length, rotation, a still picture),
// converted to MP4 and played full screen in a chat bubble until it ends. Each wait is on a real
// condition with a limit, and a failure prints what is missing.
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "foundation/FileUtil.h"
#include "media/MoviePlayView.h"
#include "media/RNMovieConverter.h"
#include "media/VideoCamera.h"
#include "media/VideoCameraLayout.h"
#include "media/VideoUtils.h"
#include "platform/loop/MainLoop.h"
#include "platform/media/MovieWriter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "testpeer/Peer.h"

namespace ql::app {
namespace {

// Stands in for the class album screen: keeps what the camera tells it.
struct DemoAlbum : VideoAlbumReceiver {
  void setIsRecordingSuccess(bool s) override { flags.push_back(s); }
  void setPics4Video(const std::string& p) override { pics = p; }
  std::vector<bool> flags;
  std::string pics;
};

int failed(std::ostream& out, const std::string& what) {
  out << "video step failed: " << what << "\n";
  return 1;
}

}  // namespace

int demoVideo(peer::Peer&, std::ostream& out) {
  auto& loop = platform::MainLoop::main();
  out << "\n== class album → short-video camera ==\n";
  auto album = std::make_shared<DemoAlbum>();
  auto camera = VideoCamera::presentFrom(AppDelegate::getNavController(), album);
  auto writer = camera->movieWriter();
  if (!writer) return failed(out, "no movie writer");
  // The camera stops by itself after ten seconds; on a slow machine that can come before the
  // frames the demo waits for, and a tap after it would be a second stop.
  if (!loop.runUntil([&] { return writer->framesQueued() >= 45 || !album->flags.empty(); },
                     std::chrono::seconds(30)))
    return failed(out, "the camera recorded nothing");
  const auto& bar = *camera->layout();
  out << "camera bar: " << bar.cancelBtn->currentTitle() << " | " << bar.timeLabel->text << " | "
      << bar.okBth->currentTitle() << "\n";
  if (album->flags.empty()) {
    out << "(taps 完成 after " << writer->framesQueued() << " frames)\n";
    ui::driver::tap(bar.okBth);
  } else {
    out << "(the camera stopped at ten seconds)\n";
  }
  if (!loop.runUntil([&] { return !album->flags.empty(); }, std::chrono::seconds(20)))
    return failed(out, "the album heard nothing");
  if (album->flags != std::vector<bool>{true} || album->pics.empty())
    return failed(out, "the album was told the recording failed");
  out << "album told: YES\nalbum pair: " << album->pics << "\n";

  const std::string film = camera->outputPath();
  out << "film: " << FileUtil::getFileSize(film) << " KB, length "
      << VideoUtils::getVideoTotaltime(film) << " s, rotation "
      << VideoUtils::degressFromVideoFileWithURL(film) << "\n";
  if (auto still = VideoUtils::getVideoFrame(film))
    out << "still picture: " << still->pixelWidth() << " x " << still->pixelHeight() << "\n";
  else
    return failed(out, "no still picture");

  int status = -1;
  RNMovieConverter::movToMp4(film, film + ".copy.mp4", [&](int s) { status = s; });
  loop.runUntil([&] { return status != -1; }, std::chrono::seconds(20));
  out << "converted to MP4: status " << status << "\n";
  if (status != RNMovieConverter::kCompleted) return failed(out, "the conversion did not finish");

  // The chat's bubble of the same film, played full screen until it ends.
  auto bubble = MoviePlayView::make({20, 200, 120, 90});
  bubble->setMoviePath(film);
  bubble->show();
  AppDelegate::window()->addSubview(bubble);
  ui::driver::tap(bubble->playBtn);
  const bool full = bubble->isFullScreen();
  loop.runUntil([&] { return !bubble->isFullScreen(); }, std::chrono::seconds(10));
  bubble->removeFromSuperview();
  if (!full || bubble->isFullScreen()) return failed(out, "the bubble did not play to the end");
  out << "the bubble played the film full screen and came back\n";
  return 0;
}

}  // namespace ql::app
