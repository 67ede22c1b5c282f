/*
 * Encodes RGBA frames and 16-bit mono sound into an MP4 file, with the main loop producing and one
 * encoding thread consuming. startRecording opens the file and encoders on the main loop; newFrame
 * and processAudio then queue Items under the mutex, and the thread pops them in order, converts
 * and encodes them. finishRecording queues an End item, after which the thread drains the
 * encoders, closes the file and posts the completion back to the main loop. Queued items are
 * announced through fileWritesQueued and counted back by fileWritesDone whether encoded, skipped
 * after a failure, cleared by a cancel or left at destruction.
 */
#include "platform/media/MovieWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/log/Log.h"
#include "platform/loop/OffLoopWork.h"
#include "platform/media/AvSupport.h"

namespace ql::platform {

namespace {
// One unit of work for the thread: a frame with its slot pts, mono samples, or the End marker.
struct Item {
  enum Kind { Video, Audio, End } kind = Video;
  VideoFrame frame;
  int64_t pts = 0;
  std::vector<int16_t> samples;
};
}  // namespace

struct MovieWriter::Impl {
  // Shared with the encoding thread, under `mutex`.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Item> queue;
  // Video items in the queue; only these are bounded by kQueueFrames, audio and End items are not.
  size_t videoWaiting = 0;
  bool stopping = false;  // cancel or destruction: the thread leaves at once
  uint64_t queued = 0, dropped = 0;
  // Highest videoWaiting after a push; the Wait and Drop paths keep it at most kQueueFrames.
  size_t largest = 0;

  // Main loop only.
  std::thread worker;
  bool started = false, finishing = false;
  std::string startError;
  TimePoint start{};
  // Slot of the last queued frame, -1 before the first; firstSlot is fixed by that first frame to
  // 0 or 1.
  int64_t lastPts = -1;
  int64_t firstSlot = 0;

  // Encoding thread only (after start).
  av::Mp4Output out;
  av::Codec video, audio;
  AVStream *videoStream = nullptr, *audioStream = nullptr;
  std::unique_ptr<av::AacFeeder> aac;
  av::Sws sws;
  PixelRect swsRegion;
  int swsSourceWidth = 0;
  // Set by the first failed conversion or encode; later items are skipped and the finish reports
  // failure.
  bool encodeFailed = false;
};

MovieWriter::Ptr MovieWriter::create(const std::string& path, const MovieWriterSettings& s) {
  // Sizes must be even and at least 2 for 4:2:0 frames, so 641 fails; also a positive frame rate,
  // no passthrough, and one or two channels.
  if (s.width < 2 || s.height < 2 || s.width % 2 || s.height % 2 || s.expectedFrameRate <= 0 ||
      s.shouldPassthroughAudio || (s.hasAudioTrack && (s.audioChannels < 1 || s.audioChannels > 2)))
    return nullptr;
  return std::make_shared<MovieWriter>(path, s);
}

MovieWriter::MovieWriter(std::string path, const MovieWriterSettings& settings)
    : impl_(std::make_unique<Impl>()),
      path_(std::move(path)),
      settings_(settings),
      whenFull_(MainLoop::main().hasManualClock() ? WhenFull::Wait : WhenFull::Drop) {}

MovieWriter::~MovieWriter() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
  fileWritesDone(impl_->queue.size());  // left unwritten
}

bool MovieWriter::isRecording() const { return impl_->started && !impl_->finishing; }

uint64_t MovieWriter::framesQueued() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->queued;
}
uint64_t MovieWriter::framesDropped() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dropped;
}
size_t MovieWriter::largestBacklog() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->largest;
}

