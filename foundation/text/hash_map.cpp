// THashMap: two parallel lists that always have the same count.
#include "foundation/text/hash_map.h"

#include <stdexcept>
#include <string>

namespace velmora {

namespace {
[[noreturn]] void IndexError(int index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

THashMap::THashMap(bool allowDuplicates) : allowDuplicates_(allowDuplicates) {}

void THashMap::Add(const QString& key, const QString& value) {
  // Case folding matches QString's case-insensitive comparison, which the keys were compared
  // with one by one before.
  if (!allowDuplicates_) {
    const QString folded = key.toCaseFolded();
    if (folded_.contains(folded)) return;
    folded_.insert(folded);
  }
  keys_.append(key);
  values_.append(value);
}

void THashMap::Reserve(qsizetype count) {
  keys_.reserve(count);
  values_.reserve(count);
  if (!allowDuplicates_) folded_.reserve(count);
}

QString THashMap::GetKey(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return keys_[index];
}

QString THashMap::GetValue(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return values_[index];
}

void THashMap::Clear() {
  keys_.clear();
  values_.clear();
  folded_.clear();
}

}  // namespace velmora
