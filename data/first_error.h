// Calls that must all run even when one raises: the first error is kept and raised after them.
#pragma once

#include <exception>
#include <utility>

namespace velmora {

class FirstError {
 public:
  template <typename Call>
  void Run(Call&& call) {
    try {
      std::forward<Call>(call)();
    } catch (...) {
      if (!error_) error_ = std::current_exception();
    }
  }
  bool Raised() const { return bool(error_); }
  void RethrowIfAny() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
};

}  // namespace velmora
