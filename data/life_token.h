// A holder's way to know that what it holds by pointer was freed: the object owns a LifeToken,
// the holder keeps a WeakRef and asks it before every use. A new object at the freed address
// has a token of its own, so it is never taken for the old one.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace velmora {

class LifeToken {
 public:
  LifeToken() = default;
  // A copy or a moved-to object is another object: it lives on its own token.
  LifeToken(const LifeToken&) : LifeToken() {}
  LifeToken& operator=(const LifeToken&) { return *this; }

  std::weak_ptr<const void> Watch() const { return alive_; }

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object, const LifeToken& token) : object_(object) {
    if (object) alive_ = token.Watch();
  }
  // For a T whose Life() answers its token.
  explicit WeakRef(T* object) : object_(object) {
    if (object) alive_ = object->Life().Watch();
  }

  // The object, or nullptr once it was freed (or never set).
  T* get() const { return alive_.expired() ? nullptr : object_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  // True for a reference set to `object` that is still alive.
  bool Is(const T* object) const { return object && get() == object; }
  void reset() { *this = WeakRef(); }

 private:
  T* object_ = nullptr;
  std::weak_ptr<const void> alive_;
};

// Weak references to each of a list of objects (such as a dataset's fields found by name).
template <typename T>
std::vector<WeakRef<T>> WeakRefs(const std::vector<T*>& objects) {
  std::vector<WeakRef<T>> refs;
  refs.reserve(objects.size());
  for (T* object : objects) refs.emplace_back(object);
  return refs;
}

// Whether any of them was freed.
template <typename T>
bool AnyFreed(const std::vector<WeakRef<T>>& refs) {
  return std::any_of(refs.begin(), refs.end(), [](const WeakRef<T>& ref) { return !ref; });
}

}  // namespace velmora