bool MovieWriter::startRecording() {
  Impl& d = *impl_;
  if (d.started || d.finishing) return d.started;
  std::string error;
  bool ok = d.out.open(path_, &error);
  if (ok) {
    av::H264Settings h;
    h.width = settings_.width;
    h.height = settings_.height;
    h.bitRate = settings_.averageBitRate;
    h.level = settings_.level;
    h.fps = settings_.expectedFrameRate;
    h.cabac = settings_.cabac;
    h.frameReordering = settings_.allowFrameReordering;
    d.video = av::openH264Encoder(h, d.out.globalHeader(), &error);
    ok = d.video && (d.videoStream = d.out.addStream(d.video.get()));
  }
  if (ok && settings_.hasAudioTrack) {
    d.audio = av::openAacEncoder(settings_.audioSampleRate, settings_.audioChannels,
                                 settings_.audioBitRate, d.out.globalHeader(), &error);
    ok = d.audio && (d.audioStream = d.out.addStream(d.audio.get()));
    if (ok) d.aac = std::make_unique<av::AacFeeder>(d.audio.get());
  }
  // Any failure on the way abandons the output and keeps the message for finishRecording to
  // report.
  ok = ok && d.out.writeHeader(&error);
  if (!ok) {
    d.out.abandon();
    d.startError = error.empty() ? "the film cannot be written" : error;
    QL_LOGE("movie writer: {}", d.startError);
    return false;
  }
  d.started = true;
  d.start = MainLoop::main().now();
  d.worker = std::thread([this] {
    Impl& w = *impl_;
    auto videoSink = [&w](AVPacket* p) {
      // Every frame fills one slot of the frame rate; the last one too, so the track lasts
      // as long as its frames.
      if (p->duration == 0) p->duration = 1;
      return w.out.write(p, w.videoStream, w.video->time_base);
    };
    auto audioSink = [&w](AVPacket* p) {
      return w.out.write(p, w.audioStream, w.audio->time_base);
    };
    while (true) {
      Item item;
      {
        std::unique_lock lock(w.mutex);
        w.changed.wait(lock, [&w] { return w.stopping || !w.queue.empty(); });
        if (w.stopping) return;
        item = std::move(w.queue.front());
        w.queue.pop_front();
        // Counted down on pop, so newFrame sees room before the frame has been encoded.
        if (item.kind == Item::Video) --w.videoWaiting;
      }
      w.changed.notify_all();
      if (item.kind == Item::End) break;
      // Counted as written once handled, whatever became of it.
      struct Written {
        ~Written() { fileWritesDone(1); }
      } written;
      if (w.encodeFailed) continue;
      if (item.kind == Item::Audio) {
        // The one mono buffer serves as every channel's plane, so stereo gets identical left and
        // right; samples are scaled so -32768 becomes -1.0.
        const int channels = w.audio->ch_layout.nb_channels;
        std::vector<float> mono(item.samples.size());
        std::transform(item.samples.begin(), item.samples.end(), mono.begin(),
                       [](int16_t s) { return s / 32768.0f; });
        std::vector<const float*> planes(static_cast<size_t>(channels), mono.data());
        w.encodeFailed = !w.aac->push(planes.data(), static_cast<int>(mono.size()), audioSink);
        continue;
      }
      const VideoFrame& f = item.frame;
      // Remade on first use and whenever the crop region or source row width changes, scaling the
      // region to the encoder's width and height.
      if (!w.sws || !(w.swsRegion == f.region) || w.swsSourceWidth != f.width) {
        w.sws.reset(sws_getContext(f.region.width, f.region.height, AV_PIX_FMT_RGBA, w.video->width,
                                   w.video->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                   nullptr, nullptr));
        w.swsRegion = f.region;
        w.swsSourceWidth = f.width;
      }
      av::Frame yuv(av_frame_alloc());
      yuv->format = AV_PIX_FMT_YUV420P;
      yuv->width = w.video->width;
      yuv->height = w.video->height;
      if (!w.sws || av_frame_get_buffer(yuv.get(), 0) < 0) {
        w.encodeFailed = true;
        continue;
      }
      // Starts at the region's top-left byte, (y * width + x) * 4, with a full source row as
      // stride; region 0,0 of a 480-wide frame gives offset 0, stride 1920.
      const uint8_t* src[4] = {
          f.rgba->data() + (static_cast<size_t>(f.region.y) * f.width + f.region.x) * 4, nullptr,
          nullptr, nullptr};
      const int srcStride[4] = {f.width * 4, 0, 0, 0};
      sws_scale(w.sws.get(), src, srcStride, 0, f.region.height, yuv->data, yuv->linesize);
      yuv->pts = item.pts;
      w.encodeFailed = !av::encode(w.video.get(), yuv.get(), videoSink);
    }
    // Drain both encoders and close the file.
    std::string error;
    bool ok = !w.encodeFailed && av::encode(w.video.get(), nullptr, videoSink) &&
              (!w.aac || w.aac->flush(audioSink)) && w.out.finish(&error);
    if (!ok) {
      w.out.abandon();
      if (error.empty()) error = "the film could not be encoded";
    }
    // The end counts as written once its completion waits on the loop.
    struct Ended {
      ~Ended() { fileWritesDone(1); }
    } ended;
    // The posted task holds self, keeping the writer alive until the completion has run; if the
    // last owner is already gone the thread stops here without posting.
    auto self = weak_from_this().lock();
    if (!self) return;  // the writer is going away: nobody waits for the film
    MainLoop::main().post([this, ok, error, self] {
      if (impl_->worker.joinable()) impl_->worker.join();
      if (!ok) QL_LOGE("movie writer: {}", error);
      if (finishCompletion_) {
        auto completion = std::move(finishCompletion_);
        finishCompletion_ = nullptr;
        completion(ok, error);
      }
    });
  });
  return true;
}

