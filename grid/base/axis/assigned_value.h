// One assignable setting of a column or title: the own value, its bit in the owner's assigned
// set, and the setter rules, so every setting that reads a default until it is set shares one
// rule for reading, setting, the stored test and restoring the default.
#pragma once

#include <QtGlobal>

#include <functional>

namespace velmora::grid {

template <typename T>
class TAssignedValueX {
 public:
  TAssignedValueX(quint32& flags, int bit, T initial = T()) : flags_(flags), bit_(bit), own_(initial) {}
  TAssignedValueX(const TAssignedValueX&) = delete;
  TAssignedValueX& operator=(const TAssignedValueX&) = delete;

  bool Assigned() const { return (flags_ & Mask()) != 0; }
  const T& Own() const { return own_; }
  T Get(const T& defaultValue) const { return Assigned() ? own_ : defaultValue; }

  // Answers whether the value was taken (the caller reports the change).
  // Taken unless assigned already with an equal value.
  bool Set(const T& value) {
    if (Assigned() && own_ == value) return false;
    Take(value);
    return true;
  }
  // Taken when assigned already, different from the default, or forced.
  bool SetAgainstDefault(const T& value, const T& defaultValue, bool force = false) {
    if (!Assigned() && value == defaultValue && !force) return false;
    Take(value);
    return true;
  }
  // Form-file test: assigned and different from the default.
  bool StoredAgainst(const T& defaultValue) const { return Assigned() && !(own_ == defaultValue); }
  void Clear() { flags_ &= ~Mask(); }
  // The value alone, the flag untouched (a font refreshed from its default).
  T& Raw() { return own_; }

 private:
  quint32 Mask() const { return quint32(1) << bit_; }
  void Take(const T& value) {
    own_ = value;
    flags_ |= Mask();
  }

  quint32& flags_;
  int bit_;
  T own_;
};

}  // namespace velmora::grid
