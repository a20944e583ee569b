// A flag raised for one scope and put back as it was when the scope ends, on every path:
// the re-entry guards and "setting it myself" marks of the library's controls.
#pragma once

#include <functional>
#include <utility>

namespace velmora::grid {

class ScopedFlagX {
 public:
  explicit ScopedFlagX(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  // For a flag of an object that a handler run inside the scope may free: put back only while
  // `alive` says the object is still there.
  ScopedFlagX(bool& flag, std::function<bool()> alive) : flag_(flag), old_(flag), alive_(std::move(alive)) {
    flag_ = true;
  }
  ~ScopedFlagX() {
    if (!alive_ || alive_()) flag_ = old_;
  }
  ScopedFlagX(const ScopedFlagX&) = delete;
  ScopedFlagX& operator=(const ScopedFlagX&) = delete;

 private:
  bool& flag_;
  bool old_;
  std::function<bool()> alive_;
};

}  // namespace velmora::grid