void MovieWriter::newFrame(const VideoFrame& frame) {
  Impl& d = *impl_;
  if (!d.started || d.finishing || !frame.rgba || frame.region.width < 1 || frame.region.height < 1)
    return;
  double elapsed = std::chrono::duration<double>(frame.time - d.start).count();
  if (elapsed < 0) return;
  // Slot from time since start: at 30 fps, 0.1 s gives llround(3.0) = 3. A first frame 0.04 s in
  // rounds 1.2 to 1, so firstSlot is 1, that frame becomes 0 and the 0.1 s one 2.
  int64_t pts = std::llround(elapsed * settings_.expectedFrameRate);
  // The frame the camera had on its way at the start opens the film at time 0, so the track
  // holds whole frame slots from 0 (the sound starts there too, within one frame).
  if (d.lastPts < 0) d.firstSlot = std::min<int64_t>(pts, 1);
  pts -= d.firstSlot;
  std::unique_lock lock(d.mutex);
  if (pts <= d.lastPts) {
    ++d.dropped;  // two frames in one frame slot
    return;
  }
  if (d.videoWaiting >= kQueueFrames) {
    if (whenFull_ == WhenFull::Drop) {
      ++d.dropped;
      return;
    }
    // Blocks the caller until the thread pops a frame; after a cancel or destruction the frame is
    // neither queued nor counted.
    d.changed.wait(lock, [&d] { return d.stopping || d.videoWaiting < kQueueFrames; });
    if (d.stopping) return;
  }
  d.lastPts = pts;
  Item item;
  item.frame = frame;
  item.pts = pts;
  d.queue.push_back(std::move(item));
  fileWritesQueued(1);
  ++d.videoWaiting;
  ++d.queued;
  d.largest = std::max(d.largest, d.videoWaiting);
  lock.unlock();
  d.changed.notify_all();
}

void MovieWriter::processAudio(const int16_t* samples, size_t count, int sampleRate) {
  Impl& d = *impl_;
  if (!d.started || d.finishing || !d.aac || count == 0) return;
  if (sampleRate != settings_.audioSampleRate) {
    QL_LOGE("movie writer: sound at {} Hz, the film takes {} Hz", sampleRate,
            settings_.audioSampleRate);
    return;
  }
  Item item;
  item.kind = Item::Audio;
  item.samples.assign(samples, samples + count);
  {
    std::lock_guard lock(d.mutex);
    d.queue.push_back(std::move(item));
    fileWritesQueued(1);
  }
  d.changed.notify_all();
}

void MovieWriter::finishRecording(Completion completion) {
  Impl& d = *impl_;
  // Not started (a failed start included), finishing or cancelled: the failure still arrives on
  // the main loop, carrying the start error when there is one.
  if (!d.started || d.finishing) {
    std::string error = d.startError.empty() ? "not recording" : d.startError;
    MainLoop::main().post([completion, error] {
      if (completion) completion(false, error);
    });
    return;
  }
  // Set first so later frames and sound are ignored; items already ahead of End still get encoded.
  d.finishing = true;
  finishCompletion_ = std::move(completion);
  {
    std::lock_guard lock(d.mutex);
    Item end;
    end.kind = Item::End;
    d.queue.push_back(std::move(end));
    fileWritesQueued(1);
  }
  d.changed.notify_all();
}

void MovieWriter::cancelRecording() {
  Impl& d = *impl_;
  {
    std::lock_guard lock(d.mutex);
    // Under the mutex, so the thread cannot pop between the count and the clear.
    d.stopping = true;
    fileWritesDone(d.queue.size());  // dropped unwritten
    d.queue.clear();
  }
  d.changed.notify_all();
  if (d.worker.joinable()) d.worker.join();
  // Any earlier finish's completion is dropped, so even a task the thread had already posted finds
  // nothing to call.
  finishCompletion_ = nullptr;
  d.finishing = true;
  d.out.abandon();
}

}  // namespace ql::platform
