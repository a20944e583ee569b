// THashMap: two parallel lists that always have the same count.
#include "foundation/text/hash_map.h"

#include <stdexcept>
#include <string>

#include "foundation/text/string_list.h"

namespace velmora {

namespace {
[[noreturn]] void IndexError(int index) {
  throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}
}  // namespace

THashMap::THashMap(bool allowDuplicates) : allowDuplicates_(allowDuplicates) {}

void THashMap::Add(const QString& key, const QString& value) {
  if (!allowDuplicates_ && ListIndexOf(keys_, key) >= 0) return;
  keys_.append(key);
  values_.append(value);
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
}

}  // namespace velmora
