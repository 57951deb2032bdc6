#pragma once
#include <SDL.h>

#include <functional>
#include <utility>

namespace plat {

// A worker thread of the SDL back end, made by SDL rather than the standard
// library: SDL frees what it keeps per thread (the error text that a failed
// decode leaves) only when its own threads end.
class SdlThread {
 public:
  SdlThread() = default;
  explicit SdlThread(std::function<void()> work) : work_(new std::function<void()>(std::move(work))) {
    thread_ = SDL_CreateThread(&SdlThread::run, "match3 worker", work_);
    if (!thread_) {  // no thread to be had: joinable() tells the caller
      delete work_;
      work_ = nullptr;
    }
  }
  SdlThread(SdlThread&& o) noexcept : thread_(o.thread_), work_(o.work_) {
    o.thread_ = nullptr;
    o.work_ = nullptr;
  }
  SdlThread& operator=(SdlThread&& o) noexcept {
    if (this != &o) {
      join();
      thread_ = std::exchange(o.thread_, nullptr);
      work_ = std::exchange(o.work_, nullptr);
    }
    return *this;
  }
  SdlThread(const SdlThread&) = delete;
  SdlThread& operator=(const SdlThread&) = delete;
  ~SdlThread() { join(); }

  bool joinable() const { return thread_ != nullptr; }
  void join() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
    delete work_;
    work_ = nullptr;
  }

 private:
  static int run(void* work) {
    (*static_cast<std::function<void()>*>(work))();
    return 0;
  }
  SDL_Thread* thread_ = nullptr;
  std::function<void()>* work_ = nullptr;
};

}  // namespace plat
