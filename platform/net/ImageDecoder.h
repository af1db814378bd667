#pragma once
// Decodes downloaded images on a worker thread of its own, so that no frame of a window run waits
// for one; the main thread takes the results without blocking (or, headless, waits for them all).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class Sprite;

class ImageDecoder {
 public:
  struct Result {
    std::uint64_t id = 0;
    std::shared_ptr<Sprite> image;  // nullptr: see error
    std::string error;
  };

  ImageDecoder() = default;
  /// Finishes the image being decoded, drops the rest and joins the worker.
  ~ImageDecoder();
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  /// Queues an image; the worker starts with the first one.
  void Submit(std::uint64_t id, std::string bytes, std::string name);
  /// The images decoded since the last call. waitForAll blocks until every queued one is done.
  std::vector<Result> Take(bool waitForAll);

 private:
  struct Job {
    std::uint64_t id;
    std::string bytes;
    std::string name;
  };
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: a job or the end
  std::condition_variable done_;  // the main thread: a result
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  std::size_t outstanding_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
