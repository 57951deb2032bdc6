#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace plat {

// A record of a test back end that keeps only its latest entries, so that a
// long run stays flat; every entry keeps its running number from the first
// one ever made.
template <class T>
class RecentLog {
 public:
  explicit RecentLog(size_t keep = 16384) : keep_(keep) {}
  void push(T item) {
    if (items_.size() >= 2 * keep_) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(keep_));
      first_ += keep_;
    }
    items_.push_back(std::move(item));
  }
  // The kept entries, oldest first.
  const std::vector<T>& items() const { return items_; }
  // The running numbers of the first kept entry and of the next one to come.
  uint64_t first() const { return first_; }
  uint64_t end() const { return first_ + items_.size(); }
  // The kept entry of a running number from first() to end().
  const T& at(uint64_t n) const { return items_[static_cast<size_t>(n - first_)]; }
  void clear() {
    first_ = end();
    items_.clear();
  }

 private:
  size_t keep_;
  uint64_t first_ = 0;
  std::vector<T> items_;
};

}  // namespace plat
