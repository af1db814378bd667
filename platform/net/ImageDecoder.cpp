/*
 * Passes images through one worker thread: Submit queues a job, Work decodes it, and Take collects
 * the results. The queue, the results and the counters are guarded by mutex_, which Work releases
 * while decoding so that Submit and Take are not held up.
 */
#include "platform/net/ImageDecoder.h"

#include <span>
#include <vector>

#include "platform/ui/Sprite.h"

namespace platform {

ImageDecoder::~ImageDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ImageDecoder::Submit(std::uint64_t id, std::string bytes, std::string name) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{id, std::move(bytes), std::move(name)});
    // Counts jobs queued, being decoded or decoded but not yet taken. With three submitted and one
    // result ready, Take(true) waits until results_ holds 3.
    ++outstanding_;
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  wake_.notify_one();
}

std::vector<ImageDecoder::Result> ImageDecoder::Take(bool waitForAll) {
  std::unique_lock lock(mutex_);
  if (waitForAll) done_.wait(lock, [this] { return results_.size() == outstanding_; });
  std::vector<Result> taken = std::move(results_);
  results_.clear();
  outstanding_ -= taken.size();
  return taken;
}

void ImageDecoder::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Checked before the queue, so shutdown wins over waiting jobs; the decoder's per-thread end
    // call has to run on this thread.
    if (stopping_) {
      Sprite::EndDecoderThread();
      return;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Result result{job.id, nullptr, {}};
    // Decoded by the decoder in use (a window run); headless, the icon is known by its header.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(job.bytes.data());
    result.image =
        Sprite::FromEncoded(std::vector<std::uint8_t>(bytes, bytes + job.bytes.size()), result.error, job.name);
    job = {};  // the download's bytes go here, off the main thread too
    lock.lock();
    results_.push_back(std::move(result));
    done_.notify_all();
  }
}

}  // namespace platform
