// A small insertion-ordered map of text keys to text values, walked by index. Keys are compared
// without letter case for the duplicate test; there is no lookup by key.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora {

class THashMap {
 public:
  explicit THashMap(bool allowDuplicates);
  virtual ~THashMap() = default;

  // Without duplicates, a key already present (ignoring case) keeps its first value.
  void Add(const QString& key, const QString& value);
  int Count() const { return int(keys_.size()); }
  // Room for count entries, so a long table is not copied as it grows.
  void Reserve(qsizetype count);
  // Throw std::out_of_range "List index out of bounds (N)" outside 0..Count-1.
  QString GetKey(int index) const;
  QString GetValue(int index) const;
  void Clear();
  bool AllowDuplicates() const { return allowDuplicates_; }

 private:
  bool allowDuplicates_;
  QStringList keys_;
  QStringList values_;
  // The case-folded keys, for the duplicate test in constant time: a page's attribute table
  // adds every row.
  QSet<QString> folded_;
};

}  // namespace velmora
