#pragma once
// The handle of a scene load in progress: progress 0..0.9 while loading, done at a frame's end.
#include <memory>

namespace platform {

class AsyncOperation {
 public:
  explicit AsyncOperation(int buildIndex) : buildIndex_(buildIndex) {}

  /// 0 when requested, 0.9 once the scene is read and checked, 1 when it has replaced the scene.
  float progress() const { return progress_; }
  /// True once the load has finished, well or not.
  bool isDone() const { return done_; }
  /// True when the load ended without replacing the scene (bad index, malformed file, superseded).
  bool failed() const { return failed_; }
  int buildIndex() const { return buildIndex_; }

  // Driven by the scene system.
  void SetProgress(float progress) { progress_ = progress; }
  void Finish(bool succeeded) {
    done_ = true;
    failed_ = !succeeded;
    if (succeeded) progress_ = 1.0f;
  }

 private:
  int buildIndex_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace platform
