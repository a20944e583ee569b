// A flag raised for one scope and put back as it was when the scope ends, on every path:
// the re-entry guards and "setting it myself" marks of the library's controls.
#pragma once

namespace velmora::grid {

class ScopedFlagX {
 public:
  explicit ScopedFlagX(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~ScopedFlagX() { flag_ = old_; }
  ScopedFlagX(const ScopedFlagX&) = delete;
  ScopedFlagX& operator=(const ScopedFlagX&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace velmora::grid
